#pragma once

#include "ui/entry_window.h"

class QLabel;

namespace pf {

class CountBox;

// main_inp: the node table with its node count.
class NodeInputWindow : public EntryWindow {
    Q_OBJECT

public:
    explicit NodeInputWindow(Program& program);

    QLabel* countCaption = nullptr;   // 節点数＝
    QLabel* codesNote = nullptr;      // 0:自由　1:固定
    QLabel* numberingNote = nullptr;  // 節点番号抜けは出来ません。
    CountBox* countBox = nullptr;

protected:
    bool confirm() override;
};

}  // namespace pf

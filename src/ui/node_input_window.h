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

    QLabel* Label1 = nullptr;  // 節点数＝
    QLabel* Label2 = nullptr;  // 0:自由　1:固定
    QLabel* Label3 = nullptr;  // 節点番号抜けは出来ません。
    CountBox* NP_TEXT = nullptr;

protected:
    bool confirm() override;
};

}  // namespace pf

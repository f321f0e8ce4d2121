#pragma once

#include "ui/entry_window.h"

class QLabel;

namespace pf {

class CountBox;

// The 部材荷重 table with its 荷重数 box: loads along members, a row each,
// several rows for one member where it carries more than one load.
class MemberLoadWindow : public EntryWindow {
    Q_OBJECT

public:
    explicit MemberLoadWindow(Program& program);

    QLabel* countCaption = nullptr;    // 荷重数＝
    QLabel* kindNote = nullptr;        // what the 種類 codes mean
    QLabel* directionNote = nullptr;   // what the 方向 codes mean
    QLabel* unitNote = nullptr;        // the units of 値1 and 値2
    CountBox* countBox = nullptr;

protected:
    bool confirm() override;
};

}  // namespace pf

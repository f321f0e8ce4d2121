#pragma once

#include "tables/table_layouts.h"
#include "tables/text_grid.h"

namespace pf {

// Program-wide flags. GRID_BUSY is 1 while a command walks the grids, so the
// cell editor follows without taking the keyboard focus.
struct Flags {
    int GRID_BUSY = 0;
    // Nonzero while one action of the user stores many texts: the number
    // of that action (see OneEditStep).
    unsigned editStep = 0;
};

// One action of the user that stores many cells is one step of the undo
// history: a block of 3 rows by 4 columns pasted is undone whole, not as 12
// cells one Ctrl+Z at a time. While it lives, every text stored carries the
// same number in Flags::editStep; one inside another belongs to the outer.
class OneEditStep {
public:
    explicit OneEditStep(Flags& flags) : flags_(flags), outer_(flags.editStep) {
        if (outer_ == 0) flags_.editStep = ++last_;
    }
    ~OneEditStep() { flags_.editStep = outer_; }
    OneEditStep(const OneEditStep&) = delete;
    OneEditStep& operator=(const OneEditStep&) = delete;

private:
    Flags& flags_;
    unsigned outer_;
    static inline unsigned last_ = 0;
};

// The model and the results exist only as these texts.
struct Tables {
    static constexpr RowLabels kNumbered = RowLabels::Numbered;
    TextGrid nodeGrid{kMaxNodes + 1, kNodeCols, nodeGridFormat(), kNumbered};          // MSFlexGrid1 of main_inp
    TextGrid memberGrid{kMaxMembers + 1, kMemberCols, memberGridFormat(), kNumbered};  // MSFlexGrid1 of main_memb
    TextGrid dispGrid{kMaxNodes + 1, kDispCols, displacementGridFormat(), kNumbered};  // MSFlexGrid1 of main_exe
    TextGrid forceGrid{kMaxMembers + 1, kForceCols, forceGridFormat(), kNumbered};     // MSFlexGrid2 of main_exe
    TextGrid memberLoadGrid{kMaxMemberLoads + 1, kLoadCols, memberLoadGridFormat(), kNumbered};
    // The values along loaded members, a row each in member order.
    TextGrid spanGrid{kMaxMembers + 1, kSpanCols, spanGridFormat(), kNumbered};
    TextBox nodeCountText;    // NP_TEXT
    TextBox memberCountText;  // NE_TEXT
    TextBox loadCountText;    // 荷重数
    Flags flags;
};

}  // namespace pf

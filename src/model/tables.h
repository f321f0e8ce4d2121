#pragma once

#include "model/table_layouts.h"
#include "model/text_grid.h"

namespace pf {

// Program-wide flags. GRID_BUSY is 1 while a command walks the grids, so the
// cell editor follows without taking the keyboard focus. INPUT_ERR is set by
// the readers' input error and consulted by the confirm buttons.
struct Flags {
    int GRID_BUSY = 0;
    int INPUT_ERR = 0;
};

// The model and the results exist only as these texts.
struct Tables {
    TextGrid nodeGrid{kTableRows, kNodeCols, nodeGridFormat()};        // MSFlexGrid1 of main_inp
    TextGrid memberGrid{kTableRows, kMemberCols, memberGridFormat()};  // MSFlexGrid1 of main_memb
    TextGrid dispGrid{kTableRows, kDispCols, displacementGridFormat()};  // MSFlexGrid1 of main_exe
    TextGrid forceGrid{kTableRows, kForceCols, forceGridFormat()};       // MSFlexGrid2 of main_exe
    TextBox NP_TEXT;
    TextBox NE_TEXT;
    Flags flags;
};

}  // namespace pf

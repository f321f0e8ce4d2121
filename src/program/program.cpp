#include "program/program.h"

namespace pf {

Program::Program(Desktop& d) : desktop(d), module1(tables, d), files(tables, module1, d) {
    // Every road into the model tables (the cell editor, a paste, 開く)
    // ends in a stored cell or count, so watching the stores sees them all.
    auto cellStored = [this](int row, int col) {
        if (row >= 1 && col >= 1) modelEdited();
    };
    tables.nodeGrid.cellTextChanged.connect(cellStored);
    tables.memberGrid.cellTextChanged.connect(cellStored);
    tables.NP_TEXT.changed.connect([this] { modelEdited(); });
    tables.NE_TEXT.changed.connect([this] { modelEdited(); });
}

void Program::modelEdited() {
    if (resultsState_ == ResultsState::Current) {
        resultsState_ = ResultsState::Edited;
        resultsStateChanged();
    }
    modelChanged();
}

bool Program::run() {
    const bool ok = module1.CALC_EXE();
    resultsState_ = ok ? ResultsState::Current : ResultsState::Failed;
    resultsStateChanged();
    return ok;
}

namespace {

// An earlier run may have left INPUT_ERR at 1; the confirm clears it first so
// that only its own read decides whether the window hides.
template <class Read>
bool confirm(Flags& flags, Read read) {
    flags.INPUT_ERR = 0;
    read();
    const bool hide = flags.INPUT_ERR != 1;
    flags.INPUT_ERR = 0;
    return hide;
}

}  // namespace

bool Program::confirmNodes() {
    return confirm(tables.flags, [this] { module1.NODE_READ(); });
}

bool Program::confirmMembers() {
    return confirm(tables.flags, [this] { module1.MEMB_READ(); });
}

}  // namespace pf

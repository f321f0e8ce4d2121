#include "program/program.h"

#include <array>

#include "model/cell_value.h"
#include "model/failure.h"

namespace pf {

namespace {

const char* const kSaveChanges = "保存しますか？";
const char* const kExportEdited = "計算結果は入力を変更する前のものです。出力しますか？";

}  // namespace

std::optional<std::string> ModelDialogs::askFile(DialogOwner owner, const FileDialogSpec& spec) {
    std::optional<std::string> path;
    if (owner == DialogOwner::MAIN && spec.kind == DialogKind::Open && nextOpen_) {
        path = std::move(nextOpen_);
        nextOpen_.reset();
    } else {
        path = desktop_.askFile(owner, spec);
    }
    if (path && owner == DialogOwner::MAIN) chosen_ = *path;
    return path;
}

Program::Program(Desktop& d) : desktop(d), module1(tables, d), files(tables, dialogs, [this] { return ResultRows{module1.NP, module1.NE}; }) {
    // Only the data cells are the model; the headings never change.
    const auto cellStored = [this](int r, int c) {
        if (r >= 1 && c >= 1) tableEdited();
    };
    nodeToken_ = tables.nodeGrid.cellTextChanged.connect(cellStored);
    memberToken_ = tables.memberGrid.cellTextChanged.connect(cellStored);
    npToken_ = tables.NP_TEXT.changed.connect([this] { tableEdited(); });
    neToken_ = tables.NE_TEXT.changed.connect([this] { tableEdited(); });
}

Program::~Program() {
    tables.nodeGrid.cellTextChanged.disconnect(nodeToken_);
    tables.memberGrid.cellTextChanged.disconnect(memberToken_);
    tables.NP_TEXT.changed.disconnect(npToken_);
    tables.NE_TEXT.changed.disconnect(neToken_);
}

void Program::tableEdited() {
    if (filling_) {
        changedWhileFilling_ = true;
        return;
    }
    setModified(true);
    editedSinceRun_ = true;
    if (resultsState_ == ResultsState::Current) setResultsState(ResultsState::Edited);
    modelChanged();
}

void Program::setModified(bool modified) {
    if (modified == modified_) return;
    modified_ = modified;
    modelFileChanged();
}

void Program::setResultsState(ResultsState state) {
    resultsState_ = state;
    resultsStateChanged();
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

// A command walks the tables through their current cells; the user's
// current cell in each table is put back afterwards, so that the keys go
// on where the user left off (a run would otherwise leave the node table
// on its last node's load). The grids stay busy while it moves back, so
// that no editor takes the focus. A run that failed on a cell that does
// not read leaves that table on it: the user is to see the cell.
class KeepCurrentCells {
public:
    explicit KeepCurrentCells(Tables& tables) : tables_(tables) {
        for (std::size_t i = 0; i < kGrids; ++i) {
            const TextGrid& grid = this->grid(i);
            cells_[i] = {grid.row(), grid.col()};
        }
    }
    KeepCurrentCells(const KeepCurrentCells&) = delete;
    KeepCurrentCells& operator=(const KeepCurrentCells&) = delete;
    ~KeepCurrentCells() {
        const int busyBefore = tables_.flags.GRID_BUSY;
        tables_.flags.GRID_BUSY = 1;
        for (std::size_t i = 0; i < kGrids; ++i) {
            TextGrid& grid = this->grid(i);
            if (i < 2 && failed_ && !reads(grid.text())) continue;
            grid.moveTo(cells_[i][0], cells_[i][1]);
        }
        tables_.flags.GRID_BUSY = busyBefore;
    }
    void failed() { failed_ = true; }

private:
    static constexpr std::size_t kGrids = 4;
    // The entry tables first: only their cells are read.
    TextGrid& grid(std::size_t i) {
        TextGrid* grids[kGrids] = {&tables_.nodeGrid, &tables_.memberGrid, &tables_.dispGrid, &tables_.forceGrid};
        return *grids[i];
    }
    static bool reads(const std::string& text) {
        try {
            realCellValue(text);
            return true;
        } catch (const Failure&) {
            return false;
        }
    }

    Tables& tables_;
    std::array<std::array<int, 2>, kGrids> cells_{};
    bool failed_ = false;
};

}  // namespace

bool Program::confirmNodes() {
    storeEdits();
    return confirm(tables.flags, [this] { module1.NODE_READ(); });
}

bool Program::confirmMembers() {
    storeEdits();
    return confirm(tables.flags, [this] { module1.MEMB_READ(); });
}

bool Program::mayDiscardChanges() {
    if (!modified_) return true;
    switch (desktop.ask(kSaveChanges, Question::YesNoCancel)) {
        case Answer::Yes: return saveModel();
        case Answer::No: return true;
        case Answer::Cancel: return false;
    }
    return false;
}

bool Program::openModel() {
    storeEdits();
    if (!mayDiscardChanges()) return false;
    filling_ = true;
    changedWhileFilling_ = false;
    const bool opened = files.F_OPEN();
    filling_ = false;
    if (opened) {
        const bool pathChanged = modelPath_ != dialogs.chosen();
        modelPath_ = dialogs.chosen();
        // The results of the model shown before have nothing to do with
        // this one.
        emptyResults();
        setResultsState(ResultsState::NoRun);
        if (modified_) {
            setModified(false);
        } else if (pathChanged) {
            modelFileChanged();
        }
        modelChanged();
    } else if (changedWhileFilling_) {
        // A model file that failed part way through left the tables
        // changed: as much an edit as any.
        tableEdited();
    }
    return opened;
}

bool Program::openAtStart(const std::string& path) { return openPath(path); }

bool Program::openPath(const std::string& path) {
    dialogs.answerNextOpen(path);
    const bool opened = openModel();
    // Unused (the question before it was answered キャンセル), it must not
    // answer a later 開く.
    dialogs.forgetNextOpen();
    return opened;
}

bool Program::saveModel() {
    storeEdits();
    const KeepCurrentCells keep(tables);
    if (!files.F_SAVE()) return false;
    const bool pathChanged = modelPath_ != dialogs.chosen();
    modelPath_ = dialogs.chosen();
    if (modified_) {
        setModified(false);
    } else if (pathChanged) {
        modelFileChanged();
    }
    return true;
}

bool Program::run() {
    storeEdits();
    KeepCurrentCells keep(tables);
    const bool ok = module1.CALC_EXE();
    if (!ok) keep.failed();
    editedSinceRun_ = false;
    if (!ok) emptyResults();
    setResultsState(ok ? ResultsState::Current : ResultsState::Failed);
    return ok;
}

bool Program::exportResults() {
    storeEdits();
    if (resultsState_ == ResultsState::Edited && desktop.ask(kExportEdited, Question::YesNo) != Answer::Yes) {
        return false;
    }
    const KeepCurrentCells keep(tables);
    return files.exportResults();
}

bool Program::mayEnd() {
    storeEdits();
    return mayDiscardChanges();
}

void Program::emptyResults() {
    const int busyBefore = tables.flags.GRID_BUSY;
    tables.flags.GRID_BUSY = 1;
    for (TextGrid* grid : {&tables.dispGrid, &tables.forceGrid}) {
        for (int r = 1; r < grid->rowCount(); ++r) {
            for (int c = 1; c < grid->colCount(); ++c) {
                if (!grid->cell(r, c).empty()) grid->writeCell(r, c, "");
            }
        }
    }
    tables.flags.GRID_BUSY = busyBefore;
}

}  // namespace pf

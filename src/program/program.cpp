#include "program/program.h"

#include <array>

#include "tables/failure.h"

namespace pf {

namespace {

const char* const kSaveChanges = "保存しますか？";
const char* const kExportEdited = "計算結果は入力を変更する前のものです。出力しますか？";

}  // namespace

Program::Program(Desktop& d)
    : desktop(d), runCommand(tables, d), files(tables, d, [this] {
          return ResultRows{runCommand.nodeCount(), runCommand.memberCount()};
      }) {
    // Only the data cells are the model; the headings never change.
    const auto cellStored = [this](EditedText where, TextGrid& grid) {
        return [this, where, &grid](int r, int c, const std::string& before) {
            if (r >= 1 && c >= 1) textStored(where, r, c, before, grid.cell(r, c));
        };
    };
    nodeToken_ = tables.nodeGrid.cellTextReplaced.connect(cellStored(EditedText::Nodes, tables.nodeGrid));
    memberToken_ = tables.memberGrid.cellTextReplaced.connect(cellStored(EditedText::Members, tables.memberGrid));
    loadToken_ = tables.memberLoadGrid.cellTextReplaced.connect(cellStored(EditedText::Loads, tables.memberLoadGrid));
    npToken_ = tables.nodeCountText.replaced.connect([this](const std::string& before) {
        textStored(EditedText::NodeCount, 0, 0, before, tables.nodeCountText.text());
    });
    neToken_ = tables.memberCountText.replaced.connect([this](const std::string& before) {
        textStored(EditedText::MemberCount, 0, 0, before, tables.memberCountText.text());
    });
    nlToken_ = tables.loadCountText.replaced.connect([this](const std::string& before) {
        textStored(EditedText::LoadCount, 0, 0, before, tables.loadCountText.text());
    });
}

Program::~Program() {
    tables.nodeGrid.cellTextReplaced.disconnect(nodeToken_);
    tables.memberGrid.cellTextReplaced.disconnect(memberToken_);
    tables.nodeCountText.replaced.disconnect(npToken_);
    tables.memberCountText.replaced.disconnect(neToken_);
    tables.memberLoadGrid.cellTextReplaced.disconnect(loadToken_);
    tables.loadCountText.replaced.disconnect(nlToken_);
}

// Every text of the model stored, whoever stores it, goes into the history:
// an open that fails part way has changed the tables as much as any edit,
// and is undone as one. An undo writing texts back records nothing.
void Program::textStored(EditedText where, int row, int col, const std::string& before, std::string after) {
    if (!replaying_) history_.record({where, row, col, before, std::move(after)}, tables.flags.editStep);
    tableEdited();
}

void Program::tableEdited() {
    if (filling_) {
        changedWhileFilling_ = true;
        return;
    }
    // An undo sets the mark once it has moved the history.
    if (!replaying_) setModified(!history_.isClean());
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
            if (i < kEntryGrids && stayOn_[i]) continue;
            grid(i).moveTo(cells_[i][0], cells_[i][1]);
        }
        tables_.flags.GRID_BUSY = busyBefore;
    }
    // The cells the readers refused: their tables stay on them (a fault of
    // a count box leaves no cell to see).
    void failed(const std::vector<CellFault>& faults) {
        for (const CellFault& f : faults) {
            if (f.row > 0) stayOn_[static_cast<std::size_t>(f.table)] = true;
        }
    }

private:
    static constexpr std::size_t kGrids = 5;
    static constexpr std::size_t kEntryGrids = 3;
    // The entry tables first, in CellFault::Table's order: only their cells
    // are read.
    TextGrid& grid(std::size_t i) {
        TextGrid* grids[kGrids] = {&tables_.nodeGrid, &tables_.memberGrid, &tables_.memberLoadGrid, &tables_.dispGrid,
                                   &tables_.forceGrid};
        return *grids[i];
    }

    Tables& tables_;
    std::array<std::array<int, 2>, kGrids> cells_{};
    std::array<bool, kEntryGrids> stayOn_{};
};

}  // namespace

bool Program::confirmNodes() {
    storeEdits();
    return runCommand.confirmNodes();
}

bool Program::confirmMembers() {
    storeEdits();
    return runCommand.confirmMembers();
}

bool Program::confirmLoads() {
    storeEdits();
    return runCommand.confirmLoads();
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
    return openWith([this] { return files.openModel(); });
}

bool Program::openAtStart(const std::string& path) { return openPath(path); }

bool Program::openPath(const std::string& path) {
    return openWith([this, &path]() -> std::optional<std::string> {
        if (!files.openModel(path)) return std::nullopt;
        return path;
    });
}

template <class Open>
bool Program::openWith(Open open) {
    storeEdits();
    if (!mayDiscardChanges()) return false;
    filling_ = true;
    changedWhileFilling_ = false;
    std::optional<std::string> opened;
    {
        const OneEditStep step(tables.flags);
        opened = open();
    }
    filling_ = false;
    if (opened) {
        const bool pathChanged = modelPath_ != *opened;
        modelPath_ = *opened;
        // What was done to the model shown before cannot be undone into
        // this one.
        history_.clear();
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
    return opened.has_value();
}

bool Program::saveModel() {
    if (modelPath_.empty()) return saveModelAs();
    storeEdits();
    const KeepCurrentCells keep(tables);
    if (!files.saveModel(modelPath_)) return false;
    saved(modelPath_);
    return true;
}

bool Program::saveModelAs() {
    storeEdits();
    const KeepCurrentCells keep(tables);
    const std::optional<std::string> path = files.saveModelAs();
    if (!path) return false;
    saved(*path);
    return true;
}

void Program::saved(const std::string& path) {
    const bool pathChanged = modelPath_ != path;
    modelPath_ = path;
    history_.markClean();
    if (modified_) {
        setModified(false);
    } else if (pathChanged) {
        modelFileChanged();
    }
}

std::optional<EditedText> Program::undo() { return replay(true); }

std::optional<EditedText> Program::redo() { return replay(false); }

std::optional<EditedText> Program::replay(bool undo) {
    storeEdits();
    if (undo ? !history_.canUndo() : !history_.canRedo()) return std::nullopt;
    const std::vector<TextEdit>& edits = undo ? history_.stepToUndo() : history_.stepToRedo();
    const auto write = [this, undo](const TextEdit& e) {
        const std::string& text = undo ? e.before : e.after;
        switch (e.where) {
            case EditedText::Nodes: tables.nodeGrid.writeCell(e.row, e.col, text); break;
            case EditedText::Members: tables.memberGrid.writeCell(e.row, e.col, text); break;
            case EditedText::NodeCount: tables.nodeCountText.setText(text); break;
            case EditedText::MemberCount: tables.memberCountText.setText(text); break;
            case EditedText::Loads: tables.memberLoadGrid.writeCell(e.row, e.col, text); break;
            case EditedText::LoadCount: tables.loadCountText.setText(text); break;
        }
    };
    // Written as a command writes, without the cell editor taking the
    // keys at every cell; the windows give them back once it is done.
    const int busyBefore = tables.flags.GRID_BUSY;
    tables.flags.GRID_BUSY = 1;
    replaying_ = true;
    // Back last first, so that a cell stored twice in one step ends as it
    // was before the step.
    if (undo) {
        for (auto e = edits.rbegin(); e != edits.rend(); ++e) write(*e);
    } else {
        for (const TextEdit& e : edits) write(e);
    }
    const TextEdit& first = edits.front();
    if (first.where == EditedText::Nodes) tables.nodeGrid.moveTo(first.row, first.col);
    if (first.where == EditedText::Members) tables.memberGrid.moveTo(first.row, first.col);
    if (first.where == EditedText::Loads) tables.memberLoadGrid.moveTo(first.row, first.col);
    const EditedText where = first.where;
    replaying_ = false;
    tables.flags.GRID_BUSY = busyBefore;
    if (undo) {
        history_.stepBack();
    } else {
        history_.stepForward();
    }
    setModified(!history_.isClean());
    return where;
}

bool Program::run() {
    storeEdits();
    KeepCurrentCells keep(tables);
    const bool ok = runCommand.run();
    // Cancelled: the results, and whether they are current, stay as they were.
    if (runCommand.cancelled()) return false;
    if (!ok) keep.failed(runCommand.runFaults());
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
        const TextGrid::Walk walk(*grid);
        for (int r = 1; r <= grid->rowsInUse(); ++r) {
            for (int c = 1; c < grid->colCount(); ++c) {
                if (!grid->cell(r, c).empty()) grid->writeCell(r, c, "");
            }
        }
    }
    tables.flags.GRID_BUSY = busyBefore;
}

}  // namespace pf

#include "files/file_commands.h"

#include <new>
#include <utility>

#include "files/cp932.h"
#include "files/file_io.h"
#include "files/item_reader.h"
#include "files/item_writer.h"
#include "model/cell_value.h"
#include "model/failure.h"
#include "model/table_layouts.h"

namespace pf {

namespace {

const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";
const char* const kReadFailed = "ファイルの読み込みに失敗しました。";

FileDialogSpec modelDialog(DialogKind kind) {
    return {kind, kind == DialogKind::Open ? "ファイルを開く" : "ファイルを保存する",
            "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|", "rix"};
}

FileDialogSpec exportDialog() {
    return {DialogKind::Save, "ファイルを保存する", "CSV File (*.csv)|*.csv|All Files (*.*)|*.*|", "csv"};
}

// The number of table rows a count text stands for, as a loop bound: rows
// k = 1, 2, ... are copied while k does not exceed it. The text is converted
// afresh each time a loop over rows starts.
double rowBound(const std::string& countText) { return realCellValue(countText); }

// Row k of a loop bounded by a count; a count above 100 runs into row 101,
// which neither the grids nor the buffers have.
void checkRow(int k) {
    if (k > kMaxRows) {
        throw Failure(FailureKind::OutsideArray, "row " + std::to_string(k) + " is beyond the last row");
    }
}

// What a file command has changed so far, so that its failure path undoes
// exactly that: the busy pointer and GRID_BUSY go back as on success, and a
// cancelled dialog (which comes before both) changes nothing.
class CommandState {
public:
    CommandState(Flags& flags, Desktop& desktop, WindowName window)
        : flags_(flags), desktop_(desktop), window_(window) {}

    void setGridBusy() {
        flags_.GRID_BUSY = 1;
        gridBusy_ = true;
    }
    void setBusyPointer() {
        desktop_.setBusyPointer(window_, true);
        pointerBusy_ = true;
    }
    // The end of the command, on success and failure alike.
    void restore() {
        if (pointerBusy_) desktop_.setBusyPointer(window_, false);
        pointerBusy_ = false;
        if (gridBusy_) flags_.GRID_BUSY = 0;
        gridBusy_ = false;
    }

private:
    Flags& flags_;
    Desktop& desktop_;
    WindowName window_;
    bool gridBusy_ = false;
    bool pointerBusy_ = false;
};

// Runs one file command under its single failure handler: any failure inside
// ends it with its message, after the pointer and GRID_BUSY are restored.
template <class Body>
bool runCommand(Flags& flags, Desktop& desktop, WindowName window, const char* message, Body body) {
    CommandState state(flags, desktop, window);
    try {
        body(state);
        state.restore();
        return true;
    } catch (const Failure&) {
    } catch (const std::bad_alloc&) {
    }
    state.restore();
    desktop.showMessage(message, Icon::None);
    return false;
}

std::string askPath(Desktop& desktop, DialogOwner owner, const FileDialogSpec& spec) {
    auto path = desktop.askFile(owner, spec);
    if (!path) throw Failure(FailureKind::Cancelled, "the file dialog was cancelled");
    return std::move(*path);
}

}  // namespace

FileCommands::FileCommands(Tables& tables, const Module1& module1, Desktop& desktop)
    : tables_(tables), module1_(module1), desktop_(desktop) {}

bool FileCommands::F_SAVE() {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kWriteFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Save));
        state.setGridBusy();
        state.setBusyPointer();

        TextGrid& nodes = tables_.nodeGrid;
        const std::string npText = tables_.NP_TEXT.text();
        for (int k = 1; k <= rowBound(npText); ++k) {
            checkRow(k);
            nodes.setRow(k);
            for (int c = 1; c < kNodeCols; ++c) {
                nodes.setCol(c);
                NODE_BUF(k, c) = nodes.text();
            }
        }

        TextGrid& members = tables_.memberGrid;
        const std::string neText = tables_.NE_TEXT.text();
        for (int k = 1; k <= rowBound(neText); ++k) {
            checkRow(k);
            members.setRow(k);
            for (int c = 1; c < kMemberCols; ++c) {
                members.setCol(c);
                MEMB_BUF(k, c) = members.text();
            }
        }

        ItemWriter out;
        out.writeLine({npText});
        for (int k = 1; k <= rowBound(npText); ++k) {
            for (int c = 1; c < kNodeCols; ++c) out.writeItem(NODE_BUF(k, c));
            out.endLine();
        }
        out.writeLine({neText});
        for (int k = 1; k <= rowBound(neText); ++k) {
            for (int c = 1; c < kMemberCols; ++c) out.writeItem(MEMB_BUF(k, c));
            out.endLine();
        }
        replaceFile(path, encodeCp932(out.text()));
    });
}

bool FileCommands::F_OPEN() {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kReadFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Open));
        state.setGridBusy();
        state.setBusyPointer();

        // The whole file is read into the buffers before any grid is
        // touched, so a broken file leaves the tables as they were.
        const std::string text = decodeCp932(readWholeFile(path, kMaxModelFileBytes));
        ItemReader in(text);
        const std::string npText = in.next();
        for (int k = 1; k <= rowBound(npText); ++k) {
            checkRow(k);
            for (int c = 1; c < kNodeCols; ++c) NODE_BUF(k, c) = in.next();
        }
        const std::string neText = in.next();
        for (int k = 1; k <= rowBound(neText); ++k) {
            checkRow(k);
            for (int c = 1; c < kMemberCols; ++c) MEMB_BUF(k, c) = in.next();
        }

        TextGrid& nodes = tables_.nodeGrid;
        for (int k = 1; k <= kMaxRows; ++k) {
            nodes.setRow(k);
            for (int c = 1; c < kNodeCols; ++c) {
                nodes.setCol(c);
                nodes.setText("");
            }
        }
        tables_.NP_TEXT.setText(npText);
        for (int k = 1; k <= rowBound(npText); ++k) {
            nodes.setRow(k);
            for (int c = 1; c < kNodeCols; ++c) {
                nodes.setCol(c);
                nodes.setText(NODE_BUF(k, c));
            }
        }

        TextGrid& members = tables_.memberGrid;
        for (int k = 1; k <= kMaxRows; ++k) {
            members.setRow(k);
            for (int c = 1; c < kMemberCols; ++c) {
                members.setCol(c);
                members.setText("");
            }
        }
        tables_.NE_TEXT.setText(neText);
        for (int k = 1; k <= rowBound(neText); ++k) {
            members.setRow(k);
            for (int c = 1; c < kMemberCols; ++c) {
                members.setCol(c);
                members.setText(MEMB_BUF(k, c));
            }
        }
    });
}

bool FileCommands::exportResults() {
    return runCommand(tables_.flags, desktop_, WindowName::main_exe, kWriteFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::main_exe, exportDialog());
        state.setGridBusy();
        state.setBusyPointer();

        // The counts of the last table readers decide the rows, whatever
        // the tables hold; row 0 (the headings) comes first.
        const int np = module1_.NP;
        const int ne = module1_.NE;
        TextGrid& disp = tables_.dispGrid;
        for (int r = 0; r <= np; ++r) {
            checkRow(r);
            disp.setRow(r);
            for (int c = 0; c < kDispCols; ++c) {
                disp.setCol(c);
                DISP_BUF(r, c) = disp.text();
            }
        }
        TextGrid& force = tables_.forceGrid;
        for (int r = 0; r <= ne; ++r) {
            checkRow(r);
            force.setRow(r);
            for (int c = 0; c < kForceCols; ++c) {
                force.setCol(c);
                FORCE_BUF(r, c) = force.text();
            }
        }

        ItemWriter out;
        for (int r = 0; r <= np; ++r) {
            for (int c = 0; c < kDispCols; ++c) out.writeItem(DISP_BUF(r, c));
            out.endLine();
        }
        for (int r = 0; r <= ne; ++r) {
            for (int c = 0; c < kForceCols; ++c) out.writeItem(FORCE_BUF(r, c));
            out.endLine();
        }
        replaceFile(path, encodeCp932(out.text()));
    });
}

}  // namespace pf

#include "files/file_commands.h"

#include <new>
#include <optional>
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

// The rows of one table between its grid, its buffer and the file. A count
// text bounds each loop afresh, as the rows are copied; a buffer row k is
// grid row k, columns from 1 (the model tables) or from 0 (the results,
// headings and labels included).

// Grid -> buffer, through the current cell so that the cell editor follows.
template <class Buffer>
void copyRows(TextGrid& grid, int firstRow, double lastRow, int firstCol, Buffer& buffer) {
    for (int k = firstRow; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = firstCol; c < grid.colCount(); ++c) buffer(k, c) = grid.readCell(k, c);
    }
}

template <class Buffer>
void writeRows(ItemWriter& out, int firstRow, double lastRow, int firstCol, int colCount, const Buffer& buffer) {
    for (int k = firstRow; k <= lastRow; ++k) {
        for (int c = firstCol; c < colCount; ++c) out.writeItem(buffer(k, c));
        out.endLine();
    }
}

template <class Buffer>
void readRows(ItemReader& in, double lastRow, int colCount, Buffer& buffer) {
    for (int k = 1; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = 1; c < colCount; ++c) buffer(k, c) = in.next();
    }
}

// Empties rows 1..100 of a model table, sets its count and fills the rows
// the count names from the buffer.
template <class Buffer>
void fillTable(TextGrid& grid, TextBox& countBox, const std::string& countText, const Buffer& buffer) {
    for (int k = 1; k <= kMaxRows; ++k) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, "");
    }
    countBox.setText(countText);
    const double rows = rowBound(countText);
    for (int k = 1; k <= rows; ++k) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, buffer(k, c));
    }
}

}  // namespace

FileCommands::FileCommands(Tables& tables, const Module1& module1, Desktop& desktop)
    : tables_(tables), module1_(module1), desktop_(desktop) {}

bool FileCommands::F_SAVE() {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kWriteFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Save));
        state.setGridBusy();
        // Opened before the walk: a save that cannot succeed (a folder that
        // is gone, a read-only file) fails here, with every current cell and
        // any text still in a cell editor where it was.
        FileReplacement file(path, *fs_);
        state.setBusyPointer();

        // Both tables are read whole before anything is encoded or written.
        const std::string npText = tables_.NP_TEXT.text();
        copyRows(tables_.nodeGrid, 1, rowBound(npText), 1, NODE_BUF);
        const std::string neText = tables_.NE_TEXT.text();
        copyRows(tables_.memberGrid, 1, rowBound(neText), 1, MEMB_BUF);

        ItemWriter out;
        out.writeLine({npText});
        writeRows(out, 1, rowBound(npText), 1, kNodeCols, NODE_BUF);
        out.writeLine({neText});
        writeRows(out, 1, rowBound(neText), 1, kMemberCols, MEMB_BUF);
        file.commit(encodeCp932(out.text()));
    });
}

// The count texts of a model read from text into the buffers.
FileCommands::Counts FileCommands::readModel(std::string_view text, QuoteRule rule) {
    ItemReader in(text, rule);
    Counts counts;
    counts.np = in.next();
    readRows(in, rowBound(counts.np), kNodeCols, NODE_BUF);
    counts.ne = in.next();
    readRows(in, rowBound(counts.ne), kMemberCols, MEMB_BUF);
    return counts;
}

bool FileCommands::F_OPEN() {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kReadFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Open));
        state.setGridBusy();
        state.setBusyPointer();

        // The whole file is read into the buffers before any grid is
        // touched, so a broken file leaves the tables as they were.
        const std::string text = decodeCp932(readWholeFile(path, kMaxModelFileBytes));
        Counts counts;
        try {
            counts = readModel(text, QuoteRule::Doubled);
        } catch (const Failure&) {
            // Older versions wrote a quote in a text unchanged, so their
            // remark 12" left the item "12"" that swallows what follows and
            // leaves the file short of items. Such a file is read by their
            // rule, and taken only when that reading is complete; a file
            // that reads by ours never gets here.
            counts = readModel(text, QuoteRule::Older);
        }

        fillTable(tables_.nodeGrid, tables_.NP_TEXT, counts.np, NODE_BUF);
        fillTable(tables_.memberGrid, tables_.NE_TEXT, counts.ne, MEMB_BUF);
    });
}

bool FileCommands::exportResults() { return exportResults(nullptr); }

bool FileCommands::exportResults(FileGroup& with) { return exportResults(&with); }

bool FileCommands::exportResults(FileGroup* with) {
    return runCommand(tables_.flags, desktop_, WindowName::main_exe, kWriteFailed, [this, with](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::main_exe, exportDialog());
        state.setGridBusy();
        // Before the walk, as for a save.
        std::optional<FileReplacement> own;
        FileReplacement& file = with ? with->add(path) : own.emplace(path, *fs_);
        state.setBusyPointer();

        // The counts of the last table readers decide the rows, whatever
        // the tables hold; row 0 (the headings) comes first, so a negative
        // count gives no line at all.
        const int np = module1_.NP;
        const int ne = module1_.NE;
        copyRows(tables_.dispGrid, 0, np, 0, DISP_BUF);
        copyRows(tables_.forceGrid, 0, ne, 0, FORCE_BUF);

        ItemWriter out;
        writeRows(out, 0, np, 0, kDispCols, DISP_BUF);
        writeRows(out, 0, ne, 0, kForceCols, FORCE_BUF);
        file.write(encodeCp932(out.text()));
        if (!with) file.commit();
    });
}

}  // namespace pf

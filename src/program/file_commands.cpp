#include "program/file_commands.h"

#include <algorithm>
#include <new>
#include <utility>

#include "tables/failure.h"
#include "tables/table_layouts.h"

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
// ends it with its message, after the pointer and GRID_BUSY are restored. A
// file that failed is named, with the cause, in the message's detail; a
// cancelled dialog is the user's choice, not a failure, and ends the
// command without a word.
template <class Body>
bool runCommand(Flags& flags, Desktop& desktop, WindowName window, const char* message, Body body) {
    CommandState state(flags, desktop, window);
    std::string detail;
    try {
        body(state);
        state.restore();
        return true;
    } catch (const FileFailure& f) {
        detail = f.what();
    } catch (const Failure& f) {
        if (f.kind() == FailureKind::Cancelled) {
            state.restore();
            return false;
        }
    } catch (const std::bad_alloc&) {
    }
    state.restore();
    desktop.showDetailedMessage(message, Icon::None, detail);
    return false;
}

std::string askPath(Desktop& desktop, DialogOwner owner, const FileDialogSpec& spec) {
    auto path = desktop.askFile(owner, spec);
    if (!path) throw Failure(FailureKind::Cancelled, "the file dialog was cancelled");
    return std::move(*path);
}

// The bytes of a file, a failure to make them (a character CP932 cannot
// hold) told as a failure of that file.
template <class Make>
std::string bytesFor(const std::string& path, Make make) {
    try {
        return make();
    } catch (const Failure& f) {
        throw FileFailure(path, f.what());
    }
}

// The rows a count box names, as far as a table goes: the size of a
// command's walk, for its progress.
int rowsNamed(const std::string& count, int limit) {
    try {
        return static_cast<int>(std::clamp(rowBound(count), 0.0, static_cast<double>(limit)));
    } catch (const Failure&) {
        return 0;
    }
}

int modelRows(const Tables& tables) {
    return rowsNamed(tables.nodeCountText.text(), kMaxNodes) + rowsNamed(tables.memberCountText.text(), kMaxMembers) +
           rowsNamed(tables.loadCountText.text(), kMaxMemberLoads);
}

// Saving, opening and exporting show progress without キャンセル: the walk
// and the file are one thing. A save stopped half way would have written
// nothing (the file is replaced only once it is whole), but an open
// stopped half way would leave a model half of one file and half of the
// last, and an export that has begun costs less to finish than to explain.

// The save itself, once the file is known. The walk counts as the rows,
// making the bytes and writing them as the rows again.
void writeModelFile(CommandState& state, const std::string& path, Tables& tables, ModelTexts& model, FileSystem& fs,
                    Desktop& desktop) {
    state.setGridBusy();
    // Opened before the walk: a save that cannot succeed (a folder that is
    // gone, a read-only file) fails here, with every current cell and any
    // text still in a cell editor where it was.
    FileReplacement file(path, fs);
    state.setBusyPointer();
    const int rows = modelRows(tables);
    Progress progress(desktop, "保存しています…", rows, 2 * rows, false);
    takeModel(tables, model, [&progress](int done) { progress.step(done); });
    std::string bytes = bytesFor(path, [&model] { return modelFileBytes(model); });
    progress.step(rows + rows / 2);
    file.commit(std::move(bytes));
    progress.step(2 * rows);
}

// The open itself, once the file is known. Reading and parsing the file
// count as its lines, filling the tables as its lines again.
void readModelFile(CommandState& state, const std::string& path, Tables& tables, ModelTexts& model,
                   Desktop& desktop) {
    state.setGridBusy();
    state.setBusyPointer();
    // The whole file is read into the buffers before any grid is touched,
    // so a broken file leaves the tables as they were.
    const std::string bytes = readWholeFile(path, kMaxModelFileBytes);
    const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    Progress progress(desktop, "開いています…", lines, 2 * lines, false);
    progress.step(0);
    try {
        parseModel(bytes, model);
    } catch (const Failure& f) {
        throw FileFailure(path, f.what());
    }
    progress.step(lines);
    putModel(model, tables, [&progress, lines](int done) { progress.step(lines + done); });
    progress.step(2 * lines);  // the count lines too
}

}  // namespace

FileCommands::FileCommands(Tables& tables, Desktop& desktop, ResultRowsSource resultRows)
    : tables_(tables), desktop_(desktop), resultRows_(std::move(resultRows)) {}

std::optional<std::string> FileCommands::saveModelAs() {
    std::string path;
    const bool saved =
        runCommand(tables_.flags, desktop_, WindowName::MAIN, kWriteFailed, [this, &path](CommandState& state) {
            path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Save));
            writeModelFile(state, path, tables_, model, *fs_, desktop_);
        });
    if (!saved) return std::nullopt;
    return path;
}

bool FileCommands::saveModel(const std::string& path) {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kWriteFailed,
                      [this, &path](CommandState& state) { writeModelFile(state, path, tables_, model, *fs_, desktop_); });
}

std::optional<std::string> FileCommands::openModel() {
    std::string path;
    const bool opened =
        runCommand(tables_.flags, desktop_, WindowName::MAIN, kReadFailed, [this, &path](CommandState& state) {
            path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Open));
            readModelFile(state, path, tables_, model, desktop_);
        });
    if (!opened) return std::nullopt;
    return path;
}

bool FileCommands::openModel(const std::string& path) {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kReadFailed,
                      [this, &path](CommandState& state) { readModelFile(state, path, tables_, model, desktop_); });
}

bool FileCommands::exportResults() {
    return runCommand(tables_.flags, desktop_, WindowName::main_exe, kWriteFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::main_exe, exportDialog());
        state.setGridBusy();
        // Before the walk, as for a save.
        FileReplacement file(path, *fs_);
        state.setBusyPointer();
        const ResultRows rows = resultRows_();
        const int size = std::max(rows.np, 0) + std::max(rows.ne, 0);
        Progress progress(desktop_, "結果を書き出しています…", size, 2, false);
        {
            // The views catch up once the walk is over.
            const TextGrid::Walk disp(tables_.dispGrid), forces(tables_.forceGrid);
            takeResults(tables_, rows, results);
        }
        progress.step(1);
        file.commit(bytesFor(path, [this] { return resultsFileBytes(results); }));
        progress.step(2);
    });
}

}  // namespace pf

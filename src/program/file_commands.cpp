#include "program/file_commands.h"

#include <new>
#include <utility>

#include "tables/failure.h"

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

// The save itself, once the file is known.
void writeModelFile(CommandState& state, const std::string& path, Tables& tables, ModelTexts& model, FileSystem& fs) {
    state.setGridBusy();
    // Opened before the walk: a save that cannot succeed (a folder that is
    // gone, a read-only file) fails here, with every current cell and any
    // text still in a cell editor where it was.
    FileReplacement file(path, fs);
    state.setBusyPointer();
    takeModel(tables, model);
    file.commit(bytesFor(path, [&model] { return modelFileBytes(model); }));
}

// The open itself, once the file is known.
void readModelFile(CommandState& state, const std::string& path, Tables& tables, ModelTexts& model) {
    state.setGridBusy();
    state.setBusyPointer();
    // The whole file is read into the buffers before any grid is touched,
    // so a broken file leaves the tables as they were.
    const std::string bytes = readWholeFile(path, kMaxModelFileBytes);
    try {
        parseModel(bytes, model);
    } catch (const Failure& f) {
        throw FileFailure(path, f.what());
    }
    putModel(model, tables);
}

}  // namespace

FileCommands::FileCommands(Tables& tables, Desktop& desktop, ResultRowsSource resultRows)
    : tables_(tables), desktop_(desktop), resultRows_(std::move(resultRows)) {}

std::optional<std::string> FileCommands::saveModelAs() {
    std::string path;
    const bool saved =
        runCommand(tables_.flags, desktop_, WindowName::MAIN, kWriteFailed, [this, &path](CommandState& state) {
            path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Save));
            writeModelFile(state, path, tables_, model, *fs_);
        });
    if (!saved) return std::nullopt;
    return path;
}

bool FileCommands::saveModel(const std::string& path) {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kWriteFailed,
                      [this, &path](CommandState& state) { writeModelFile(state, path, tables_, model, *fs_); });
}

std::optional<std::string> FileCommands::openModel() {
    std::string path;
    const bool opened =
        runCommand(tables_.flags, desktop_, WindowName::MAIN, kReadFailed, [this, &path](CommandState& state) {
            path = askPath(desktop_, DialogOwner::MAIN, modelDialog(DialogKind::Open));
            readModelFile(state, path, tables_, model);
        });
    if (!opened) return std::nullopt;
    return path;
}

bool FileCommands::openModel(const std::string& path) {
    return runCommand(tables_.flags, desktop_, WindowName::MAIN, kReadFailed,
                      [this, &path](CommandState& state) { readModelFile(state, path, tables_, model); });
}

bool FileCommands::exportResults() {
    return runCommand(tables_.flags, desktop_, WindowName::main_exe, kWriteFailed, [this](CommandState& state) {
        const std::string path = askPath(desktop_, DialogOwner::main_exe, exportDialog());
        state.setGridBusy();
        // Before the walk, as for a save.
        FileReplacement file(path, *fs_);
        state.setBusyPointer();
        takeResults(tables_, resultRows_(), results);
        file.commit(bytesFor(path, [this] { return resultsFileBytes(results); }));
    });
}

}  // namespace pf

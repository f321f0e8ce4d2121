#pragma once

#include <optional>
#include <string>

#include "program/edit_history.h"
#include "program/file_commands.h"
#include "program/run_command.h"
#include "tables/desktop.h"
#include "tables/signal.h"
#include "tables/tables.h"

namespace pf {

// Whether the result tables belong to the model in the entry tables.
enum class ResultsState {
    NoRun,    // empty: no run yet, or a model was opened since
    Current,  // the last run's, and the model is as it was run
    Failed,   // empty: the last run failed
    Edited,   // the last run's, but the model has been edited since
};

// Everything the program holds for its whole life: the six tables and the
// three count boxes, the flags, the run and the file buffers. The windows
// are views onto it. Large (the analysis arrays): allocate it on the heap.
class Program {
public:
    explicit Program(Desktop& desktop);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // Every command starts here: each cell editor stores what it holds into
    // its cell, as Enter does, so that no command works on a table that
    // lacks what the user typed last.
    void storeEdits() { editsDue(); }
    Signal<> editsDue;

    // 確定終了 of the node, member and member-load windows: true when the
    // table read cleanly and the window is to hide.
    bool confirmNodes();
    bool confirmMembers();
    bool confirmLoads();

    // ファイル > 開く: asks first about unsaved changes; a model opened
    // empties the result tables. True when a model was opened.
    bool openModel();
    // ファイル > 上書き保存: the model's own file written again, without a
    // dialog; a model without a file yet asks for one, as 名前を付けて保存.
    // True when the model was saved.
    bool saveModel();
    // ファイル > 名前を付けて保存: the save dialog first, always.
    bool saveModelAs();
    // 計算 > 実行; a failed run empties the result tables. True when it
    // succeeded.
    bool run();
    // 結果出力 of the results window; results from before an edit of the
    // model are written only when the user says so.
    bool exportResults();
    // 終了, or MAIN's close button: true when the program may end now (the
    // tables were saved, or the user chose not to, or nothing changed).
    bool mayEnd();
    // Opens the model named on the command line, as 開く would with that
    // file chosen: a file that does not read gives 開く's message.
    bool openAtStart(const std::string& path);
    // The same for a file chosen without the dialog (ファイル > 最近使った
    // ファイル): the question about unsaved changes first, then the file.
    bool openPath(const std::string& path);

    // 編集 > 元に戻す and やり直し: the last step of the edit history undone,
    // or the last undone made again. Each text comes back through its cell
    // or count, so the windows show it; the cell's table is left with its
    // current cell on the step's first cell. The table or count the step
    // changed; nothing when there was nothing to undo or redo.
    std::optional<EditedText> undo();
    std::optional<EditedText> redo();
    // The user's edits of the model since it was opened; run and open write
    // into the tables too, but those are not edits to undo.
    const EditHistory& history() const { return history_; }
    EditHistory& history() { return history_; }

    // The model file last opened or saved ("" before any), and whether the
    // tables changed since (the history stands elsewhere than at the save).
    const std::string& modelPath() const { return modelPath_; }
    bool modelModified() const { return modified_; }
    // The path or the modified mark changed.
    Signal<> modelFileChanged;

    ResultsState resultsState() const { return resultsState_; }
    // Whether a model cell or count was stored since the last run: what the
    // run found (a mechanism's motion) no longer belongs to the model shown.
    bool editedSinceRun() const { return editedSinceRun_; }
    // Raised after every run (new results, even when the state stays
    // Current) and whenever the state changes.
    Signal<> resultsStateChanged;
    // A model cell or count stored, or a model opened.
    Signal<> modelChanged;

    Desktop& desktop;
    Tables tables;
    RunCommand runCommand;
    FileCommands files;

private:
    // 開く once the question about unsaved changes is answered: the command
    // gives the file it opened, or nothing when it failed or was cancelled.
    template <class Open>
    bool openWith(Open open);
    // はい, いいえ or キャンセル to 保存しますか？ when the tables changed
    // since the last open or save; true when the caller may go on.
    bool mayDiscardChanges();
    void textStored(EditedText where, int row, int col, const std::string& before, std::string after);
    void tableEdited();
    void saved(const std::string& path);
    std::optional<EditedText> replay(bool undo);
    void setModified(bool modified);
    void setResultsState(ResultsState state);
    // Empties the data cells of both result tables, walking only the cells
    // that hold text.
    void emptyResults();

    std::string modelPath_;
    bool modified_ = false;
    EditHistory history_;
    // An undo or redo writing the texts back: not edits of its own.
    bool replaying_ = false;
    ResultsState resultsState_ = ResultsState::NoRun;
    bool editedSinceRun_ = false;
    // While a command fills the tables it is not the user who edits them.
    bool filling_ = false;
    bool changedWhileFilling_ = false;
    Signal<int, int, const std::string&>::Token nodeToken_, memberToken_, loadToken_;
    Signal<const std::string&>::Token npToken_, neToken_, nlToken_;
};

}  // namespace pf

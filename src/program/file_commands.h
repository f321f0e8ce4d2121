#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/model_file.h"
#include "files/results_file.h"
#include "platform/file_replacement.h"
#include "tables/desktop.h"
#include "tables/tables.h"

namespace pf {

// The model file commands (ファイル > 開く, 上書き保存, 名前を付けて保存) and the results export
// (結果出力 of the results window): the file dialogs, the busy pointer and
// the messages around the model and results files of model_file.h and
// results_file.h.
class FileCommands {
public:
    // The rows the export writes: the counts of the last table readers,
    // asked for at each export.
    using ResultRowsSource = std::function<ResultRows()>;

    FileCommands(Tables& tables, Desktop& desktop, ResultRowsSource resultRows);

    // A failure has shown its message, with the file and the cause as the
    // message's detail where a file failed; a cancelled dialog shows
    // nothing and changes nothing.
    //
    // 開く and 名前を付けて保存 ask for the file and return the one they
    // opened or saved (nothing on failure or cancel), for the program to
    // name it in the titles; the others are told the file and return true
    // when they succeeded.
    std::optional<std::string> openModel();
    std::optional<std::string> saveModelAs();
    // A file chosen without the dialog (named at start, or a recent file).
    bool openModel(const std::string& path);
    // The model's own file written again: the same walk, write and messages.
    bool saveModel(const std::string& path);
    bool exportResults();

    // The system calls that saving and exporting make; a test replaces them
    // to make one fail.
    void useFileSystem(FileSystem& fs) { fs_ = &fs; }

    // NODE_BUF and MEMB_BUF, DISP_BUF and FORCE_BUF: the texts last moved
    // between the tables and a file.
    ModelTexts model;
    ResultTexts results;

private:
    Tables& tables_;
    Desktop& desktop_;
    ResultRowsSource resultRows_;
    FileSystem* fs_ = &systemFileSystem();
};

}  // namespace pf

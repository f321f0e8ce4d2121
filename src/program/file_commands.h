#pragma once

#include <functional>

#include "files/model_file.h"
#include "files/results_file.h"
#include "model/desktop.h"
#include "model/tables.h"
#include "platform/file_replacement.h"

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

    // Each returns true when it succeeded. A failure has shown its message,
    // with the file and the cause as the message's detail where a file
    // failed; a cancelled dialog shows nothing and changes nothing.
    bool F_SAVE();
    bool F_OPEN();
    // F_SAVE into a file already chosen (the model's own): no dialog, the
    // same walk, write and messages.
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

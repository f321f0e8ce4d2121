#pragma once

#include <string>
#include <string_view>

#include "analysis/module1.h"
#include "files/file_io.h"
#include "files/item_reader.h"
#include "model/checked_array.h"
#include "model/desktop.h"
#include "model/tables.h"

namespace pf {

// The model file commands (ファイル > 開く, 保存) and the results export
// (結果出力 of the results window).
class FileCommands {
public:
    FileCommands(Tables& tables, const Module1& module1, Desktop& desktop);

    // Each returns true when it succeeded; a failure has shown its message.
    bool F_SAVE();
    bool F_OPEN();
    bool exportResults();
    // The same, but the results file joins a group of files replaced
    // together and is only written, not yet renamed: the caller commits the
    // group (the batch runner, with its other outputs).
    bool exportResults(FileGroup& with);

    // The system calls that saving and exporting make; a test replaces them
    // to make one fail.
    void useFileSystem(FileSystem& fs) { fs_ = &fs; }

    Array2<std::string, 0, 100, 0, 9> NODE_BUF;
    Array2<std::string, 0, 100, 0, 8> MEMB_BUF;
    Array2<std::string, 0, 100, 0, 3> DISP_BUF;
    Array2<std::string, 0, 100, 0, 7> FORCE_BUF;

private:
    struct Counts {
        std::string np, ne;
    };
    Counts readModel(std::string_view text, QuoteRule rule);
    bool exportResults(FileGroup* with);

    Tables& tables_;
    const Module1& module1_;
    Desktop& desktop_;
    FileSystem* fs_ = &systemFileSystem();
};

}  // namespace pf

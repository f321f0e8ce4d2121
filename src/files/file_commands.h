#pragma once

#include <string>

#include "analysis/module1.h"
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

    Array2<std::string, 0, 100, 0, 9> NODE_BUF;
    Array2<std::string, 0, 100, 0, 8> MEMB_BUF;
    Array2<std::string, 0, 100, 0, 3> DISP_BUF;
    Array2<std::string, 0, 100, 0, 7> FORCE_BUF;

private:
    Tables& tables_;
    const Module1& module1_;
    Desktop& desktop_;
};

}  // namespace pf

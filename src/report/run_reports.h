#pragma once

#include <string>

#include "analysis/module1.h"
#include "model/desktop.h"
#include "model/tables.h"

namespace pf {

// The files derived from a finished run; an empty path is a file not wanted.
struct ReportPaths {
    std::string reactions;  // the support reactions, in the results file's form
    std::string diagram;    // the frame diagram, SVG
};

// After a successful CALC_EXE: builds every wanted file first, then writes
// each one whole or not at all (as the results export does). True when all
// were written; on a failure shows "ファイルの書き込みに失敗しました。" and
// returns false, the files written before it staying written.
bool writeRunReports(const Module1& module1, const Tables& tables, Desktop& desktop, const ReportPaths& paths);

}  // namespace pf

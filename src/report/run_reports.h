#pragma once

#include <memory>
#include <string>

#include "analysis/module1.h"
#include "files/file_io.h"
#include "model/desktop.h"
#include "model/tables.h"

namespace pf {

// The files derived from a finished run; an empty path is a file not wanted.
struct ReportPaths {
    std::string reactions;  // the support reactions, in the results file's form
    std::string diagram;    // the frame diagram, SVG
};

// The reports of one successful run, written in two steps around the results
// file so that a report that cannot be written stops the batch run before
// any file is touched:
//   prepare()  builds every wanted file and opens each for replacement;
//   commit()   writes them, once the results file is written.
// Dropped without a commit (the results file failed), it leaves every file
// as it was. A failure shows "ファイルの書き込みに失敗しました。".
class RunReports {
public:
    RunReports(const Module1& module1, const Tables& tables, Desktop& desktop);
    ~RunReports();

    bool prepare(const ReportPaths& paths);
    bool commit();

private:
    const Module1& module1_;
    const Tables& tables_;
    Desktop& desktop_;
    std::string reactionBytes_, diagramBytes_;
    std::unique_ptr<FileReplacement> reactions_, diagram_;
};

}  // namespace pf

#pragma once

#include <string>

#include "analysis/frame_solve.h"
#include "platform/file_replacement.h"
#include "report/frame_diagram.h"

namespace pf {

// The files derived from a finished run; an empty path is a file not wanted.
struct ReportPaths {
    std::string reactions;  // the support reactions, in the results file's form
    std::string diagram;    // the frame diagram, SVG
};

// The reports of one successful run, replaced together with the results
// file as one group, so that a report that cannot be written stops the batch
// run before any file is touched:
//   prepare()  builds every wanted file, opens it for replacement and
//              writes it beside the old one;
//   files()    the group, which the results file joins the same way;
//   commit()   flushes and renames every file of the group.
// Dropped without a commit (the results file failed), it leaves every file
// as it was. A failure throws: a FileFailure names the file and the cause,
// for the caller's one handler to say with "ファイルの書き込みに失敗しました。".
class RunReports {
public:
    // The frame and its solution must outlive the reports; fs makes the
    // files' system calls (a test's injected faults).
    RunReports(const FrameInput& input, const FrameSolution& solution, FileSystem& fs = systemFileSystem());
    ~RunReports();

    // The title names the model and the day on the diagram's sheet.
    void prepare(const ReportPaths& paths, const DiagramTitle& title = {});
    FileGroup& files() { return files_; }
    void commit() { files_.commit(); }

private:
    const FrameInput& input_;
    const FrameSolution& solution_;
    FileGroup files_;
};

}  // namespace pf

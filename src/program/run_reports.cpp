/*
 * Builds the support-reactions file and the frame diagram from one run's input and solution, each
 * only when its path is set, and adds both to the file group before writing either; the group is
 * committed or dropped by the caller.
 */
#include "program/run_reports.h"

#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"
#include "tables/failure.h"

namespace pf {

RunReports::RunReports(const FrameInput& input, const FrameSolution& solution, FileSystem& fs)
    : input_(input), solution_(solution), files_(fs) {}

RunReports::~RunReports() = default;

void RunReports::prepare(const ReportPaths& paths, const DiagramTitle& title) {
    // With neither path set nothing is computed or opened.
    if (paths.reactions.empty() && paths.diagram.empty()) return;
    // Computed once; both reports draw on this frame and its reactions.
    const FrameResult frame = frameResult(input_, solution_);
    const std::vector<Reaction> reactions = supportReactions(frame);
    // Both files opened before either is written: a report that cannot be
    // saved costs no drawing.
    FileReplacement* reactionsFile = paths.reactions.empty() ? nullptr : &files_.add(paths.reactions);
    FileReplacement* diagramFile = paths.diagram.empty() ? nullptr : &files_.add(paths.diagram);
    if (reactionsFile) reactionsFile->write(reactionsFileBytes(reactions, frame.printed.reactionTotal));
    if (diagramFile) diagramFile->write(frameDiagramSvg(frame, reactions, title));
}

}  // namespace pf

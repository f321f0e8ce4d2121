#include "report/run_reports.h"

#include "model/failure.h"
#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"

namespace pf {

namespace {

const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

}  // namespace

RunReports::RunReports(const FrameInput& input, const FrameSolution& solution, Desktop& desktop, FileSystem& fs)
    : input_(input), solution_(solution), desktop_(desktop), files_(fs) {}

RunReports::~RunReports() = default;

bool RunReports::prepare(const ReportPaths& paths, const DiagramTitle& title) {
    if (paths.reactions.empty() && paths.diagram.empty()) return true;
    try {
        const FrameResult frame = frameResult(input_, solution_);
        const std::vector<Reaction> reactions = supportReactions(frame);
        // Both files opened before either is written: a report that cannot
        // be saved costs no drawing.
        FileReplacement* reactionsFile = paths.reactions.empty() ? nullptr : &files_.add(paths.reactions);
        FileReplacement* diagramFile = paths.diagram.empty() ? nullptr : &files_.add(paths.diagram);
        if (reactionsFile) reactionsFile->write(reactionsFileBytes(reactions, frame.printed.reactionTotal));
        if (diagramFile) diagramFile->write(frameDiagramSvg(frame, reactions, title));
        return true;
    } catch (const FileFailure& f) {
        desktop_.showDetailedMessage(kWriteFailed, Icon::None, f.what());
        return false;
    } catch (const Failure&) {
        desktop_.showMessage(kWriteFailed, Icon::None);
        return false;
    }
}

bool RunReports::commit() {
    try {
        files_.commit();
        return true;
    } catch (const FileFailure& f) {
        desktop_.showDetailedMessage(kWriteFailed, Icon::None, f.what());
        return false;
    } catch (const Failure&) {
        desktop_.showMessage(kWriteFailed, Icon::None);
        return false;
    }
}

}  // namespace pf

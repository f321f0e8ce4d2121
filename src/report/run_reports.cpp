#include "report/run_reports.h"

#include "files/file_io.h"
#include "model/failure.h"
#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"

namespace pf {

bool writeRunReports(const Module1& module1, const Tables& tables, Desktop& desktop, const ReportPaths& paths) {
    if (paths.reactions.empty() && paths.diagram.empty()) return true;
    try {
        const FrameResult frame = collectFrameResult(module1, tables);
        const std::vector<Reaction> reactions = supportReactions(frame);
        std::string reactionBytes, diagramBytes;
        if (!paths.reactions.empty()) reactionBytes = reactionsFileBytes(reactions);
        if (!paths.diagram.empty()) diagramBytes = frameDiagramSvg(frame, reactions);
        if (!paths.reactions.empty()) replaceFile(paths.reactions, reactionBytes);
        if (!paths.diagram.empty()) replaceFile(paths.diagram, diagramBytes);
        return true;
    } catch (const Failure&) {
        desktop.showMessage("ファイルの書き込みに失敗しました。", Icon::None);
        return false;
    }
}

}  // namespace pf

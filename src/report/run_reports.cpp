#include "report/run_reports.h"

#include "model/failure.h"
#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"

namespace pf {

namespace {

const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

}  // namespace

RunReports::RunReports(const Module1& module1, const Tables& tables, Desktop& desktop)
    : module1_(module1), tables_(tables), desktop_(desktop) {}

RunReports::~RunReports() = default;

bool RunReports::prepare(const ReportPaths& paths) {
    if (paths.reactions.empty() && paths.diagram.empty()) return true;
    try {
        const FrameResult frame = collectFrameResult(module1_, tables_);
        const std::vector<Reaction> reactions = supportReactions(frame);
        if (!paths.reactions.empty()) {
            reactionBytes_ = reactionsFileBytes(reactions);
            reactions_ = std::make_unique<FileReplacement>(paths.reactions);
        }
        if (!paths.diagram.empty()) {
            diagramBytes_ = frameDiagramSvg(frame, reactions);
            diagram_ = std::make_unique<FileReplacement>(paths.diagram);
        }
        return true;
    } catch (const Failure&) {
        reactions_.reset();
        diagram_.reset();
        desktop_.showMessage(kWriteFailed, Icon::None);
        return false;
    }
}

bool RunReports::commit() {
    try {
        if (reactions_) reactions_->commit(reactionBytes_);
        if (diagram_) diagram_->commit(diagramBytes_);
        return true;
    } catch (const Failure&) {
        desktop_.showMessage(kWriteFailed, Icon::None);
        return false;
    }
}

}  // namespace pf

#pragma once

#include <vector>

#include "program/run_stages.h"
#include "tables/desktop.h"
#include "tables/tables.h"

namespace pf {

// 計算 > 実行 and the confirm buttons (確定終了) of the entry windows: the
// stages of run_stages.h with the hourglass, the clock and the message
// boxes around them.
class RunCommand {
public:
    RunCommand(Tables& tables, Desktop& desktop);

    // Read the tables, solve, write the result tables, say how it went. True
    // when every stage went through; a failure has shown its messages and
    // left both result tables as they were.
    bool run();
    // One table read as the run reads it, its input error shown; true when
    // it read cleanly and the window is to hide.
    bool confirmNodes();
    bool confirmMembers();
    bool confirmLoads();

    RunStages& stages() { return stages_; }
    const RunStages& stages() const { return stages_; }
    // What the last run left, from its stages.
    int nodeCount() const { return stages_.nodeCount(); }
    int memberCount() const { return stages_.memberCount(); }
    const FrameInput& input() const { return stages_.input(); }
    const FrameSolution* solution() const { return stages_.solution(); }
    std::vector<CellFault> runFaults() const { return stages_.runFaults(); }
    const std::vector<int>& movingNodes() const { return stages_.movingNodes(); }
    const std::vector<NodeMotion>& mechanismMotion() const { return stages_.mechanismMotion(); }

private:
    void sayHowItWent(const std::vector<RunRefusal>& refusals, int startSeconds);
    bool confirm(const std::optional<RunRefusal>& refusal);

    Tables& tables_;
    Desktop& desktop_;
    RunStages stages_;
};

}  // namespace pf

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

    // True when the user cancelled the last run: it said nothing, and
    // everything it would have replaced (the result tables, the solution
    // and the model as last read, which the figure draws) is as before.
    bool cancelled() const { return cancelled_; }

    RunStages& stages() { return *stages_; }
    const RunStages& stages() const { return *stages_; }
    // What the last run left, from its stages.
    int nodeCount() const { return stages_->nodeCount(); }
    int memberCount() const { return stages_->memberCount(); }
    const FrameInput& input() const { return stages_->input(); }
    const FrameSolution* solution() const { return stages_->solution(); }
    std::vector<CellFault> runFaults() const { return stages_->runFaults(); }
    const std::vector<int>& movingNodes() const { return stages_->movingNodes(); }
    const std::vector<NodeMotion>& mechanismMotion() const { return stages_->mechanismMotion(); }

private:
    friend struct RunInternals;  // tests switch the check off in both stages

    enum class Outcome { Done, Cancelled };
    Outcome runOn(RunStages& stages, std::vector<RunRefusal>& refusals);
    void sayHowItWent(const std::vector<RunRefusal>& refusals, int startSeconds);
    bool confirm(const std::optional<RunRefusal>& refusal);

    Tables& tables_;
    Desktop& desktop_;
    // A run reads and solves on the stages the last run did not use, and
    // they become the last run's only once it is not cancelled: until
    // then the windows go on drawing the last run's model and solution
    // (the solve runs on a thread of its own while they repaint), and a
    // cancelled run leaves them as they were.
    RunStages first_;
    RunStages second_;
    RunStages* stages_ = &first_;
    bool cancelled_ = false;
};

}  // namespace pf

#include "program/run_command.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "tables/text_grid.h"

namespace pf {

namespace {

const char* const kRunning = "計算しています…";

// The whole walk of a stage over the tables, for the views to follow once.
class WalkAllTables {
public:
    explicit WalkAllTables(Tables& t)
        : nodes_(t.nodeGrid), members_(t.memberGrid), disp_(t.dispGrid), forces_(t.forceGrid) {}

private:
    TextGrid::Walk nodes_, members_, disp_, forces_;
};

// The rows a count box names, as far as the table goes; none when it does
// not read (the run will say so before it has taken any time).
int rowsNamed(CellFault::Table table, const std::string& count) {
    const std::optional<int> n = readCount(table, count).value;
    return n ? std::clamp(*n, 0, tableLimit(table)) : 0;
}

}  // namespace

RunCommand::RunCommand(Tables& tables, Desktop& desktop)
    : tables_(tables), desktop_(desktop), first_(tables), second_(tables) {}

bool RunCommand::run() {
    // The walks go on with the hourglass up and GRID_BUSY set, so that the
    // cell editor follows them without taking the keys.
    desktop_.setBusyPointer(WindowName::MAIN, true);
    tables_.flags.GRID_BUSY = 1;
    const int start = desktop_.clock().secondsSinceMidnight();

    RunStages& next = stages_ == &first_ ? second_ : first_;
    std::vector<RunRefusal> refusals;
    cancelled_ = runOn(next, refusals) == Outcome::Cancelled;
    if (cancelled_) {
        desktop_.setBusyPointer(WindowName::MAIN, false);
    } else {
        stages_ = &next;
        sayHowItWent(refusals, start);
    }

    tables_.flags.GRID_BUSY = 0;
    return refusals.empty() && !cancelled_;
}

// Reading the tables takes some 50 ms of the largest model, the solve some
// 0.35 s in one call, and writing the results some 0.2 s with the windows
// shown. The solve is left whole, on a thread of its own: it reads nothing
// but the stages it was given (the model as read, its own solver), and
// the tables stay untouched until it is over, so the windows go on
// repainting from them meanwhile. It cannot be stopped half way, so a
// cancel takes effect when it ends, before any result is written; the
// writing, once begun, is not cancelled, as it would leave the result
// tables half old and half new.
RunCommand::Outcome RunCommand::runOn(RunStages& stages, std::vector<RunRefusal>& refusals) {
    const int rows = rowsNamed(CellFault::Table::Nodes, tables_.nodeCountText.text()) +
                     rowsNamed(CellFault::Table::Members, tables_.memberCountText.text());
    // Reading, solving and writing each count as the model's rows.
    Progress progress(desktop_, kRunning, rows, 3 * rows, true);
    {
        const WalkAllTables walk(tables_);
        refusals = stages.readTables();
    }
    progress.step(rows);
    if (progress.cancelled()) return Outcome::Cancelled;
    if (refusals.empty()) {
        if (progress.shown()) {
            std::future<std::optional<RunRefusal>> solving =
                std::async(std::launch::async, [&stages] { return stages.solve(); });
            while (solving.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) progress.step(rows);
            if (const std::optional<RunRefusal> r = solving.get()) refusals.push_back(*r);
        } else if (const std::optional<RunRefusal> r = stages.solve()) {
            refusals.push_back(*r);
        }
    }
    progress.step(2 * rows);
    if (progress.cancelled()) return Outcome::Cancelled;
    if (refusals.empty()) {
        progress.endCancelling();
        stages.rowsShownFrom(*stages_);
        stages.writeResultTables([&progress, rows](int written) { progress.step(2 * rows + written); });
    }
    return Outcome::Done;
}

// The boxes come with the pointer back to normal; GRID_BUSY stays set until
// they are dismissed, as the grids may still be drawn behind them.
void RunCommand::sayHowItWent(const std::vector<RunRefusal>& refusals, int startSeconds) {
    const int end = desktop_.clock().secondsSinceMidnight();
    desktop_.setBusyPointer(WindowName::MAIN, false);
    for (const RunRefusal& r : refusals) desktop_.showMessage(messageText(r), Icon::Warning);
    if (refusals.empty()) desktop_.showMessage(completionMessage(startSeconds, end), Icon::None);
}

bool RunCommand::confirm(const std::optional<RunRefusal>& refusal) {
    if (refusal) desktop_.showMessage(messageText(*refusal), Icon::Warning);
    return !refusal;
}

bool RunCommand::confirmNodes() { return confirm(stages_->readNodeTable()); }

bool RunCommand::confirmMembers() { return confirm(stages_->readMemberTable()); }

bool RunCommand::confirmLoads() { return confirm(stages_->readLoadTable()); }

}  // namespace pf

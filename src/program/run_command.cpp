#include "program/run_command.h"

namespace pf {

RunCommand::RunCommand(Tables& tables, Desktop& desktop) : tables_(tables), desktop_(desktop), stages_(tables) {}

bool RunCommand::run() {
    // The walks go on with the hourglass up and GRID_BUSY set, so that the
    // cell editor follows them without taking the keys.
    desktop_.setBusyPointer(WindowName::MAIN, true);
    tables_.flags.GRID_BUSY = 1;
    const int start = desktop_.clock().secondsSinceMidnight();

    const std::vector<RunRefusal> refusals = stages_.run();
    sayHowItWent(refusals, start);

    tables_.flags.GRID_BUSY = 0;
    return refusals.empty();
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

bool RunCommand::confirmNodes() { return confirm(stages_.readNodeTable()); }

bool RunCommand::confirmMembers() { return confirm(stages_.readMemberTable()); }

bool RunCommand::confirmLoads() { return confirm(stages_.readLoadTable()); }

}  // namespace pf

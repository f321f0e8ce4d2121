#include "program/program.h"

namespace pf {

Program::Program(Desktop& d) : desktop(d), module1(tables, d), files(tables, d, [this] { return ResultRows{module1.NP, module1.NE}; }) {}

namespace {

// An earlier run may have left INPUT_ERR at 1; the confirm clears it first so
// that only its own read decides whether the window hides.
template <class Read>
bool confirm(Flags& flags, Read read) {
    flags.INPUT_ERR = 0;
    read();
    const bool hide = flags.INPUT_ERR != 1;
    flags.INPUT_ERR = 0;
    return hide;
}

}  // namespace

bool Program::confirmNodes() {
    return confirm(tables.flags, [this] { module1.NODE_READ(); });
}

bool Program::confirmMembers() {
    return confirm(tables.flags, [this] { module1.MEMB_READ(); });
}

}  // namespace pf

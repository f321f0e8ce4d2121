#pragma once

#include <stdexcept>
#include <string>

namespace pf {

// The program's own small family of failures. Inside a command a failure is
// thrown; the command's single handler at its top catches it, shows that
// command's fixed message and returns. Nothing escapes a command.
enum class FailureKind {
    BadCell,       // a cell or count text that does not convert
    OutsideGrid,   // a move of a grid's current cell outside the grid
    OutsideArray,  // an index outside an analysis array or a buffer
    Pivot,         // a zero or vanishing pivot in the elimination
    NonFinite,     // an overflow: a result that is not a finite number
    File,          // a file that cannot be opened, read, decoded or written
    Cancelled,     // a file dialog that the user cancelled
};

class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    FailureKind kind() const noexcept { return kind_; }

private:
    FailureKind kind_;
};

}  // namespace pf

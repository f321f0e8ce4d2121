#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/frame_result.h"

namespace pf {

// The force a support exerts on its node: X and Y in kN, the moment in kN·cm,
// positive along X, along Y and counter-clockwise, as the nodal loads. A DOF
// that is not fixed carries none. The doubles size and point the drawing's
// arrows; cells are what every table and label shows, the run's own.
struct Reaction {
    int node = 0;
    double rx = 0, ry = 0, m = 0;
    std::array<std::string, 3> cells;  // X, Y (kN), M (kN·m) as printed; "0.00" where free
};

// One entry per node with at least one fixed code, in node order, as the
// solve worked them out: at a fixed DOF the support holds what the members
// take from the node less what is loaded onto it there, R = Σ member end
// force − P (a load typed at a fixed DOF goes straight into the support).
// A frame without printed cells (no run solved it) is a
// Failure(OutsideArray): a reaction no run checked has no figure to show.
std::vector<Reaction> supportReactions(const FrameResult& frame);

// The reactions file: in the form of the results file (CP932, CR LF, quoted
// items, two decimals), a heading row, one row per supported node labelled
// as the result tables label their rows, then 合計 with the sums.
//
//   " 節点 "," 反力 X (kN) "," 反力 Y (kN) "," 反力 M (kN・m) "
// for the portal frame pushed 20 kN sideways:
//   " 1 ","-10.02","-6.13","17.78"
//   " 4 ","-9.98","6.13","17.70"
//   " 合計 ","-20.00","0.00","35.48"
// with `total` the 合計 row's cells (FrameResult::printed.reactionTotal).
std::string reactionsFileBytes(const std::vector<Reaction>& reactions, const std::array<std::string, 3>& total);

}  // namespace pf

#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/worked_examples.h"

namespace pf::test {

// A printed cell as an exact solve would print it: the value rounded at the
// second decimal, half away from zero, and its other neighbour when the
// value lies on the rounding boundary to all the reference's digits (within
// 1e-60 of its size), where only an exact solve could tell them apart.
struct ReferenceCell {
    std::string nearest;
    std::string other;  // empty off a boundary
    bool accepts(const std::string& cell) const { return cell == nearest || (!other.empty() && cell == other); }
};

// The frame as typed, solved apart from the program: the decimal texts are
// taken exactly (GMP integers for the kinematics, MPFR at 320 bits, about
// 96 digits, for the solve), the verdict is the exact rank of the
// compatibility matrix over the rationals (fraction-free elimination), and
// a stable frame is solved by Gaussian elimination with partial pivoting.
// Support code 1 fixes a degree of freedom, 0 leaves it free; end code 1 is
// rigid, 0 pinned; E, A and I are taken as typed.
struct ReferenceResult {
    bool mechanism = false;
    std::vector<int> movingNodes;                            // of a mechanism, 1-based, in node order
    std::vector<std::array<ReferenceCell, 3>> displacement;  // per node
    std::vector<std::array<ReferenceCell, 6>> endForce;      // per member: the member-force table's columns 2..7
    std::vector<std::array<ReferenceCell, 3>> reaction;      // per node; 0.00 where free
    std::vector<std::array<double, 3>> displacementValue;    // cm, cm, rad: for messages
    // The condition number of the stiffness of the free equations scaled to
    // a unit diagonal (power and inverse iteration at full precision).
    double condition = 0;
};

ReferenceResult referenceSolve(const Rows& nodeRows, const Rows& memberRows);

// How many of the given cells the reference does not accept (rows as the
// result tables hold them: displacement columns 1..3, member columns 1..7
// whose column 1, the length, is not compared).
struct CellComparison {
    int wrong = 0;
    int total = 0;
    std::string firstWrong;  // "displacement 2 Y: -3535611.08, exact -3536590.00"
};
CellComparison compareCells(const ReferenceResult& ref, const Rows& displacements, const Rows& forces);

}  // namespace pf::test

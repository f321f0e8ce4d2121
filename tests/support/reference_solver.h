#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/double_double.h"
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
    // By member carrying loads, in member order: the values along it that no
    // end shows, from its end forces and its loads by statics. The places
    // the moment may peak (the ends, the point loads, and where the shear
    // changes sign, found by bisection) are searched apart from the
    // program's; of those printing the same largest |M|, the one nearest
    // the I end.
    struct Span {
        int member = 0;  // 1-based
        ReferenceCell position, largest, midspan;  // m, kN·m, kN·m, as the table prints them
        DoubleDouble positionValue, largestValue, midspanValue;  // cm, kN·cm, kN·cm
        int places = 0;  // how many places print that largest |M|
    };
    std::vector<Span> span;
    // The condition number of the stiffness of the free equations scaled to
    // a unit diagonal (power and inverse iteration at full precision).
    double condition = 0;
};

ReferenceResult referenceSolve(const Rows& nodeRows, const Rows& memberRows);

// The same with loads on the members: the 部材荷重 table's rows as typed
// (部材, 種類, 方向, 値1 in kN/m, kN or kN/m³, 値2 in kN/m, a in m; an empty
// cell is 0, a remark may follow). Each member's held end forces are found
// by its own route (the simply supported beam's end rotations and the
// compatibility of the rigid ends, integrated by Gauss' rule), not by the
// closed forms the program uses, so that a mistake in one shows against
// the other.
ReferenceResult referenceSolve(const Rows& nodeRows, const Rows& memberRows, const Rows& memberLoadRows);

// Those held end forces of member `member` (1-based) alone: N, Q, M at I,
// then at J, in member axes, kN and kN·cm, the forces the held nodes exert
// on it; rounded to 106 bits from the reference's 96 digits.
std::array<DoubleDouble, 6> referenceFixedEndForces(const Rows& nodeRows, const Rows& memberRows,
                                                    const Rows& memberLoadRows, int member);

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

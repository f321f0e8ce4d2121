#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "analysis/beam_element.h"
#include "analysis/sparse_ldlt.h"

namespace pf {

struct FrameInput;
struct FrameSolution;

// The first look at the printed cells, in doubles (see cell_screen.cpp):
// a bound on how far each printed number can be from the exact solution of
// the model as typed, from the double run's own residual, a bound on how
// far its member matrices can be from the typed ones, and an estimate of
// the scaled inverse's norm. Where every cell lies further from its
// rounding boundary than its bound, the cells are shown right without the
// model in double-double; otherwise the run goes on to the full check
// (precise_solve.h), which decides.
//
// The work arrays are kept from one run to the next.
// How far a coordinate as the solve holds it (cm) can be from 100 times its
// text (m): 0 when it is exactly that, which the screen tells from a short
// text and a double that is a multiple of 1/256 (cell_screen.cpp says why).
double coordinateError(double cm, std::string_view text);

class CellScreen {
public:
    // What the last screen saw, for tests and benchmarks.
    struct Report {
        double closestMargin = 0;  // the least (distance to a rounding boundary) / bound over the cells
        int cellsUndecided = 0;    // cells nearer their boundary than their bound
    };

    // Whether every printed cell of `solution` (displacements, end forces,
    // reactions) is the exact solution's. `stiffness` holds each member's
    // global stiffness as assembled; `factor` the solve's factor of their
    // sum. False whenever it cannot tell.
    bool holds(const FrameInput& input, const FrameSolution& solution, const std::vector<BeamElement>& elements,
               const std::vector<Matrix6>& stiffness, const LdltFactor<double>& factor);

    const Report& report() const { return report_; }

private:
    struct MemberFigures {
        std::array<int, 6> eq{};
        Vector6 forceBound{};     // each end force's bound, but for the error of u
        Vector6 reactionBound{};  // its share in a reaction's bound, the same way
    };
    struct ReactionFigures {
        std::array<double, 3> bound{}, size{};
        std::array<double, 3> terms{1, 1, 1};
    };

    bool residualAndFloor(const FrameInput& input, const FrameSolution& solution,
                          const std::vector<BeamElement>& elements, const std::vector<Matrix6>& stiffness);
    bool corrections(const LdltFactor<double>& factor, int nf);
    bool cellsClear(const FrameInput& input, const FrameSolution& solution, const std::vector<BeamElement>& elements);

    Report report_;
    std::vector<MemberFigures> member_;
    std::vector<double> nodeError_;  // per node: the coordinates' errors in cm, summed
    std::vector<ReactionFigures> reaction_;
    std::vector<double> residual_, floor_;
    std::vector<double> rowRounding_;      // per node: γ of its rows' sums
    std::vector<double> d_, p_;            // the correction and the probe
    std::vector<double> values_, bounds_;  // every printed cell's number and its bound
};

}  // namespace pf

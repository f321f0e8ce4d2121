#pragma once

#include <array>
#include <vector>

#include "analysis/beam_element.h"
#include "analysis/sparse_ldlt.h"

namespace pf {

// The cheap half of deciding whether a frame is a mechanism: whether its
// free degrees of freedom are held so firmly that no motion of them can
// leave every member undeformed. The answer depends on where the nodes are,
// how the members are connected and released and what the supports hold,
// never on how stiff the members are, so it is made on a matrix in which E,
// A and I play no part beyond being zero or not. What it does not settle,
// the exact test decides (exact_geometry.h). See stability.cpp for the
// formulation and the threshold.
class MechanismTest {
public:
    // One member as the test sees it: the equation numbers of its six
    // degrees of freedom (I end X, Y, rotation, then J end; a number above
    // the free equations is a fixed one) and the element, whose deformation
    // modes are all the test asks of it.
    struct Member {
        std::array<int, 6> dof;
        BeamElement element;
    };

    // Starts a frame whose free equations are 1..nf.
    void start(int nf);
    void add(const Member& member);
    // True when the members added since start() certainly make no
    // mechanism; false when the exact test must decide. `structure` is the
    // frame's (sparse_ldlt.h), built from the same members' equations in
    // the same order.
    bool settlesStable(const SparseStructure& structure);

    // The smallest eigenvalue of the scaled matrix as the last
    // settlesStable() estimated it: 0 when a degree of freedom had nothing
    // holding it or the factoring stopped at a small pivot. For tests that
    // show how far a frame is from the threshold.
    double lastEstimate() const { return estimate_; }
    static double threshold();

private:
    int modeRows(const Member& m, std::array<std::array<double, 6>, 3>& rows) const;
    double smallestEigenvalue();

    int nf_ = 0;
    std::vector<Member> members_;
    std::vector<double> a_;      // the scaled sum, in the structure's slots
    std::vector<double> scale_;  // of each equation, to a unit diagonal
    std::vector<double> x_;
    LdltFactor<double> factor_;
    double estimate_ = 0;
};

}  // namespace pf

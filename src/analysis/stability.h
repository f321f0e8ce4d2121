#pragma once

#include <array>
#include <vector>

#include "analysis/beam_element.h"

namespace pf {

// Decides whether a frame is a mechanism: whether its free degrees of
// freedom can move while no member deforms. The answer depends on where the
// nodes are, how the members are connected and released and what the
// supports hold, never on how stiff the members are, so it is made on a
// matrix in which E, A and I play no part beyond being zero or not. See
// stability.cpp for the formulation and the tolerance.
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
    // True when the members added since start() leave a motion of the free
    // degrees of freedom that deforms none of them, or one so close to it
    // that the frame's displacements would mean nothing.
    bool isMechanism();

    // The smallest eigenvalue of the scaled matrix as the last isMechanism()
    // estimated it (0 when a degree of freedom had nothing holding it); for
    // tests that show how far a frame is from the tolerance.
    double lastEstimate() const { return estimate_; }
    // Whether the last isMechanism() was settled by the cheap first stage.
    bool settledByFirstStage() const { return firstStage_; }
    // The first stage's estimate in the last isMechanism(), 0 when its
    // factoring stopped at a small pivot.
    double firstStageEstimate() const { return firstEstimate_; }
    static double tolerance();

private:
    void envelope();
    int modeRows(const Member& m, std::array<std::array<double, 6>, 3>& rows) const;
    void assemble();
    bool factorSum();
    void solveSum(std::vector<double>& x) const;
    void orthogonalFactor();
    void solveOrthogonal(std::vector<double>& x) const;
    template <class Solve>
    double smallestEigenvalue(Solve solve);

    int nf_ = 0;
    std::vector<Member> members_;
    // Upper triangle stored by rows: row i holds columns i..last_[i] from
    // start_[i] on. last_ never decreases, so the elimination's fill-in stays
    // inside the rows. Holds the scaled sum, then its factors, then R.
    std::vector<int> last_;
    std::vector<std::size_t> start_;
    std::vector<double> a_;
    std::vector<double> pivot_;
    std::vector<double> x_;
    std::vector<double> scale_;  // of each equation, to a unit diagonal
    std::vector<double> w_;      // the mode row being rotated into R
    double estimate_ = 0;
    bool firstStage_ = false;
    double firstEstimate_ = 0;
};

}  // namespace pf

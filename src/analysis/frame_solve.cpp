#include "analysis/frame_solve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace pf {

namespace {

// The arrays of the analysis hold 100 nodes (300 equations) and 100
// members, as the tables do.
constexpr int kMaxNodes = 100;
constexpr int kMaxMembers = 100;

FailureKind kindOf(SolveFailure cause) {
    switch (cause) {
        case SolveFailure::TooLarge:
        case SolveFailure::EndNodeOutsideModel: return FailureKind::OutsideArray;
        case SolveFailure::NonFinite: return FailureKind::NonFinite;
        default: return FailureKind::Pivot;
    }
}

void checkFinite(double v, const char* what) {
    if (!std::isfinite(v)) throw SolveError(SolveFailure::NonFinite, std::string(what) + " is not finite");
}

}  // namespace

SolveError::SolveError(SolveFailure cause, const std::string& what) : Failure(kindOf(cause), what), cause_(cause) {}

void FrameSolver::start(const FrameInput& input) {
    input_ = &input;
    nf_ = 0;
    strayCode_ = false;
    elements_.clear();
    memberEquations_.clear();
    solution_ = FrameSolution{};
}

void FrameSolver::numberEquations() {
    const auto& nodes = input_->nodes;
    if (nodes.size() > kMaxNodes) throw SolveError(SolveFailure::TooLarge, "more than 100 nodes");
    const int n = 3 * static_cast<int>(nodes.size());
    std::vector<int>& eq = solution_.equation;
    eq.assign(static_cast<std::size_t>(n), 0);
    auto code = [&](int k) { return nodes[static_cast<std::size_t>(k / 3)].support[static_cast<std::size_t>(k % 3)]; };
    int c = 0;
    for (int k = 0; k < n; ++k) {
        if (code(k) == 1) continue;
        eq[static_cast<std::size_t>(k)] = ++c;
    }
    nf_ = c;
    solution_.nf = c;
    if (nf_ == 0 || nf_ == n) throw SolveError(SolveFailure::NothingFreeOrNothingFixed, "nothing free or nothing fixed");
    // A code other than 0 or 1 is numbered again here; the number it had
    // among the free ones then holds nothing (decideStability says so).
    for (int k = 0; k < n; ++k) {
        if (code(k) == 0) continue;
        if (code(k) != 1) strayCode_ = true;
        eq[static_cast<std::size_t>(k)] = ++c;
    }
}

void FrameSolver::formMembers() {
    const auto& nodes = input_->nodes;
    const auto& members = input_->members;
    if (members.size() > kMaxMembers) throw SolveError(SolveFailure::TooLarge, "more than 100 members");
    const int np = static_cast<int>(nodes.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        const MemberInput& mi = members[m];
        const std::string which = "member " + std::to_string(m + 1);
        // A row beyond the node count is not part of the model, whatever
        // coordinates it once held.
        if (mi.ni < 1 || mi.ni > np || mi.nj < 1 || mi.nj > np) {
            throw SolveError(SolveFailure::EndNodeOutsideModel, which + " has an end node outside the nodes");
        }
        const NodeInput& a = nodes[static_cast<std::size_t>(mi.ni - 1)];
        const NodeInput& b = nodes[static_cast<std::size_t>(mi.nj - 1)];
        const BeamElement& e = elements_.emplace_back(b.x - a.x, b.y - a.y, mi.E, mi.A, mi.I, mi.ends);
        // The table shows the length in single precision; one that does not
        // fit is an overflow, not an infinite member.
        const double L = e.length();
        if (!std::isfinite(L) || L > FLT_MAX) throw SolveError(SolveFailure::NonFinite, which + ": length overflows");
        if (L == 0) throw SolveError(SolveFailure::ZeroLengthMember, which + " has no length");
        if (!e.finite()) throw SolveError(SolveFailure::NonFinite, which + ": stiffness overflows");

        std::array<int, 6>& eq = memberEquations_.emplace_back();
        for (int p = 0; p < 3; ++p) {
            eq[static_cast<std::size_t>(p)] = solution_.equation[static_cast<std::size_t>(3 * (mi.ni - 1) + p)];
            eq[static_cast<std::size_t>(p + 3)] = solution_.equation[static_cast<std::size_t>(3 * (mi.nj - 1) + p)];
        }
    }
}

// Each free row from the first to the last free equation of the members on
// it; ProfileMatrix adds the fill-in.
void FrameSolver::shapeProfile() {
    const auto size = static_cast<std::size_t>(nf_) + 1;
    first_.assign(size, nf_ + 1);
    last_.assign(size, 0);
    for (const auto& eq : memberEquations_) {
        int lo = nf_ + 1, hi = 0;
        for (const int e : eq) {
            if (e > nf_) continue;
            lo = std::min(lo, e);
            hi = std::max(hi, e);
        }
        for (const int e : eq) {
            if (e > nf_) continue;
            first_[static_cast<std::size_t>(e)] = std::min(first_[static_cast<std::size_t>(e)], lo);
            last_[static_cast<std::size_t>(e)] = std::max(last_[static_cast<std::size_t>(e)], hi);
        }
    }
    gk_.shape(nf_, first_, last_);
}

void FrameSolver::assemble() {
    shapeProfile();
    mechanism_.start(nf_);
    memberStiffness_.resize(elements_.size());
    for (std::size_t m = 0; m < elements_.size(); ++m) {
        const BeamElement& e = elements_[m];
        const std::array<int, 6>& eq = memberEquations_[m];
        const Matrix6& k = memberStiffness_[m] = e.globalStiffness();
        // Added entry by entry in the order p, q of the member, so that each
        // entry of GK sums its members in member order.
        for (int p = 0; p < 6; ++p) {
            const int r = eq[static_cast<std::size_t>(p)];
            if (r > nf_) continue;
            double* const row = gk_.row(r);
            for (int q = 0; q < 6; ++q) {
                const int c = eq[static_cast<std::size_t>(q)];
                if (c > nf_) continue;
                row[c] = row[c] + k[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)];
            }
        }
        mechanism_.add({eq, e});
    }
}

void FrameSolver::decideStability() {
    if (strayCode_) throw SolveError(SolveFailure::SupportCodeNotZeroOrOne, "a support code other than 0 or 1");
    // Whether the frame can move without deforming a member is a matter of
    // geometry, not of stiffness: decided apart from the elimination, whose
    // pivots cannot tell (stability.cpp says why).
    if (mechanism_.isMechanism()) throw SolveError(SolveFailure::Mechanism, "the frame is a mechanism");
}

void FrameSolver::collectLoads() {
    const auto& nodes = input_->nodes;
    const std::vector<int>& eq = solution_.equation;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            const double v = nodes[k].load[d];
            checkFinite(v, "a load");
            // A load on a fixed degree of freedom goes straight into its
            // support; the equations never see it.
            const int e = eq[3 * k + d];
            if (e <= nf_) load_(e) = v;
        }
    }
}

void FrameSolver::eliminate() {
    disp_.fill(0.0);
    if (plain_) {
        const auto dense = std::make_unique<GlobalMatrix>();
        gk_.copyTo(*dense);
        gaussEliminationPlain(*dense, load_, disp_, nf_);
    } else {
        gaussEliminationProfile(gk_, load_, disp_, nf_);
    }
    const std::vector<int>& eq = solution_.equation;
    const std::size_t np = input_->nodes.size();
    solution_.displacement.assign(np, {});
    for (std::size_t k = 0; k < np; ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            const int e = eq[3 * k + d];
            solution_.displacement[k][d] = e <= nf_ ? disp_(e) : 0.0;
        }
    }
}

Vector6 FrameSolver::memberDisplacements(const std::array<int, 6>& eq) const {
    Vector6 d;
    for (std::size_t p = 0; p < 6; ++p) d[p] = eq[p] <= nf_ ? disp_(eq[p]) : 0.0;
    return d;
}

void FrameSolver::endForces() {
    solution_.members.assign(elements_.size(), {});
    for (std::size_t m = 0; m < elements_.size(); ++m) {
        const BeamElement::EndForces f = elements_[m].endForces(memberDisplacements(memberEquations_[m]), memberStiffness_[m]);
        for (std::size_t p = 0; p < 6; ++p) {
            checkFinite(f.global[p], "an end force");
            checkFinite(f.local[p], "an end force");
        }
        MemberSolution& s = solution_.members[m];
        s.length = elements_[m].length();
        s.global = f.global;
        s.local = f.local;
    }
}

void FrameSolver::reactions() {
    const auto& nodes = input_->nodes;
    const auto& members = input_->members;
    std::vector<std::array<double, 3>>& r = solution_.reaction;
    r.assign(nodes.size(), {});
    for (std::size_t m = 0; m < members.size(); ++m) {
        const Vector6& g = solution_.members[m].global;
        for (std::size_t d = 0; d < 3; ++d) {
            r[static_cast<std::size_t>(members[m].ni - 1)][d] += g[d];
            r[static_cast<std::size_t>(members[m].nj - 1)][d] += g[3 + d];
        }
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            r[k][d] = nodes[k].support[d] == 1 ? r[k][d] - nodes[k].load[d] : 0.0;
            checkFinite(r[k][d], "a reaction");
        }
    }
}

SolveResult solveFrame(const FrameInput& input) {
    SolveResult result;
    try {
        FrameSolver s;
        s.start(input);
        s.numberEquations();
        s.formMembers();
        s.assemble();
        s.decideStability();
        s.collectLoads();
        s.eliminate();
        s.endForces();
        s.reactions();
        result.solution = s.takeSolution();
    } catch (const SolveError& e) {
        result.failure = e.cause();
        result.detail = e.what();
    } catch (const Failure& e) {
        // From the elimination: an exactly zero pivot the geometry did not
        // foresee, or a solution that overflows.
        result.failure = e.kind() == FailureKind::Pivot ? SolveFailure::Mechanism : SolveFailure::NonFinite;
        result.detail = e.what();
    }
    return result;
}

}  // namespace pf

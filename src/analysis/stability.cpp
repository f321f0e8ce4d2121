#include "analysis/stability.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pf {

// What the test decides on
// ------------------------
// A member resists a few ways of deforming, its modes, and nothing else:
//   stretching, e = (tj - ti)·(c, s), when E·A is not zero;
//   bending at a rigid end: that end's rotation less the chord rotation
//   psi = (tj - ti)·(-s, c) / L, that is thetaI - psi at a rigid I end and
//   thetaJ - psi at a rigid J end, when E·I is not zero (a member rigid at
//   both ends has both, a bar neither). The element gives these rows
//   (BeamElement::deformationModes).
// Its stiffness matrix is a sum of w·v·vᵀ over exactly these mode vectors v
// with positive weights (for the two ends of a rigid member a positive
// definite 2 x 2 weight), so the frame's stiffness on the free degrees of
// freedom is singular exactly when some motion of them leaves every mode at
// zero. The weights only scale how hard a mode resists, never whether, so
// the test builds the same sum with weights that depend on the length
// alone: 1/L for stretching and L for each bending mode. Every member then
// brings entries of about 1/L to its translations and about L to its
// rotations, a bar of A = 32767 cm² as much as a beam of I = 1 cm⁴.
//
// Zero and negative values. A mode whose E·A (or E·I) is zero adds nothing
// to the stiffness, so it is left out: a rigid member with I = 0 holds its
// ends apart and nothing more. A negative value is a typing error the
// readers accept; the member still resists that motion, with the wrong sign,
// so its mode stays in and the solve runs on the numbers as typed.
//
// Scaling. A diagonal scaling changes no rank; scaling every equation to a
// unit diagonal makes the test independent of units (cm against rad) and
// comes within a factor n of the best diagonal scaling there is (van der
// Sluis). It cannot hide a mechanism behind rounding: that would take a
// degree of freedom whose only stiffness is rounding, a member off an axis
// by a rounding error, and coordinates typed equal are stored equal, so such
// a member lies exactly on the axis and its entry is exactly zero. After the
// scaling no entry exceeds 1 in size.
//
// The decision. The smallest eigenvalue lambda of the scaled matrix does
// not depend on the order of the equations. The sum is factored as
// L·D·Lᵀ without pivoting (sparse_ldlt.h, in the frame's fill-reducing
// order), which for a positive semidefinite matrix cannot grow its
// entries and has no pivot below lambda, and two steps of inverse
// iteration from a fixed start estimate lambda from above. A near-null
// motion takes over the first step and the second multiplies its share by
// the gap to the next eigenvalue, so only a start almost exactly
// orthogonal to that motion could miss it. An estimate above 1e-10 settles
// the frame as stable: that is every ordinary frame, and it is cheap.
//
// Why 1e-10. Below: for a mechanism, the sum as factored differs from one
// with an exact null motion by rounding, n·u at most, and the estimate
// exceeds that by no more than 1 / |a|, a the share of the null motion in
// the unit start. Measured, the generated mechanisms' estimates (with the
// factoring let through to 1e-14) stay at 2.3e-16 or below: a start would
// have to hold less than a millionth of the motion to reach 1e-10. Above:
// the most flexible ordinary frames are chains, whose scaled lambda falls
// with the fourth power of their member count, and the tables stop at 100
// members: 99 rigid members in one straight cantilever keep 1.6e-8, a ring
// of 100 held at one node 8.9e-7, the generated rigid frames with leaning
// columns 1.2e-5, the generated trusses 1.1e-4; a factor 160 or more
// above.
//
// Everything else, a small pivot or a degree of freedom held by nothing
// included, goes to the exact test on the typed decimals (exact_geometry.h),
// which decides by the rank and not by a tolerance. No tolerance in doubles
// would do there: the sum's entries carry errors of u = 1.1e-16 relative
// to 1, so a mechanism's lambda comes out as noise of about 1e-16 (its
// pivots up to 6e-11), while a stable truss at the edge of the input, 0.1 m
// deep with 0.1 m posts beside chords of 100 m, has lambda = 7e-14: a
// factor of 25 to either side. The typed coordinates also tilt a frame
// that is a mechanism only by an exact alignment (a node between two bars
// on one straight line) by about u·|x| / L once rounded to doubles, which
// the exact test does not see.
namespace {

constexpr double kClearlyStable = 1e-10;
constexpr int kIterations = 2;

}  // namespace

double MechanismTest::threshold() { return kClearlyStable; }

void MechanismTest::start(int nf) {
    nf_ = nf;
    members_.clear();
    estimate_ = 0;
}

void MechanismTest::add(const Member& member) { members_.push_back(member); }

// The rows sqrt(w)·v of one member's modes (see the top of this file),
// zero at its fixed degrees of freedom; returns how many it has.
int MechanismTest::modeRows(const Member& m, std::array<std::array<double, 6>, 3>& rows) const {
    const double L = m.element.length();
    const int count = m.element.deformationModes(1 / std::sqrt(L), std::sqrt(L), rows);
    for (int p = 0; p < 6; ++p) {
        if (m.dof[p] >= 1 && m.dof[p] <= nf_) continue;
        for (int k = 0; k < count; ++k) rows[k][p] = 0;
    }
    return count;
}

// Two steps of inverse iteration with the factors, from a fixed start
// whose signs and sizes follow no pattern a frame could share (a symmetric
// frame's sway is orthogonal to a start of all ones). The estimate is never
// below lambda.
double MechanismTest::smallestEigenvalue() {
    x_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    std::uint32_t seed = 12345;
    for (int i = 1; i <= nf_; ++i) {
        seed = seed * 1664525u + 1013904223u;
        x_[i] = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
    }
    double best = HUGE_VAL;
    auto norm = [&] {
        double s = 0;
        for (int i = 1; i <= nf_; ++i) s += x_[i] * x_[i];
        return std::sqrt(s);
    };
    double n0 = norm();
    for (int it = 0; it < kIterations; ++it) {
        for (int i = 1; i <= nf_; ++i) x_[i] /= n0;
        factor_.solve(x_.data());
        const double n1 = norm();
        if (!std::isfinite(n1)) return 0;
        best = std::min(best, 1 / n1);
        n0 = n1;
    }
    return best;
}

bool MechanismTest::settlesStable(const SparseStructure& structure) {
    estimate_ = 0;
    if (nf_ < 1) return true;
    a_.assign(structure.entries(), 0.0);
    std::array<std::array<double, 6>, 3> rows;
    for (std::size_t m = 0; m < members_.size(); ++m) {
        const int count = modeRows(members_[m], rows);
        for (int p = 0; p < 6; ++p) {
            for (int q = 0; q < 6; ++q) {
                const std::int32_t at = structure.slot(m, p, q);
                if (at < 0) continue;
                double v = 0;
                for (int k = 0; k < count; ++k) v += rows[k][p] * rows[k][q];
                a_[static_cast<std::size_t>(at)] += v;
            }
        }
    }
    // Scale every equation to a unit diagonal.
    scale_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    for (int i = 1; i <= nf_; ++i) {
        const double d = a_[structure.diagonal(i)];
        if (!(d > 0)) return false;  // nothing holds this degree of freedom
        scale_[i] = 1 / std::sqrt(d);
    }
    for (int c = 0; c < nf_; ++c) {
        const double sc = scale_[static_cast<std::size_t>(structure.equationAt(c))];
        structure.forEachInColumn(c, [&](int r, std::size_t at) {
            a_[at] *= scale_[static_cast<std::size_t>(structure.equationAt(r))] * sc;
        });
    }
    if (factor_.factor(structure, a_, [](double d) { return !(d > kClearlyStable); })) return false;
    estimate_ = smallestEigenvalue();
    return estimate_ > kClearlyStable;
}

}  // namespace pf

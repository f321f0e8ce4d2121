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
// The decision is the smallest eigenvalue lambda of the scaled matrix, which
// does not depend on the order of the equations, made in two stages.
//
// 1. The sum itself is factored as Uᵀ·D⁻¹·U without pivoting, which for a
//    positive semidefinite matrix cannot grow its entries, and two steps of
//    inverse iteration from a fixed start estimate lambda from above. A near-
//    null motion takes over the first step and the second multiplies its
//    share by the gap to the next eigenvalue, so only a start almost exactly
//    orthogonal to that motion could miss it. An estimate above 1e-10
//    settles the frame as stable: that is every ordinary frame, and it is
//    cheap.
//    Why 1e-10. Below: for a mechanism, the sum as factored differs from
//    one with an exact null motion by rounding, n·u at most, and the
//    estimate exceeds that by no more than 1 / |a|, a the share of the
//    null motion in the unit start. Measured, the generated mechanisms'
//    first-stage estimates (with the factoring let through to 1e-14) stay
//    at 2.3e-16 or below: a start would have to hold less than a millionth
//    of the motion to reach 1e-10. Above: the most flexible ordinary frames
//    are chains, whose scaled lambda falls with the fourth power of their
//    member count, and the tables stop at 100 members: 99 rigid members in
//    one straight cantilever keep 1.6e-8, a ring of 100 held at one node
//    8.9e-7, the generated rigid frames with leaning columns 1.2e-5, the
//    generated trusses 1.1e-4; a factor 160 or more above. The shallow
//    truss below (7e-14) is no ordinary frame and goes to stage 2.
// 2. Anything else, a small pivot included, is decided on the mode rows
//    themselves, sqrt(w)·v, by their orthogonal factor R (Givens rotations,
//    row after row) and inverse iteration with Rᵀ·R. The sum of stage 1
//    squares the rounding: its entries carry errors of u = 1.1e-16 relative
//    to 1, so a mechanism's lambda comes out as noise of about 1e-16 (its
//    pivots up to 6e-11), while a stable truss at the edge of the input,
//    0.1 m deep with 0.1 m posts beside chords of 100 m, has lambda = 7e-14:
//    a tolerance on the sum would have a factor of 25 to either side, and a
//    pivot tells nothing. R carries errors of u in the modes themselves, so
//    its smallest singular value sigma, lambda = sigma², is at the rounding
//    level: 1e-33 to 1e-32 for a truss braced twice in one panel and short
//    of a diagonal in another, still 7e-14 for that truss.
//
// The tolerance of stage 2, lambda <= 1e-20, that is sigma <= 1e-10. For a
// mechanism sigma is 0 in exact arithmetic on the coordinates as stored;
// factoring at most 300 modes of entries below 1 adds a few n·u, 1e-13 at
// the very most. Typed coordinates are decimals rounded to binary, so a
// frame that is a mechanism only by an exact alignment (a node between two
// bars on one straight line) is tilted by about u·|x| / L: 1e-12 for a 0.1 m
// member 1 km from the origin. Either way sigma² stays below 1e-24. A stable
// frame keeps lambda = sigma² far above: the generated trusses above 4e-5,
// the rigid frames with leaning columns above 5e-9, the truss above 7e-14.
// A frame that falls below 1e-20 would show displacements amplified from
// rounding more than 1e20 times, with no digit of them true.
namespace {

constexpr double kTolerance = 1e-20;
constexpr double kClearlyStable = 1e-10;
constexpr int kIterations = 2;

}  // namespace

double MechanismTest::tolerance() { return kTolerance; }

void MechanismTest::start(int nf) {
    nf_ = nf;
    members_.clear();
    estimate_ = 0;
}

void MechanismTest::add(const Member& member) { members_.push_back(member); }

// Each row reaches the last free equation of any member on it, then the
// rows are widened to the largest reach above them: the fill-in of the
// elimination never leaves them.
void MechanismTest::envelope() {
    last_.assign(static_cast<std::size_t>(nf_) + 1, 0);
    for (int i = 1; i <= nf_; ++i) last_[i] = i;
    for (const Member& m : members_) {
        int hi = 0, lo = nf_ + 1;
        for (int d : m.dof) {
            if (d < 1 || d > nf_) continue;
            hi = std::max(hi, d);
            lo = std::min(lo, d);
        }
        if (hi > 0 && hi > last_[lo]) last_[lo] = hi;
    }
    start_.assign(static_cast<std::size_t>(nf_) + 2, 0);
    int reach = 0;
    for (int i = 1; i <= nf_; ++i) {
        reach = std::max(reach, last_[i]);
        last_[i] = reach;
        start_[i + 1] = start_[i] + static_cast<std::size_t>(last_[i] - i + 1);
    }
    a_.assign(start_[nf_ + 1], 0.0);
}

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

void MechanismTest::assemble() {
    std::array<std::array<double, 6>, 3> rows;
    for (const Member& m : members_) {
        const int count = modeRows(m, rows);
        for (int p = 0; p < 6; ++p) {
            const int r = m.dof[p];
            if (r < 1 || r > nf_) continue;
            for (int q = 0; q < 6; ++q) {
                const int col = m.dof[q];
                if (col < r || col > nf_) continue;
                double v = 0;
                for (int k = 0; k < count; ++k) v += rows[k][p] * rows[k][q];
                a_[start_[r] + static_cast<std::size_t>(col - r)] += v;
            }
        }
    }
}

// Stage 1's factoring of the scaled sum in place: row k becomes
// U(k, k..) / U(k, k) right of the diagonal, the pivot goes to pivot_. False
// at the first pivot too small for stage 1 to settle the frame (no pivot is
// smaller than lambda).
bool MechanismTest::factorSum() {
    pivot_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    double* const a = a_.data();
    for (int k = 1; k <= nf_; ++k) {
        double* const rk = a + start_[k] - k;  // rk[j] is entry (k, j)
        const double d = rk[k];
        if (!(d > kClearlyStable)) return false;
        pivot_[k] = d;
        const int lk = last_[k];
        for (int i = k + 1; i <= lk; ++i) {
            const double m = rk[i] / d;
            if (m == 0) continue;
            double* const ri = a + start_[i] - i;
            for (int j = i; j <= lk; ++j) ri[j] -= m * rk[j];
        }
        for (int j = k + 1; j <= lk; ++j) rk[j] /= d;
    }
    return true;
}

// x = (Uᵀ·D⁻¹·U)⁻¹ x with the factors left by factorSum().
void MechanismTest::solveSum(std::vector<double>& x) const {
    const double* const a = a_.data();
    for (int k = 1; k <= nf_; ++k) {
        const double* const rk = a + start_[k] - k;
        const double xk = x[k];
        if (xk == 0) continue;
        for (int j = k + 1; j <= last_[k]; ++j) x[j] -= rk[j] * xk;
    }
    for (int k = 1; k <= nf_; ++k) x[k] /= pivot_[k];
    // Four partial sums: the order of the additions does not matter here,
    // and one chain of them would wait on each addition in turn.
    for (int k = nf_; k >= 1; --k) {
        const double* const rk = a + start_[k] - k;
        double v[4] = {x[k], 0, 0, 0};
        int j = k + 1;
        const int lk = last_[k];
        for (; j + 3 <= lk; j += 4) {
            v[0] -= rk[j] * x[j];
            v[1] -= rk[j + 1] * x[j + 1];
            v[2] -= rk[j + 2] * x[j + 2];
            v[3] -= rk[j + 3] * x[j + 3];
        }
        for (; j <= lk; ++j) v[0] -= rk[j] * x[j];
        x[k] = (v[0] + v[1]) + (v[2] + v[3]);
    }
}

// Stage 2: R of the scaled mode rows by Givens rotations, one row after
// another, in place of the sum's factors. R is, but for signs, the
// Cholesky factor of the sum, so it and every partly reduced row stay inside
// the sum's envelope.
void MechanismTest::orthogonalFactor() {
    std::fill(a_.begin(), a_.end(), 0.0);
    w_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    double* const a = a_.data();
    std::array<std::array<double, 6>, 3> rows;
    for (const Member& m : members_) {
        const int count = modeRows(m, rows);
        for (int k = 0; k < count; ++k) {
            int lo = nf_ + 1, hi = 0;
            for (int p = 0; p < 6; ++p) {
                if (rows[k][p] == 0) continue;
                const int d = m.dof[p];
                w_[d] += rows[k][p] * scale_[d];
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            for (int r = lo; r <= hi; ++r) {
                const double x = w_[r];
                if (x == 0) continue;
                double* const rr = a + start_[r] - r;
                const double d = rr[r];
                const double h = std::hypot(d, x);
                const double cr = d / h, sr = x / h;
                rr[r] = h;
                w_[r] = 0;
                const int lr = last_[r];
                for (int j = r + 1; j <= lr; ++j) {
                    const double rj = rr[j], wj = w_[j];
                    rr[j] = cr * rj + sr * wj;
                    w_[j] = cr * wj - sr * rj;
                }
                hi = std::max(hi, lr);
            }
        }
    }
}

// x = (Rᵀ·R)⁻¹ x.
void MechanismTest::solveOrthogonal(std::vector<double>& x) const {
    const double* const a = a_.data();
    for (int k = 1; k <= nf_; ++k) {  // Rᵀ y = x, by columns of R
        const double* const rk = a + start_[k] - k;
        const double yk = x[k] / rk[k];
        x[k] = yk;
        if (yk == 0) continue;
        for (int j = k + 1; j <= last_[k]; ++j) x[j] -= rk[j] * yk;
    }
    for (int k = nf_; k >= 1; --k) {  // R z = y
        const double* const rk = a + start_[k] - k;
        double v = x[k];
        for (int j = k + 1; j <= last_[k]; ++j) v -= rk[j] * x[j];
        x[k] = v / rk[k];
    }
}

// Two steps of inverse iteration with a solve by stage 1's or stage 2's
// factors, from a fixed start whose signs and sizes follow no pattern a
// frame could share (a symmetric frame's sway is orthogonal to a start of
// all ones). The estimate is never below lambda; a factor with a zero
// diagonal gives 0.
template <class Solve>
double MechanismTest::smallestEigenvalue(Solve solve) {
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
        solve(x_);
        const double n1 = norm();
        if (!std::isfinite(n1)) return 0;
        best = std::min(best, 1 / n1);
        n0 = n1;
    }
    return best;
}

bool MechanismTest::isMechanism() {
    estimate_ = 0;
    firstStage_ = false;
    firstEstimate_ = 0;
    if (nf_ < 1) return false;
    envelope();
    assemble();

    // Scale every equation to a unit diagonal.
    scale_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    for (int i = 1; i <= nf_; ++i) {
        const double d = a_[start_[i]];
        if (!(d > 0)) return true;  // nothing holds this degree of freedom
        scale_[i] = 1 / std::sqrt(d);
    }
    for (int i = 1; i <= nf_; ++i) {
        double* const ri = a_.data() + start_[i] - i;
        for (int j = i; j <= last_[i]; ++j) ri[j] *= scale_[i] * scale_[j];
    }

    if (factorSum()) {
        estimate_ = smallestEigenvalue([this](std::vector<double>& x) { solveSum(x); });
        firstEstimate_ = estimate_;
        if (estimate_ > kClearlyStable) {
            firstStage_ = true;
            return false;
        }
    }
    orthogonalFactor();
    estimate_ = smallestEigenvalue([this](std::vector<double>& x) { solveOrthogonal(x); });
    return !(estimate_ > kTolerance);
}

}  // namespace pf

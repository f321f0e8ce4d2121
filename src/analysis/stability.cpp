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
//   thetaJ - psi at a rigid J end, when E·I is not zero (type 1 has both,
//   type 2 the I end, type 3 the J end, a bar neither).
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
// does not depend on the order of the equations. The matrix is factored as
// Uᵀ·D⁻¹·U without pivoting, which for a positive semidefinite matrix cannot
// grow its entries, so the factors are those of a matrix within about
// n·u of it (u = 1.1e-16). No pivot can be smaller than lambda, so a pivot
// at or below the tolerance ends the test at once. Otherwise two steps of
// inverse iteration from a fixed start give an estimate that is never below
// lambda. A near-null motion takes over the first step, and the second
// multiplies its share by the gap between lambda and the next eigenvalue,
// 1e6 and more for every mechanism, so only a start almost exactly
// orthogonal to that motion could miss it. Reading lambda rather than one
// pivot is what makes the answer independent of the ordering: a mechanism
// whose motion barely moves the last equation it touches leaves a pivot that
// rounding has inflated, but not a large lambda.
//
// The tolerance, 1e-11. For a mechanism lambda is 0 in exact arithmetic on
// the coordinates as stored. Typed coordinates are decimals rounded to
// binary, which tilts a member by about u·|x| / L: 1e-12 for a 0.1 m member
// 1 km from the origin, and lambda grows with the square of such a tilt,
// 1e-24. Assembly, scaling and factoring add at most a few n·u, n <= 300:
// about 1e-13. The generated mechanisms of the tests come out below 3e-16
// (their pivots up to 6e-11, which is why a pivot alone cannot decide). For
// a stable frame lambda measures, squared, how much its members deform per
// unit of its softest motion: the generated trusses stay above 4e-5, the
// rigid frames with leaning columns, members of 0.15 m to 60 m side by side
// and nodes held by bars a few hundredths of a radian apart, above 5e-9
// over ten seeds. What falls below is a frame whose members stretch or bend
// by less than 3e-6 of its softest motion, for example a node held by two
// bars that meet less than 4e-6 rad from a straight line: under any load
// its displacements are rounding noise amplified more than 1e11 times, which
// the old run printed and this one rejects.
namespace {

constexpr double kTolerance = 1e-11;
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

void MechanismTest::assemble() {
    for (const Member& m : members_) {
        const double L = m.length;
        const double c = m.c, s = m.s;
        std::array<std::array<double, 6>, 3> modes{};
        std::array<double, 3> weight{};
        int count = 0;
        if (m.axial) {
            modes[count] = {-c, -s, 0, c, s, 0};
            weight[count++] = 1 / L;
        }
        if (m.bending) {
            const double cl = c / L, sl = s / L;
            if (m.type != 3 && m.type != 4) {  // rigid I end
                modes[count] = {-sl, cl, 1, sl, -cl, 0};
                weight[count++] = L;
            }
            if (m.type != 2 && m.type != 4) {  // rigid J end
                modes[count] = {-sl, cl, 0, sl, -cl, 1};
                weight[count++] = L;
            }
        }
        for (int p = 0; p < 6; ++p) {
            const int r = m.dof[p];
            if (r < 1 || r > nf_) continue;
            for (int q = 0; q < 6; ++q) {
                const int col = m.dof[q];
                if (col < r || col > nf_) continue;
                double v = 0;
                for (int k = 0; k < count; ++k) v += weight[k] * modes[k][p] * modes[k][q];
                a_[start_[r] + static_cast<std::size_t>(col - r)] += v;
            }
        }
    }
}

// Factors the scaled matrix in place: row k becomes U(k, k..) / U(k, k)
// right of the diagonal, the pivot goes to pivot_. True when a pivot is at
// or below the tolerance.
bool MechanismTest::factorIsSingular() {
    pivot_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    double* const a = a_.data();
    for (int k = 1; k <= nf_; ++k) {
        double* const rk = a + start_[k] - k;  // rk[j] is entry (k, j)
        const double d = rk[k];
        if (!(d > kTolerance)) {
            estimate_ = d;
            return true;
        }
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
    return false;
}

// x = (Uᵀ·D⁻¹·U)⁻¹ x with the factors left by factorIsSingular().
void MechanismTest::solve(std::vector<double>& x) const {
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

bool MechanismTest::isMechanism() {
    estimate_ = 0;
    if (nf_ < 1) return false;
    envelope();
    assemble();

    // Scale every equation to a unit diagonal.
    std::vector<double> scale(static_cast<std::size_t>(nf_) + 1, 0.0);
    for (int i = 1; i <= nf_; ++i) {
        const double d = a_[start_[i]];
        if (!(d > 0)) return true;  // nothing holds this degree of freedom
        scale[i] = 1 / std::sqrt(d);
    }
    for (int i = 1; i <= nf_; ++i) {
        double* const ri = a_.data() + start_[i] - i;
        for (int j = i; j <= last_[i]; ++j) ri[j] *= scale[i] * scale[j];
    }

    if (factorIsSingular()) return true;

    // Inverse iteration from a fixed start whose signs and sizes follow no
    // pattern a frame could share (a symmetric frame's sway is orthogonal to
    // a start of all ones).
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
        if (!std::isfinite(n1)) return true;
        best = std::min(best, 1 / n1);
        n0 = n1;
    }
    estimate_ = best;
    return best <= kTolerance;
}

}  // namespace pf

#include "analysis/gauss_elimination.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "tables/failure.h"

namespace pf {

namespace {

constexpr std::ptrdiff_t kStride = GlobalMatrix::stride;

// The raw loops below index freely inside 0..300; this is their one check.
void checkOrder(int nf) {
    if (nf < 1 || nf > GlobalMatrix::rowHi || nf > GlobalMatrix::colHi || nf > EquationVector::hi) {
        throw Failure(FailureKind::OutsideArray, "equation count " + std::to_string(nf) + " outside 1..300");
    }
}

// Only an exactly zero pivot: whether a tiny one belongs to a mechanism is
// not for its size to say (see stability.cpp), and a stable frame's may be
// tiny next to its diagonal.
void checkPivot(double pivot, int k) {
    if (pivot == 0) {
        throw Failure(FailureKind::Pivot, "pivot " + std::to_string(k) + " vanishes");
    }
}

void checkSolution(const double* x, int nf) {
    for (int k = 1; k <= nf; ++k) {
        if (!std::isfinite(x[k])) {
            throw Failure(FailureKind::NonFinite, "displacement " + std::to_string(k) + " is not finite");
        }
    }
}

}  // namespace

void gaussEliminationPlain(GlobalMatrix& gk, EquationVector& load, EquationVector& disp, int nf) {
    checkOrder(nf);
    double* const a = gk.raw(0, 0);
    double* const b = load.raw(0);
    double* const x = disp.raw(0);

    for (int k = 1; k <= nf - 1; ++k) {
        double* const rk = a + k * kStride;
        checkPivot(rk[k], k);
        for (int j = k + 1; j <= nf; ++j) rk[j] = rk[j] / rk[k];
        b[k] = b[k] / rk[k];
        for (int i = k + 1; i <= nf; ++i) {
            double* const ri = a + i * kStride;
            const double m = ri[k];  // column k is not written in this step
            for (int j = k + 1; j <= nf; ++j) ri[j] = ri[j] - m * rk[j];
            b[i] = b[i] - m * b[k];
        }
    }
    double* const rn = a + nf * kStride;
    checkPivot(rn[nf], nf);
    x[nf] = b[nf] / rn[nf];
    for (int k = 1; k <= nf - 1; ++k) {
        const int r = nf - k;
        const double* const rr = a + r * kStride;
        double v = b[r];
        for (int j = r + 1; j <= nf; ++j) v = v - rr[j] * x[j];
        x[r] = v;
    }
    checkSolution(x, nf);
}

void gaussEliminationProfile(ProfileMatrix& gk, EquationVector& load, EquationVector& disp, int nf) {
    checkOrder(nf);
    if (nf > gk.rows()) throw Failure(FailureKind::OutsideArray, "equation count beyond the matrix");
    double* const b = load.raw(0);
    double* const x = disp.raw(0);

    // reach[k]: the last column of row k inside the solved block. rowEnd[k]:
    // no row below it holds column k. A row is only ever changed right of a
    // pivot column it already reaches, so its first entry stays its first.
    std::vector<int> reach(static_cast<std::size_t>(nf) + 1, 0);
    std::vector<int> rowEnd(static_cast<std::size_t>(nf) + 1, 0);
    for (int i = 1; i <= nf; ++i) {
        reach[i] = std::min(gk.last(i), nf);
        const int first = gk.first(i);
        if (i > rowEnd[first]) rowEnd[first] = i;
    }
    for (int k = 2; k <= nf; ++k) {
        if (rowEnd[k - 1] > rowEnd[k]) rowEnd[k] = rowEnd[k - 1];
    }

    for (int k = 1; k <= nf - 1; ++k) {
        double* const rk = gk.row(k);
        checkPivot(rk[k], k);
        const int lk = reach[k];
        for (int j = k + 1; j <= lk; ++j) rk[j] = rk[j] / rk[k];
        b[k] = b[k] / rk[k];
        // Skipping a zero multiplier times this row, or the zeros beyond a
        // row's reach, differs from the plain loops only where they would
        // compute 0 · inf. Such an entry of this row then makes this row's
        // own displacement non-finite in both, so both fail alike at the end.

        const int end = rowEnd[k];
        for (int i = k + 1; i <= end; ++i) {
            if (gk.first(i) > k) continue;  // column k of row i: zero
            double* const ri = gk.row(i);
            const double m = ri[k];
            if (m == 0.0) continue;
            // Row i reaches at least as far as row k: the profile holds the
            // fill-in.
            for (int j = k + 1; j <= lk; ++j) ri[j] = ri[j] - m * rk[j];
            b[i] = b[i] - m * b[k];
        }
    }
    const double* const rn = gk.row(nf);
    checkPivot(rn[nf], nf);
    x[nf] = b[nf] / rn[nf];
    for (int k = 1; k <= nf - 1; ++k) {
        const int r = nf - k;
        const double* const rr = gk.row(r);
        double v = b[r];
        const int lr = reach[r];
        for (int j = r + 1; j <= lr; ++j) v = v - rr[j] * x[j];
        x[r] = v;
    }
    checkSolution(x, nf);
}

}  // namespace pf

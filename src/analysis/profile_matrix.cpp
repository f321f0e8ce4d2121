/*
 * Stores the stiffness matrix by profile. shape gives each row a column span, widened for fill-in,
 * and packs the rows end to end in one buffer after a pad. The accessors check the indices, then
 * reach entries through each row's base. copyTo and assignFrom convert to and from dense storage;
 * assignFrom takes each row's span from its non-zero entries. shape must run before any entry is
 * touched.
 */
#include "analysis/profile_matrix.h"

#include <algorithm>
#include <string>

#include "tables/failure.h"

namespace pf {

namespace {

// 301 slots, so offset - f never goes negative, since f <= 300; row 1 with first 1 gets base 300,
// putting entry (1,1) at slot 301.
constexpr std::size_t kPad = ProfileMatrix::hi + 1;

}  // namespace

void ProfileMatrix::checkIndex(int r, int c) {
    if (r < lo || r > hi || c < lo || c > hi) {
        throw Failure(FailureKind::OutsideArray,
                      "index (" + std::to_string(r) + ", " + std::to_string(c) + ") outside the array");
    }
}

void ProfileMatrix::shape(int n, const std::vector<int>& first, const std::vector<int>& last) {
    if (n < 0 || n > hi) throw Failure(FailureKind::OutsideArray, "order " + std::to_string(n) + " outside 0..300");
    n_ = n;
    const auto size = static_cast<std::size_t>(n) + 1;
    first_.assign(size, 0);
    last_.assign(size, 0);
    rowBase_.assign(size, 0);
    std::size_t offset = kPad;
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A first that is missing or below 1 falls back to the diagonal, and one past the diagonal
        // is clipped to it.
        const int f = k < first.size() && first[k] >= 1 ? std::min(first[k], i) : i;
        int l = k < last.size() && last[k] <= n ? std::max(last[k], i) : i;
        // Fill-in: eliminating with row p (f <= p < i) writes this row up
        // to p's own reach.
        for (int p = f; p < i; ++p) l = std::max(l, last_[static_cast<std::size_t>(p)]);
        first_[k] = f;
        last_[k] = l;
        // Subtracting f makes row(i)[f] land at offset.
        rowBase_[k] = offset - static_cast<std::size_t>(f);
        offset += static_cast<std::size_t>(l - f + 1);
    }
    data_.assign(offset, 0.0);
}

double& ProfileMatrix::operator()(int r, int c) {
    checkIndex(r, c);
    // Rows above n_ fail here even when they lie within 1..300.
    if (r > n_ || c < first(r) || c > last(r)) {
        throw Failure(FailureKind::OutsideArray,
                      "entry (" + std::to_string(r) + ", " + std::to_string(c) + ") outside the profile");
    }
    return row(r)[c];
}

double ProfileMatrix::at(int r, int c) const {
    checkIndex(r, c);
    if (r > n_ || c < first(r) || c > last(r)) return 0.0;
    return row(r)[c];
}

void ProfileMatrix::copyTo(GlobalMatrix& dense) const {
    // Cleared first so that entries outside the profile read zero.
    dense.fill(0.0);
    for (int i = 1; i <= n_; ++i) {
        for (int j = first(i); j <= last(i); ++j) dense(i, j) = row(i)[j];
    }
}

void ProfileMatrix::assignFrom(const GlobalMatrix& dense, int n) {
    if (n < 0 || n > hi) throw Failure(FailureKind::OutsideArray, "order " + std::to_string(n) + " outside 0..300");
    std::vector<int> first(static_cast<std::size_t>(n) + 1, 0), last(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        // Even a zero diagonal stays in the row's span.
        first[i] = i;
        last[i] = i;
        for (int j = 1; j <= n; ++j) {
            if (dense(i, j) == 0.0) continue;
            first[i] = std::min(first[i], j);
            last[i] = std::max(last[i], j);
        }
    }
    // Fill-in can widen the spans, so the copy below also reads those columns, which are zero in
    // dense.
    shape(n, first, last);
    for (int i = 1; i <= n; ++i) {
        for (int j = first_[i]; j <= last_[i]; ++j) row(i)[j] = dense(i, j);
    }
}

}  // namespace pf

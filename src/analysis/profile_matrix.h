#pragma once

#include <cstddef>
#include <vector>

#include "tables/checked_array.h"

namespace pf {

using GlobalMatrix = Array2<double, 0, 300, 0, 300>;

// The global stiffness matrix GK(1..300, 1..300) stored by its profile: row
// i holds the columns first(i)..last(i) and every entry outside is zero. A
// frame numbered floor by floor touches a band of about three times its
// column lines either side of the diagonal, so on the largest model a row
// of a free equation holds about 66 entries instead of 301, and the
// elimination finds each row's reach without scanning it.
//
// The profile is set before assembly, from the equation numbers the members
// connect, and already holds the fill-in of the elimination: a row reaches
// as far right as any row it is eliminated with, and never further left
// than its first entry.
class ProfileMatrix {
public:
    static constexpr int lo = 1;
    static constexpr int hi = 300;

    // Rows 1..n, all zero; each row spans at least its diagonal. first and
    // last are indexed 1..n; anything outside 1..n in them is ignored.
    // n outside 0..300 is a Failure(OutsideArray).
    void shape(int n, const std::vector<int>& first, const std::vector<int>& last);

    int rows() const { return n_; }
    int first(int i) const { return first_[static_cast<std::size_t>(i)]; }
    int last(int i) const { return last_[static_cast<std::size_t>(i)]; }

    // Entry (r, c). An index outside 1..300, or outside the rows shaped, or
    // a column outside the row's profile is a Failure(OutsideArray).
    double& operator()(int r, int c);
    // Reads 0 outside the profile; an index outside 1..300 is a Failure.
    double at(int r, int c) const;

    // Unchecked row pointer for loops whose bounds were checked at entry:
    // row(i)[j] is entry (i, j) for first(i) <= j <= last(i).
    double* row(int i) { return data_.data() + rowBase_[static_cast<std::size_t>(i)]; }
    const double* row(int i) const { return data_.data() + rowBase_[static_cast<std::size_t>(i)]; }

    // The same matrix laid out in full, and back (the profile of the dense
    // matrix is read from its non-zero entries); for the plain reference
    // elimination and its tests.
    void copyTo(GlobalMatrix& dense) const;
    void assignFrom(const GlobalMatrix& dense, int n);

private:
    static void checkIndex(int r, int c);

    int n_ = 0;
    std::vector<int> first_, last_;
    // rowBase_[i] + j is the offset of entry (i, j). The rows are stored
    // after 301 unused slots, so that no base points before the buffer.
    std::vector<std::size_t> rowBase_;
    std::vector<double> data_;
};

}  // namespace pf

#pragma once

#include "analysis/profile_matrix.h"
#include "tables/checked_array.h"

namespace pf {

using EquationVector = Array1<double, 0, 300>;

// Gaussian elimination without pivoting on the leading nf x nf block of gk
// with the first nf entries of load as the right-hand side; the solution goes
// to disp(1..nf). The pivot row is normalised to the right of the diagonal
// only, and gk and load are left reduced.
//
// A pivot that is exactly zero is a Failure(Pivot); a small one is divided
// by, since whether the frame is a mechanism is decided before, from its
// geometry (stability.h). A solution that is not finite is a
// Failure(NonFinite). nf outside 1..300, or beyond the rows of gk, is a
// Failure(OutsideArray).

// The dense loops, every row and column. The reference for the one below.
void gaussEliminationPlain(GlobalMatrix& gk, EquationVector& load, EquationVector& disp, int nf);

// The same elimination on the profile, which skips only work that cannot
// change a value: entries outside the profile (zero, and zero they stay)
// and rows whose multiplier is exactly zero. Results are bit for bit those
// of the plain loops (signed zeros aside); a stiffness matrix of a frame
// numbered floor by floor is banded, so this costs a small part of the
// dense loops.
void gaussEliminationProfile(ProfileMatrix& gk, EquationVector& load, EquationVector& disp, int nf);

}  // namespace pf

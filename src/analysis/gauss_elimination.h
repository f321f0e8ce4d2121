#pragma once

#include "model/checked_array.h"

namespace pf {

using GlobalMatrix = Array2<double, 0, 300, 0, 300>;
using EquationVector = Array1<double, 0, 300>;

// Gaussian elimination without pivoting on the leading nf x nf block of gk
// with the first nf entries of load as the right-hand side; the solution goes
// to disp(1..nf). The pivot row is normalised to the right of the diagonal
// only, and gk and load are left reduced.
//
// A pivot whose magnitude has fallen to 1e-12 of the diagonal entry it had
// before the elimination (zero included) is a Failure(Pivot): the frame is a
// mechanism, or so close to one that its displacements mean nothing. A
// solution that is not finite is a Failure(NonFinite). nf outside 1..300 is
// a Failure(OutsideArray).

// The dense loops, every row and column. The reference for the one below.
void gaussEliminationPlain(GlobalMatrix& gk, EquationVector& load, EquationVector& disp, int nf);

// The same elimination that skips only work that cannot change a value: rows
// whose multiplier is exactly zero and columns beyond the last non-zero entry
// of the pivot row. Results are bit for bit those of the plain loops (signed
// zeros aside); a stiffness matrix of a frame numbered floor by floor is
// banded, so this costs a small part of the dense loops.
void gaussEliminationProfile(GlobalMatrix& gk, EquationVector& load, EquationVector& disp, int nf);

}  // namespace pf

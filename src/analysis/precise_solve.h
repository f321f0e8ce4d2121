#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/beam_element.h"
#include "analysis/double_double.h"
#include "analysis/exact_geometry.h"
#include "analysis/member_loads.h"
#include "analysis/sparse_ldlt.h"

namespace pf {

// The model as typed and numbered: the texts of its coordinates (m), loads
// (kN, kN, kN·m) and E, A, I, and the equation numbers the solve gave each
// degree of freedom (a number outside 1..nf is fixed).
struct TypedFrame {
    struct Node {
        std::string x, y;
        std::array<int, 3> dof{};
        std::array<std::string, 3> load;
    };
    struct Member {
        int i = 0, j = 0;  // 1-based node numbers
        int type = 1;      // 1 rigid-rigid, 2 rigid-pin, 3 pin-rigid, 4 pin-pin
        std::string e, a, inertia;
    };
    // A row of the 部材荷重 table: 値1 in kN/m, kN or kN/m³ by its kind,
    // 値2 in kN/m and a in m, as typed ("" or "0" where unused).
    struct MemberLoad {
        int member = 0;  // 1-based
        MemberLoadKind kind = MemberLoadKind::Uniform;
        MemberLoadDirection direction = MemberLoadDirection::Local;
        std::string value1, value2, a;
    };
    int nf = 0;
    std::vector<Node> nodes;
    std::vector<Member> members;
    std::vector<MemberLoad> loads;
};

// A result and how far the exact result of the model as typed can be from
// it: |exact - value| <= bound.
struct BoundedValue {
    DoubleDouble value;
    double bound = 0;
};

// Everything the run prints, from one solution of the model as typed.
struct PreciseSolution {
    std::vector<std::array<BoundedValue, 3>> displacement;  // per node: cm, cm, rad
    std::vector<std::array<BoundedValue, 6>> endForce;      // per member, member axes: kN, kN, kN·cm at I, then J
    std::vector<std::array<BoundedValue, 3>> reaction;      // per node: kN, kN, kN·cm; zero where free
    // The reactions' moments summed over the nodes (kN·cm), the 合計 row's
    // M. Its forces need no solve: they are minus the typed loads' sums
    // (typedLoadTotal).
    BoundedValue momentTotal;
    // Every member's end forces in global axes (X, Y, moment at I, then J),
    // the terms the reactions sum, for a caller that sums them itself.
    std::vector<std::array<DoubleDouble, 6>> globalForce;
    // The largest ratio of successive corrections in the refinement: how
    // far from giving up it was (tests and benchmarks read it).
    double convergence = 0;
    // The values along each loaded member, in member order (see
    // precise_solve.cpp, "Along a member").
    struct Span {
        int member = 0;  // 1-based
        // Where |M| can peak (MemberSpan::momentCandidates), increasing:
        // x in cm with how far the exact peak's place can be from it, and
        // the moment there (kN·cm).
        struct Peak {
            DoubleDouble x;
            double xBound = 0;
            BoundedValue moment;
        };
        std::vector<Peak> peaks;
        BoundedValue midspan;
    };
    std::vector<Span> span;
};

// The cells of one run as the tables show them ("##0.00"; moments in
// kN·m). reaction may be empty when the caller prints none.
struct PrintedCells {
    std::vector<std::array<std::string, 3>> displacement;
    // Each node's rotation in 10⁻³ rad, as the report prints it beside the
    // table's rad (a rotation of -0.00137 rad, 0.00 in the table, is -1.37
    // there); may be empty when the caller prints none.
    std::vector<std::string> rotationMilli;
    std::vector<std::array<std::string, 6>> endForce;
    std::vector<std::array<std::string, 3>> reaction;
    // The 合計 row's moment, printed with the reactions (empty without).
    std::string momentTotal;
    // By loaded member, in member order: the position of the largest |M|
    // (m), that moment and the moment at mid-span (kN·m).
    std::vector<std::array<std::string, 3>> span;
};

// The model as typed in double-double (see precise_solve.cpp): member
// geometry from the exact differences of the typed decimals, E, A, I and
// loads rounded to 106 bits, and the stiffness of the free equations.
class PreciseFrame {
public:
    // A text that does not read, a zero or non-finite length, an end node
    // outside the nodes: Failure (BadCell, NonFinite, OutsideArray).
    explicit PreciseFrame(const TypedFrame& frame);

    int nf() const { return nf_; }

    // x(1..nf) <- A⁻¹ x(1..nf) for some A close to the stiffness matrix;
    // slot 0 unused.
    using ApproxSolve = std::function<void(std::vector<double>&)>;

    // Refines a solution of the free equations (slot 0 unused) with
    // residuals in double-double and corrections from `solve`, until they
    // stop shrinking. nullopt when they do not shrink to the level of the
    // residual's own rounding: the approximate inverse is too far off.
    std::optional<PreciseSolution> refine(const std::vector<double>& start, const ApproxSolve& solve) const;

    // The solve in double-double from the start: a factor of the stiffness
    // matrix in double-double (sparse_ldlt.h), refined as above. nullopt when the factor
    // meets a zero pivot or the refinement does not settle.
    std::optional<PreciseSolution> solve() const;

private:
    struct Member {
        std::array<int, 6> dof{};
        std::array<int, 2> node{};                           // 1-based, I and J
        std::array<std::array<DoubleDouble, 6>, 6> global;   // aᵀ·kb·a (beam_element.h)
        std::array<std::array<DoubleDouble, 6>, 6> toLocal;  // aₗᵀ·kb·a, the end forces in member axes
        DoubleDouble length, c, s;
    };
    void addMemberLoads(const TypedFrame& frame, const std::vector<DoubleDouble>& area,
                        const std::vector<EndCondition>& ends);
    void spanValues(PreciseSolution& s) const;
    // r = f - K·u over the free equations, and the size of what was summed
    // (|K|·|u| + |f|) for the rounding of the sum.
    void residual(const std::vector<DoubleDouble>& u, std::vector<DoubleDouble>& r, std::vector<double>& size) const;
    std::optional<PreciseSolution> iterate(std::vector<DoubleDouble> u, const ApproxSolve& solve, int maxSteps,
                                           bool doubleFactor) const;
    static int n_dof(const TypedFrame& frame, std::size_t node, int d);
    PreciseSolution results(const std::vector<DoubleDouble>& u, const std::vector<std::vector<double>>& errors,
                            const std::vector<double>& absolute) const;

    // A loaded member's loads and the forces its ends feel while held
    // (member_loads.h), with a bound on their rounding.
    struct Loaded {
        MemberLoads<DoubleDouble> loads;
        std::array<DoubleDouble, 6> fixedLocal, fixedGlobal;
        std::array<double, 6> fixedBound{};  // member axes; the global ones within their sums
        double size = 0;                     // the loads' magnitudes summed, kN
    };

    int nf_ = 0;
    std::vector<Member> members_;
    std::vector<int> loaded_;  // by member: its index in loads_, or -1
    std::vector<Loaded> loads_;
    std::vector<std::array<int, 3>> nodeDof_;
    std::vector<std::array<DoubleDouble, 3>> load_;  // kN, kN, kN·cm as typed
    std::vector<DoubleDouble> f_;                    // the load of each free equation
    std::vector<double> scale_;                      // 1 / sqrt(K(i, i))
};

// The 合計 row's X (d = 0) or Y (d = 1) from the typed decimals: minus the
// nodal loads and the member loads summed, with a bound on its error. A
// text that does not read: Failure.
BoundedValue typedLoadTotal(const TypedFrame& frame, int d);

// Of a member's peaks (x, M), the one whose printed |M| is largest, the
// first of those that print alike: the place the span cells name.
std::size_t largestPrintedPeak(const std::vector<double>& moments);

// The exact mechanism test (exact_geometry.h) on the typed frame: member
// directions from the exact differences of the typed coordinates; a mode
// exists where E·A, or E·I at a rigid end, is not zero as typed.
MechanismFinding findMechanism(const TypedFrame& frame);

// Whether a printed cell is the exact value's, given a bound on the
// value's error: it is when every value within the bound, and within the
// rounding of this very comparison, rounds to it at the second decimal.
// A value within 1e-14 of a rounding boundary, bound and all, holds for
// the cell the boundary itself rounds to, away from zero (precise_solve.cpp
// says why). `divisor` 100 for moments, shown in kN·m
// from kN·cm; `multiplier` 1000 for rotations shown in 10⁻³ rad.
bool cellHolds(std::string_view cell, const BoundedValue& v, double divisor = 1, double multiplier = 1);

// The cells the solution prints.
PrintedCells cellsOf(const PreciseSolution& s, bool withReactions);

// Every cell given (the reactions only if any) holds for the solution.
bool cellsHold(const PrintedCells& cells, const PreciseSolution& s);

// What a run prints, decided by checking it (see precise_solve.cpp).
struct CheckedResults {
    enum class Outcome {
        DoubleCellsRight,  // the double solve's cells, unchanged
        PreciseCells,      // the cells of `solution`, which its own check passed
        Unprintable,       // neither could be shown right: refuse the frame
    };
    Outcome outcome = Outcome::Unprintable;
    std::optional<PreciseSolution> solution;
};

// Checks the cells the double solve printed (displacements, end forces and
// any reactions) against the model as typed, refining `start`, the double
// solution of the free equations, with `solve`; where they do not all hold,
// the refined solution's own cells, then a solve in double-double from the
// start. Never throws.
CheckedResults checkPrinted(const TypedFrame& frame, const PrintedCells& printed, const std::vector<double>& start,
                            const PreciseFrame::ApproxSolve& solve);

// The solve in double-double from the typed decimals, with its own check
// of the cells it gives (reactions included): PreciseCells, or Unprintable.
// For a frame whose factoring in doubles could not go on. Never throws.
CheckedResults solvePrecisely(const TypedFrame& frame);
CheckedResults solvePrecisely(const PreciseFrame& frame, bool withReactions);

}  // namespace pf

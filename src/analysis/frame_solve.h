#pragma once

// The linear static solve of a plane frame, from numbers to numbers.
//
// Units, everywhere in the analysis: length cm, force kN, moment kN·cm,
// E kN/cm², A cm², I cm⁴, rotation rad. The tables type coordinates in m
// and moments in kN·m; the readers convert (×100) and keep the texts as
// typed beside the numbers.
//
// Degrees of freedom. Node k (1-based) owns three: 3k−2 X translation,
// 3k−1 Y translation, 3k rotation. Equation numbers put the free ones first:
// 1..nf for the free degrees of freedom and nf+1.. for the fixed ones, each
// group in increasing degree-of-freedom order. A support code other than
// 0 or 1 (which the table reader refuses; a frame built in code may hold
// one) is numbered in both groups: its first number then belongs to no
// degree of freedom and the solve fails.
//
// Signs. Global X to the right, Y up, rotations and moments counter-
// clockwise. Member axes: local x from the I end to the J end, local y a
// quarter turn from x towards Y. End forces are the forces the nodes exert
// on the member ends: N, Q, M at I, then at J, positive along local x, y and
// counter-clockwise. A member in tension shows N < 0 at I and N > 0 at J.
// Reactions are the forces the supports exert on their nodes, with the
// signs of the loads.
//
// One entry point, FrameSolver::solve() (or solveFrame() for a solver of
// its own), runs the stages in order; they are private to it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/beam_element.h"
#include "analysis/cell_screen.h"
#include "analysis/exact_geometry.h"
#include "analysis/member_loads.h"
#include "analysis/precise_solve.h"
#include "analysis/sparse_ldlt.h"
#include "analysis/stability.h"
#include "tables/failure.h"

namespace pf {

struct NodeInput {
    double x = 0, y = 0;           // cm
    std::array<int, 3> support{};  // X, Y, rotation: 1 fixed, 0 free
    std::array<double, 3> load{};  // kN, kN, kN·cm
    // The cells as typed (m, kN, kN·m), for checks and re-solves that want
    // the decimals rather than their nearest doubles.
    std::string xText, yText;
    std::array<std::string, 3> loadText;
};

struct MemberInput {
    int ni = 0, nj = 0;  // end nodes, 1-based
    EndCondition ends = EndCondition::RigidRigid;
    double E = 0, A = 0, I = 0;  // kN/cm², cm², cm⁴
    std::string eText, aText, iText;
};

struct FrameInput {
    std::vector<NodeInput> nodes;
    std::vector<MemberInput> members;
    // The 部材荷重 table's rows, in table order; several may load one member.
    std::vector<MemberLoadInput> memberLoads;
};

struct MemberSolution {
    double length = 0;  // cm
    // The member-force table's 部材長 (m, "##0.00"): the exact length of
    // the member as typed, rounded, however far from the origin it lies.
    std::string lengthCell;
    Vector6 local{};   // N, Q, M at I, then at J (kN, kN·cm)
    Vector6 global{};  // X, Y, M at I, then at J
};

// Every cell a run prints, formatted once from the solution whose cells the
// check passed: the result tables, the results and reactions files, the
// figure and the report all show these texts, never a formatting of their
// own of the doubles behind them.
struct PrintedResults {
    std::vector<std::array<std::string, 3>> displacement;  // by node: X, Y (cm), rotation (rad)
    std::vector<std::string> rotationMilli;                // by node: the rotation in 10⁻³ rad
    // By member: 部材長 (m), then N, Q, M at I and at J (kN, kN·m).
    std::vector<std::array<std::string, 7>> member;
    // By node: X, Y (kN), M (kN·m); "0.00" at a free degree of freedom.
    std::vector<std::array<std::string, 3>> reaction;
    std::array<std::string, 3> reactionTotal;  // the 合計 row
    // By loaded member, in member order (members without loads have none):
    // the values along it that no end shows.
    struct SpanCells {
        int member = 0;  // 1-based
        // The position (m from the I end) of the largest |M| over the
        // member, that moment and the moment at mid-span (kN·m). Where
        // several places print the same largest |M|, the one nearest the
        // I end.
        std::array<std::string, 3> cells;
    };
    std::vector<SpanCells> span;
};

struct FrameSolution {
    int nf = 0;                                       // free equations
    std::vector<int> equation;                        // by degree of freedom: equation[3k−3..3k−1] for node k
    std::vector<std::array<double, 3>> displacement;  // by node: X cm, Y cm, rotation rad
    std::vector<MemberSolution> members;
    // By node: what the supports exert, at the fixed degrees of freedom (0
    // at the free ones): the members' end forces on the node less the load
    // typed there, which a fixed degree of freedom hands straight to its
    // support.
    std::vector<std::array<double, 3>> reaction;
    // The reactions' 合計 row as printed (X and Y kN, M kN·m): the exact
    // sums of the exact reactions, rounded. X and Y are minus the typed
    // loads' sums, the member loads' whole weight included, which a frame
    // in equilibrium gives whatever its solve.
    std::array<std::string, 3> reactionTotal;
    // By loaded member, in member order: the place of the largest |M| (cm
    // from the I end), that moment and the moment at mid-span (kN·cm), as
    // PrintedResults::span prints them.
    struct Span {
        int member = 0;  // 1-based
        double position = 0, largest = 0, midspan = 0;
    };
    std::vector<Span> span;
    // The cells above as printed; filled when the solution is taken.
    PrintedResults printed;
};

// Why a solve gave no solution.
//   NothingFreeOrNothingFixed  every support code 1 or every one 0 (none
//                              also: no nodes)
//   TooLarge                   more than 10,000 nodes or 20,000 members
//   EndNodeOutsideModel        a member end that is not one of the nodes
//   ZeroLengthMember           two end nodes that coincide
//   SupportCodeNotZeroOrOne    a code numbered twice, an equation left empty
//   Mechanism                  the frame moves without deforming a member
//   NonFinite                  a length, stiffness, load or result overflows
//   Unprintable                stable, but too close to a mechanism for any
//                              precision the program has to print right
enum class SolveFailure : std::uint8_t {
    NothingFreeOrNothingFixed,
    TooLarge,
    EndNodeOutsideModel,
    ZeroLengthMember,
    SupportCodeNotZeroOrOne,
    Mechanism,
    NonFinite,
    Unprintable,
};

// What a stage throws. A Failure of the program's family, so a command's
// single handler catches it with the rest.
class SolveError : public Failure {
public:
    SolveError(SolveFailure cause, const std::string& what, int member = 0);
    SolveFailure cause() const { return cause_; }
    // The member it concerns (1-based), 0 for none: a zero length names it.
    int member() const { return member_; }

private:
    SolveFailure cause_;
    int member_;
};

struct SolveResult {
    std::optional<FrameSolution> solution;
    SolveFailure failure = SolveFailure::Mechanism;  // when there is no solution
    std::string detail;
    // The member a ZeroLengthMember failure names (1-based), else 0.
    int member = 0;
    // A Mechanism failure found by the exact test: how each moving node
    // moves, in node order, for a figure to draw; empty otherwise.
    std::vector<NodeMotion> motion;
    // The nodes that move in some motion of it, in node order: a frame with
    // two independent motions moves the nodes of both, `motion` draws one.
    std::vector<int> moving;
    bool ok() const { return solution.has_value(); }
};

// Runs every stage; never throws.
SolveResult solveFrame(const FrameInput& input);

// Every cell of a solution as the run prints it (FrameSolution::printed).
PrintedResults printedResults(const FrameSolution& s);

// The solve, on one frame at a time. The work arrays are kept from one
// frame to the next, and so are the ordering and the factor's structure
// while the frames connect the same equations (a model run again, its
// numbers edited): a solver that lives as long as the program works them
// out once. Each stage throws SolveError; solve() catches it.
class FrameSolver {
public:
    // Every stage below in order, on the solver's own work arrays; never
    // throws.
    SolveResult solve(const FrameInput& input);

    // For tests and for checks that re-solve: what the last solve left.
    int nf() const { return nf_; }
    const std::vector<int>& equations() const { return solution_.equation; }
    const std::vector<BeamElement>& elements() const { return elements_; }
    // The structure of the stiffness and its factor, shared with the
    // stability test.
    const SparseStructure& structure() const { return structure_; }
    // By equation, slot 0 unused.
    const std::vector<double>& loads() const { return load_; }
    const std::vector<double>& displacements() const { return disp_; }
    const MechanismTest& mechanism() const { return mechanism_; }
    // The exact test's finding when the last decideStability() needed it
    // (a mechanism's motion among it); empty otherwise.
    const MechanismFinding& mechanismFinding() const { return finding_; }
    // The model as typed, numbered (after numberEquations()).
    const TypedFrame& typedFrame();

    // A solution the caller is done with, handed back so that the next
    // solve fills its arrays instead of allocating new ones.
    void recycle(FrameSolution&& old);

private:
    friend struct SolverProbe;  // tests/support/solver_probe.h

    // The stages solve() runs, in this order.
    // Takes the frame; it must outlive the stages, which read it as they go
    // (the loads only in collectLoads()).
    void start(const FrameInput& input);

    // Equation numbers, free degrees of freedom first.
    void numberEquations();
    // Each member's element, in member order: the first end node outside
    // the model or zero length stops there.
    void formMembers();
    // The stiffness of the free equations, stored by its non-zero entries
    // in a fill-reducing order (sparse_ldlt.h). The fixed equations take no
    // part.
    void assemble();
    // Whether the frame is a mechanism, from its geometry (stability.cpp).
    void decideStability();
    // The nodal loads, then each loaded member's fixed-end forces, less,
    // on the free equations.
    void collectLoads();
    void collectMemberLoads();
    // L·D·Lᵀ of the stiffness without pivoting, and the displacements.
    void eliminate();
    // k·d, plus the fixed-end forces of a loaded member; then the values
    // along the loaded members.
    void endForces();
    void spanValues();
    void reactions();
    // Checks every cell the run prints against the model as typed
    // (precise_solve.h), the 合計 row's moment included (its forces and the
    // lengths are decided from the typed decimals as they are formed);
    // cells it cannot show right are replaced by those of
    // a solution in higher precision whose own check passes, or the frame
    // is refused as unprintable (a Mechanism failure). A frame the geometry
    // calls stable whose elimination met an exactly zero pivot is solved
    // in higher precision from the start.
    void checkResults();

    // After reactions() (and checkResults()): the solution, moved out.
    // The equation numbers stay, for typedFrame() and equations() after it.
    FrameSolution takeSolution();

    // The printed length of member m and the 合計 row's forces, decided in
    // doubles where their bounds settle them, else from the typed decimals.
    std::string lengthCell(std::size_t m);
    std::string loadTotalCell(std::size_t d);
    std::string loadTotalWithMembersCell(std::size_t d);
    // The double solve's cells checked: first in doubles (cell_screen.h),
    // then against the typed model (precise_solve.h).
    CheckedResults checkDoubleCells();
    Vector6 memberDisplacements(const std::array<int, 6>& eq) const;

    // A member carrying loads: its loads in its own axes (member_loads.h),
    // the forces its ends feel while held (member and global axes), and
    // what its loads weigh in all (kN) and in how many rows, for bounds.
    struct HeldMember {
        std::size_t member = 0;
        MemberLoads<double> loads;
        Vector6 local{}, global{};
        double size = 0;
        int rows = 0;
    };

    const FrameInput* input_ = nullptr;
    std::vector<int> held_;  // by member: its index in heldMembers_, or -1
    std::vector<HeldMember> heldMembers_;
    int nf_ = 0;
    bool strayCode_ = false;
    std::vector<BeamElement> elements_;
    SparseStructure structure_;
    std::vector<double> stiffness_;  // in structure_'s slots
    LdltFactor<double> factor_;
    std::vector<double> load_, disp_;
    MechanismTest mechanism_;
    std::vector<std::array<int, 6>> memberEquations_;
    std::vector<Matrix6> memberStiffness_;  // in global axes, from assembly to the check's residual
    FrameSolution solution_;
    FrameSolution spare_;  // from recycle(): the next taken solution's storage
    TypedFrame typed_;
    bool typedReady_ = false;
    MechanismFinding finding_;
    CellScreen screen_;
    bool checkResults_ = true;    // off only for benchmarks and the tests that show what it catches
    bool pivotVanished_ = false;  // the last elimination met an exactly zero pivot
    double fixedEndFault_ = 0;    // kN·cm added to the fixed-end moments: only the tests that show the check catch it
};

}  // namespace pf

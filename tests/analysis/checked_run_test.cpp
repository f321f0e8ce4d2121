#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/precise_solve.h"
#include "analysis_fixture.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"

namespace pf::test {
namespace {

// The check as the run makes it: the model as typed and numbered by the
// run, the double solution and the factors the elimination left, and the
// cells the run printed.
TypedFrame typedFrameOf(const AnalysisRig& rig) {
    TypedFrame t;
    const Module1& m1 = rig.m1;
    t.nf = m1.NF;
    for (int k = 1; k <= m1.NP; ++k) {
        TypedFrame::Node n;
        n.x = rig.tables.nodeGrid.cell(k, 1);
        n.y = rig.tables.nodeGrid.cell(k, 2);
        n.load = {rig.tables.nodeGrid.cell(k, 6), rig.tables.nodeGrid.cell(k, 7), rig.tables.nodeGrid.cell(k, 8)};
        n.dof = {m1.DOF_NO(3 * k - 2), m1.DOF_NO(3 * k - 1), m1.DOF_NO(3 * k)};
        t.nodes.push_back(n);
    }
    for (int m = 1; m <= m1.NE; ++m) {
        t.members.push_back({m1.MEMB_NI(m), m1.MEMB_NJ(m), m1.MEMB_TYPE(m), rig.tables.memberGrid.cell(m, 5),
                             rig.tables.memberGrid.cell(m, 6), rig.tables.memberGrid.cell(m, 7)});
    }
    return t;
}

struct CheckedRun {
    CheckedResults checked;
    Rows printedDisplacements, printedForces;  // what the run would show
    Rows doubleDisplacements, doubleForces;    // what the double solve gave
};

CheckedRun runChecked(const std::string& np, const Rows& nodes, const std::string& ne, const Rows& members) {
    AnalysisRig rig;
    rig.type(np, nodes, ne, members);
    CheckedRun run;
    if (!rig.m1.CALC_EXE()) return run;
    const int NP = rig.m1.NP, NE = rig.m1.NE;
    run.doubleDisplacements = rig.displacements(NP);
    run.doubleForces = rig.forces(NE);
    PrintedCells printed;
    for (const auto& r : run.doubleDisplacements) printed.displacement.push_back({r[0], r[1], r[2]});
    for (const auto& r : run.doubleForces) printed.endForce.push_back({r[1], r[2], r[3], r[4], r[5], r[6]});
    std::vector<double> start(static_cast<std::size_t>(rig.m1.NF) + 1, 0.0);
    for (int i = 1; i <= rig.m1.NF; ++i) start[i] = rig.m1.DISP_VEC(i);
    const ProfileMatrix& gk = rig.m1.GK;
    const int nf = rig.m1.NF;
    run.checked = checkPrinted(typedFrameOf(rig), printed, start,
                               [&](std::vector<double>& x) { solveWithEliminated(gk, nf, x); });
    run.printedDisplacements = run.doubleDisplacements;
    run.printedForces = run.doubleForces;
    if (run.checked.outcome == CheckedResults::Outcome::PreciseCells) {
        const PrintedCells cells = cellsOf(*run.checked.solution, false);
        for (std::size_t k = 0; k < cells.displacement.size(); ++k) {
            for (int d = 0; d < 3; ++d) run.printedDisplacements[k][d] = cells.displacement[k][d];
        }
        for (std::size_t m = 0; m < cells.endForce.size(); ++m) {
            for (int p = 0; p < 6; ++p) run.printedForces[m][p + 1] = cells.endForce[m][p];
        }
    }
    return run;
}

class CheckedWorkedExample : public ::testing::TestWithParam<WorkedExample> {};

// Ordinary frames keep the double solve's cells, bit for bit: the check
// passes them, and nothing is solved again.
TEST_P(CheckedWorkedExample, PassesTheDoubleCellsUnchanged) {
    const WorkedExample& ex = GetParam();
    const CheckedRun run = runChecked(ex.npText, ex.nodeRows, ex.neText, ex.memberRows);
    EXPECT_EQ(run.checked.outcome, CheckedResults::Outcome::DoubleCellsRight);
    EXPECT_EQ(run.printedDisplacements, ex.dispRows);
    EXPECT_EQ(run.printedForces, ex.forceRows);
}

INSTANTIATE_TEST_SUITE_P(Frames, CheckedWorkedExample, ::testing::ValuesIn(workedExamples()),
                         [](const auto& info) { return info.param.name; });

// The frames whose double cells are wrong: the check refuses them and the
// cells shown are the exact ones, for every stable frame of the families
// (scaled condition numbers up to 6e18).
TEST(CheckedRun, FamiliesShowTheExactCells) {
    std::vector<FamilyFrame> frames;
    for (const char* depth : {"0.1", "0.01"}) frames.push_back(prattTruss(depth));
    for (const char* link : {"0.01", "0.001", "0.0001"}) frames.push_back(rigidLink(link));
    for (std::int64_t km : {0, 1000}) frames.push_back(twoBars(km * 1000 * 10000, 1));
    for (const FamilyFrame& f : randomNearMechanisms(7, 8)) frames.push_back(f);
    int doubleWrong = 0, shownWrong = 0, total = 0;
    for (const FamilyFrame& f : frames) {
        const ReferenceResult ref = referenceSolve(f.nodes, f.members);
        ASSERT_FALSE(ref.mechanism) << f.name;
        const CheckedRun run = runChecked(f.np, f.nodes, f.ne, f.members);
        ASSERT_NE(run.checked.outcome, CheckedResults::Outcome::Unprintable) << f.name << " " << ref.condition;
        const CellComparison before = compareCells(ref, run.doubleDisplacements, run.doubleForces);
        const CellComparison after = compareCells(ref, run.printedDisplacements, run.printedForces);
        EXPECT_EQ(after.wrong, 0) << f.name << ": " << after.firstWrong;
        if (before.wrong > 0) {
            EXPECT_EQ(run.checked.outcome, CheckedResults::Outcome::PreciseCells) << f.name;
        }
        doubleWrong += before.wrong;
        shownWrong += after.wrong;
        total += after.total;
    }
    std::printf("cells of the double solve wrong: %d of %d; shown after the check: %d\n", doubleWrong, total, shownWrong);
}

}  // namespace
}  // namespace pf::test

#include <gtest/gtest.h>

#include <cmath>

#include "support/frame_families.h"
#include "support/reference_solver.h"
#include "support/worked_examples.h"

namespace pf::test {
namespace {

// The reference is only as good as its agreement with answers known
// without it: the hand-checked frames, a hand formula, equilibrium, and
// frames that are mechanisms by construction.

class ReferenceOnWorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(ReferenceOnWorkedExamples, AcceptsEveryHandCheckedCell) {
    const WorkedExample& ex = GetParam();
    const ReferenceResult ref = referenceSolve(ex.nodeRows, ex.memberRows);
    ASSERT_FALSE(ref.mechanism);
    const CellComparison c = compareCells(ref, ex.dispRows, ex.forceRows);
    EXPECT_EQ(c.wrong, 0) << c.firstWrong;
    EXPECT_EQ(c.total, 3 * static_cast<int>(ex.dispRows.size()) + 6 * static_cast<int>(ex.forceRows.size()));
}

INSTANTIATE_TEST_SUITE_P(Frames, ReferenceOnWorkedExamples, ::testing::ValuesIn(workedExamples()),
                         [](const auto& info) { return info.param.name; });

// A 3 m cantilever: tip deflection P·L³/(3·E·I) = -10 · 300³ / (3 · 20000 ·
// 1234.5) = -3.6452... cm, rotation P·L²/(2·E·I) = -0.01822...; the
// support holds 10 kN and 30 kN·m, and a value exactly on a rounding
// boundary (a 0.125 kN·m moment) accepts both neighbours.
TEST(ReferenceSolver, MatchesHandFormulasAndKeepsBothNeighboursOnABoundary) {
    const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"3", "0", "0", "0", "0", "0", "-10", "0.125"}};
    const Rows members = {{"1", "2", "1", "1", "20000", "100", "1234.5"}};
    const ReferenceResult ref = referenceSolve(nodes, members);
    ASSERT_FALSE(ref.mechanism);
    const double P = -10, L = 300, EI = 20000 * 1234.5, M = 12.5;
    EXPECT_NEAR(ref.displacementValue[1][1], P * L * L * L / (3 * EI) + M * L * L / (2 * EI), 1e-12);
    EXPECT_NEAR(ref.displacementValue[1][2], P * L * L / (2 * EI) + M * L / EI, 1e-14);
    EXPECT_EQ(ref.reaction[0][1].nearest, "10.00");
    // 30 - 0.125, exactly 29.875, and the J-end moment 0.125: boundaries.
    EXPECT_TRUE(ref.reaction[0][2].accepts("29.88") && ref.reaction[0][2].accepts("29.87"));
    EXPECT_TRUE(ref.endForce[0][5].accepts("0.13") && ref.endForce[0][5].accepts("0.12"));
    EXPECT_FALSE(ref.endForce[0][5].accepts("0.14"));
    EXPECT_TRUE(ref.endForce[0][4].other.empty());
    EXPECT_TRUE(std::isfinite(ref.condition) && ref.condition >= 1);
}

TEST(ReferenceSolver, FindsTheMechanismsBuiltAsSuchAndTheNodesThatMove) {
    for (std::int64_t offset : {std::int64_t{0}, std::int64_t{10000} * 10000, std::int64_t{1000000} * 10000}) {
        const FamilyFrame bars = twoBars(offset);
        const ReferenceResult ref = referenceSolve(bars.nodes, bars.members);
        EXPECT_TRUE(ref.mechanism) << bars.name;
        EXPECT_EQ(ref.movingNodes, std::vector<int>{2}) << bars.name;
        const FamilyFrame hinges = threeHingeLine(offset);
        const ReferenceResult h = referenceSolve(hinges.nodes, hinges.members);
        EXPECT_TRUE(h.mechanism) << hinges.name;
        EXPECT_EQ(h.movingNodes, (std::vector<int>{1, 2, 3, 4, 5})) << hinges.name;  // the ends turn on their pins
        const FamilyFrame vee = twoBars(offset, 1);
        EXPECT_FALSE(referenceSolve(vee.nodes, vee.members).mechanism) << vee.name;
    }
}

// The shallow truss is stable, and its supports balance its loads.
TEST(ReferenceSolver, ShallowTrussIsStableAndInEquilibrium) {
    const FamilyFrame f = prattTruss("0.01");
    const ReferenceResult ref = referenceSolve(f.nodes, f.members);
    ASSERT_FALSE(ref.mechanism);
    EXPECT_GT(ref.condition, 1e16);
    // 23 inner bottom nodes at 10 kN: 115 kN at each support.
    EXPECT_EQ(ref.reaction[0][1].nearest, "115.00");
    EXPECT_EQ(ref.reaction[24][1].nearest, "115.00");
    EXPECT_EQ(ref.reaction[0][0].nearest, "0.00");
}

}  // namespace
}  // namespace pf::test

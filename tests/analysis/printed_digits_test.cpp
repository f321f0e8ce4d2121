#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"
#include "tables/number_format.h"

namespace pf::test {
namespace {

// Through the run command, as the menu runs it: every cell the run shows
// is the exact one of the model as typed, or the run refuses the frame.
// Answers from the 96-digit reference (tests/support/reference_solver.h).

int wrongReactions(const ReferenceResult& ref, const FrameSolution& s) {
    int wrong = 0;
    for (std::size_t k = 0; k < ref.reaction.size(); ++k) {
        for (int d = 0; d < 3; ++d) {
            const double v = d == 2 ? s.reaction[k][d] / 100 : s.reaction[k][d];
            wrong += !ref.reaction[k][d].accepts(formatFixed2(v));
        }
    }
    return wrong;
}

TEST(PrintedDigits, StableFramesNearAMechanismShowTheExactCells) {
    std::vector<FamilyFrame> frames;
    for (const char* depth : {"0.1", "0.01"}) frames.push_back(prattTruss(depth));
    for (const char* link : {"0.01", "0.001", "0.0001"}) frames.push_back(rigidLink(link));
    for (std::int64_t km : {0, 1000}) frames.push_back(twoBars(km * 1000 * 10000, 1));
    for (const FamilyFrame& f : randomNearMechanisms(11, 8)) frames.push_back(f);
    int uncheckedWrong = 0, total = 0;
    for (const FamilyFrame& f : frames) {
        const ReferenceResult ref = referenceSolve(f.nodes, f.members);
        const int np = static_cast<int>(f.nodes.size()), ne = static_cast<int>(f.members.size());
        AnalysisRig rig;
        rig.type(f.np, f.nodes, f.ne, f.members);
        if (!rig.command.run()) {
            // The 0.01 m truss: a cell 0.0012 from its boundary with a bound
            // of 0.0014 is not shown to be right, and the run says so.
            EXPECT_GT(ref.condition, 1e16) << f.name;
            continue;
        }
        const CellComparison c = compareCells(ref, rig.displacements(np), rig.forces(ne));
        EXPECT_EQ(c.wrong, 0) << f.name << ": " << c.firstWrong;
        ASSERT_NE(rig.command.solution(), nullptr);
        EXPECT_EQ(wrongReactions(ref, *rig.command.solution()), 0) << f.name;
        total += c.total;

        // The same run without the check: what it is there for.
        AnalysisRig unchecked;
        RunInternals::checkResults(unchecked.command, false);
        unchecked.type(f.np, f.nodes, f.ne, f.members);
        ASSERT_TRUE(unchecked.command.run()) << f.name;
        uncheckedWrong += compareCells(ref, unchecked.displacements(np), unchecked.forces(ne)).wrong;
    }
    std::printf("without the check %d of %d cells wrong; with it none\n", uncheckedWrong, total);
    EXPECT_GT(uncheckedWrong, 0);
}

// Two bars 0.1 mm long, 1000 km out: typed, the second rises 1e-11 m and
// holds the middle node up; in doubles both lie on y = 1000000 exactly, the
// elimination meets a zero pivot, and only the typed decimals can solve it.
// So near a mechanism, the middle node sinks 97.56 km under 1 kN and the
// bars carry 1e7 kN, as the reference has it.
TEST(PrintedDigits, AFrameOnALineOnlyInDoublesSolvesFromTheTypedDecimals) {
    const Rows nodes = {{"1000000", "1000000", "1", "1", "1", "0", "0", "0"},
                        {"1000000.0001", "1000000", "0", "0", "1", "0", "-1", "0"},
                        {"1000000.0002", "1000000.00000000001", "1", "1", "1", "0", "0", "0"}};
    const Rows members = {{"1", "2", "0", "0", "20500", "10", "0"}, {"2", "3", "0", "0", "20500", "10", "0"}};
    const ReferenceResult ref = referenceSolve(nodes, members);
    ASSERT_FALSE(ref.mechanism);
    AnalysisRig rig;
    rig.type("3", nodes, "2", members);
    ASSERT_TRUE(rig.command.run()) << (rig.desktop.messageTexts().empty() ? "" : rig.desktop.messageTexts().back());
    const CellComparison c = compareCells(ref, rig.displacements(3), rig.forces(2));
    EXPECT_EQ(c.wrong, 0) << c.firstWrong;
    EXPECT_EQ(wrongReactions(ref, *rig.command.solution()), 0);
    std::printf("middle node %s cm down, bar force %s kN\n", rig.displacements(3)[1][1].c_str(),
                rig.forces(2)[1][4].c_str());
}

// A mechanism is refused wherever it lies, and the run names the nodes
// that move; a vee 0.1 mm off the line beside it solves.
TEST(PrintedDigits, MechanismsAreRefusedWhereverTheyLie) {
    for (std::int64_t km : {0, 10, 100, 1000, 10000}) {
        const std::int64_t offset = km * 1000 * 10000;
        for (const FamilyFrame& f : {twoBars(offset), threeHingeLine(offset)}) {
            const ReferenceResult ref = referenceSolve(f.nodes, f.members);
            AnalysisRig rig;
            rig.type(f.np, f.nodes, f.ne, f.members);
            EXPECT_FALSE(rig.command.run()) << f.name;
            EXPECT_EQ(rig.desktop.messageTexts(), std::vector<std::string>{kUnstable}) << f.name;
            EXPECT_EQ(rig.command.movingNodes(), ref.movingNodes) << f.name;
        }
        const FamilyFrame vee = twoBars(offset, 1);
        AnalysisRig rig;
        rig.type(vee.np, vee.nodes, vee.ne, vee.members);
        EXPECT_TRUE(rig.command.run()) << vee.name;
        EXPECT_TRUE(rig.command.movingNodes().empty());
    }
}

}  // namespace
}  // namespace pf::test

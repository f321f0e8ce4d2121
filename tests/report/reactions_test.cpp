#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "files/cp932.h"
#include "report/reactions.h"
#include "report_fixture.h"

namespace pf::test {
namespace {

const std::string kHeading = "\" 節点 \",\" 反力 X (kN) \",\" 反力 Y (kN) \",\" 反力 M (kN・m) \"\r\n";

// The reactions file of a worked example after its run, decoded.
std::string reactionsText(const WorkedExample& ex) {
    FinishedRun r(ex);
    EXPECT_TRUE(r.run()) << ex.name;
    const FrameResult frame = r.frame();
    return decodeCp932(reactionsFileBytes(supportReactions(frame), frame.printed.reactionTotal));
}

const WorkedExample& example(const std::string& name) {
    for (const auto& ex : workedExamples()) {
        if (ex.name == name) return ex;
    }
    throw std::runtime_error("no worked example " + name);
}

// Reactions worked out by hand from statics:
// - cantilever, 10 kN down at a 2 m tip: Ry = 10, M = 10·2 = 20;
// - the same under a 10 kN·m tip moment: M = −10, nothing else;
// - propped cantilever, 16 kN at mid-span, the prop pinned: the prop takes
//   5 (= 5P/16), the fixed end 11 and 16·2 − 5·4 = 12 kN·m;
// - portal, 20 kN sway at the top: the bases share the shear (−10.02 and
//   −9.98), the overturning 20·3 = 60 kN·m is taken by ±6.13·4 = 24.52 and
//   the base moments 17.78 + 17.70;
// - tension bar: the fixed end holds −10; the roller's Y and M hold nothing.
TEST(Reactions, MatchTheHandResultsOfTheWorkedExamples) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CantileverUnderForce", "\" 1 \",\"0.00\",\"10.00\",\"20.00\"\r\n\" 合計 \",\"0.00\",\"10.00\",\"20.00\"\r\n"},
        {"CantileverUnderMoment",
         "\" 1 \",\"0.00\",\"0.00\",\"-10.00\"\r\n\" 合計 \",\"0.00\",\"0.00\",\"-10.00\"\r\n"},
        {"CantileverDrawnFromJToI",
         "\" 1 \",\"0.00\",\"10.00\",\"20.00\"\r\n\" 合計 \",\"0.00\",\"10.00\",\"20.00\"\r\n"},
        {"ProppedCantileverWithPin",
         "\" 1 \",\"0.00\",\"11.00\",\"12.00\"\r\n\" 3 \",\"0.00\",\"5.00\",\"0.00\"\r\n"
         "\" 合計 \",\"0.00\",\"16.00\",\"12.00\"\r\n"},
        {"ProppedCantileverWithPinReversed",
         "\" 1 \",\"0.00\",\"11.00\",\"12.00\"\r\n\" 3 \",\"0.00\",\"5.00\",\"0.00\"\r\n"
         "\" 合計 \",\"0.00\",\"16.00\",\"12.00\"\r\n"},
        {"PortalFrame",
         "\" 1 \",\"-10.02\",\"-6.13\",\"17.78\"\r\n\" 4 \",\"-9.98\",\"6.13\",\"17.70\"\r\n"
         "\" 合計 \",\"-20.00\",\"0.00\",\"35.48\"\r\n"},
        {"TensionBar",
         "\" 1 \",\"-10.00\",\"0.00\",\"0.00\"\r\n\" 2 \",\"0.00\",\"0.00\",\"0.00\"\r\n"
         "\" 合計 \",\"-10.00\",\"0.00\",\"0.00\"\r\n"},
    };
    ASSERT_EQ(cases.size(), workedExamples().size());
    for (const auto& [name, rows] : cases) EXPECT_EQ(reactionsText(example(name)), kHeading + rows) << name;
}

// A load typed at a fixed DOF never reaches the solve; it goes straight into
// the support, so the reaction carries it.
TEST(Reactions, TakeLoadsTypedAtFixedDofs) {
    WorkedExample ex = example("CantileverUnderForce");
    ex.nodeRows[0][6] = "-7";  // 7 kN down on the fixed end itself
    ex.nodeRows[0][5] = "3";
    EXPECT_EQ(reactionsText(ex), kHeading +
                                     "\" 1 \",\"-3.00\",\"17.00\",\"20.00\"\r\n"
                                     "\" 合計 \",\"-3.00\",\"17.00\",\"20.00\"\r\n");
}

struct Balance {
    double fx = 0, fy = 0, m = 0;  // kN, kN, kN·cm about the origin
    double size = 0;               // the largest term, for round-off
};

// Every reaction and every load, summed: the frame is in equilibrium.
Balance balance(const FrameResult& frame, const std::vector<Reaction>& reactions) {
    Balance b;
    auto add = [&](double x, double y, double fx, double fy, double m) {
        b.fx += fx;
        b.fy += fy;
        b.m += x * fy - y * fx + m;
        b.size = std::max({b.size, std::abs(fx), std::abs(fy), std::abs(x * fy), std::abs(y * fx), std::abs(m)});
    };
    for (const NodeResult& n : frame.nodes) add(n.x, n.y, n.load[0], n.load[1], n.load[2]);
    for (const Reaction& r : reactions) {
        const NodeResult& n = frame.nodes[static_cast<std::size_t>(r.node - 1)];
        add(n.x, n.y, r.rx, r.ry, r.m);
    }
    return b;
}

void expectBalanced(const FrameResult& frame, const std::string& what) {
    const Balance b = balance(frame, supportReactions(frame));
    const double tol = 1e-9 * std::max(b.size, 1.0);
    EXPECT_NEAR(b.fx, 0, tol) << what;
    EXPECT_NEAR(b.fy, 0, tol) << what;
    EXPECT_NEAR(b.m, 0, tol) << what;
}

TEST(Reactions, BalanceTheLoadsOfEveryWorkedExample) {
    for (const auto& ex : workedExamples()) {
        FinishedRun r(ex);
        ASSERT_TRUE(r.run()) << ex.name;
        expectBalanced(r.frame(), ex.name);
    }
}

TEST(Reactions, BalanceTheLoadsOfRandomFrames) {
    std::mt19937 rng(1013);
    int solved = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const WorkedExample ex = randomFrame(rng);
        FinishedRun r(ex);
        if (!r.run()) continue;
        ++solved;
        expectBalanced(r.frame(), "frame " + std::to_string(trial));
    }
    EXPECT_GT(solved, 100);
}

// The end forces worked out again for the reports are the member-force
// table's, and the ends of a member balance it.
TEST(FrameResult, EndForcesAreTheTablesOnRandomFrames) {
    std::mt19937 rng(2026);
    for (int trial = 0; trial < 40; ++trial) {
        const WorkedExample ex = randomFrame(rng);
        FinishedRun r(ex);
        if (!r.run()) continue;
        const FrameResult f = r.frame();
        for (const MemberResult& m : f.members) {
            for (int p = 0; p < 6; ++p) {
                const double shown = m.localForce[static_cast<std::size_t>(p)] / (p % 3 == 2 ? 100 : 1);
                const double table = std::stod(r.tables.forceGrid.cell(m.number, p + 2));
                EXPECT_NEAR(shown, table, 0.005 + 1e-9 * std::abs(table))
                    << "frame " << trial << " member " << m.number;
            }
        }
    }
}

// A pinned end turns on its own: its rotation makes the end moment zero,
// whatever the node does; a rigid end turns with its node.
TEST(FrameResult, PinnedEndRotationGivesNoEndMoment) {
    FinishedRun r(example("ProppedCantileverWithPin"));
    ASSERT_TRUE(r.run());
    const FrameResult f = r.frame();
    const MemberResult& m = f.members[1];  // rigid at node 2, pinned at node 3 (held against turning)
    const auto rot = m.endRotations();
    EXPECT_EQ(rot[0], f.nodes[1].displacement[2]);
    EXPECT_EQ(f.nodes[2].displacement[2], 0.0);
    const double chord = (m.localDisp[4] - m.localDisp[1]) / m.length;
    EXPECT_NEAR(rot[0] + 2 * rot[1] - 3 * chord, 0, 1e-15);
    EXPECT_GT(std::abs(rot[1]), 1e-3);
}

}  // namespace
}  // namespace pf::test

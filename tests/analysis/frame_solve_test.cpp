#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis_fixture.h"

namespace pf::test {
namespace {

using Message = RecordingDesktop::Message;

const std::vector<std::string> kRigid{"1", "1", "20000", "100", "1000"};

std::vector<std::string> member(const std::string& i, const std::string& j,
                                const std::vector<std::string>& rest = kRigid) {
    std::vector<std::string> row{i, j};
    row.insert(row.end(), rest.begin(), rest.end());
    return row;
}

// Free degrees of freedom are numbered first, then the fixed ones.
TEST(FrameSolve, NumbersFreeDofsFirstThenFixedOnes) {
    AnalysisRig rig;
    rig.type("2", {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "0", "0", "0", "-10", "0"}}, "1",
             {member("1", "2")});

    ASSERT_TRUE(rig.solveOnly());
    ASSERT_NE(rig.command.solution(), nullptr);
    EXPECT_EQ(rig.command.solution()->nf, 3);
    EXPECT_EQ(rig.command.solution()->equation, (std::vector<int>{4, 5, 6, 1, 2, 3}));
}

struct FailingFrame {
    const char* name;
    std::string np;
    Rows nodes;
    std::string ne;
    Rows members;
    std::string message;
};

void PrintTo(const FailingFrame& f, std::ostream* os) { *os << f.name; }

class FailingFrameTest : public ::testing::TestWithParam<FailingFrame> {};

// Each failure shows its own message only, and neither result table changes.
TEST_P(FailingFrameTest, ShowsItsMessageAndLeavesTheResultTables) {
    const FailingFrame& f = GetParam();
    AnalysisRig rig;
    rig.type(workedExamples().front());
    ASSERT_TRUE(rig.command.run());
    const Rows dispBefore = rig.displacements(100);
    const Rows forcesBefore = rig.forces(100);
    rig.desktop.messages.clear();

    for (int r = 1; r <= 100; ++r) {  // a clean slate for the typed frame
        for (int c = 1; c <= 9; ++c) {
            rig.tables.nodeGrid.setRow(r);
            rig.tables.nodeGrid.setCol(c);
            rig.tables.nodeGrid.setText("");
            rig.tables.memberGrid.setRow(r);
            rig.tables.memberGrid.setCol(std::min(c, 8));
            rig.tables.memberGrid.setText("");
        }
    }
    rig.type(f.np, f.nodes, f.ne, f.members);
    EXPECT_FALSE(rig.command.run());

    EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{f.message, Icon::Warning}}));
    EXPECT_EQ(rig.displacements(100), dispBefore);
    EXPECT_EQ(rig.forces(100), forcesBefore);
}

const Rows kFixed2{{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "1", "1", "1", "0", "0", "0"}};
const Rows kCantileverNodes{{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "0", "0", "0", "-10", "0"}};
// Pinned column bases, a 4 m by 3 m portal.
const Rows kPortalNodes{{"0", "0", "1", "1", "0", "0", "0", "0"},
                        {"0", "3", "0", "0", "0", "10", "0", "0"},
                        {"4", "3", "0", "0", "0", "0", "0", "0"},
                        {"4", "0", "1", "1", "0", "0", "0", "0"}};
const std::vector<std::string> kBar{"0", "0", "20000", "100", "1000"};

// Three nodes on one inclined line joined by two pin-ended bars: the middle
// node can move across the line. In binary the three points are on a line
// only up to rounding, so the stiffness matrix is singular only up to
// rounding too.
const Rows kLinkageNodes{{"0", "0", "1", "1", "1", "0", "0", "0"},
                         {"1.1", "2.3", "0", "0", "1", "3", "-4", "0"},
                         {"2.2", "4.6", "1", "1", "1", "0", "0", "0"}};

INSTANTIATE_TEST_SUITE_P(
    Frames, FailingFrameTest,
    ::testing::Values(FailingFrame{"EveryDofFixed",
                                   "2",
                                   kFixed2,
                                   "1",
                                   {member("1", "2")},
                                   withCause(kSupportError, "全ての支持条件が 1 で、動ける変位がありません")},
                      FailingFrame{"EveryDofFree",
                                   "1",
                                   {{"0", "0", "0", "0", "0", "0", "0", "0"}},
                                   "0",
                                   {},
                                   withCause(kSupportError, "全ての支持条件が 0 で、架構を支える支点がありません")},
                      FailingFrame{"NoNodes", "0", {}, "0", {}, withCause(kSupportError, "節点がありません")},
                      FailingFrame{"CoincidingEndNodes",
                                   "3",
                                   {kCantileverNodes[0], kCantileverNodes[1], {"2", "0", "0", "0", "0", "0", "0", "0"}},
                                   "2",
                                   {member("1", "2"), member("2", "3")},
                                   withCause(kZeroLength, "部材 2 の両端（節点 2 と節点 3）が同じ位置にあります")},
                      FailingFrame{"Type4Cantilever", "2", kCantileverNodes, "1", {member("1", "2", kBar)}, kUnstable},
                      FailingFrame{"AllType4Portal",
                                   "4",
                                   kPortalNodes,
                                   "3",
                                   {member("1", "2", kBar), member("2", "3", kBar), member("4", "3", kBar)},
                                   kUnstable},
                      FailingFrame{"NoMembers", "2", kCantileverNodes, "0", {}, kUnstable},
                      FailingFrame{"NearlySingularLinkage",
                                   "3",
                                   kLinkageNodes,
                                   "2",
                                   {member("1", "2", kBar), member("2", "3", kBar)},
                                   kUnstable},
                      // Row 3 holds coordinates, but it is not part of a 2-node model.
                      FailingFrame{"EndNodeAboveNp",
                                   "2",
                                   {kCantileverNodes[0], kCantileverNodes[1], {"4", "0", "0", "0", "0", "0", "0", "0"}},
                                   "1",
                                   {member("1", "3")},
                                   inputError("部材 1 の J 端番号: 節点 3 はありません（節点数 2）")},
                      FailingFrame{"EndNodeZero",
                                   "2",
                                   kCantileverNodes,
                                   "1",
                                   {member("0", "2")},
                                   inputError("部材 1 の I 端番号: 節点 0 はありません（節点数 2）")},
                      // A node that does not exist is refused when the member table is
                      // read, before any length is worked out, whichever member comes first.
                      FailingFrame{"EndNodeOutsideBeforeZeroLength",
                                   "2",
                                   kCantileverNodes,
                                   "2",
                                   {member("1", "5"), member("2", "2")},
                                   inputError("部材 1 の J 端番号: 節点 5 はありません（節点数 2）")},
                      FailingFrame{"EndNodeOutsideAfterZeroLength",
                                   "2",
                                   kCantileverNodes,
                                   "2",
                                   {member("2", "2"), member("1", "5")},
                                   inputError("部材 2 の J 端番号: 節点 5 はありません（節点数 2）")},
                      FailingFrame{"BothEndsOnOneNode",
                                   "2",
                                   kCantileverNodes,
                                   "1",
                                   {member("2", "2")},
                                   withCause(kZeroLength, "部材 1 の両端が同じ節点 2 です")},
                      FailingFrame{"EmptyLoadCell",
                                   "2",
                                   {kCantileverNodes[0], {"2", "0", "0", "0", "0", "0", "", "0"}},
                                   "1",
                                   {member("1", "2")},
                                   inputError("節点 2 の 荷重 Y が空欄です")},
                      // A code of 2 is refused as typed, not left to fail the solve.
                      FailingFrame{"SupportCode2",
                                   "2",
                                   {kCantileverNodes[0], {"2", "0", "2", "0", "0", "0", "-10", "0"}},
                                   "1",
                                   {member("1", "2")},
                                   inputError("節点 2 の 支持 X「2」は 0 でも 1 でもありません")},
                      FailingFrame{"MomentOverflowingInKNcm",
                                   "2",
                                   {kCantileverNodes[0], {"2", "0", "0", "0", "0", "0", "0", "1e307"}},
                                   "1",
                                   {member("1", "2")},
                                   inputError("節点 2 の 荷重 M「1e307」は大きすぎます")},
                      FailingFrame{"LengthOverflows",
                                   "2",
                                   {kCantileverNodes[0], {"1e306", "1e306", "0", "0", "0", "0", "-10", "0"}},
                                   "1",
                                   {member("1", "2")},
                                   kUnstable},
                      // A soft, long cantilever under the largest load: the deflection
                      // overflows.
                      FailingFrame{"DisplacementOverflows",
                                   "2",
                                   {kCantileverNodes[0], {"30000", "0", "0", "0", "0", "0", "-1e308", "0"}},
                                   "1",
                                   {member("1", "2", {"1", "1", "1", "1", "1"})},
                                   kUnstable}),
    [](const auto& info) { return info.param.name; });

// The same portal with rigid members is stable, so the failure above is the
// pins, not the geometry.
TEST(FrameSolve, PinnedBasePortalWithRigidMembersSolves) {
    AnalysisRig rig;
    rig.type("4", kPortalNodes, "3", {member("1", "2"), member("2", "3"), member("4", "3")});
    EXPECT_TRUE(rig.solveOnly());
    EXPECT_TRUE(rig.desktop.messages.empty());
}

// Frames from the field whose last pivot the old relative test let through,
// and members without stiffness in a mode: each is a mechanism.
INSTANTIATE_TEST_SUITE_P(
    Mechanisms, FailingFrameTest,
    ::testing::Values(
        // Three bars between two ground pins, ordinary sections: the old run
        // printed a displacement of -3066632749402.25 cm.
        FailingFrame{
            "FourBarLinkage",
            "4",
            {{"-1.071367", "9", "1", "1", "1", "0", "0", "0"},
             {"-3.8", "8", "0", "0", "1", "1", "3", "0"},
             {"-18.6", "-2.34", "0", "0", "1", "0", "-5", "0"},
             {"-18.012211", "18.23", "1", "1", "1", "0", "0", "0"}},
            "3",
            {member("1", "2", {"0", "0", "20000", "229", "625"}), member("2", "3", {"0", "0", "20000", "272", "28917"}),
             member("3", "4", {"0", "0", "20500", "22", "649"})},
            kUnstable},
        // A column of A = 6231 cm² and I = 13 cm⁴ on a pinned base, tied to a
        // stiff one by a bar of 9038 cm²: the storey sways freely.
        FailingFrame{
            "PinnedColumnsOfExtremeSectionsTiedByABar",
            "4",
            {{"0", "0", "1", "1", "0", "0", "0", "0"},
             {"7.3", "0", "1", "1", "0", "0", "0", "0"},
             {"0.4", "3.9", "0", "0", "0", "10", "-20", "0"},
             {"7.1", "4.6", "0", "0", "0", "0", "-20", "0"}},
            "3",
            {member("1", "3", {"1", "1", "20500", "6231", "13"}), member("2", "4", {"1", "1", "20500", "300", "32767"}),
             member("3", "4", {"0", "0", "20500", "9038", "1"})},
            kUnstable},
        // E·I = 0 leaves a rigid member no bending: a cantilever of it is a
        // bar that can swing.
        FailingFrame{"CantileverWithoutI",
                     "2",
                     kCantileverNodes,
                     "1",
                     {member("1", "2", {"1", "1", "20000", "100", "0"})},
                     kUnstable},
        FailingFrame{"CantileverWithoutE",
                     "2",
                     kCantileverNodes,
                     "1",
                     {member("1", "2", {"1", "1", "0", "100", "1000"})},
                     kUnstable},
        // E·A = 0: the bracing bar of a braced linkage holds nothing.
        FailingFrame{
            "BracingBarWithoutA",
            "4",
            {kLinkageNodes[0], kLinkageNodes[1], kLinkageNodes[2], {"2.2", "0", "1", "1", "1", "0", "0", "0"}},
            "3",
            {member("1", "2", kBar), member("2", "3", kBar), member("4", "2", {"0", "0", "20000", "0", "1000"})},
            kUnstable}),
    [](const auto& info) { return info.param.name; });

// A stable member at the edge of the input range: 100 m long, inclined,
// A = 32767 cm² and I = 1 cm⁴, so its bending pivot is about 1e-12 of its
// axial stiffness. It solves, and its tip moves as the cantilever formulas
// say: along the member F·L/(E·A), across it F·L³/(3·E·I).
TEST(FrameSolve, SlenderInclinedCantileverAtTheRangeEdgeSolves) {
    AnalysisRig rig;
    rig.type("2", {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"60", "80", "0", "0", "0", "0", "-1", "0"}}, "1",
             {member("1", "2", {"1", "1", "32767", "32767", "1"})});
    ASSERT_TRUE(rig.solveOnly()) << testing::PrintToString(rig.desktop.messageTexts());
    const double L = 10000, E = 32767, A = 32767, I = 1, c = 0.6, s = 0.8;
    const double along = -s * L / (E * A), across = -c * L * L * L / (3 * E * I);  // F = (0, -1)
    const double expected[3] = {along * c - across * s, along * s + across * c, -c * L * L / (2 * E * I)};
    // The elimination without pivoting loses about twelve of its sixteen
    // digits to a spread of 1e12 between the stiffnesses.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(rig.command.solution()->displacement[1][k], expected[k], 1e-3 * std::fabs(expected[k])) << k;
    }
}

// Sections as engineers have them: a 3 m cantilever of A = 1.5 cm² and an
// H-588×300's I = 118,000 cm⁴, E = 20,000 kN/cm², under 10 kN along it and
// 1,000 kN down at the tip. By hand: along P·L/(E·A) = 10·300/(20000·1.5)
// = 0.1 cm; across P·L³/(3·E·I) = 1000·300³/(3·20000·118000) = 3.8136 cm;
// the tip turns P·L²/(2·E·I) = 0.0191 rad. Read as whole numbers, A = 2 and
// the tip would move 0.075 cm, and I could not be typed at all.
TEST(FrameSolve, FractionalAndLargeSectionsGiveTheHandFormulas) {
    AnalysisRig rig;
    rig.type("2", {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"3", "0", "0", "0", "0", "10", "-1000", "0"}}, "1",
             {member("1", "2", {"1", "1", "20000", "1.5", "118000"})});
    ASSERT_TRUE(rig.command.run()) << testing::PrintToString(rig.desktop.messageTexts());
    const double L = 300, E = 20000, A = 1.5, I = 118000;
    const auto& tip = rig.command.solution()->displacement.at(1);
    EXPECT_NEAR(tip[0], 10 * L / (E * A), 1e-12);
    EXPECT_NEAR(tip[1], -1000 * L * L * L / (3 * E * I), 1e-12);
    EXPECT_NEAR(tip[2], -1000 * L * L / (2 * E * I), 1e-14);
    EXPECT_EQ(rig.displacements(2)[1], (std::vector<std::string>{"0.10", "-3.81", "-0.02"}));
    // The support holds the load: -10 along, 1000 up, 1000·3 = 3000 kN·m.
    EXPECT_EQ(rig.forces(1)[0],
              (std::vector<std::string>{"3.00", "-10.00", "1000.00", "3000.00", "10.00", "-1000.00", "0.00"}));
}

// A negative modulus is a typing error the readers accept; the member still
// holds the frame together, so the run goes through with the numbers as
// typed: the deflection turns over, the end forces stay what equilibrium
// says.
TEST(FrameSolve, NegativeModulusIsSolvedAsTyped) {
    AnalysisRig rig;
    rig.type("2", kCantileverNodes, "1", {member("1", "2", {"1", "1", "-20000", "100", "1000"})});
    ASSERT_TRUE(rig.command.run());
    EXPECT_EQ(rig.displacements(2)[1], (std::vector<std::string>{"0.00", "1.33", "0.01"}));
    EXPECT_EQ(rig.forces(1)[0], (std::vector<std::string>{"2.00", "0.00", "10.00", "20.00", "0.00", "-10.00", "0.00"}));
}

// The linkage braced by a third bar from the support is a stable truss.
TEST(FrameSolve, LinkageBracedByAThirdBarSolves) {
    AnalysisRig rig;
    Rows nodes = kLinkageNodes;
    nodes.push_back({"2.2", "0", "1", "1", "1", "0", "0", "0"});
    rig.type("4", nodes, "3", {member("1", "2", kBar), member("2", "3", kBar), member("4", "2", kBar)});
    EXPECT_TRUE(rig.solveOnly());
    EXPECT_TRUE(rig.desktop.messages.empty());
}

// Codes of 2 would number equations past 300; the reader refuses the first
// of them, so the numbering never sees one.
TEST(FrameSolve, SupportCodesThatWouldNumberPast300AreRefusedAsRead) {
    AnalysisRig rig;
    Rows nodes{{"0", "0", "1", "1", "1", "0", "0", "0"}};
    for (int k = 2; k <= 100; ++k) nodes.push_back({std::to_string(k), "0", "2", "2", "2", "0", "0", "0"});
    rig.type("100", nodes, "1", {member("1", "2")});
    EXPECT_FALSE(rig.solveOnly());
    EXPECT_EQ(rig.desktop.messageTexts(),
              std::vector<std::string>{inputError("節点 2 の 支持 X「2」は 0 でも 1 でもありません")});
}

// A node count left above the limit by a failed read runs the numbering
// past the arrays: "unstable", and the displacement writer shows nothing.
TEST(FrameSolve, CountLeftAboveTheLimitByAFailedReadIsUnstable) {
    AnalysisRig rig;
    rig.type(workedExamples().front());
    ASSERT_TRUE(rig.command.run());
    const Rows dispBefore = rig.displacements(100);
    rig.desktop.messages.clear();
    rig.tables.nodeCountText.setText("10001");

    EXPECT_FALSE(rig.command.confirmNodes());
    const std::optional<RunRefusal> refused = rig.command.stages().solve();
    rig.command.stages().writeResultTables();

    EXPECT_EQ(rig.desktop.messageTexts(), (std::vector<std::string>{inputError("節点 3 の X (m) が空欄です")}));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(messageText(*refused), kUnstable);
    EXPECT_EQ(rig.displacements(100), dispBefore);
}

}  // namespace
}  // namespace pf::test

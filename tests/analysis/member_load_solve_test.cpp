#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/frame_solve.h"
#include "support/reference_solver.h"
#include "support/solver_probe.h"
#include "support/worked_examples.h"

namespace pf::test {
namespace {

using Kind = MemberLoadKind;
using Direction = MemberLoadDirection;
using Cells3 = std::array<std::string, 3>;
using Cells7 = std::array<std::string, 7>;

// A frame typed as the tables would hand it to the solve: every number
// with its text, in the tables' units (m, kN, kN·m, kN/m, kN/m³).
struct Model {
    FrameInput input;

    void node(const std::string& x, const std::string& y, std::array<int, 3> support,
              const std::array<std::string, 3>& load = {"0", "0", "0"}) {
        NodeInput& n = input.nodes.emplace_back();
        n.x = std::stod(x) * 100;
        n.y = std::stod(y) * 100;
        n.xText = x;
        n.yText = y;
        n.support = support;
        n.load = {std::stod(load[0]), std::stod(load[1]), std::stod(load[2]) * 100};
        n.loadText = load;
    }
    void member(int i, int j, EndCondition ends = EndCondition::RigidRigid, const std::string& a = "100") {
        MemberInput& m = input.members.emplace_back();
        m.ni = i;
        m.nj = j;
        m.ends = ends;
        m.E = 20000;
        m.A = std::stod(a);
        m.I = 10000;
        m.eText = "20000";
        m.aText = a;
        m.iText = "10000";
    }
    void load(int member, Kind kind, Direction direction, const std::string& value1, const std::string& value2 = "",
              const std::string& a = "") {
        MemberLoadInput& l = input.memberLoads.emplace_back();
        l.member = member;
        l.kind = kind;
        l.direction = direction;
        const double scale = kind == Kind::Point ? 1 : kind == Kind::SelfWeight ? 1e-6 : 1e-2;
        l.value1 = std::stod(value1) * scale;
        l.value2 = value2.empty() ? 0 : std::stod(value2) / 100;
        l.a = a.empty() ? 0 : std::stod(a) * 100;
        l.value1Text = value1;
        l.value2Text = value2;
        l.aText = a;
    }
};

const std::array<int, 3> kFixed{1, 1, 1}, kPinned{1, 1, 0}, kFree{0, 0, 0};

// The cells a run prints; with `check` false, the solve in doubles alone,
// which the check would otherwise correct.
PrintedResults solved(const FrameInput& input, bool check = true) {
    FrameSolver solver;
    SolverProbe::checkResults(solver, check);
    SolveResult r = solver.solve(input);
    EXPECT_TRUE(r.ok()) << r.detail;
    return r.ok() ? r.solution->printed : PrintedResults{};
}

Cells3 spanOf(const PrintedResults& p, int member) {
    for (const auto& s : p.span) {
        if (s.member == member) return s.cells;
    }
    ADD_FAILURE() << "no span cells for member " << member;
    return {};
}

// Single 6 m beams whose every cell the beam tables give: one member,
// its end conditions and supports, 10 kN/m down or 12 kN down 2 m from I.
struct BeamCase {
    const char* name;
    EndCondition ends;
    std::array<int, 3> supportI, supportJ;
    bool point;  // 12 kN at 2 m, else 10 kN/m over the whole member
    Cells7 member;
    Cells3 span;
    std::array<Cells3, 2> reaction;
    Cells3 total;
};

void PrintTo(const BeamCase& c, std::ostream* os) { *os << c.name; }

class BeamCaseTest : public ::testing::TestWithParam<BeamCase> {};

TEST_P(BeamCaseTest, PrintsTheBeamTablesAnswers) {
    const BeamCase& c = GetParam();
    Model m;
    m.node("0", "0", c.supportI);
    m.node("6", "0", c.supportJ);
    m.member(1, 2, c.ends);
    if (c.point) {
        m.load(1, Kind::Point, Direction::GlobalY, "-12", "", "2");
    } else {
        m.load(1, Kind::Uniform, Direction::Local, "-10");
    }
    // The solve in doubles and the check each print them.
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "checked" : "in doubles alone");
        const PrintedResults p = solved(m.input, check);
        ASSERT_EQ(p.member.size(), 1u);
        EXPECT_EQ(p.member[0], c.member);
        ASSERT_EQ(p.span.size(), 1u);
        EXPECT_EQ(p.span[0].member, 1);
        EXPECT_EQ(p.span[0].cells, c.span);
        EXPECT_EQ(p.reaction[0], c.reaction[0]);
        EXPECT_EQ(p.reaction[1], c.reaction[1]);
        EXPECT_EQ(p.reactionTotal, c.total);
    }
}

// wL²/12 at fixed ends and wL²/24 at mid-span; the propped beam's 5wL/8,
// wL²/8 and its peak 9wL²/128 = 25.3125 at 3.75 m (mid-span 22.5); the
// simply supported wL²/8 and Pab/L = 16 under the load (mid-span 12).
// The propped beam is typed both ways: a rigid member on a node free to
// turn, and a member pinned at that end.
INSTANTIATE_TEST_SUITE_P(
    Beams, BeamCaseTest,
    ::testing::Values(BeamCase{"FixedEnded",
                               EndCondition::RigidRigid,
                               kFixed,
                               {0, 1, 1},
                               false,
                               {"6.00", "0.00", "30.00", "30.00", "0.00", "30.00", "-30.00"},
                               {"0.00", "-30.00", "15.00"},
                               {Cells3{"0.00", "30.00", "30.00"}, Cells3{"0.00", "30.00", "-30.00"}},
                               {"0.00", "60.00", "0.00"}},
                      BeamCase{"ProppedByItsNode",
                               EndCondition::RigidRigid,
                               kFixed,
                               {1, 1, 0},
                               false,
                               {"6.00", "0.00", "37.50", "45.00", "0.00", "22.50", "0.00"},
                               {"0.00", "-45.00", "22.50"},
                               {Cells3{"0.00", "37.50", "45.00"}, Cells3{"0.00", "22.50", "0.00"}},
                               {"0.00", "60.00", "45.00"}},
                      BeamCase{"PinnedAtJ",
                               EndCondition::RigidPin,
                               kFixed,
                               {0, 1, 1},
                               false,
                               {"6.00", "0.00", "37.50", "45.00", "0.00", "22.50", "0.00"},
                               {"0.00", "-45.00", "22.50"},
                               {Cells3{"0.00", "37.50", "45.00"}, Cells3{"0.00", "22.50", "0.00"}},
                               {"0.00", "60.00", "45.00"}},
                      BeamCase{"PinnedAtI",
                               EndCondition::PinRigid,
                               {0, 1, 1},
                               kFixed,
                               false,
                               {"6.00", "0.00", "22.50", "0.00", "0.00", "37.50", "-45.00"},
                               {"6.00", "-45.00", "22.50"},
                               {Cells3{"0.00", "22.50", "0.00"}, Cells3{"0.00", "37.50", "-45.00"}},
                               {"0.00", "60.00", "-45.00"}},
                      BeamCase{"SimplyUniform",
                               EndCondition::PinPin,
                               kFixed,
                               {0, 1, 1},
                               false,
                               {"6.00", "0.00", "30.00", "0.00", "0.00", "30.00", "0.00"},
                               {"3.00", "45.00", "45.00"},
                               {Cells3{"0.00", "30.00", "0.00"}, Cells3{"0.00", "30.00", "0.00"}},
                               {"0.00", "60.00", "0.00"}},
                      BeamCase{"SimplyPoint",
                               EndCondition::PinPin,
                               kFixed,
                               {0, 1, 1},
                               true,
                               {"6.00", "0.00", "8.00", "0.00", "0.00", "4.00", "0.00"},
                               {"2.00", "16.00", "12.00"},
                               {Cells3{"0.00", "8.00", "0.00"}, Cells3{"0.00", "4.00", "0.00"}},
                               {"0.00", "12.00", "0.00"}},
                      BeamCase{"FixedPoint",
                               EndCondition::RigidRigid,
                               kFixed,
                               {0, 1, 1},
                               true,
                               // Pab²/L² = 10.67 and Pa²b/L² = 5.33; Q_I = Pb²(3a + b)/L³ = 8.89;
                               // under the load 7.11, at mid-span 4.
                               {"6.00", "0.00", "8.89", "10.67", "0.00", "3.11", "-5.33"},
                               {"0.00", "-10.67", "4.00"},
                               {Cells3{"0.00", "8.89", "10.67"}, Cells3{"0.00", "3.11", "-5.33"}},
                               {"0.00", "12.00", "5.33"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The propped beam's far end turns by wL³/(48EI) = 2.25·10⁻³ rad.
TEST(MemberLoadSolve, ProppedBeamsFreeEndTurnsByTheBeamTablesAngle) {
    Model m;
    m.node("0", "0", kFixed);
    m.node("6", "0", {1, 1, 0});
    m.member(1, 2);
    m.load(1, Kind::Uniform, Direction::GlobalY, "-10");
    const PrintedResults p = solved(m.input);
    ASSERT_EQ(p.rotationMilli.size(), 2u);
    EXPECT_EQ(p.rotationMilli[1], "2.25");
    EXPECT_EQ(p.displacement[1], (Cells3{"0.00", "0.00", "0.00"}));
}

// A 5 m rafter rising 3 m over 4 m, simply supported, under 2 kN/m in
// global Y per member length: 10 kN in all, 5 kN a support; across the
// member 1.6 kN/m (q L²/8 = 5 kN·m at mid-span), along it 1.2 kN/m, which
// the two ends share. Typed as self-weight it is the same: 2 kN/m is
// 80 kN/m³ on 250 cm².
TEST(MemberLoadSolve, SlopedRafterLoadedPerMemberLength) {
    for (const bool selfWeight : {false, true}) {
        for (const bool check : {false, true}) {
            Model m;
            m.node("0", "0", kFixed);
            m.node("4", "3", {0, 1, 1});
            m.member(1, 2, EndCondition::PinPin, selfWeight ? "250" : "100");
            if (selfWeight) {
                m.load(1, Kind::SelfWeight, Direction::Local, "80");
            } else {
                m.load(1, Kind::Uniform, Direction::GlobalY, "-2");
            }
            const PrintedResults p = solved(m.input, check);
            SCOPED_TRACE(std::string(selfWeight ? "self-weight" : "uniform in global Y") + (check ? ", checked" : ""));
            EXPECT_EQ(p.member[0], (Cells7{"5.00", "3.00", "4.00", "0.00", "3.00", "4.00", "0.00"}));
            EXPECT_EQ(spanOf(p, 1), (Cells3{"2.50", "5.00", "5.00"}));
            EXPECT_EQ(p.reaction[0], (Cells3{"0.00", "5.00", "0.00"}));
            EXPECT_EQ(p.reaction[1], (Cells3{"0.00", "5.00", "0.00"}));
            EXPECT_EQ(p.reactionTotal, (Cells3{"0.00", "10.00", "0.00"}));
        }
    }
}

// A load in global X on the same rafter, and the rafter typed from J to I:
// the member's own axes turn with it, the supports' shares do not.
TEST(MemberLoadSolve, GlobalXOnTheRafterAndTheRafterReversed) {
    Model m;
    m.node("0", "0", kFixed);
    m.node("4", "3", {0, 1, 1});
    m.member(2, 1, EndCondition::PinPin);
    m.load(1, Kind::Uniform, Direction::GlobalX, "2");  // 10 kN to the right
    const PrintedResults p = solved(m.input);
    // The roller takes no X: node 1 takes all 10 kN, leftwards; about node
    // 1 the load's moment 10·1.5 is balanced by the roller's 4·R.
    EXPECT_EQ(p.reaction[0], (Cells3{"-10.00", "-3.75", "0.00"}));
    EXPECT_EQ(p.reaction[1], (Cells3{"0.00", "3.75", "0.00"}));
    EXPECT_EQ(p.reactionTotal, (Cells3{"-10.00", "0.00", "0.00"}));
    // From J = node 2 down to I = node 1, local x is (−0.8, −0.6): the load
    // is −1.6 kN/m along and +1.2 kN/m across: wL²/8 = 3.75 at mid-span.
    EXPECT_EQ(spanOf(p, 1), (Cells3{"2.50", "-3.75", "-3.75"}));
}

// Several rows on one member add up; members without rows have no span
// cells, and the loaded ones come in member order whatever the rows' order.
TEST(MemberLoadSolve, RowsAddUpAndSpanCellsComeInMemberOrder) {
    Model m;
    m.node("0", "0", kFixed);
    m.node("0", "4", kFree);
    m.node("6", "4", kFree);
    m.node("6", "0", kFixed);
    m.member(1, 2);
    m.member(2, 3);
    m.member(3, 4);
    m.load(3, Kind::Point, Direction::Local, "5", "", "2");
    m.load(2, Kind::Uniform, Direction::GlobalY, "-4");
    m.load(2, Kind::Trapezoid, Direction::GlobalY, "-6", "-6");
    const PrintedResults p = solved(m.input);
    ASSERT_EQ(p.span.size(), 2u);
    EXPECT_EQ(p.span[0].member, 2);
    EXPECT_EQ(p.span[1].member, 3);

    Model one = m;
    one.input.memberLoads.erase(one.input.memberLoads.begin() + 1, one.input.memberLoads.end());
    one.load(2, Kind::Uniform, Direction::Local, "-10");
    const PrintedResults q = solved(one.input);
    EXPECT_EQ(q.member, p.member);
    EXPECT_EQ(q.span[0].cells, p.span[0].cells);
    EXPECT_EQ(q.reaction, p.reaction);
    EXPECT_EQ(q.displacement, p.displacement);
}

// A point load on a member is the same frame as the member cut there with
// the load on the new node: every cell the two share prints the same, for
// every end condition, on a skew member, in each direction. Nothing here
// depends on the closed forms: the cut frame has no member loads.
struct CutCase {
    const char* name;
    EndCondition ends;
    Direction direction;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class PointLoadCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(PointLoadCutTest, MatchesTheMemberCutAtTheLoad) {
    const CutCase& c = GetParam();
    // A portal whose right column leans: 3 m over 4 m, loaded 2 m up it
    // (1.2 m across, 1.6 m up), 20 kN in the given direction.
    Model loaded;
    loaded.node("0", "0", kFixed);
    loaded.node("0", "4", kFree);
    loaded.node("6", "4", kFree);
    loaded.node("9", "0", kFixed);
    loaded.member(1, 2);
    loaded.member(2, 3);
    loaded.member(4, 3, c.ends);
    loaded.load(3, Kind::Point, c.direction, "20", "", "2");

    // The local y of 4 → 3 is (−0.8, −0.6).
    const char* fx = c.direction == Direction::GlobalX ? "20" : c.direction == Direction::Local ? "-16" : "0";
    const char* fy = c.direction == Direction::GlobalY ? "20" : c.direction == Direction::Local ? "-12" : "0";
    Model cut;
    cut.node("0", "0", kFixed);
    cut.node("0", "4", kFree);
    cut.node("6", "4", kFree);
    cut.node("9", "0", kFixed);
    cut.node("7.8", "1.6", kFree, {fx, fy, "0"});
    cut.member(1, 2);
    cut.member(2, 3);
    const bool pinI = pinnedAtI(c.ends), pinJ = pinnedAtJ(c.ends);
    cut.member(4, 5, pinI ? EndCondition::PinRigid : EndCondition::RigidRigid);
    cut.member(5, 3, pinJ ? EndCondition::RigidPin : EndCondition::RigidRigid);

    const PrintedResults p = solved(loaded.input), q = solved(cut.input);
    ASSERT_EQ(q.member.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(p.displacement[k], q.displacement[k]) << "node " << k + 1;
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(p.reaction[k], q.reaction[k]) << "node " << k + 1;
    EXPECT_EQ(p.reactionTotal[0], q.reactionTotal[0]);
    EXPECT_EQ(p.reactionTotal[1], q.reactionTotal[1]);
    EXPECT_EQ(p.member[0], q.member[0]);
    EXPECT_EQ(p.member[1], q.member[1]);
    // The loaded member's I end is the first piece's, its J end the second's.
    EXPECT_EQ((std::vector<std::string>{p.member[2][1], p.member[2][2], p.member[2][3]}),
              (std::vector<std::string>{q.member[2][1], q.member[2][2], q.member[2][3]}));
    EXPECT_EQ((std::vector<std::string>{p.member[2][4], p.member[2][5], p.member[2][6]}),
              (std::vector<std::string>{q.member[3][4], q.member[3][5], q.member[3][6]}));
}

INSTANTIATE_TEST_SUITE_P(EveryEndAndDirection, PointLoadCutTest,
                         ::testing::Values(CutCase{"RigidLocal", EndCondition::RigidRigid, Direction::Local},
                                           CutCase{"RigidGlobalX", EndCondition::RigidRigid, Direction::GlobalX},
                                           CutCase{"RigidPinGlobalY", EndCondition::RigidPin, Direction::GlobalY},
                                           CutCase{"PinRigidLocal", EndCondition::PinRigid, Direction::Local},
                                           CutCase{"PinPinGlobalX", EndCondition::PinPin, Direction::GlobalX}),
                         [](const auto& info) { return std::string(info.param.name); });

double number(const std::string& cell) { return std::stod(cell); }

// Every member of a loaded portal is in equilibrium under its printed end
// forces and its loads, and so is the whole frame under the printed
// reactions, the nodal loads and the member loads, to the cells' rounding.
TEST(MemberLoadSolve, EveryMemberAndTheFrameBalanceFromThePrintedCells) {
    Model m;
    m.node("0", "0", kFixed);
    m.node("0", "4", kFree, {"8", "0", "0"});
    m.node("6", "4", kFree);
    m.node("6", "0", kPinned);
    m.member(1, 2);
    m.member(2, 3);
    m.member(3, 4);
    m.load(2, Kind::Uniform, Direction::GlobalY, "-10");
    m.load(2, Kind::Trapezoid, Direction::Local, "-2", "-8");
    m.load(2, Kind::Point, Direction::GlobalY, "-15", "", "4.5");
    m.load(1, Kind::Point, Direction::GlobalX, "6", "", "1");
    const PrintedResults p = solved(m.input);
    ASSERT_EQ(p.member.size(), 3u);
    // The beam: across it −10 − (2..8) kN/m and −15 kN at 4.5 m: 60 + 30 +
    // 15 kN down; about I, 60·3 + (12·3 + 18·4) + 15·4.5 kN·m.
    const auto& beam = p.member[1];
    EXPECT_NEAR(number(beam[1]) + number(beam[4]), 0, 0.011);
    EXPECT_NEAR(number(beam[2]) + number(beam[5]) - 105, 0, 0.011);
    EXPECT_NEAR(number(beam[3]) + number(beam[6]) + 6 * number(beam[5]) - 355.5, 0, 0.08);
    // The left column, I at the base: 6 kN in global X at 1 m is −6 kN
    // across it (local y is −X).
    const auto& column = p.member[0];
    EXPECT_NEAR(number(column[1]) + number(column[4]), 0, 0.011);
    EXPECT_NEAR(number(column[2]) + number(column[5]) - 6, 0, 0.011);
    EXPECT_NEAR(number(column[3]) + number(column[6]) + 4 * number(column[5]) - 6 * 1, 0, 0.06);
    // The frame: the reactions' sums are the 合計 row, and they balance 8 + 6
    // kN in X and 105 kN in Y.
    double x = 0, y = 0;
    for (const auto& r : p.reaction) {
        x += number(r[0]);
        y += number(r[1]);
    }
    EXPECT_NEAR(x, number(p.reactionTotal[0]), 0.021);
    EXPECT_NEAR(y, number(p.reactionTotal[1]), 0.021);
    EXPECT_EQ(p.reactionTotal[0], "-14.00");
    EXPECT_EQ(p.reactionTotal[1], "105.00");
}

// The fixed-end forces of the solve in doubles made wrong (a moment 1 kN·m
// off at each end of every loaded member): the check of the cells finds
// the printed ones wrong and prints the solution it formed from the typed
// decimals, every cell as without the fault. Without the check the fault
// shows. Two frames: a portal, whose nodes the fault moves, and a beam
// between held nodes, which nothing moves: there only the fixed-end forces
// carry the fault, and a look at the residual alone would see none.
TEST(MemberLoadSolve, CheckReplacesCellsOfAWrongFixedEndForce) {
    Model portal;
    portal.node("0", "0", kFixed);
    portal.node("0", "4", kFree);
    portal.node("6", "4", kFree);
    portal.node("6", "0", kFixed);
    portal.member(1, 2);
    portal.member(2, 3);
    portal.member(3, 4);
    portal.load(2, Kind::Uniform, Direction::GlobalY, "-10");
    Model beam;
    beam.node("0", "0", kFixed);
    beam.node("6", "0", {0, 1, 1});
    beam.member(1, 2);
    beam.load(1, Kind::Uniform, Direction::GlobalY, "-10");

    for (const Model* m : {&portal, &beam}) {
        SCOPED_TRACE(m == &portal ? "portal" : "beam");
        const PrintedResults right = solved(m->input);

        FrameSolver checked;
        SolverProbe::distortFixedEndMoments(checked, 100);
        const SolveResult r = checked.solve(m->input);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.solution->printed.member, right.member);
        EXPECT_EQ(r.solution->printed.displacement, right.displacement);
        EXPECT_EQ(r.solution->printed.reaction, right.reaction);
        EXPECT_EQ(r.solution->printed.reactionTotal, right.reactionTotal);
        ASSERT_EQ(r.solution->printed.span.size(), 1u);
        EXPECT_EQ(r.solution->printed.span[0].cells, right.span[0].cells);

        FrameSolver unchecked;
        SolverProbe::distortFixedEndMoments(unchecked, 100);
        SolverProbe::checkResults(unchecked, false);
        const SolveResult wrong = unchecked.solve(m->input);
        ASSERT_TRUE(wrong.ok());
        EXPECT_NE(wrong.solution->printed.member, right.member);
    }
}

// The 合計 row's Y is the whole load, exactly on a rounding boundary here:
// it prints as the exact value does, away from zero. In doubles the
// rafter's 1.1 kN/100 · 500 cm comes to 0.05499999999999999, which would
// print 0.05.
TEST(MemberLoadSolve, LoadTotalOnARoundingBoundaryPrintsAsTheExactOne) {
    struct Case {
        const char* top;
        const char* w;
        const char* total;
    };
    for (const Case& c : {Case{"0", "-0.03125", "0.13"}, Case{"3", "-0.011", "0.06"}}) {
        Model m;
        m.node("0", "0", kFixed);
        m.node("4", c.top, {0, 1, 1});
        m.member(1, 2, EndCondition::PinPin);
        m.load(1, Kind::Uniform, Direction::GlobalY, c.w);
        SCOPED_TRACE(c.w);
        EXPECT_EQ(solved(m.input).reactionTotal[1], c.total);
    }
}

// A row naming a member the frame does not have (a frame built in code;
// the table reader refuses it first) stops the solve, named.
TEST(MemberLoadSolve, LoadOnAMissingMemberIsRefused) {
    Model m;
    m.node("0", "0", kFixed);
    m.node("6", "0", {0, 1, 1});
    m.member(1, 2);
    m.load(2, Kind::Uniform, Direction::Local, "-10");
    const SolveResult r = solveFrame(m.input);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure, SolveFailure::EndNodeOutsideModel);
    EXPECT_NE(r.detail.find("member 2"), std::string::npos);
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// A 6 m beam as the check reads it: node 1 held, node 2 free along X
// only, under 10 kN/m down.
TypedFrame typedBeam(int type) {
    TypedFrame t;
    t.nf = 1;
    t.nodes.push_back({"0", "0", {2, 3, 4}, {"0", "0", "0"}});
    t.nodes.push_back({"6", "0", {1, 5, 6}, {"0", "0", "0"}});
    t.members.push_back({1, 2, type, "20000", "100", "10000"});
    t.loads.push_back({1, MemberLoadKind::Uniform, MemberLoadDirection::Local, "-10", "", ""});
    return t;
}

struct SpanFault {
    const char* name;
    int type;      // 1 fixed at both ends, 4 pinned at both
    Cells3 right;  // the span cells
    Cells3 wrong;
};

void PrintTo(const SpanFault& f, std::ostream* os) { *os << f.name; }

class SpanCheckTest : public ::testing::TestWithParam<SpanFault> {};

// The check passes the span cells of the solution it formed and refuses
// each of them made wrong: a cent off, the other sign, the other of two
// ends that print the same largest moment, a place a centimetre off.
TEST_P(SpanCheckTest, RefusesAWrongSpanCell) {
    const SpanFault& f = GetParam();
    const CheckedResults checked = solvePrecisely(typedBeam(f.type));
    ASSERT_EQ(checked.outcome, CheckedResults::Outcome::PreciseCells);
    PrintedCells cells = cellsOf(*checked.solution, true);
    ASSERT_EQ(cells.span.size(), 1u);
    EXPECT_EQ(cells.span[0], f.right);
    EXPECT_TRUE(cellsHold(cells, *checked.solution));
    cells.span[0] = f.wrong;
    EXPECT_FALSE(cellsHold(cells, *checked.solution));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SpanCheckTest,
    ::testing::Values(SpanFault{"MidspanOff", 1, {"0.00", "-30.00", "15.00"}, {"0.00", "-30.00", "15.01"}},
                      SpanFault{"LargestOff", 1, {"0.00", "-30.00", "15.00"}, {"0.00", "-29.99", "15.00"}},
                      SpanFault{"LargestSignFlipped", 1, {"0.00", "-30.00", "15.00"}, {"0.00", "30.00", "15.00"}},
                      SpanFault{"TheOtherEnd", 1, {"0.00", "-30.00", "15.00"}, {"6.00", "-30.00", "15.00"}},
                      SpanFault{"PeakAtMidspanMoved", 4, {"3.00", "45.00", "45.00"}, {"3.01", "45.00", "45.00"}},
                      SpanFault{
                          "PeakAtMidspanNamedAtAnEnd", 4, {"3.00", "45.00", "45.00"}, {"0.00", "45.00", "45.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// The rows of a worked example as the solve takes them: every number
// with its text, the end codes as the member table reads them.
FrameInput inputOf(const LoadedWorkedExample& ex) {
    Model m;
    for (const auto& row : ex.frame.nodeRows) {
        m.node(row[0], row[1], {std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])}, {row[5], row[6], row[7]});
    }
    for (const auto& row : ex.frame.memberRows) {
        MemberInput& mi = m.input.members.emplace_back();
        mi.ni = std::stoi(row[0]);
        mi.nj = std::stoi(row[1]);
        mi.ends = endConditionOf(std::stoi(row[2]), std::stoi(row[3]));
        mi.E = std::stod(row[4]);
        mi.A = std::stod(row[5]);
        mi.I = std::stod(row[6]);
        mi.eText = row[4];
        mi.aText = row[5];
        mi.iText = row[6];
    }
    for (const auto& row : ex.loadRows) {
        // Cells left of the remark that a row leaves out are empty.
        auto cell = [&row](std::size_t c) { return c < row.size() ? row[c] : std::string(); };
        const auto kind = static_cast<Kind>(std::stoi(row[1]));
        m.load(std::stoi(row[0]), kind,
               kind == Kind::SelfWeight ? Direction::GlobalY : static_cast<Direction>(std::stoi(row[2])), row[3],
               cell(4), cell(5));
    }
    return m.input;
}

class LoadedWorkedExampleTest : public ::testing::TestWithParam<LoadedWorkedExample> {};

// Every result cell of the loaded frames checked by hand, from the solve
// in doubles alone and checked.
TEST_P(LoadedWorkedExampleTest, PrintsEveryResultCell) {
    const LoadedWorkedExample& ex = GetParam();
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "checked" : "in doubles alone");
        const PrintedResults p = solved(inputOf(ex), check);
        Rows displacement, member, reaction, span;
        for (const auto& d : p.displacement) displacement.push_back({d.begin(), d.end()});
        for (const auto& f : p.member) member.push_back({f.begin(), f.end()});
        for (const auto& r : p.reaction) reaction.push_back({r.begin(), r.end()});
        for (const auto& c : p.span) span.push_back({std::to_string(c.member), c.cells[0], c.cells[1], c.cells[2]});
        EXPECT_EQ(displacement, ex.frame.dispRows);
        EXPECT_EQ(member, ex.frame.forceRows);
        EXPECT_EQ(reaction, ex.reactionRows);
        EXPECT_EQ(span, ex.spanRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, LoadedWorkedExampleTest, ::testing::ValuesIn(loadedWorkedExamples()),
                         [](const auto& info) { return info.param.frame.name; });

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// Frames with every kind of load, direction and end condition, every
// printed cell against the reference solve at 96 digits, whose held end
// forces come by its own route (tests/support/reference_solver.h).
struct ReferenceCase {
    const char* name;
    Rows nodes, members, loads;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class MemberLoadReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(MemberLoadReferenceTest, EveryCellAsTheReferencePrintsIt) {
    const ReferenceCase& c = GetParam();
    const ReferenceResult ref = referenceSolve(c.nodes, c.members, c.loads);
    ASSERT_FALSE(ref.mechanism);
    LoadedWorkedExample ex;
    ex.frame.nodeRows = c.nodes;
    ex.frame.memberRows = c.members;
    ex.loadRows = c.loads;
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "checked" : "in doubles alone");
        const PrintedResults p = solved(inputOf(ex), check);
        Rows displacement, member;
        for (const auto& d : p.displacement) displacement.push_back({d.begin(), d.end()});
        for (const auto& f : p.member) member.push_back({f.begin(), f.end()});
        const CellComparison cells = compareCells(ref, displacement, member);
        EXPECT_EQ(cells.wrong, 0) << cells.firstWrong;
        ASSERT_EQ(p.reaction.size(), ref.reaction.size());
        for (std::size_t k = 0; k < p.reaction.size(); ++k) {
            for (std::size_t d = 0; d < 3; ++d) {
                EXPECT_TRUE(ref.reaction[k][d].accepts(p.reaction[k][d]))
                    << "reaction " << k + 1 << " " << d << ": " << p.reaction[k][d] << ", exact "
                    << ref.reaction[k][d].nearest;
            }
        }
        ASSERT_EQ(p.span.size(), ref.span.size());
        for (std::size_t k = 0; k < p.span.size(); ++k) {
            const auto& s = ref.span[k];
            EXPECT_EQ(p.span[k].member, s.member);
            EXPECT_TRUE(s.position.accepts(p.span[k].cells[0]))
                << p.span[k].cells[0] << ", exact " << s.position.nearest;
            EXPECT_TRUE(s.largest.accepts(p.span[k].cells[1])) << p.span[k].cells[1] << ", exact " << s.largest.nearest;
            EXPECT_TRUE(s.midspan.accepts(p.span[k].cells[2])) << p.span[k].cells[2] << ", exact " << s.midspan.nearest;
        }
    }
}

const Rows kPortalNodes = {{"0", "0", "1", "1", "1", "0", "0", "0"},
                           {"0", "4", "0", "0", "0", "12.5", "0", "0"},
                           {"6", "4", "0", "0", "0", "0", "-20", "0"},
                           {"6", "0", "1", "1", "1", "0", "0", "0"}};

INSTANTIATE_TEST_SUITE_P(Frames, MemberLoadReferenceTest,
                         ::testing::Values(
                             // The portal of the worked example as an engineer sizes it (100 cm²,
                             // so the shortening counts), pushed sideways, its beam under 10
                             // kN/m and its right column under a point load.
                             ReferenceCase{"PortalWithLoadedBeam",
                                           kPortalNodes,
                                           {{"1", "2", "1", "1", "20500", "100", "10000"},
                                            {"2", "3", "1", "1", "20500", "100", "10000"},
                                            {"4", "3", "1", "1", "20500", "100", "10000"}},
                                           {{"2", "1", "1", "-10"}, {"3", "2", "1", "7.5", "", "1.3"}}},
                             // A gable frame: rafters loaded per length in global Y, self-weight
                             // everywhere, wind as a linearly varying load across a column, a
                             // point load in global X on a rafter pinned at the ridge.
                             ReferenceCase{"GableFrame",
                                           {{"0", "0", "1", "1", "1", "0", "0", "0"},
                                            {"0", "4.5", "0", "0", "0", "0", "0", "0"},
                                            {"7.5", "6.3", "0", "0", "0", "0", "0", "0"},
                                            {"15", "4.5", "0", "0", "0", "0", "0", "0"},
                                            {"15", "0", "1", "1", "0", "0", "0", "0"}},
                                           {{"1", "2", "1", "1", "20500", "84.3", "11700"},
                                            {"2", "3", "1", "1", "20500", "63.5", "20000"},
                                            {"3", "4", "0", "1", "20500", "63.5", "20000"},
                                            {"5", "4", "1", "1", "20500", "84.3", "11700"}},
                                           {{"2", "1", "3", "-4.2"},
                                            {"3", "1", "3", "-4.2"},
                                            {"1", "3", "1", "-1.8", "-0.6"},
                                            {"3", "2", "2", "3.3", "", "2.9"},
                                            {"1", "4", "3", "77"},
                                            {"2", "4", "3", "77"},
                                            {"3", "4", "3", "77"},
                                            {"4", "4", "3", "77"}}},
                             // A beam over three supports, the second span pinned at its far
                             // end, with a triangle, points and a uniform load together, and a
                             // bar carrying its own weight.
                             ReferenceCase{"ContinuousBeamAndBar",
                                           {{"0", "0", "1", "1", "0", "0", "0", "0"},
                                            {"5", "0", "0", "1", "0", "0", "0", "0"},
                                            {"12", "0", "0", "1", "1", "0", "0", "0"},
                                            {"5", "-3", "1", "1", "1", "0", "0", "0"}},
                                           {{"1", "2", "1", "1", "20500", "50", "8000"},
                                            {"2", "3", "1", "0", "20500", "50", "8000"},
                                            {"4", "2", "0", "0", "20500", "20", "100"}},
                                           {{"1", "3", "1", "0", "-12"},
                                            {"1", "2", "3", "-30", "", "1.7"},
                                            {"2", "1", "1", "-6"},
                                            {"2", "2", "1", "-25", "", "7"},
                                            {"2", "2", "2", "8", "", "0"},
                                            {"3", "4", "3", "78.5"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf::test

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/frame_solve.h"
#include "support/solver_probe.h"

namespace pf::test {
namespace {

// A cantilever typed straight into numbers: node 1 fixed at the origin, node
// 2 at (200, 0) cm, one rigid member E 20000, A 100, I 1000, 10 kN down at
// the tip.
FrameInput cantilever() {
    FrameInput in;
    in.nodes.resize(2);
    in.nodes[0].support = {1, 1, 1};
    in.nodes[1].x = 200;
    in.nodes[1].load = {0, -10, 0};
    in.members.push_back({1, 2, EndCondition::RigidRigid, 20000, 100, 1000, "20000", "100", "1000"});
    return in;
}

// Without the tables: the solve gives the hand formulas, every member's end
// forces and the reactions, which balance the loads.
TEST(SolveFrame, CantileverGivesTheHandFormulasAndTheReactions) {
    const SolveResult r = solveFrame(cantilever());
    ASSERT_TRUE(r.ok()) << r.detail;
    const FrameSolution& s = *r.solution;
    const double P = -10, L = 200, E = 20000, I = 1000;
    EXPECT_NEAR(s.displacement[1][1], P * L * L * L / (3 * E * I), 1e-12);
    EXPECT_NEAR(s.displacement[1][2], P * L * L / (2 * E * I), 1e-14);
    EXPECT_EQ(s.displacement[0], (std::array<double, 3>{0, 0, 0}));
    ASSERT_EQ(s.members.size(), 1u);
    EXPECT_EQ(s.members[0].length, 200);
    // The support holds 10 kN up and 2000 kN·cm counter-clockwise.
    EXPECT_NEAR(s.reaction[0][1], 10, 1e-9);
    EXPECT_NEAR(s.reaction[0][2], 2000, 1e-9);
    EXPECT_EQ(s.reaction[1], (std::array<double, 3>{0, 0, 0}));
    EXPECT_NEAR(s.members[0].local[2], 2000, 1e-9);
}

// Each cause, from a frame made to have it.
TEST(SolveFrame, FailuresNameTheirCause) {
    struct Case {
        const char* name;
        std::function<void(FrameInput&)> spoil;
        SolveFailure cause;
    };
    const std::vector<Case> cases{
        {"EveryDofFixed",
         [](FrameInput& f) {
             f.nodes[1].support = {1, 1, 1};
         },
         SolveFailure::NothingFreeOrNothingFixed},
        {"NoNodes", [](FrameInput& f) { f = FrameInput{}; }, SolveFailure::NothingFreeOrNothingFixed},
        {"MoreThan10000Nodes", [](FrameInput& f) { f.nodes.resize(10001); }, SolveFailure::TooLarge},
        {"MoreThan20000Members", [](FrameInput& f) { f.members.resize(20001, f.members[0]); }, SolveFailure::TooLarge},
        {"EndNodeOutside", [](FrameInput& f) { f.members[0].nj = 3; }, SolveFailure::EndNodeOutsideModel},
        {"Coinciding", [](FrameInput& f) { f.nodes[1].x = 0; }, SolveFailure::ZeroLengthMember},
        {"SupportCode2", [](FrameInput& f) { f.nodes[1].support[0] = 2; }, SolveFailure::SupportCodeNotZeroOrOne},
        {"Bar", [](FrameInput& f) { f.members[0].ends = EndCondition::PinPin; }, SolveFailure::Mechanism},
        // The text too (none: the number's own): the typed texts are the
        // model, the doubles their nearest numbers.
        {"NoBending", [](FrameInput& f) { f.members[0].I = 0, f.members[0].iText.clear(); }, SolveFailure::Mechanism},
        {"StiffnessOverflows", [](FrameInput& f) { f.members[0].E = 1e307; }, SolveFailure::NonFinite},
        {"LoadNotFinite", [](FrameInput& f) { f.nodes[1].load[2] = HUGE_VAL; }, SolveFailure::NonFinite},
        {"DisplacementOverflows",
         [](FrameInput& f) {
             f.nodes[1].x = 3e6;
             f.members[0] = {1, 2, EndCondition::RigidRigid, 1, 1, 1, "1", "1", "1"};
             f.nodes[1].load = {0, -1e308, 0};
         },
         SolveFailure::NonFinite},
    };
    for (const Case& c : cases) {
        FrameInput in = cantilever();
        c.spoil(in);
        const SolveResult r = solveFrame(in);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.failure, c.cause) << c.name << ": " << r.detail;
    }
}

// A truss triangle on a pin and a roller under an inclined load: the
// reactions balance the load and its moment about the pin exactly as
// statics says (the roller takes P·a/L of the vertical load).
TEST(SolveFrame, ReactionsBalanceTheLoads) {
    FrameInput in;
    in.nodes.resize(3);
    in.nodes[0].support = {1, 1, 1};
    in.nodes[1] = {};
    in.nodes[1].x = 600;
    in.nodes[1].support = {0, 1, 1};
    in.nodes[2].x = 200;
    in.nodes[2].y = 300;
    in.nodes[2].support = {0, 0, 1};
    in.nodes[2].load = {8, -30, 0};
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 1}}) {
        in.members.push_back({i, j, EndCondition::PinPin, 20500, 12.5, 0, "20500", "12.5", "0"});
    }
    const SolveResult r = solveFrame(in);
    ASSERT_TRUE(r.ok()) << r.detail;
    const auto& R = r.solution->reaction;
    // Moments about node 1: Ry2·600 − 30·200 − 8·300 = 0.
    EXPECT_NEAR(R[1][1], (30.0 * 200 + 8.0 * 300) / 600, 1e-9);
    EXPECT_NEAR(R[0][1], 30 - (30.0 * 200 + 8.0 * 300) / 600, 1e-9);
    EXPECT_NEAR(R[0][0], -8, 1e-9);
    EXPECT_EQ(R[1][0], 0);  // free: the roller holds nothing along X
}

// One solver kept for a sequence of frames, as the program keeps it: each
// frame's numbers are to the bit those of a fresh solver, whether the frame
// connects its equations as the one before did (loads or sections edited)
// or not (a member more, a base pinned, a member reversed), and after a
// failure. The check of the cells is off in both: it would put right a
// double solve gone wrong with the model as typed, and hide the fault.
TEST(SolveFrame, ASolverKeptBetweenFramesSolvesEachAsNew) {
    FrameInput portal;
    portal.nodes.resize(4);
    const double at[4][2] = {{0, 0}, {0, 400}, {600, 400}, {600, 0}};
    for (std::size_t k = 0; k < 4; ++k) portal.nodes[k].x = at[k][0], portal.nodes[k].y = at[k][1];
    portal.nodes[0].support = portal.nodes[3].support = {1, 1, 1};
    portal.nodes[1].load = {15, -40, 0};
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}) {
        portal.members.push_back({i, j, EndCondition::RigidRigid, 20500, 84, 23700, "", "", ""});
    }
    std::vector<FrameInput> frames{portal};
    frames.push_back(portal);
    frames.back().nodes[2].load = {0, -90, 1200};  // loads edited
    frames.push_back(frames.back());
    frames.back().members[1].I = 8000;  // a section edited
    frames.push_back(frames.back());
    frames.back().members.push_back({1, 3, EndCondition::PinPin, 20500, 12, 0, "", "", ""});  // a brace more
    frames.push_back(frames.back());
    frames.back().nodes[3].support = {1, 1, 0};  // a base pinned: fewer equations fixed
    frames.push_back(frames.back());
    std::swap(frames.back().members[0].ni, frames.back().members[0].nj);  // a column reversed
    frames.push_back(frames.back());
    frames.back().members[3].ends = EndCondition::RigidRigid;
    frames.back().members[3].ni = 2;  // a member to the same node: no length
    frames.back().members[3].nj = 2;
    frames.push_back(portal);
    FrameSolver kept;
    SolverProbe::checkResults(kept, false);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        FrameSolver once;
        SolverProbe::checkResults(once, false);
        const SolveResult again = kept.solve(frames[f]);
        const SolveResult fresh = once.solve(frames[f]);
        ASSERT_EQ(again.ok(), fresh.ok()) << "frame " << f;
        if (!fresh.ok()) {
            EXPECT_EQ(again.failure, fresh.failure) << "frame " << f;
            continue;
        }
        EXPECT_EQ(again.solution->displacement, fresh.solution->displacement) << "frame " << f;
        for (std::size_t m = 0; m < frames[f].members.size(); ++m) {
            EXPECT_EQ(again.solution->members[m].local, fresh.solution->members[m].local) << "frame " << f;
        }
    }
}

}  // namespace
}  // namespace pf::test

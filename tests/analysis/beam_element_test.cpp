#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/beam_element.h"
#include "analysis/frame_solve.h"

namespace pf::test {
namespace {

constexpr EndCondition kAll[] = {EndCondition::RigidRigid, EndCondition::RigidPin, EndCondition::PinRigid,
                                 EndCondition::PinPin};

// What the typed end codes make of a member, by what it does: a 2 m member
// fixed at node 1 with its tip free to move but not to turn, pushed across
// by P and then pulled along by H. Rigid at both ends it is a guided
// cantilever (v = P·L³/12EI, each end taking −P·L/2); pinned at one end it
// is a cantilever from the other (v = P·L³/3EI, −P·L there and nothing at
// the pin); pinned at both, a bar, which nothing holds across. Pulled along,
// every member stretches by H·L/EA and carries H, bending nothing. Any pair
// other than the three with a rigid end is a bar.
TEST(BeamElement, EndCodesDecideWhatTheMemberCarries) {
    struct Case {
        int ci, cj;
        bool bar;
        double v;       // the tip's deflection, in P·L³/EI
        double mI, mJ;  // the end moments, in P·L
    };
    const Case cases[] = {
        {1, 1, false, 1.0 / 12, -0.5, -0.5},
        {1, 0, false, 1.0 / 3, -1, 0},
        {0, 1, false, 1.0 / 3, 0, -1},
        {0, 0, true, 0, 0, 0},
        {2, 1, true, 0, 0, 0},
        {1, 5, true, 0, 0, 0},
        {-1, 1, true, 0, 0, 0},
    };
    const double E = 20000, A = 100, I = 1000, L = 200, P = -10, H = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "codes " << c.ci << " " << c.cj);
        FrameInput in;
        in.nodes.resize(2);
        in.nodes[0].support = {1, 1, 1};
        in.nodes[1].x = L;
        in.nodes[1].support = {0, 0, 1};
        in.nodes[1].load = {0, P, 0};
        in.members.push_back({1, 2, endConditionOf(c.ci, c.cj), E, A, I, "20000", "100", "1000"});
        const SolveResult across = solveFrame(in);
        if (c.bar) {
            EXPECT_FALSE(across.ok());
            EXPECT_EQ(across.failure, SolveFailure::Mechanism);
        } else {
            ASSERT_TRUE(across.ok()) << across.detail;
            const FrameSolution& s = *across.solution;
            EXPECT_NEAR(s.displacement[1][1], c.v * P * L * L * L / (E * I), 1e-12);
            const Vector6 expected{0, -P, c.mI * P * L, 0, P, c.mJ * P * L};
            for (int p = 0; p < 6; ++p) EXPECT_NEAR(s.members[0].local[p], expected[p], 1e-9) << p;
        }
        in.nodes[1].support = {0, 1, 1};
        in.nodes[1].load = {H, 0, 0};
        const SolveResult along = solveFrame(in);
        ASSERT_TRUE(along.ok()) << along.detail;
        EXPECT_NEAR(along.solution->displacement[1][0], H * L / (E * A), 1e-15);
        const Vector6 pulled{-H, 0, 0, H, 0, 0};
        for (int p = 0; p < 6; ++p) EXPECT_NEAR(along.solution->members[0].local[p], pulled[p], 1e-9) << p;
    }
}

// Rigid at I and pinned at J, drawn from I to J, is the member pinned at I
// and rigid at J drawn back: the same global matrix with the ends exchanged.
TEST(BeamElement, RigidPinAndReversedPinRigidAreTheSameMember) {
    const BeamElement forward(250, 130, 20000, 80, 1200, EndCondition::RigidPin);
    const BeamElement back(-250, -130, 20000, 80, 1200, EndCondition::PinRigid);
    const Matrix6 f = forward.globalStiffness(), b = back.globalStiffness();
    const auto swap = [](int p) { return p < 3 ? p + 3 : p - 3; };
    for (int p = 0; p < 6; ++p) {
        for (int q = 0; q < 6; ++q) EXPECT_DOUBLE_EQ(f[p][q], b[swap(p)][swap(q)]) << p << "," << q;
    }
}

// A vertical rigid member: bending acts along global X, stretching along Y.
TEST(BeamElement, VerticalMemberTurnsTheLocalMatrix) {
    const BeamElement e(0, 300, 20000, 100, 1000, EndCondition::RigidRigid);
    const double L = 300, a = 20000.0 * 100 / L, b3 = 20000.0 * 1000 / L / L / L;
    const Matrix6 g = e.globalStiffness();
    EXPECT_EQ(e.length(), 300);
    EXPECT_DOUBLE_EQ(g[0][0], 12 * b3);
    EXPECT_DOUBLE_EQ(g[1][1], a);
    EXPECT_DOUBLE_EQ(g[1][4], -a);
    EXPECT_EQ(g[0][1], 0);
}

// A cantilever's tip moved as the hand formulas say under a tip force P
// across it (v = P·L³/3EI, θ = P·L²/2EI) takes exactly P at the tip and the
// moment P·L at the support; along it, u = P·L/EA takes P. The member lies at
// an angle, so the forces from global displacements go through the rotation.
TEST(BeamElement, EndForcesOfTheCantileverTipAreTheLoad) {
    const double E = 20000, A = 100, I = 1000, L = 500, P = 10;
    const double c = 0.6, s = 0.8;
    const BeamElement e(L * c, L * s, E, A, I, EndCondition::RigidRigid);
    const double u = P * L / (E * A), v = P * L * L * L / (3 * E * I), theta = P * L * L / (2 * E * I);
    const Vector6 local{0, 0, 0, u, v, theta};
    const Vector6 expected{-P, -P, -P * L, P, P, 0};
    const Vector6 fromLocal = BeamElement(L, 0, E, A, I, EndCondition::RigidRigid).endForces(local).local;
    const Vector6 global{0, 0, 0, c * u - s * v, s * u + c * v, theta};
    const BeamElement::EndForces f = e.endForces(global);
    for (int p = 0; p < 6; ++p) {
        EXPECT_NEAR(fromLocal[p], expected[p], 1e-9 * P * L) << p;
        EXPECT_NEAR(f.local[p], expected[p], 1e-9 * P * L) << p;
    }
    EXPECT_NEAR(f.global[3], c * P - s * P, 1e-9 * P);
    EXPECT_NEAR(f.global[4], s * P + c * P, 1e-9 * P);
}

// The stiffness is what its deformation modes say and nothing more: a rigid
// motion strains no mode and takes no force; a pinned end's own rotation
// takes none either; every motion a mode sees takes force.
TEST(BeamElement, StiffnessHoldsExactlyTheDeformationModes) {
    for (const EndCondition ends : kAll) {
        const BeamElement e(300, -120, 20500, 84.12, 118000, ends);
        const Matrix6 k = e.globalStiffness();
        std::array<Vector6, 3> modes;
        const int count = e.deformationModes(1, 1, modes);
        EXPECT_EQ(count, 1 + (pinnedAtI(ends) ? 0 : 1) + (pinnedAtJ(ends) ? 0 : 1));
        // Rigid motions: X, Y, and a turn about node I.
        const std::vector<Vector6> rigid{{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0}, {0, 0, 1, 120, 300, 1}};
        auto apply = [&](const Vector6& d) {
            double most = 0;
            for (int p = 0; p < 6; ++p) {
                double f = 0;
                for (int q = 0; q < 6; ++q) f += k[p][q] * d[q];
                most = std::max(most, std::fabs(f));
            }
            return most;
        };
        for (const Vector6& d : rigid) {
            EXPECT_LT(apply(d), 1e-9 * e.axialStiffness() * 300) << static_cast<int>(ends);
            for (int m = 0; m < count; ++m) {
                double strain = 0;
                for (int p = 0; p < 6; ++p) strain += modes[m][p] * d[p];
                EXPECT_NEAR(strain, 0, 1e-12) << static_cast<int>(ends);
            }
        }
        // Each mode's own direction takes force.
        for (int m = 0; m < count; ++m) EXPECT_GT(apply(modes[m]), 0) << static_cast<int>(ends);
        // A pinned end's rotation is free.
        if (pinnedAtI(ends)) {
            EXPECT_EQ(apply({0, 0, 1, 0, 0, 0}), 0);
        }
        if (pinnedAtJ(ends)) {
            EXPECT_EQ(apply({0, 0, 0, 0, 0, 1}), 0);
        }
    }
}

// The member's stiffness in its own axes, as the textbooks print it: k =
// EI/L, a = EA/L, and a pinned end's rotation condensed out (3EI/L against
// the rigid 4EI/L, 3EI/L³ against 12EI/L³).
Matrix6 handLocalStiffness(EndCondition ends, double E, double A, double I, double L) {
    const double a = E * A / L, k = E * I / L, L2 = L * L;
    switch (ends) {
        case EndCondition::RigidRigid:
            return {{{a, 0, 0, -a, 0, 0},
                     {0, 12 * k / L2, 6 * k / L, 0, -12 * k / L2, 6 * k / L},
                     {0, 6 * k / L, 4 * k, 0, -6 * k / L, 2 * k},
                     {-a, 0, 0, a, 0, 0},
                     {0, -12 * k / L2, -6 * k / L, 0, 12 * k / L2, -6 * k / L},
                     {0, 6 * k / L, 2 * k, 0, -6 * k / L, 4 * k}}};
        case EndCondition::RigidPin:
            return {{{a, 0, 0, -a, 0, 0},
                     {0, 3 * k / L2, 3 * k / L, 0, -3 * k / L2, 0},
                     {0, 3 * k / L, 3 * k, 0, -3 * k / L, 0},
                     {-a, 0, 0, a, 0, 0},
                     {0, -3 * k / L2, -3 * k / L, 0, 3 * k / L2, 0},
                     {0, 0, 0, 0, 0, 0}}};
        case EndCondition::PinRigid:
            return {{{a, 0, 0, -a, 0, 0},
                     {0, 3 * k / L2, 0, 0, -3 * k / L2, 3 * k / L},
                     {0, 0, 0, 0, 0, 0},
                     {-a, 0, 0, a, 0, 0},
                     {0, -3 * k / L2, 0, 0, 3 * k / L2, -3 * k / L},
                     {0, 3 * k / L, 0, 0, -3 * k / L, 3 * k}}};
        case EndCondition::PinPin: break;
    }
    return {{{a, 0, 0, -a, 0, 0}, {}, {}, {-a, 0, 0, a, 0, 0}, {}, {}}};
}

// Whether two matrices agree, each row to 1e-12 of its largest entry: a
// term with its sign flipped or 2EI/L in the place of 4EI/L is far outside.
void expectMatrixNear(const Matrix6& got, const Matrix6& expected, const std::string& what) {
    for (int p = 0; p < 6; ++p) {
        double scale = 0;
        for (int q = 0; q < 6; ++q) scale = std::max(scale, std::fabs(expected[p][q]));
        for (int q = 0; q < 6; ++q) {
            EXPECT_NEAR(got[p][q], expected[p][q], 1e-12 * scale) << what << " " << p << "," << q;
        }
    }
}

// The stiffness against the closed form, in member axes (a member along X)
// and turned to global ones by the member's angle (Tᵀ·K·T, T the rotation
// written here from the angle); the end forces k·T·d and the bounds' |k|·|d|
// against the closed form's; and what must hold whatever the terms: the
// global matrix symmetric, and no force from a rigid motion.
TEST(BeamElement, StiffnessIsTheClosedFormMatrix) {
    struct Case {
        int degrees;
        double c, s, E;  // the angle's cosine and sine
    };
    const double root3 = std::sqrt(3.0);
    // A negative E·I makes no difference to the magnitude form.
    const Case cases[] = {{0, 1, 0, 20500},
                          {30, root3 / 2, 0.5, 20500},
                          {90, 0, 1, 20500},
                          {210, -root3 / 2, -0.5, 20500},
                          {30, root3 / 2, 0.5, -700}};
    const double A = 37, I = 5400, L = 200;
    const Vector6 d{0.3, -1.7, 0.011, -0.4, 2.9, -0.023};
    for (const Case& c : cases) {
        const double cs = c.c, sn = c.s;
        for (const EndCondition ends : kAll) {
            const std::string what = std::to_string(c.degrees) + "° E " + std::to_string(c.E) + " ends " +
                                     std::to_string(static_cast<int>(ends));
            const BeamElement e(L * cs, L * sn, c.E, A, I, ends), alongX(L, 0, c.E, A, I, ends);
            const Matrix6 k = handLocalStiffness(ends, c.E, A, I, L);
            expectMatrixNear(alongX.globalStiffness(), k, what + " local");

            Matrix6 tr{};
            for (int b = 0; b <= 3; b += 3) {
                tr[b][b] = cs, tr[b][b + 1] = sn, tr[b + 1][b] = -sn, tr[b + 1][b + 1] = cs, tr[b + 2][b + 2] = 1;
            }
            Matrix6 g{};
            for (int p = 0; p < 6; ++p) {
                for (int q = 0; q < 6; ++q) {
                    for (int r = 0; r < 6; ++r) {
                        for (int s = 0; s < 6; ++s) g[p][q] += tr[r][p] * k[r][s] * tr[s][q];
                    }
                }
            }
            const Matrix6 eg = e.globalStiffness();
            expectMatrixNear(eg, g, what + " global");
            Matrix6 transposed;
            for (int p = 0; p < 6; ++p) {
                for (int q = 0; q < 6; ++q) transposed[p][q] = eg[q][p];
            }
            expectMatrixNear(eg, transposed, what + " symmetric");
            Matrix6 kt{};
            for (int p = 0; p < 6; ++p) {
                for (int q = 0; q < 6; ++q) {
                    for (int r = 0; r < 6; ++r) kt[p][q] += k[p][r] * tr[r][q];
                }
            }
            expectMatrixNear(e.localFromGlobal(), kt, what + " k·T");

            Vector6 magnitudes;
            for (int p = 0; p < 6; ++p) magnitudes[p] = std::fabs(d[p]);
            const Vector6 kd = alongX.endForces(d).local, absKd = e.magnitudeTimes(magnitudes);
            for (int p = 0; p < 6; ++p) {
                double v = 0, m = 0;
                for (int q = 0; q < 6; ++q) v += k[p][q] * d[q], m += std::fabs(k[p][q]) * magnitudes[q];
                EXPECT_NEAR(kd[p], v, 1e-12 * m) << what << " row " << p;
                EXPECT_NEAR(absKd[p], m, 1e-12 * m) << what << " row " << p;
            }

            // Rigid motions in member axes: along, across, and a turn about
            // the I end, which carries the J end across by L.
            const Vector6 rigidMotions[] = {{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, L, 1}};
            for (const Vector6& rigid : rigidMotions) {
                const Vector6 f = alongX.endForces(rigid).local;
                for (int p = 0; p < 6; ++p) EXPECT_NEAR(f[p], 0, 1e-12 * std::fabs(c.E) * I) << what << " row " << p;
            }
        }
    }
}

// Stiffnesses a structure shows at one node, by the hand formulas, through
// the whole solve: a cantilever's tip (3EI/L³ across, EA/L along), the
// rotation at a pinned support with the far end pinned (3EI/L), fixed
// (4EI/L), or fixed through a member pinned there (0: the end turns freely,
// held by a second support), a propped member rigid at the far end only
// (3EI/L at the rigid end), and two bars meeting at an apex at ±α below it
// (2EA/L·sin²α down, 2EA/L·cos²α across). Each member lies at a skew angle,
// so a term turned the wrong way or a 4 for a 3 shows.
TEST(BeamElement, NodeStiffnessesAreTheHandFormulas) {
    const double E = 20500, A = 53.8, I = 4720, L = 420;
    const double c = 0.28, s = 0.96;  // a skew member's direction
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> at;  // node positions
        std::vector<std::array<int, 3>> support;
        std::vector<std::pair<std::array<int, 2>, EndCondition>> members;
        int node, dof;     // where the unit load goes and what moves
        double stiffness;  // load / displacement
    };
    const double alpha = std::atan2(3.0, 4.0);  // the bars' angle below the apex
    const double bar = E * A / L;
    const std::vector<Case> cases = {
        {"cantilever tip across",
         {{0, 0}, {L * c, L * s}},
         {{1, 1, 1}, {0, 0, 0}},
         {{{1, 2}, EndCondition::RigidRigid}},
         2,
         -1,
         3 * E * I / (L * L * L)},
        {"cantilever tip along",
         {{0, 0}, {L * c, L * s}},
         {{1, 1, 1}, {0, 0, 0}},
         {{{1, 2}, EndCondition::RigidRigid}},
         2,
         -2,
         E * A / L},
        {"far end pinned",
         {{0, 0}, {L * c, L * s}},
         {{1, 1, 0}, {1, 1, 0}},
         {{{1, 2}, EndCondition::RigidRigid}},
         1,
         2,
         3 * E * I / L},
        {"far end fixed",
         {{0, 0}, {L * c, L * s}},
         {{1, 1, 0}, {1, 1, 1}},
         {{{1, 2}, EndCondition::RigidRigid}},
         1,
         2,
         4 * E * I / L},
        {"rigid-pin, far end fixed",
         {{0, 0}, {L * c, L * s}},
         {{1, 1, 0}, {1, 1, 1}},
         {{{1, 2}, EndCondition::RigidPin}},
         1,
         2,
         3 * E * I / L},
        {"pin-rigid drawn back",
         {{0, 0}, {L * c, L * s}},
         {{1, 1, 0}, {1, 1, 1}},
         {{{2, 1}, EndCondition::PinRigid}},
         1,
         2,
         3 * E * I / L},
        {"two bars, down",
         {{0, 0}, {-L * std::cos(alpha), -L * std::sin(alpha)}, {L * std::cos(alpha), -L * std::sin(alpha)}},
         {{0, 0, 1}, {1, 1, 1}, {1, 1, 1}},
         {{{2, 1}, EndCondition::PinPin}, {{1, 3}, EndCondition::PinPin}},
         1,
         1,
         2 * bar * std::sin(alpha) * std::sin(alpha)},
        {"two bars, across",
         {{0, 0}, {-L * std::cos(alpha), -L * std::sin(alpha)}, {L * std::cos(alpha), -L * std::sin(alpha)}},
         {{0, 0, 1}, {1, 1, 1}, {1, 1, 1}},
         {{{2, 1}, EndCondition::PinPin}, {{1, 3}, EndCondition::PinPin}},
         1,
         0,
         2 * bar * std::cos(alpha) * std::cos(alpha)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrameInput in;
        for (std::size_t n = 0; n < k.at.size(); ++n) {
            NodeInput& node = in.nodes.emplace_back();
            node.x = k.at[n][0];
            node.y = k.at[n][1];
            node.support = k.support[n];
        }
        for (const auto& [ends, condition] : k.members) {
            in.members.push_back({ends[0], ends[1], condition, E, A, I, "", "", ""});
        }
        // dof −1: across the skew member, −2 along it, both by a unit load.
        NodeInput& loaded = in.nodes[static_cast<std::size_t>(k.node - 1)];
        if (k.dof == -1) {
            loaded.load = {-s, c, 0};
        } else if (k.dof == -2) {
            loaded.load = {c, s, 0};
        } else {
            loaded.load[static_cast<std::size_t>(k.dof)] = 1;
        }
        const SolveResult r = solveFrame(in);
        ASSERT_TRUE(r.ok()) << r.detail;
        const auto& d = r.solution->displacement[static_cast<std::size_t>(k.node - 1)];
        const double moved = k.dof == -1   ? -s * d[0] + c * d[1]
                             : k.dof == -2 ? c * d[0] + s * d[1]
                                           : d[static_cast<std::size_t>(k.dof)];
        EXPECT_NEAR(1 / moved, k.stiffness, 1e-9 * k.stiffness);
    }
}

// With E·I or E·A zero the member has no such mode to resist with.
TEST(BeamElement, AZeroSectionLeavesItsModesOut) {
    std::array<Vector6, 3> modes;
    EXPECT_EQ(BeamElement(200, 0, 20000, 100, 0, EndCondition::RigidRigid).deformationModes(1, 1, modes), 1);
    EXPECT_EQ(BeamElement(200, 0, 20000, 0, 1000, EndCondition::RigidRigid).deformationModes(1, 1, modes), 2);
    EXPECT_EQ(BeamElement(200, 0, 0, 100, 1000, EndCondition::RigidRigid).deformationModes(1, 1, modes), 0);
}

}  // namespace
}  // namespace pf::test

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/beam_element.h"

namespace pf::test {
namespace {

constexpr EndCondition kAll[] = {EndCondition::RigidRigid, EndCondition::RigidPin, EndCondition::PinRigid,
                                 EndCondition::PinPin};

TEST(BeamElement, EndCodesNameTheirCondition) {
    EXPECT_EQ(endConditionOf(1, 1), EndCondition::RigidRigid);
    EXPECT_EQ(endConditionOf(1, 0), EndCondition::RigidPin);
    EXPECT_EQ(endConditionOf(0, 1), EndCondition::PinRigid);
    for (const auto& [ci, cj] : std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {1, 5}, {-1, 1}}) {
        EXPECT_EQ(endConditionOf(ci, cj), EndCondition::PinPin) << ci << " " << cj;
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
    const Matrix6 g = e.globalStiffness(), tr = e.rotation();
    EXPECT_EQ(e.length(), 300);
    EXPECT_EQ(g[0][0], 12 * b3);
    EXPECT_EQ(g[1][1], a);
    EXPECT_EQ(g[1][4], -a);
    EXPECT_EQ(tr[0][1], 1);
    EXPECT_EQ(tr[1][0], -1);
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
    const Vector6 fromLocal = e.localEndForces(local);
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
            EXPECT_LT(apply(d), 1e-9 * e.localStiffness()[0][0] * 300) << static_cast<int>(ends);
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

// The product the checks use term by term is the stiffness matrix's own,
// and its magnitude form is |k|·|d| (a negative E·A makes no difference
// to that); a typo in one of its 40 terms shows here.
TEST(BeamElement, StiffnessTimesIsTheMatrixProduct) {
    const Vector6 d{0.3, -1.7, 0.011, -0.4, 2.9, -0.023};
    for (const EndCondition ends : kAll) {
        for (const double E : {20500.0, -700.0}) {
            const BeamElement e(230, -410, E, 37, 5400, ends);
            const Matrix6 k = e.localStiffness();
            const Vector6 signedProduct = e.stiffnessTimes(d);
            Vector6 magnitudes;
            for (int p = 0; p < 6; ++p) magnitudes[p] = std::fabs(d[p]);
            const Vector6 absProduct = e.stiffnessTimes(magnitudes, true);
            for (int p = 0; p < 6; ++p) {
                double v = 0, a = 0;
                for (int q = 0; q < 6; ++q) v += k[p][q] * d[q], a += std::fabs(k[p][q]) * std::fabs(d[q]);
                EXPECT_NEAR(signedProduct[p], v, 1e-13 * a) << static_cast<int>(ends) << " row " << p;
                EXPECT_NEAR(absProduct[p], a, 1e-13 * a) << static_cast<int>(ends) << " row " << p;
            }
        }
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

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/double_double.h"
#include "analysis/member_loads.h"

// The answers here are the handbook's, worked without the program: a 6 m
// beam (600 cm) under w = 10 kN/m (0.1 kN/cm) downwards, or P = 20 kN at a
// third of its length, held in the four ways a member's ends can hold it.
// Each case runs in doubles and in double-double: the check forms the same
// terms from the typed decimals, so both must give the closed forms, the
// second to some 30 digits.

namespace pf::test {
namespace {

double toDouble(double v) { return v; }
double toDouble(const DoubleDouble& v) { return v.toDouble(); }

template <class T>
void expectClose(const T& got, const T& want, const T& scale, double tol, const std::string& what) {
    const double err = std::abs(toDouble(got - want)) / std::abs(toDouble(scale));
    EXPECT_LE(err, tol) << what << ": " << toDouble(got) << " against " << toDouble(want);
}

template <class T>
struct Held {
    std::string name;
    EndCondition ends;
    MemberLoads<T> loads;
    std::array<T, 6> force;  // N, Q, M at I, then at J
    T midspan;
    T peakAt, peak;  // the largest |M|, nearest I of equal ones
};

template <class T>
std::vector<Held<T>> heldBeams(const T& L, const T& w, const T& P) {
    using std::sqrt;
    const T L2 = L * L;
    MemberLoads<T> uniform, triangle, third, middle, along;
    uniform.q0 = uniform.q1 = -w;
    triangle.q1 = -w;  // nothing at I, w at J
    third.points.push_back({L / T(3), T(0), -P});
    middle.points.push_back({L / T(2), T(0), -P});
    along.p0 = along.p1 = w;  // pushed along towards J
    along.points.push_back({L / T(3), P, T(0)});
    const T a = L / T(3), b = L - a;
    const T z(0);
    return {
        // Fixed at both ends: wL/2 and wL²/12 at the ends, wL²/24 at mid-span.
        {"fixed, uniform", EndCondition::RigidRigid, uniform,
         {z, w * L / T(2), w * L2 / T(12), z, w * L / T(2), -w * L2 / T(12)}, w * L2 / T(24), z, -w * L2 / T(12)},
        // Pb²(3a + b)/L³ and Pab²/L² at I, Pa²(a + 3b)/L³ and Pa²b/L² at J:
        // 20P/27, 4PL/27, 7P/27, 2PL/27; PL/18 at mid-span.
        {"fixed, point at a third", EndCondition::RigidRigid, third,
         {z, P * b * b * (T(3) * a + b) / (L2 * L), P * a * b * b / L2, z, P * a * a * (a + T(3) * b) / (L2 * L),
          -P * a * a * b / L2},
         P * L / T(18),
         z, -P * a * b * b / L2},
        // Triangular, w at J: wL²/30 at I, wL²/20 at J, 3wL/20 and 7wL/20.
        {"fixed, triangular", EndCondition::RigidRigid, triangle,
         {z, T(3) * w * L / T(20), w * L2 / T(30), z, T(7) * w * L / T(20), -w * L2 / T(20)},
         // At mid-span (3wL/20)(L/2) − wL²/30 − wL²/48 = wL²/48.
         w * L2 / T(48), L, -w * L2 / T(20)},
        // Propped (pinned at J): wL²/8 at the fixed end, 5wL/8 and 3wL/8;
        // wL²/16 at mid-span.
        {"propped, uniform", EndCondition::RigidPin, uniform,
         {z, T(5) * w * L / T(8), w * L2 / T(8), z, T(3) * w * L / T(8), z}, w * L2 / T(16), z, -w * L2 / T(8)},
        // The same from the other side.
        {"propped at I, uniform", EndCondition::PinRigid, uniform,
         {z, T(3) * w * L / T(8), z, z, T(5) * w * L / T(8), -w * L2 / T(8)}, w * L2 / T(16), L, -w * L2 / T(8)},
        // A point at mid-span on a propped beam: 11P/16, 5P/16, 3PL/16;
        // 5PL/32 under the load.
        {"propped, point at mid-span", EndCondition::RigidPin, middle,
         {z, T(11) * P / T(16), T(3) * P * L / T(16), z, T(5) * P / T(16), z}, T(5) * P * L / T(32), z,
         -T(3) * P * L / T(16)},
        // Simply supported: wL/2, wL²/8 at mid-span.
        {"simple, uniform", EndCondition::PinPin, uniform, {z, w * L / T(2), z, z, w * L / T(2), z}, w * L2 / T(8),
         L / T(2), w * L2 / T(8)},
        // Pb/L and Pa/L, Pab/L under the load, PL/6 at mid-span.
        {"simple, point at a third", EndCondition::PinPin, third, {z, P * b / L, z, z, P * a / L, z},
         P * L / T(6), a, P * a * b / L},
        // Triangular: wL/6 and wL/3, wL²/16 at mid-span; the largest moment
        // wL²/(9√3) at L/√3.
        {"simple, triangular", EndCondition::PinPin, triangle, {z, w * L / T(6), z, z, w * L / T(3), z},
         w * L2 / T(16), L / sqrt(T(3)), w * L2 / (T(9) * sqrt(T(3)))},
        // Along the member the ends share the load as a bar held at both:
        // wL/2 each from w, Pb/L and Pa/L from P; nothing across.
        {"fixed, along", EndCondition::RigidRigid, along,
         {-(w * L / T(2) + P * b / L), z, z, -(w * L / T(2) + P * a / L), z, z}, z, z, z},
    };
}

template <class T>
void checkHeldBeams(double tol) {
    const T L(600), w = T(1) / T(10), P(20);
    const T forceScale = w * L, momentScale = w * L * L;
    for (const Held<T>& c : heldBeams(L, w, P)) {
        SCOPED_TRACE(c.name);
        const std::array<T, 6> f = fixedEndForces(c.loads, L, c.ends);
        for (std::size_t k = 0; k < 6; ++k) {
            expectClose(f[k], c.force[k], k % 3 == 2 ? momentScale : forceScale, tol, "end force " + std::to_string(k));
        }
        const MemberSpan<T> span(L, f, c.loads);
        expectClose(span.midspanMoment(), c.midspan, momentScale, tol, "mid-span moment");
        const auto peak = span.largestMoment();
        expectClose(peak.position, c.peakAt, L, tol, "position of the largest moment");
        expectClose(peak.moment, c.peak, momentScale, tol, "largest moment");
    }
}

TEST(MemberLoads, HeldBeamsGiveTheHandbookForms) {
    {
        SCOPED_TRACE("double");
        checkHeldBeams<double>(1e-13);
    }
    {
        SCOPED_TRACE("double-double");
        checkHeldBeams<DoubleDouble>(1e-28);
    }
}

// A rafter 4 m across and 3 m up (5 m long, c = 0.8, s = 0.6), each row
// resolved into the member's axes by hand. 2 kN/m in global Y per member
// length is 10 kN in all: 0.6·2 along the member and 0.8·2 across it; the
// same in global X pushes along by 0.8·2 and across by −0.6·2; a unit
// weight of 77 kN/m³ on 100 cm² weighs 7.7 kN/m downwards whatever 方向
// says.
TEST(MemberLoads, RowsResolveIntoTheMembersAxes) {
    struct Case {
        const char* name;
        MemberLoadKind kind;
        MemberLoadDirection direction;
        double v1, v2, a;
        double p0, p1, q0, q1;     // kN/cm
        double pa, ppx, ppy;       // the point load, if any
    };
    const double c = 0.8, s = 0.6, area = 100, w = 0.02, w2 = 0.05, P = 12;
    const double g = 7.7e-5 * area;
    const Case cases[] = {
        {"uniform, own y", MemberLoadKind::Uniform, MemberLoadDirection::Local, -w, 0, 0, 0, 0, -w, -w, 0, 0, 0},
        {"uniform, global Y", MemberLoadKind::Uniform, MemberLoadDirection::GlobalY, -w, 0, 0, -s * w, -s * w,
         -c * w, -c * w, 0, 0, 0},
        {"uniform, global X", MemberLoadKind::Uniform, MemberLoadDirection::GlobalX, w, 0, 0, c * w, c * w, -s * w,
         -s * w, 0, 0, 0},
        {"trapezoid, global Y", MemberLoadKind::Trapezoid, MemberLoadDirection::GlobalY, -w, -w2, 0, -s * w,
         -s * w2, -c * w, -c * w2, 0, 0, 0},
        {"trapezoid, own y", MemberLoadKind::Trapezoid, MemberLoadDirection::Local, w, w2, 0, 0, 0, w, w2, 0, 0, 0},
        {"self-weight", MemberLoadKind::SelfWeight, MemberLoadDirection::GlobalX, 7.7e-5, 0, 0, -s * g, -s * g,
         -c * g, -c * g, 0, 0, 0},
        {"point, global Y", MemberLoadKind::Point, MemberLoadDirection::GlobalY, -P, 0, 150, 0, 0, 0, 0, 150,
         -s * P, -c * P},
        {"point, global X", MemberLoadKind::Point, MemberLoadDirection::GlobalX, P, 0, 150, 0, 0, 0, 0, 150, c * P,
         -s * P},
        {"point, own y", MemberLoadKind::Point, MemberLoadDirection::Local, P, 0, 150, 0, 0, 0, 0, 150, 0, P},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MemberLoads<double> loads;
        addMemberLoad<double>(loads, k.kind, k.direction, k.v1, k.v2, k.a, c, s, area);
        EXPECT_NEAR(loads.p0, k.p0, 1e-15);
        EXPECT_NEAR(loads.p1, k.p1, 1e-15);
        EXPECT_NEAR(loads.q0, k.q0, 1e-15);
        EXPECT_NEAR(loads.q1, k.q1, 1e-15);
        ASSERT_EQ(loads.points.size(), k.kind == MemberLoadKind::Point ? 1u : 0u);
        if (!loads.points.empty()) {
            EXPECT_EQ(loads.points[0].a, k.pa);
            EXPECT_NEAR(loads.points[0].px, k.ppx, 1e-13);
            EXPECT_NEAR(loads.points[0].py, k.ppy, 1e-13);
        }
    }

    // Rows on one member add up: the rafter under 2 kN/m in global Y, held
    // at both ends, has the nodes push 10 kN up between them, 5 kN each, and
    // nothing sideways; as end forces, 3 kN along and 4 kN across at each end.
    MemberLoads<double> rafter;
    addMemberLoad<double>(rafter, MemberLoadKind::Uniform, MemberLoadDirection::GlobalY, -0.01, 0, 0, c, s, area);
    addMemberLoad<double>(rafter, MemberLoadKind::Uniform, MemberLoadDirection::GlobalY, -0.01, 0, 0, c, s, area);
    const auto f = fixedEndForces(rafter, 500.0, EndCondition::RigidRigid);
    EXPECT_NEAR(f[0], 3, 1e-12);
    EXPECT_NEAR(f[1], 4, 1e-12);
    EXPECT_NEAR(f[3], 3, 1e-12);
    EXPECT_NEAR(f[4], 4, 1e-12);
    EXPECT_NEAR(f[0] * s + f[1] * c, 5, 1e-12);            // global Y at I
    EXPECT_NEAR(f[0] * c - f[1] * s, 0, 1e-12);            // global X at I
    EXPECT_NEAR(f[2], 0.02 * 500 * 500 * c / 12, 1e-9);    // w·c·L²/12
}

// Whatever the loads and the ends, the end forces and the loads balance:
// along, across and in moments about the I end; a pinned end has no moment;
// and the values along the member, worked from the I end up to mid-span and
// from the J end beyond it, meet there.
TEST(MemberLoads, EndForcesBalanceTheirLoads) {
    const double L = 450;
    MemberLoads<double> mixed;
    mixed.p0 = 0.03;
    mixed.p1 = -0.05;
    mixed.q0 = -0.12;
    mixed.q1 = 0.04;
    mixed.points.push_back({300, 4, -15});
    mixed.points.push_back({0, -2, 7});  // on the I node itself
    mixed.points.push_back({90, 0, -6});
    mixed.points.push_back({L, 1, 3});  // on the J node itself
    MemberLoads<double> point;
    point.points.push_back({100, 0, -10});
    const MemberLoads<double>* sets[] = {&mixed, &point};
    for (const MemberLoads<double>* loads : sets) {
        double sumP = (loads->p0 + loads->p1) * L / 2, sumQ = (loads->q0 + loads->q1) * L / 2;
        double momentI = loads->q0 * L * L / 6 + loads->q1 * L * L / 3;  // ∫ξ·q about I
        for (const auto& pt : loads->points) {
            sumP += pt.px;
            sumQ += pt.py;
            momentI += pt.a * pt.py;
        }
        for (EndCondition ends : {EndCondition::RigidRigid, EndCondition::RigidPin, EndCondition::PinRigid,
                                  EndCondition::PinPin}) {
            SCOPED_TRACE(::testing::Message() << "ends " << static_cast<int>(ends) << ", "
                                              << loads->points.size() << " points");
            const auto f = fixedEndForces(*loads, L, ends);
            EXPECT_NEAR(f[0] + f[3] + sumP, 0, 1e-12);
            EXPECT_NEAR(f[1] + f[4] + sumQ, 0, 1e-12);
            EXPECT_NEAR(f[2] + f[5] + L * f[4] + momentI, 0, 1e-9);
            if (pinnedAtI(ends)) {
                EXPECT_EQ(f[2], 0);
            }
            if (pinnedAtJ(ends)) {
                EXPECT_EQ(f[5], 0);
            }
            const MemberSpan<double> span(L, f, *loads);
            EXPECT_EQ(span.moment(0), -f[2]);
            EXPECT_EQ(span.moment(L), f[5]);
            EXPECT_EQ(span.shear(L), -f[4]);
            EXPECT_EQ(span.axial(L), f[3]);
            const double below = L / 2 * (1 - 1e-12), above = L / 2 * (1 + 1e-12);
            EXPECT_NEAR(span.moment(below), span.moment(above), 1e-8);
            EXPECT_NEAR(span.shear(below), span.shear(above), 1e-10);
            EXPECT_NEAR(span.axial(below), span.axial(above), 1e-10);
        }
    }
}

// Point loads step the shear and the axial force just past them, and the
// steps come in the order of the positions whatever the order typed.
TEST(MemberLoads, PointLoadsStepTheForcesAtTheirPlace) {
    const double L = 400;
    MemberLoads<double> loads;
    loads.points.push_back({300, 2, -6});
    loads.points.push_back({100, 3, -10});
    const auto f = fixedEndForces(loads, L, EndCondition::PinPin);
    // Simply supported: 10·3/4 + 6·1/4 = 9 at I, 7 at J; along, the bar held
    // at both ends takes 3·3/4 + 2·1/4 = 2.75 at I.
    const MemberSpan<double> span(L, f, loads);
    const double at[] = {0, 99, 100, 200, 300, 301, 400};
    const double shear[] = {9, 9, -1, -1, -7, -7, -7};
    const double axial[] = {2.75, 2.75, -0.25, -0.25, -2.25, -2.25, -2.25};
    for (std::size_t i = 0; i < std::size(at); ++i) {
        EXPECT_NEAR(span.shear(at[i]), shear[i], 1e-12) << at[i];
        EXPECT_NEAR(span.axial(at[i]), axial[i], 1e-12) << at[i];
    }
    const auto peak = span.largestMoment();
    EXPECT_DOUBLE_EQ(peak.position, 100);
    EXPECT_NEAR(peak.moment, 900, 1e-9);
    EXPECT_NEAR(span.moment(300), 700, 1e-9);
}

// Where the moment peaks: every place a table could print. Two equal point
// loads at the thirds of a simply supported beam give the same PL/3 under
// both (the nearer I is the answer); a uniform load and a point load give a
// peak where the shear crosses zero between them; a triangular load on a
// propped beam has a sagging peak where the quadratic shear vanishes,
// worked out below, smaller than the moment at its fixed end.
TEST(MemberLoads, LargestMomentIsFoundWhereTheShearCrossesZero) {
    const double L = 600, P = 20, w = 0.1;
    {
        SCOPED_TRACE("two equal loads at the thirds");
        MemberLoads<double> loads;
        loads.points.push_back({400, 0, -P});
        loads.points.push_back({200, 0, -P});
        const MemberSpan<double> span(L, fixedEndForces(loads, L, EndCondition::PinPin), loads);
        const std::vector<double> want{0, 200, 400, 600};
        EXPECT_EQ(span.momentCandidates(), want);
        EXPECT_NEAR(span.moment(200), P * L / 3, 1e-9);
        EXPECT_NEAR(span.moment(400), P * L / 3, 1e-9);
        EXPECT_NEAR(span.largestMoment().position, 200, 1e-9);
    }
    {
        // Uniform w and P at L/4 on a simple beam: R_I = wL/2 + 3P/4 = 45,
        // the shear 45 − 20 − w·x reaches zero at x = 250, past the load;
        // M there 45·250 − 20·100 − w·250²/2 = 6125.
        SCOPED_TRACE("uniform and a point");
        MemberLoads<double> loads;
        loads.q0 = loads.q1 = -w;
        loads.points.push_back({L / 4, 0, -P});
        const MemberSpan<double> span(L, fixedEndForces(loads, L, EndCondition::PinPin), loads);
        const std::vector<double> c = span.momentCandidates();
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(c[1], 150);
        EXPECT_NEAR(c[2], 250, 1e-9);
        const auto peak = span.largestMoment();
        EXPECT_NEAR(peak.position, 250, 1e-9);
        EXPECT_NEAR(peak.moment, 6125, 1e-8);
    }
    {
        // Triangular, 0 at I to w at J, propped (rigid I, pinned J). The
        // released J moment wL²/20 carries half to I: M_I = wL²/30 +
        // wL²/40 = 7wL²/120, and R_J = 7wL/20 − (wL²/20 + wL²/40)/L =
        // 11wL/40. From J, with r = L − x, the shear is zero where
        // R_J = w·r·(2L − r)/(2L), r = L(1 − √(9/20)); the sagging peak
        // there is smaller than the 7wL²/120 at I.
        SCOPED_TRACE("triangular, propped");
        MemberLoads<double> loads;
        loads.q1 = -w;
        const auto f = fixedEndForces(loads, L, EndCondition::RigidPin);
        EXPECT_NEAR(f[2], 7 * w * L * L / 120, 1e-9);
        EXPECT_NEAR(f[4], 11 * w * L / 40, 1e-12);
        const MemberSpan<double> span(L, f, loads);
        const std::vector<double> c = span.momentCandidates();
        ASSERT_EQ(c.size(), 3u);
        const double r = L * (1 - std::sqrt(9.0 / 20));
        EXPECT_NEAR(c[1], L - r, 1e-9);
        EXPECT_NEAR(span.shear(c[1]), 0, 1e-12);
        const auto peak = span.largestMoment();
        EXPECT_EQ(peak.position, 0);
        EXPECT_NEAR(peak.moment, -7 * w * L * L / 120, 1e-9);
    }
}

// The member's own deflection: the handbook's mid-span figures with both
// ends still (fixed wL⁴/384EI, simple 5wL⁴/384EI, a point at mid-span of a
// simple beam PL³/48EI), a cantilever's shape from its tip's deflection
// wL⁴/8EI (at mid-span 17wL⁴/384EI), and the ends' own displacements
// carried along as a straight line. Along the member, a bar held at both
// ends under p moves by pL²/8EA at its middle.
TEST(MemberLoads, DeflectionFollowsTheMomentBetweenTheEnds) {
    const double L = 600, w = 0.1, P = 20, EI = 20500.0 * 8000, EA = 20500.0 * 60;
    const double L4 = L * L * L * L;
    MemberLoads<double> uniform;
    uniform.q0 = uniform.q1 = -w;
    MemberLoads<double> middle;
    middle.points.push_back({L / 2, 0, -P});
    const double tol = 1e-12;
    {
        const MemberSpan<double> span(L, fixedEndForces(uniform, L, EndCondition::RigidRigid), uniform);
        EXPECT_NEAR(span.deflection(L / 2, 0, 0, EI), -w * L4 / (384 * EI), tol);
        // The ends moved by 1 and 3 cm: the middle by 2 more.
        EXPECT_NEAR(span.deflection(L / 2, 1, 3, EI), 2 - w * L4 / (384 * EI), tol);
        EXPECT_EQ(span.deflection(0, 1, 3, EI), 1);
        EXPECT_NEAR(span.deflection(L, 1, 3, EI), 3, tol);
    }
    {
        const MemberSpan<double> span(L, fixedEndForces(uniform, L, EndCondition::PinPin), uniform);
        EXPECT_NEAR(span.deflection(L / 2, 0, 0, EI), -5 * w * L4 / (384 * EI), tol);
    }
    {
        const MemberSpan<double> span(L, fixedEndForces(middle, L, EndCondition::PinPin), middle);
        EXPECT_NEAR(span.deflection(L / 2, 0, 0, EI), -P * L * L * L / (48 * EI), tol);
        // Symmetric about the load: a quarter either side alike, 11PL³/768EI.
        EXPECT_NEAR(span.deflection(L / 4, 0, 0, EI), -11 * P * L * L * L / (768 * EI), tol);
        EXPECT_NEAR(span.deflection(3 * L / 4, 0, 0, EI), -11 * P * L * L * L / (768 * EI), tol);
    }
    {
        // Fixed at I, free at J: the I node holds wL up and wL²/2.
        const std::array<double, 6> cantilever{0, w * L, w * L * L / 2, 0, 0, 0};
        const MemberSpan<double> span(L, cantilever, uniform);
        const double tip = -w * L4 / (8 * EI);
        EXPECT_NEAR(span.deflection(L / 2, 0, tip, EI), -17 * w * L4 / (384 * EI), tol);
    }
    {
        MemberLoads<double> along;
        along.p0 = along.p1 = w;
        const MemberSpan<double> span(L, fixedEndForces(along, L, EndCondition::RigidRigid), along);
        EXPECT_NEAR(span.axialDisplacement(L / 2, 0, 0, EA), w * L * L / (8 * EA), tol);
        EXPECT_NEAR(span.axialDisplacement(L / 2, 0.5, 0.5, EA), 0.5 + w * L * L / (8 * EA), tol);
        // No stiffness, no shape of its own: the line between the ends.
        EXPECT_EQ(span.axialDisplacement(L / 4, 0, 2, 0), 0.5);
    }
    {
        const MemberSpan<double> span(L, fixedEndForces(uniform, L, EndCondition::PinPin), uniform);
        EXPECT_EQ(span.deflection(L / 4, 0, 2, 0), 0.5);
    }
}

}  // namespace
}  // namespace pf::test

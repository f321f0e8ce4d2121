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

}  // namespace
}  // namespace pf::test

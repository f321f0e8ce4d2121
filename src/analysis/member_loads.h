#pragma once

// Loads on members: a row of the 部材荷重 table, the loads of one member in
// its own axes, the forces its ends feel while both nodes are held, and the
// values along it once the nodes have moved.
//
// Units are the analysis' own (frame_solve.h): cm, kN, kN·cm. A uniform load
// typed as 10 kN/m is 0.1 kN/cm here; a unit weight of 77 kN/m³ is
// 7.7e-5 kN/cm³, and times an area of 100 cm² it weighs 7.7e-3 kN/cm.
//
// Signs. Loads in global directions follow the nodal loads (+X right, +Y up,
// so gravity is negative) and are per unit length of the member, not of its
// projection: a rafter of 5 m rising 3 m over 4 m under 2 kN/m in global Y
// carries 10 kN in all. The member's own y axis is its x axis (I to J)
// turned +90°. End forces are, as everywhere, the forces the nodes exert on
// the member ends in member axes (N, Q, M at I, then at J).
//
// The functions are templates on the scalar so that the check in double-
// double (precise_solve.h) forms the same terms from the typed decimals as
// the double solve forms from their nearest doubles; they are instantiated
// for double and DoubleDouble.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/beam_element.h"

namespace pf {

// The 種類 column: 1 等分布, 2 集中, 3 台形, 4 自重.
enum class MemberLoadKind : std::uint8_t { Uniform = 1, Point = 2, Trapezoid = 3, SelfWeight = 4 };
// The 方向 column: 1 the member's own y axis, 2 global X, 3 global Y
// (ignored for 自重, which acts in −Y).
enum class MemberLoadDirection : std::uint8_t { Local = 1, GlobalX = 2, GlobalY = 3 };

// One row of the 部材荷重 table as read.
struct MemberLoadInput {
    int member = 0;  // 1-based
    MemberLoadKind kind = MemberLoadKind::Uniform;
    MemberLoadDirection direction = MemberLoadDirection::Local;
    // 値1: w or w1 (kN/cm), P (kN) or γ (kN/cm³); 値2: w2 (kN/cm) for 台形,
    // else 0; a: the point's distance from the I end (cm) for 集中, else 0.
    double value1 = 0, value2 = 0, a = 0;
    // The cells as typed (kN/m, kN, kN/m³; m), for the check, which wants
    // the decimals rather than their nearest doubles. Empty for a cell left
    // empty where 0 is meant.
    std::string value1Text, value2Text, aText;
};

// The loads on one member in its own axes, every row that loads it summed:
// the distributed loads of every kind act over the whole member and vary
// linearly, so their sum is one linear load; the point loads stay apart.
template <class T>
struct MemberLoads {
    // Along local x (p) and local y (q), kN/cm, at the I end and the J end.
    T p0{}, p1{}, q0{}, q1{};
    struct PointLoad {
        T a{};   // cm from the I end
        T px{};  // kN along local x
        T py{};  // kN along local y
    };
    std::vector<PointLoad> points;
};

// Adds one row to a member's loads. value1, value2 and a in the units of
// MemberLoadInput; c and s are the member's direction cosines (local x in
// global axes), area its A (cm², for 自重).
template <class T>
void addMemberLoad(MemberLoads<T>& loads, MemberLoadKind kind, MemberLoadDirection direction, const T& value1,
                   const T& value2, const T& a, const T& c, const T& s, const T& area);

// The end forces (N, Q, M at I, then at J) the nodes exert on a member
// under its loads while both nodes are held still: the closed forms of the
// fixed-ended beam, with the moment of a pinned end released. Their
// negatives, turned into global axes, are the nodes' equivalent loads; the
// member's end forces are its stiffness times its end displacements plus
// these.
template <class T>
std::array<T, 6> fixedEndForces(const MemberLoads<T>& loads, const T& length, EndCondition ends);

// The values along a member from its end forces and its loads, x in cm
// from the I end.
template <class T>
class MemberSpan {
public:
    MemberSpan(const T& length, const std::array<T, 6>& localForce, const MemberLoads<T>& loads);

    // Bending moment, positive when it puts the fibres on the −y side in
    // tension (MemberResult::moment): −M_I at x = 0 and M_J at x = L.
    T moment(const T& x) const;
    // Shear and axial force (tension positive) just on the J side of x: a
    // point load at a steps them there.
    T shear(const T& x) const;
    T axial(const T& x) const;

    // Where the moment can peak: 0, L, each point load's a and every x
    // inside the span where the shear changes sign, in increasing order.
    std::vector<T> momentCandidates() const;

    struct Peak {
        T position{};  // cm from the I end
        T moment{};
    };
    // The largest |M| over the whole member, its ends included.
    Peak largestMoment() const;
    T midspanMoment() const;

    // The member's displacement along its axes at x from its ends' own
    // (uI, uJ along local x; vI, vJ along local y; cm): the axial force over
    // EA and the moment over EI integrated twice, fitted to the ends. It
    // needs no end rotation, so it holds for pinned ends as for rigid ones.
    // A member typed with no stiffness to bend (EI of 0, a bar typed without
    // I) or to stretch has no shape of its own to add: the straight line
    // between its ends, rather than a division by zero.
    T axialDisplacement(const T& x, const T& uI, const T& uJ, const T& EA) const;
    T deflection(const T& x, const T& vI, const T& vJ, const T& EI) const;

private:
    // Whether x is nearer the J end, whose forces the values there start from.
    bool fromJ(const T& x) const;

    T length_;
    std::array<T, 6> force_;
    MemberLoads<T> loads_;
};

}  // namespace pf

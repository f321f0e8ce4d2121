#pragma once

#include <array>
#include <cmath>

namespace pf {

// How a member is joined to its end nodes. A rigid end turns with its node
// and carries a moment; a pinned end turns on its own and carries none.
enum class EndCondition {
    RigidRigid,  // a frame member
    RigidPin,    // rigid at I, pinned at J
    PinRigid,    // pinned at I, rigid at J
    PinPin,      // a bar: axial force only
};

// The condition of the end codes typed in the member table, 1 rigid and 0
// pinned. Any pair other than the three with a rigid end is a bar: 0 and 0,
// but also 2 and 1 or 1 and 5, as the program has always read them.
EndCondition endConditionOf(int codeI, int codeJ);
inline bool pinnedAtI(EndCondition e) { return e == EndCondition::PinRigid || e == EndCondition::PinPin; }
inline bool pinnedAtJ(EndCondition e) { return e == EndCondition::RigidPin || e == EndCondition::PinPin; }

// Six numbers per member end pair, in the member's degree-of-freedom order:
// X (or along), Y (or across), rotation at the I end, then the same at J.
using Vector6 = std::array<double, 6>;
using Matrix6 = std::array<Vector6, 6>;

// The plane beam element: a straight, prismatic member between two nodes,
// with its end conditions. Units are the analysis' own: cm, kN, kN·cm, rad;
// E in kN/cm², A in cm², I in cm⁴.
//
// Member axes: local x runs from I to J, local y a quarter turn from x
// towards global Y; rotations and moments turn from x towards y
// (counter-clockwise). c and s are the cosine and sine of local x against
// global X.
//
// This is the only place that writes a stiffness term. Every product and sum
// is made in one fixed order (the sums from 0 in increasing index order),
// so that the member-force table shows the same digits on every build.
class BeamElement {
public:
    // dx, dy: the J node less the I node, in cm. The length is
    // (dx² + dy²)^0.5; a zero or non-finite length is the caller's to
    // reject before it asks for anything else.
    BeamElement(double dx, double dy, double E, double A, double I, EndCondition ends);

    double length() const { return L_; }
    double c() const { return c_; }
    double s() const { return s_; }
    EndCondition ends() const { return ends_; }
    // Whether the member resists stretching (E·A/L is not zero) and bending
    // at its rigid ends (E·I/L is not zero).
    bool axial() const { return a_ != 0; }
    bool bending() const { return b_ != 0; }
    // Whether every stiffness coefficient is a finite number.
    bool finite() const;

    // The stiffness in member axes: full and symmetric, by end condition.
    Matrix6 localStiffness() const;
    // The rotation from global to member axes: local = TR · global.
    Matrix6 rotation() const;
    // The stiffness in global axes, TRᵀ · (K · TR), with TR as rotation().
    Matrix6 globalStiffness() const;

    // The end forces the nodes exert on the member, from its end
    // displacements in global axes: global = Kg · d, then local = TR ·
    // global. These are the member-force table's numbers, in its order of
    // operations.
    struct EndForces {
        Vector6 global, local;
    };
    EndForces endForces(const Vector6& globalDisp) const { return endForces(globalDisp, globalStiffness()); }
    // The same with globalStiffness() as worked out before, by assembly.
    EndForces endForces(const Vector6& globalDisp, const Matrix6& globalStiffness) const;
    // The same forces in member axes from end displacements in member axes,
    // K · d; equal to endForces().local up to rounding.
    Vector6 localEndForces(const Vector6& localDisp) const;
    // k·d in member axes by the terms of localStiffness() without forming
    // it, for checks that run over every member on every run. With
    // `magnitudes`, |k|·d: every term taken positive (d is then expected
    // non-negative), for bounds.
    Vector6 stiffnessTimes(const Vector6& d, bool magnitudes = false) const {
        if (magnitudes) return stiffnessProduct<1>(d, std::fabs(a_), std::fabs(b_), std::fabs(b2_), std::fabs(b3_));
        return stiffnessProduct<-1>(d, a_, b_, b2_, b3_);
    }
    // J·|k|·J·(t, t, 0, t, t, 0) / t, J the pattern of the rotation ([1 1 0;
    // 1 1 0; 0 0 1] at each end): what a translation t of both ends
    // weighs in a bound, whatever the end conditions (those of a member
    // rigid at both ends, the largest).
    Vector6 translationMajorant() const {
        const double t = 2 * std::fabs(a_) + 24 * std::fabs(b3_), r = 12 * std::fabs(b2_);
        return {t, t, r, t, t, r};
    }
    // Displacements (or forces) turned from global to member axes.
    Vector6 toLocal(const Vector6& g) const {
        return {c_ * g[0] + s_ * g[1], -s_ * g[0] + c_ * g[1], g[2],
                c_ * g[3] + s_ * g[4], -s_ * g[3] + c_ * g[4], g[5]};
    }

    // The ways the member deforms, each a row over its six end displacements
    // in global axes, and nothing else: stretching, (tJ − tI)·(c, s), weighted
    // by axialWeight, when axial(); and at each rigid end, when bending(),
    // that end's rotation less the chord rotation (tJ − tI)·(−s, c) / L,
    // weighted by bendingWeight. The stiffness is a positive weighted sum of
    // exactly these rows' outer products, so a motion that leaves every row
    // at zero strains nothing. Returns how many rows it wrote.
    int deformationModes(double axialWeight, double bendingWeight, std::array<Vector6, 3>& rows) const;

private:
    // The terms of localStiffness() applied to d; n is the sign of the
    // terms written negative there (+1 for the magnitudes). In the header,
    // so that the checks that run it over every member inline it.
    template <int n>
    Vector6 stiffnessProduct(const Vector6& d, double a, double b, double b2, double b3) const {
        Vector6 f{};
        f[0] = a * d[0] + n * a * d[3];
        f[3] = n * a * d[0] + a * d[3];
        const double b12 = 12 * b3, b6 = 6 * b2, b4 = 4 * b, bb = 2 * b;
        const double c3 = 3 * b3, c2 = 3 * b2, c1 = 3 * b;
        switch (ends_) {
            case EndCondition::RigidRigid:
                f[1] = b12 * d[1] + b6 * d[2] + n * b12 * d[4] + b6 * d[5];
                f[2] = b6 * d[1] + b4 * d[2] + n * b6 * d[4] + bb * d[5];
                f[4] = n * b12 * d[1] + n * b6 * d[2] + b12 * d[4] + n * b6 * d[5];
                f[5] = b6 * d[1] + bb * d[2] + n * b6 * d[4] + b4 * d[5];
                break;
            case EndCondition::RigidPin:
                f[1] = c3 * d[1] + c2 * d[2] + n * c3 * d[4];
                f[2] = c2 * d[1] + c1 * d[2] + n * c2 * d[4];
                f[4] = n * c3 * d[1] + n * c2 * d[2] + c3 * d[4];
                break;
            case EndCondition::PinRigid:
                f[1] = c3 * d[1] + n * c3 * d[4] + c2 * d[5];
                f[4] = n * c3 * d[1] + c3 * d[4] + n * c2 * d[5];
                f[5] = c2 * d[1] + n * c2 * d[4] + c1 * d[5];
                break;
            case EndCondition::PinPin: break;
        }
        return f;
    }

    double c_, s_, L_;
    double a_, b_, b2_, b3_;  // E·A/L, E·I/L, E·I/L², E·I/L³
    EndCondition ends_;
};

}  // namespace pf

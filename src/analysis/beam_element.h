#pragma once

#include <array>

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
    // Displacements (or forces) turned from global to member axes.
    Vector6 toLocal(const Vector6& global) const;

    // The ways the member deforms, each a row over its six end displacements
    // in global axes, and nothing else: stretching, (tJ − tI)·(c, s), weighted
    // by axialWeight, when axial(); and at each rigid end, when bending(),
    // that end's rotation less the chord rotation (tJ − tI)·(−s, c) / L,
    // weighted by bendingWeight. The stiffness is a positive weighted sum of
    // exactly these rows' outer products, so a motion that leaves every row
    // at zero strains nothing. Returns how many rows it wrote.
    int deformationModes(double axialWeight, double bendingWeight, std::array<Vector6, 3>& rows) const;

private:
    double c_, s_, L_;
    double a_, b_, b2_, b3_;  // E·A/L, E·I/L, E·I/L², E·I/L³
    EndCondition ends_;
};

}  // namespace pf

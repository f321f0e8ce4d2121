#pragma once

#include <array>
#include <cmath>

#include "analysis/double_double.h"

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
template <class T>
using Vec6 = std::array<T, 6>;
template <class T>
using Mat6 = std::array<Vec6<T>, 6>;
using Vector6 = Vec6<double>;
using Matrix6 = Mat6<double>;

// The member's basic system: the three ways a straight member deforms,
// whatever it is carried along by. 0 stretching, e = (tJ − tI)·(c, s); 1 and
// 2 the end rotations against the chord, θI − ψ and θJ − ψ with ψ = (tJ −
// tI)·(−s, c) / L. A pinned end has no rotation of its own to resist (its
// mode is absent), so a bar has the stretching alone.
template <class T>
using Basic = std::array<T, 3>;

inline bool hasRotationI(EndCondition e) { return !pinnedAtI(e); }
inline bool hasRotationJ(EndCondition e) { return !pinnedAtJ(e); }

// The plane beam element: a straight, prismatic member between two nodes,
// with its end conditions. Units are the analysis' own: cm, kN, kN·cm, rad;
// E in kN/cm², A in cm², I in cm⁴.
//
// Member axes: local x runs from I to J, local y a quarter turn from x
// towards global Y; rotations and moments turn from x towards y
// (counter-clockwise). c and s are the cosine and sine of local x against
// global X.
//
// Every stiffness the program forms comes from here, in one way: the basic
// stiffness kb (EA/L on the stretching; 4EI/L and 2EI/L between two rigid
// ends, or 3EI/L on the one rigid end of a member pinned at the other) and
// the mode rows a, basic <- global, so that k = aᵀ·kb·a and the end forces
// are aᵀ·(kb·(a·d)). A rigid-body motion of the member is zero in a·d before
// any force is formed, so a stiff member carried along by a large sway
// loses nothing to cancellation. T is double for the solve and DoubleDouble
// for the model as typed (precise_solve.h): the same terms in both.
template <class T>
class PlaneBeam {
public:
    using Row = Vec6<T>;

    // dx, dy: the J node less the I node, in cm. A zero or non-finite
    // length is the caller's to reject before it asks for anything else.
    PlaneBeam(T dx, T dy, T E, T A, T I, EndCondition ends) : ends_(ends) {
        using std::sqrt;
        L_ = sqrt(dx * dx + dy * dy);
        c_ = dx / L_;
        s_ = dy / L_;
        axial_ = E * A / L_;
        bending_ = E * I / L_;
        cl_ = c_ / L_;
        sl_ = s_ / L_;
        il_ = T(1) / L_;
    }

    T length() const { return L_; }
    T c() const { return c_; }
    T s() const { return s_; }
    EndCondition ends() const { return ends_; }
    // E·A/L and E·I/L.
    T axialStiffness() const { return axial_; }
    T bendingStiffness() const { return bending_; }

    // kb over the modes (stretching, rotation at I, at J); zero in a row and
    // column of an absent mode.
    std::array<Basic<T>, 3> basicStiffness() const {
        std::array<Basic<T>, 3> kb{};
        kb[0][0] = axial_;
        switch (ends_) {
            case EndCondition::RigidRigid:
                kb[1][1] = kb[2][2] = T(4) * bending_;
                kb[1][2] = kb[2][1] = T(2) * bending_;
                break;
            case EndCondition::RigidPin: kb[1][1] = T(3) * bending_; break;
            case EndCondition::PinRigid: kb[2][2] = T(3) * bending_; break;
            case EndCondition::PinPin: break;
        }
        return kb;
    }

    // The mode rows a (basic <- global), in global axes; the rows of absent
    // modes are zero.
    std::array<Row, 3> modeRows() const { return rowsFor(c_, s_, cl_, sl_); }
    // The same in member axes (c = 1, s = 0): aᵀ of them turns basic forces
    // into the end forces N, Q, M.
    std::array<Row, 3> localModeRows() const { return rowsFor(T(1), T(0), il_, T(0)); }

    // a·d, the basic deformations of end displacements in global axes.
    Basic<T> deformations(const Row& d) const { return apply(modeRows(), d); }
    // kb·(a·d).
    Basic<T> basicForces(const Row& d) const { return times(basicStiffness(), deformations(d)); }

    // aᵀ·q in global axes and in member axes.
    Row globalForces(const Basic<T>& q) const { return transposeApply(modeRows(), q); }
    Row localForces(const Basic<T>& q) const { return transposeApply(localModeRows(), q); }

    // The stiffness in global axes, aᵀ·kb·a, symmetric to the bit.
    Mat6<T> globalStiffness() const {
        const std::array<Row, 3> a = modeRows();
        return congruence(a, a, true);
    }
    // The member-axes end forces of global end displacements, aₗᵀ·kb·a
    // (the usual k·T).
    Mat6<T> localFromGlobal() const { return congruence(localModeRows(), modeRows(), false); }

    // The end forces the nodes exert on the member, from its end
    // displacements in global axes.
    struct EndForces {
        Row global, local;
    };
    EndForces endForces(const Row& d) const {
        const Basic<T> q = basicForces(d);
        return {globalForces(q), localForces(q)};
    }

protected:
    // The rows for a member along (c, s), with cl = c / L and sl = s / L.
    std::array<Row, 3> rowsFor(T c, T s, T cl, T sl) const {
        std::array<Row, 3> a{};
        a[0] = {-c, -s, T(0), c, s, T(0)};
        if (hasRotationI(ends_)) a[1] = {-sl, cl, T(1), sl, -cl, T(0)};
        if (hasRotationJ(ends_)) a[2] = {-sl, cl, T(0), sl, -cl, T(1)};
        return a;
    }

    static Basic<T> apply(const std::array<Row, 3>& a, const Row& d) {
        Basic<T> e{};
        for (std::size_t k = 0; k < 3; ++k) {
            T v(0);
            for (std::size_t p = 0; p < 6; ++p) v += a[k][p] * d[p];
            e[k] = v;
        }
        return e;
    }
    static Basic<T> times(const std::array<Basic<T>, 3>& kb, const Basic<T>& e) {
        Basic<T> q{};
        for (std::size_t k = 0; k < 3; ++k) q[k] = kb[k][0] * e[0] + kb[k][1] * e[1] + kb[k][2] * e[2];
        return q;
    }
    static Row transposeApply(const std::array<Row, 3>& a, const Basic<T>& q) {
        Row f{};
        for (std::size_t p = 0; p < 6; ++p) f[p] = a[0][p] * q[0] + a[1][p] * q[1] + a[2][p] * q[2];
        return f;
    }
    // bᵀ·kb·a; when b is a, each entry below the diagonal is copied from
    // above it.
    Mat6<T> congruence(const std::array<Row, 3>& b, const std::array<Row, 3>& a, bool symmetric) const {
        const std::array<Basic<T>, 3> kb = basicStiffness();
        std::array<Row, 3> kba{};  // kb·a
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::size_t q = 0; q < 6; ++q) {
                kba[k][q] = kb[k][0] * a[0][q] + kb[k][1] * a[1][q] + kb[k][2] * a[2][q];
            }
        }
        Mat6<T> k{};
        for (std::size_t p = 0; p < 6; ++p) {
            for (std::size_t q = symmetric ? p : 0; q < 6; ++q) {
                k[p][q] = b[0][p] * kba[0][q] + b[1][p] * kba[1][q] + b[2][p] * kba[2][q];
                if (symmetric) k[q][p] = k[p][q];
            }
        }
        return k;
    }

    T c_{}, s_{}, L_{};
    T axial_{}, bending_{};  // E·A/L, E·I/L
    T cl_{}, sl_{}, il_{};   // c/L, s/L, 1/L
    EndCondition ends_;
};

// The element in doubles, as the solve and the checks in doubles use it.
class BeamElement : public PlaneBeam<double> {
public:
    BeamElement(double dx, double dy, double E, double A, double I, EndCondition ends)
        : PlaneBeam<double>(dx, dy, E, A, I, ends) {}

    // Whether the member resists stretching (E·A/L is not zero) and bending
    // at its rigid ends (E·I/L is not zero).
    bool axial() const { return axial_ != 0; }
    bool bending() const { return bending_ != 0; }
    // Whether the length, direction and stiffnesses are finite numbers.
    bool finite() const;

    // |aₗ|ᵀ·|kb|·|aₗ|·v in member axes, every term taken positive (v is
    // expected non-negative): |k|·v, for bounds. No term of k cancels
    // another, so this is |k| itself.
    Vector6 magnitudeTimes(const Vector6& v) const;

    // The ways the member deforms, each a row over its six end displacements
    // in global axes, and nothing else: the stretching row, weighted by
    // axialWeight, when axial(); and each rigid end's rotation row, when
    // bending(), weighted by bendingWeight. The stiffness is a positive
    // weighted sum of exactly these rows' outer products, so a motion that
    // leaves every row at zero strains nothing. Returns how many rows it
    // wrote.
    int deformationModes(double axialWeight, double bendingWeight, std::array<Vector6, 3>& rows) const;
};

}  // namespace pf

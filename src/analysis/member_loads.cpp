#include "analysis/member_loads.h"

#include <algorithm>
#include <cmath>

// The fixed-end forces are the held beam's closed forms, written once for a
// load q(ξ) = q0·(1 − ξ/L) + q1·ξ/L across the member and once for a point
// load, and the released moment of a pinned end carried over with the
// prismatic member's own factor, one half. Each fraction is kept as a whole
// number over a whole number until the last division (7·q0 + 3·q1, over
// 20), so that the double-double check loses no digit to a constant such as
// 0.35 that no binary number holds.
//
// Along the member everything is integrated in closed form from the I end:
// between two point loads the shear is quadratic, the moment cubic and the
// deflection of the fifth degree, so no step of a numerical integration can
// round the figures a table prints. A 6 m beam under 10 kN/m, fixed at both
// ends, shows −30 kN·m at its ends and 15 kN·m at mid-span, and its own
// deflection wL⁴/384EI at mid-span, whatever its nodes did.

namespace pf {

namespace {

template <class T>
bool isZero(const T& v) {
    return v == T(0);
}

template <class T>
T absolute(const T& v) {
    return v < T(0) ? -v : v;
}

}  // namespace

template <class T>
void addMemberLoad(MemberLoads<T>& loads, MemberLoadKind kind, MemberLoadDirection direction, const T& value1,
                   const T& value2, const T& a, const T& c, const T& s, const T& area) {
    // The load's intensity at the I end and at the J end (or the point
    // load's force) along the direction typed, and that direction's
    // components along the member's x and y: (0, 1) for its own y axis,
    // (c, −s) for global X and (s, c) for global Y.
    T w0 = value1, w1 = value1;
    MemberLoadDirection along = direction;
    if (kind == MemberLoadKind::Trapezoid) w1 = value2;
    if (kind == MemberLoadKind::SelfWeight) {
        // γ·A per unit length, downwards whatever the 方向 cell says.
        w0 = w1 = -(value1 * area);
        along = MemberLoadDirection::GlobalY;
    }
    T ux(0), uy(1);
    if (along == MemberLoadDirection::GlobalX) {
        ux = c;
        uy = -s;
    } else if (along == MemberLoadDirection::GlobalY) {
        ux = s;
        uy = c;
    }
    if (kind == MemberLoadKind::Point) {
        loads.points.push_back({a, w0 * ux, w0 * uy});
        return;
    }
    loads.p0 += w0 * ux;
    loads.p1 += w1 * ux;
    loads.q0 += w0 * uy;
    loads.q1 += w1 * uy;
}

template <class T>
std::array<T, 6> fixedEndForces(const MemberLoads<T>& loads, const T& length, EndCondition ends) {
    const T& L = length;
    const T L2 = L * L;
    std::array<T, 6> f{};
    // The linear loads. Along the member the ends share p as a bar held at
    // both ends does: ∫p·(L − ξ)/L and ∫p·ξ/L. Across it, the held beam's
    // reactions and end moments; the nodes push against an upward load, so
    // an upward q gives downward end shears, a hogging moment at the J end
    // (counter-clockwise, +) and at the I end (clockwise, −).
    f[0] = -(L * (T(2) * loads.p0 + loads.p1)) / T(6);
    f[3] = -(L * (loads.p0 + T(2) * loads.p1)) / T(6);
    f[1] = -(L * (T(7) * loads.q0 + T(3) * loads.q1)) / T(20);
    f[4] = -(L * (T(3) * loads.q0 + T(7) * loads.q1)) / T(20);
    f[2] = -(L2 * (T(3) * loads.q0 + T(2) * loads.q1)) / T(60);
    f[5] = (L2 * (T(2) * loads.q0 + T(3) * loads.q1)) / T(60);
    // The point loads at a from I, b from J: Pb/L and Pa/L along; across,
    // Pb²(3a + b)/L³ and Pa²(a + 3b)/L³, Pab²/L² and Pa²b/L².
    const T L3 = L2 * L;
    for (const auto& pt : loads.points) {
        const T a = pt.a;
        const T b = L - pt.a;
        f[0] -= pt.px * b / L;
        f[3] -= pt.px * a / L;
        f[1] -= pt.py * b * b * (T(3) * a + b) / L3;
        f[4] -= pt.py * a * a * (a + T(3) * b) / L3;
        f[2] -= pt.py * a * b * b / L2;
        f[5] += pt.py * a * a * b / L2;
    }
    // A pinned end turns until its moment is gone: the moment taken off it
    // reaches the other end, if rigid, by half (the far end of a prismatic
    // member held there); the two moments' change is balanced by a couple
    // of shears. A pin at both ends leaves the simply supported beam.
    T dI(0), dJ(0);
    switch (ends) {
        case EndCondition::RigidRigid: return f;
        case EndCondition::RigidPin:
            dJ = -f[5];
            dI = dJ / T(2);
            break;
        case EndCondition::PinRigid:
            dI = -f[2];
            dJ = dI / T(2);
            break;
        case EndCondition::PinPin:
            dI = -f[2];
            dJ = -f[5];
            break;
    }
    const T dQ = (dI + dJ) / L;
    f[1] += dQ;
    f[4] -= dQ;
    f[2] += dI;
    f[5] += dJ;
    // Exactly zero, not the difference of two roundings of one figure.
    if (pinnedAtI(ends)) f[2] = T(0);
    if (pinnedAtJ(ends)) f[5] = T(0);
    return f;
}

template <class T>
MemberSpan<T>::MemberSpan(const T& length, const std::array<T, 6>& localForce, const MemberLoads<T>& loads)
    : length_(length), force_(localForce), loads_(loads) {
    // Kept in order along the member so that the steps come in order; equal
    // positions keep the order typed.
    std::stable_sort(loads_.points.begin(), loads_.points.end(),
                     [](const auto& l, const auto& r) { return l.a < r.a; });
}

// With k the slope of q, (q1 − q0)/L, from the I end to x:
//   V(x) = Q_I + q0·x + k·x²/2 + Σ P (a ≤ x)
//   M(x) = Q_I·x − M_I + q0·x²/2 + k·x³/6 + Σ P·(x − a)
// and from the J end, r = L − x away from it:
//   V(x) = −Q_J − q1·r + k·r²/2 − Σ P (a > x)
//   M(x) = M_J + Q_J·r + q1·r²/2 − k·r³/6 + Σ P·(a − x)
// The two agree as far as the end forces balance the loads; each value is
// taken from the nearer end, so that the moment at either end is that end's
// own force to the bit. Taken from I alone, the J end of a symmetric beam
// came out a rounding above the I end's, and the largest moment of a
// fixed-ended beam under a uniform load moved from the I end to the J end;
// nor would a largest moment at J print as the member-force table's M_J.

template <class T>
bool MemberSpan<T>::fromJ(const T& x) const {
    return length_ < x + x;
}

template <class T>
T MemberSpan<T>::moment(const T& x) const {
    const T k = (loads_.q1 - loads_.q0) / length_;
    if (fromJ(x)) {
        const T r = length_ - x;
        T m = force_[5] + r * force_[4] + r * r * (T(3) * loads_.q1 - k * r) / T(6);
        for (const auto& pt : loads_.points) {
            if (x < pt.a) m += pt.py * (pt.a - x);
        }
        return m;
    }
    T m = x * force_[1] - force_[2] + x * x * (T(3) * loads_.q0 + k * x) / T(6);
    for (const auto& pt : loads_.points) {
        if (pt.a < x) m += pt.py * (x - pt.a);
    }
    return m;
}

template <class T>
T MemberSpan<T>::shear(const T& x) const {
    const T k = (loads_.q1 - loads_.q0) / length_;
    if (fromJ(x)) {
        const T r = length_ - x;
        T v = -force_[4] - r * (T(2) * loads_.q1 - k * r) / T(2);
        for (const auto& pt : loads_.points) {
            if (x < pt.a) v -= pt.py;
        }
        return v;
    }
    T v = force_[1] + x * (T(2) * loads_.q0 + k * x) / T(2);
    for (const auto& pt : loads_.points) {
        if (!(x < pt.a)) v += pt.py;
    }
    return v;
}

template <class T>
T MemberSpan<T>::axial(const T& x) const {
    // The piece on the nearer side of x: what its end's node exerts and
    // what the loads push along it are held by the tension at x.
    const T k = (loads_.p1 - loads_.p0) / length_;
    if (fromJ(x)) {
        const T r = length_ - x;
        T n = force_[3] + r * (T(2) * loads_.p1 - k * r) / T(2);
        for (const auto& pt : loads_.points) {
            if (x < pt.a) n += pt.px;
        }
        return n;
    }
    T n = -force_[0] - x * (T(2) * loads_.p0 + k * x) / T(2);
    for (const auto& pt : loads_.points) {
        if (!(x < pt.a)) n -= pt.px;
    }
    return n;
}

template <class T>
std::vector<T> MemberSpan<T>::momentCandidates() const {
    using std::sqrt;
    const T& L = length_;
    const T k = (loads_.q1 - loads_.q0) / L;
    std::vector<T> xs{T(0)};
    // Between two neighbouring breaks x0 < x1 the shear is, with u = x − x0,
    // V0 + q(x0)·u + k·u²/2; its roots strictly inside are candidates. The
    // roots are taken in the form that does not subtract two near-equal
    // numbers (the smaller one as c/t rather than (−b ± √D)/2a).
    std::vector<T> breaks{T(0)};
    for (const auto& pt : loads_.points) {
        if (T(0) < pt.a && pt.a < L && !(pt.a == breaks.back())) breaks.push_back(pt.a);
    }
    breaks.push_back(L);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const T x0 = breaks[i];
        const T span = breaks[i + 1] - x0;
        const T c = shear(x0);
        const T b = loads_.q0 + k * x0;
        const T a = k / T(2);
        std::vector<T> roots;
        if (isZero(a)) {
            if (!isZero(b)) roots.push_back(-c / b);
        } else {
            const T disc = b * b - T(4) * a * c;
            if (!(disc < T(0))) {
                const T root = sqrt(disc);
                const T t = -(b + (b < T(0) ? -root : root)) / T(2);
                if (!isZero(t)) {
                    roots.push_back(t / a);
                    roots.push_back(c / t);
                }
            }
        }
        std::sort(roots.begin(), roots.end(), [](const T& l, const T& r) { return l < r; });
        for (const T& u : roots) {
            if (T(0) < u && u < span) xs.push_back(x0 + u);
        }
        if (i + 1 < breaks.size() - 1) xs.push_back(breaks[i + 1]);
    }
    if (T(0) < L) xs.push_back(L);
    // A root that rounds onto a break or onto its neighbour is one place.
    std::vector<T> unique;
    for (const T& x : xs) {
        if (unique.empty() || unique.back() < x) unique.push_back(x);
    }
    return unique;
}

template <class T>
typename MemberSpan<T>::Peak MemberSpan<T>::largestMoment() const {
    // In increasing order, and only a strictly larger |M| moves the peak:
    // of equal moments the one nearest the I end stays.
    Peak best{};
    bool first = true;
    for (const T& x : momentCandidates()) {
        const T m = moment(x);
        if (first || absolute(best.moment) < absolute(m)) {
            best = {x, m};
            first = false;
        }
    }
    return best;
}

template <class T>
T MemberSpan<T>::midspanMoment() const {
    return moment(length_ / T(2));
}

template <class T>
T MemberSpan<T>::axialDisplacement(const T& x, const T& uI, const T& uJ, const T& EA) const {
    // EA·u' = N: the stretch from I to x, then the chord through the two
    // ends' own displacements. When the end displacements came from the
    // same end forces the stretch to L is uJ − uI already, and the fit only
    // takes off the rounding.
    const T kp = (loads_.p1 - loads_.p0) / length_;
    const auto stretch = [&](const T& at) {
        T s = -force_[0] * at - at * at * (T(3) * loads_.p0 + kp * at) / T(6);
        for (const auto& pt : loads_.points) {
            if (pt.a < at) s -= pt.px * (at - pt.a);
        }
        return s / EA;
    };
    const T t = x / length_;
    if (isZero(EA)) return uI + (uJ - uI) * t;
    return uI + (uJ - uI) * t + stretch(x) - stretch(length_) * t;
}

template <class T>
T MemberSpan<T>::deflection(const T& x, const T& vI, const T& vJ, const T& EI) const {
    // EI·v'' = M (a sagging moment bends the member concave towards +y).
    // Integrated twice from the I end with no slope there, then the chord
    // through the ends takes the place of the slope: the ends fix v, the
    // moment fixes the rest, and no end rotation is asked for.
    const T k = (loads_.q1 - loads_.q0) / length_;
    const auto bent = [&](const T& at) {
        const T at2 = at * at;
        T s = at2 * (T(20) * at * force_[1] - T(60) * force_[2] + at2 * (T(5) * loads_.q0 + k * at)) / T(120);
        for (const auto& pt : loads_.points) {
            if (pt.a < at) {
                const T d = at - pt.a;
                s += pt.py * d * d * d / T(6);
            }
        }
        return s / EI;
    };
    const T t = x / length_;
    if (isZero(EI)) return vI + (vJ - vI) * t;
    return vI + (vJ - vI) * t + bent(x) - bent(length_) * t;
}

template void addMemberLoad<double>(MemberLoads<double>&, MemberLoadKind, MemberLoadDirection, const double&,
                                    const double&, const double&, const double&, const double&, const double&);
template void addMemberLoad<DoubleDouble>(MemberLoads<DoubleDouble>&, MemberLoadKind, MemberLoadDirection,
                                          const DoubleDouble&, const DoubleDouble&, const DoubleDouble&,
                                          const DoubleDouble&, const DoubleDouble&, const DoubleDouble&);
template std::array<double, 6> fixedEndForces<double>(const MemberLoads<double>&, const double&, EndCondition);
template std::array<DoubleDouble, 6> fixedEndForces<DoubleDouble>(const MemberLoads<DoubleDouble>&,
                                                                  const DoubleDouble&, EndCondition);
template class MemberSpan<double>;
template class MemberSpan<DoubleDouble>;

}  // namespace pf

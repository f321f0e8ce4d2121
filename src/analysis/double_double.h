#pragma once

#include <cmath>

namespace pf {

// A number as the unevaluated sum hi + lo of two doubles with |lo| <= half
// an ulp of hi: 106 bits, about 32 decimal digits, at some ten to twenty
// double operations each. The products are split by Dekker's method rather
// than by a fused multiply-add: the build contracts nothing, and without a
// hardware FMA std::fma would be a slow library call.
//
// Relative error of one operation: at most 4·2^-106 (about 2e-31) for +, -
// and ·, 10·2^-106 for / and sqrt; nothing here relies on more than
// 2^-100 (8e-31), the figure the error bounds of precise_solve.cpp use.
// The range is the double's (no care is taken near overflow or in the
// subnormals, where the low part loses its bits first).
struct DoubleDouble {
    double hi = 0, lo = 0;

    constexpr DoubleDouble() = default;
    constexpr DoubleDouble(double h) : hi(h), lo(0) {}  // NOLINT: a double is exactly a DoubleDouble
    constexpr DoubleDouble(double h, double l) : hi(h), lo(l) {}

    double toDouble() const { return hi + lo; }
};

namespace dd_detail {

inline DoubleDouble quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Splitting a number above 2^996 would overflow 2^27·a; it is split scaled
// down by 2^28 and scaled back, exactly.
inline void split(double a, double& h, double& l) {
    constexpr double kSplitter = 134217729.0;             // 2^27 + 1
    constexpr double kThreshold = 6.69692879491417e+299;  // 2^996
    if (a > kThreshold || a < -kThreshold) {
        const double s = a * 3.7252902984619140625e-09;  // 2^-28
        const double t = kSplitter * s;
        h = (t - (t - s)) * 268435456.0;  // 2^28
        l = a - h;
        return;
    }
    const double t = kSplitter * a;
    h = t - (t - a);
    l = a - h;
}

inline DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

}  // namespace dd_detail

inline DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = dd_detail::twoSum(a.hi, b.hi);
    const DoubleDouble t = dd_detail::twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = dd_detail::quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return dd_detail::quickTwoSum(s.hi, s.lo);
}

inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + (-b); }

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    DoubleDouble p = dd_detail::twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return dd_detail::quickTwoSum(p.hi, p.lo);
}

inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
    const double q1 = a.hi / b.hi;
    DoubleDouble r = a - b * DoubleDouble(q1);
    const double q2 = r.hi / b.hi;
    r = r - b * DoubleDouble(q2);
    const double q3 = r.hi / b.hi;
    return dd_detail::quickTwoSum(q1, q2) + DoubleDouble(q3);
}

// Divided by a double: one quotient and one exact product.
inline DoubleDouble operator/(DoubleDouble a, double b) {
    const double q1 = a.hi / b;
    const DoubleDouble p = dd_detail::twoProduct(q1, b);
    const double e = (((a.hi - p.hi) - p.lo) + a.lo) / b;
    return dd_detail::quickTwoSum(q1, e);
}

inline DoubleDouble& operator+=(DoubleDouble& a, DoubleDouble b) { return a = a + b; }
inline DoubleDouble& operator-=(DoubleDouble& a, DoubleDouble b) { return a = a - b; }
inline DoubleDouble& operator*=(DoubleDouble& a, DoubleDouble b) { return a = a * b; }

// One Newton step from the double square root doubles its digits.
inline DoubleDouble sqrt(DoubleDouble a) {
    if (a.hi <= 0) return {0, 0};
    const double x = std::sqrt(a.hi);
    const DoubleDouble x2 = dd_detail::twoProduct(x, x);
    const DoubleDouble r = a - x2;
    return dd_detail::quickTwoSum(x, r.hi / (2 * x));
}

inline DoubleDouble abs(DoubleDouble a) { return a.hi < 0 || (a.hi == 0 && a.lo < 0) ? -a : a; }
inline bool operator<(DoubleDouble a, DoubleDouble b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
inline bool operator==(DoubleDouble a, DoubleDouble b) { return a.hi == b.hi && a.lo == b.lo; }
inline bool isFinite(DoubleDouble a) { return std::isfinite(a.hi) && std::isfinite(a.lo); }

}  // namespace pf

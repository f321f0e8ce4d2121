#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace pf {

// A double with an exponent of its own: m × 2^e, m a double in [0.5, 1)
// (or zero, or the NaN or infinity a step gave), e any int. The drawings
// work out a frame's motion in it: a member 1e300 cm long turning by 1e10
// rad is a product beyond double's range, and a displacement of 1e-320 cm
// a subnormal with few digits left, yet each is drawn some 40 px long.
//
// The type wider than double that C++ offers, long double, is 80-bit on
// x86 and plain double on wasm and with MSVC, so a drawing made with it
// would differ by platform. Here every step is one IEEE operation on the
// mantissas, rounded once and exactly as the same step in double would be
// (the product of two mantissas stays normal, a sum is aligned by an exact
// ldexp), and the exponents are whole numbers: the same bits on every
// platform, and the bits of plain double arithmetic wherever that stays in
// range.
class WideDouble {
public:
    constexpr WideDouble() = default;
    WideDouble(double v) { set(v, 0); }  // NOLINT: every double is one

    explicit operator double() const { return std::ldexp(m_, e_); }  // overflows to ±inf, underflows to 0

    friend WideDouble operator-(WideDouble a) { return make(-a.m_, a.e_); }
    friend WideDouble operator+(WideDouble a, WideDouble b) {
        if (!std::isfinite(a.m_) || !std::isfinite(b.m_)) return WideDouble(a.m_ + b.m_);
        if (a.m_ == 0) return b.m_ == 0 ? WideDouble(a.m_ + b.m_) : b;  // the sign of a zero as in double
        if (b.m_ == 0) return a;
        if (a.e_ < b.e_) std::swap(a, b);
        // b lies 54 places and more below a's last bit: then its ldexp may
        // round (to a subnormal or to zero), but the rounded sum is a
        // either way.
        const std::int64_t gap = static_cast<std::int64_t>(a.e_) - b.e_;
        if (gap > 1100) return a;
        return make(a.m_ + std::ldexp(b.m_, -static_cast<int>(gap)), a.e_);
    }
    friend WideDouble operator-(WideDouble a, WideDouble b) { return a + (-b); }
    friend WideDouble operator*(WideDouble a, WideDouble b) { return make(a.m_ * b.m_, a.e_ + b.e_); }
    friend WideDouble operator/(WideDouble a, WideDouble b) {
        if (b.m_ == 0 || !std::isfinite(b.m_) || !std::isfinite(a.m_)) return WideDouble(a.m_ / b.m_);
        return make(a.m_ / b.m_, a.e_ - b.e_);
    }
    WideDouble& operator+=(WideDouble b) { return *this = *this + b; }
    WideDouble& operator*=(WideDouble b) { return *this = *this * b; }

    friend bool operator<(WideDouble a, WideDouble b) { return less(a, b); }
    friend bool operator>(WideDouble a, WideDouble b) { return less(b, a); }
    friend bool operator<=(WideDouble a, WideDouble b) { return !isnan(a) && !isnan(b) && !less(b, a); }
    friend bool operator>=(WideDouble a, WideDouble b) { return b <= a; }
    friend bool operator==(WideDouble a, WideDouble b) { return a.m_ == b.m_ && (a.m_ == 0 || a.e_ == b.e_); }

    friend WideDouble fabs(WideDouble a) { return make(std::fabs(a.m_), a.e_); }
    friend bool isfinite(WideDouble a) { return std::isfinite(a.m_); }
    friend bool isnan(WideDouble a) { return std::isnan(a.m_); }
    friend WideDouble ldexp(WideDouble a, int n) { return make(a.m_, a.e_ + n); }
    // Correctly rounded: the square root of an exact even power of two
    // times a mantissa in [0.25, 1), one IEEE square root.
    friend WideDouble sqrt(WideDouble a) {
        if (!(a.m_ > 0) || !std::isfinite(a.m_)) return WideDouble(std::sqrt(a.m_));
        const bool odd = (a.e_ & 1) != 0;
        return make(std::sqrt(odd ? a.m_ / 2 : a.m_), (a.e_ + (odd ? 1 : 0)) / 2);
    }
    // log10, to about 1e-15: for a first guess only (libraries round it
    // differently), never for a result.
    friend double roughLog10(WideDouble a) { return (std::log2(a.m_) + a.e_) * 0.30102999566398120; }
    // 10^k, by squaring: the same bits wherever IEEE arithmetic is (pow
    // is not correctly rounded everywhere).
    static WideDouble powerOfTen(int k) {
        WideDouble r = 1, base = 10;
        for (unsigned n = static_cast<unsigned>(k < 0 ? -k : k); n != 0; n >>= 1, base *= base) {
            if ((n & 1) != 0) r *= base;
        }
        return k < 0 ? WideDouble(1) / r : r;
    }

private:
    double m_ = 0;
    int e_ = 0;

    static WideDouble make(double m, int e) {
        WideDouble w;
        w.set(m, e);
        return w;
    }
    void set(double m, int e) {
        if (m == 0 || !std::isfinite(m)) {
            m_ = m, e_ = 0;
            return;
        }
        int k = 0;
        m_ = std::frexp(m, &k);
        e_ = e + k;
    }
    // a < b in value; false with a NaN.
    static bool less(WideDouble a, WideDouble b) {
        if (isnan(a) || isnan(b)) return false;
        if (!isfinite(a) || !isfinite(b) || a.m_ == 0 || b.m_ == 0 || (a.m_ < 0) != (b.m_ < 0)) return a.m_ < b.m_;
        if (a.e_ != b.e_) return a.m_ < 0 ? a.e_ > b.e_ : a.e_ < b.e_;
        return a.m_ < b.m_;
    }
};

}  // namespace pf

#include "tables/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "tables/failure.h"
#include "tables/float_chars.h"
#include "tables/portable.h"

namespace pf {

namespace {

// Lays out the shortest decimal that reads back as the value (to_chars in
// scientific form: its digits and exponent, never more than 17 digits)
// in fixed point and rounds it half away from zero at the second decimal on
// the digits themselves: only the third decimal decides, since the shortest
// form is the number we round (1.005 is stored as 1.00499999..., whose
// shortest form 1.005 shows 1.01). Digits beyond the shortest form are
// zeros, so 1e20 shows 100000000000000000000.00, not the binary value's
// expansion. One buffer on the stack, one string at the end.
template <class F>
std::string formatDigitwise(F value, int power = 0) {
    if (!std::isfinite(value)) throw Failure(FailureKind::NonFinite, "value is not finite");
    char sci[64];
    const char* const sciEnd = toCharsShortest(sci, sci + sizeof sci, value).ptr;
    const char* s = sci;
    const bool negative = *s == '-';
    if (negative) ++s;
    char digits[32];
    int count = 0;
    for (; *s != 'e'; ++s) {
        if (*s != '.') digits[count++] = *s;
    }
    int exponent = 0;
    ++s;
    if (*s == '+') ++s;
    std::from_chars(s, sciEnd, exponent);
    exponent += power;  // the shortest form times 10^power, exactly

    // The value is 0.digits × 10^(exponent + 1): intLen digits before the
    // point. out holds a spare leading slot for a carry out of the first
    // digit, the integer digits, the two decimals and, past them, the third.
    const int intLen = exponent + 1;
    auto digitAt = [&](int i) { return i >= 0 && i < count ? digits[i] : '0'; };
    char out[400];  // a double has at most 309 integer digits
    char* const begin = out + 1;
    char* p = begin;
    if (intLen <= 0) {
        *p++ = '0';
    } else {
        for (int i = 0; i < intLen; ++i) *p++ = digitAt(i);
    }
    char* const point = p;
    *p++ = '.';
    *p++ = digitAt(intLen);
    *p++ = digitAt(intLen + 1);
    char* const end = p;
    const char third = digitAt(intLen + 2);

    char* first = begin;
    if (third >= '5') {
        char* d = end - 1;
        for (;; --d) {
            if (d == point) continue;
            if (d < begin) {  // every digit was a 9: 99.995 becomes 100.00
                *d = '1';
                first = d;
                break;
            }
            if (*d != '9') {
                ++*d;
                break;
            }
            *d = '0';
        }
    }
    bool zero = true;
    for (const char* d = first; d < end; ++d) {
        if (*d != '0' && *d != '.') {
            zero = false;
            break;
        }
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(end - first) + 1);
    if (negative && !zero) text.push_back('-');
    text.append(first, end);
    return text;
}

// The layout of the binary formats: value = m × 2^e with m the significand
// (hidden bit included). Below fastLimit one step of the type (ulp) is under
// a thousandth, so the values that read back as one number (v ± ulp/2) span
// less than 0.001 and hold at most one multiple of it.
template <class F>
struct Binary;
template <>
struct Binary<double> {
    using Bits = std::uint64_t;
    static constexpr int fractionBits = 52;
    static constexpr int bias = 1075;            // e = biased exponent - bias
    static constexpr double fastLimit = 0x1p33;  // a step of 2^-20 just below
};
template <>
struct Binary<float> {
    using Bits = std::uint32_t;
    static constexpr int fractionBits = 23;
    static constexpr int bias = 150;
    static constexpr float fastLimit = 0x1p13f;  // a step of 2^-11 just below
};

// The same texts from integers, for value × 10^power with power 0 to 3
// (the tables' cells and the rotations in 10⁻³ rad). The digits that decide
// are those of the shortest form S, which lies within half a step of v:
// the third decimal of S × 10^power, that is the digit of S at 10^-(3 +
// power), whose scale we call t. With k = floor(v / t) computed exactly,
// S's digit there is k's last digit whenever no multiple of t lies within
// half a step of v, since floor(x / t) is then the same for all of that
// stretch; and when v is itself such a multiple (3350, 2.5, 0.125) S is v.
// Only a value within half a step of a multiple of t but not on it (1.005
// is 1.00499999999999989...; a rotation of 0.001205 rad is
// 0.00120499999999999996...) goes the digitwise way. A value whose scaled
// size is under 0.0004 shows 0.00 whatever its form, so its step never
// matters; from fastLimit / 10^power up the digitwise way settles it.
constexpr std::uint64_t kPowersOfTen[] = {1000, 10000, 100000, 1000000};  // 1 / t by power

template <class F>
void formatInto(std::string& out, F value, int power = 0) {
    using B = Binary<F>;
    const F a = std::fabs(value);
    const auto scale = static_cast<F>(kPowersOfTen[power] / 1000);
    if (a * scale < F(0.0004)) {
        out.assign("0.00", 4);
        return;
    }
    if (!(a * scale < B::fastLimit)) {  // also NaN and infinities
        out = formatDigitwise(value, power);
        return;
    }

    const auto bits = bitCast<typename B::Bits>(a);
    const std::uint64_t m =
        (bits & ((typename B::Bits{1} << B::fractionBits) - 1)) | (std::uint64_t{1} << B::fractionBits);
    // v = m × 2^-shift; 0.0004 <= a·10^power < fastLimit keeps shift within
    // 20..74 for a double (below 2^53 · 10^6 / 2^74 the product of m and
    // 1 / t stays under 2^73) and 11..35 for a float, so one fits in 128
    // bits. A value 0.0004 / 10^power could be subnormal only far beyond
    // power 3.
    const int shift = B::bias - static_cast<int>(bits >> B::fractionBits);
    using Wide = UInt128;
    const std::uint64_t perUnit = kPowersOfTen[power];
    const Wide scaled = static_cast<Wide>(m) * perUnit;  // v / t in units of 2^-shift
    const Wide one = static_cast<Wide>(1) << shift;
    const Wide rest = scaled & (one - 1);
    // Half a step of v is 2^-shift / 2, over t: perUnit / 2 units.
    const std::uint64_t halfStep = perUnit / 2;
    if (rest != 0 && (rest <= halfStep || one - rest <= halfStep)) {
        out = formatDigitwise(value, power);
        return;
    }
    const auto thousandths = static_cast<std::uint64_t>(scaled >> shift);
    const std::uint64_t cents = thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);

    char buf[32];
    char* const end = buf + sizeof buf;
    char* p = end;
    *--p = static_cast<char>('0' + cents % 10);
    *--p = static_cast<char>('0' + cents / 10 % 10);
    *--p = '.';
    std::uint64_t whole = cents / 100;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (value < 0 && cents != 0) *--p = '-';
    out.assign(p, end);
}

template <class F>
std::string format(F value, int power = 0) {
    std::string text;
    formatInto(text, value, power);
    return text;
}

}  // namespace

std::string formatFixed2(double value) { return format(value); }
std::string formatFixed2(float value) { return format(value); }
void formatFixed2(double value, std::string& out) { formatInto(out, value); }
void rotationMilliText(double rad, std::string& out) { formatInto(out, rad, 3); }
std::string formatFixed2ShiftedDigitwise(double value, int power) {
    if (power < -20 || power > 20) throw Failure(FailureKind::OutsideArray, "a shift beyond the formats' reach");
    // Zero's one digit is no leading digit to move the point past.
    return formatDigitwise(value, value == 0 ? 0 : power);
}
std::string formatFixed2Shifted(double value, int power) {
    if (power >= 0 && power <= 3) return format(value, power);
    return formatFixed2ShiftedDigitwise(value, power);
}
std::string formatFixed2Digitwise(double value) { return formatDigitwise(value); }
std::string formatFixed2Digitwise(float value) { return formatDigitwise(value); }

}  // namespace pf

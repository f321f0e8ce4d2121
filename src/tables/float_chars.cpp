#include "tables/float_chars.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace pf::float_chars {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::to_chars_result put(char* first, char* last, const char* text, std::size_t length) {
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

// The value of digits × 10^power in F, read by the C library. The text has
// no decimal point, and so nothing that the process locale could change:
// strtod reads "125e-2" alike in every locale, where "1.25" means another
// number, or nothing, under a decimal comma.
template <class F>
F readBack(std::uint64_t digits, int power) {
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), power);
    if constexpr (sizeof(F) == sizeof(float)) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// The p-digit decimals nearest to a: printf's %.*e, correctly rounded by
// glibc, musl and the Universal CRT alike, gives the nearest; its digits as
// a whole number and the power of ten of its first digit.
struct Decimal {
    std::uint64_t digits;
    int exponent;  // of the first digit
};
Decimal nearest(double a, int p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", p - 1, a);
    // "d.ddde±x": the point is the locale's, so anything between the first
    // digit and the next is skipped rather than matched.
    const char* s = text;
    std::uint64_t digits = static_cast<std::uint64_t>(*s++ - '0');
    while (*s != 'e' && *s != 'E') {
        if (isDigit(*s)) digits = digits * 10 + static_cast<std::uint64_t>(*s - '0');
        ++s;
    }
    return {digits, std::atoi(s + 1)};
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The shortest decimal that reads back as a (positive, finite), and among
// those of its length the one nearest to a, as the standard asks of
// to_chars. With p digits some decimal reads back exactly when the nearest
// one does, or, where a is a power of two (the values that read back as a
// reach half as far below it as above), the one just above the nearest
// when the nearest lies below; and what p digits can, p + 1 can. So the
// length is found by halving the range 1..maxDigits, at a printf and one or
// two strtod calls a step.
template <class F>
bool readsBackAs(Decimal& d, int p, F a) {
    const F back = readBack<F>(d.digits, d.exponent - (p - 1));
    if (back == a) return true;
    if (back > a) return false;
    Decimal up{d.digits + 1, d.exponent};
    if (up.digits == powerOfTen(p)) up = {powerOfTen(p - 1), d.exponent + 1};
    if (readBack<F>(up.digits, up.exponent - (p - 1)) != a) return false;
    d = up;
    return true;
}

template <class F>
std::to_chars_result shortest(char* first, char* last, F value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return negative ? put(first, last, "-nan", 4) : put(first, last, "nan", 3);
    if (std::isinf(value)) return negative ? put(first, last, "-inf", 4) : put(first, last, "inf", 3);
    if (value == 0) return negative ? put(first, last, "-0e+00", 6) : put(first, last, "0e+00", 5);
    const F a = std::fabs(value);
    constexpr int maxDigits = std::numeric_limits<F>::max_digits10;
    int low = 1, high = maxDigits;
    Decimal best = nearest(static_cast<double>(a), maxDigits);
    if (!readsBackAs(best, maxDigits, a)) return {last, std::errc::invalid_argument};  // a C library that misrounds
    while (low < high) {
        const int p = (low + high) / 2;
        Decimal d = nearest(static_cast<double>(a), p);
        if (readsBackAs(d, p, a)) {
            best = d, high = p;
        } else {
            low = p + 1;
        }
    }
    // The digits, less the zeros that a carry (…9 + 1) leaves at the end.
    char digits[24];
    int count = 0;
    for (std::uint64_t n = best.digits; n != 0 || count == 0; n /= 10)
        digits[count++] = static_cast<char>('0' + n % 10);
    int skip = 0;
    while (skip < count - 1 && digits[skip] == '0') ++skip;

    char text[48];
    char* p = text;
    if (negative) *p++ = '-';
    *p++ = digits[count - 1];
    if (count - 1 > skip) {
        *p++ = '.';
        for (int i = count - 2; i >= skip; --i) *p++ = digits[i];
    }
    *p++ = 'e';
    int exponent = best.exponent;
    *p++ = exponent < 0 ? '-' : '+';
    if (exponent < 0) exponent = -exponent;
    if (exponent >= 100) *p++ = static_cast<char>('0' + exponent / 100);
    *p++ = static_cast<char>('0' + exponent / 10 % 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    return put(first, last, text, static_cast<std::size_t>(p - text));
}

bool startsWithNoCase(const char* s, const char* last, const char* word) {
    for (; *word != '\0'; ++s, ++word) {
        if (s == last || (*s | 0x20) != *word) return false;
    }
    return true;
}

}  // namespace

std::to_chars_result shortestScientific(char* first, char* last, double value) { return shortest(first, last, value); }
std::to_chars_result shortestScientific(char* first, char* last, float value) { return shortest(first, last, value); }

std::to_chars_result fixedWhole(char* first, char* last, double value) {
    // %.0f has no decimal point and no grouping: nothing of the locale's.
    char text[400];  // a double has at most 309 whole digits
    const int length = std::snprintf(text, sizeof text, "%.0f", value);
    return put(first, last, text, static_cast<std::size_t>(length));
}

std::from_chars_result parse(const char* first, const char* last, double& value) {
    const char* s = first;
    const bool negative = s != last && *s == '-';
    if (negative) ++s;
    if (startsWithNoCase(s, last, "inf")) {
        s += startsWithNoCase(s, last, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return {s, std::errc()};
    }
    if (startsWithNoCase(s, last, "nan")) {
        s += 3;
        if (s != last && *s == '(') {
            const char* close = s + 1;
            while (close != last &&
                   (isDigit(*close) || *close == '_' || ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z'))) {
                ++close;
            }
            if (close != last && *close == ')') s = close + 1;
        }
        value = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
        return {s, std::errc()};
    }
    // The significant digits as one whole number and the power of ten that
    // scales it: "-0.0125e3" is 125 × 10^-1.
    std::string text;
    long long power = 0;
    bool anyDigit = false;
    for (; s != last && isDigit(*s); ++s) {
        anyDigit = true;
        if (!text.empty() || *s != '0') text.push_back(*s);
    }
    if (s != last && *s == '.') {
        for (++s; s != last && isDigit(*s); ++s) {
            anyDigit = true;
            if (!text.empty() || *s != '0') text.push_back(*s);
            --power;
        }
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (s != last && (*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        const bool negativeExponent = e != last && *e == '-';
        if (e != last && (*e == '+' || *e == '-')) ++e;
        if (e != last && isDigit(*e)) {
            long long exponent = 0;
            for (; e != last && isDigit(*e); ++e) {
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (*e - '0');  // past any double's reach
            }
            power += negativeExponent ? -exponent : exponent;
            s = e;
        }
    }
    if (text.empty()) {
        value = negative ? -0.0 : 0.0;
        return {s, std::errc()};
    }
    // No decimal point in what strtod reads, so the locale has no say.
    text += 'e';
    text += std::to_string(power);
    const double v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v) || v == 0) return {s, std::errc::result_out_of_range};
    value = negative ? -v : v;
    return {s, std::errc()};
}

}  // namespace pf::float_chars

#include "model/number_format.h"

#include <charconv>
#include <cmath>

#include "model/failure.h"

namespace pf {

namespace {

// Lays out the shortest decimal that reads back as the value (std::to_chars
// in scientific form: its digits and exponent, never more than 17 digits)
// in fixed point and rounds it half away from zero at the second decimal on
// the digits themselves: only the third decimal decides, since the shortest
// form is the number we round (1.005 is stored as 1.00499999..., whose
// shortest form 1.005 shows 1.01). Digits beyond the shortest form are
// zeros, so 1e20 shows 100000000000000000000.00, not the binary value's
// expansion. One buffer on the stack, one string at the end.
template <class F>
std::string format(F value) {
    if (!std::isfinite(value)) throw Failure(FailureKind::NonFinite, "value is not finite");
    char sci[64];
    const char* const sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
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

}  // namespace

std::string formatFixed2(double value) { return format(value); }
std::string formatFixed2(float value) { return format(value); }

}  // namespace pf

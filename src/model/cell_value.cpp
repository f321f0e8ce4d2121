#include "model/cell_value.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <string>

#include "model/failure.h"

namespace pf {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

[[noreturn]] void reject(std::string_view text) {
    throw Failure(FailureKind::BadCell, "not a number: \"" + std::string(text) + "\"");
}

// The "C" locale, so that the decimal point is '.' whatever the user's locale.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

double realCellValue(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const std::string_view t = text.substr(b, e - b);

    // Validate the whole text first: strtod alone would accept "inf", "nan",
    // hex and stop early on "12abc".
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) reject(text);
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++expDigits;
        if (expDigits == 0) reject(text);
    }
    if (i != t.size()) reject(text);

    const std::string s(t);
    const double v = strtod_l(s.c_str(), nullptr, cLocale());
    if (!std::isfinite(v)) reject(text);  // overflow
    return v;
}

double roundHalfEven(double v) {
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff < 0.5) return f;
    if (diff > 0.5) return f + 1.0;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

int wholeCellValue(std::string_view text) {
    const double r = roundHalfEven(realCellValue(text));
    if (r < -32768.0 || r > 32767.0) {
        throw Failure(FailureKind::BadCell, "whole number out of range: \"" + std::string(text) + "\"");
    }
    return static_cast<int>(r);
}

}  // namespace pf

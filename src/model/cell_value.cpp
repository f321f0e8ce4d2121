#include "model/cell_value.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "model/failure.h"

namespace pf {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

[[noreturn]] void reject(std::string_view text) {
    throw Failure(FailureKind::BadCell, "not a number: \"" + std::string(text) + "\"");
}

// Where the parts of a validated number lie in its trimmed text.
struct Shape {
    std::size_t mantissa = 0;     // first character after the sign
    std::size_t mantissaEnd = 0;  // the exponent letter, or the end
    bool negative = false;
};

// The whole text must be a number: strtod and from_chars alone would accept
// a prefix ("12abc"), and strtod also "inf", "nan" and hex.
Shape validate(std::string_view t, std::string_view original) {
    Shape shape;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        shape.negative = t[i] == '-';
        ++i;
    }
    shape.mantissa = i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) reject(original);
    shape.mantissaEnd = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++expDigits;
        if (expDigits == 0) reject(original);
    }
    if (i != t.size()) reject(original);
    return shape;
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Whether a number too large or too small for a double (from_chars reports
// both alike and leaves its output alone) is large: the power of ten of its
// first significant digit is not negative. An overflow needs 10^308 and an
// underflow to zero lies below 10^-323, so the sign alone tells them apart.
// "12.5e-3": the first significant digit stands at 10^1, minus 3: small.
bool isLarge(std::string_view t, const Shape& shape) {
    std::size_t intDigits = 0;
    while (shape.mantissa + intDigits < shape.mantissaEnd && isDigit(t[shape.mantissa + intDigits])) ++intDigits;
    long long order = static_cast<long long>(intDigits) - 1;  // of the digit at hand
    bool found = false;
    for (std::size_t j = shape.mantissa; j < shape.mantissaEnd; ++j) {
        if (t[j] == '.') continue;
        if (t[j] != '0') {
            found = true;
            break;
        }
        --order;
    }
    if (!found) return false;  // zero, whatever its exponent
    // The exponent, saturated: a million digits of mantissa cannot outweigh
    // an exponent beyond ten million.
    std::size_t k = shape.mantissaEnd + 1;
    bool expNegative = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) expNegative = t[k++] == '-';
    long long exponent = 0;
    for (; k < t.size(); ++k) {
        if (exponent < 10'000'000) exponent = exponent * 10 + (t[k] - '0');
    }
    if (shape.mantissaEnd < t.size()) order += expNegative ? -exponent : exponent;
    return order >= 0;
}

// The conversion of an ASCII text; original is what the user typed, for the
// message.
double asciiCellValue(std::string_view text, std::string_view original) {
    const std::string_view t = trimBlanks(text);
    const Shape shape = validate(t, original);
    // from_chars takes a minus but not a plus; it is locale-independent and
    // rounds correctly, as glibc's strtod does, so the doubles are the same.
    const char* const first = t.data() + (t[0] == '+' ? 1 : 0);
    const char* const last = t.data() + t.size();
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (end != last) reject(original);
    if (ec == std::errc::result_out_of_range) {
        if (isLarge(t, shape)) reject(original);
        // Underflow below the least subnormal: strtod's signed zero.
        v = shape.negative ? -0.0 : 0.0;
    } else if (ec != std::errc()) {
        reject(original);
    }
    return v;
}

// The ASCII character a full-width (or minus-like) form stands for in a
// number, and the length of its UTF-8 sequence at text[i]; 0 when the
// sequence is none of them. See the header for the list.
struct Mapped {
    char ch;
    std::size_t length;
};
Mapped numberForm(std::string_view text, std::size_t i) {
    if (i + 3 > text.size()) return {0, 0};
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 == 0xEF && b1 == 0xBC) {  // U+FF00..U+FF3F
        if (b2 >= 0x90 && b2 <= 0x99) return {static_cast<char>('0' + (b2 - 0x90)), 3};
        if (b2 == 0x8B) return {'+', 3};
        if (b2 == 0x8D) return {'-', 3};
        if (b2 == 0x8E) return {'.', 3};
        if (b2 == 0xA5) return {'E', 3};
    }
    if (b0 == 0xEF && b1 == 0xBD && b2 == 0x85) return {'e', 3};  // U+FF45
    if (b0 == 0xE2 && b1 == 0x88 && b2 == 0x92) return {'-', 3};  // U+2212
    if (b0 == 0xE3 && b1 == 0x83 && b2 == 0xBC) return {'-', 3};  // U+30FC
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return {' ', 3};  // U+3000
    return {0, 0};
}

}  // namespace

double realCellValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return asciiCellValue(text, text);

    // A full-width form somewhere: read the text through its ASCII
    // equivalent, which has the same rules applied to it.
    std::string ascii(text.substr(0, i));
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ascii.push_back(text[i++]);
            continue;
        }
        const Mapped m = numberForm(text, i);
        if (m.length == 0) reject(text);
        ascii.push_back(m.ch);
        i += m.length;
    }
    return asciiCellValue(ascii, text);
}

namespace {

// The "C" locale, so that the decimal point is '.' whatever the user's locale.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

double realCellValueStrtod(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    validate(t, text);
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

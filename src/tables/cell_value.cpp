#include "tables/cell_value.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "tables/failure.h"
#include "tables/float_chars.h"

namespace pf {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

[[noreturn]] void reject(std::string_view text) {
    throw Failure(FailureKind::BadCell, "not a number: \"" + std::string(text) + "\"");
}

// Where the parts of a validated number lie in its trimmed text, and its
// digits read as a whole number with the power of ten that scales them,
// while they fit: "-12.5e3" is 125 × 10^2.
struct Shape {
    std::size_t mantissa = 0;     // first character after the sign
    std::size_t mantissaEnd = 0;  // the exponent letter, or the end
    bool negative = false;
    std::uint64_t digits = 0;  // valid while digitCount <= 19
    int digitCount = 0;
    long long power = 0;  // exponent minus the digits after the point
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
    auto takeDigit = [&](char ch) {
        if (++shape.digitCount <= 19) shape.digits = shape.digits * 10 + static_cast<unsigned>(ch - '0');
    };
    while (i < t.size() && isDigit(t[i])) takeDigit(t[i++]);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) takeDigit(t[i++]), --shape.power;
    }
    if (shape.digitCount == 0) reject(original);
    shape.mantissaEnd = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        long long exponent = 0;
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) {
            if (exponent < 100'000'000) exponent = exponent * 10 + (t[i] - '0');  // saturated
            ++i, ++expDigits;
        }
        if (expDigits == 0) reject(original);
        shape.power += negativeExponent ? -exponent : exponent;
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
    // power counts the digits after the point, which order already has.
    std::size_t fracDigits = 0;
    for (std::size_t j = shape.mantissa + intDigits + 1; j < shape.mantissaEnd; ++j) ++fracDigits;
    order += shape.power + static_cast<long long>(fracDigits);
    return order >= 0;
}

// The conversion of an ASCII text; original is what the user typed, for the
// message.
double asciiCellValue(std::string_view text, std::string_view original) {
    const std::string_view t = trimBlanks(text);
    const Shape shape = validate(t, original);
    // Most cells ("0", "20000", "3.5", "-12.25"): at most 19 digits whose
    // value a double holds exactly, scaled by a power of ten that it also
    // holds exactly (up to 10^22). One multiplication or division of exact
    // operands is rounded once, correctly, so this is the double strtod
    // gives. The rest goes to from_chars.
    if (shape.digitCount <= 19 && shape.digits <= (std::uint64_t{1} << 53) && shape.power >= -22 && shape.power <= 22) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const auto d = static_cast<double>(shape.digits);
        const double v = shape.power < 0 ? d / kPowers[-shape.power] : d * kPowers[shape.power];
        return shape.negative ? -v : v;
    }
    // from_chars takes a minus but not a plus; it is locale-independent and
    // rounds correctly, as glibc's strtod does, so the doubles are the same.
    const char* const first = t.data() + (t[0] == '+' ? 1 : 0);
    const char* const last = t.data() + t.size();
    double v = 0;
    const auto [end, ec] = fromChars(first, last, v);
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

std::optional<std::string> asciiNumberForms(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    std::string ascii(text.substr(0, i));
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ascii.push_back(text[i++]);
            continue;
        }
        const Mapped m = numberForm(text, i);
        if (m.length == 0) return std::nullopt;
        ascii.push_back(m.ch);
        i += m.length;
    }
    return ascii;
}

double realCellValue(std::string_view text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return asciiCellValue(text, text);
    // A full-width form somewhere: read the text through its ASCII
    // equivalent, which has the same rules applied to it.
    const std::optional<std::string> forms = asciiNumberForms(text);
    if (!forms) reject(text);
    return asciiCellValue(*forms, text);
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

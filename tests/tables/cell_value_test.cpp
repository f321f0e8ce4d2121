/*
 * Tests the conversion of cell texts into numbers. realCellValue gives a double and wholeCellValue
 * a 16-bit whole number, and both throw Failure on text they refuse. Listed accepted and refused
 * forms come first. Tens of thousands of generated texts are then compared with
 * realCellValueStrtod for the same verdict and the same bits. The same texts, with characters
 * turned full-width at random, must give the same result as their ASCII form. A decimal-comma
 * locale must not change any reading.
 */
#include "tables/cell_value.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "decimal_comma_locale.h"
#include "tables/failure.h"

namespace pf {
namespace {

// Blanks and tabs around the number, leading zeros, and a point with digits on one side only are
// all accepted. An underflow such as 1e-400 reads as zero rather than failing.
TEST(RealCellValue, Accepts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},      {"1.5", 1.5}, {"-2", -2.0},     {"+3", 3.0},         {"  2168.21 ", 2168.21},
        {".5", 0.5},     {"5.", 5.0},  {"1e3", 1000.0},  {"-1.5E-2", -0.015}, {"\t7\t", 7.0},
        {"1e-400", 0.0}, {"007", 7.0}, {"2.5e+1", 25.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(realCellValue(c.text), c.value) << c.text;
    }
}

TEST(RealCellValue, Rejects) {
    // Refused: blank text, inf and nan, hexadecimal, a comma point, doubled signs, an exponent
    // without digits, an inner blank, and 1e400 (an overflow, whereas underflow is accepted).
    for (const char* text : {"",    " ", "abc", "12abc", "1.2.3", "inf", "-inf", "nan",   "NaN", "0x10", "1e",
                             "1e+", "+", "-",   ".",     "e5",    "1 2", "1,5",  "1e400", "--1", "1d5"}) {
        EXPECT_THROW(realCellValue(text), Failure) << text;
    }
}

// Both conversions agree when both refuse the text, or both give the same
// bits (the sign of a zero included).
::testing::AssertionResult sameAsStrtod(const std::string& text) {
    // Each conversion is caught on its own, so one side's failure cannot hide the other's verdict.
    double expected = 0, actual = 0;
    bool expectedOk = true, actualOk = true;
    try {
        expected = realCellValueStrtod(text);
    } catch (const Failure&) {
        expectedOk = false;
    }
    try {
        actual = realCellValue(text);
    } catch (const Failure&) {
        actualOk = false;
    }
    if (expectedOk != actualOk) {
        return ::testing::AssertionFailure() << "\"" << text << "\": strtod " << (expectedOk ? "accepts" : "refuses")
                                             << ", from_chars " << (actualOk ? "accepts" : "refuses");
    }
    // memcmp compares bit patterns, so +0 and -0 count as different, which == would not show.
    if (expectedOk && std::memcmp(&expected, &actual, sizeof expected) != 0) {
        char buf[128];
        // %a prints both doubles exactly in hexadecimal, so the differing bits are visible.
        std::snprintf(buf, sizeof buf, "%a against %a", expected, actual);
        return ::testing::AssertionFailure() << "\"" << text << "\": " << buf;
    }
    return ::testing::AssertionSuccess();
}

// Texts as users, files and a careless keyboard give them: the shapes of the
// rules and their near misses, the edges of the double range (the largest
// value, the overflow, the least normal and subnormal, the underflow to zero
// and the halfway points between), long mantissas and exponents, and random
// doubles printed every way.
std::vector<std::string> generatedTexts() {
    std::vector<std::string> texts = {
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "-1.797693134862315807e308",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792",
        "1e308",
        "9.99e307",
        "1e309",
        "0.1e310",
        "0.0001e312",
        "1000e305",
        "1e-307",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "4.9406564584124654e-324",
        "-4.9406564584124654e-324",
        "2.4703282292062328e-324",
        "2.4703282292062327e-324",
        "-2.4703282292062327e-324",
        "1e-324",
        "3e-324",
        "1e-400",
        "-1e-400",
        "1000e-330",
        "0.000001e-318",
        "0e999999999999",
        "-0e-99999999999999",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "-1e+00000000000000000001",
        "0.1",
        "0.2",
        "0.3",
        "1.005",
        "2.675",
        "0.125",
        "9007199254740993",
        "9007199254740992.5",
        "123456789012345678901234567890",
        ".0",
        "0.",
        "00.00e00",
        "+.5",
        "-.5e-1",
        "+0",
        "-0",
        "- 1",
        "+-1",
        "1e+-1",
        "1.e1",
        ".e1",
        "1.5.",
        "1e1.5",
        "0x1p3",
        "0X1P3",
        "infinity",
        "+inf",
        "NAN(1)",
        "1_000",
        "1'000",
        "1e",
        "e",
        "E1",
        "\t\t",
        " \t 1 \t ",
        "1\n",
        "\n1",
        "1\r",
        "\v1",
        "\f1",
        "1\0",
        "1 e3",
        "1e 3",
    };
    // Long runs of digits, well past the 17 that decide a double and the
    // 19 that fit a 64-bit integer.
    for (int n : {16, 17, 18, 19, 20, 40, 400, 800}) {
        // Example for n = 16: the third text is "1" followed by 16 zeros and "e-316", which is
        // 1e-300 written with 16 extra digits.
        texts.push_back(std::string(static_cast<std::size_t>(n), '9'));
        texts.push_back("0." + std::string(static_cast<std::size_t>(n), '0') + "1");
        texts.push_back("1" + std::string(static_cast<std::size_t>(n), '0') + "e-" + std::to_string(n + 300));
        texts.push_back("4.9406564584124654" + std::string(static_cast<std::size_t>(n), '4') + "e-324");
        // A long text close to the halfway point between zero and the least subnormal, with a lone
        // 1 far past it, so only a reading that keeps every digit is sure to round the same way.
        texts.push_back("2.47032822920623272" + std::string(static_cast<std::size_t>(n), '0') + "1e-324");
        texts.push_back("1.00000000000000011102230246251565404236316680908203125" +
                        std::string(static_cast<std::size_t>(n), '0') + "1");
    }
    // A fixed seed makes each run produce the same texts, so a failure can be reproduced.
    std::mt19937_64 rng(20261213);
    // The "- 1" below leaves out the terminating null, so it is never picked.
    const char alphabet[] = "0123456789+-.eE \tx";
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern that is a number, printed with some digits.
        double v;
        const std::uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        // Infinities and NaNs are skipped, since none of the formats below writes them in a form
        // the rules accept.
        if (!std::isfinite(v)) continue;
        char buf[64];
        static const char* const formats[] = {"%.17g", "%.16g", "%.15g", "%.6g", "%.3e", "%.25e", "%.20f", "%a"};
        // i % 8 cycles through all eight formats, %a included.
        std::snprintf(buf, sizeof buf, formats[i % 8], v);
        texts.push_back(buf);
        // Values of the size of a model's, with all their digits.
        const double typical = std::ldexp(static_cast<double>(rng() >> 11), -52 + static_cast<int>(rng() % 40) - 20);
        // i % 7 never picks %a, so these values are printed only in decimal.
        std::snprintf(buf, sizeof buf, formats[i % 7], (rng() & 1) ? typical : -typical);
        texts.push_back(buf);
        // Short random strings over the characters of numbers.
        std::string junk;
        const std::size_t length = rng() % 9;
        for (std::size_t j = 0; j < length; ++j) junk.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
        texts.push_back(junk);
    }
    return texts;
}

TEST(RealCellValue, GivesTheDoublesOfTheStrtodConversion) {
    for (const std::string& text : generatedTexts()) {
        EXPECT_TRUE(sameAsStrtod(text));
    }
}

// The forms of full-width text that mean ASCII characters of numbers.
const char* fullWidth(char c) {
    static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    switch (c) {
        case '+': return "＋";
        case '-': return "－";
        case '.': return "．";
        case 'e': return "ｅ";
        case 'E': return "Ｅ";
        case ' ': return "\u3000";
        default: return nullptr;
    }
}

TEST(RealCellValue, ReadsFullWidthFormsAsTheirAsciiCounterparts) {
    const struct {
        const char* text;
        double value;
    } accepted[] = {
        {"１２．５", 12.5},
        {"－３", -3.0},
        {"＋４", 4.0},
        {"−３", -3.0},
        {"ー３", -3.0},
        {"１ｅ３", 1000.0},
        {"１Ｅ－２", 0.01},
        {"\u3000１２\u3000", 12.0},
        {" \u3000\t2168.21\u3000 ", 2168.21},
        {"1２.５", 12.5},
        {"．５", 0.5},
        {"５．", 5.0},
        {"－０", -0.0},
        {"2.5ｅ+1", 25.0},
        {"１ｅ－４００", 0.0},
    };
    for (const auto& c : accepted) {
        // EXPECT_EQ treats -0 and +0 as equal, so the sign is checked separately for "－０".
        const double v = realCellValue(c.text);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
    }
    // The same strict rules; other wide letters and marks stay refused, as do
    // broken UTF-8 sequences.
    for (const char* text : {"１，５",
                             "１２ａ",
                             "ｉｎｆ",
                             "ｎａｎ",
                             "０ｘ１０",
                             "１．２．３",
                             "－",
                             "＋",
                             "\u3000",
                             "１\u3000２",
                             "－－１",
                             "。５",
                             "１。５",
                             "１ｅ",
                             "１ｅ１．５",
                             "１〇",
                             "一",
                             "１２\xEF\xBC",
                             "\xEF\xBC\x91\xEF",
                             "\xEF\xBC\x9A",
                             "\xEF\xBD\x84",
                             "\xE2\x88\x93"
                             "1",
                             "\xC2\xA0"
                             "1",
                             "１ｅ４００",
                             "－－",
                             "ｰ1"}) {
        // Some escaped bytes and the "1" after them are written as separate literals so that the
        // hex escape cannot absorb the digit; they join into one text.
        EXPECT_THROW(realCellValue(text), Failure) << text;
    }
}

TEST(RealCellValue, FullWidthTextsGiveTheValueOfTheirAsciiForm) {
    // Every generated text of ASCII characters of numbers, with each
    // character typed full-width or not at random: the same verdict and
    // the same bits as the ASCII text.
    std::mt19937_64 rng(42);
    for (const std::string& ascii : generatedTexts()) {
        std::string wide;
        for (char c : ascii) {
            const char* w = fullWidth(c);
            // Each character chooses on its own, so full-width and ASCII forms mix within one
            // text.
            if (w != nullptr && (rng() & 1)) {
                wide += w;
            } else {
                wide += c;
            }
        }
        // A text with nothing turned full-width repeats the ASCII reading and is skipped.
        if (wide == ascii) continue;
        double expected = 0, actual = 0;
        bool expectedOk = true, actualOk = true;
        try {
            expected = realCellValue(ascii);
        } catch (const Failure&) {
            expectedOk = false;
        }
        try {
            actual = realCellValue(wide);
        } catch (const Failure&) {
            actualOk = false;
        }
        // ASSERT stops at the first differing verdict, so one fault does not flood the output.
        ASSERT_EQ(actualOk, expectedOk) << wide;
        if (expectedOk) {
            EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << wide;
        }
    }
}

TEST(WholeCellValue, ReadsFullWidthForms) {
    EXPECT_EQ(wholeCellValue("１２"), 12);
    EXPECT_EQ(wholeCellValue("－３２７６８"), -32768);
    // The 2.5 rounds to 2 by the half-to-even rule checked below.
    EXPECT_EQ(wholeCellValue("\u3000２．５\u3000"), 2);
    EXPECT_THROW(wholeCellValue("３２７６８"), Failure);
    EXPECT_THROW(wholeCellValue("１２番"), Failure);
}

TEST(RealCellValue, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change what "1.5" means.
    const DecimalCommaLocale comma;
    // Asserted, because a failed switch would leave the "C" locale and the test would prove
    // nothing.
    ASSERT_TRUE(comma.active()) << "no decimal-comma locale could be made";
    EXPECT_DOUBLE_EQ(realCellValue("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(realCellValue("-2.25e1"), -22.5);
    EXPECT_THROW(realCellValue("1,5"), Failure);
}

// Example: -32768.5 rounds to the even -32768 and is accepted, while 32767.5 rounds to 32768 and
// is refused.
TEST(WholeCellValue, RoundsHalvesToEvenWithinSixteenBits) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"2168.21", 2168},  {"2.5", 2},           {"3.5", 4},  {"-2.5", -2},     {"-3.5", -4},
        {"0.5", 0},         {"1.5", 2},           {"2.51", 3}, {"32767", 32767}, {"-32768", -32768},
        {"32767.4", 32767}, {"-32768.5", -32768}, {" 1 ", 1},  {"1e2", 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeCellValue(c.text), c.value) << c.text;
    }
}

TEST(WholeCellValue, RejectsOutOfRangeAndJunk) {
    // "-32768.51" is refused because it rounds to -32769, and "1e10" because it rounds far out of
    // range.
    for (const char* text : {"32768", "40000", "-32769", "32767.5", "-32768.51", "", "x", "1e10"}) {
        EXPECT_THROW(wholeCellValue(text), Failure) << text;
    }
}

}  // namespace
}  // namespace pf

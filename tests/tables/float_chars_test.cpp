#include "tables/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "decimal_comma_locale.h"

// The replacements of floating-point to_chars and from_chars, compared with
// the standard library's own wherever it has them. How many random values
// each test draws: PLANEFRAME_FLOAT_CHARS_VALUES, for a longer run than
// the suite's 50 000 (run with ten million when either side changes).
#if defined(__cpp_lib_to_chars)

namespace pf {
namespace {

std::size_t randomValues() {
    const char* count = std::getenv("PLANEFRAME_FLOAT_CHARS_VALUES");
    return count != nullptr ? static_cast<std::size_t>(std::strtoull(count, nullptr, 10)) : 50'000;
}

template <class F>
::testing::AssertionResult shortestAgrees(F value) {
    char expected[64], actual[64];
    const auto e = std::to_chars(expected, expected + sizeof expected, value, std::chars_format::scientific);
    const auto a = float_chars::shortestScientific(actual, actual + sizeof actual, value);
    const std::string want(expected, e.ptr), got(actual, a.ptr);
    if (e.ec == a.ec && want == got) return ::testing::AssertionSuccess();
    char bits[64];
    std::snprintf(bits, sizeof bits, "%a", static_cast<double>(value));
    return ::testing::AssertionFailure() << bits << ": to_chars " << want << ", the replacement " << got;
}

::testing::AssertionResult wholeAgrees(double value) {
    char expected[400], actual[400];
    const auto e = std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, 0);
    const auto a = float_chars::fixedWhole(actual, actual + sizeof actual, value);
    const std::string want(expected, e.ptr), got(actual, a.ptr);
    if (e.ec == a.ec && want == got) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << value << ": to_chars " << want << ", the replacement "
                                         << got;
}

// The same verdict, the same end of the number read and the same bits
// (the sign of a zero included; any NaN for a NaN); on a failure the value
// is left as it was by both.
::testing::AssertionResult parseAgrees(const std::string& text) {
    const double untouched = -12345.678;
    double expected = untouched, actual = untouched;
    const char* const first = text.data();
    const char* const last = first + text.size();
    const auto e = std::from_chars(first, last, expected);
    const auto a = float_chars::parse(first, last, actual);
    const bool sameBits =
        std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual) ||
        (std::isnan(expected) && std::isnan(actual) && std::signbit(expected) == std::signbit(actual));
    if (e.ec == a.ec && e.ptr == a.ptr && sameBits) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\": from_chars " << std::hexfloat << expected << " ("
                                         << static_cast<int>(e.ec) << ", " << e.ptr - first
                                         << " read), the replacement " << actual << " (" << static_cast<int>(a.ec)
                                         << ", " << a.ptr - first << " read)";
}

// Every power of two and its two neighbours: the values whose neighbours
// below lie closer than those above, where the nearest decimal of a length
// may not read back but the next one up does.
template <class F>
std::vector<F> powersOfTwoAndNeighbours() {
    std::vector<F> values;
    for (int e = std::numeric_limits<F>::min_exponent - std::numeric_limits<F>::digits;
         e < std::numeric_limits<F>::max_exponent; ++e) {
        const F p = std::ldexp(F(1), e);
        values.insert(values.end(),
                      {p, std::nextafter(p, F(0)), std::nextafter(p, std::numeric_limits<F>::infinity())});
    }
    return values;
}

// Short decimals (what users type: 2.675, 0.125, 1e-5) and the values one
// and two steps either side, whose shortest forms are long.
template <class F>
std::vector<F> shortDecimalsAndNeighbours(std::mt19937_64& rng, std::size_t count) {
    std::vector<F> values;
    for (std::size_t i = 0; i < count; ++i) {
        char text[48];
        std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(rng() % 10'000'000),
                      static_cast<int>(rng() % 60) - 40);
        F v = sizeof(F) == sizeof(float) ? static_cast<F>(std::strtof(text, nullptr))
                                         : static_cast<F>(std::strtod(text, nullptr));
        values.push_back(v);
        for (int step = 0; step < 2; ++step) {
            v = std::nextafter(v, std::numeric_limits<F>::infinity());
            values.push_back(v);
        }
    }
    return values;
}

TEST(FloatChars, ShortestFormsAreThoseOfToChars) {
    // Known answers first: what the standard asks, whatever library runs.
    const struct {
        double value;
        const char* text;
    } known[] = {
        {0.0, "0e+00"},
        {-0.0, "-0e+00"},
        {1.5, "1.5e+00"},
        {1e22, "1e+22"},
        {1.005, "1.005e+00"},
        {0.1 + 0.2, "3.0000000000000004e-01"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0x1p-1022, "2.2250738585072014e-308"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {9.5367431640625e-07, "9.5367431640625e-07"},  // 2^-20
        {0x1p60, "1.152921504606847e+18"},
    };
    for (const auto& k : known) {
        char buf[64];
        const auto r = float_chars::shortestScientific(buf, buf + sizeof buf, k.value);
        EXPECT_EQ(std::string(buf, r.ptr), k.text) << k.text;
        EXPECT_TRUE(shortestAgrees(k.value));
    }

    for (const double v : powersOfTwoAndNeighbours<double>()) ASSERT_TRUE(shortestAgrees(v));
    std::mt19937_64 rng(20261213);
    for (const double v : shortDecimalsAndNeighbours<double>(rng, randomValues() / 4)) ASSERT_TRUE(shortestAgrees(v));
    for (std::size_t i = 0; i < randomValues(); ++i) {
        ASSERT_TRUE(shortestAgrees(std::bit_cast<double>(rng())));        // NaNs, infinities and subnormals among them
        ASSERT_TRUE(shortestAgrees(std::bit_cast<double>(rng() >> 12)));  // subnormals only
    }
}

TEST(FloatChars, ShortestFormsOfFloatsAreThoseOfToChars) {
    for (const float v : {2.675f, 1.005f, 0.1f, 3.0f, 1e-45f, 3.4028235e38f, -0.0f}) EXPECT_TRUE(shortestAgrees(v));
    for (const float v : powersOfTwoAndNeighbours<float>()) ASSERT_TRUE(shortestAgrees(v));
    std::mt19937_64 rng(932);
    for (const float v : shortDecimalsAndNeighbours<float>(rng, randomValues() / 4)) ASSERT_TRUE(shortestAgrees(v));
    for (std::size_t i = 0; i < randomValues(); ++i) {
        ASSERT_TRUE(shortestAgrees(std::bit_cast<float>(static_cast<std::uint32_t>(rng()))));
    }
}

TEST(FloatChars, WholeNumbersAreThoseOfToChars) {
    const struct {
        double value;
        const char* text;
    } known[] = {{0.0, "0"}, {-0.0, "-0"},          {2.5, "2"},
                 {3.5, "4"}, {-1e9, "-1000000000"}, {0x1p70, "1180591620717411303424"}};
    for (const auto& k : known) {
        char buf[400];
        const auto r = float_chars::fixedWhole(buf, buf + sizeof buf, k.value);
        EXPECT_EQ(std::string(buf, r.ptr), k.text) << k.text;
        EXPECT_TRUE(wholeAgrees(k.value));
    }
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i < randomValues() / 8; ++i) {
        const double v = std::bit_cast<double>(rng());
        ASSERT_TRUE(wholeAgrees(v));
        ASSERT_TRUE(wholeAgrees(std::round(v)));
        ASSERT_TRUE(wholeAgrees(std::ldexp(static_cast<double>(rng() % 100'000), -1)));  // halves
    }
    ASSERT_TRUE(wholeAgrees(std::numeric_limits<double>::max()));
}

TEST(FloatChars, TooSmallABufferFailsAsToChars) {
    for (const double v : {1.5, -0.0, 1e300, 123456.0, std::numeric_limits<double>::quiet_NaN()}) {
        for (std::size_t size = 0; size < 8; ++size) {
            char expected[8], actual[8];
            const auto e = std::to_chars(expected, expected + size, v, std::chars_format::scientific);
            const auto a = float_chars::shortestScientific(actual, actual + size, v);
            EXPECT_EQ(e.ec, a.ec) << v << " in " << size;
            EXPECT_EQ(e.ptr - expected, a.ptr - actual) << v << " in " << size;
            const auto ew = std::to_chars(expected, expected + size, v, std::chars_format::fixed, 0);
            const auto aw = float_chars::fixedWhole(actual, actual + size, v);
            EXPECT_EQ(ew.ec, aw.ec) << v << " in " << size;
        }
    }
}

// The decimal halfway between a double and the next, written out in full
// (it always ends in a 5), and the same text cut a digit short or raised
// in its last digit: the texts on which a reading that rounds twice, or
// not exactly, gives the other neighbour. %.800e writes a double's exact
// decimal (at most 767 significant digits), so the mean of the two digit
// strings, added and halved as strings, is exact too.
std::vector<std::string> halfwayTexts(double v) {
    const double a = std::fabs(v), next = std::nextafter(a, std::numeric_limits<double>::infinity());
    if (!std::isfinite(next)) return {};
    char ta[900], tb[900];
    std::snprintf(ta, sizeof ta, "%.800e", a);
    std::snprintf(tb, sizeof tb, "%.800e", next);
    const std::string sa(ta), sb(tb);
    const int ea = std::atoi(sa.c_str() + sa.find('e') + 1);
    if (ea != std::atoi(sb.c_str() + sb.find('e') + 1)) return {};  // next crosses a power of ten
    std::string da, db;
    for (std::size_t i = 0; i < sa.find('e'); ++i) {
        if (sa[i] >= '0' && sa[i] <= '9') da += sa[i];
        if (sb[i] >= '0' && sb[i] <= '9') db += sb[i];
    }
    std::string sum(da.size() + 1, '0');  // its first place is 10^(ea + 1)
    int carry = 0;
    for (std::size_t i = da.size(); i-- > 0;) {
        const int d = (da[i] - '0') + (db[i] - '0') + carry;
        sum[i + 1] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    sum[0] = static_cast<char>('0' + carry);
    std::string half;
    int rest = 0;
    for (const char c : sum) {
        const int d = rest * 10 + (c - '0');
        half += static_cast<char>('0' + d / 2);
        rest = d % 2;
    }
    if (rest != 0) half += '5';
    while (half.size() > 2 && half.back() == '0') half.pop_back();
    const std::string sign = std::signbit(v) ? "-" : "";
    auto text = [&](const std::string& digits) {
        return sign + digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(ea + 1);
    };
    std::string raised = half;
    if (raised.back() < '9') ++raised.back();
    return {text(half), text(half.substr(0, half.size() - 1)), text(raised)};
}

TEST(FloatChars, ReadsNumbersAsFromChars) {
    const std::vector<std::string> shapes = {
        "0",
        "-0",
        "1.5",
        "-2",
        ".5",
        "5.",
        "-.5e1",
        "1e3",
        "1E+3",
        "1e-3",
        "1e",
        "1e+",
        "1e-",
        "1ex",
        "+1",
        "-",
        ".",
        "-.",
        "e5",
        "",
        "inf",
        "-INF",
        "Infinity",
        "infinit",
        "nan",
        "-NaN",
        "nan(123_ab)",
        "nan(",
        "nan()x",
        "0x10",
        "1.2.3",
        "12abc",
        "  1",
        "1 ",
        "007",
        "0.000",
        "0e999999999999",
        "1e400",
        "-1e400",
        "1e-400",
        "-1e-400",
        "4.9e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "2.2250738585072011e-308",
        "1e-320",
        "123456789012345678901234567890",
        "0.00000000000000000000000000000000000000000000001",
        "9007199254740993",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        std::string(800, '9') + "e-500",
        "0." + std::string(400, '0') + "1e400",
    };
    for (const auto& text : shapes) EXPECT_TRUE(parseAgrees(text));

    std::mt19937_64 rng(35);
    for (std::size_t i = 0; i < randomValues() / 20; ++i) {
        double v = std::bit_cast<double>(rng());
        if (!std::isfinite(v)) continue;
        if (i % 4 == 0) v = std::bit_cast<double>(rng() >> 12);  // subnormal
        for (const auto& text : halfwayTexts(v)) ASSERT_TRUE(parseAgrees(text));
    }
    for (std::size_t i = 0; i < randomValues(); ++i) {
        char text[64];
        const double v = std::bit_cast<double>(rng());
        if (i % 2 == 0) {
            std::snprintf(text, sizeof text, "%.17g", v);
        } else {
            std::snprintf(text, sizeof text, "%.*e", static_cast<int>(rng() % 20), v);
        }
        ASSERT_TRUE(parseAgrees(text));
    }
}

// printf and strtod follow the process locale's decimal point; the
// replacements must not.
TEST(FloatChars, IgnoreTheProcessLocale) {
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no decimal-comma locale could be made";
    char buf[64];
    const auto r = float_chars::shortestScientific(buf, buf + sizeof buf, 2.675);
    EXPECT_EQ(std::string(buf, r.ptr), "2.675e+00");
    double v = 0;
    const std::string text = "1.25e1";
    EXPECT_EQ(float_chars::parse(text.data(), text.data() + text.size(), v).ptr, text.data() + text.size());
    EXPECT_EQ(v, 12.5);
    std::mt19937_64 rng(5);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(shortestAgrees(std::bit_cast<double>(rng())));
        ASSERT_TRUE(shortestAgrees(std::bit_cast<float>(static_cast<std::uint32_t>(rng()))));
        std::snprintf(buf, sizeof buf, "%.17g", std::bit_cast<double>(rng()));
        for (char& c : buf) c = c == ',' ? '.' : c;
        ASSERT_TRUE(parseAgrees(buf));
    }
}

}  // namespace
}  // namespace pf

#endif  // __cpp_lib_to_chars

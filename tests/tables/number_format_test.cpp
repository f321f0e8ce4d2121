#include "tables/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tables/failure.h"

namespace pf {
namespace {

TEST(FormatFixed2, Double) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.13333, "0.13"},
        {-12, "-12.00"},
        {123.456, "123.46"},
        {0, "0.00"},
        {0.0004, "0.00"},
        {0.125, "0.13"},
        {1.005, "1.01"},
        {-0.001, "0.00"},
        {-0.0, "0.00"},
        {-0.005, "-0.01"},
        {-1.005, "-1.01"},
        {2.675, "2.68"},
        {9.995, "10.00"},
        {99.999, "100.00"},
        {0.995, "1.00"},
        {-0.994, "-0.99"},
        {1e-300, "0.00"},
        {5e-3, "0.01"},
        {1234567.891, "1234567.89"},
        {1e20, "100000000000000000000.00"},
        {3350.0, "3350.00"},
        {-4.6666666666, "-4.67"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed2(c.value), c.text) << c.value;
    }
}

TEST(FormatFixed2, SinglePrecisionUsesTheFloatsShortestForm) {
    // As a double, 2.675f is 2.6749999523..., which would show 2.67.
    EXPECT_EQ(formatFixed2(2.675f), "2.68");
    EXPECT_EQ(formatFixed2(3.0f), "3.00");
    EXPECT_EQ(formatFixed2(static_cast<float>(std::sqrt(2.0))), "1.41");
    EXPECT_EQ(formatFixed2(1.005f), "1.01");
}

// Rotations in 10⁻³ rad: the point moved on the shortest form's digits,
// with no product's rounding between the value and its text.
TEST(FormatFixed2, ShiftedMovesThePointOnTheShortestForm) {
    const struct {
        double value;
        int power;
        std::string text;
    } cases[] = {
        {-0.00137, 3, "-1.37"},  {0.001205, 3, "1.21"},  // 0.001205 * 1000 is 1.2049999999999998
        {-0.001465, 3, "-1.47"}, {0.0000049, 3, "0.00"}, {-0.000004, 3, "0.00"},
        {0.000005, 3, "0.01"},   {0.0, 3, "0.00"},       {-0.0, 3, "0.00"},
        {0.5, 3, "500.00"},      {12.5, 3, "12500.00"},  {1e-300, 3, "0.00"},
        {1234.5, -3, "1.23"},    {0.125, 0, "0.13"},     {1e300, 3, "1" + std::string(303, '0') + ".00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed2Shifted(c.value, c.power), c.text) << c.value << " e" << c.power;
    }
    EXPECT_EQ(formatFixed2(0.001205 * 1000), "1.20");  // what the shift avoids
    EXPECT_EQ(rotationMilliText(-0.00137), "-1.37");
    std::string cell = "1" + std::string(303, '0') + ".00";
    rotationMilliText(0.001205, cell);
    EXPECT_EQ(cell, "1.21");
    EXPECT_THROW(formatFixed2Shifted(std::numeric_limits<double>::quiet_NaN(), 3), Failure);
}

TEST(FormatFixed2, NonFiniteIsAFailure) {
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(formatFixed2(v), Failure) << v;
        EXPECT_THROW(formatFixed2(static_cast<float>(v)), Failure) << v;
    }
}

TEST(FormatFixed2, EdgesOfTheRangeAndOfTheIntegerRoute) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {std::numeric_limits<double>::denorm_min(), "0.00"},
        {-std::numeric_limits<double>::denorm_min(), "0.00"},
        {std::numeric_limits<double>::min(), "0.00"},
        {-0x1.fffffffffffffp-1023, "0.00"},  // the largest subnormal
        {0.0004, "0.00"},
        {0.0005, "0.00"},  // only the third decimal decides
        {0.005, "0.01"},
        {-0.005, "-0.01"},
        {0.00499999999999999999, "0.01"},  // the same double as 0.005
        {0.0049999999999999, "0.00"},
        {0.015, "0.02"},
        {1.115, "1.12"},  // 1.1149999999999999911...
        {1.125, "1.13"},  // exact: away from zero, not to even
        {-2.675, "-2.68"},
        {8589934591.995, "8589934592.00"},  // just below 2^33, where the integer route ends
        {8589934592.0, "8589934592.00"},
        {8589934592.005, "8589934592.01"},
        {5000000012.345, "5000000012.35"},            // a step of 2^-20: the half is a hair off
        {123456789012345.675, "123456789012345.67"},  // shortest form ...345.67: no third decimal
        {1e16, "10000000000000000.00"},
        {-1e23, "-100000000000000000000000.00"},  // 9.99999999999999916e22, shortest form 1e23
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed2(c.value), c.text) << c.value;
    }
    EXPECT_EQ(formatFixed2(std::numeric_limits<double>::max()), "17976931348623157" + std::string(292, '0') + ".00");
    EXPECT_EQ(formatFixed2(-std::numeric_limits<double>::max()), "-17976931348623157" + std::string(292, '0') + ".00");
    EXPECT_EQ(formatFixed2(std::numeric_limits<float>::denorm_min()), "0.00");
    EXPECT_EQ(formatFixed2(0.005f), "0.01");
    EXPECT_EQ(formatFixed2(-0.125f), "-0.13");
    EXPECT_EQ(formatFixed2(8191.995f), "8192.00");  // 8191.99511...f, shortest 8191.995
    EXPECT_EQ(formatFixed2(8192.005f), "8192.01");  // 8192.00488...f in steps of 2^-10: shortest 8192.005
    EXPECT_EQ(formatFixed2(16777216.0f), "16777216.00");
    EXPECT_EQ(formatFixed2(std::numeric_limits<float>::max()), "34028235" + std::string(31, '0') + ".00");
}

// The doubles (or floats) that a format must get right: random bit patterns
// of every size, values of the size of results, whole numbers and the
// neighbours of every thousandth within a few steps (where the shortest
// form and the binary value can round differently).
template <class F>
std::vector<F> generatedValues() {
    using Bits = std::conditional_t<std::is_same_v<F, double>, std::uint64_t, std::uint32_t>;
    std::vector<F> values;
    std::mt19937_64 rng(20261213);
    auto push = [&](F v) {
        values.push_back(v);
        values.push_back(-v);
    };
    for (int i = 0; i < 30000; ++i) {
        const auto bits = static_cast<Bits>(rng());
        F v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) push(v);
        // |v| between 2^-16 and 2^40, the results' range and a bit beyond.
        push(static_cast<F>(std::ldexp(static_cast<double>(rng() >> 11), -53 + static_cast<int>(rng() % 56) - 16)));
        // Thousandths of every size and their neighbours.
        const double scale = std::pow(10.0, static_cast<double>(rng() % 13));
        const F k = static_cast<F>(static_cast<double>(rng() % 1000000) / 1000.0 * scale);
        F up = k, down = k;
        push(k);
        for (int step = 0; step < 3; ++step) {
            up = std::nextafter(up, std::numeric_limits<F>::infinity());
            down = std::nextafter(down, F(0));
            push(up);
            push(down);
        }
        push(static_cast<F>(rng() % 100000));
    }
    return values;
}

// Doubles are also formatted over the last value's text, as a run formats
// into its last run's cells: a long text before a short one, and the other
// way round, leaves nothing of the old.
template <class F>
void expectSameAsDigitwise() {
    std::string reused = "-123456789012345678901234567890.00";
    for (const F v : generatedValues<F>()) {
        const std::string expected = formatFixed2Digitwise(v);
        const std::string actual = formatFixed2(v);
        if (actual != expected) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
            ADD_FAILURE() << buf << ": " << actual << " instead of " << expected;
        }
        if constexpr (std::is_same_v<F, double>) {
            formatFixed2(v, reused);
            if (reused != expected) ADD_FAILURE() << v << ": " << reused << " in place instead of " << expected;
        }
    }
}

TEST(FormatFixed2, GivesTheTextsOfTheDigitwiseRoute) {
    expectSameAsDigitwise<double>();
    expectSameAsDigitwise<float>();
}

// The rotations' route, shifted by 10^power: values of every size a
// rotation or a cell takes, the neighbours of every multiple of
// 10^-(3 + power) within a few steps (0.001205 rad lies 4e-20 below one),
// and random bit patterns; over a million values in all.
TEST(FormatFixed2, ShiftedGivesTheTextsOfTheDigitwiseRoute) {
    std::mt19937_64 rng(20261214);
    int mismatches = 0;
    auto expectSame = [&](double v, int power) {
        for (const double w : {v, -v}) {
            const std::string expected = formatFixed2ShiftedDigitwise(w, power);
            const std::string actual = formatFixed2Shifted(w, power);
            if (actual != expected && ++mismatches <= 20) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%a", w);
                ADD_FAILURE() << buf << " e" << power << ": " << actual << " instead of " << expected;
            }
        }
    };
    for (int i = 0; i < 50000; ++i) {
        const int power = static_cast<int>(rng() % 4);
        std::uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) expectSame(v, power);
        // |v| between 2^-26 and 2^36.
        expectSame(std::ldexp(static_cast<double>(rng() >> 11), -53 + static_cast<int>(rng() % 62) - 26), power);
        // A multiple of 10^-(3 + power) of any size up to 10^9 of them.
        const double unit = std::pow(10.0, -(3 + power));
        const double k = static_cast<double>(rng() % 1000000) * std::pow(10.0, static_cast<double>(rng() % 4)) * unit;
        double up = k, down = k;
        expectSame(k, power);
        for (int step = 0; step < 4; ++step) {
            up = std::nextafter(up, std::numeric_limits<double>::infinity());
            down = std::nextafter(down, 0.0);
            expectSame(up, power);
            expectSame(down, power);
        }
    }
    // Where the integer route hands over to the digitwise one.
    for (int power = 0; power <= 3; ++power) {
        for (const double edge : {0.0004, 8589934592.0}) {
            double up = edge / std::pow(10.0, power), down = up;
            for (int step = 0; step < 8; ++step) {
                expectSame(up, power);
                expectSame(down, power);
                up = std::nextafter(up, std::numeric_limits<double>::infinity());
                down = std::nextafter(down, 0.0);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace pf

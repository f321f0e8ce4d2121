/*
 * Checks the 128-bit integers built from two 64-bit halves and the WideDouble type against native
 * arithmetic. Where the compiler offers __int128, each U128 and I128 operation is run on the same
 * operands as the native type and the results are compared bit for bit. The WideDouble tests check
 * three things: values pushed past double's range come back correctly, ordering holds across
 * exponents and signs, and inside double's range every operation rounds to exactly the bits plain
 * double gives.
 */
#include "tables/portable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tables/wide_double.h"

namespace pf {
namespace {

#if defined(__SIZEOF_INT128__)
// The two-halves numbers against the compiler's own, on the values where
// carries and borrows cross the halves and on random ones.
__extension__ using Native = unsigned __int128;
__extension__ using NativeSigned = __int128;

// native and halves convert back and forth between the two forms, so each wide result can be
// compared with the native result of the same operation.
Native native(const wide::U128& v) { return static_cast<Native>(v.hi) << 64 | v.lo; }
wide::U128 halves(Native v) { return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; }

// The fixed values sit where carries and borrows cross the 64-bit boundary: ones + 1 carries into
// the high half, ones << 64 has an empty low half, ~0 >> 1 and 1 << 127 lie on either side of the
// signed sign bit, and 1000 * ones spans both halves.
std::vector<Native> edgeValues(std::mt19937_64& rng, int randomCount) {
    const std::uint64_t ones = ~std::uint64_t{0};
    std::vector<Native> v = {0,
                             1,
                             2,
                             ones,
                             static_cast<Native>(ones) + 1,
                             static_cast<Native>(ones) << 64,
                             ~Native{0},
                             ~Native{0} >> 1,
                             Native{1} << 127,
                             (Native{1} << 64) - 1000,
                             Native{1000} * ones};
    for (int i = 0; i < randomCount; ++i) {
        const Native r = static_cast<Native>(rng()) << 64 | rng();
        // A right shift of 0 to 127 bits leaves values from 128 bits wide down to a single bit.
        v.push_back(r >> (rng() % 128));  // every size of number
    }
    return v;
}

TEST(WideIntegers, TwoHalvesGiveWhatUnsignedInt128Gives) {
    std::mt19937_64 rng(128);
    const std::vector<Native> values = edgeValues(rng, 300);
    for (const Native a : values) {
        const wide::U128 wa = halves(a);
        ASSERT_EQ(static_cast<double>(wa), static_cast<double>(a)) << static_cast<double>(a);  // rounded once, to even
        // The counts 63, 64 and 65 straddle the boundary between the halves; 128 is left out
        // because shifting the native type by its full width is undefined.
        for (int n : {0, 1, 20, 61, 63, 64, 65, 100, 127}) {
            ASSERT_EQ(native(wa >> n), a >> n) << n;
            ASSERT_EQ(native(wa << n), a << n) << n;
        }
        for (int k = 0; k < 40; ++k) {
            const Native b = values[rng() % values.size()];
            const wide::U128 wb = halves(b);
            ASSERT_EQ(native(wa + wb), a + b);
            ASSERT_EQ(native(wa - wb), a - b);
            ASSERT_EQ(native(wa * wb), a * b);
            ASSERT_EQ(native(wa & wb), a & b);
            ASSERT_EQ(wa < wb, a < b);
            ASSERT_EQ(wa <= wb, a <= b);
            ASSERT_EQ(wa == wb, a == b);
            // OR-ing with 1 keeps the divisor nonzero; a b whose low half is 0 gives d = 1.
            const auto d = static_cast<std::uint64_t>(b) | 1;  // any odd divisor, from 1 to 2^64 - 1
            ASSERT_EQ(wa % d, static_cast<std::uint64_t>(a % d));
            // A fixed large divisor near 2^61, applied to every a rather than a random one.
            ASSERT_EQ(wa % ((std::uint64_t{1} << 61) - 1),
                      static_cast<std::uint64_t>(a % ((std::uint64_t{1} << 61) - 1)));
        }
    }
    // The full products of 64-bit numbers, the step the rest builds on.
    for (int i = 0; i < 100000; ++i) {
        // Shifting each operand by a random 0 to 63 bits gives products of every width up to 128
        // bits.
        const std::uint64_t a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
        ASSERT_EQ(native(wide::U128::multiply(a, b)), static_cast<Native>(a) * b);
    }
}

TEST(WideIntegers, TwoHalvesGiveWhatInt128Gives) {
    std::mt19937_64 rng(127);
    std::vector<NativeSigned> values;
    for (const Native v : edgeValues(rng, 300)) values.push_back(static_cast<NativeSigned>(v));
    for (const NativeSigned a : values) {
        // fromBits takes the two halves as two's complement bits, so negative values round-trip
        // through the unsigned form.
        wide::I128 wa = wide::I128::fromBits(halves(static_cast<Native>(a)));
        ASSERT_EQ(static_cast<double>(wa), static_cast<double>(a));
        // Negated in unsigned arithmetic, as two's complement wraps the
        // most negative value onto itself (a signed -a is undefined there).
        ASSERT_EQ(native((-wa).bits), Native{0} - static_cast<Native>(a));
        for (int k = 0; k < 40; ++k) {
            const NativeSigned b = values[rng() % values.size()];
            const wide::I128 wb = wide::I128::fromBits(halves(static_cast<Native>(b)));
            // Products and differences are compared in unsigned arithmetic: the low 128 bits agree
            // for signed and unsigned wrapping, and native signed overflow would be undefined.
            ASSERT_EQ(native((wa * wb).bits), static_cast<Native>(a) * static_cast<Native>(b));
            ASSERT_EQ(native((wa - wb).bits), static_cast<Native>(a) - static_cast<Native>(b));
        }
    }
    // From doubles: whole numbers and fractions, truncated toward zero, up
    // to 2^126 in size.
    for (int i = 0; i < 100000; ++i) {
        // The exponent runs from -70 to 55 and the mantissa stays below 2^63, so the magnitude
        // stays below 2^118 and the native signed cast is defined.
        const double v =
            std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng())), static_cast<int>(rng() % 126) - 70);
        ASSERT_EQ(native(wide::I128(v).bits), static_cast<Native>(static_cast<NativeSigned>(v))) << v;
    }
    // The int64 extremes include the minimum, whose magnitude has no positive int64 counterpart.
    for (const std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()}) {
        ASSERT_EQ(native(wide::I128(v).bits), static_cast<Native>(static_cast<NativeSigned>(v)));
    }
}
#endif  // __SIZEOF_INT128__

TEST(WideDouble, BeyondDoublesRangeAndBack) {
    const struct {
        const char* name;
        WideDouble value;
        double expected;
    } cases[] = {
        {"1e300 · 1e300 / 1e300", WideDouble(1e300) * 1e300 / 1e300, 1e300},
        {"a subnormal times 2^60", WideDouble(5e-324) * 0x1p60, 0x1p-1014},
        {"1e-320 / 1e-320", WideDouble(1e-320) / 1e-320, 1},
        {"sqrt(1e300² + 1e300²) / sqrt 2", sqrt(WideDouble(1e300) * 1e300 * 2) / std::sqrt(2.0), 1e300},
        {"the largest double doubled and halved",
         (WideDouble(std::numeric_limits<double>::max()) + std::numeric_limits<double>::max()) / 2,
         std::numeric_limits<double>::max()},
        {"1 + 2^-60", WideDouble(1) + 0x1p-60, 1},
        {"2^2000 + 1", ldexp(WideDouble(1), 2000) + 1 - ldexp(WideDouble(1), 2000), 0},
        {"x - x", WideDouble(3.25) - 3.25, 0},
        {"10^22", WideDouble::powerOfTen(22), 1e22},
        {"10^-3 · 10^3", WideDouble::powerOfTen(-3) * 1000, 1},
        {"10^400 / 10^399", WideDouble::powerOfTen(400) / WideDouble::powerOfTen(399), 10},
    };
    for (const auto& c : cases) {
        // The tolerance is relative, so cases that expect 0 must give exactly 0.
        EXPECT_NEAR(static_cast<double>(c.value), c.expected, std::abs(c.expected) * 1e-15) << c.name;
    }
    // A result that is still beyond double's range after conversion overflows to HUGE_VAL or
    // underflows to 0.
    EXPECT_EQ(static_cast<double>(WideDouble(1e300) * 1e300), HUGE_VAL);
    EXPECT_EQ(static_cast<double>(WideDouble(1e-300) * 1e-300), 0.0);
    EXPECT_TRUE(isnan(WideDouble(0) / 0.0));
    EXPECT_FALSE(isfinite(WideDouble(HUGE_VAL) * 2));
    // As in IEEE arithmetic, -0 + -0 keeps its negative sign.
    EXPECT_TRUE(std::signbit(static_cast<double>(WideDouble(-0.0) + -0.0)));
}

TEST(WideDouble, OrdersAcrossExponentsAndSigns) {
    // 2^-1000 · 1e-300 is about 1e-601: below the smallest subnormal 5e-324 but still above zero.
    const std::vector<WideDouble> ascending = {
        -HUGE_VAL, -ldexp(WideDouble(1), 5000),          -1e300,  -1, -ldexp(WideDouble(1), -5000),
        0,         ldexp(WideDouble(1), -1000) * 1e-300, 5e-324,  1,  1.0000000000000002,
        1e300,     ldexp(WideDouble(1), 5000),           HUGE_VAL};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            // Every pair is checked, so the listed values must form a strict order under <, <= and
            // ==.
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
            EXPECT_EQ(ascending[i] <= ascending[j], i <= j) << i << " " << j;
            EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
        }
        const WideDouble nan = WideDouble(0) / 0.0;
        // A NaN compares false with every value, in both operand positions.
        EXPECT_FALSE(nan < ascending[i] || ascending[i] < nan || nan <= ascending[i] || ascending[i] >= nan);
    }
    EXPECT_TRUE(WideDouble(0) == -0.0);
}

// Within double's range every step gives the bits of the same step in
// double: the drawings of ordinary frames are those plain doubles give.
TEST(WideDouble, InRangeGivesTheBitsOfDoubleArithmetic) {
    std::mt19937_64 rng(64);
    // Each value is a random 53-bit integer with a random sign, scaled by 2^-150 to 2^49. Products
    // of two small values therefore fall into double's subnormal range, so rounding is checked
    // there too.
    auto random = [&] {
        return std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng() >> 11)) * (rng() % 2 ? 1 : -1),
                          static_cast<int>(rng() % 200) - 150);
    };
    // Bit patterns are compared rather than values, because == would treat 0 and -0 as equal.
    auto same = [](WideDouble w, double d) {
        return std::bit_cast<std::uint64_t>(static_cast<double>(w)) == std::bit_cast<std::uint64_t>(d);
    };
    for (int i = 0; i < 200000; ++i) {
        const double a = random(), b = random();
        ASSERT_TRUE(same(WideDouble(a) + b, a + b)) << a << " + " << b;
        ASSERT_TRUE(same(WideDouble(a) - b, a - b)) << a << " - " << b;
        ASSERT_TRUE(same(WideDouble(a) * b, a * b)) << a << " * " << b;
        // The mantissa can be 0, so division is skipped when b is zero.
        if (b != 0) {
            ASSERT_TRUE(same(WideDouble(a) / b, a / b)) << a << " / " << b;
        }
        // fabs keeps the square root's argument non-negative, so no NaN is compared.
        ASSERT_TRUE(same(sqrt(fabs(WideDouble(a))), std::sqrt(std::fabs(a)))) << a;
        ASSERT_EQ(WideDouble(a) < b, a < b);
    }
}

}  // namespace
}  // namespace pf

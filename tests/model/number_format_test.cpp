#include "model/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/failure.h"

namespace pf {
namespace {

TEST(FormatFixed2, Double) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.13333, "0.13"}, {-12, "-12.00"},   {123.456, "123.46"}, {0, "0.00"},       {0.0004, "0.00"},
        {0.125, "0.13"},   {1.005, "1.01"},   {-0.001, "0.00"},    {-0.0, "0.00"},    {-0.005, "-0.01"},
        {-1.005, "-1.01"}, {2.675, "2.68"},   {9.995, "10.00"},    {99.999, "100.00"}, {0.995, "1.00"},
        {-0.994, "-0.99"}, {1e-300, "0.00"},  {5e-3, "0.01"},      {1234567.891, "1234567.89"},
        {1e20, "100000000000000000000.00"},   {3350.0, "3350.00"}, {-4.6666666666, "-4.67"},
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

TEST(FormatFixed2, NonFiniteIsAFailure) {
    EXPECT_THROW(formatFixed2(std::numeric_limits<double>::infinity()), Failure);
    EXPECT_THROW(formatFixed2(std::numeric_limits<double>::quiet_NaN()), Failure);
}

}  // namespace
}  // namespace pf

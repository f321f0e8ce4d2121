#include "model/cell_value.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/failure.h"

namespace pf {
namespace {

TEST(RealCellValue, Accepts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},       {"1.5", 1.5},      {"-2", -2.0},    {"+3", 3.0},          {"  2168.21 ", 2168.21},
        {".5", 0.5},      {"5.", 5.0},       {"1e3", 1000.0}, {"-1.5E-2", -0.015},  {"\t7\t", 7.0},
        {"1e-400", 0.0},  {"007", 7.0},      {"2.5e+1", 25.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(realCellValue(c.text), c.value) << c.text;
    }
}

TEST(RealCellValue, Rejects) {
    for (const char* text : {"", " ", "abc", "12abc", "1.2.3", "inf", "-inf", "nan", "NaN", "0x10", "1e",
                             "1e+", "+", "-", ".", "e5", "1 2", "1,5", "1e400", "１２", "--1", "1d5"}) {
        EXPECT_THROW(realCellValue(text), Failure) << text;
    }
}

// Switches LC_NUMERIC to a decimal-comma locale, compiling one from the
// C library's locale sources into a scratch folder when none is installed.
bool useDecimalCommaLocale(const std::filesystem::path& scratch) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + (scratch / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == -1) return false;
        ::setenv("LOCPATH", scratch.c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) return false;
    }
    return std::string(std::localeconv()->decimal_point) == ",";
}

TEST(RealCellValue, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change what "1.5" means.
    const auto scratch = std::filesystem::temp_directory_path() / ("pf-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    const bool comma = useDecimalCommaLocale(scratch);
    if (comma) {
        EXPECT_DOUBLE_EQ(realCellValue("1.5"), 1.5);
        EXPECT_DOUBLE_EQ(realCellValue("-2.25e1"), -22.5);
        EXPECT_THROW(realCellValue("1,5"), Failure);
    }
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(scratch);
    // The locale sources come with Debian's locales package (scripts/packages.txt).
    ASSERT_TRUE(comma) << "no decimal-comma locale could be made";
}

TEST(WholeCellValue, RoundsHalvesToEvenWithinSixteenBits) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"2168.21", 2168}, {"2.5", 2},   {"3.5", 4},         {"-2.5", -2},   {"-3.5", -4},
        {"0.5", 0},        {"1.5", 2},   {"2.51", 3},        {"32767", 32767}, {"-32768", -32768},
        {"32767.4", 32767}, {"-32768.5", -32768}, {" 1 ", 1}, {"1e2", 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeCellValue(c.text), c.value) << c.text;
    }
}

TEST(WholeCellValue, RejectsOutOfRangeAndJunk) {
    for (const char* text : {"32768", "40000", "-32769", "32767.5", "-32768.51", "", "x", "1e10"}) {
        EXPECT_THROW(wholeCellValue(text), Failure) << text;
    }
}

}  // namespace
}  // namespace pf

#pragma once

#include <charconv>
#include <system_error>

#include "tables/portable.h"

// Floating point to text and back, as std::to_chars and std::from_chars give
// them, where the standard library has them (__cpp_lib_to_chars: GCC 11 and
// later, MSVC), and the same texts and values from the C library's printf and
// strtod where it has not (emscripten's libc++ has the integer forms only).
// The numbers the program prints and the cells it reads hang on these, so
// the replacement gives exactly the standard's text and value, never
// "nearly": tests/tables/float_chars_test.cpp holds the two together (over
// some 25 million values when asked to: it found no difference).
#if defined(__cpp_lib_to_chars) && !defined(PLANEFRAME_PORTABLE_FALLBACKS)
#define PLANEFRAME_STD_FLOAT_CHARS 1
#else
#define PLANEFRAME_STD_FLOAT_CHARS 0
#endif

namespace pf {

namespace float_chars {

// The replacements, always compiled, so that the tests compare them with
// the standard functions wherever both exist. The buffer [first, last)
// must hold the text; they fail with value_too_large as the standard ones.
//
// The shortest decimal that reads back as the value, in scientific form:
// "1.5e+00", "5e-324", "-1.7976931348623157e+308", "inf", "-nan".
std::to_chars_result shortestScientific(char* first, char* last, double value);
std::to_chars_result shortestScientific(char* first, char* last, float value);
// The value rounded to a whole number (ties to even), in fixed form with no
// point: "2", "-0", "1e300" in all its 301 digits.
std::to_chars_result fixedWhole(char* first, char* last, double value);
// A decimal number, "inf" or "nan" (any case, an optional leading minus,
// no plus, no blanks, no hex), the longest prefix that is one; as from_chars
// with chars_format::general: result_out_of_range where the value overflows
// or a non-zero number underflows to zero, the value then left alone.
std::from_chars_result parse(const char* first, const char* last, double& value);

}  // namespace float_chars

inline std::to_chars_result toCharsShortest(char* first, char* last, double value) {
#if PLANEFRAME_STD_FLOAT_CHARS
    return std::to_chars(first, last, value, std::chars_format::scientific);
#else
    return float_chars::shortestScientific(first, last, value);
#endif
}

inline std::to_chars_result toCharsShortest(char* first, char* last, float value) {
#if PLANEFRAME_STD_FLOAT_CHARS
    return std::to_chars(first, last, value, std::chars_format::scientific);
#else
    return float_chars::shortestScientific(first, last, value);
#endif
}

inline std::to_chars_result toCharsWhole(char* first, char* last, double value) {
#if PLANEFRAME_STD_FLOAT_CHARS
    return std::to_chars(first, last, value, std::chars_format::fixed, 0);
#else
    return float_chars::fixedWhole(first, last, value);
#endif
}

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if PLANEFRAME_STD_FLOAT_CHARS
    return std::from_chars(first, last, value);
#else
    return float_chars::parse(first, last, value);
#endif
}

}  // namespace pf

#pragma once

#include <string>

namespace pf {

// The "##0.00" and "######0.00" patterns: fixed point, exactly two decimals,
// at least one digit before the point, '.' as the decimal point, no group
// separators. Halves are rounded away from zero on the shortest decimal form
// that reads back as the same value, so 0.125 shows 0.13 and 1.005 shows
// 1.01; a value shown as zero carries no minus sign. A non-finite value is a
// Failure(NonFinite).
std::string formatFixed2(double value);

// The same for a single-precision value, rounded on the shortest form of the
// float (a 2.675 m member length shows 2.68).
std::string formatFixed2(float value);

// The same texts made the long way for every value: the shortest form's
// digits laid out and rounded one by one. formatFixed2 takes this route only
// for values it cannot settle with integers; kept as the reference that the
// fast route is compared with (tests, fuzzer, bench).
std::string formatFixed2Digitwise(double value);
std::string formatFixed2Digitwise(float value);

}  // namespace pf

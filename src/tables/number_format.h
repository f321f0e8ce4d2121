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

// The same text written over out: a cell formatted again in place keeps
// its string (a run of the same model formats into last run's cells).
void formatFixed2(double value, std::string& out);

// The same for a single-precision value, rounded on the shortest form of the
// float (a 2.675 m member length shows 2.68).
std::string formatFixed2(float value);

// value × 10^power in the same pattern, the point moved on the shortest
// form's digits, so that the scaling adds no rounding of its own: a
// rotation of 0.001205 rad shows 1.21 in 10⁻³ rad, as 0.001205 would
// show 0.00 in rad, half away from zero (the product in doubles,
// 1.2049999999999998, would show 1.20). power within ±20.
std::string formatFixed2Shifted(double value, int power);

// A rotation (rad) as the report and the figure print it, in 10⁻³ rad; the
// run checks this very text against the model (precise_solve.h).
inline std::string rotationMilliText(double rad) { return formatFixed2Shifted(rad, 3); }
void rotationMilliText(double rad, std::string& out);

// The same texts made the long way for every value: the shortest form's
// digits laid out and rounded one by one. formatFixed2 and, for a power of
// 0 to 3, formatFixed2Shifted take this route only for values they cannot
// settle with integers; kept as the reference that the
// fast route is compared with (tests, fuzzer, bench).
std::string formatFixed2Digitwise(double value);
std::string formatFixed2Digitwise(float value);
std::string formatFixed2ShiftedDigitwise(double value, int power);

}  // namespace pf

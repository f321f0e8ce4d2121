#pragma once

#include <string_view>

namespace pf {

// Real cell value: blanks, an optional sign, digits with an optional decimal
// point (at least one digit), an optional exponent, blanks. Independent of the
// process locale; "inf", "nan", hex, empty text and values too large for a
// double are rejected with Failure(BadCell). Values too small underflow to
// zero as the hardware does.
double realCellValue(std::string_view text);

// Whole cell value: the real cell value rounded to the nearest whole number,
// halves to the even neighbour, which must lie in -32768..32767.
int wholeCellValue(std::string_view text);

// Rounds halves to the even neighbour without depending on the FPU's mode.
double roundHalfEven(double v);

}  // namespace pf

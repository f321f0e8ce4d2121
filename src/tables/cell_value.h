#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf {

// Real cell value: blanks, an optional sign, digits with an optional decimal
// point (at least one digit), an optional exponent, blanks. Independent of the
// process locale; "inf", "nan", hex, empty text and values too large for a
// double are rejected with Failure(BadCell). Values too small underflow to
// zero (or to a subnormal) exactly as the C library's strtod gives them.
//
// The full-width forms a Japanese input method types read as their ASCII
// counterparts, by the same rules: digits U+FF10..U+FF19 (１２), the point
// U+FF0E (．), plus U+FF0B (＋), minus U+FF0D (－), U+2212 (−) and U+30FC
// (ー, what the minus key gives in kana mode), exponent letters U+FF25 (Ｅ)
// and U+FF45 (ｅ), and the ideographic space U+3000 as a blank. So "－１２．５"
// is -12.5 and "１，５" is still refused. Any other non-ASCII text is refused.
// The text is UTF-8 and is only read: the cell keeps what was typed.
double realCellValue(std::string_view text);

// The text as realCellValue reads it: each full-width form above replaced
// by its ASCII character ("－１２．５" gives "-12.5"), everything else kept;
// nothing when it holds any other non-ASCII character. Every reader of a
// typed cell goes through it, so that a cell that converts for the run also
// converts for the exact re-reading of the same text.
std::optional<std::string> asciiNumberForms(std::string_view text);

// The conversion as it was done before, through strtod_l in the "C" locale
// after the same validation, ASCII only. Kept as the reference that the
// faster realCellValue is compared with bit for bit (tests, fuzzer, bench).
double realCellValueStrtod(std::string_view text);

// Whole cell value: the real cell value rounded to the nearest whole number,
// halves to the even neighbour, which must lie in -32768..32767.
int wholeCellValue(std::string_view text);

// Rounds halves to the even neighbour without depending on the FPU's mode.
double roundHalfEven(double v);

}  // namespace pf

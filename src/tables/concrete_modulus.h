#pragma once

#include <string>
#include <string_view>

namespace pf {

// The concrete modulus calculator of the member window: the Young's modulus
// of concrete E = 33500 × (γ/24)² × (Fc/60)^(1/3) / 10 in kN/cm² from the
// design strength Fc (N/mm²) and the unit weight γ, both as typed. Returns E
// with two decimals, or "ERR" when either text does not convert, lies outside
// the single-precision range, or E is not a finite number (a negative Fc).
// The boxes are read as number cells are, full-width digits and signs
// included ("２１" is 21).
std::string concreteModulusText(std::string_view fcText, std::string_view gammaText);

}  // namespace pf

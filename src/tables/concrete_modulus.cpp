#include "tables/concrete_modulus.h"

#include <cmath>
#include <limits>

#include "tables/cell_value.h"
#include "tables/failure.h"
#include "tables/number_format.h"

namespace pf {

namespace {

// A typed value rounded to single precision, as the calculator has always
// held Fc and γ. A double at or beyond the point where rounding to float
// gives infinity (FLT_MAX plus half its last step) is out of range.
float singleCellValue(std::string_view text) {
    const double v = realCellValue(text);
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr double kLimit = static_cast<double>(kMax) + 0x1p103;
    if (!(std::fabs(v) < kLimit)) {
        throw Failure(FailureKind::NonFinite, "outside the single-precision range");
    }
    // Between FLT_MAX and the limit the nearest float is FLT_MAX itself.
    if (std::fabs(v) > static_cast<double>(kMax)) return v > 0 ? kMax : -kMax;
    return static_cast<float>(v);
}

}  // namespace

std::string concreteModulusText(std::string_view fcText, std::string_view gammaText) {
    try {
        const float fc = singleCellValue(fcText);
        const float gamma = singleCellValue(gammaText);
        // a and q are rounded to float on the way, as the figure has always
        // been computed; the shown digits depend on it.
        const float a = static_cast<float>(static_cast<double>(gamma) / 24.0);
        const double p = static_cast<double>(a) * static_cast<double>(a);
        const float q = static_cast<float>(static_cast<double>(fc) / 60.0);
        const double r = std::pow(static_cast<double>(q), 0.3333333333333333);
        const double e = ((33500.0 * p) * r) / 10.0;
        return formatFixed2(e);  // a NaN from a negative Fc fails here
    } catch (const Failure&) {
        return "ERR";
    }
}

}  // namespace pf

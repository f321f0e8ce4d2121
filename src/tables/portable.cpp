#include "tables/portable.h"

#include <bit>
#include <cmath>

namespace pf::wide {

U128::operator double() const {
    if (hi == 0) return static_cast<double>(lo);
    // The top 64 bits, and a bit of their lowest place set where anything
    // below them is: eleven places under the last bit a double keeps, it
    // breaks a tie the way the rest would, and the one rounding of the
    // 64-bit conversion is the rounding of the whole number.
    const int shift = 64 - std::countl_zero(hi);
    const U128 top = *this >> shift;
    const bool below = (*this & ((U128{1} << shift) - 1)) != U128{};
    return std::ldexp(static_cast<double>(top.lo | (below ? 1u : 0u)), shift);
}

I128::I128(double v) {
    const double a = std::trunc(std::fabs(v));
    U128 magnitude;
    if (a < 0x1p64) {
        magnitude = U128(static_cast<std::uint64_t>(a));
    } else {
        int exponent = 0;
        const double fraction = std::frexp(a, &exponent);  // a = fraction × 2^exponent, 65 <= exponent <= 127
        magnitude = U128(static_cast<std::uint64_t>(std::ldexp(fraction, 53))) << (exponent - 53);
    }
    bits = v < 0 ? U128{} - magnitude : magnitude;
}

I128::operator double() const {
    if (!negative()) return static_cast<double>(bits);
    return -static_cast<double>(U128{} - bits);
}

}  // namespace pf::wide

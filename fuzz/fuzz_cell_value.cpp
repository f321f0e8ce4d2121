// The cell value conversions and the result number format on arbitrary
// input: strict parsing never crashes and never accepts what it must not,
// and every formatted number has the "##0.00" shape and reads back to
// within half a hundredth.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/cell_value.h"
#include "model/failure.h"
#include "model/number_format.h"

namespace {

void checkShape(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits) abort();
    if (i + 3 != s.size() || s[i] != '.' || s[i + 1] < '0' || s[i + 1] > '9' || s[i + 2] < '0' ||
        s[i + 2] > '9') {
        abort();
    }
    if (s == "-0.00") abort();  // a value shown as zero has no sign
}

// The text must read back to within half a hundredth of the value (plus
// the precision of its type).
template <class F>
void checkFormat(F v) {
    std::string s;
    try {
        s = pf::formatFixed2(v);
    } catch (const pf::Failure&) {
        if (std::isfinite(v)) abort();
        return;
    }
    if (!std::isfinite(v)) abort();
    checkShape(s);
    const double value = static_cast<double>(v);
    const double precision = std::is_same_v<F, float> ? 1e-6 : 1e-15;
    const double back = pf::realCellValue(s);
    if (std::fabs(back - value) > 0.005 + std::fabs(value) * precision) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        const double v = pf::realCellValue(text);
        if (!std::isfinite(v)) abort();
        checkFormat(v);
    } catch (const pf::Failure&) {
    }
    try {
        const int w = pf::wholeCellValue(text);
        if (w < -32768 || w > 32767) abort();
    } catch (const pf::Failure&) {
    }

    // The same bytes as the bits of a double and of a float.
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        checkFormat(d);
    }
    if (size >= sizeof(float)) {
        float f;
        std::memcpy(&f, data, sizeof f);
        checkFormat(f);
    }
    return 0;
}

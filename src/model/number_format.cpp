#include "model/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "model/failure.h"

namespace pf {

namespace {

// sci is the shortest scientific form "[-]d[.ddd]e[+-]xx".
std::string fixed2FromScientific(std::string_view sci) {
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const auto ePos = sci.find('e');
    const std::string_view mantissa = sci.substr(0, ePos);
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    std::string digits;  // significant digits, the point after the first
    for (char ch : mantissa) {
        if (ch != '.') digits.push_back(ch);
    }
    // Value = 0.digits * 10^(exponent + 1). Lay the digits out with the
    // point after intLen digits, padded with zeros on either side.
    const int intLen = exponent + 1;
    std::string intPart, fracPart;
    if (intLen <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-intLen), '0') + digits;
    } else if (intLen >= static_cast<int>(digits.size())) {
        intPart = digits + std::string(static_cast<std::size_t>(intLen) - digits.size(), '0');
    } else {
        intPart = digits.substr(0, static_cast<std::size_t>(intLen));
        fracPart = digits.substr(static_cast<std::size_t>(intLen));
    }
    if (fracPart.size() < 3) fracPart.append(3 - fracPart.size(), '0');

    // Round half away from zero at the second decimal: only the third
    // decimal decides, since the shortest form is the decimal we round.
    std::string kept = intPart + fracPart.substr(0, 2);
    if (fracPart[2] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
        }
    }
    std::string out = kept.substr(0, kept.size() - 2);
    out.push_back('.');
    out.append(kept, kept.size() - 2, 2);
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) out.insert(out.begin(), '-');
    return out;
}

template <class F>
std::string format(F value) {
    if (!std::isfinite(value)) throw Failure(FailureKind::NonFinite, "value is not finite");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return fixed2FromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

}  // namespace

std::string formatFixed2(double value) { return format(value); }
std::string formatFixed2(float value) { return format(value); }

}  // namespace pf

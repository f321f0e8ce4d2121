// The cell value conversions and the result number format on arbitrary
// input: strict parsing never crashes and never accepts what it must not,
// and every formatted number has the "##0.00" shape and reads back to
// within half a hundredth. The fast routes give exactly what the routines
// they replaced give: from_chars the verdict and bits of strtod (on the
// ASCII form of a full-width text), the integer format the digitwise texts.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "tables/cell_value.h"
#include "tables/failure.h"
#include "tables/number_format.h"

namespace {

// The full-width and minus-like forms read as ASCII, spelt out apart from
// the conversion's own decoding.
struct Form {
    std::string_view utf8;
    char ascii;
};
constexpr Form kForms[] = {
    {"０", '0'}, {"１", '1'}, {"２", '2'}, {"３", '3'}, {"４", '4'}, {"５", '5'},
    {"６", '6'}, {"７", '7'}, {"８", '8'}, {"９", '9'}, {"＋", '+'}, {"－", '-'},
    {"−", '-'},  {"ー", '-'}, {"．", '.'}, {"ｅ", 'e'}, {"Ｅ", 'E'}, {"\u3000", ' '},
};

// The ASCII text a full-width text stands for, or false when it holds some
// other non-ASCII byte.
bool asciiForm(std::string_view text, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out.push_back(text[i++]);
            continue;
        }
        bool found = false;
        for (const Form& f : kForms) {
            if (text.substr(i, f.utf8.size()) == f.utf8) {
                out.push_back(f.ascii);
                i += f.utf8.size();
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

void checkSameAsStrtod(std::string_view text) {
    std::string ascii;
    const bool mappable = asciiForm(text, ascii);
    bool ok = true, refOk = mappable;
    double v = 0, ref = 0;
    try {
        v = pf::realCellValue(text);
    } catch (const pf::Failure&) {
        ok = false;
    }
    if (mappable) {
        try {
            ref = pf::realCellValueStrtod(ascii);
        } catch (const pf::Failure&) {
            refOk = false;
        }
    }
    if (ok != refOk) abort();
    if (ok && std::memcmp(&v, &ref, sizeof v) != 0) abort();
}

void checkShape(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits) abort();
    if (i + 3 != s.size() || s[i] != '.' || s[i + 1] < '0' || s[i + 1] > '9' || s[i + 2] < '0' || s[i + 2] > '9') {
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
    if (s != pf::formatFixed2Digitwise(v)) abort();
    checkShape(s);
    const double value = static_cast<double>(v);
    const double precision = std::is_same_v<F, float> ? 1e-6 : 1e-15;
    const double back = pf::realCellValue(s);
    if (std::fabs(back - value) > 0.005 + std::fabs(value) * precision) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkSameAsStrtod(text);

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

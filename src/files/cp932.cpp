#include "files/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "model/failure.h"

namespace pf {

namespace {

// One conversion descriptor per call: a fresh descriptor carries no shift
// state over from an earlier, failed conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw Failure(FailureKind::File, std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view in, const char* what) {
        if (in.find('\0') != std::string_view::npos) {
            throw Failure(FailureKind::File, std::string(what) + ": NUL character");
        }
        std::string out;
        // Large enough for most texts in one pass (CP932 -> UTF-8 grows by
        // at most 3/2, UTF-8 -> CP932 never grows); grown when it is not.
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            const std::size_t at = in.size() - srcLeft;
            if (errno == EINVAL) {
                throw Failure(FailureKind::File, std::string(what) + ": incomplete character at the end");
            }
            throw Failure(FailureKind::File,
                          std::string(what) + ": character cannot be converted at byte " + std::to_string(at));
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

namespace {

// Whether the text holds a tag character, U+E0000..U+E007F: the only
// characters glibc's CP932 converter takes without a word and writes as
// nothing (found by converting every code point there is and reading it
// back; the codec test does that again against the glibc in use). In UTF-8
// they are F3 A0 80 xx and F3 A0 81 xx, and F3 is only ever a lead byte,
// so a byte search finds exactly them.
bool holdsDroppedCharacter(std::string_view utf8) {
    for (std::size_t at = utf8.find('\xF3'); at != std::string_view::npos; at = utf8.find('\xF3', at + 1)) {
        if (utf8.size() - at >= 3 && utf8[at + 1] == '\xA0' && (utf8[at + 2] == '\x80' || utf8[at + 2] == '\x81')) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The check comes first and costs one byte search, where decoding the
// result again and comparing it with the text cost as much as the encoding
// itself (an eighth of a whole batch run).
std::string encodeCp932(std::string_view utf8) {
    if (holdsDroppedCharacter(utf8)) throw Failure(FailureKind::File, "text to CP932: a character would be lost");
    return Converter("CP932", "UTF-8").convert(utf8, "text to CP932");
}

std::string decodeCp932(std::string_view cp932) {
    Converter c("UTF-8", "CP932");
    return c.convert(cp932, "CP932 text");
}

}  // namespace pf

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

// The text as it reads back from CP932 when nothing is lost: each folded
// look-alike replaced by the character its code reads back as.
std::string folded(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // ASCII folds nothing
            out += utf8[i++];
            continue;
        }
        bool replaced = false;
        for (const auto& fold : kCp932Folds) {
            if (utf8.substr(i, fold.from.size()) == fold.from) {
                out += fold.to;
                i += fold.from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += utf8[i++];
    }
    return out;
}

}  // namespace

std::string encodeCp932(std::string_view utf8) {
    std::string bytes = Converter("CP932", "UTF-8").convert(utf8, "text to CP932");
    if (decodeCp932(bytes) != folded(utf8)) {
        throw Failure(FailureKind::File, "text to CP932: a character would be lost");
    }
    return bytes;
}

std::string decodeCp932(std::string_view cp932) {
    Converter c("UTF-8", "CP932");
    return c.convert(cp932, "CP932 text");
}

}  // namespace pf

#include "files/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "model/failure.h"

namespace pf {

namespace {

// One conversion descriptor per call: a fresh descriptor carries no shift
// state over from an earlier, failed conversion.
// Which way a text goes: the failures are told in the user's terms, a
// file that does not read or a character that cannot be saved.
enum class Direction { Decode, Encode };

// The UTF-8 character that starts at byte at, for the message.
std::string characterAt(std::string_view utf8, std::size_t at) {
    std::size_t end = at + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    return std::string(utf8.substr(at, end - at));
}

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw Failure(FailureKind::File, std::string("文字コードを変換できません（") + from + " から " + to + "）");
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view in, Direction way) {
        const bool decoding = way == Direction::Decode;
        if (const auto nul = in.find('\0'); nul != std::string_view::npos) {
            throw Failure(FailureKind::File,
                          decoding ? "ファイルの " + std::to_string(nul + 1) + " バイト目に NUL 文字（0x00）があります"
                                   : std::string("NUL 文字（0x00）は保存できません"));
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
            if (!decoding) {
                throw Failure(FailureKind::File,
                              "Shift_JIS（CP932）にない文字「" + characterAt(in, at) + "」は保存できません");
            }
            if (errno == EINVAL) throw Failure(FailureKind::File, "ファイルの最後の文字が途中で切れています");
            throw Failure(FailureKind::File, "ファイルの " + std::to_string(at + 1) +
                                                 " バイト目が Shift_JIS（CP932）の文字ではありません");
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
    if (holdsDroppedCharacter(utf8)) {
        throw Failure(FailureKind::File, "Shift_JIS（CP932）にない文字（タグ文字 U+E0000〜U+E007F）は保存できません");
    }
    return Converter("CP932", "UTF-8").convert(utf8, Direction::Encode);
}

std::string decodeCp932(std::string_view cp932) {
    Converter c("UTF-8", "CP932");
    return c.convert(cp932, Direction::Decode);
}

}  // namespace pf

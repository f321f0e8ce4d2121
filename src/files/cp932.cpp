#include "files/cp932.h"

#include <cstdint>

#include "files/cp932_table.h"
#include "tables/failure.h"

namespace pf {

namespace {

// The UTF-8 character that starts at byte at, for the message.
std::string characterAt(std::string_view utf8, std::size_t at) {
    std::size_t end = at + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    return std::string(utf8.substr(at, end - at));
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {  // CP932 reads as nothing beyond the BMP
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The character whose UTF-8 form starts at text[at], and the length of the
// form; length 0 where there is no well-formed character: a stray or missing
// continuation byte, an overlong form ("C0 80" for NUL), a surrogate
// ("ED A0 80") or a number past U+10FFFF. glibc refuses all of them, at
// the first byte of the form, as this codec does.
struct Decoded {
    std::uint32_t cp;
    std::size_t length;
};
Decoded nextCharacter(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(at);
    std::size_t length = 0;
    std::uint32_t cp = 0, least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1Fu, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0Fu, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07u, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() - at < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return {0, 0};
        cp = cp << 6 | (b & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

// Whether the text holds a tag character, U+E0000..U+E007F: the only
// characters glibc's CP932 converter, whose table this codec follows, takes
// without a word and writes as nothing. Refused with a message of their own,
// as before the table, since a user typing one would not recognise it in the
// general message. In UTF-8 they are F3 A0 80 xx and F3 A0 81 xx, and F3 is
// only ever a lead byte, so a byte search finds exactly them.
bool holdsDroppedCharacter(std::string_view utf8) {
    for (std::size_t at = utf8.find('\xF3'); at != std::string_view::npos; at = utf8.find('\xF3', at + 1)) {
        if (utf8.size() - at >= 3 && utf8[at + 1] == '\xA0' && (utf8[at + 2] == '\x80' || utf8[at + 2] == '\x81')) {
            return true;
        }
    }
    return false;
}

// How many bytes from at on are ASCII, the same in UTF-8 and CP932: most
// of every file, copied a run at a time rather than a byte at a time.
std::size_t asciiRun(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    return end - at;
}

[[noreturn]] void refuseCharacter(std::string_view utf8, std::size_t at) {
    throw Failure(FailureKind::File, "Shift_JIS（CP932）にない文字「" + characterAt(utf8, at) + "」は保存できません");
}

[[noreturn]] void refuseByte(std::size_t at) {
    throw Failure(FailureKind::File,
                  "ファイルの " + std::to_string(at + 1) + " バイト目が Shift_JIS（CP932）の文字ではありません");
}

}  // namespace

// The checks and their order are those of the iconv calls this replaced, so
// that a file or a text refused before is refused with the same words: the
// tag characters, then NUL, then the first character or byte that fails.
std::string encodeCp932(std::string_view utf8) {
    if (holdsDroppedCharacter(utf8)) {
        throw Failure(FailureKind::File, "Shift_JIS（CP932）にない文字（タグ文字 U+E0000〜U+E007F）は保存できません");
    }
    if (utf8.find('\0') != std::string_view::npos) {
        throw Failure(FailureKind::File, "NUL 文字（0x00）は保存できません");
    }
    std::string out;
    out.reserve(utf8.size());  // CP932 is never longer than UTF-8
    for (std::size_t at = 0; at < utf8.size();) {
        if (const std::size_t ascii = asciiRun(utf8, at); ascii != 0) {
            out.append(utf8, at, ascii);
            at += ascii;
            continue;
        }
        const Decoded c = nextCharacter(utf8, at);
        if (c.length == 0 || c.cp > 0xFFFF) refuseCharacter(utf8, at);
        const std::uint16_t code = cp932::kEncodeBlock[cp932::kEncodePage[c.cp >> 8]][c.cp & 0xFF];
        if (code == 0) refuseCharacter(utf8, at);
        if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
        at += c.length;
    }
    return out;
}

std::string decodeCp932(std::string_view cp932) {
    if (const auto nul = cp932.find('\0'); nul != std::string_view::npos) {
        throw Failure(FailureKind::File,
                      "ファイルの " + std::to_string(nul + 1) + " バイト目に NUL 文字（0x00）があります");
    }
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);  // a pair grows to at most three bytes
    for (std::size_t at = 0; at < cp932.size();) {
        if (const std::size_t ascii = asciiRun(cp932, at); ascii != 0) {
            out.append(cp932, at, ascii);
            at += ascii;
            continue;
        }
        const auto b = static_cast<unsigned char>(cp932[at]);
        const std::uint16_t single = cp932::kSingle[b];
        if (single == cp932::kNone) refuseByte(at);
        if (single != cp932::kLead) {
            appendUtf8(out, single);
            ++at;
            continue;
        }
        if (at + 1 == cp932.size()) throw Failure(FailureKind::File, "ファイルの最後の文字が途中で切れています");
        const auto trail = static_cast<unsigned char>(cp932[at + 1]);
        if (trail < 0x40 || trail > 0xFC) refuseByte(at);
        const std::uint16_t cp = cp932::kDouble[cp932::leadIndex(b) * cp932::kTrailCount + (trail - 0x40)];
        if (cp == 0) refuseByte(at);
        appendUtf8(out, cp);
        at += 2;
    }
    return out;
}

}  // namespace pf

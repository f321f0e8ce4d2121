#pragma once

#include <string>
#include <string_view>

namespace pf {

// The files of the program are CP932 (the Japanese Windows code page); the
// core works in UTF-8. Both directions follow glibc's iconv "CP932", not
// "SHIFT_JIS": the latter turns 0x5C into a yen sign and refuses characters
// such as ① and ～ that every file of the program may hold. The mapping is a
// table made from glibc's converter (cp932_table.h), not a call into the C
// library, so the bytes written are the same on every platform, whatever
// converter its C library has or lacks.
//
// Either conversion throws Failure(File) on a character or byte sequence
// that the other side cannot hold, including a lead byte cut off at the end
// of the input; the message names the byte's position or the character.
// U+0000 is refused both ways: no text of a table holds it, and a NUL byte
// means the file is not text.
//
// Encoding also refuses a text that would not come back: glibc's converter
// takes the tag characters U+E0000..U+E007F and writes nothing for them, so
// those are refused with a message of their own. Every other character
// comes back as it was, but nine, the look-alikes that CP932 writes as the
// code of another character, as every Japanese Windows program does
// (kCp932Folds): 〜 is written as 0x8160 and reads back as ～, ¥ as 0x5C and
// reads back as a backslash.
std::string encodeCp932(std::string_view utf8);
std::string decodeCp932(std::string_view cp932);

// A character that CP932 writes as the code of another, and the character
// that code reads back as.
struct Cp932Fold {
    std::string_view from, to;
};
inline constexpr Cp932Fold kCp932Folds[] = {
    {"¢", "￠"}, {"£", "￡"}, {"¥", "\\"}, {"¬", "￢"}, {"—", "―"}, {"‖", "∥"}, {"‾", "~"}, {"−", "－"}, {"〜", "～"},
};

}  // namespace pf

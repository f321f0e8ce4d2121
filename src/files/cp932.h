#pragma once

#include <string>
#include <string_view>

namespace pf {

// The files of the program are CP932 (the Japanese Windows code page); the
// core works in UTF-8. Both directions go through glibc's iconv "CP932", not
// "SHIFT_JIS": the latter turns 0x5C into a yen sign and refuses characters
// such as ① and ～ that every file of the program may hold.
//
// Either conversion throws Failure(File) on a character or byte sequence
// that the other side cannot hold, including a lead byte cut off at the end
// of the input. Where glibc folds look-alikes onto one CP932 code (〜 and ～
// both to 0x8160, ¥ to 0x5C) the text is written as that code, as Japanese
// Windows programs do, and reads back as its usual Unicode character. U+0000 is refused both ways: no text of a table holds it,
// and a NUL byte means the file is not text.
std::string encodeCp932(std::string_view utf8);
std::string decodeCp932(std::string_view cp932);

}  // namespace pf

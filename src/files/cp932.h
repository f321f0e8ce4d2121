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
// of the input. U+0000 is refused both ways: no text of a table holds it,
// and a NUL byte means the file is not text.
//
// Encoding also refuses a text that would not come back: iconv does not
// report every character it cannot hold (it drops the tag characters
// U+E0000..U+E007F without a word), so those are refused before it runs.
// Every other character comes back as it was, but nine, the look-alikes
// that CP932 writes as the code of another character, as every Japanese
// Windows program does (kCp932Folds): 〜 is written as 0x8160 and reads
// back as ～, ¥ as 0x5C and reads back as a backslash.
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

#pragma once

#include <cstdint>

// The CP932 mapping the codec works from (cp932.cpp), generated from glibc's
// iconv "CP932" by scripts/make_cp932_table.py: a table rather than the C
// library's converter, so that a file saved here, in a browser or on Windows
// holds the same bytes. What the table holds, as glibc decided it:
//
// - Decoding: the single bytes 0x00..0x7F are ASCII (0x5C a backslash, 0x7E
//   a tilde) and 0xA1..0xDF the half-width katakana U+FF61..U+FF9F; 0x80,
//   0xA0 and 0xFD..0xFF are no character. 0x81..0x9F and 0xE0..0xFC lead a
//   pair whose second byte lies in 0x40..0xFC (0x7F included, though no pair
//   uses it); rows 0x85, 0x86, 0xEB, 0xEC and 0xEF lead but hold nothing. The
//   user-defined area 0xF040..0xF9FC reads as the private use characters
//   U+E000..U+E757 and is written back the same way.
// - Encoding, where several codes read as one character, takes one:
//   the NEC-selected IBM extensions (0xED40..0xEEFC) are never written: their
//   373 characters go to the IBM extensions (纊 as 0xFA5C, not 0xED40; ⅰ as
//   0xFA40, not 0xEEEF); the characters of NEC row 13 that the IBM
//   extensions repeat go to row 13 (Ⅰ as 0x8754, № as 0x8782, not 0xFA4A,
//   0xFA59); those of row 13 or the IBM extensions that JIS X 0208 already
//   has go to JIS (√ 0x81E3, ∵ 0x81E6, ￢ 0x81CA).
// - Nine further characters are written as the code of a look-alike and do
//   not come back (kCp932Folds in cp932.h). Nothing outside the BMP is CP932.
namespace pf::cp932 {

inline constexpr std::uint16_t kLead = 0xFFFF;  // kSingle: the byte leads a pair
inline constexpr std::uint16_t kNone = 0xFFFE;  // kSingle: the byte is no character
inline constexpr int kLeadCount = 60;           // 0x81..0x9F, 0xE0..0xFC
inline constexpr int kTrailCount = 189;         // 0x40..0xFC

// The code point of each byte read alone, or kLead, or kNone.
extern const std::uint16_t kSingle[256];
// The code point of a pair, 0 where the pair is no character, at
// leadIndex(lead) × kTrailCount + (trail - 0x40).
extern const std::uint16_t kDouble[kLeadCount * kTrailCount];
// The CP932 code of a BMP character (one byte below 0x100, two above), 0
// where CP932 lacks it: kEncodeBlock[kEncodePage[cp >> 8]][cp & 0xFF], block
// 0 empty. U+0000's entry is 0 too; the codec refuses NUL before looking.
extern const std::uint8_t kEncodePage[256];
extern const std::uint16_t kEncodeBlock[][256];

inline constexpr int leadIndex(unsigned char lead) { return lead < 0xE0 ? lead - 0x81 : lead - 0xE0 + 31; }

}  // namespace pf::cp932

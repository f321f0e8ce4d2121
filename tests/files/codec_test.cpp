#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define PLANEFRAME_HAVE_ICONV 1
#endif

#include "files/cp932.h"
#include "files/item_reader.h"
#include "files/item_writer.h"
#include "tables/failure.h"

namespace pf {
namespace {

TEST(Cp932, EncodesTheCharactersOfJapaneseWindowsFiles) {
    // 0x5C stays a backslash, and ① and ～ exist (SHIFT_JIS would refuse them).
    EXPECT_EQ(encodeCp932("\\~①～備考 ｱ"), "\\~\x87\x40\x81\x60\x94\xF5\x8D\x6C\x20\xB1");
    EXPECT_EQ(decodeCp932("\\~\x87\x40\x81\x60\x94\xF5\x8D\x6C\x20\xB1"), "\\~①～備考 ｱ");
    EXPECT_EQ(encodeCp932(""), "");
    EXPECT_EQ(decodeCp932("\r\n"), "\r\n");
}

TEST(Cp932, RefusesWhatTheOtherSideCannotHold) {
    const std::vector<std::string> notEncodable = {
        "caf\xC3\xA9",           // é
        "\xF0\x9F\x8F\x97",      // an emoji
        std::string("a\0b", 3),  // NUL
        "\xFF",                  // not UTF-8
    };
    for (const auto& text : notEncodable) {
        EXPECT_THROW(encodeCp932(text), Failure) << text;
    }
    const std::vector<std::string> notDecodable = {
        "\x82",                            // a lead byte cut off at the end
        "ab\x88",                          // the same after other text
        "\x80",                            // not a CP932 byte
        "\x82\x20",                        // a lead byte without its trail byte
        std::string("\"0\"\0", 4),         // binary
        std::string("\xFF\xFE\"\x00", 4),  // UTF-16 with its byte order mark
    };
    for (const auto& bytes : notDecodable) {
        EXPECT_THROW(decodeCp932(bytes), Failure);
    }
}

TEST(Cp932, WritesTheNineLookAlikesAsCp932DoesAndRefusesWhatWouldBeLost) {
    // The character, its CP932 code, the character that code reads back as.
    struct Case {
        std::string text, code, back;
    };
    const std::vector<Case> folds = {
        {"¢", "\x81\x91", "￠"}, {"£", "\x81\x92", "￡"}, {"¥", "\x5C", "\\"},
        {"¬", "\x81\xCA", "￢"}, {"—", "\x81\x5C", "―"},  {"‖", "\x81\x61", "∥"},
        {"‾", "\x7E", "~"},      {"−", "\x81\x7C", "－"}, {"〜", "\x81\x60", "～"},
    };
    ASSERT_EQ(folds.size(), std::size(kCp932Folds));
    for (const auto& f : folds) {
        EXPECT_EQ(encodeCp932("a" + f.text + "b"), "a" + f.code + "b") << f.text;
        EXPECT_EQ(decodeCp932(f.code), f.back) << f.text;
    }
    // iconv drops the tag characters U+E0000..U+E007F without an error.
    for (const std::string tag : {"\xF3\xA0\x80\x80", "\xF3\xA0\x81\x81", "\xF3\xA0\x81\xBF"}) {
        EXPECT_THROW(encodeCp932("梁" + tag + "〜"), Failure);
    }
}

std::string utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

#ifdef PLANEFRAME_HAVE_ICONV
// The codec is a table made from glibc's converter; where the C library has
// iconv the tests hold the table to it again, so a table regenerated from
// another glibc, or edited by hand, shows here where it departs.

// One character through a descriptor of glibc's own, nothing else between:
// nullopt where iconv reports that it cannot convert it.
std::optional<std::string> rawConvert(iconv_t cd, const std::string& in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size(), outLeft = sizeof out;
    char* dst = out;
    if (iconv(cd, &src, &srcLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(out, sizeof out - outLeft);
}

// Encoding refuses exactly the characters that iconv takes but would not
// give back (the look-alikes aside): every code point there is, through the
// glibc in use, encoded and decoded again. CP932 has no shift state, so
// what holds for each character alone holds for every text.
TEST(Cp932, RefusesExactlyTheCharactersTheRoundTripWouldLose) {
    const iconv_t enc = iconv_open("CP932", "UTF-8"), dec = iconv_open("UTF-8", "CP932");
    ASSERT_NE(enc, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(dec, reinterpret_cast<iconv_t>(-1));
    int taken = 0, lost = 0;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string text = utf8Of(cp);
        const auto raw = rawConvert(enc, text);
        if (!raw) continue;  // refused by iconv itself, and so by encodeCp932
        ++taken;
        std::string expected = text;
        for (const auto& fold : kCp932Folds) {
            if (fold.from == text) expected = fold.to;
        }
        const bool comesBack = rawConvert(dec, *raw) == expected;
        lost += !comesBack;
        std::optional<std::string> encoded;
        try {
            encoded = encodeCp932(text);
        } catch (const Failure&) {
        }
        EXPECT_EQ(encoded.has_value(), comesBack) << std::hex << static_cast<unsigned>(cp);
        if (encoded) {
            EXPECT_EQ(*encoded, *raw) << std::hex << static_cast<unsigned>(cp);
        }
    }
    iconv_close(enc);
    iconv_close(dec);
    EXPECT_GT(taken, 7000);  // the converter was there and did convert
    EXPECT_EQ(lost, 128);    // U+E0000..U+E007F with the glibc of this writing
}

// The conversion the table replaced, message for message: glibc's iconv
// over the whole text, with the checks that came before it. The text it
// gives, or the message it fails with.
std::string viaIconv(std::string_view in, bool decoding) {
    if (!decoding) {
        for (std::size_t at = in.find('\xF3'); at != std::string_view::npos; at = in.find('\xF3', at + 1)) {
            if (in.size() - at >= 3 && in[at + 1] == '\xA0' && (in[at + 2] == '\x80' || in[at + 2] == '\x81')) {
                return "!Shift_JIS（CP932）にない文字（タグ文字 U+E0000〜U+E007F）は保存できません";
            }
        }
    }
    if (const auto nul = in.find('\0'); nul != std::string_view::npos) {
        return decoding ? "!ファイルの " + std::to_string(nul + 1) + " バイト目に NUL 文字（0x00）があります"
                        : "!NUL 文字（0x00）は保存できません";
    }
    const iconv_t cd = decoding ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
    std::string out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const int error = errno;
    iconv_close(cd);
    if (rc != static_cast<std::size_t>(-1)) return out.substr(0, out.size() - dstLeft);
    const std::size_t at = in.size() - srcLeft;
    if (!decoding) {
        std::size_t end = at + 1;
        while (end < in.size() && (static_cast<unsigned char>(in[end]) & 0xC0) == 0x80) ++end;
        return "!Shift_JIS（CP932）にない文字「" + std::string(in.substr(at, end - at)) + "」は保存できません";
    }
    if (error == EINVAL) return "!ファイルの最後の文字が途中で切れています";
    return "!ファイルの " + std::to_string(at + 1) + " バイト目が Shift_JIS（CP932）の文字ではありません";
}

std::string viaTable(std::string_view in, bool decoding) {
    try {
        return decoding ? decodeCp932(in) : encodeCp932(in);
    } catch (const Failure& f) {
        return std::string("!") + f.what();
    }
}

std::string hexOf(std::string_view bytes) {
    std::string h;
    for (const char c : bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const auto b = static_cast<unsigned char>(c);
        h += kDigits[b >> 4];
        h += kDigits[b & 15];
        h += ' ';
    }
    return h;
}

// Every byte alone and every pair of bytes, then a byte after a pair and a
// pair after a byte (where the position in the message and the choice of
// lead or trail show): the text or the message iconv gave, exactly.
TEST(Cp932, ReadsEveryByteAndPairAsGlibcDid) {
    int characters = 0;
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        ASSERT_EQ(viaTable(one, true), viaIconv(one, true)) << hexOf(one);
        for (int t = 1; t < 256; ++t) {
            const std::string two = one + static_cast<char>(t);
            const std::string expected = viaIconv(two, true);
            ASSERT_EQ(viaTable(two, true), expected) << hexOf(two);
            characters += expected[0] != '!';
            for (const std::string& around : {"a" + two, two + "\x82", "\x83\x41" + two}) {
                ASSERT_EQ(viaTable(around, true), viaIconv(around, true)) << hexOf(around);
            }
        }
    }
    EXPECT_GT(characters, 9000);  // the converter was there and did convert
}

// Texts made of random pieces, right and wrong, through both: the message
// names the same byte or the same character, whatever precedes it.
TEST(Cp932, RandomTextsFailAndSucceedAsWithGlibc) {
    std::mt19937 rng(932);
    const std::vector<std::string> utf8Pieces = {"a",
                                                 "\\",
                                                 "~",
                                                 "梁",
                                                 "①",
                                                 "～",
                                                 "〜",
                                                 "¥",
                                                 "ｱ",
                                                 "纊",
                                                 "ⅰ",
                                                 "Ⅰ",
                                                 "∵",
                                                 "\xEE\x80\x80",  // U+E000
                                                 "é",
                                                 "\xF0\x9F\x8F\x97",
                                                 "\xC0\x80",
                                                 "\xED\xA0\x80",
                                                 "\xE3\x81",
                                                 "\x81",
                                                 "\xFF",
                                                 "\xF4\x90\x80\x80",
                                                 "\xEF\xBF\xBF",
                                                 "\xC2\xA0",
                                                 "\xF3\xA0\x80\x81"};
    const std::vector<std::string> cp932Pieces = {"a",        "\\",       "\x81\x60", "\xB1",     "\x87\x40",
                                                  "\xFA\x5C", "\xED\x40", "\xF0\x40", "\x80",     "\xA0",
                                                  "\xFD",     "\x82\x20", "\x85\x40", "\x81\x7F", "\x81"};
    for (int round = 0; round < 20000; ++round) {
        const bool decoding = round % 2 == 0;
        const auto& pieces = decoding ? cp932Pieces : utf8Pieces;
        std::string text;
        const int count = static_cast<int>(rng() % 8);
        for (int k = 0; k < count; ++k) {
            // Mostly characters that convert, so that a failure comes late.
            const std::size_t limit = rng() % 4 == 0 ? pieces.size() : (decoding ? 8 : 14);
            text += pieces[rng() % limit];
        }
        ASSERT_EQ(viaTable(text, decoding), viaIconv(text, decoding)) << hexOf(text);
    }
}
#endif  // PLANEFRAME_HAVE_ICONV

TEST(ItemWriter, QuotesEveryItemAndDoublesQuotesInside) {
    ItemWriter w;
    w.writeLine({"3"});
    w.writeLine({"", " a ", "say \"hi\"", "x,y"});
    w.writeItem("\"");
    w.endLine();
    EXPECT_EQ(w.text(), "\"3\"\r\n\"\",\" a \",\"say \"\"hi\"\"\",\"x,y\"\r\n\"\"\"\"\r\n");
}

std::vector<std::string> readAll(const std::string& text, QuoteRule rule = QuoteRule::Doubled) {
    ItemReader r(text, rule);
    std::vector<std::string> items;
    while (!r.atEnd()) items.push_back(r.next());
    return items;
}

TEST(ItemReader, TakesItemsInFileOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"quoted, CR LF", "\"3\"\r\n\"a\",\"\",\" b \"\r\n", {"3", "a", "", " b "}},
        {"LF only, no last line end", "\"1\"\n\"2\",\"3\"", {"1", "2", "3"}},
        {"CR only", "\"1\"\r\"2\"\r", {"1", "2"}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"", {"say \"hi\"", "\""}},
        {"comma inside quotes", "\"x,y\",z", {"x,y", "z"}},
        {"unquoted, blanks removed", "  12 ,\t a b \t,\r\n", {"12", "a b", ""}},
        {"blanks before a quote", "  \" a \" ,\"b\"", {" a ", "b"}},
        {"text after the closing quote", "\"a\"xyz,\"b\"", {"a", "b"}},
        {"an empty line is an empty item", "\"a\"\r\n\r\n\"b\"\r\n", {"a", "", "b"}},
        {"a line may hold any number of items", "\"1\",\"2\"\r\n\"3\"\r\n", {"1", "2", "3"}},
        {"Japanese", "\"支点Ａ①\",梁", {"支点Ａ①", "梁"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readAll(c.text), c.items) << c.name;
    }
}

TEST(ItemReader, TheOlderRuleEndsAQuotedItemAtItsNextQuote) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"a text ending in a quote", "\"12\"\",\"b\"\r\n", {"12", "b"}},
        {"a quote inside", "\"say \"hi\"\",\"b\"", {"say ", "b"}},
        {"an empty item", "\"\",\"\"\r\n", {"", ""}},
        {"a comma inside quotes", "\"x,y\",z", {"x,y", "z"}},
        {"unquoted items as before", "  12 ,a\"b\r\n", {"12", "a\"b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readAll(c.text, QuoteRule::Older), c.items) << c.name;
    }
    EXPECT_THROW(ItemReader("\"cut off", QuoteRule::Older).next(), Failure);
}

TEST(ItemReader, RunningOutOfItemsOrAnOpenQuoteFails) {
    ItemReader r("\"1\"\r\n");
    EXPECT_EQ(r.next(), "1");
    EXPECT_THROW(r.next(), Failure);
    EXPECT_THROW(ItemReader("").next(), Failure);
    EXPECT_THROW(ItemReader("\"cut off").next(), Failure);
    EXPECT_THROW(ItemReader("\"cut off\"\"").next(), Failure);
}

TEST(ItemReader, ReadsBackWhatTheWriterWrote) {
    const std::vector<std::string> items = {"", " ", "a\"b", "\"", "\"\"", ",", " x , y ", "備考 ①"};
    ItemWriter w;
    for (const auto& item : items) w.writeItem(item);
    w.endLine();
    EXPECT_EQ(readAll(w.text()), items);
}

}  // namespace
}  // namespace pf

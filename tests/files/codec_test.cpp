#include <gtest/gtest.h>
#include <iconv.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/cp932.h"
#include "files/item_reader.h"
#include "files/item_writer.h"
#include "model/failure.h"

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

/*
 * Tests drive SvgWriter through its drawing calls and read each finished document back with
 * parseXml, so a malformed document fails through the reader's ADD_FAILURE and an empty element
 * list. One test puts hostile strings into ids, attributes and text and checks that they come back
 * unchanged. Another makes each misuse (bad nesting, bad names, duplicate attributes, non-finite
 * numbers) throw Failure. The rest check how groups nest and the short decimal form used for sheet
 * coordinates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "report/svg_writer.h"
#include "svg_reader.h"
#include "tables/failure.h"

namespace pf::test {
namespace {

// Whatever an attribute or a text holds (a model file's name is the user's),
// the document stays well formed and reads back as given.
TEST(SvgWriter, EscapesEveryValueAndText) {
    // The trailing "&amp;" must come back literally, so the writer has to escape the ampersand of
    // text that already looks like an entity rather than pass it through.
    const std::string nasty = "a&b <\"c\"> 'd' &amp;";
    SvgWriter w(100, 50, "'Yu Gothic', sans-serif");
    w.open("g", {{"id", nasty}});
    w.line({0, 0}, {1, 1}, Attributes{{"class", "member"}}.add("data-note", nasty).add("data-n", 7));
    w.text({5, 5}, 10, nasty, {{"class", "caption"}});
    w.path("M0 0L1 1", {{"data-x", "<"}});
    w.close("g");
    const auto doc = parseXml(w.finish());
    // The root svg, the group, the line, the text and the path come back in document order, so
    // indices 0 to 4 follow the calls above.
    ASSERT_EQ(doc.size(), 5u);
    EXPECT_EQ(doc[0].attr("font-family"), "'Yu Gothic', sans-serif");
    EXPECT_EQ(doc[1].attr("id"), nasty);
    EXPECT_EQ(doc[2].attr("data-note"), nasty);
    EXPECT_EQ(doc[2].attr("data-n"), "7");
    EXPECT_EQ(doc[3].text, nasty);
    EXPECT_EQ(doc[4].attr("data-x"), "<");
}

// What would leave a document that does not nest, or an element with a
// broken tag, is refused.
TEST(SvgWriter, RefusesWhatWouldBreakTheDocument) {
    // Each case gets a fresh writer below, so one case's open elements never leak into the next.
    const std::vector<std::pair<const char*, std::function<void(SvgWriter&)>>> cases = {
        {"closing with nothing open", [](SvgWriter& w) { w.close("svg"), w.close("g"); }},
        {"closing what was not opened", [](SvgWriter& w) { w.close("g"); }},
        {"closing the outer of two",
         [](SvgWriter& w) {
             w.open("g");
             w.open("text");
             w.close("g");
         }},
        {"finishing with a group open",
         [](SvgWriter& w) {
             w.open("g");
             w.finish();
         }},
        {"finishing after closing the root",
         [](SvgWriter& w) {
             // Closing the root the constructor opened is accepted here, so the expected throw
             // must come from finish.
             w.close("svg");
             w.finish();
         }},
        {"a tag with a blank", [](SvgWriter& w) { w.open("g x"); }},
        {"an empty tag", [](SvgWriter& w) { w.open(""); }},
        {"an attribute name with a quote",
         [](SvgWriter& w) {
             w.circle({0, 0}, 1, {{"a\"", "1"}});
         }},
        {"an attribute name starting with a digit",
         [](SvgWriter& w) {
             w.circle({0, 0}, 1, {{"1a", "1"}});
         }},
        {"an attribute given twice",
         [](SvgWriter& w) {
             w.circle({0, 0}, 1, {{"class", "a"}, {"class", "b"}});
         }},
        {"an attribute given twice by joining lists",
         [](SvgWriter& w) {
             // Neither list alone repeats a name; the duplicate appears only when add joins them,
             // so the check must run on the merged list.
             w.circle({0, 0}, 1, Attributes{{"class", "a"}}.add(Attributes{{"id", "x"}, {"class", "b"}}));
         }},
        {"a NaN coordinate",
         [](SvgWriter& w) {
             w.line({0, std::numeric_limits<double>::quiet_NaN()}, {1, 1});
         }},
        {"an infinite radius",
         [](SvgWriter& w) {
             w.circle({0, 0}, std::numeric_limits<double>::infinity());
         }},
        {"an infinite point",
         [](SvgWriter& w) {
             w.polyline({{0, 0}, {-std::numeric_limits<double>::infinity(), 0}});
         }},
        {"a NaN text position",
         [](SvgWriter& w) {
             w.text({std::numeric_limits<double>::quiet_NaN(), 0}, 10, "x");
         }},
    };
    for (const auto& [name, act] : cases) {
        SvgWriter w(10, 10, "sans-serif");
        EXPECT_THROW(act(w), Failure) << name;
    }
    std::string out;
    // appendNumber refuses NaN on its own too, not only through the element calls.
    EXPECT_THROW(SvgWriter::appendNumber(out, std::numeric_limits<double>::quiet_NaN()), Failure);
}

// Elements nest as opened; a finished document parses.
TEST(SvgWriter, KeepsElementsNested) {
    SvgWriter w(10, 10, "sans-serif");
    w.style(".a > .b { fill: red; }");
    w.open("g", {{"id", "outer"}});
    w.open("g", {{"id", "inner"}});
    w.rect(0, 0, 1, 1);
    w.close("g");
    w.empty("g", {{"id", "marker"}});
    w.close("g");
    const std::string doc = w.finish();
    const auto elements = parseXml(doc);
    // The six are svg, style, outer, inner, rect and the self-closing marker; rect sits inside
    // inner and marker inside outer.
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[1].text, ".a > .b { fill: red; }");
    // The style's ">" reaches the document as &gt; and parses back to ">".
    EXPECT_NE(doc.find("&gt;"), std::string::npos);
}

// Sheet numbers: one decimal at most, halves away from zero, no "-0";
// far off the sheet, whole pixels.
TEST(SvgWriter, WritesShortNumbers) {
    // Halves round away from zero: 1.25 gives 1.3 and -1.25 gives -1.3. -0.04 rounds to -0.0 and
    // is written "0", and -999.96 rounds to -1000.0 and drops its ".0".
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},           {-0.04, "0"},        {12.0, "12"},          {3.14159, "3.1"},
        {1.25, "1.3"},      {-1.25, "-1.3"},     {-0.05, "-0.1"},       {1716.4, "1716.4"},
        {-999.96, "-1000"}, {2e9, "2000000000"}, {-3e9, "-3000000000"}, {1e-320, "0"},
        {-1e-320, "0"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(SvgWriter::number(v), text) << v;
    // 1e300 is written as a whole number of 301 digits, with no exponent, sign or decimal point.
    EXPECT_EQ(SvgWriter::number(1e300).size(), 301u);
}

}  // namespace
}  // namespace pf::test

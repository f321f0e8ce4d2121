#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

struct Point {
    double x = 0, y = 0;
};

// Texts are drawn centred on a point; their baseline lies this many font
// sizes below it, so that the box the label placer reserves holds the glyphs.
inline constexpr double kBaselineBelowCentre = 0.35;

// An element's attributes, given as names and values and kept as the text
// they are written as (` class="member" data-member="3"`), so that a list
// made once (a member's data, written on its elements in every panel) costs
// one append per use. Values are escaped here, whatever they hold: a model
// name such as `a&b "x"` cannot break the document. A name that is not a
// plain XML name, or one given twice, is a Failure(OutsideArray): the
// drawing code made a mistake, and the document would not be well formed.
class Attributes {
public:
    Attributes() = default;
    Attributes(std::initializer_list<std::pair<std::string_view, std::string_view>> list);

    Attributes& add(std::string_view name, std::string_view value);
    Attributes& add(std::string_view name, const char* value) { return add(name, std::string_view(value)); }
    Attributes& add(std::string_view name, const std::string& value) { return add(name, std::string_view(value)); }
    Attributes& add(std::string_view name, int value);
    // Every attribute of other, after these.
    Attributes& add(const Attributes& other);

    bool empty() const { return text_.empty(); }
    // As written: a leading blank before each attribute.
    const std::string& text() const { return text_; }

private:
    bool has(std::string_view name) const;
    std::string text_;
};

// Where a text stands relative to its point: middle for labels, end for the
// figures of a table's column (all with two decimals, so their decimal
// points line up).
enum class TextAnchor { Middle, End };

// A small SVG text builder: the elements the frame diagram needs and nothing
// more. Coordinates are pixels, y down, written with one decimal. The writer
// keeps the elements it opened on a stack: closing one it did not open (or
// not the innermost), or finishing with one still open, is a
// Failure(OutsideArray), so that a document it returns always nests. A
// number that is not finite is a Failure(NonFinite): a diagram never holds
// "nan" or "inf".
class SvgWriter {
public:
    SvgWriter(double width, double height, std::string_view fontFamily);

    // A style sheet: CSS text, escaped as element content.
    void style(std::string_view css);
    void open(std::string_view tag, const Attributes& attributes = {});
    void close(std::string_view tag);
    // An empty element standing for itself (a marker that scripts read).
    void empty(std::string_view tag, const Attributes& attributes);
    void line(Point a, Point b, const Attributes& attributes = {});
    void polyline(const std::vector<Point>& points, const Attributes& attributes = {});
    void polygon(const std::vector<Point>& points, const Attributes& attributes = {});
    void circle(Point c, double r, const Attributes& attributes = {});
    void rect(double x, double y, double w, double h, const Attributes& attributes = {});
    // A path's d text, made with appendNumber.
    void path(std::string_view d, const Attributes& attributes = {});
    // Text at c: centred on it (the baseline set so that the box of
    // textBox() is centred on c), or ending at c.x on the same baseline.
    void text(Point c, double fontSize, std::string_view content, const Attributes& attributes = {},
              TextAnchor anchor = TextAnchor::Middle);

    // The finished document.
    std::string finish();

    // One decimal, no exponent, no "-0.0": short and stable output. A value
    // that is not finite is a Failure(NonFinite).
    static void appendNumber(std::string& out, double v);
    static std::string number(double v);

private:
    void start(std::string_view tag);
    void points(const std::vector<Point>& pts);
    void numberAttr(const char* name, double v);  // ` name="v"`
    void end(const Attributes& attributes);       // the attributes and "/>"
    std::string out_;
    std::vector<std::string> open_;
};

// XML text with &, < and > escaped (and quotes, for attributes).
std::string xmlEscape(std::string_view text);

}  // namespace pf

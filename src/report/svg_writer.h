#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct Point {
    double x = 0, y = 0;
};

// A small SVG text builder: the elements the frame diagram needs and nothing
// more. Coordinates are pixels, y down, written with one decimal. Attribute
// lists are passed ready-made (e.g. R"(class="member" data-member="3")") so
// that the drawing code says what each element is.
class SvgWriter {
public:
    SvgWriter(double width, double height);

    // Text written as it is (a style sheet).
    void raw(std::string_view text) { out_ += text; }
    void open(std::string_view tag, std::string_view attributes);
    void close(std::string_view tag);
    void line(Point a, Point b, std::string_view attributes);
    void polyline(const std::vector<Point>& points, std::string_view attributes);
    void polygon(const std::vector<Point>& points, std::string_view attributes);
    void circle(Point c, double r, std::string_view attributes);
    void rect(double x, double y, double w, double h, std::string_view attributes);
    void path(std::string_view d, std::string_view attributes);
    // Text centred on c (anchored in the middle, baseline set so that the
    // box of textBox() is centred on c).
    void text(Point c, double fontSize, std::string_view content, std::string_view attributes);

    // The finished document.
    std::string finish();

    // One decimal, no exponent, no "-0.0": short and stable output.
    static void appendNumber(std::string& out, double v);
    static std::string number(double v);

private:
    void points(const std::vector<Point>& pts);
    void numberAttr(const char* name, double v);  // ` name="v"`
    std::string out_;
};

// XML text with &, < and > escaped (and quotes, for attributes).
std::string xmlEscape(std::string_view text);

}  // namespace pf

#include "report/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "tables/failure.h"
#include "tables/float_chars.h"

namespace pf {

namespace {

// Writes v with one decimal at most into buf (24 bytes are enough below
// 1e9) and returns the end. Only for |v| < 1e9, which the callers check:
// that range keeps v·10 well inside long long.
char* writeTenths(char* buf, double v) {
    const double scaled = v * 10;
    long long tenths = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    char digits[24];
    char* p = digits + sizeof digits;
    const bool negative = tenths < 0;
    if (negative) tenths = -tenths;
    const auto frac = static_cast<int>(tenths % 10);
    long long whole = tenths / 10;
    if (frac != 0) {
        *--p = static_cast<char>('0' + frac);
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative) *--p = '-';
    const auto n = static_cast<std::size_t>(digits + sizeof digits - p);
    std::memcpy(buf, p, n);
    return buf + n;
}

// The quick path's range; NaN is not inside it.
bool quick(double v) { return std::abs(v) < 1e9; }

void appendEscaped(std::string& out, std::string_view text) {
    // Figures, numbers and captions: nothing to escape, one append.
    bool plain = true;
    for (const char ch : text) plain &= ch != '&' && ch != '<' && ch != '>' && ch != '"';
    if (plain) {
        out += text;
        return;
    }
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch; break;
        }
    }
}

// Tag and attribute names: letters, digits, '-', '_', ':' and '.', not
// starting with a digit, '-' or '.'. Ours are all of this plain kind; a
// name outside it is a mistake in the drawing code.
void checkName(std::string_view name) {
    bool ok = !name.empty();
    for (std::size_t i = 0; ok && i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        ok = letter || (i > 0 && other);
    }
    if (!ok) throw Failure(FailureKind::OutsideArray, "not an XML name: " + std::string(name));
}

}  // namespace

Attributes::Attributes(std::initializer_list<std::pair<std::string_view, std::string_view>> list) {
    for (const auto& [name, value] : list) add(name, value);
}

bool Attributes::has(std::string_view name) const {
    // Each attribute is written ` name="…"` with quotes escaped in values,
    // so ` name="` can only start an attribute.
    const std::string_view text(text_);
    for (std::size_t p = text.find(name); p != std::string_view::npos; p = text.find(name, p + 1)) {
        if (p > 0 && text[p - 1] == ' ' && text.substr(p + name.size(), 2) == "=\"") return true;
    }
    return false;
}

Attributes& Attributes::add(std::string_view name, std::string_view value) {
    checkName(name);
    if (has(name)) throw Failure(FailureKind::OutsideArray, "attribute given twice: " + std::string(name));
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    appendEscaped(text_, value);
    text_ += '"';
    return *this;
}

Attributes& Attributes::add(std::string_view name, int value) { return add(name, std::to_string(value)); }

Attributes& Attributes::add(const Attributes& other) {
    if (text_.empty()) {
        text_ = other.text_;
        return *this;
    }
    // Names are checked one by one: the other list's text is made of
    // complete ` name="value"` items.
    std::size_t p = 0;
    while (p < other.text_.size()) {
        const std::size_t eq = other.text_.find("=\"", p);
        const std::size_t close = other.text_.find('"', eq + 2);
        if (has(std::string_view(other.text_).substr(p + 1, eq - p - 1))) {
            throw Failure(FailureKind::OutsideArray, "attribute given twice: " + other.text_.substr(p + 1, eq - p - 1));
        }
        p = close + 1;
    }
    text_ += other.text_;
    return *this;
}

SvgWriter::SvgWriter(double width, double height, std::string_view fontFamily) {
    out_.reserve(1 << 19);  // the largest frame's diagram is some 300 kB
    out_ += R"(<?xml version="1.0" encoding="UTF-8"?>)";
    out_ += '\n';
    std::string size = number(width), tall = number(height);
    open("svg", Attributes{{"xmlns", "http://www.w3.org/2000/svg"},
                           {"width", size},
                           {"height", tall},
                           {"viewBox", "0 0 " + size + " " + tall},
                           {"font-family", fontFamily}});
}

void SvgWriter::appendNumber(std::string& out, double v) {
    // Sheet coordinates: tenths of a pixel in whole numbers, written by hand
    // (the largest frame's sheet holds some 11000 of them).
    if (quick(v)) {
        char buf[24];
        out.append(buf, static_cast<std::size_t>(writeTenths(buf, v) - buf));
        return;
    }
    if (!std::isfinite(v)) throw Failure(FailureKind::NonFinite, "a diagram coordinate is not finite");
    // Far off the sheet (no drawing of ours puts anything there, but the
    // number is still written right): whole pixels, as to_chars gives them.
    char buf[400];
    const auto res = toCharsWhole(buf, buf + sizeof buf, std::round(v));
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string SvgWriter::number(double v) {
    std::string s;
    appendNumber(s, v);
    return s;
}

void SvgWriter::start(std::string_view tag) {
    checkName(tag);
    out_ += '<';
    out_ += tag;
}

void SvgWriter::end(const Attributes& attributes) {
    out_ += attributes.text();
    out_ += "/>\n";
}

void SvgWriter::style(std::string_view css) {
    open("style");
    appendEscaped(out_, css);
    close("style");
}

void SvgWriter::open(std::string_view tag, const Attributes& attributes) {
    start(tag);
    out_ += attributes.text();
    out_ += tag == "style" ? ">" : ">\n";
    open_.emplace_back(tag);
}

void SvgWriter::close(std::string_view tag) {
    if (open_.empty() || open_.back() != tag) {
        throw Failure(FailureKind::OutsideArray, "closing <" + std::string(tag) + ">, which is not the open element");
    }
    open_.pop_back();
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
}

void SvgWriter::empty(std::string_view tag, const Attributes& attributes) {
    start(tag);
    end(attributes);
}

void SvgWriter::numberAttr(const char* name, double v) {
    if (!quick(v)) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        appendNumber(out_, v);
        out_ += '"';
        return;
    }
    // One append of ` name="v"` built on the stack: the writer's hottest path.
    char buf[48];
    const std::size_t len = std::strlen(name);
    char* p = buf;
    *p++ = ' ';
    std::memcpy(p, name, len);
    p += len;
    *p++ = '=';
    *p++ = '"';
    p = writeTenths(p, v);
    *p++ = '"';
    out_.append(buf, static_cast<std::size_t>(p - buf));
}

void SvgWriter::line(Point a, Point b, const Attributes& attributes) {
    out_ += "<line";
    numberAttr("x1", a.x);
    numberAttr("y1", a.y);
    numberAttr("x2", b.x);
    numberAttr("y2", b.y);
    end(attributes);
}

void SvgWriter::points(const std::vector<Point>& pts) {
    out_ += " points=\"";
    char buf[56];
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (!quick(pts[i].x) || !quick(pts[i].y)) {
            if (i) out_ += ' ';
            appendNumber(out_, pts[i].x);
            out_ += ',';
            appendNumber(out_, pts[i].y);
            continue;
        }
        char* p = buf;
        if (i) *p++ = ' ';
        p = writeTenths(p, pts[i].x);
        *p++ = ',';
        p = writeTenths(p, pts[i].y);
        out_.append(buf, static_cast<std::size_t>(p - buf));
    }
    out_ += '"';
}

void SvgWriter::polyline(const std::vector<Point>& pts, const Attributes& attributes) {
    out_ += "<polyline";
    points(pts);
    end(attributes);
}

void SvgWriter::polygon(const std::vector<Point>& pts, const Attributes& attributes) {
    out_ += "<polygon";
    points(pts);
    end(attributes);
}

void SvgWriter::circle(Point c, double r, const Attributes& attributes) {
    out_ += "<circle";
    numberAttr("cx", c.x);
    numberAttr("cy", c.y);
    numberAttr("r", r);
    end(attributes);
}

void SvgWriter::rect(double x, double y, double w, double h, const Attributes& attributes) {
    out_ += "<rect";
    numberAttr("x", x);
    numberAttr("y", y);
    numberAttr("width", w);
    numberAttr("height", h);
    end(attributes);
}

void SvgWriter::path(std::string_view d, const Attributes& attributes) {
    out_ += "<path d=\"";
    appendEscaped(out_, d);
    out_ += '"';
    end(attributes);
}

void SvgWriter::text(Point c, double fontSize, std::string_view content, const Attributes& attributes,
                     TextAnchor anchor) {
    out_ += "<text";
    numberAttr("x", c.x);
    numberAttr("y", c.y + kBaselineBelowCentre * fontSize);
    numberAttr("font-size", fontSize);
    out_ += anchor == TextAnchor::End ? " text-anchor=\"end\"" : " text-anchor=\"middle\"";
    out_ += attributes.text();
    out_ += '>';
    appendEscaped(out_, content);
    out_ += "</text>\n";
}

std::string SvgWriter::finish() {
    if (open_.size() != 1) {
        throw Failure(FailureKind::OutsideArray, open_.empty()
                                                     ? std::string("the document was closed before its end")
                                                     : "the document ends with <" + open_.back() + "> still open");
    }
    close("svg");
    return std::move(out_);
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

}  // namespace pf

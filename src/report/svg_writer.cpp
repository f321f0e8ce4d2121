#include "report/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "report/label_placer.h"

namespace pf {

SvgWriter::SvgWriter(double width, double height) {
    out_.reserve(1 << 19);  // the largest frame's diagram is some 300 kB
    out_ += R"(<?xml version="1.0" encoding="UTF-8"?>)";
    out_ += "\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendNumber(out_, width);
    out_ += "\" height=\"";
    appendNumber(out_, height);
    out_ += "\" viewBox=\"0 0 ";
    appendNumber(out_, width);
    out_ += ' ';
    appendNumber(out_, height);
    out_ += "\" font-family=\"IPAGothic, IPAPGothic, 'Noto Sans CJK JP', sans-serif\">\n";
}

namespace {

// Writes v with one decimal at most into buf (24 bytes are enough below
// 1e9) and returns the end; nothing for larger values, which go the slow way.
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

void appendEscaped(std::string& out, std::string_view text) {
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

}  // namespace

void SvgWriter::appendNumber(std::string& out, double v) {
    // Sheet coordinates: tenths of a pixel in whole numbers, written by hand
    // (the largest frame's sheet holds some 11000 of them).
    if (std::abs(v) < 1e9) {
        char buf[24];
        out.append(buf, static_cast<std::size_t>(writeTenths(buf, v) - buf));
        return;
    }
    double r = std::round(v * 10) / 10;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 1);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.remove_suffix(2);
    out += s;
}

std::string SvgWriter::number(double v) {
    std::string s;
    appendNumber(s, v);
    return s;
}

void SvgWriter::open(std::string_view tag, std::string_view attributes) {
    out_ += '<';
    out_ += tag;
    if (!attributes.empty()) {
        out_ += ' ';
        out_ += attributes;
    }
    out_ += ">\n";
}

void SvgWriter::close(std::string_view tag) {
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
}

void SvgWriter::numberAttr(const char* name, double v) {
    if (std::abs(v) >= 1e9) {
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

void SvgWriter::line(Point a, Point b, std::string_view attributes) {
    out_ += "<line";
    numberAttr("x1", a.x);
    numberAttr("y1", a.y);
    numberAttr("x2", b.x);
    numberAttr("y2", b.y);
    out_ += ' ';
    out_ += attributes;
    out_ += "/>\n";
}

void SvgWriter::points(const std::vector<Point>& pts) {
    out_ += "points=\"";
    char buf[56];
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (std::abs(pts[i].x) >= 1e9 || std::abs(pts[i].y) >= 1e9) {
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
    out_ += "\" ";
}

void SvgWriter::polyline(const std::vector<Point>& pts, std::string_view attributes) {
    out_ += "<polyline ";
    points(pts);
    out_ += attributes;
    out_ += "/>\n";
}

void SvgWriter::polygon(const std::vector<Point>& pts, std::string_view attributes) {
    out_ += "<polygon ";
    points(pts);
    out_ += attributes;
    out_ += "/>\n";
}

void SvgWriter::circle(Point c, double r, std::string_view attributes) {
    out_ += "<circle";
    numberAttr("cx", c.x);
    numberAttr("cy", c.y);
    numberAttr("r", r);
    out_ += ' ';
    out_ += attributes;
    out_ += "/>\n";
}

void SvgWriter::rect(double x, double y, double w, double h, std::string_view attributes) {
    out_ += "<rect";
    numberAttr("x", x);
    numberAttr("y", y);
    numberAttr("width", w);
    numberAttr("height", h);
    out_ += ' ';
    out_ += attributes;
    out_ += "/>\n";
}

void SvgWriter::path(std::string_view d, std::string_view attributes) {
    out_ += "<path d=\"";
    out_ += d;
    out_ += "\" ";
    out_ += attributes;
    out_ += "/>\n";
}

void SvgWriter::text(Point c, double fontSize, std::string_view content, std::string_view attributes) {
    out_ += "<text";
    numberAttr("x", c.x);
    numberAttr("y", c.y + kBaselineBelowCentre * fontSize);
    numberAttr("font-size", fontSize);
    out_ += " text-anchor=\"middle\" ";
    out_ += attributes;
    out_ += '>';
    if (content.find_first_of("&<>\"") == std::string_view::npos) {
        out_ += content;  // figures and captions: nothing to escape
    } else {
        appendEscaped(out_, content);
    }
    out_ += "</text>\n";
}

std::string SvgWriter::finish() {
    out_ += "</svg>\n";
    return std::move(out_);
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

}  // namespace pf

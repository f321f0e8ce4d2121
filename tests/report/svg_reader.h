#pragma once

// Reading the diagrams back in the tests: a small XML reader that proves a
// document well formed and finds its elements, and the texts' boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace pf::test {

// --- A small XML reader: enough to prove the document well formed and to
// find its elements. Tags must nest, attributes be quoted and unique, and
// the only entities are the five of XML.
struct Element {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::string text;
    std::string panel;                                  // id of the panel group it lies in
    std::size_t parent = static_cast<std::size_t>(-1);  // index of the enclosing element; none for the root
    std::string attr(const std::string& k) const {
        const auto it = attrs.find(k);
        return it == attrs.end() ? "" : it->second;
    }
    bool hasClass(const std::string& c) const { return attr("class") == c; }
};

inline std::string unescape(const std::string& s, bool& ok) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ok = false;
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const auto semi = s.find(';', i);
        const std::string e = semi == std::string::npos ? "" : s.substr(i, semi - i + 1);
        static const std::map<std::string, char> known = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        const auto it = known.find(e);
        if (it == known.end()) {
            ok = false;
            return out;
        }
        out += it->second;
        i = semi;
    }
    return out;
}

// The elements in document order; an empty list and a failure when the
// text is not well formed.
inline std::vector<Element> parseXml(const std::string& doc) {
    std::vector<Element> out;
    std::vector<std::size_t> open;  // indices into out
    std::size_t i = 0;
    bool ok = true;
    if (doc.rfind("<?xml", 0) == 0) i = doc.find("?>") + 2;
    bool root = false;
    while (ok && i < doc.size()) {
        const std::size_t lt = doc.find('<', i);
        const std::string between = doc.substr(i, (lt == std::string::npos ? doc.size() : lt) - i);
        const std::string text = unescape(between, ok);
        if (open.empty()) {
            if (text.find_first_not_of(" \n\r\t") != std::string::npos) ok = false;
        } else {
            out[open.back()].text += text;
        }
        if (lt == std::string::npos) break;
        const std::size_t gt = doc.find('>', lt);
        if (gt == std::string::npos) {
            ok = false;
            break;
        }
        std::string tag = doc.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        if (tag.rfind('/', 0) == 0) {
            if (open.empty() || out[open.back()].name != tag.substr(1)) ok = false;
            if (!open.empty()) open.pop_back();
            continue;
        }
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing) tag.pop_back();
        Element e;
        std::size_t p = tag.find_first_of(" \n\t");
        e.name = tag.substr(0, p);
        if (e.name.empty()) ok = false;
        while (ok && p != std::string::npos) {
            p = tag.find_first_not_of(" \n\t", p);
            if (p == std::string::npos) break;
            const std::size_t eq = tag.find('=', p);
            if (eq == std::string::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"') {
                ok = false;
                break;
            }
            const std::size_t close = tag.find('"', eq + 2);
            if (close == std::string::npos) {
                ok = false;
                break;
            }
            const std::string key = tag.substr(p, eq - p);
            if (!e.attrs.emplace(key, unescape(tag.substr(eq + 2, close - eq - 2), ok)).second) ok = false;
            p = close + 1;
            if (p < tag.size() && tag[p] != ' ' && tag[p] != '\n') ok = false;
        }
        if (open.empty()) {
            if (root) ok = false;  // a second root
            root = true;
        }
        for (const std::size_t k : open) {
            const std::string id = out[k].attr("id");
            if (out[k].name == "g" && (id.rfind("panel-", 0) == 0 || id == "title-block")) e.panel = id;
        }
        if (!open.empty()) e.parent = open.back();
        out.push_back(e);
        if (!selfClosing) open.push_back(out.size() - 1);
    }
    if (!ok || !open.empty() || !root) {
        ADD_FAILURE() << "not well formed near byte " << i;
        return {};
    }
    return out;
}

// --- Texts' boxes, estimated from the font size and the characters: a
// half-width character 0.55 em wide, a full-width one twice that, a line
// 1.15 em high, the baseline a third of an em below the middle.
struct TextBox {
    double x0, y0, x1, y1;
    std::string text;
};

inline TextBox boxOf(const Element& t) {
    const double size = std::stod(t.attr("font-size"));
    int units = 0;
    for (const char ch : t.text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            units += 1;
        } else if ((b & 0xC0) != 0x80) {
            units += 2;
        }
    }
    const double w = units * 0.55 * size;
    double x = std::stod(t.attr("x"));
    const double y = std::stod(t.attr("y"));
    const std::string anchor = t.attr("text-anchor");
    EXPECT_TRUE(anchor == "middle" || anchor == "end") << anchor;
    if (anchor == "end") x -= w / 2;
    const double mid = y - size / 3;
    return {x - w / 2, mid - 0.575 * size, x + w / 2, mid + 0.575 * size, t.text};
}

// Every number of an element's geometry (coordinates, sizes, points, path
// data), in document order.
inline std::vector<double> geometry(const Element& e) {
    std::vector<double> out;
    for (const char* key : {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height", "font-size", "points",
                            "d", "viewBox"}) {
        const std::string v = e.attr(key);
        const char* p = v.c_str();
        while (*p) {
            char* end = nullptr;
            const double x = std::strtod(p, &end);
            if (end == p) {
                ++p;  // a separator or a path command letter
                continue;
            }
            out.push_back(x);
            p = end;
        }
    }
    return out;
}

// Pairs of texts whose boxes overlap, or come closer than margin px, as
// readable lines.
inline std::vector<std::string> overlappingTexts(const std::vector<Element>& elements, double margin = 0) {
    std::vector<TextBox> boxes;
    for (const auto& e : elements) {
        if (e.name == "text") boxes.push_back(boxOf(e));
    }
    std::vector<std::string> out;
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const auto &p = boxes[a], &q = boxes[b];
            if (p.x0 < q.x1 + margin && q.x0 < p.x1 + margin && p.y0 < q.y1 + margin && q.y0 < p.y1 + margin) {
                out.push_back(p.text + " / " + q.text);
            }
        }
    }
    return out;
}

// Texts whose boxes a member line of their own panel passes through, as
// readable lines ("12 over member 11"). A line that only touches a box's
// edge does not count.
inline std::vector<std::string> textsCrossingMembers(const std::vector<Element>& elements) {
    struct Line {
        double x1, y1, x2, y2;
        std::string panel, member;
    };
    std::vector<Line> lines;
    for (const auto& e : elements) {
        if (e.name == "line" && e.hasClass("member")) {
            lines.push_back({std::stod(e.attr("x1")), std::stod(e.attr("y1")), std::stod(e.attr("x2")),
                             std::stod(e.attr("y2")), e.panel, e.attr("data-member")});
        }
    }
    // Liang–Barsky: whether the segment enters the box shrunk by a hair.
    auto crosses = [](const Line& l, const TextBox& b) {
        const double x0 = b.x0 + 0.25, y0 = b.y0 + 0.25, x1 = b.x1 - 0.25, y1 = b.y1 - 0.25;
        double t0 = 0, t1 = 1;
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {l.x1 - x0, x1 - l.x1, l.y1 - y0, y1 - l.y1};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1) return false;
        }
        return true;
    };
    std::vector<std::string> out;
    for (const auto& e : elements) {
        if (e.name != "text") continue;
        const TextBox b = boxOf(e);
        for (const Line& l : lines) {
            if (l.panel == e.panel && crosses(l, b))
                out.push_back(e.panel + ": " + e.text + " over member " + l.member);
        }
    }
    return out;
}

}  // namespace pf::test

#include "report/frame_diagram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/double_double.h"
#include "report/label_placer.h"
#include "report/member_curves.h"
#include "report/svg_writer.h"
#include "tables/failure.h"
#include "tables/number_format.h"
#include "tables/table_layouts.h"
#include "tables/wide_double.h"

namespace pf {

namespace {

// How everything looks, once, instead of on each of some 2500 elements of
// the largest frame. Colours: the frame in black, what is applied in blue,
// what the supports answer in red, each internal force in a colour of its
// own, a mechanism's motion in orange.
constexpr const char* kStyle = R"(
text.load, text.reaction { stroke: none; }
.leader { stroke: #9a9a9a; stroke-width: 0.7; }
.table-rule { stroke: #808080; stroke-width: 0.8; }
.table-head { fill: #000000; font-weight: bold; }
.table-cell { fill: #c01c28; }
.caption { font-weight: bold; fill: #000000; }
.caption-note { fill: #333333; }
.border { fill: none; stroke: #b0b0b0; stroke-width: 1; }
.title-rule { stroke: #b0b0b0; stroke-width: 1; }
.title-field { fill: #000000; }
.member { fill: none; stroke: #000000; stroke-width: 2; stroke-linejoin: round; }
#panel-deformed .member { stroke: #1a5fb4; }
.undeformed { stroke: #9a9a9a; stroke-width: 1.2; stroke-dasharray: 6 4; }
.mechanism { fill: none; stroke: #e66100; stroke-width: 1.8; stroke-dasharray: 7 4; }
.mechanism-node { fill: none; stroke: #e66100; stroke-width: 1.3; stroke-dasharray: 3 2; }
.hinge { fill: #ffffff; stroke: #000000; stroke-width: 1.3; }
.support, .support-mark { fill: #ffffff; stroke: #000000; stroke-width: 1.3; }
.support path { stroke-width: 0.8; }
.support-mark path { stroke-width: 0.8; }
.node { fill: #000000; }
.node-number { fill: #000000; }
.member-number { fill: #444444; }
.load { fill: #1a5fb4; stroke: #1a5fb4; stroke-width: 1.8; }
.member-load { fill: #1a5fb4; stroke: #1a5fb4; stroke-width: 1.2; }
.member-load .envelope { fill: none; }
text.member-load { stroke: none; }
.reaction { fill: #c01c28; stroke: #c01c28; stroke-width: 1.8; }
.head { stroke: none; }
.diagram { stroke-width: 1.2; fill-opacity: 0.9; }
#panel-moment .diagram { fill: #fbe1cc; stroke: #b5501b; }
#panel-shear .diagram { fill: #d5eedf; stroke: #26734d; }
#panel-axial .diagram { fill: #e6dcf3; stroke: #6b3fa0; }
#panel-moment .value { fill: #b5501b; }
#panel-shear .value { fill: #26734d; }
#panel-axial .value { fill: #6b3fa0; }
)";

// The Japanese Gothic faces of the systems a sheet is opened on: ours
// (IPA, Noto), Windows (Yu Gothic, Meiryo, MS Gothic) and macOS (Hiragino
// Sans), so that a colleague's browser sets it as we do.
constexpr const char* kFontFamily =
    "IPAGothic, IPAPGothic, 'Noto Sans CJK JP', 'Yu Gothic', YuGothic, Meiryo, 'Hiragino Sans', "
    "'MS Gothic', sans-serif";

constexpr double kCaptionSize = 15;
constexpr double kValueSize = 11;
constexpr double kNumberSize = 10;
constexpr double kMargin = 96;  // px around the frame: supports, arrows, diagrams, texts
constexpr double kNoteSize = 11;
constexpr double kCaptionBand = 44;  // px above the margin for the caption and its note
constexpr double kTitleBand = 48;    // px below the panels for the title block
constexpr double kTitleLine = 17;    // px of one more line in it

// What each panel's numbers mean, under its title.
constexpr const char* kLoadNote = "荷重 (青)・反力 (赤)　kN, kN・m　[ ] 部材番号";
constexpr const char* kModelNote = "荷重 (青)　kN, kN・m　[ ] 部材番号";
constexpr const char* kMechanismNote = "荷重 (青)　kN, kN・m　[ ] 部材番号　橙の破線: 不安定な動き";
constexpr const char* kMomentNote = "曲げモーメント (kN・m)　引張側に描く";
constexpr const char* kShearNote = "せん断力 (kN)　部材を時計回りに回す向きを正";
constexpr const char* kAxialNote = "軸方向力 (kN)　引張を正、圧縮を負";
constexpr const char* kReactionNote = "支点が節点に及ぼす力　X, Y: kN　M: kN・m (反時計回りを正)";
// The deformed shape's note with the longest figures it takes in an
// ordinary frame; a longer one is set smaller to fit.
constexpr const char* kWidestDeformedNote =
    "変形倍率 ×1e-07　最大変位 -9999.99 cm (節点 100 Y)　最大回転 -99.99×10⁻³ rad (節点 100)　破線: 変形前";
constexpr const char* kUnits = "単位　座標 m　変位 cm　回転 10⁻³ rad　力 kN　モーメント kN・m";

constexpr double kPi = 3.14159265358979323846;

// The deformed shape and a mechanism's motion are worked out with an
// exponent of their own (WideDouble): a member 1e300 cm long turning by
// 1e10 rad is a product beyond double, and a displacement of 1e-320 cm is
// subnormal there, with few digits left. Its exponent is an int, far past
// any product of two doubles, so every sum and ratio below stays finite,
// and its digits are a double's on every platform, so the drawing is too.
using Wide = WideDouble;

// The length of (x, y) in the wide type: its squares stay far inside its
// range, so it needs none of hypot's care (the largest frame's curves take
// some 1500).
Wide magnitude(Wide x, Wide y) { return sqrt(x * x + y * y); }

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }
// Sheet lengths: px, far from where squaring could overflow.
double length(Point a) { return std::sqrt(a.x * a.x + a.y * a.y); }
Point unit(Point a) {
    const double l = length(a);
    return l > 0 && std::isfinite(l) ? Point{a.x / l, a.y / l} : Point{0, 0};
}

void requireFinite(double v, const char* what) {
    if (!std::isfinite(v)) throw Failure(FailureKind::NonFinite, std::string(what) + " is not finite");
}

// A wide value that is to be drawn as px, back in double: finite by
// construction, checked all the same.
double toPx(Wide v) {
    if (!(fabs(v) <= static_cast<Wide>(1e9))) throw Failure(FailureKind::NonFinite, "a drawn offset is out of range");
    return static_cast<double>(v);
}

// The signed figure from its magnitude's text, as figure(v) would give
// it (rounding is symmetric and a value shown as zero has no sign): one
// formatting instead of two for every load drawn.
std::string withSign(const std::string& magnitude, double v) {
    return v < 0 && magnitude != "0.00" ? "-" + magnitude : magnitude;
}

// A printed cell without its sign: "-12.28" is written 12.28 beside a
// diagram drawn on the side that says it is negative.
std::string magnitudeOf(const std::string& cell) { return !cell.empty() && cell[0] == '-' ? cell.substr(1) : cell; }

// A magnification rounded down to 1, 2 or 5 times a power of ten, so that
// it reads as a number an engineer would have chosen; kept as its digit and
// exponent, since a frame of 1e-310 m moving by 1e-320 cm needs one beyond
// any double (×1e+320) and one of 1e300 m moving by metres one below 1e-300.
struct Magnification {
    int digit = 1;     // 1, 2 or 5
    int exponent = 0;  // of ten
    Wide value() const { return digit * Wide::powerOfTen(exponent); }
};

Magnification niceDown(Wide v) {
    if (!(v > 0) || !isfinite(v)) return {};
    // log10 of a positive finite wide value lies within ±7e8: the
    // conversion is in range.
    Magnification m{1, static_cast<int>(std::floor(roughLog10(v)))};
    // The guess may be a place off (exact powers of ten land on either side
    // of the floor, and libraries' logarithms differ in their last bit);
    // the comparisons settle it the same way everywhere.
    while (m.value() > v) --m.exponent;
    while (Magnification{1, m.exponent + 1}.value() <= v) ++m.exponent;
    for (const int d : {5, 2}) {
        if (Magnification{d, m.exponent}.value() <= v) return {d, m.exponent};
    }
    return m;
}

// 500, 0.2, 1e-07, 5e+320: below one the frame moves more than its own
// size (a near mechanism); beyond 1e15 it barely moves at all.
std::string magnificationText(const Magnification& m) {
    if (m.exponent >= 0 && m.exponent < 15) {
        std::string s = std::to_string(m.digit);
        s.append(static_cast<std::size_t>(m.exponent), '0');
        return s;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%de%c%02d", m.digit, m.exponent < 0 ? '-' : '+', std::abs(m.exponent));
    return buf;
}

// The text cut, at a character's boundary, so that it takes no more than
// width px at size; a cut text ends in "…".
std::string fitted(const std::string& text, double width, double size) {
    if (textWidth(text, size) <= width) return text;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        std::string candidate = out + text.substr(i, next - i);
        if (textWidth(candidate + "…", size) > width) break;
        out = std::move(candidate);
        i = next;
    }
    return out + "…";
}

struct Text {
    Point centre;
    double size;
    std::string content;
    Attributes attributes;
    TextAnchor anchor = TextAnchor::Middle;
};

DrawnText drawn(const Text& t) { return {t.centre, t.size, t.content, t.anchor}; }

enum class PanelKind { Loads, Deformed, Moment, Shear, Axial, Reactions };

// A node as the sheet draws it.
struct SheetNode {
    const NodeResult* n;
    Point at;         // px from the frame's top-left on the sheet
    Attributes data;  // data-node="k"
};

// A member whose end nodes exist, with its sheet geometry.
struct SheetMember {
    const MemberResult* m;
    std::size_t i, j;  // its end nodes in the sheet's list
    Attributes data;   // data-member="e"
};

// How a diagram is asked for.
struct Request {
    bool results = true;  // all panels of a finished run; otherwise the load panel alone
    const std::vector<Reaction>* reactions = nullptr;
    DiagramTitle title;
    const std::vector<std::array<double, 3>>* motion = nullptr;
};

class Diagram {
public:
    explicit Diagram(const FrameResult& frame, Request request)
        : f_(frame), request_(std::move(request)), laidOut_(layOut()), svg_(width_, height_, kFontFamily) {}

    FrameDrawing draw() {
        svg_.style(kStyle);
        svg_.rect(0, 0, width_, height_, {{"fill", "#ffffff"}});
        if (request_.results) {
            const PanelKind kinds[] = {PanelKind::Loads, PanelKind::Deformed, PanelKind::Moment, PanelKind::Shear,
                                       PanelKind::Axial};
            for (int i = 0; i < 5; ++i) panel(i, kinds[i]);
            // A sixth place, when the layout leaves one, lists the reactions.
            if (cols_ * rows_ > 5) panel(5, PanelKind::Reactions);
        } else {
            panel(0, PanelKind::Loads);
        }
        titleBlock();
        svg_.empty("g", Attributes{{"id", "placement"}}.add("data-dropped-labels", dropped_));
        FrameDrawing out;
        out.width = width_;
        out.height = height_;
        out.texts = std::move(drawnTexts_);
        out.svg = svg_.finish();
        return out;
    }

private:
    // --- Layout --------------------------------------------------------------

    // Everything drawn is checked finite first: a NaN that slipped in would
    // otherwise travel into the scales and come out as text.
    void checkInput() const {
        for (const NodeResult& n : f_.nodes) {
            requireFinite(n.x, "a node coordinate");
            requireFinite(n.y, "a node coordinate");
            for (const double v : n.load) requireFinite(v, "a load");
            if (request_.results) {
                for (const double v : n.displacement) requireFinite(v, "a displacement");
            }
        }
        if (request_.results) {
            for (const MemberResult& m : f_.members) {
                for (const double v : m.localForce) requireFinite(v, "a member end force");
                requireFinite(m.length, "a member length");
            }
            for (const Reaction& r : *request_.reactions) {
                for (const double v : {r.rx, r.ry, r.m}) requireFinite(v, "a reaction");
            }
        }
        if (request_.motion) {
            for (const auto& d : *request_.motion) {
                for (const double v : d) requireFinite(v, "a mechanism's motion");
            }
        }
    }

    // The sheet's nodes and the members that can be drawn, then the scale:
    // coordinates are first brought near one by a power of two (exact), so
    // that neither a frame of 1e-310 m nor one reaching 1e300 m overflows a
    // difference or a ratio; the scale in px per cm is kept wide.
    bool layOut() {
        checkInput();
        std::unordered_map<int, std::size_t> byNumber;
        for (const NodeResult& n : f_.nodes) {
            if (byNumber.emplace(n.number, nodes_.size()).second) {
                nodes_.push_back({&n, {}, Attributes{}.add("data-node", n.number)});
            }
        }
        for (const MemberResult& m : f_.members) {
            const auto i = byNumber.find(m.ni), j = byNumber.find(m.nj);
            if (i == byNumber.end() || j == byNumber.end()) continue;
            members_.push_back({&m, i->second, j->second, Attributes{}.add("data-member", m.number)});
        }
        if (request_.results) {
            for (const Reaction& r : *request_.reactions) {
                const auto k = byNumber.find(r.node);
                if (k != byNumber.end()) reactions_.push_back({&r, k->second});
            }
        }

        // Two powers of two, both exact: the first brings the coordinates
        // within ±1, so that their differences are finite; the second
        // brings the frame's extent near one, so that a frame of 1e-310 m,
        // or one 1e-320 tall at x = 1, has a scale that is a double.
        double reach = 0;  // the largest coordinate's magnitude
        for (const NodeResult& n : f_.nodes) reach = std::max({reach, std::abs(n.x), std::abs(n.y)});
        int exponent = 0;
        if (reach > 0) std::frexp(reach, &exponent);  // reach < 2^exponent
        auto scaled = [&](double v) { return std::ldexp(v, -exponent); };
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            const double x = scaled(nodes_[k].n->x), y = scaled(nodes_[k].n->y);
            minX = k ? std::min(minX, x) : x;
            maxX = k ? std::max(maxX, x) : x;
            minY = k ? std::min(minY, y) : y;
            maxY = k ? std::max(maxY, y) : y;
        }
        int extent = 0;
        if (std::max(maxX - minX, maxY - minY) > 0) std::frexp(std::max(maxX - minX, maxY - minY), &extent);
        // Each node from the frame's top-left corner, y down, the larger
        // extent within [0.5, 1).
        for (SheetNode& sn : nodes_) {
            sn.at = {std::ldexp(scaled(sn.n->x) - minX, -extent), std::ldexp(maxY - scaled(sn.n->y), -extent)};
        }
        const double w = std::ldexp(maxX - minX, -extent), h = std::ldexp(maxY - minY, -extent);
        const double big = std::max(w, h);
        double shortest = big;
        for (const SheetMember& sm : members_) {
            const double l = length(nodes_[sm.j].at - nodes_[sm.i].at);
            if (l > 0) shortest = std::min(shortest, l);
        }
        // Large enough to read, with room along the shortest member for its
        // texts; no larger than a screen's width for the whole frame. A
        // frame that is one point (a single node) has no scale to find.
        double scale = 0;  // px per unit of the normalised coordinates
        if (big > 0) {
            scale = std::max(380 / big, 90 / shortest);
            scale = std::min(scale, 1400 / big);
        }
        pxPerCm_ = ldexp(static_cast<Wide>(scale), -exponent - extent);
        for (SheetNode& sn : nodes_) sn.at = scale * sn.at;
        frameSpan_ = big * scale;
        shortestPx_ = shortest * scale;
        // Wide enough for every caption note and the title block's units.
        double notes = textWidth(kUnits, kNoteSize);
        for (const char* note :
             {kLoadNote, kMomentNote, kShearNote, kAxialNote, kReactionNote, kWidestDeformedNote, kMechanismNote}) {
            notes = std::max(notes, textWidth(note, kNoteSize));
        }
        panelW_ = std::max(w * scale + 2 * kMargin, notes + 40);
        panelH_ = h * scale + 2 * kMargin + kCaptionBand;
        if (request_.results) {
            // The columns whose sheet comes nearest to landscape A4 (√2 : 1).
            double best = 1e300;
            for (const int c : {1, 2, 3, 5}) {
                const int r = (5 + c - 1) / c;
                const double miss = std::abs(std::log((c * panelW_) / (r * panelH_) / std::sqrt(2.0)));
                if (miss < best) {
                    best = miss;
                    cols_ = c;
                }
            }
            rows_ = (5 + cols_ - 1) / cols_;
        }
        width_ = cols_ * panelW_;
        // A sheet with the force diagrams says under the units what the
        // member-force table's signs are beside them.
        titleBand_ = request_.results ? kTitleBand + kTitleLine : kTitleBand;
        height_ = rows_ * panelH_ + titleBand_;
        return true;
    }

    // Lines the panel's texts keep clear of; a panel without texts of its
    // own (変形図) need not keep them.
    void keepClear(Point a, Point b, bool hard = false) {
        if (panelHasTexts_) placer_.avoid(a, b, hard);
    }

    Point nodePoint(std::size_t k) const {
        return {ox_ + kMargin + nodes_[k].at.x, oy_ + kCaptionBand + kMargin + nodes_[k].at.y};
    }
    Point endI(const SheetMember& sm) const { return nodePoint(sm.i); }
    Point endJ(const SheetMember& sm) const { return nodePoint(sm.j); }
    double drawnLength(const SheetMember& sm) const { return length(endJ(sm) - endI(sm)); }
    // Local axes of a member on the sheet (y down): x from I to J, y a
    // quarter turn counter-clockwise from x as seen by the engineer.
    Point xAxis(const SheetMember& sm) const { return unit(endJ(sm) - endI(sm)); }
    Point yAxis(const SheetMember& sm) const {
        const Point x = xAxis(sm);
        return {x.y, -x.x};
    }

    // --- Texts ---------------------------------------------------------------

    // Finds room for a text near anchor (preferring direction dir) and keeps
    // it for the end of the panel, above every line. A text with no room
    // left is dropped and counted.
    void label(Point anchor, Point dir, double gap, double size, std::string content, Attributes attributes) {
        const Box b = textBox({0, 0}, content, size);
        const auto c = placer_.place(anchor, dir.x, dir.y, gap, b.x1 - b.x0, b.y1 - b.y0);
        if (!c) {
            ++dropped_;
            return;
        }
        // A text pushed away from its place by others gets a thin leader
        // back to it, so that it still reads as that member's or node's.
        const double hw = (b.x1 - b.x0) / 2, hh = (b.y1 - b.y0) / 2;
        const Point near{std::clamp(anchor.x, c->x - hw, c->x + hw), std::clamp(anchor.y, c->y - hh, c->y + hh)};
        if (length(near - anchor) > gap + 10) {
            svg_.line(anchor, near, {{"class", "leader"}});
            keepClear(anchor, near);
        }
        texts_.push_back({*c, size, std::move(content), std::move(attributes)});
    }

    // Whether the text finds room within reach px beyond the gap from its
    // anchor; the placer keeps the room taken.
    bool fits(Point anchor, Point dir, double gap, double size, const std::string& content, double reach) {
        const Box b = textBox({0, 0}, content, size);
        const auto c = placer_.place(anchor, dir.x, dir.y, gap, b.x1 - b.x0, b.y1 - b.y0);
        if (!c) return false;
        const double hw = (b.x1 - b.x0) / 2, hh = (b.y1 - b.y0) / 2;
        const Point near{std::clamp(anchor.x, c->x - hw, c->x + hw), std::clamp(anchor.y, c->y - hh, c->y + hh)};
        return length(near - anchor) <= gap + reach;
    }

    void flushTexts() {
        for (const Text& t : texts_) {
            svg_.text(t.centre, t.size, t.content, t.attributes, t.anchor);
            drawnTexts_.push_back(drawn(t));
        }
        texts_.clear();
    }

    // A text set from its left edge at the given size, or smaller when it
    // would run past right (a note with figures of 1e300).
    void leftText(double left, double y, double right, const std::string& text, double size, const char* cls) {
        const double full = textWidth(text, size);
        if (full > right - left && full > 0) size *= (right - left) / full;
        const Point c{left + textWidth(text, size) / 2, y};
        placer_.reserve(textBox(c, text, size));
        texts_.push_back({c, size, text, {{"class", cls}}});
    }

    // --- Shared pieces -------------------------------------------------------

    void frameLines(const char* cls) {
        for (const SheetMember& sm : members_) {
            svg_.line(endI(sm), endJ(sm), Attributes{{"class", cls}}.add(sm.data));
            keepClear(endI(sm), endJ(sm), true);
        }
    }

    void hinges() {
        for (const SheetMember& sm : members_) {
            const Point u = xAxis(sm);
            const double inset = std::min(6.0, drawnLength(sm) / 4);
            if (sm.m->pinnedAtI()) {
                svg_.circle(endI(sm) + inset * u, 3.6,
                            Attributes{{"class", "hinge"}}.add(sm.data).add("data-end", "i"));
            }
            if (sm.m->pinnedAtJ()) {
                svg_.circle(endJ(sm) - inset * u, 3.6,
                            Attributes{{"class", "hinge"}}.add(sm.data).add("data-end", "j"));
            }
        }
    }

    // Where a support's ground lies from its node: below when it holds Y,
    // to the left when it holds X only. A support that holds the rotation
    // only sits on the node.
    static Point groundDirection(const NodeResult& n) {
        if (n.support[1] == 1 || n.support[0] != 1) return {0, 1};
        return {-1, 0};
    }

    // How far below its node (along groundDirection) a support's symbol
    // reaches; arrows of the reactions start beyond it.
    static double supportDepth(const NodeResult& n) {
        const bool x = n.support[0] == 1, y = n.support[1] == 1, r = n.support[2] == 1;
        if (x && y && r) return 7;
        if (x && y) return 21;
        if (!x && !y) return 8;
        return r ? 15 : 25;
    }

    // Supports drawn by their codes: fixed (a hatched base through the
    // node), pin (triangle on a hatched base), roller (triangle on two
    // wheels; on its side when it holds X), X or Y with the rotation held
    // (a plate on wheels), rotation only (a hatched square).
    void support(std::size_t k, const char* cls) {
        const NodeResult& n = *nodes_[k].n;
        const Point p = nodePoint(k);
        const Point g = groundDirection(n);
        const Point t{-g.y, g.x};  // along the ground
        auto at = [&](double along, double down) { return p + along * t + down * g; };
        const bool x = n.support[0] == 1, y = n.support[1] == 1, r = n.support[2] == 1;
        std::string codes;
        for (const int c : n.support) codes += std::to_string(c);
        svg_.open("g", Attributes{{"class", cls}}.add(nodes_[k].data).add("data-codes", codes));
        std::string hatch;
        auto ground = [&](double down, double half) {
            svg_.line(at(-half, down), at(half, down), {{"stroke-width", "2"}});  // the ground
            for (double a = -half + 3; a <= half; a += 5) {
                const Point s = at(a, down), e = at(a - 4, down + 5);
                hatch += "M";
                SvgWriter::appendNumber(hatch, s.x);
                hatch += ' ';
                SvgWriter::appendNumber(hatch, s.y);
                hatch += "L";
                SvgWriter::appendNumber(hatch, e.x);
                hatch += ' ';
                SvgWriter::appendNumber(hatch, e.y);
            }
        };
        auto triangle = [&](double depth) { svg_.polygon({p, at(-8, depth), at(8, depth)}); };
        auto wheels = [&](double down) {
            svg_.circle(at(-5, down + 2.5), 2.5);
            svg_.circle(at(5, down + 2.5), 2.5);
        };
        if (x && y && r) {
            ground(0, 14);
        } else if (x && y) {
            triangle(13);
            ground(15, 13);
        } else if ((x || y) && !r) {
            triangle(12);
            wheels(12);
            ground(19, 12);
        } else if (x || y) {
            svg_.line(at(-9, 0), at(9, 0), {{"stroke-width", "2.2"}});
            wheels(1);
            ground(8, 12);
        } else {
            svg_.rect(p.x - 6, p.y - 6, 12, 12);
            svg_.line({p.x - 6, p.y - 6}, {p.x + 6, p.y + 6});
            svg_.line({p.x - 6, p.y + 6}, {p.x + 6, p.y - 6});
        }
        if (!hatch.empty()) svg_.path(hatch);
        svg_.close("g");
        // Texts keep off the symbol: nothing is written inside it (a node's
        // number inside a pin's triangle is unreadable), and lines keep
        // texts off its outline where there is room elsewhere.
        const Point corners[] = {at(-14, 0), at(14, 0), at(14, supportDepth(n)), at(-14, supportDepth(n))};
        if (panelHasTexts_) {
            Box area{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
            for (const Point c : corners) {
                area = {std::min(area.x0, c.x), std::min(area.y0, c.y), std::max(area.x1, c.x), std::max(area.y1, c.y)};
            }
            // The symbol's far side only: the node's own edge stays open, so
            // that a text may stand right beside the node above the ground.
            if (g.y > 0) area.y0 += 1;
            if (g.x < 0) area.x1 -= 1;
            if (x || y) placer_.reserve(area);
        }
        for (int c = 0; c < 4; ++c) keepClear(corners[c], corners[(c + 1) % 4]);
    }

    void supports(const char* cls) {
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            if (nodes_[k].n->supported()) support(k, cls);
        }
    }

    // The panel's title, and below it what its numbers mean.
    // The note's whole line is kept free, so that what the panel had to
    // leave out can be added to it once the panel is drawn.
    void caption(const std::string& title, const std::string& note) {
        const double titleW = textWidth(title, kCaptionSize);
        const Point t{ox_ + 14 + titleW / 2, oy_ + 20};
        placer_.reserve(textBox(t, title, kCaptionSize));
        texts_.push_back({t, kCaptionSize, title, {{"class", "caption"}}});
        // The whole band above the frame's margin: a figure pushed up there
        // would stand among the captions.
        const double left = ox_ + 14, y = oy_ + 38;
        placer_.reserve({ox_ + 6, oy_ + 6, ox_ + panelW_ - 6, oy_ + kCaptionBand});
        noteIndex_ = texts_.size();
        texts_.push_back({{left, y}, kNoteSize, {}, {{"class", "caption-note"}}});
        setNote(note);
    }

    // The caption's note, set from its left edge and smaller when it would
    // run past the panel's edge.
    void setNote(const std::string& note) {
        Text& t = texts_[noteIndex_];
        const double left = ox_ + 14, width = panelW_ - 28;
        double size = kNoteSize;
        const double full = textWidth(note, size);
        if (full > width && full > 0) size *= width / full;
        t.content = note;
        t.size = size;
        t.centre.x = left + textWidth(note, size) / 2;
    }

    // Says under the panel's title how many texts found no free place
    // (they are left out rather than drawn over others or over a member).
    void noteDropped(int before) {
        if (dropped_ == before) return;
        setNote(texts_[noteIndex_].content + "　重なるため数値・番号 " + std::to_string(dropped_ - before) +
                " 個を省略");
    }

    // A straight arrow from tail to head, its head a filled triangle.
    void arrow(Point tail, Point head, const Attributes& attributes) {
        const Point u = unit(head - tail);
        const Point n{-u.y, u.x};
        const Point base = head - 9 * u;
        keepClear(tail, head);
        svg_.open("g", attributes);
        svg_.line(tail, base);
        svg_.polygon({head, base + 3.8 * n, base - 3.8 * n}, {{"class", "head"}});
        svg_.close("g");
    }

    // A moment as an arc of radius r around c, from angle a0 turning by
    // sweep (radians, counter-clockwise on the sheet when positive as the
    // engineer sees it), its head at the end. Returns the arc's middle.
    Point momentArrow(Point c, double r, double a0, double sweep, const Attributes& attributes) {
        // On the sheet y is down: the engineer's counter-clockwise angle a
        // lies at (cos a, −sin a).
        auto on = [&](double a) { return Point{c.x + r * std::cos(a), c.y - r * std::sin(a)}; };
        const double a1 = a0 + sweep;
        const double headTurn = 9 / r * (sweep > 0 ? 1 : -1);
        const Point s = on(a0), e = on(a1 - headTurn);
        std::string d = "M";
        SvgWriter::appendNumber(d, s.x);
        d += ' ';
        SvgWriter::appendNumber(d, s.y);
        d += " A";
        SvgWriter::appendNumber(d, r);
        d += ' ';
        SvgWriter::appendNumber(d, r);
        d += " 0 ";
        d += std::abs(sweep - headTurn) > kPi ? "1 " : "0 ";
        d += sweep > 0 ? "0 " : "1 ";  // sheet sweep flag: 1 is clockwise on the sheet
        SvgWriter::appendNumber(d, e.x);
        d += ' ';
        SvgWriter::appendNumber(d, e.y);
        for (int k = 0; k < 6; ++k) keepClear(on(a0 + sweep * k / 6), on(a0 + sweep * (k + 1) / 6));
        const Point tip = on(a1);
        const Point u = unit(tip - e);
        const Point n{-u.y, u.x};
        svg_.open("g", attributes);
        svg_.path(d, {{"fill", "none"}});
        svg_.polygon({tip, e + 3.8 * n, e - 3.8 * n}, {{"class", "head"}});
        svg_.close("g");
        return on(a0 + sweep / 2);
    }

    // --- Panels --------------------------------------------------------------

    void panel(int index, PanelKind kind) {
        const int droppedBefore = dropped_;
        ox_ = (index % cols_) * panelW_;
        oy_ = (index / cols_) * panelH_;
        static const char* const ids[] = {"panel-loads", "panel-deformed", "panel-moment",
                                          "panel-shear", "panel-axial",    "panel-reactions"};
        svg_.open("g", {{"id", ids[static_cast<int>(kind)]}});
        svg_.rect(ox_ + 4, oy_ + 4, panelW_ - 8, panelH_ - 8, {{"class", "border"}});
        placer_.reset({ox_ + 6, oy_ + 6, ox_ + panelW_ - 6, oy_ + panelH_ - 6});
        panelHasTexts_ = kind != PanelKind::Deformed && kind != PanelKind::Reactions;
        switch (kind) {
            case PanelKind::Loads: loadPanel(); break;
            case PanelKind::Deformed: deformedPanel(); break;
            case PanelKind::Moment:
            case PanelKind::Shear:
            case PanelKind::Axial: forcePanel(kind); break;
            case PanelKind::Reactions: reactionTable(); break;
        }
        noteDropped(droppedBefore);
        flushTexts();
        svg_.close("g");
    }

    // The title block along the sheet's foot, on two lines: the model and
    // the date, then the units.
    void titleBlock() {
        const double top = rows_ * panelH_;
        svg_.open("g", {{"id", "title-block"}});
        svg_.rect(4, top, width_ - 8, titleBand_ - 4, {{"class", "border"}});
        placer_.reset({4, top, width_ - 4, top + titleBand_ - 4});
        const double first = top + 11, second = top + kTitleBand - 15;
        double right = width_ - 16;
        if (!request_.title.date.empty()) {
            const std::string date = fitted("日付 " + request_.title.date, std::min(200.0, right - 16), kNoteSize);
            const double dateW = textWidth(date, kNoteSize);
            leftText(right - dateW, first, right, date, kNoteSize, "title-field");
            right -= dateW + 24;
        }
        std::string model = request_.title.modelName.empty() ? "" : "モデル " + request_.title.modelName;
        if (request_.title.unsaved) model += model.empty() ? kUnsavedNote : "（" + std::string(kUnsavedNote) + "）";
        if (!model.empty() && right > 40) {
            leftText(16, first, right, fitted(model, right - 16, kNoteSize), kNoteSize, "title-field");
        }
        svg_.line({4, top + kTitleBand / 2 - 3}, {width_ - 4, top + kTitleBand / 2 - 3}, {{"class", "title-rule"}});
        leftText(16, second, width_ - 16, kUnits, kNoteSize, "title-field");
        if (request_.results) leftText(16, second + kTitleLine, width_ - 16, kForceSignNote, kNoteSize, "title-field");
        flushTexts();
        svg_.close("g");
    }

    // 荷重図: the model as typed, its loads, and (after a run) the reactions;
    // for a mechanism, its motion.
    void loadPanel() {
        const bool reactions = request_.results;
        caption("荷重図", reactions ? kLoadNote : request_.motion ? kMechanismNote : kModelNote);
        frameLines("member");
        hinges();
        supports("support");
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            svg_.circle(nodePoint(k), 2.4, Attributes{{"class", "node"}}.add(nodes_[k].data));
        }
        if (request_.motion) mechanismMotion(*request_.motion);

        double biggest = 0;
        for (const SheetNode& sn : nodes_)
            biggest = std::max({biggest, std::abs(sn.n->load[0]), std::abs(sn.n->load[1])});
        for (const SheetReaction& r : reactions_) biggest = std::max({biggest, std::abs(r.r->rx), std::abs(r.r->ry)});
        arrowBiggest_ = biggest;
        memberLoadArrows();
        loadArrows();
        if (reactions) reactionArrows();
        memberAndNodeNumbers();
    }

    // Forces as arrows from 24 to 54 px long, the largest of the panel the
    // longest. The ratio first: 30 / biggest overflows for a load of 1e-320.
    double arrowLength(double v) const { return arrowBiggest_ > 0 ? 24 + 30 * (std::abs(v) / arrowBiggest_) : 24; }

    // Loads: the arrow's head at the node, its tail out along the line of
    // action; a moment as an arc around the node.
    void loadArrows() {
        // The arrows first, so that every figure keeps clear of all of them;
        // then the figures, X, Y and M in turn, thinned where a crowd of
        // loaded nodes leaves no room beside them. A load is no result
        // cell: its figure is the typed value written by figure(), the
        // loaded model's and the load panel's alike (1e1 kN reads 10.00).
        std::array<std::vector<Number>, 3> values;
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            const NodeResult& n = *nodes_[k].n;
            const Point p = nodePoint(k);
            for (int d = 0; d < 2; ++d) {
                const double v = n.load[static_cast<std::size_t>(d)];
                const std::string text = figure(std::abs(v));
                if (text == "0.00") continue;
                const Point dir = d == 0 ? Point{v > 0 ? 1.0 : -1.0, 0} : Point{0, v > 0 ? -1.0 : 1.0};
                const Point head = p - 4 * dir;
                const Point tail = head - arrowLength(v) * dir;
                Attributes a = Attributes{{"class", "load"}}.add(nodes_[k].data);
                a.add("data-dir", d == 0 ? "x" : "y").add("data-value", withSign(text, v));
                arrow(tail, head, a);
                values[static_cast<std::size_t>(d)].push_back({n.number, tail, -1 * dir, 3, text, std::move(a)});
            }
            const std::string mText = figure(std::abs(n.load[2] / 100));
            if (mText != "0.00") {
                Attributes a = Attributes{{"class", "load"}}.add(nodes_[k].data);
                a.add("data-dir", "m").add("data-value", withSign(mText, n.load[2]));
                const double sweep = n.load[2] > 0 ? 1.5 * kPi : -1.5 * kPi;
                const Point mid = momentArrow(p, 17, n.load[2] > 0 ? -0.25 * kPi : 1.25 * kPi, sweep, a);
                values[2].push_back({n.number, mid, unit(mid - p), 4, mText, std::move(a)});
            }
        }
        // One step for all kinds, so that a node shows all its loads or
        // none. A figure may stand off on a short leader; a number, which
        // says which node or member it is only by where it stands, may not.
        std::vector<Number> all;
        for (auto& kind : values) std::move(kind.begin(), kind.end(), std::back_inserter(all));
        const int step = thinned(std::move(all), kValueSize, 30);
        if (step > 1) {
            setNote(texts_[noteIndex_].content + "　荷重値は " + std::to_string(step) +
                    " 節点おきに表示（重なるため）");
        }
    }

    // Reactions: beyond the support's symbol, the arrow pointing the way the
    // support pushes or pulls the node.
    void reactionArrows() {
        for (const SheetReaction& sr : reactions_) {
            const Reaction& r = *sr.r;
            const NodeResult& n = *nodes_[sr.node].n;
            const Point p = nodePoint(sr.node);
            const Point g = groundDirection(n);
            const double depth = supportDepth(n);
            const std::array<double, 2> comp = {r.rx, r.ry};
            for (int d = 0; d < 2; ++d) {
                const double v = comp[static_cast<std::size_t>(d)];
                const std::string& cell = r.cells[static_cast<std::size_t>(d)];
                const std::string text = magnitudeOf(cell);
                if (n.support[static_cast<std::size_t>(d)] != 1 || text == "0.00") continue;
                const Point axis = d == 0 ? Point{1, 0} : Point{0, -1};  // +X, +Y on the sheet
                const Point dir = (v > 0 ? 1.0 : -1.0) * axis;
                // Along the ground direction: in line beyond the symbol;
                // across it: beside the symbol, half way down.
                const bool inLine = std::abs(axis.x * g.x + axis.y * g.y) > 0.5;
                const Point start =
                    inLine ? p + (depth + 6) * g : p + (depth / 2) * g + 18 * Point{-std::abs(g.y), -std::abs(g.x)};
                const Point away = inLine ? g : Point{-std::abs(g.y), -std::abs(g.x)};
                const double len = arrowLength(v);
                // The arrow touches the symbol with its head when it pushes
                // towards it, with its tail when it pulls away.
                const bool towards = (dir.x * away.x + dir.y * away.y) < 0;
                const Point tail = towards ? start + len * away : start;
                const Point head = towards ? start : start + len * away;
                Attributes a = Attributes{{"class", "reaction"}}.add(nodes_[sr.node].data);
                a.add("data-dir", d == 0 ? "x" : "y").add("data-value", cell);
                arrow(tail, head, a);
                label(start + len * away, away, 3, kValueSize, text, std::move(a));
            }
            const std::string mText = magnitudeOf(r.cells[2]);
            if (n.support[2] == 1 && mText != "0.00") {
                Attributes a = Attributes{{"class", "reaction"}}.add(nodes_[sr.node].data);
                a.add("data-dir", "m").add("data-value", r.cells[2]);
                // An arc over the side away from the ground.
                const double back = std::atan2(g.y, -g.x);  // engineer's angle of −g
                const double sweep = r.m > 0 ? 0.9 * kPi : -0.9 * kPi;
                const Point mid = momentArrow(p, 26, back - sweep / 2, sweep, a);
                label(mid, unit(mid - p), 4, kValueSize, mText, std::move(a));
            }
        }
    }

    // Member numbers beside their members' middles, node numbers up and to
    // the right of their nodes, placed last: they give way to the values.
    // Where they do not all find room (a beam of 100 nodes 14 px apart),
    // beside their anchors, every k-th is written instead, k the least of
    // 2, 5, 10, ... with which all of those do, and the note says so: a
    // row of numbers each on a leader to its node reads as none.
    struct Number {
        int number;
        Point anchor, dir;
        double gap;
        std::string text;
        Attributes attributes;
    };

    int thinned(std::vector<Number> numbers, double size, double reach) {
        int last = 0;
        for (const Number& n : numbers) last = std::max(last, n.number);
        auto shown = [&](const Number& n, int k) {
            return k == 1 || n.number == 1 || n.number % k == 0 || n.number == last;
        };
        const LabelPlacer before = placer_;
        int step = 0;
        for (const int k : {1, 2, 5, 10, 20, 50, 100}) {
            bool all = true;
            for (const Number& n : numbers) {
                if (shown(n, k) && !fits(n.anchor, n.dir, n.gap, size, n.text, reach)) {
                    all = false;
                    break;
                }
            }
            placer_ = before;
            if (all) {
                step = k;
                break;
            }
        }
        // None does: the tenth's, and those that still find no room are
        // left out and counted.
        if (step == 0) step = 10;
        for (Number& n : numbers) {
            if (shown(n, step)) label(n.anchor, n.dir, n.gap, size, std::move(n.text), std::move(n.attributes));
        }
        return step;
    }

    void memberAndNodeNumbers() {
        std::vector<Number> members, nodes;
        for (const SheetMember& sm : members_) {
            std::string number = "[";
            number += std::to_string(sm.m->number);
            number += ']';
            members.push_back({sm.m->number, 0.5 * (endI(sm) + endJ(sm)), yAxis(sm), 5, std::move(number),
                               Attributes{{"class", "member-number"}}.add(sm.data)});
        }
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            nodes.push_back({nodes_[k].n->number, nodePoint(k), unit({1, -1}), 3, std::to_string(nodes_[k].n->number),
                             Attributes{{"class", "node-number"}}.add(nodes_[k].data)});
        }
        const int memberStep = thinned(std::move(members), kNumberSize, 10);
        const int nodeStep = thinned(std::move(nodes), kNumberSize, 10);
        std::string thinned;
        if (nodeStep > 1) thinned += "節点番号は " + std::to_string(nodeStep) + " 個おき";
        if (memberStep > 1) {
            thinned += thinned.empty() ? "" : "、";
            thinned += "部材番号は " + std::to_string(memberStep) + " 個おき";
        }
        if (!thinned.empty()) setNote(texts_[noteIndex_].content + "　" + thinned + "に表示（重なるため）");
    }

    // A mechanism's motion over the model: the moved frame dashed, each
    // member along the curve its end motions give, and a ring round every
    // node that moves. The motion's scale is arbitrary: the largest
    // movement is drawn some 40 px long.
    void mechanismMotion(const std::vector<std::array<double, 3>>& motion) {
        std::vector<std::array<Wide, 3>> d(nodes_.size(), std::array<Wide, 3>{});
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            const int number = nodes_[k].n->number;
            if (number >= 1 && static_cast<std::size_t>(number) <= motion.size()) {
                const auto& v = motion[static_cast<std::size_t>(number - 1)];
                d[k] = {v[0], v[1], v[2]};
            }
        }
        // Which nodes move: by more than a millionth of the largest
        // translation or rotation (a motion found numerically carries
        // round-off on the nodes that stay).
        Wide maxT = 0, maxR = 0;
        for (const auto& v : d) {
            maxT = std::max(maxT, magnitude(v[0], v[1]));
            maxR = std::max(maxR, fabs(v[2]));
        }
        std::vector<bool> moves(nodes_.size());
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            moves[k] = (maxT > 0 && magnitude(d[k][0], d[k][1]) > maxT * Wide(1e-6)) ||
                       (maxR > 0 && fabs(d[k][2]) > maxR * Wide(1e-6));
        }
        const Curves curves = shapes(d);
        if (curves.biggest > 0) {
            const Wide perUnit = Wide(std::clamp(0.1 * frameSpan_, 24.0, 48.0)) / curves.biggest;
            drawCurves(curves, perUnit, "mechanism");
        }
        for (std::size_t k = 0; k < nodes_.size(); ++k) {
            if (moves[k]) svg_.circle(nodePoint(k), 7, Attributes{{"class", "mechanism-node"}}.add(nodes_[k].data));
        }
    }

    // 反力: the reactions file as a table, when it fits the panel. The
    // figures stand flush right in their columns: all have two decimals, so
    // their decimal points line up. A column is as wide as its widest
    // figure (forces of 1e300 print 300 digits).
    void reactionTable() {
        caption("反力", kReactionNote);
        constexpr double kRow = 18;
        const double top = oy_ + kCaptionBand + 14;
        const std::size_t rows = reactions_.size() + 2;  // heading, nodes, 合計
        const char* const heads[] = {"節点", "Rx (kN)", "Ry (kN)", "M (kN・m)"};
        std::vector<std::array<std::string, 4>> cells;
        cells.push_back({heads[0], heads[1], heads[2], heads[3]});
        for (const SheetReaction& sr : reactions_) {
            const Reaction& r = *sr.r;
            cells.push_back({std::to_string(r.node), r.cells[0], r.cells[1], r.cells[2]});
        }
        // The totals are the reactions file's, the run's checked cells.
        const std::array<std::string, 3>& total = f_.printed.reactionTotal;
        cells.push_back({"合計", total[0], total[1], total[2]});
        std::array<double, 5> colLeft{};
        for (std::size_t c = 0; c < 4; ++c) {
            double widest = 96;
            for (const auto& row : cells) widest = std::max(widest, textWidth(row[c], kValueSize) + 28);
            colLeft[c + 1] = colLeft[c] + widest;
        }
        const double left = ox_ + 24;
        if (top + static_cast<double>(rows) * kRow > oy_ + panelH_ - 12 || left + colLeft[4] > ox_ + panelW_ - 12) {
            const std::string note = "反力が表に収まりません。反力は荷重図に示します";
            label({ox_ + panelW_ / 2, top + kRow}, {0, 0}, 0, kValueSize, note, {{"class", "caption-note"}});
            return;
        }
        for (std::size_t row = 0; row < cells.size(); ++row) {
            const double y = top + (static_cast<double>(row) + 0.5) * kRow;
            for (std::size_t col = 0; col < 4; ++col) {
                const std::string& text = cells[row][col];
                const char* cls = row == 0 || col == 0 ? "table-head" : "table-cell";
                if (col == 0 || row == 0) {
                    const Point c{left + (colLeft[col] + colLeft[col + 1]) / 2, y};
                    placer_.reserve(textBox(c, text, kValueSize));
                    texts_.push_back({c, kValueSize, text, {{"class", cls}}});
                    continue;
                }
                const double right = left + colLeft[col + 1] - 14;
                placer_.reserve(textBox({right - textWidth(text, kValueSize) / 2, y}, text, kValueSize));
                texts_.push_back({{right, y}, kValueSize, text, {{"class", cls}}, TextAnchor::End});
            }
        }
        const std::size_t last = cells.size() - 1;
        const double right = left + colLeft[4];
        for (const std::size_t r : {std::size_t{0}, std::size_t{1}, last, last + 1}) {
            svg_.line({left, top + static_cast<double>(r) * kRow}, {right, top + static_cast<double>(r) * kRow},
                      {{"class", "table-rule"}});
        }
        svg_.line({left + colLeft[1], top}, {left + colLeft[1], top + static_cast<double>(last + 1) * kRow},
                  {{"class", "table-rule"}});
    }

    // --- Curves --------------------------------------------------------------

    // The moved shape of every member from its end nodes' motions (dX, dY
    // in cm, rotation in rad, in the sheet's node order): the axial part
    // linear, the transverse one the Hermite cubic of the end displacements
    // and end rotations, sampled at some 8 px steps of the drawn member.
    struct Curves {
        std::vector<std::vector<std::array<Wide, 2>>> offsets;  // per member: global X, Y offsets, I to J
        Wide biggest = 0;         // the largest movement, at a node or along a member (cm)
        Wide biggestBetween = 0;  // the largest X or Y component along a member, signed
    };

    Curves shapes(const std::vector<std::array<Wide, 3>>& d, bool ownLoads = false) const {
        Curves out;
        for (const auto& v : d) out.biggest = std::max(out.biggest, magnitude(v[0], v[1]));
        for (const SheetMember& sm : members_) {
            auto& pts = out.offsets.emplace_back();
            const NodeResult &ni = *nodes_[sm.i].n, &nj = *nodes_[sm.j].n;
            const auto &di = d[sm.i], &dj = d[sm.j];
            const Wide dx = Wide(nj.x) - Wide(ni.x), dy = Wide(nj.y) - Wide(ni.y);
            const Wide L = magnitude(dx, dy);
            if (!(L > 0)) {
                pts.push_back({di[0], di[1]});
                pts.push_back({dj[0], dj[1]});
                continue;
            }
            const Wide c = dx / L, s = dy / L;
            const Wide ui = c * di[0] + s * di[1], vi = -s * di[0] + c * di[1];
            const Wide uj = c * dj[0] + s * dj[1], vj = -s * dj[0] + c * dj[1];
            // The ends' own rotations, as MemberResult::endRotations gives
            // them: a pinned end turns so that its moment is zero.
            const Wide chord = (vj - vi) / L;
            Wide ti = di[2], tj = dj[2];
            if (sm.m->pinnedAtI() && sm.m->pinnedAtJ()) {
                ti = tj = chord;
            } else if (sm.m->pinnedAtJ()) {
                tj = (3 * chord - ti) / 2;
            } else if (sm.m->pinnedAtI()) {
                ti = (3 * chord - tj) / 2;
            }
            const int n = steps(sm);
            if (ownLoads && sm.m->loaded() && loadedShape(*sm.m, {ui, vi, uj, vj}, c, s, n, pts, out)) continue;
            for (int k = 0; k <= n; ++k) {
                const Wide xi = Wide(k) / n;
                const Wide h1 = 1 - 3 * xi * xi + 2 * xi * xi * xi, h2 = xi * (1 - xi) * (1 - xi) * L;
                const Wide h3 = 3 * xi * xi - 2 * xi * xi * xi, h4 = xi * xi * (xi - 1) * L;
                const Wide u = (1 - xi) * ui + xi * uj, v = h1 * vi + h2 * ti + h3 * vj + h4 * tj;
                const std::array<Wide, 2> g = {c * u - s * v, s * u + c * v};
                pts.push_back(g);
                if (k == 0 || k == n) continue;
                out.biggest = std::max(out.biggest, magnitude(g[0], g[1]));
                for (const Wide comp : g) {
                    if (fabs(comp) > fabs(out.biggestBetween)) out.biggestBetween = comp;
                }
            }
        }
        if (!isfinite(out.biggest)) throw Failure(FailureKind::NonFinite, "a moved shape is out of range");
        return out;
    }

    // Enough steps for a smooth curve at the member's drawn length: about
    // one per 8 px, an even number from 4 to 16.
    int steps(const SheetMember& sm) const {
        const double q = drawnLength(sm) / 16;
        return 2 * (q >= 8 ? 8 : q >= 2 ? static_cast<int>(q) : 2);
    }

    // The curves at perUnit px per cm of movement, as polylines of class
    // cls over the members.
    void drawCurves(const Curves& curves, Wide perUnit, const char* cls) {
        std::vector<Point> pts;
        for (std::size_t e = 0; e < members_.size(); ++e) {
            const SheetMember& sm = members_[e];
            const auto& offsets = curves.offsets[e];
            const Point a = endI(sm), b = endJ(sm);
            pts.clear();
            const std::size_t n = offsets.size() - 1;
            for (std::size_t k = 0; k <= n; ++k) {
                const double xi = static_cast<double>(k) / static_cast<double>(n);
                // Sheet y is down: a movement up the page is −y.
                pts.push_back(a + xi * (b - a) + Point{toPx(offsets[k][0] * perUnit), -toPx(offsets[k][1] * perUnit)});
            }
            // Chords over two steps each: close enough for keeping texts off.
            for (std::size_t k = 0; k + 2 <= n; k += 2) keepClear(pts[k], pts[k + 2]);
            svg_.polyline(pts, Attributes{{"class", cls}}.add(sm.data));
        }
    }

    // 変形図: each member's elastic curve, magnified.
    void deformedPanel() {
        std::vector<std::array<Wide, 3>> d;
        for (const SheetNode& sn : nodes_)
            d.push_back({sn.n->displacement[0], sn.n->displacement[1], sn.n->displacement[2]});
        const Curves curves = shapes(d, true);
        const Wide target = std::clamp(0.08 * frameSpan_, 24.0, 70.0);
        const Magnification mag = curves.biggest > 0 ? niceDown(target / (curves.biggest * pxPerCm_)) : Magnification{};
        // The largest nodal displacement as the displacement table prints
        // it: the X or Y figure of largest size, first in node order.
        double nodal = 0;
        std::string nodalCell = "0.00", where;
        for (const SheetNode& sn : nodes_) {
            for (int c = 0; c < 2; ++c) {
                const double v = sn.n->displacement[static_cast<std::size_t>(c)];
                if (std::abs(v) > std::abs(nodal)) {
                    nodal = v;
                    nodalCell = f_.displacementCells(sn.n->number)[static_cast<std::size_t>(c)];
                    where = " (節点 " + std::to_string(sn.n->number) + (c == 0 ? " X)" : " Y)");
                }
            }
        }
        std::string note = "変形倍率 ×" + magnificationText(mag) + "　最大変位 " + nodalCell + " cm" + where;
        // Between nodes a member can bend further than either end moves (a
        // beam loaded at its middle node is not, but a propped one turned
        // at its ends is): then the note says how far. That figure is the
        // drawn curve's, which no table prints, so it is formatted here.
        const double between =
            static_cast<double>(std::clamp(curves.biggestBetween, Wide(-std::numeric_limits<double>::max()),
                                           Wide(std::numeric_limits<double>::max())));
        if (std::abs(between) > std::abs(nodal) && figure(std::abs(between)) != magnitudeOf(nodalCell)) {
            note += "　部材途中 " + figure(between) + " cm";
        }
        // The largest rotation in 10⁻³ rad, the unit the report prints it in
        // (the table's rad shows 0.00 for most frames).
        double turned = 0;
        int turnedAt = 0;
        for (const SheetNode& sn : nodes_) {
            if (std::abs(sn.n->displacement[2]) > std::abs(turned)) {
                turned = sn.n->displacement[2];
                turnedAt = sn.n->number;
            }
        }
        if (turnedAt != 0 && f_.rotationMilliCell(turnedAt) != "0.00") {
            note +=
                "　最大回転 " + f_.rotationMilliCell(turnedAt) + "×10⁻³ rad (節点 " + std::to_string(turnedAt) + ")";
        }
        caption("変形図", note + "　破線: 変形前");
        frameLines("undeformed");
        supports("support-mark");
        drawCurves(curves, curves.biggest > 0 ? mag.value() * pxPerCm_ : 0, "member");
    }

    // M図, Q図, N図: the force along each member drawn off it to scale.
    // Values along the member at I and at J (kN, kN·m).
    static std::array<double, 2> forceAtEnds(PanelKind kind, const MemberResult& m) {
        if (kind == PanelKind::Moment) {
            // M(L) = L·Q_I − M_I, which is M_J to round-off: from the exact
            // product (double-double), so that it is the difference rounded
            // once, the same on every platform. It can pass double's range
            // where M_J does not, and M_J is drawn then; a product past the
            // range is formed at a quarter of the length (exact for a length
            // that large) and the difference scaled back.
            double scale = 1;
            DoubleDouble product = dd_detail::twoProduct(m.length, m.localForce[1]);
            if (!std::isfinite(product.hi) || !std::isfinite(product.lo)) {
                scale = 4;
                product = dd_detail::twoProduct(m.length / scale, m.localForce[1]);
            }
            const double atJ = (product - DoubleDouble(m.localForce[2] / scale)).toDouble() * scale;
            const double j = std::isfinite(atJ) ? atJ : m.localForce[5];
            return {m.moment(0) / 100, j / 100};
        }
        if (kind == PanelKind::Shear) return {m.shear(), m.shear()};
        return {m.axial(), m.axial()};
    }

    // The side a positive value is drawn on: a moment on its tension side
    // (−y), shear and axial force on +y.
    Point positiveSide(PanelKind kind, const SheetMember& sm) const {
        return (kind == PanelKind::Moment ? -1.0 : 1.0) * yAxis(sm);
    }

    void forcePanel(PanelKind kind) {
        if (kind == PanelKind::Moment) caption("M図", kMomentNote);
        if (kind == PanelKind::Shear) caption("Q図", kShearNote);
        if (kind == PanelKind::Axial) caption("N図", kAxialNote);
        double biggest = 0;
        samples_.assign(members_.size(), {});
        for (std::size_t e = 0; e < members_.size(); ++e) {
            const SheetMember& sm = members_[e];
            for (const double v : forceAtEnds(kind, *sm.m)) biggest = std::max(biggest, std::abs(v));
            if (!sm.m->loaded()) continue;
            samples_[e] = spanSamples(*sm.m, spanValue(kind), curveSteps(sm));
            // Values past double's range along the member (the ends' are
            // finite) leave it drawn between its ends, as before loads.
            if (!std::all_of(samples_[e].begin(), samples_[e].end(),
                             [](const SpanSample& v) { return std::isfinite(v.value); })) {
                samples_[e].clear();
            }
            for (const SpanSample& v : samples_[e]) biggest = std::max(biggest, std::abs(v.value));
        }
        const double room = std::clamp(0.3 * shortestPx_, 18.0, 60.0);
        // px off the member for a value: the ratio first, as room / biggest
        // overflows for forces of 1e-320.
        auto offset = [&](double v) { return biggest > 0 ? v / biggest * room : 0.0; };

        forceDiagrams(kind, offset);
        frameLines("member");
        hinges();
        supports("support-mark");
        forceValues(kind, offset);
    }

    template <class Offset>
    void forceDiagrams(PanelKind kind, const Offset& offset) {
        for (std::size_t e = 0; e < members_.size(); ++e) {
            const SheetMember& sm = members_[e];
            if (!samples_[e].empty()) {
                loadedDiagram(sm, samples_[e], positiveSide(kind, sm), offset);
                continue;
            }
            const auto v = forceAtEnds(kind, *sm.m);
            const Point a = endI(sm), b = endJ(sm);
            const Point n = positiveSide(kind, sm);
            const Point oa = a + offset(v[0]) * n, ob = b + offset(v[1]) * n;
            if (std::abs(offset(v[0])) > 0.05 || std::abs(offset(v[1])) > 0.05) {
                svg_.polygon({a, oa, ob, b}, Attributes{{"class", "diagram"}}.add(sm.data));
                keepClear(a, oa);
                keepClear(oa, ob);
                keepClear(ob, b);
            }
        }
    }

    // M at both ends of each member (a zero end shows none); Q and N,
    // constant along a member, once at its middle. Ends at one joint that
    // show the same figure are written once, at their anchors' middle: a
    // column running through a floor carries the same moment above and
    // below, and where four members meet such pairs crowd each other off
    // the joint (the largest frame's columns showed every figure twice).
    template <class Offset>
    void forceValues(PanelKind kind, const Offset& offset) {
        const char* key = kind == PanelKind::Moment ? "M" : kind == PanelKind::Shear ? "Q" : "N";
        struct EndValue {
            std::size_t node;
            Point anchor, dir;
            std::string text;
            Attributes attributes;
            std::string shared;  // the other ends it stands for: "5i=-12.28 7j=12.28"
            int count = 1;
        };
        std::vector<EndValue> ends;
        std::vector<Number> middles;  // Q and N, once a member
        for (const SheetMember& sm : members_) {
            const auto v = forceAtEnds(kind, *sm.m);
            const Point a = endI(sm), b = endJ(sm);
            const Point n = positiveSide(kind, sm);
            // The member-force table's row: Q at I is the shear along the
            // member, N at J the axial force with tension positive.
            const std::array<std::string, 7>& row = f_.memberCells(sm.m->number);
            if (kind != PanelKind::Moment && !samples_[static_cast<std::size_t>(&sm - members_.data())].empty()) {
                loadedEndValues(kind, sm, offset, row);
                continue;
            }
            if (kind != PanelKind::Moment) {
                const std::string& text = row[kind == PanelKind::Shear ? 2 : 4];
                if (text == "0.00") continue;
                const Point mid = 0.5 * (a + b) + offset(v[0]) * n;
                Attributes attrs{{"class", "value"}, {"data-kind", key}};
                attrs.add(sm.data).add("data-value", text);
                middles.push_back({sm.m->number, mid, (v[0] >= 0 ? 1.0 : -1.0) * n, 3, text, std::move(attrs)});
                continue;
            }
            // The table's moments are the end moments on the member:
            // M_I = −M(0), M_J = M(L). The figures are the table's cells;
            // the diagram is drawn from the doubles.
            const std::array<const std::string*, 2> table = {&row[3], &row[6]};
            const double inset = std::min(14.0, drawnLength(sm) / 4);
            for (int e = 0; e < 2; ++e) {
                const double val = v[static_cast<std::size_t>(e)];
                const std::string& value = *table[static_cast<std::size_t>(e)];
                const std::string text = magnitudeOf(value);
                if (text == "0.00") continue;
                const Point inward = (e == 0 ? 1.0 : -1.0) * xAxis(sm);
                const Point anchor = (e == 0 ? a : b) + offset(val) * n + inset * inward;
                Attributes attrs{{"class", "value"}, {"data-kind", "M"}};
                attrs.add(sm.data).add("data-end", e == 0 ? "i" : "j").add("data-value", value);
                ends.push_back({e == 0 ? sm.i : sm.j, anchor, (val >= 0 ? 1.0 : -1.0) * n, text, std::move(attrs),
                                std::to_string(sm.m->number) + (e == 0 ? "i=" : "j=") + value});
            }
        }
        if (kind != PanelKind::Moment) {
            // Short members side by side (a beam of 100 members) leave no
            // room for every member's figure: every k-th, said so.
            const int step = thinned(std::move(middles), kValueSize, 30);
            if (step > 1)
                setNote(texts_[noteIndex_].content + "　数値は " + std::to_string(step) +
                        " 部材おきに表示（重なるため）");
            return;
        }
        // The ends at each node, in order: a joint has a few, and a scan of
        // all ends for each (the grid of 10,000 nodes has 39,600) took
        // seconds.
        std::vector<std::vector<std::size_t>> atNode(nodes_.size());
        for (std::size_t p = 0; p < ends.size(); ++p) atNode[ends[p].node].push_back(p);
        std::vector<bool> merged(ends.size());
        for (std::size_t p = 0; p < ends.size(); ++p) {
            if (merged[p]) continue;
            EndValue& first = ends[p];
            std::string shared;
            Point anchorSum = first.anchor, dirSum = first.dir;
            for (const std::size_t q : atNode[first.node]) {
                if (q <= p || merged[q] || ends[q].text != first.text) continue;
                merged[q] = true;
                if (!shared.empty()) shared += ' ';
                shared += ends[q].shared;
                anchorSum = anchorSum + ends[q].anchor;
                dirSum = dirSum + ends[q].dir;
                ++first.count;
            }
            if (!shared.empty()) first.attributes.add("data-shared", shared);
            const Point dir = unit(dirSum);
            label((1.0 / first.count) * anchorSum, dir.x == 0 && dir.y == 0 ? first.dir : dir, 3, kValueSize,
                  first.text, std::move(first.attributes));
        }
        for (std::size_t e = 0; e < members_.size(); ++e) {
            if (!samples_[e].empty()) spanMomentValues(members_[e], offset);
        }
    }

    // --- Members under loads -------------------------------------------------

    static SpanValue spanValue(PanelKind kind) {
        return kind == PanelKind::Moment ? SpanValue::Moment
               : kind == PanelKind::Shear ? SpanValue::Shear
                                          : SpanValue::Axial;
    }

    // Samples of a loaded member's curve: one per 4 px of the drawn member,
    // from 16 to 64, so that a parabola or cubic shows no facets.
    int curveSteps(const SheetMember& sm) const {
        return std::clamp(static_cast<int>(drawnLength(sm) / 4), 16, 64);
    }

    Point alongMember(const SheetMember& sm, double x) const {
        const double t = sm.m->length > 0 ? x / sm.m->length : 0;
        return endI(sm) + t * (endJ(sm) - endI(sm));
    }

    // The curve of a loaded member as one outline: its I end, the samples
    // off it, its J end.
    template <class Offset>
    void loadedDiagram(const SheetMember& sm, const std::vector<SpanSample>& samples, Point side,
                       const Offset& offset) {
        std::vector<Point> pts{endI(sm)};
        bool drawn = false;
        for (const SpanSample& v : samples) {
            pts.push_back(alongMember(sm, v.x) + offset(v.value) * side);
            drawn = drawn || std::abs(offset(v.value)) > 0.05;
        }
        pts.push_back(endJ(sm));
        if (!drawn) return;
        svg_.polygon(pts, Attributes{{"class", "diagram"}}.add(sm.data));
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) keepClear(pts[k], pts[k + 1]);
    }

    // Q and N of a loaded member vary along it: both ends' figures, each the
    // member-force table's cell of that end, at the curve's ends.
    template <class Offset>
    void loadedEndValues(PanelKind kind, const SheetMember& sm, const Offset& offset,
                         const std::array<std::string, 7>& row) {
        const std::vector<SpanSample>& samples = samples_[static_cast<std::size_t>(&sm - members_.data())];
        const Point n = positiveSide(kind, sm);
        const char* key = kind == PanelKind::Shear ? "Q" : "N";
        const std::size_t first = kind == PanelKind::Shear ? 2 : 1;
        const double inset = std::min(14.0, drawnLength(sm) / 4);
        for (int e = 0; e < 2; ++e) {
            const std::string& cell = row[first + (e == 0 ? 0 : 3)];
            const std::string text = magnitudeOf(cell);
            if (text == "0.00") continue;
            const SpanSample& v = e == 0 ? samples.front() : samples.back();
            const Point inward = (e == 0 ? 1.0 : -1.0) * xAxis(sm);
            const Point anchor = alongMember(sm, v.x) + offset(v.value) * n + inset * inward;
            Attributes attrs{{"class", "value"}, {"data-kind", key}};
            attrs.add(sm.data).add("data-end", e == 0 ? "i" : "j").add("data-value", cell);
            label(anchor, (v.value >= 0 ? 1.0 : -1.0) * n, 3, kValueSize, text, std::move(attrs));
        }
    }

    // The figures no end shows: the span's largest M where it is not at an
    // end, and M at mid-span where it is not the largest; the run's cells.
    template <class Offset>
    void spanMomentValues(const SheetMember& sm, const Offset& offset) {
        const PrintedResults::SpanCells* cells = f_.spanCells(sm.m->number);
        if (!cells) return;
        const MemberSpan<double> span = sm.m->span();
        const double L = sm.m->length;
        const double peak = span.largestMoment().position;
        const Point side = positiveSide(PanelKind::Moment, sm);
        // Within a thousandth of the span of an end or of the middle is
        // there: the end's figure is the table's, the middle's the same.
        const double near = 1e-3 * L;
        const bool peakInside = peak > near && peak < L - near;
        const bool peakAtMiddle = std::abs(peak - L / 2) <= near;
        auto put = [&](double x, const std::string& cell, const char* at) {
            const std::string text = magnitudeOf(cell);
            if (text == "0.00") return;
            const double m = span.moment(x) / 100;
            Attributes attrs{{"class", "value"}, {"data-kind", "M"}};
            attrs.add(sm.data).add("data-at", at).add("data-value", cell);
            label(alongMember(sm, x) + offset(m) * side, (m >= 0 ? 1.0 : -1.0) * side, 3, kValueSize, text,
                  std::move(attrs));
        };
        if (peakInside) put(peak, cells->cells[1], "max");
        if (!peakAtMiddle || !peakInside) put(L / 2, cells->cells[2], "mid");
    }

    // A loaded member's moved shape: the displacements of its ends along
    // its axes and its own bending and stretching under its loads, which
    // the cubic of the end motions alone leaves out (a fixed-ended beam
    // under its load would show straight). It is worked out in doubles: a
    // member whose curve leaves their range (loads of 1e300 kN on a member
    // of 1e-300 cm⁴) is drawn from its ends alone, and false says so.
    bool loadedShape(const MemberResult& m, const std::array<Wide, 4>& ends, Wide c, Wide s, int n,
                     std::vector<std::array<Wide, 2>>& pts, Curves& out) const {
        const MemberSpan<double> span = m.span();
        const double ui = static_cast<double>(ends[0]), vi = static_cast<double>(ends[1]);
        const double uj = static_cast<double>(ends[2]), vj = static_cast<double>(ends[3]);
        std::vector<std::array<double, 2>> local;
        for (int k = 0; k <= n; ++k) {
            const double x = m.length * k / n;
            local.push_back({span.axialDisplacement(x, ui, uj, m.EA), span.deflection(x, vi, vj, m.EI)});
            if (!std::isfinite(local.back()[0]) || !std::isfinite(local.back()[1])) return false;
        }
        for (int k = 0; k <= n; ++k) {
            const Wide u(local[static_cast<std::size_t>(k)][0]), v(local[static_cast<std::size_t>(k)][1]);
            const std::array<Wide, 2> g = {c * u - s * v, s * u + c * v};
            pts.push_back(g);
            if (k == 0 || k == n) continue;
            out.biggest = std::max(out.biggest, magnitude(g[0], g[1]));
            for (const Wide comp : g) {
                if (fabs(comp) > fabs(out.biggestBetween)) out.biggestBetween = comp;
            }
        }
        return true;
    }

    // The 部材荷重 rows as arrows in the blue of the loads: a distributed
    // load as a row of arrows along its member, as long as the load where
    // they stand (a trapezoid's from w1 to w2), their tails joined, with
    // its figure as typed (kN/m; a trapezoid's at each end; a self-weight
    // its γ, kN/m³); a point load as one arrow at a with P. Several rows on
    // one member stand one beyond the other.
    void memberLoadArrows() {
        struct Pending {
            Point anchor, dir;
            std::string text;
            Attributes attributes;
        };
        std::vector<Pending> labels;
        for (const SheetMember& sm : members_) {
            double stacked = 3;  // px from the member to the next row's heads
            for (const MemberResult::TypedLoad& t : sm.m->typedLoads) {
                const MemberLoadInput& in = t.input;
                Point dir{0, 1};  // on the sheet: 自重 acts down
                if (in.kind != MemberLoadKind::SelfWeight) {
                    if (in.direction == MemberLoadDirection::Local) dir = yAxis(sm);
                    if (in.direction == MemberLoadDirection::GlobalX) dir = {1, 0};
                    if (in.direction == MemberLoadDirection::GlobalY) dir = {0, -1};
                }
                static const char* const kinds[] = {"", "uniform", "point", "trapezoid", "self-weight"};
                static const char* const dirs[] = {"", "local", "x", "y"};
                Attributes g{{"class", "member-load"}};
                g.add(sm.data).add("data-row", t.row).add("data-kind", kinds[static_cast<int>(in.kind)]);
                if (in.kind != MemberLoadKind::SelfWeight) g.add("data-dir", dirs[static_cast<int>(in.direction)]);
                const double factor = in.kind == MemberLoadKind::Point        ? 1
                                      : in.kind == MemberLoadKind::SelfWeight ? 1e6
                                                                              : 100;
                const double w1 = in.value1 * factor;
                const double w2 = in.kind == MemberLoadKind::Trapezoid ? in.value2 * 100 : w1;
                g.add("data-value", figure(w1));
                if (in.kind == MemberLoadKind::Trapezoid) g.add("data-value2", figure(w2));
                Attributes text{{"class", "member-load"}};
                text.add(sm.data).add("data-row", t.row);
                svg_.open("g", g);
                if (in.kind == MemberLoadKind::Point) {
                    const double sign = w1 < 0 ? -1 : 1;
                    const Point d = sign * dir;
                    const Point head = alongMember(sm, in.a) - stacked * d;
                    const Point tail = head - 36 * d;
                    arrow(tail, head, {});
                    labels.push_back({tail, -1 * d, figure(std::abs(w1)) + " kN", text});
                    svg_.close("g");
                    stacked += 40;
                    continue;
                }
                const double biggest = std::max(std::abs(w1), std::abs(w2));
                const int count = std::max(3, static_cast<int>(drawnLength(sm) / 28));
                std::vector<Point> tails;
                Point firstTail, lastTail, middleTail;
                for (int k = 0; k <= count; ++k) {
                    const double t01 = static_cast<double>(k) / count;
                    const double w = w1 + (w2 - w1) * t01;
                    const double len = biggest > 0 ? 8 + 18 * std::abs(w) / biggest : 8;
                    const Point d = (w < 0 ? -1.0 : 1.0) * dir;
                    const Point head = alongMember(sm, t01 * sm.m->length) - stacked * d;
                    const Point tail = head - len * d;
                    if (std::abs(w) > 0 && len > 10) arrow(tail, head, {});
                    tails.push_back(tail);
                    if (k == 0) firstTail = tail;
                    if (k == count) lastTail = tail;
                    if (2 * k == count || (2 * k == count - 1)) middleTail = tail;
                }
                svg_.polyline(tails, {{"class", "envelope"}});
                for (std::size_t k = 0; k + 1 < tails.size(); ++k) keepClear(tails[k], tails[k + 1]);
                svg_.close("g");
                const Point out = (w1 + w2 < 0 ? 1.0 : -1.0) * dir;
                if (in.kind == MemberLoadKind::Trapezoid) {
                    labels.push_back({firstTail, out, figure(std::abs(w1)) + " kN/m", text});
                    labels.push_back({lastTail, out, figure(std::abs(w2)) + " kN/m", text});
                } else if (in.kind == MemberLoadKind::SelfWeight) {
                    labels.push_back({middleTail, out, "γ " + figure(w1) + " kN/m³", text});
                } else {
                    labels.push_back({middleTail, out, figure(std::abs(w1)) + " kN/m", text});
                }
                stacked += 30;
            }
        }
        for (Pending& p : labels) label(p.anchor, p.dir, 3, kValueSize, std::move(p.text), std::move(p.attributes));
    }

    struct SheetReaction {
        const Reaction* r;
        std::size_t node;
    };

    const FrameResult& f_;
    Request request_;
    std::vector<SheetNode> nodes_;
    std::vector<SheetMember> members_;
    std::vector<SheetReaction> reactions_;
    Wide pxPerCm_ = 0;
    double frameSpan_ = 0;  // px: the frame's larger extent on the sheet
    double shortestPx_ = 0;
    double panelW_ = 0, panelH_ = 0, width_ = 0, height_ = 0;
    int cols_ = 1, rows_ = 1;
    double titleBand_ = kTitleBand;  // set by the layout, so declared before it
    bool laidOut_;                   // the layout comes first: the writer needs the sheet's size
    SvgWriter svg_;
    LabelPlacer placer_{Box{}};  // the current panel's
    std::vector<Text> texts_;
    std::vector<DrawnText> drawnTexts_;  // every text written so far, for the description
    std::size_t noteIndex_ = 0;          // the caption note's place in texts_
    int dropped_ = 0;
    bool panelHasTexts_ = true;
    double arrowBiggest_ = 0;  // the largest force of the load panel
    // The current force panel's values along each loaded member (empty for
    // the others), by the member's place in members_.
    std::vector<std::vector<SpanSample>> samples_;
    double ox_ = 0, oy_ = 0;   // the current panel's top-left corner
};

}  // namespace

std::string figure(double v) { return formatFixed2(v); }

Point DrawnText::baseline() const { return {centre.x, centre.y + kBaselineBelowCentre * size}; }

FrameDrawing frameDiagram(const FrameResult& frame, const std::vector<Reaction>& reactions, const DiagramTitle& title) {
    return Diagram(frame, Request{true, &reactions, title, nullptr}).draw();
}

FrameDrawing loadPanel(const FrameResult& model, const DiagramTitle& title,
                       const std::vector<std::array<double, 3>>* mechanismMotion) {
    return Diagram(model, Request{false, nullptr, title, mechanismMotion}).draw();
}

std::string frameDiagramSvg(const FrameResult& frame, const std::vector<Reaction>& reactions,
                            const DiagramTitle& title) {
    return frameDiagram(frame, reactions, title).svg;
}

std::string loadPanelSvg(const FrameResult& model, const DiagramTitle& title,
                         const std::vector<std::array<double, 3>>* mechanismMotion) {
    return loadPanel(model, title, mechanismMotion).svg;
}

}  // namespace pf

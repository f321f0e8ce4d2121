#include "report/frame_diagram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/number_format.h"
#include "report/label_placer.h"
#include "report/svg_writer.h"

namespace pf {

namespace {

// How everything looks, once, instead of on each of some 2500 elements of
// the largest frame. Colours: the frame in black, what is applied in blue,
// what the supports answer in red, each internal force in a colour of its
// own.
constexpr const char* kStyle = R"(<style>
text.load, text.reaction { stroke: none; }
.leader { stroke: #9a9a9a; stroke-width: 0.7; }
.table-rule { stroke: #808080; stroke-width: 0.8; }
.table-head { fill: #000000; font-weight: bold; }
.table-cell { fill: #c01c28; }
.caption { font-weight: bold; fill: #000000; }
.caption-note { fill: #333333; }
.border { fill: none; stroke: #b0b0b0; stroke-width: 1; }
.member { fill: none; stroke: #000000; stroke-width: 2; stroke-linejoin: round; }
#panel-deformed .member { stroke: #1a5fb4; }
.undeformed { stroke: #9a9a9a; stroke-width: 1.2; stroke-dasharray: 6 4; }
.hinge { fill: #ffffff; stroke: #000000; stroke-width: 1.3; }
.support, .support-mark { fill: #ffffff; stroke: #000000; stroke-width: 1.3; }
.support path { stroke-width: 0.8; }
.support-mark path { stroke-width: 0.8; }
.node { fill: #000000; }
.node-number { fill: #000000; }
.member-number { fill: #444444; }
.load { fill: #1a5fb4; stroke: #1a5fb4; stroke-width: 1.8; }
.reaction { fill: #c01c28; stroke: #c01c28; stroke-width: 1.8; }
.head { stroke: none; }
.diagram { stroke-width: 1.2; fill-opacity: 0.9; }
#panel-moment .diagram { fill: #fbe1cc; stroke: #b5501b; }
#panel-shear .diagram { fill: #d5eedf; stroke: #26734d; }
#panel-axial .diagram { fill: #e6dcf3; stroke: #6b3fa0; }
#panel-moment .value { fill: #b5501b; }
#panel-shear .value { fill: #26734d; }
#panel-axial .value { fill: #6b3fa0; }
</style>
)";

constexpr double kCaptionSize = 15;
constexpr double kValueSize = 11;
constexpr double kNumberSize = 10;
constexpr double kMargin = 96;      // px around the frame: supports, arrows, diagrams, texts
constexpr double kNoteSize = 11;
constexpr double kCaptionBand = 44;  // px above the margin for the caption and its note

// What each panel's numbers mean, under its title.
constexpr const char* kLoadNote = "荷重 (青)・反力 (赤)　kN, kN・m　[ ] 部材番号";
constexpr const char* kMomentNote = "曲げモーメント (kN・m)　引張側に描く";
constexpr const char* kShearNote = "せん断力 (kN)　部材を時計回りに回す向きを正";
constexpr const char* kAxialNote = "軸方向力 (kN)　引張を正、圧縮を負";
constexpr const char* kReactionNote = "支点が節点に及ぼす力　X, Y: kN　M: kN・m (反時計回りを正)";
// The deformed shape's note with the longest figures it can hold.
constexpr const char* kWidestDeformedNote = "変形倍率 ×1e-07　最大変位 99999999.99 cm　破線: 変形前";

constexpr double kPi = 3.14159265358979323846;

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }
double length(Point a) { return std::hypot(a.x, a.y); }
Point unit(Point a) {
    const double l = length(a);
    return l > 0 ? Point{a.x / l, a.y / l} : Point{0, 0};
}

std::string attr(const char* name, const std::string& value) { return std::string(name) + "=\"" + value + "\" "; }
std::string attr(const char* name, int value) { return attr(name, std::to_string(value)); }

// Attribute text from its pieces in one allocation: some 1500 texts and
// shapes of the largest frame carry a list of them.
std::string attrs(std::initializer_list<std::string_view> parts) {
    std::size_t n = 0;
    for (const auto p : parts) n += p.size();
    std::string out;
    out.reserve(n);
    for (const auto p : parts) out += p;
    return out;
}

// The signed figure from its magnitude's text, as figure(v) would give
// it (rounding is symmetric and a value shown as zero has no sign): one
// formatting instead of two for every value drawn.
std::string withSign(const std::string& magnitude, double v) {
    return v < 0 && magnitude != "0.00" ? "-" + magnitude : magnitude;
}

// Rounds a magnification down to 1, 2 or 5 times a power of ten, so that it
// reads as a number an engineer would have chosen.
double niceDown(double v) {
    if (!(v > 0) || !std::isfinite(v)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (const double k : {5.0, 2.0, 1.0}) {
        if (k * p <= v) return k * p;
    }
    return p;
}

// 500, 0.2, 1e-07: a magnification below one comes from a frame that moves
// more than its own size, a near mechanism.
std::string magnificationText(double mag) {
    if (mag >= 1 && mag < 1e15) return std::to_string(static_cast<long long>(std::llround(mag)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", mag);
    return buf;
}

struct Text {
    Point centre;
    double size;
    std::string content;
    std::string attributes;
};

enum class PanelKind { Loads, Deformed, Moment, Shear, Axial, Reactions };

class Diagram {
public:
    Diagram(const FrameResult& frame, const std::vector<Reaction>& reactions)
        : f_(frame), reactions_(reactions), laidOut_(layOut()), svg_(width_, height_) {
        // Written on every element of a member or node, in every panel:
        // made once.
        for (const MemberResult& m : f_.members) memberData_.push_back(attr("data-member", m.number));
        for (const NodeResult& n : f_.nodes) nodeData_.push_back(attr("data-node", n.number));
    }

    std::string draw() {
        svg_.raw(kStyle);
        svg_.rect(0, 0, width_, height_, R"(fill="#ffffff")");
        const PanelKind kinds[] = {PanelKind::Loads, PanelKind::Deformed, PanelKind::Moment, PanelKind::Shear,
                                   PanelKind::Axial};
        for (int i = 0; i < 5; ++i) panel(i, kinds[i]);
        // A sixth place, when the layout leaves one, lists the reactions.
        if (cols_ * ((5 + cols_ - 1) / cols_) > 5) panel(5, PanelKind::Reactions);
        svg_.open("g", "id=\"placement\" " + attr("data-dropped-labels", dropped_) + "/");
        return svg_.finish();
    }

private:
    // --- Layout --------------------------------------------------------------

    bool layOut() {
        minX_ = maxX_ = f_.nodes.front().x;
        minY_ = maxY_ = f_.nodes.front().y;
        for (const NodeResult& n : f_.nodes) {
            minX_ = std::min(minX_, n.x);
            maxX_ = std::max(maxX_, n.x);
            minY_ = std::min(minY_, n.y);
            maxY_ = std::max(maxY_, n.y);
        }
        const double w = maxX_ - minX_, h = maxY_ - minY_;
        const double big = std::max(w, h);
        double shortest = big;
        for (const MemberResult& m : f_.members) shortest = std::min(shortest, m.length);
        // Large enough to read, with room along the shortest member for its
        // texts; no larger than a screen's width for the whole frame.
        scale_ = std::max(380 / big, 90 / shortest);
        scale_ = std::min(scale_, 1400 / big);
        shortestPx_ = shortest * scale_;
        // Wide enough for every caption note.
        double notes = 0;
        for (const char* note : {kLoadNote, kMomentNote, kShearNote, kAxialNote, kReactionNote, kWidestDeformedNote}) {
            notes = std::max(notes, textWidth(note, kNoteSize));
        }
        panelW_ = std::max(w * scale_ + 2 * kMargin, notes + 40);
        panelH_ = h * scale_ + 2 * kMargin + kCaptionBand;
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
        const int rows = (5 + cols_ - 1) / cols_;
        width_ = cols_ * panelW_;
        height_ = rows * panelH_;
        return true;
    }

    // Lines the panel's texts keep clear of; a panel without texts of its
    // own (変形図) need not keep them.
    void keepClear(Point a, Point b) {
        if (panelHasTexts_) placer_.avoid(a, b);
    }

    const std::string& memberData(int m) const { return memberData_[static_cast<std::size_t>(m - 1)]; }
    const std::string& nodeData(int k) const { return nodeData_[static_cast<std::size_t>(k - 1)]; }

    Point map(double x, double y) const {
        return {ox_ + kMargin + (x - minX_) * scale_, oy_ + kCaptionBand + kMargin + (maxY_ - y) * scale_};
    }
    Point nodePoint(int k) const {
        const NodeResult& n = f_.nodes[static_cast<std::size_t>(k - 1)];
        return map(n.x, n.y);
    }
    const NodeResult& node(int k) const { return f_.nodes[static_cast<std::size_t>(k - 1)]; }
    // Local axes of a member on the sheet (y down): x from I to J, y a
    // quarter turn counter-clockwise from x as seen by the engineer.
    static Point xAxis(const MemberResult& m) { return {m.c, -m.s}; }
    static Point yAxis(const MemberResult& m) { return {-m.s, -m.c}; }

    // --- Texts ---------------------------------------------------------------

    // Finds room for a text near anchor (preferring direction dir) and keeps
    // it for the end of the panel, above every line. A text with no room
    // left is dropped and counted.
    void label(Point anchor, Point dir, double gap, double size, std::string content, std::string attributes) {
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
        if (length(near - anchor) > gap + 10) svg_.line(anchor, near, R"(class="leader")");
        texts_.push_back({*c, size, std::move(content), std::move(attributes)});
    }

    void flushTexts() {
        for (const Text& t : texts_) svg_.text(t.centre, t.size, t.content, t.attributes);
        texts_.clear();
    }

    // --- Shared pieces -------------------------------------------------------

    void frameLines(const char* cls) {
        for (const MemberResult& m : f_.members) {
            std::string a = "class=\"";
            a += cls;
            a += "\" ";
            a += memberData(m.number);
            svg_.line(nodePoint(m.ni), nodePoint(m.nj), a);
            keepClear(nodePoint(m.ni), nodePoint(m.nj));
        }
    }

    void hinges() {
        for (const MemberResult& m : f_.members) {
            const Point u = xAxis(m);
            const double inset = std::min(6.0, m.length * scale_ / 4);
            if (m.pinnedAtI()) {
                svg_.circle(nodePoint(m.ni) + inset * u, 3.6,
                            attrs({"class=\"hinge\" ", memberData(m.number), R"(data-end="i")"}));
            }
            if (m.pinnedAtJ()) {
                svg_.circle(nodePoint(m.nj) - inset * u, 3.6,
                            attrs({"class=\"hinge\" ", memberData(m.number), R"(data-end="j")"}));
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
    void support(const NodeResult& n, const char* cls) {
        const Point p = nodePoint(n.number);
        const Point g = groundDirection(n);
        const Point t{-g.y, g.x};  // along the ground
        auto at = [&](double along, double down) { return p + along * t + down * g; };
        const bool x = n.support[0] == 1, y = n.support[1] == 1, r = n.support[2] == 1;
        svg_.open("g", std::string("class=\"") + cls + "\" " + nodeData(n.number) +
                           attr("data-codes", std::to_string(n.support[0]) + std::to_string(n.support[1]) +
                                                  std::to_string(n.support[2])));
        std::string hatch;
        auto ground = [&](double down, double half) {
            svg_.line(at(-half, down), at(half, down), R"(stroke-width="2")");  // the ground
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
        auto triangle = [&](double depth) {
            svg_.polygon({p, at(-8, depth), at(8, depth)}, "");
        };
        auto wheels = [&](double down) {
            svg_.circle(at(-5, down + 2.5), 2.5, "");
            svg_.circle(at(5, down + 2.5), 2.5, "");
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
            svg_.line(at(-9, 0), at(9, 0), R"(stroke-width="2.2")");
            wheels(1);
            ground(8, 12);
        } else {
            svg_.rect(p.x - 6, p.y - 6, 12, 12, "");
            svg_.line({p.x - 6, p.y - 6}, {p.x + 6, p.y + 6}, "");
            svg_.line({p.x - 6, p.y + 6}, {p.x + 6, p.y - 6}, "");
        }
        if (!hatch.empty()) svg_.path(hatch, "");
        svg_.close("g");
        // Texts keep off the symbol: its outline, node to ground.
        const Point corners[] = {at(-14, 0), at(14, 0), at(14, supportDepth(n)), at(-14, supportDepth(n))};
        for (int k = 0; k < 4; ++k) keepClear(corners[k], corners[(k + 1) % 4]);
    }

    void supports(const char* cls) {
        for (const NodeResult& n : f_.nodes) {
            if (n.supported()) support(n, cls);
        }
    }

    // The panel's title, and below it what its numbers mean.
    void caption(const std::string& title, const std::string& note) {
        const double titleW = textWidth(title, kCaptionSize), noteW = textWidth(note, kNoteSize);
        const Point t{ox_ + 14 + titleW / 2, oy_ + 20}, n{ox_ + 14 + noteW / 2, oy_ + 38};
        placer_.reserve(textBox(t, title, kCaptionSize));
        placer_.reserve(textBox(n, note, kNoteSize));
        texts_.push_back({t, kCaptionSize, title, R"(class="caption")"});
        texts_.push_back({n, kNoteSize, note, R"(class="caption-note")"});
    }

    // A straight arrow from tail to head, its head a filled triangle.
    void arrow(Point tail, Point head, const std::string& attributes) {
        const Point u = unit(head - tail);
        const Point n{-u.y, u.x};
        const Point base = head - 9 * u;
        keepClear(tail, head);
        svg_.open("g", attributes);
        svg_.line(tail, base, "");
        svg_.polygon({head, base + 3.8 * n, base - 3.8 * n}, R"(class="head")");
        svg_.close("g");
    }

    // A moment as an arc of radius r around c, from angle a0 turning by
    // sweep (radians, counter-clockwise on the sheet when positive as the
    // engineer sees it), its head at the end. Returns the arc's middle.
    Point momentArrow(Point c, double r, double a0, double sweep, const std::string& attributes) {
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
        svg_.path(d, R"(fill="none")");
        svg_.polygon({tip, e + 3.8 * n, e - 3.8 * n}, R"(class="head")");
        svg_.close("g");
        return on(a0 + sweep / 2);
    }

    // --- Panels --------------------------------------------------------------

    void panel(int index, PanelKind kind) {
        ox_ = (index % cols_) * panelW_;
        oy_ = (index / cols_) * panelH_;
        static const char* const ids[] = {"panel-loads", "panel-deformed", "panel-moment", "panel-shear",
                                          "panel-axial", "panel-reactions"};
        svg_.open("g", std::string("id=\"") + ids[index] + "\"");
        svg_.rect(ox_ + 4, oy_ + 4, panelW_ - 8, panelH_ - 8, R"(class="border")");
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
        flushTexts();
        svg_.close("g");
    }

    // 荷重図: the model as typed, its loads, and the reactions.
    void loadPanel() {
        caption("荷重図", kLoadNote);
        frameLines("member");
        hinges();
        supports("support");
        for (const NodeResult& n : f_.nodes) {
            svg_.circle(nodePoint(n.number), 2.4, attrs({"class=\"node\" ", nodeData(n.number)}));
        }

        double biggest = 0;
        for (const NodeResult& n : f_.nodes) biggest = std::max({biggest, std::abs(n.load[0]), std::abs(n.load[1])});
        for (const Reaction& r : reactions_) biggest = std::max({biggest, std::abs(r.rx), std::abs(r.ry)});
        arrowScale_ = biggest > 0 ? 30 / biggest : 0;
        loadArrows();
        reactionArrows();
        memberAndNodeNumbers();
    }

    // Forces as arrows from 24 to 54 px long, the largest of the panel the
    // longest.
    double arrowLength(double v) const { return 24 + arrowScale_ * std::abs(v); }

    // Loads: the arrow's head at the node, its tail out along the line of
    // action; a moment as an arc around the node.
    void loadArrows() {
        for (const NodeResult& n : f_.nodes) {
            const Point p = nodePoint(n.number);
            for (int d = 0; d < 2; ++d) {
                const double v = n.load[static_cast<std::size_t>(d)];
                const std::string text = figure(std::abs(v));
                if (text == "0.00") continue;
                const Point dir = d == 0 ? Point{v > 0 ? 1.0 : -1.0, 0} : Point{0, v > 0 ? -1.0 : 1.0};
                const Point head = p - 4 * dir;
                const Point tail = head - arrowLength(v) * dir;
                const std::string a = attrs({"class=\"load\" ", nodeData(n.number), d == 0 ? "data-dir=\"x\" " : "data-dir=\"y\" ",
                                             "data-value=\"", withSign(text, v), "\" "});
                arrow(tail, head, a);
                label(tail, -1 * dir, 3, kValueSize, text, a);
            }
            const std::string mText = figure(std::abs(n.load[2] / 100));
            if (mText != "0.00") {
                const std::string a = attrs({"class=\"load\" ", nodeData(n.number), "data-dir=\"m\" data-value=\"",
                                             withSign(mText, n.load[2]), "\" "});
                const double sweep = n.load[2] > 0 ? 1.5 * kPi : -1.5 * kPi;
                const Point mid = momentArrow(p, 17, n.load[2] > 0 ? -0.25 * kPi : 1.25 * kPi, sweep, a);
                label(mid, unit(mid - p), 4, kValueSize, mText, a);
            }
        }

    }

    // Reactions: beyond the support's symbol, the arrow pointing the way the
    // support pushes or pulls the node.
    void reactionArrows() {
        for (const Reaction& r : reactions_) {
            const NodeResult& n = node(r.node);
            const Point p = nodePoint(r.node);
            const Point g = groundDirection(n);
            const double depth = supportDepth(n);
            const std::array<double, 2> comp = {r.rx, r.ry};
            for (int d = 0; d < 2; ++d) {
                const double v = comp[static_cast<std::size_t>(d)];
                const std::string text = figure(std::abs(v));
                if (n.support[static_cast<std::size_t>(d)] != 1 || text == "0.00") continue;
                const Point axis = d == 0 ? Point{1, 0} : Point{0, -1};  // +X, +Y on the sheet
                const Point dir = (v > 0 ? 1.0 : -1.0) * axis;
                // Along the ground direction: in line beyond the symbol;
                // across it: beside the symbol, half way down.
                const bool inLine = std::abs(axis.x * g.x + axis.y * g.y) > 0.5;
                const Point start = inLine ? p + (depth + 6) * g : p + (depth / 2) * g + 18 * Point{-std::abs(g.y), -std::abs(g.x)};
                const Point away = inLine ? g : Point{-std::abs(g.y), -std::abs(g.x)};
                const double len = arrowLength(v);
                // The arrow touches the symbol with its head when it pushes
                // towards it, with its tail when it pulls away.
                const bool towards = (dir.x * away.x + dir.y * away.y) < 0;
                const Point tail = towards ? start + len * away : start;
                const Point head = towards ? start : start + len * away;
                const std::string a = attrs({"class=\"reaction\" ", nodeData(r.node),
                                             d == 0 ? "data-dir=\"x\" " : "data-dir=\"y\" ", "data-value=\"",
                                             withSign(text, v), "\" "});
                arrow(tail, head, a);
                label(start + len * away, away, 3, kValueSize, text, a);
            }
            const std::string mText = figure(std::abs(r.m / 100));
            if (n.support[2] == 1 && mText != "0.00") {
                const std::string a = attrs({"class=\"reaction\" ", nodeData(r.node), "data-dir=\"m\" data-value=\"",
                                             withSign(mText, r.m), "\" "});
                // An arc over the side away from the ground.
                const double back = std::atan2(g.y, -g.x);  // engineer's angle of −g
                const double sweep = r.m > 0 ? 0.9 * kPi : -0.9 * kPi;
                const Point mid = momentArrow(p, 26, back - sweep / 2, sweep, a);
                label(mid, unit(mid - p), 4, kValueSize, mText, a);
            }
        }

    }

    // Member numbers beside their members' middles, node numbers up and to
    // the right of their nodes, placed last: they give way to the values.
    void memberAndNodeNumbers() {
        for (const MemberResult& m : f_.members) {
            const Point mid = 0.5 * (nodePoint(m.ni) + nodePoint(m.nj));
            std::string number = "[";
            number += std::to_string(m.number);
            number += ']';
            label(mid, yAxis(m), 5, kNumberSize, number,
                  attrs({"class=\"member-number\" ", memberData(m.number)}));
        }
        for (const NodeResult& n : f_.nodes) {
            label(nodePoint(n.number), unit({1, -1}), 3, kNumberSize, std::to_string(n.number),
                  attrs({"class=\"node-number\" ", nodeData(n.number)}));
        }
    }

    // 反力: the reactions file as a table, when it fits the panel.
    void reactionTable() {
        caption("反力", kReactionNote);
        constexpr double kRow = 18, kCol = 96;
        const double top = oy_ + kCaptionBand + 14;
        const std::size_t rows = reactions_.size() + 2;  // heading, nodes, 合計
        if (top + static_cast<double>(rows) * kRow > oy_ + panelH_ - 12) {
            const std::string note = "支点が多く表に収まりません。反力は --reactions の出力を参照";
            label({ox_ + panelW_ / 2, top + kRow}, {0, 0}, 0, kValueSize, note, R"(class="caption-note")");
            return;
        }
        const double left = ox_ + 24;
        auto cell = [&](std::size_t row, int col, const std::string& text, const char* cls) {
            const Point c{left + (col + 0.5) * kCol, top + (static_cast<double>(row) + 0.5) * kRow};
            placer_.reserve(textBox(c, text, kValueSize));
            texts_.push_back({c, kValueSize, text, std::string("class=\"") + cls + "\""});
        };
        const char* const heads[] = {"節点", "Rx (kN)", "Ry (kN)", "M (kN・m)"};
        for (int c = 0; c < 4; ++c) cell(0, c, heads[c], "table-head");
        double sx = 0, sy = 0, sm = 0;
        std::size_t row = 1;
        for (const Reaction& r : reactions_) {
            cell(row, 0, std::to_string(r.node), "table-head");
            cell(row, 1, figure(r.rx), "table-cell");
            cell(row, 2, figure(r.ry), "table-cell");
            cell(row, 3, figure(r.m / 100), "table-cell");
            sx += r.rx;
            sy += r.ry;
            sm += r.m;
            ++row;
        }
        cell(row, 0, "合計", "table-head");
        cell(row, 1, figure(sx), "table-cell");
        cell(row, 2, figure(sy), "table-cell");
        cell(row, 3, figure(sm / 100), "table-cell");
        const double right = left + 4 * kCol;
        for (const std::size_t r : {std::size_t{0}, std::size_t{1}, row, row + 1}) {
            svg_.line({left, top + static_cast<double>(r) * kRow}, {right, top + static_cast<double>(r) * kRow},
                      R"(class="table-rule")");
        }
        svg_.line({left + kCol, top}, {left + kCol, top + static_cast<double>(row + 1) * kRow}, R"(class="table-rule")");
    }

    // 変形図: each member's elastic curve, magnified.
    void deformedPanel() {
        // The displacement of member m at ξ = 0..1 in its own axes (cm): the
        // axial one linear, the transverse one the Hermite cubic of the end
        // displacements and end rotations.
        auto displacement = [](const MemberResult& m, const std::array<double, 2>& rot, double xi) {
            const auto& d = m.localDisp;
            const double L = m.length;
            const double h1 = 1 - 3 * xi * xi + 2 * xi * xi * xi, h2 = xi * (1 - xi) * (1 - xi) * L;
            const double h3 = 3 * xi * xi - 2 * xi * xi * xi, h4 = xi * xi * (xi - 1) * L;
            return Point{(1 - xi) * d[0] + xi * d[3], h1 * d[1] + h2 * rot[0] + h3 * d[4] + h4 * rot[1]};
        };
        // Enough steps for a smooth curve at the member's drawn length:
        // about one per 8 px, an even number from 4 to 16.
        auto steps = [&](const MemberResult& m) {
            return 2 * std::clamp(static_cast<int>(m.length * scale_ / 16), 2, 8);
        };
        double biggest = 0;  // cm
        for (const NodeResult& n : f_.nodes) biggest = std::max(biggest, std::hypot(n.displacement[0], n.displacement[1]));
        for (const MemberResult& m : f_.members) {
            const auto rot = m.endRotations();
            const int n = steps(m);
            for (int k = 1; k < n; ++k) biggest = std::max(biggest, length(displacement(m, rot, k / double(n))));
        }
        const double target = std::clamp(0.08 * std::max(maxX_ - minX_, maxY_ - minY_) * scale_, 24.0, 70.0);
        const double mag = biggest > 0 ? niceDown(target / (biggest * scale_)) : 1;
        caption("変形図", "変形倍率 ×" + magnificationText(mag) + "　最大変位 " + figure(biggest) + " cm　破線: 変形前");
        frameLines("undeformed");
        supports("support-mark");
        std::vector<Point> pts;
        for (const MemberResult& m : f_.members) {
            const auto rot = m.endRotations();
            const NodeResult& ni = node(m.ni);
            const int n = steps(m);
            pts.clear();
            for (int k = 0; k <= n; ++k) {
                const double xi = k / double(n);
                const Point d = displacement(m, rot, xi);
                pts.push_back(map(ni.x + xi * m.length * m.c + mag * (m.c * d.x - m.s * d.y),
                                  ni.y + xi * m.length * m.s + mag * (m.s * d.x + m.c * d.y)));
            }
            // Chords over two steps each: close enough for keeping texts off.
            for (int k = 0; k < n; k += 2) keepClear(pts[static_cast<std::size_t>(k)], pts[static_cast<std::size_t>(k + 2)]);
            svg_.polyline(pts, attrs({"class=\"member\" ", memberData(m.number)}));
        }
    }

    // M図, Q図, N図: the force along each member drawn off it to scale.
    // Values along the member at I and at J (kN, kN·m).
    static std::array<double, 2> forceAtEnds(PanelKind kind, const MemberResult& m) {
        if (kind == PanelKind::Moment) return {m.moment(0) / 100, m.moment(m.length) / 100};
        if (kind == PanelKind::Shear) return {m.shear(), m.shear()};
        return {m.axial(), m.axial()};
    }

    // The side a positive value is drawn on: a moment on its tension side
    // (−y), shear and axial force on +y.
    static Point positiveSide(PanelKind kind, const MemberResult& m) {
        return (kind == PanelKind::Moment ? -1.0 : 1.0) * yAxis(m);
    }

    void forcePanel(PanelKind kind) {
        if (kind == PanelKind::Moment) caption("M図", kMomentNote);
        if (kind == PanelKind::Shear) caption("Q図", kShearNote);
        if (kind == PanelKind::Axial) caption("N図", kAxialNote);
        double biggest = 0;
        for (const MemberResult& m : f_.members) {
            for (const double v : forceAtEnds(kind, m)) biggest = std::max(biggest, std::abs(v));
        }
        const double room = std::clamp(0.3 * shortestPx_, 18.0, 60.0);
        const double k = biggest > 0 ? room / biggest : 0;  // px per kN or kN·m

        forceDiagrams(kind, k);
        frameLines("member");
        hinges();
        supports("support-mark");
        forceValues(kind, k);
    }

    void forceDiagrams(PanelKind kind, double k) {
        for (const MemberResult& m : f_.members) {
            const auto v = forceAtEnds(kind, m);
            const Point a = nodePoint(m.ni), b = nodePoint(m.nj);
            const Point n = positiveSide(kind, m);
            const Point oa = a + k * v[0] * n, ob = b + k * v[1] * n;
            if (std::abs(k * v[0]) > 0.05 || std::abs(k * v[1]) > 0.05) {
                svg_.polygon({a, oa, ob, b}, attrs({"class=\"diagram\" ", memberData(m.number)}));
                keepClear(a, oa);
                keepClear(oa, ob);
                keepClear(ob, b);
            }
        }
    }

    // M at both ends of each member (a zero end shows none); Q and N,
    // constant along a member, once at its middle.
    void forceValues(PanelKind kind, double k) {
        const char* key = kind == PanelKind::Moment ? "M" : kind == PanelKind::Shear ? "Q" : "N";
        for (const MemberResult& m : f_.members) {
            const auto v = forceAtEnds(kind, m);
            const Point a = nodePoint(m.ni), b = nodePoint(m.nj);
            const Point n = positiveSide(kind, m);
            const std::string& member = memberData(m.number);
            if (kind != PanelKind::Moment) {
                const std::string text = figure(v[0]);
                if (text == "0.00") continue;
                const Point mid = 0.5 * (a + b) + k * v[0] * n;
                label(mid, (v[0] >= 0 ? 1.0 : -1.0) * n, 3, kValueSize, text,
                      attrs({"class=\"value\" data-kind=\"", key, "\" ", member, "data-value=\"", text, "\" "}));
                continue;
            }
            // The table's moments are the end moments on the member:
            // M_I = −M(0), M_J = M(L).
            const std::array<double, 2> table = {-v[0], v[1]};
            const double inset = std::min(14.0, m.length * scale_ / 4);
            for (int e = 0; e < 2; ++e) {
                const double val = v[static_cast<std::size_t>(e)];
                const std::string text = figure(std::abs(val));
                if (text == "0.00") continue;
                const Point inward = (e == 0 ? 1.0 : -1.0) * xAxis(m);
                const Point anchor = (e == 0 ? a : b) + k * val * n + inset * inward;
                label(anchor, (val >= 0 ? 1.0 : -1.0) * n, 3, kValueSize, text,
                      attrs({"class=\"value\" data-kind=\"M\" ", member, e == 0 ? "data-end=\"i\" " : "data-end=\"j\" ",
                             "data-value=\"", withSign(text, table[static_cast<std::size_t>(e)]), "\" "}));
            }
        }
    }

    const FrameResult& f_;
    const std::vector<Reaction>& reactions_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    double scale_ = 1;  // px per cm
    double shortestPx_ = 0;
    double panelW_ = 0, panelH_ = 0, width_ = 0, height_ = 0;
    int cols_ = 1;
    bool laidOut_;  // the layout comes first: the writer needs the sheet's size
    SvgWriter svg_;
    LabelPlacer placer_{Box{}};  // the current panel's
    std::vector<Text> texts_;
    std::vector<std::string> memberData_, nodeData_;  // ` data-member="3" `, by number
    int dropped_ = 0;
    bool panelHasTexts_ = true;
    double arrowScale_ = 0;  // px per kN beyond the shortest arrow
    double ox_ = 0, oy_ = 0;  // the current panel's top-left corner
};

}  // namespace

std::string figure(double v) {
    const double a = std::abs(v) * 100;
    if (!(a < 1e12)) return formatFixed2(v);
    if (std::abs(a - std::floor(a) - 0.5) < 1e-6) return formatFixed2(v);
    const auto cents = static_cast<long long>(a + 0.5);
    std::string out;
    if (v < 0 && cents != 0) out += '-';
    out += std::to_string(cents / 100);
    out += '.';
    out += static_cast<char>('0' + cents / 10 % 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}

std::string frameDiagramSvg(const FrameResult& frame, const std::vector<Reaction>& reactions) {
    return Diagram(frame, reactions).draw();
}

}  // namespace pf

// The label placer against a plain one written from its contract alone:
// every spot in order, near rings before far ones, clear of every line
// before clear of members only, each spot clipped against every line and
// every box. The placer's buckets, its member raster and its single pass
// are shortcuts that must never change where a text goes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "report/label_placer.h"

namespace pf {
namespace {

struct Line {
    Point a, b;
    bool hard;
};

bool crosses(const Line& l, const Box& box) {
    double t0 = 0, t1 = 1;
    const double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.a.x - box.x0, box.x1 - l.a.x, l.a.y - box.y0, box.y1 - l.a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

class PlainPlacer {
public:
    explicit PlainPlacer(Box panel) : panel_(panel) {}
    void avoid(Point a, Point b, bool hard) { lines_.push_back({a, b, hard}); }
    void reserve(const Box& b) { boxes_.push_back(b); }

    std::optional<Point> place(Point anchor, double dx, double dy, double gap, double w, double h) {
        for (const int rings : {3, 12}) {
            for (const bool soft : {true, false}) {
                if (auto c = search(anchor, dx, dy, gap, w / 2, h / 2, soft, rings)) {
                    boxes_.push_back({c->x - w / 2, c->y - h / 2, c->x + w / 2, c->y + h / 2});
                    return c;
                }
            }
        }
        return std::nullopt;
    }

private:
    bool fits(const Box& b, bool soft) const {
        if (!(b.x0 >= panel_.x0 && b.y0 >= panel_.y0 && b.x1 <= panel_.x1 && b.y1 <= panel_.y1)) return false;
        const double g = LabelPlacer::kTextGap;
        const Box spaced{b.x0 - g, b.y0 - g, b.x1 + g, b.y1 + g};
        for (const Box& o : boxes_) {
            if (o.overlaps(spaced)) return false;
        }
        for (const Line& l : lines_) {
            if ((soft || l.hard) && crosses(l, b)) return false;
        }
        return true;
    }

    std::optional<Point> search(Point anchor, double dx, double dy, double gap, double hw, double hh, bool soft,
                                int rings) const {
        auto box = [&](Point c) { return Box{c.x - hw, c.y - hh, c.x + hw, c.y + hh}; };
        if (dx == 0 && dy == 0) {
            if (fits(box(anchor), soft)) return anchor;
            dy = -1;
        }
        const double norm = std::hypot(dx, dy);
        dx /= norm;
        dy /= norm;
        const double angles[] = {0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0, 2.6, 3.14159};
        for (int ring = 0; ring < rings; ++ring) {
            const double reach = gap + ring * (ring < 3 ? 4.0 : 9.0);
            for (const double angle : angles) {
                const double c = std::cos(angle), s = std::sin(angle);
                const double ux = dx * c - dy * s, uy = dx * s + dy * c;
                const double edge = std::min(std::abs(ux) > 1e-9 ? hw / std::abs(ux) : 1e9,
                                             std::abs(uy) > 1e-9 ? hh / std::abs(uy) : 1e9);
                const Point at{anchor.x + ux * (reach + edge), anchor.y + uy * (reach + edge)};
                if (fits(box(at), soft)) return at;
            }
        }
        return std::nullopt;
    }

    Box panel_;
    std::vector<Line> lines_;
    std::vector<Box> boxes_;
};

// A crowd like the sheet's: a grid of members (hard) spacing px apart,
// diagram outlines and arrows (soft) beside them, and texts asked for at
// the joints and the members' middles, more than find room.
struct Crowd {
    double spacing;
    int lines;  // members a side
    unsigned seed;
};

TEST(LabelPlacerTest, PlacesEveryTextWhereThePlainSearchDoes) {
    for (const Crowd crowd : {Crowd{14, 16, 1}, Crowd{30, 10, 2}, Crowd{70, 5, 3}, Crowd{9.7, 20, 4}}) {
        SCOPED_TRACE(crowd.spacing);
        const Box panel{6, 6, 6 + 96 * 2 + crowd.spacing * crowd.lines, 50 + 96 * 2 + crowd.spacing * crowd.lines};
        LabelPlacer placer(panel);
        PlainPlacer plain(panel);
        std::mt19937 random(crowd.seed);
        std::uniform_real_distribution<double> unit(0, 1);
        auto at = [&](int i, int j) { return Point{102 + i * crowd.spacing, 146 + j * crowd.spacing}; };
        std::vector<Line> lines;
        for (int i = 0; i <= crowd.lines; ++i) {
            for (int j = 0; j <= crowd.lines; ++j) {
                if (i < crowd.lines) lines.push_back({at(i, j), at(i + 1, j), true});
                if (j < crowd.lines) lines.push_back({at(i, j), at(i, j + 1), true});
                // An outline a little off the member, now and then.
                if (i < crowd.lines && unit(random) < 0.4) {
                    const double off = 2 + 12 * unit(random);
                    lines.push_back({{at(i, j).x, at(i, j).y - off}, {at(i + 1, j).x, at(i + 1, j).y - off}, false});
                }
            }
        }
        // A member ending exactly on a spot's edge is still a crossing.
        lines.push_back({{panel.x0 + 20, panel.y0 + 20}, {panel.x0 + 20, panel.y0 + 60}, true});
        for (const Line& l : lines) {
            placer.avoid(l.a, l.b, l.hard);
            plain.avoid(l.a, l.b, l.hard);
        }
        const Box caption{panel.x0, panel.y0, panel.x0 + 200, panel.y0 + 30};
        placer.reserve(caption);
        plain.reserve(caption);

        int placed = 0, refused = 0;
        for (int i = 0; i <= crowd.lines; ++i) {
            for (int j = 0; j <= crowd.lines; ++j) {
                const double w = 6.6 * (2 + static_cast<int>(5 * unit(random))), h = 13.2;
                const double angle = 6.283 * unit(random);
                const Point dir = unit(random) < 0.1 ? Point{0, 0} : Point{std::cos(angle), std::sin(angle)};
                const Point anchor = i < crowd.lines && unit(random) < 0.5
                                         ? Point{(at(i, j).x + at(i + 1, j).x) / 2, at(i, j).y}
                                         : at(i, j);
                const auto got = placer.place(anchor, dir.x, dir.y, 3, w, h);
                const auto want = plain.place(anchor, dir.x, dir.y, 3, w, h);
                ASSERT_EQ(got.has_value(), want.has_value()) << i << "," << j;
                if (got) {
                    ASSERT_EQ(got->x, want->x) << i << "," << j;
                    ASSERT_EQ(got->y, want->y) << i << "," << j;
                    ++placed;
                } else {
                    ++refused;
                }
            }
        }
        // Both outcomes were met: the crowd tried the placer's every path.
        EXPECT_GT(placed, 10);
        EXPECT_GT(refused, crowd.spacing < 20 ? 10 : -1);
    }
}

// A text close beside a member: the member's raster cell beside the spot
// must not rule the spot out, and a member that touches the spot's edge
// (clipping counts a touch) must. Offsets within a 2 px cell and gaps
// below one.
TEST(LabelPlacerTest, SpotsJustBesideOrTouchingAMember) {
    struct Case {
        double lineX;  // a vertical member through the anchor's height
        double gap;
        bool touches;  // the member ends on the spot's far edge instead
    };
    for (const Case k : {Case{99.8, 0.3, false}, Case{100, 0.5, false}, Case{101.3, 0.2, false},
                         Case{99.9, 1.7, false}, Case{100, 3, true}, Case{98.6, 0.4, true}}) {
        SCOPED_TRACE(k.lineX + k.gap);
        LabelPlacer placer({0, 0, 200, 100});
        PlainPlacer plain({0, 0, 200, 100});
        const double w = 33, h = 13.2;
        placer.avoid({k.lineX, 0}, {k.lineX, 100}, true);
        plain.avoid({k.lineX, 0}, {k.lineX, 100}, true);
        // The spot to the anchor's left spans [lineX - gap - w, lineX - gap].
        const double farEdge = k.lineX - k.gap - w;
        if (k.touches) {
            placer.avoid({0, 50}, {farEdge, 50}, true);
            plain.avoid({0, 50}, {farEdge, 50}, true);
        }
        const auto got = placer.place({k.lineX, 50}, -1, 0, k.gap, w, h);
        const auto want = plain.place({k.lineX, 50}, -1, 0, k.gap, w, h);
        ASSERT_TRUE(got && want);
        EXPECT_EQ(got->x, want->x);
        EXPECT_EQ(got->y, want->y);
        // The first spot, unless the touching member takes it.
        EXPECT_EQ(got->x == k.lineX - k.gap - w / 2 && got->y == 50, !k.touches) << got->x << "," << got->y;
    }
}

// Between two lines of members closer than a text is high no text fits
// across them, and one that stands clear of them finds its spot beside
// the members' ends, where only an arrow (soft) is left to cross.
TEST(LabelPlacerTest, ArrowCrossedOnlyWhereNothingElseIsFree) {
    LabelPlacer placer({0, 0, 200, 100});
    for (double y = 10; y <= 90; y += 8) placer.avoid({0, y}, {200, y}, true);
    EXPECT_FALSE(placer.place({100, 50}, 0, -1, 3, 30, 13));

    LabelPlacer open({0, 0, 200, 100});
    open.avoid({100, 0}, {100, 100}, false);  // an arrow through the anchor
    const auto c = open.place({100, 50}, 0, 0, 3, 30, 13);
    ASSERT_TRUE(c);
    // Off the arrow, beside the anchor rather than on it.
    EXPECT_TRUE(c->x - 15 > 100 || c->x + 15 < 100) << c->x;
    EXPECT_LT(std::abs(c->y - 50) + std::abs(c->x - 100), 40);
}

}  // namespace
}  // namespace pf

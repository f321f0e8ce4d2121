#include "report/label_placer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pf {

namespace {

constexpr double kBucket = 48;  // px

int bucketOf(double v) { return static_cast<int>(std::floor(v / kBucket)); }

}  // namespace

double textWidth(std::string_view utf8, double fontSize) {
    int units = 0;
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            units += 1;
        } else if ((b & 0xC0) != 0x80) {
            units += 2;  // the lead byte of a character beyond ASCII
        }
    }
    return units * 0.6 * fontSize;
}

Box textBox(Point c, std::string_view utf8, double fontSize) {
    const double hw = textWidth(utf8, fontSize) / 2;
    const double hh = 0.6 * fontSize;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

LabelPlacer::LabelPlacer(Box panel) : panel_(panel) {}

bool LabelPlacer::free(const Box& b) const {
    if (b.x0 < panel_.x0 || b.y0 < panel_.y0 || b.x1 > panel_.x1 || b.y1 > panel_.y1) return false;
    for (int cx = bucketOf(b.x0); cx <= bucketOf(b.x1); ++cx) {
        for (int cy = bucketOf(b.y0); cy <= bucketOf(b.y1); ++cy) {
            const auto it = buckets_.find(key(cx, cy));
            if (it == buckets_.end()) continue;
            for (const int i : it->second) {
                if (boxes_[static_cast<std::size_t>(i)].overlaps(b)) return false;
            }
        }
    }
    return true;
}

void LabelPlacer::add(const Box& b) {
    const int index = static_cast<int>(boxes_.size());
    boxes_.push_back(b);
    for (int cx = bucketOf(b.x0); cx <= bucketOf(b.x1); ++cx) {
        for (int cy = bucketOf(b.y0); cy <= bucketOf(b.y1); ++cy) buckets_[key(cx, cy)].push_back(index);
    }
}

void LabelPlacer::reserve(const Box& box) { add(box); }

std::optional<Point> LabelPlacer::place(Point anchor, double dx, double dy, double gap, double w, double h) {
    const double hw = w / 2, hh = h / 2;
    const bool centred = dx == 0 && dy == 0;
    if (centred) {
        const Box b{anchor.x - hw, anchor.y - hh, anchor.x + hw, anchor.y + hh};
        if (free(b)) {
            add(b);
            return anchor;
        }
        dx = 0;
        dy = -1;
    }
    // Turns away from the preferred direction, nearest first, both ways.
    static constexpr std::array<double, 11> kTurns = {0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0, 2.6, 3.14159};
    const double base = std::atan2(dy, dx);
    for (int ring = 0; ring < 8; ++ring) {
        const double reach = gap + ring * (ring < 3 ? 4.0 : 9.0);
        for (const double turn : kTurns) {
            const double ux = std::cos(base + turn), uy = std::sin(base + turn);
            // From the centre, the box's edge in direction u lies this far.
            const double edge = std::min(std::abs(ux) > 1e-9 ? hw / std::abs(ux) : 1e9,
                                         std::abs(uy) > 1e-9 ? hh / std::abs(uy) : 1e9);
            const Point c{anchor.x + ux * (reach + edge), anchor.y + uy * (reach + edge)};
            const Box b{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
            if (free(b)) {
                add(b);
                return c;
            }
        }
    }
    return std::nullopt;
}

}  // namespace pf

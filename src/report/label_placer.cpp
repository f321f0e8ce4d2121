#include "report/label_placer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pf {

namespace {

constexpr double kBucket = 48;  // px
// Lines are kept in finer buckets: a box looks at the lines of some four
// of them, and the largest grid's force panels put a member, its diagram's
// three edges and its neighbours' every 14 px, so that a 48 px bucket held
// a hundred lines to clip for each spot tried.
constexpr double kLineBucket = 16;  // px
// Rings tried around an anchor: out to some 100 px, beyond which a text
// would no longer read as its anchor's even with a leader.
constexpr int kRings = 12;
// The rings that stand beside the anchor: within 8 px of the gap.
constexpr int kNearRings = 3;
// At most this many buckets a side: a panel is some 1600 px wide, so the
// limit never bites on a sheet of ours; beyond it the last bucket takes
// the rest (slower, never wrong).
constexpr int kMaxBuckets = 256;
// px by which a line's bounds are widened before they rule it out.
constexpr double kHair = 1e-6;
// px a side of a raster cell, and the most cells a raster takes (a panel
// of ours is below 2000 px a side: a million cells).
constexpr double kCell = 2;
constexpr std::size_t kMaxCells = std::size_t{4} << 20;

// Which bucket of count holds offset (px from the panel's edge), range
// checked before the conversion: an offset left of the panel, NaN or one
// far beyond it (1e300) falls in the first or the last bucket.
int bucketOf(double offset, int count, double size = kBucket) {
    const double q = offset / size;
    if (!(q >= 1)) return 0;
    if (q >= count - 1) return count - 1;
    return static_cast<int>(q);
}

// How many buckets cover extent px, 1..kMaxBuckets.
int bucketCount(double extent, double size = kBucket) {
    const double q = std::ceil(extent / size);
    if (!(q >= 1)) return 1;
    if (q >= kMaxBuckets) return kMaxBuckets;
    return static_cast<int>(q);
}

// Directions away from the preferred one, nearest first, both ways, as
// (cos, sin) of the turn.
struct Turn {
    double c, s;
};
const std::array<Turn, 11>& turns() {
    static const std::array<Turn, 11> t = [] {
        const double angles[] = {0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0, 2.6, 3.14159};
        std::array<Turn, 11> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = {std::cos(angles[i]), std::sin(angles[i])};
        return out;
    }();
    return t;
}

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

LabelPlacer::LabelPlacer(Box panel) { reset(panel); }

void LabelPlacer::reset(Box panel) {
    panel_ = panel;
    columns_ = bucketCount(panel.x1 - panel.x0);
    rows_ = bucketCount(panel.y1 - panel.y0);
    lineColumns_ = bucketCount(panel.x1 - panel.x0, kLineBucket);
    lineRows_ = bucketCount(panel.y1 - panel.y0, kLineBucket);
    boxes_.clear();
    segments_.clear();
    buckets_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    hardBuckets_.resize(static_cast<std::size_t>(lineColumns_) * static_cast<std::size_t>(lineRows_));
    softBuckets_.resize(hardBuckets_.size());
    for (auto& b : buckets_) b.clear();
    for (auto& b : hardBuckets_) b.clear();
    hard_.clear();
    raster_.reset();
    rasterised_ = 0;
    for (auto& b : softBuckets_) b.clear();
}

void LabelPlacer::avoid(Point a, Point b, bool hard) {
    const int index = static_cast<int>(segments_.size());
    segments_.push_back({a, b, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}});
    auto& buckets = hard ? hardBuckets_ : softBuckets_;
    if (hard) hard_.push_back(index);
    // Every bucket of the segment's bounding box: a little more than the
    // segment touches, never less.
    const int c0 = lineColumn(std::min(a.x, b.x)), c1 = lineColumn(std::max(a.x, b.x));
    const int r0 = lineRow(std::min(a.y, b.y)), r1 = lineRow(std::max(a.y, b.y));
    for (int r = r0; r <= r1; ++r) {
        auto* bucket = &buckets[static_cast<std::size_t>(r * lineColumns_ + c0)];
        for (int c = c0; c <= c1; ++c, ++bucket) bucket->push_back(index);
    }
}

namespace {

// Whether segment a–b passes through box b (Liang–Barsky clipping).
bool crosses(Point a, Point b, const Box& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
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

}  // namespace

bool LabelPlacer::crossesAny(const std::vector<std::vector<int>>& buckets, const Box& b) const {
    for (int r = lineRow(b.y0); r <= lineRow(b.y1); ++r) {
        for (int c = lineColumn(b.x0); c <= lineColumn(b.x1); ++c) {
            for (const int i : buckets[static_cast<std::size_t>(r * lineColumns_ + c)]) {
                const Segment& s = segments_[static_cast<std::size_t>(i)];
                // Most lines of a bucket pass by the box: their bounds say so
                // without the clipping. The bounds are widened by a hair, so
                // that a line ending on the box's edge to the last bit is
                // still clipped, and answers as it always did.
                if (s.bounds.x1 < b.x0 - kHair || s.bounds.x0 > b.x1 + kHair || s.bounds.y1 < b.y0 - kHair ||
                    s.bounds.y0 > b.y1 + kHair) {
                    continue;
                }
                if (crosses(s.a, s.b, b)) return true;
            }
        }
    }
    return false;
}

// The hard lines first: in a crowd nearly every spot tried lies across a
// member, and a member's bucket holds its diagram's edges too.
LabelPlacer::Crossing LabelPlacer::crossing(const Box& b) const {
    if (crossesAny(hardBuckets_, b)) return Crossing::Hard;
    if (crossesAny(softBuckets_, b)) return Crossing::Soft;
    return Crossing::None;
}

// A cell is marked where a point of a member, taken every half cell along
// it, lies: that point is on the line, so the line passes through the cell
// (a point computed a rounding off the line is still far inside any box
// that holds the cell whole, kHair inside its edges). Cells a line only
// grazes between two points stay unmarked: the raster may miss a member,
// never invent one, and a box it does not rule out is clipped as before.
// The largest grid's crowded panels try some five million spots, nearly
// all across a member; the raster rules each out with four reads.
void LabelPlacer::rasterise() {
    rasterised_ = hard_.size();
    const double w = panel_.x1 - panel_.x0, h = panel_.y1 - panel_.y0;
    if (!(w > 0 && h > 0 && w / kCell * (h / kCell) < static_cast<double>(kMaxCells))) {
        raster_.reset();
        return;
    }
    auto r = std::make_shared<Raster>();
    r->columns = static_cast<int>(std::ceil(w / kCell));
    r->rows = static_cast<int>(std::ceil(h / kCell));
    const auto columns = static_cast<std::size_t>(r->columns);
    std::vector<unsigned char> marked(columns * static_cast<std::size_t>(r->rows));
    for (const int i : hard_) {
        const Segment& s = segments_[static_cast<std::size_t>(i)];
        const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
        const double steps = std::ceil(std::max(std::abs(dx), std::abs(dy)) / (kCell / 2));
        if (!(steps < 1e6)) continue;  // NaN, or a line far beyond any panel
        const int n = static_cast<int>(steps);
        for (int k = 0; k <= n; ++k) {
            const double t = n > 0 ? static_cast<double>(k) / n : 0;
            const double cx = (s.a.x + t * dx - panel_.x0) / kCell, cy = (s.a.y + t * dy - panel_.y0) / kCell;
            if (!(cx >= 0 && cy >= 0 && cx < r->columns && cy < r->rows)) continue;
            marked[static_cast<std::size_t>(cy) * columns + static_cast<std::size_t>(cx)] = 1;
        }
    }
    r->sums.assign((columns + 1) * static_cast<std::size_t>(r->rows + 1), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(r->rows); ++y) {
        std::int32_t row = 0;
        for (std::size_t x = 0; x < columns; ++x) {
            row += marked[y * columns + x];
            r->sums[(y + 1) * (columns + 1) + x + 1] = r->sums[y * (columns + 1) + x + 1] + row;
        }
    }
    raster_ = std::move(r);
}

bool LabelPlacer::surelyHard(const Box& b) const {
    if (!raster_) return false;
    const Raster& r = *raster_;
    // The cells that lie whole within b, kHair inside its edges.
    const double x0 = std::ceil((b.x0 + kHair - panel_.x0) / kCell), x1 = std::floor((b.x1 - kHair - panel_.x0) / kCell);
    const double y0 = std::ceil((b.y0 + kHair - panel_.y0) / kCell), y1 = std::floor((b.y1 - kHair - panel_.y0) / kCell);
    if (!(x0 >= 0 && y0 >= 0 && x1 <= r.columns && y1 <= r.rows && x0 < x1 && y0 < y1)) return false;
    const auto c0 = static_cast<std::size_t>(x0), c1 = static_cast<std::size_t>(x1);
    const auto r0 = static_cast<std::size_t>(y0), r1 = static_cast<std::size_t>(y1);
    const std::size_t stride = static_cast<std::size_t>(r.columns) + 1;
    return r.sums[r1 * stride + c1] - r.sums[r0 * stride + c1] - r.sums[r1 * stride + c0] + r.sums[r0 * stride + c0] > 0;
}

int LabelPlacer::column(double x) const { return bucketOf(x - panel_.x0, columns_); }

int LabelPlacer::row(double y) const { return bucketOf(y - panel_.y0, rows_); }

int LabelPlacer::lineColumn(double x) const { return bucketOf(x - panel_.x0, lineColumns_, kLineBucket); }

int LabelPlacer::lineRow(double y) const { return bucketOf(y - panel_.y0, lineRows_, kLineBucket); }

bool LabelPlacer::free(const Box& b) const {
    // Written so that a NaN edge is outside too.
    if (!(b.x0 >= panel_.x0 && b.y0 >= panel_.y0 && b.x1 <= panel_.x1 && b.y1 <= panel_.y1)) return false;
    if (b.x0 < panel_.x0 || b.y0 < panel_.y0 || b.x1 > panel_.x1 || b.y1 > panel_.y1) return false;
    const Box spaced{b.x0 - kTextGap, b.y0 - kTextGap, b.x1 + kTextGap, b.y1 + kTextGap};
    for (int r = row(spaced.y0); r <= row(spaced.y1); ++r) {
        for (int c = column(spaced.x0); c <= column(spaced.x1); ++c) {
            for (const int i : buckets_[static_cast<std::size_t>(r * columns_ + c)]) {
                if (boxes_[static_cast<std::size_t>(i)].overlaps(spaced)) return false;
            }
        }
    }
    return true;
}

void LabelPlacer::add(const Box& b) {
    const int index = static_cast<int>(boxes_.size());
    boxes_.push_back(b);
    for (int r = row(b.y0); r <= row(b.y1); ++r) {
        for (int c = column(b.x0); c <= column(b.x1); ++c)
            buckets_[static_cast<std::size_t>(r * columns_ + c)].push_back(index);
    }
}

void LabelPlacer::reserve(const Box& box) { add(box); }

std::optional<Point> LabelPlacer::place(Point anchor, double dx, double dy, double gap, double w, double h) {
    const double hw = w / 2, hh = h / 2;
    // Beside the anchor first, crossing an arrow there if need be, before
    // further out: a figure pushed away needs a leader back, and a row of
    // leaders reads worse than a figure over an arrow's shaft. So the first
    // spot clear of every line wins at once; the first clear of the hard
    // ones only is kept, and wins when the near rings (or all of them)
    // hold none better. One pass over the spots: each is looked at once,
    // where four passes (near and far, soft and hard) looked at the near
    // ones four times, and a crowd of the largest frame's texts that finds
    // no room at all cost seconds.
    if (rasterised_ != hard_.size()) rasterise();
    std::optional<Point> crossingSoft;
    auto take = [&](Point c) {
        add({c.x - hw, c.y - hh, c.x + hw, c.y + hh});
        return c;
    };
    // Whether the spot is clear of every line; a spot clear of the hard
    // ones only is noted, the first of them.
    auto clear = [&](Point c) {
        const Box b{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
        if (surelyHard(b) || !free(b)) return false;
        const Crossing x = crossing(b);
        if (x == Crossing::Soft && !crossingSoft) crossingSoft = c;
        return x == Crossing::None;
    };
    if (dx == 0 && dy == 0) {
        if (clear(anchor)) return take(anchor);
        dy = -1;
    }
    const double norm = std::hypot(dx, dy);
    if (norm > 0 && std::isfinite(norm)) {
        dx /= norm;
        dy /= norm;
    } else {
        dx = 0;
        dy = -1;
    }
    for (int ring = 0; ring < kRings; ++ring) {
        if (ring == kNearRings && crossingSoft) return take(*crossingSoft);
        const double reach = gap + ring * (ring < 3 ? 4.0 : 9.0);
        for (const Turn& turn : turns()) {
            const double ux = dx * turn.c - dy * turn.s, uy = dx * turn.s + dy * turn.c;
            // From the centre, the box's edge in direction u lies this far.
            const double edge =
                std::min(std::abs(ux) > 1e-9 ? hw / std::abs(ux) : 1e9, std::abs(uy) > 1e-9 ? hh / std::abs(uy) : 1e9);
            const Point c{anchor.x + ux * (reach + edge), anchor.y + uy * (reach + edge)};
            if (clear(c)) return take(c);
        }
    }
    if (crossingSoft) return take(*crossingSoft);
    return std::nullopt;
}

}  // namespace pf

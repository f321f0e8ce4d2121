#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "report/svg_writer.h"

namespace pf {

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The room a text takes, estimated without a font: 0.6 of the font size per
// half-width character, twice that for a full-width one (any character
// beyond ASCII: kanji, kana, ・, θ), 1.2 font sizes high. Generous on
// purpose: IPA Gothic draws a digit 0.5 em wide.
double textWidth(std::string_view utf8, double fontSize);
Box textBox(Point centre, std::string_view utf8, double fontSize);

// Finds room for the texts of one panel so that no two overlap and none
// leaves the panel. Each text is tried at its preferred place first, then
// on rings further out and turned away from the preferred direction; the
// first free spot wins. The boxes placed so far are kept in a coarse grid
// of buckets, so a placement looks at its neighbours only (the largest
// frame has some 300 texts a panel).
class LabelPlacer {
public:
    explicit LabelPlacer(Box panel);
    // Starts over on another panel, keeping the memory of the last.
    void reset(Box panel);

    // Reserves a box (a caption) without asking.
    void reserve(const Box& box);
    // A line that texts keep clear of. A soft one (an arrow, a diagram's
    // outline) is crossed only where no free spot is left without; a hard
    // one (a member) never: a figure over a member reads as a mark on it.
    void avoid(Point a, Point b, bool hard = false);
    // The centre for a text of size w × h near anchor, its near edge gap
    // pixels away in direction (dx, dy) (a unit vector; (0, 0) centres the
    // text on the anchor first). Texts keep kTextGap apart, so that node
    // numbers 23 and 24 side by side never read as 2324. Nothing when no
    // spot is free within reach.
    std::optional<Point> place(Point anchor, double dx, double dy, double gap, double w, double h);

    // px kept between two texts.
    static constexpr double kTextGap = 3;

private:
    bool free(const Box& b) const;
    // Which lines pass through b: none, soft ones only, or a hard one.
    enum class Crossing { None, Soft, Hard };
    Crossing crossing(const Box& b) const;
    bool crossesAny(const std::vector<std::vector<int>>& buckets, const Box& b) const;
    // Whether a member surely passes through b, by the raster below; false
    // says nothing.
    bool surelyHard(const Box& b) const;
    void rasterise();
    void add(const Box& b);
    // The buckets a box touches, clamped to the panel (a box outside it is
    // refused before any bucket is read).
    int column(double x) const;
    int row(double y) const;
    int lineColumn(double x) const;
    int lineRow(double y) const;

    Box panel_;
    int columns_ = 1, rows_ = 1;
    std::vector<Box> boxes_;
    std::vector<std::vector<int>> buckets_;  // row-major, columns_ × rows_
    struct Segment {
        Point a, b;
        Box bounds;
    };
    std::vector<Segment> segments_;
    int lineColumns_ = 1, lineRows_ = 1;
    // The lines by kind, each bucket holding indices into segments_;
    // row-major, lineColumns_ × lineRows_.
    std::vector<std::vector<int>> hardBuckets_, softBuckets_;
    std::vector<int> hard_;  // the hard lines, in segments_
    // The cells of a fine raster over the panel that a hard line surely
    // passes through, summed from the top-left corner: a box that holds a
    // marked cell whole holds a piece of a member. Made when the first
    // text is placed after a member was added; shared by copies of the
    // placer, which a new raster leaves as they were.
    struct Raster {
        int columns = 0, rows = 0;
        std::vector<std::int32_t> sums;  // (columns + 1) × (rows + 1)
    };
    std::shared_ptr<const Raster> raster_;
    std::size_t rasterised_ = 0;  // hard lines in raster_
};

}  // namespace pf

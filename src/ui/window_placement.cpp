#include "ui/window_placement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pf {

namespace {

// Room kept around the buttons, so that a button's edge is not hidden
// under the next window's frame.
constexpr int kClearance = 6;
// A gap narrower than this between a window and the screen's edge is closed.
constexpr int kSnap = 48;
// A window that may be made smaller gives up size in steps of this
// fraction of its size.
constexpr double kShrinkStep = 0.025;

// The rules, from the gentlest: the first that all windows can keep is used.
struct Rule {
    bool apart;                // off one another
    bool offMain;              // off MAIN: MAIN in front (a menu just used) hides nothing
    bool buttonsClearOfMain;   // MAIN in front hides no button
    bool menuBarClear;         // MAIN's menu bar stays clear
    bool coverAllowed;         // Desk::mayCover may lie over the others' buttons
    bool buttonsClear = true;  // no window over another's buttons
};
// In tiers: within a tier nothing is lost, and a window that may be made
// smaller gives up size before the next tier is tried. Covering buttons
// costs a click, and so does covering MAIN's menu bar: MAIN far down and
// to the right of a small screen may leave no room off it, and MAIN comes
// back to the front with a click.
const std::vector<std::vector<Rule>> kTiers = {
    {{true, true, true, true, false},
     {false, true, true, true, false},
     {false, false, true, true, false},
     {false, false, false, true, false}},
    {{false, true, true, true, true}, {false, false, false, true, true}},
    {{false, false, false, false, false}},
    {{false, false, false, false, true}},
    // Windows the user has put where none of that is left: each new one
    // at least on the screen, and never over the window it is read beside.
    {{false, false, false, false, true, false}},
};

struct Scan {
    bool upwards;
    bool leftwards;
};
constexpr Scan kScans[] = {{false, false}, {false, true}, {true, false}, {true, true}};

class Planner {
public:
    explicit Planner(const Desk& desk) : d_(desk), n_(static_cast<int>(desk.windows.size())) {
        for (const WindowToPlace& w : desk.windows) {
            strips_.push_back(QSize(d_.frame.left() + w.buttons.right() + 1 + kClearance,
                                    d_.frame.top() + w.buttons.bottom() + 1 + kClearance));
        }
    }

    QSize frameOf(const QSize& client) const {
        return QSize(client.width() + d_.frame.left() + d_.frame.right(),
                     client.height() + d_.frame.top() + d_.frame.bottom());
    }

    // The sizes tried for window i, largest first: its own, then smaller by
    // steps with its proportions kept, down to its least.
    std::vector<QSize> sizes(int i) const {
        const WindowToPlace& w = d_.windows[i];
        std::vector<QSize> out{frameOf(w.client)};
        if (w.least == w.client || w.client.isEmpty()) return out;
        for (double s = 1 - kShrinkStep; s > 0; s -= kShrinkStep) {
            const QSize c(std::max(w.least.width(), static_cast<int>(std::lround(w.client.width() * s))),
                          std::max(w.least.height(), static_cast<int>(std::lround(w.client.height() * s))));
            if (frameOf(c) != out.back()) out.push_back(frameOf(c));
            if (c == w.least) break;
        }
        return out;
    }

    bool plan(const Rule& rule, const std::vector<int>& order, const std::vector<QSize>& size, Scan scan,
              std::vector<QRect>& placed) const {
        std::vector<bool> done(n_, false);
        for (int i = 0; i < n_; ++i) {
            if (d_.windows[i].standing) {
                placed[i] = *d_.windows[i].standing;
                done[i] = true;
            }
        }
        for (int i : order) {
            if (done[i]) continue;
            if (size[i].width() > d_.screen.width() || size[i].height() > d_.screen.height()) return false;
            bool found = false;
            for (const QPoint& at : candidates(i, size[i], placed, done, scan)) {
                const QRect r(at, size[i]);
                if (fits(rule, i, r, placed, done)) {
                    placed[i] = r;
                    found = true;
                    break;
                }
            }
            if (!found) return false;
            done[i] = true;
        }
        snapToEdges(rule, placed);
        return true;
    }

    int count() const { return n_; }

private:
    // A window a few pixels off the screen's edge (flush with a button
    // strip that has since moved on) is moved onto it where the rule still
    // holds: a gap too narrow to use only looks like a mistake.
    void snapToEdges(const Rule& rule, std::vector<QRect>& placed) const {
        const std::vector<bool> all(n_, true);
        for (int i = 0; i < n_; ++i) {
            if (d_.windows[i].standing) continue;
            QRect r = placed[i];
            const int toLeft = r.left() - d_.screen.left();
            const int toTop = r.top() - d_.screen.top();
            const int toRight = d_.screen.right() - r.right();
            const int toBottom = d_.screen.bottom() - r.bottom();
            const QPoint moves[] = {QPoint(toLeft > 0 && toLeft < kSnap ? -toLeft : 0, 0),
                                    QPoint(toRight > 0 && toRight < kSnap ? toRight : 0, 0),
                                    QPoint(0, toTop > 0 && toTop < kSnap ? -toTop : 0),
                                    QPoint(0, toBottom > 0 && toBottom < kSnap ? toBottom : 0)};
            for (const QPoint& move : moves) {
                if (move.isNull()) continue;
                std::vector<bool> others = all;
                others[i] = false;
                if (fits(rule, i, r.translated(move), placed, others)) r.translate(move);
            }
            placed[i] = r;
        }
    }

    QRect strip(int i, const QRect& r) const { return QRect(r.topLeft(), strips_[i]); }

    bool neverOver(int i, int j) const {
        return std::any_of(d_.neverOver.begin(), d_.neverOver.end(), [&](const std::pair<int, int>& p) {
            return (p.first == i && p.second == j) || (p.first == j && p.second == i);
        });
    }

    // The places worth trying: against the screen's edges and flush with
    // the edges of everything already there (MAIN, the windows placed,
    // their buttons), so that windows pack tightly; in the order of the
    // scan, rows first.
    std::vector<QPoint> candidates(int i, const QSize& size, const std::vector<QRect>& placed,
                                   const std::vector<bool>& done, Scan scan) const {
        std::vector<QRect> edges{d_.mainFrame, d_.menuBar};
        for (int j = 0; j < n_; ++j) {
            if (!done[j]) continue;
            edges.push_back(placed[j]);
            edges.push_back(strip(j, placed[j]));
        }
        const QSize own = strips_[i];
        std::vector<int> xs{d_.screen.left(), d_.screen.right() + 1 - size.width()};
        std::vector<int> ys{d_.screen.top(), d_.screen.bottom() + 1 - size.height()};
        for (const QRect& e : edges) {
            xs.insert(xs.end(), {e.right() + 1, e.left() - size.width(), e.left() - own.width()});
            ys.insert(ys.end(), {e.bottom() + 1, e.top() - size.height(), e.top() - own.height()});
        }
        const auto tidy = [](std::vector<int>& v, int from, int to, bool reversed) {
            v.erase(std::remove_if(v.begin(), v.end(), [&](int p) { return p < from || p > to; }), v.end());
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            if (reversed) std::reverse(v.begin(), v.end());
        };
        tidy(xs, d_.screen.left(), d_.screen.right() + 1 - size.width(), scan.leftwards);
        tidy(ys, d_.screen.top(), d_.screen.bottom() + 1 - size.height(), scan.upwards);
        std::vector<QPoint> out;
        out.reserve(xs.size() * ys.size());
        for (int y : ys) {
            for (int x : xs) out.emplace_back(x, y);
        }
        return out;
    }

    bool fits(const Rule& rule, int i, const QRect& r, const std::vector<QRect>& placed,
              const std::vector<bool>& done) const {
        const QRect own = strip(i, r);
        if (rule.menuBarClear && r.intersects(d_.menuBar.adjusted(0, 0, 0, kClearance))) return false;
        if (rule.offMain && r.intersects(d_.mainFrame)) return false;
        if (rule.buttonsClearOfMain && own.intersects(d_.mainFrame)) return false;
        for (int j = 0; j < n_; ++j) {
            if (!done[j]) continue;
            if ((rule.apart || neverOver(i, j)) && r.intersects(placed[j])) return false;
            const bool iCovers = !rule.buttonsClear || (rule.coverAllowed && i == d_.mayCover);
            const bool jCovers = !rule.buttonsClear || (rule.coverAllowed && j == d_.mayCover);
            if (!iCovers && r.intersects(strip(j, placed[j]))) return false;
            if (!jCovers && own.intersects(placed[j])) return false;
        }
        return true;
    }

    const Desk& d_;
    int n_;
    std::vector<QSize> strips_;
};

}  // namespace

std::vector<QRect> planWindows(const Desk& desk) {
    const Planner planner(desk);
    const int n = planner.count();
    std::vector<QRect> placed(n);
    // The windows in the order the user opens them, scanned from the top
    // left, are preferred.
    std::vector<std::vector<QSize>> ladders;
    std::size_t steps = 1;
    for (int i = 0; i < n; ++i) {
        ladders.push_back(planner.sizes(i));
        steps = std::max(steps, ladders.back().size());
    }
    for (const std::vector<Rule>& tier : kTiers) {
        for (std::size_t step = 0; step < steps; ++step) {
            std::vector<QSize> size(n);
            for (int i = 0; i < n; ++i) size[i] = ladders[i][std::min(step, ladders[i].size() - 1)];
            for (const Rule& rule : tier) {
                std::vector<int> order(n);
                std::iota(order.begin(), order.end(), 0);
                do {
                    for (Scan scan : kScans) {
                        if (planner.plan(rule, order, size, scan, placed)) return placed;
                    }
                } while (std::next_permutation(order.begin(), order.end()));
            }
        }
    }
    // A screen too small for any of these: a cascade below the menu bar,
    // each window as small as it may be, its top-left corner on the screen.
    const int top = std::max(desk.screen.top(), desk.menuBar.bottom() + 1);
    for (int i = 0; i < n; ++i) {
        if (desk.windows[i].standing) {
            placed[i] = *desk.windows[i].standing;
            continue;
        }
        const QSize size = ladders[i].back();
        QPoint at(desk.screen.left() + 30 * i, top + 30 * i);
        at.setX(std::max(desk.screen.left(), std::min(at.x(), desk.screen.right() + 1 - size.width())));
        at.setY(std::max(desk.screen.top(), std::min(at.y(), desk.screen.bottom() + 1 - size.height())));
        placed[i] = QRect(at, size);
    }
    return placed;
}

QRect keepOnScreen(const QRect& frame, const QList<QRect>& screens, const QSize& leastFrame) {
    if (screens.isEmpty()) return frame;
    QRect area = screens.front();
    int most = 0;
    for (const QRect& s : screens) {
        if (s.contains(frame)) return frame;
        const QRect common = s.intersected(frame);
        const int overlap = common.isEmpty() ? 0 : common.width() * common.height();
        if (overlap > most) {
            most = overlap;
            area = s;
        }
    }
    QRect r = frame;
    // Smaller, down to its least, when it does not fit.
    r.setWidth(std::max(std::min(r.width(), area.width()), std::min(leastFrame.width(), r.width())));
    r.setHeight(std::max(std::min(r.height(), area.height()), std::min(leastFrame.height(), r.height())));
    // Then moved in; a window still too large keeps its top-left corner in.
    const int x = std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width()));
    const int y = std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height()));
    r.moveTo(x, y);
    return r;
}

}  // namespace pf

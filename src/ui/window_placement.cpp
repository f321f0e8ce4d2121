#include "ui/window_placement.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace pf {

namespace {

// Room kept around the buttons, so that a button's edge is not hidden
// under the next window's frame.
constexpr int kClearance = 6;
// Candidate places lie on a lattice of this many pixels.
constexpr int kStep = 8;

enum class Rule {
    Apart,          // off MAIN and off one another
    ApartFromEach,  // off one another; MAIN's empty client area may be covered
    ButtonsClearOfAll,  // the buttons clear of the others and of MAIN, MAIN's menu bar clear
    ButtonsClear,   // only the buttons and MAIN's menu bar stay clear
    // MAIN far down and to the right of a small screen leaves no such
    // room: the buttons stay clear, MAIN comes back to the front with a
    // click.
    OnlyButtonsClear,
};

struct Scan {
    bool upwards;
    bool leftwards;
};

std::vector<int> positions(int from, int to, bool reversed) {
    std::vector<int> out;
    for (int p = from; p < to; p += kStep) out.push_back(p);
    out.push_back(to);
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

class Planner {
public:
    explicit Planner(const ChildWindows& w) : w_(w) {
        for (std::size_t i = 0; i < 3; ++i) {
            sizes_[i] = QSize(w.clients[i].width() + w.frame.left() + w.frame.right(),
                              w.clients[i].height() + w.frame.top() + w.frame.bottom());
            const QRect& b = w.buttons[i];
            strips_[i] = QSize(w.frame.left() + b.right() + 1 + kClearance, w.frame.top() + b.bottom() + 1 + kClearance);
        }
    }

    bool plan(Rule rule, const std::array<int, 3>& order, Scan scan, std::array<QPoint, 3>& out) const {
        std::array<QRect, 3> placed;
        std::array<bool, 3> done{};
        for (int i : order) {
            bool found = false;
            const QSize size = sizes_[i];
            if (size.width() > w_.screen.width() || size.height() > w_.screen.height()) return false;
            for (int y : positions(w_.screen.top(), w_.screen.bottom() + 1 - size.height(), scan.upwards)) {
                for (int x : positions(w_.screen.left(), w_.screen.right() + 1 - size.width(), scan.leftwards)) {
                    const QRect r(QPoint(x, y), size);
                    if (fits(rule, i, r, placed, done)) {
                        placed[i] = r;
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
            if (!found) return false;
            done[i] = true;
        }
        for (int i = 0; i < 3; ++i) out[i] = placed[i].topLeft();
        return true;
    }

private:
    QRect strip(int i, const QRect& r) const { return QRect(r.topLeft(), strips_[i]); }

    bool fits(Rule rule, int i, const QRect& r, const std::array<QRect, 3>& placed, const std::array<bool, 3>& done) const {
        if (rule != Rule::OnlyButtonsClear && r.intersects(w_.menuBar)) return false;
        if (rule == Rule::Apart && r.intersects(w_.mainFrame)) return false;
        // MAIN in front (a menu just used) would hide them too.
        if ((rule == Rule::ApartFromEach || rule == Rule::ButtonsClearOfAll) && strip(i, r).intersects(w_.mainFrame)) {
            return false;
        }
        for (int j = 0; j < 3; ++j) {
            if (!done[j]) continue;
            if ((rule == Rule::Apart || rule == Rule::ApartFromEach) && r.intersects(placed[j])) return false;
            if (r.intersects(strip(j, placed[j])) || strip(i, r).intersects(placed[j])) return false;
        }
        return true;
    }

    const ChildWindows& w_;
    std::array<QSize, 3> sizes_;
    std::array<QSize, 3> strips_;
};

}  // namespace

std::array<QPoint, 3> placeChildWindows(const ChildWindows& windows) {
    const Planner planner(windows);
    std::array<int, 3> order{0, 1, 2};
    std::array<QPoint, 3> out;
    // The gentlest rule that can be kept; within it, the windows in the
    // order the user opens them, scanned from the top left, are preferred.
    for (Rule rule : {Rule::Apart, Rule::ApartFromEach, Rule::ButtonsClearOfAll, Rule::ButtonsClear,
                      Rule::OnlyButtonsClear}) {
        std::array<int, 3> tried = order;
        do {
            for (Scan scan : {Scan{false, false}, Scan{false, true}, Scan{true, false}, Scan{true, true}}) {
                if (planner.plan(rule, tried, scan, out)) return out;
            }
        } while (std::next_permutation(tried.begin(), tried.end()));
    }
    // A screen too small for any of these: a cascade below the menu bar.
    for (int i = 0; i < 3; ++i) {
        out[i] = QPoint(windows.screen.left() + 30 * i, std::max(windows.screen.top(), windows.menuBar.bottom() + 1) + 30 * i);
    }
    return out;
}

}  // namespace pf

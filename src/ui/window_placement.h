#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>
#include <utility>
#include <vector>

namespace pf {

// Where the child windows open (node, member, results, figure): wholly on
// the screen, off MAIN's menu bar, and so that none covers another's
// buttons, whichever of them is in front. On a screen wide enough they do
// not overlap at all; on a small one (1366×768) they overlap where nothing
// is lost: a window's buttons and the left of its title bar stay clear of
// every other window. Some pairs never overlap at all (the figure and the
// results, read side by side after a run). A window that may be made
// smaller (the figure) gives up size before any of these rules is given up.
struct WindowToPlace {
    QSize client;   // its client area as it would open
    QSize least;    // the smallest it may be given to fit; client when it keeps its size
    QRect buttons;  // its buttons, on its client area
    // Its frame when it already stands somewhere (shown before, or
    // remembered from the last run): it stays there, the others keep
    // clear of it.
    std::optional<QRect> standing;
};

struct Desk {
    QRect screen;     // the screen's available area
    QRect mainFrame;  // MAIN with its frame
    QRect menuBar;    // MAIN's menu bar
    QMargins frame;   // the window manager's frame around a client area
    std::vector<WindowToPlace> windows;
    // Pairs of windows that never overlap.
    std::vector<std::pair<int, int>> neverOver;
    // The window that, when nothing else fits, may lie over the others'
    // buttons (a click on one of them brings it back to the front); its
    // own buttons stay clear. -1: none.
    int mayCover = -1;
};

// The frame of each window: where it opens, and its size with the frame.
std::vector<QRect> planWindows(const Desk& desk);

// A frame moved, and for a window that may be made smaller (least below
// its size) shrunk, until it lies wholly on one of the screens' available
// areas: the one it overlaps most, or the first when it overlaps none (a
// place remembered on a monitor since removed, or on a larger screen).
// A window larger than the screen that cannot shrink keeps its top-left
// corner, and so its title bar, on the screen.
QRect keepOnScreen(const QRect& frame, const QList<QRect>& screens, const QSize& leastFrame);

}  // namespace pf

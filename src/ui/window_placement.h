#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace pf {

// Where the three child windows open (node, member, results, in this
// order): on the screen, off MAIN's menu bar, and so that none covers
// another's buttons, whichever of them is in front. On a screen wide enough
// they do not overlap at all; on a small one (1366×768) they stand as a
// staircase, each a step up and to the right of the one before, its
// buttons and the left of its title bar clear of the others. Only when MAIN
// stands where no such room is left (low and right on a small screen) may
// a child window lie over MAIN's menu bar.
struct ChildWindows {
    QRect screen;     // the screen's available area
    QRect mainFrame;  // MAIN with its frame
    QRect menuBar;    // MAIN's menu bar
    QMargins frame;   // the window manager's frame around a client area
    std::array<QSize, 3> clients;  // the client areas
    std::array<QRect, 3> buttons;  // the buttons, on each client area
};

// The top-left corner of each window's frame.
std::array<QPoint, 3> placeChildWindows(const ChildWindows& windows);

}  // namespace pf

#pragma once

// Grid frames: the elevation of a building as an engineer models it, a
// column line every 6 m and a floor every 3.5 m, every column and every
// beam rigid, the bases fixed (and tied by ground beams). A grid of
// `lines` column lines and `levels` levels (the ground included) has
// lines × levels nodes and 2 · lines · levels − lines − levels members:
// 100 × 100 gives 10,000 nodes and 19,800 members, the tables' size.
//
// Nodes are numbered level by level from the ground up, left to right;
// members are the columns of each storey, then that floor's beams.
// Loads: gravity at every node above the ground and, unless the frame is
// to stay symmetric, a sway load at the left end of every floor.

#include <string>

#include "files/model_file.h"
#include "support/worked_examples.h"

namespace pf::test {

struct GridFrame {
    int lines = 10;
    int levels = 10;
    bool sway = true;
    std::string gravity = "-20";  // kN at every node above the ground
    std::string swayLoad = "10";  // kN at the left end of every floor

    int nodes() const { return lines * levels; }
    int members() const { return 2 * lines * levels - lines - levels; }
    int node(int line, int level) const { return level * lines + line + 1; }  // both from 0
};

// The frame's texts as typed: the node rows (9 cells) and member rows (8).
struct GridTexts {
    std::string np, ne;
    Rows nodes, members;
};

inline GridTexts gridFrameTexts(const GridFrame& g) {
    GridTexts t;
    for (int level = 0; level < g.levels; ++level) {
        // 3.5 m storeys written as the decimal an engineer would type.
        const int cm = 350 * level;
        const std::string y = std::to_string(cm / 100) + "." + std::to_string(cm % 100 / 10);
        for (int line = 0; line < g.lines; ++line) {
            const bool ground = level == 0;
            const std::string fixed = ground ? "1" : "0";
            const std::string px = g.sway && !ground && line == 0 ? g.swayLoad : "0";
            t.nodes.push_back({std::to_string(6 * line), y, fixed, fixed, fixed, px, ground ? "0" : g.gravity, "0",
                               ground ? "柱脚" : ""});
        }
    }
    for (int level = 0; level < g.levels; ++level) {
        if (level > 0) {
            for (int line = 0; line < g.lines; ++line) {
                t.members.push_back({std::to_string(g.node(line, level - 1)), std::to_string(g.node(line, level)), "1",
                                     "1", "20500", "218", "32767", "柱"});
            }
        }
        for (int line = 0; line + 1 < g.lines; ++line) {
            t.members.push_back({std::to_string(g.node(line, level)), std::to_string(g.node(line + 1, level)), "1", "1",
                                 "20500", "120", "28700", level == 0 ? "基礎梁" : "梁"});
        }
    }
    t.np = std::to_string(t.nodes.size());
    t.ne = std::to_string(t.members.size());
    return t;
}

// The same texts as a model file holds them, for the model-file writer.
inline void putGridFrame(const GridTexts& t, ModelTexts& into) {
    into.np = t.np;
    into.ne = t.ne;
    for (std::size_t k = 0; k < t.nodes.size(); ++k) {
        for (std::size_t c = 0; c < t.nodes[k].size(); ++c) {
            into.NODE_BUF(static_cast<int>(k) + 1, static_cast<int>(c) + 1) = t.nodes[k][c];
        }
    }
    for (std::size_t m = 0; m < t.members.size(); ++m) {
        for (std::size_t c = 0; c < t.members[m].size(); ++c) {
            into.MEMB_BUF(static_cast<int>(m) + 1, static_cast<int>(c) + 1) = t.members[m][c];
        }
    }
}

}  // namespace pf::test

#pragma once

// The frames the analysis benchmarks share.

#include <optional>
#include <string>

#include "tables/tables.h"

namespace pf::bench {

void typeCell(TextGrid& grid, int row, int col, const std::string& text) {
    grid.setRow(row);
    grid.setCol(col);
    grid.setText(text);
}

// A multi-bay, multi-storey frame numbered floor by floor from the fixed
// bases up: `columns` columns 6 m apart, `levels` levels 3.5 m apart (the
// bases included). Every column is there; beams are laid from the roof down
// until the frame has `members` members. Wind at the left end of every
// floor, gravity at every node above the bases.
void typeFrame(Tables& t, int columns, int levels, int members) {
    int node = 0;
    for (int level = 0; level < levels; ++level) {
        for (int c = 0; c < columns; ++c) {
            ++node;
            const bool base = level == 0;
            const std::string fixed = base ? "1" : "0";
            const std::string cells[8] = {
                std::to_string(6 * c),          std::to_string(3.5 * level), fixed, fixed, fixed,
                !base && c == 0 ? "12.5" : "0", base ? "0" : "-30.25",       "0"};
            for (int col = 1; col <= 8; ++col) typeCell(t.nodeGrid, node, col, cells[col - 1]);
        }
    }
    t.nodeCountText.setText(std::to_string(node));

    const int columnMembers = columns * (levels - 1);
    int beams = members - columnMembers;  // the ones that fit, top floors first
    int member = 0;
    auto add = [&](int i, int j, const char* e, const char* a, const char* inertia) {
        ++member;
        const std::string cells[7] = {std::to_string(i), std::to_string(j), "1", "1", e, a, inertia};
        for (int col = 1; col <= 7; ++col) typeCell(t.memberGrid, member, col, cells[col - 1]);
    };
    for (int level = 1; level < levels; ++level) {
        for (int c = 0; c < columns; ++c) {
            add((level - 1) * columns + c + 1, level * columns + c + 1, "20500", "218", "32767");
        }
        const int beamsHere = std::min(columns - 1, std::max(0, beams - (columns - 1) * (levels - 1 - level)));
        for (int c = 0; c < beamsHere; ++c) {
            add(level * columns + c + 1, level * columns + c + 2, "20500", "120", "28700");
        }
    }
    t.memberCountText.setText(std::to_string(member));
}

}  // namespace pf::bench

#pragma once

#include <string>
#include <vector>

#include "model/tables.h"
#include "report/frame_result.h"

namespace pf {

// A part of the model tables the figure had to leave out, with the place
// the user finds it: the table, the row (0 for the count box) and the
// column of the grid (0 for the count box or a whole row).
struct UnreadCell {
    enum class Table { Nodes, Members };
    enum class Why {
        NotANumber,   // "1..2", "x": the conversion refuses it
        Empty,        // a cell the model needs and the user has not typed yet
        EmptyRow,     // every cell of a row within the count is empty
        CountRange,   // a count outside 0..100
        NoSuchNode,   // a member end naming a node the table does not hold
        ZeroLength,   // a member whose ends stand at one point
    };
    Table table = Table::Nodes;
    int row = 0;
    int col = 0;
    Why why = Why::NotANumber;
    std::string text;  // the cell as typed

    bool operator==(const UnreadCell&) const = default;
};

// One line for the list under the drawing, e.g.
//   節点 3 の 荷重 Y「1..2」が読めません
//   部材 2 の J 端番号: 節点 7 はありません
std::string describe(const UnreadCell& cell);

// The model as the tables stand, for the load panel: what a run would read,
// as far as it reads. The node rows and member rows that the entry windows'
// confirm would refuse are left out and listed; a load that does not read is
// left out of its node (the run reads loads apart from the node rows) and
// listed; a member is left out when an end node is left out, named outside
// the table (listed) or at the other end's point (listed). When a count does
// not read, the rows up to the last one typed are taken, so the picture
// still shows what was typed. Units are the analysis' own (cm, kN, kN·cm);
// displacements and forces are zero.
struct TypedModel {
    FrameResult frame;
    std::vector<UnreadCell> unread;  // in table order: nodes, then members
};

TypedModel typedModel(const Tables& tables);

}  // namespace pf

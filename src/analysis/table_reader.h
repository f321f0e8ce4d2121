#pragma once

// The one reader of the entry tables. The run, the confirm buttons and the
// figure window all read a cell through the rules here, so a cell one of
// them refuses is refused by all of them, for the same reason: a support
// code of 2 is refused by 確定終了 as it is by the run, and the figure lists
// it with the same words.
//
// Every refusal names its place: the table, the row (0 for the count box)
// and the column, e.g.
//   節点 3 の 支持 X「2」は 0 でも 1 でもありません
//   部材 10 の J 端番号: 節点 12 はありません（節点数 11）
//   節点 2 の 荷重 Y「20kN」が読めません

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/frame_solve.h"
#include "tables/tables.h"

namespace pf {

struct CellFault {
    enum class Table { Nodes, Members };
    enum class Why {
        NotANumber,  // "1..2", "20kN", "1,5": the conversion refuses it
        Empty,       // a cell the model needs and the user has not typed yet
        EmptyRow,    // every cell of a row within the count is empty (the figure's list)
        TooLarge,    // a coordinate or a moment that overflows once in cm
        CountRange,  // a count below 0 or above its table's rows (10,000 nodes, 20,000 members)
        NotACode,    // a support or end code other than 0 or 1
        NoSuchNode,  // a member end naming a node the node table does not hold
        ZeroLength,  // a member whose ends stand at one point
    };
    Table table = Table::Nodes;
    int row = 0;  // 0: the count box
    int col = 0;  // 0: the count box or the whole row
    Why why = Why::NotANumber;
    std::string text;  // the cell as typed
    // NoSuchNode: the nodes the table holds; ZeroLength: the end nodes.
    int nodeCount = 0;
    int ni = 0, nj = 0;

    bool operator==(const CellFault&) const = default;
};

// Whether a cell holds nothing but blanks (the ideographic space among
// them): such a cell is empty to every reader.
bool blankCell(std::string_view text);

// One line, without a closing 。: for the list under the figure and, with
// one, for the line under a message box's first line.
std::string describe(const CellFault& fault);

// A count box: the whole value it holds (nullopt when it does not convert:
// the fault says why), and the fault of a value outside 0 to the table's
// limit (tableLimit).
struct CountRead {
    std::optional<int> value;
    std::optional<CellFault> fault;
};
CountRead readCount(CellFault::Table table, const std::string& text);
// The rows a table holds, the most its count may name: kMaxNodes or kMaxMembers.
int tableLimit(CellFault::Table table);

// The nodes a member may name, from the node count box as it stands: a
// count that does not read, or lies outside 0..10000, is that table's own
// fault, and members are then not checked against it.
std::optional<int> nodesInTable(const Tables& tables);

// Reads the rows of one entry table. Each value is stored as soon as it
// reads, with its text, so a reader that stops keeps what it stored before.
//
// Walking (the run and the confirm buttons): every cell is reached through
// the grid's current cell, so the cell editor follows; the first fault ends
// the row's reading and the current cell stays on that cell.
// Looking (the figure): the cells are read in place and every fault of the
// row is listed.
class TableReader {
public:
    TableReader(TextGrid& grid, CellFault::Table table, std::vector<CellFault>& faults);
    TableReader(const TextGrid& grid, CellFault::Table table, std::vector<CellFault>& faults);

    // X and Y (cm) and the three support codes of node row k.
    bool nodePlace(int k, NodeInput& node);
    // The three loads of node row k (kN, kN, kN·cm).
    bool nodeLoads(int k, NodeInput& node);
    // Member row m: its end nodes, checked against nodeCount when it is
    // known, its end codes, E, A and I.
    bool member(int m, MemberInput& member, std::optional<int> nodeCount);

private:
    const std::string& cell(int row, int col);
    // Lists the fault; true when the reading goes on past it.
    bool refuse(int row, int col, CellFault::Why why, const std::string& text, int nodeCount = 0);
    std::optional<double> real(int row, int col, double scale);
    std::optional<int> code(int row, int col);
    std::optional<int> endNode(int row, int col, std::optional<int> nodeCount);

    const TextGrid& grid_;
    TextGrid* walked_;
    CellFault::Table table_;
    std::vector<CellFault>& faults_;
};

}  // namespace pf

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
//   部材荷重 3 の a (m)「7」は部材 2 の長さ 6.00 m を超えています

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/exact_geometry.h"
#include "analysis/frame_solve.h"
#include "analysis/member_loads.h"
#include "tables/tables.h"

namespace pf {

struct CellFault {
    enum class Table { Nodes, Members, Loads };
    enum class Why {
        NotANumber,  // "1..2", "20kN", "1,5": the conversion refuses it
        Empty,       // a cell the model needs and the user has not typed yet
        EmptyRow,    // every cell of a row within the count is empty (the figure's list)
        TooLarge,    // a coordinate or a moment that overflows once in cm
        CountRange,  // a count below 0 or above its table's rows (10,000 nodes, 20,000 members, 40,000 loads)
        NotACode,    // a support or end code other than 0 or 1; a load's kind other than 1-4, direction other than 1-3
        NoSuchNode,  // a member end naming a node the node table does not hold
        ZeroLength,  // a member whose ends stand at one point
        NoSuchMember,  // a load naming a member the member table does not hold
        NotUsed,       // 値2 other than 0 on a load that is not 台形, a on one that is not 集中
        PointOutside,  // a point load's a below 0 or beyond its member's length
    };
    Table table = Table::Nodes;
    int row = 0;  // 0: the count box
    int col = 0;  // 0: the count box or the whole row
    Why why = Why::NotANumber;
    std::string text;  // the cell as typed
    // NoSuchNode: the nodes the table holds; ZeroLength: the end nodes.
    int nodeCount = 0;
    int ni = 0, nj = 0;
    // NoSuchMember: the members the table holds; PointOutside: the member
    // and its length as the member table prints it ("6.00", in m).
    int memberCount = 0;
    int member = 0;
    std::string lengthText = {};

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
// An empty 荷重数 box is a model without member loads: the count reads
// as 0 there, where an empty 節点数 or 部材数 is a fault.
//
// The rows a table holds, the most its count may name: kMaxNodes,
// kMaxMembers or kMaxMemberLoads.
int tableLimit(CellFault::Table table);

// The nodes a member may name, from the node count box as it stands: a
// count that does not read, or lies outside 0..10000, is that table's own
// fault, and members are then not checked against it.
std::optional<int> nodesInTable(const Tables& tables);
// The same for the members a load may name.
std::optional<int> membersInTable(const Tables& tables);

// The length of member m as the node and member tables stand, for a point
// load's a: its square, exact from the typed decimals (m²), so that a
// typed as the length of a 3-4-5 rafter, 5, is on the member however the
// coordinates round in binary. Nothing when a cell it needs does not read:
// that cell is its own table's fault.
std::optional<ExactDecimal> squaredLength(const Tables& tables, int m);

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
    // Load row r of the 部材荷重 table, in the analysis' units (kN/cm,
    // kN, kN/cm³, cm): its member checked against the member table as
    // tables holds it, when that reads, and a point load's a against the
    // member's length.
    bool memberLoad(int r, MemberLoadInput& load, const Tables& tables);

private:
    const std::string& cell(int row, int col);
    // Lists the fault; true when the reading goes on past it.
    bool refuse(int row, int col, CellFault::Why why, const std::string& text, int nodeCount = 0);
    std::optional<double> real(int row, int col, double scale);
    std::optional<int> code(int row, int col);
    std::optional<int> endNode(int row, int col, std::optional<int> nodeCount);
    std::optional<int> loadCode(int row, int col, int last);
    std::optional<int> loadedMember(int row, int col, std::optional<int> memberCount);
    // A cell only some kinds use: 0 or empty for the others.
    bool unused(int row, int col, std::string& text);

    const TextGrid& grid_;
    TextGrid* walked_;
    CellFault::Table table_;
    std::vector<CellFault>& faults_;
};

}  // namespace pf

#pragma once

#include <functional>

#include <string>
#include <string_view>

#include "tables/checked_array.h"
#include "tables/tables.h"

namespace pf {

// The texts a model file holds: the count texts exactly as typed and the
// rows they name, row k of a buffer being row k of its grid (columns 1..9 of
// the node table, 1..8 of the member table, 1..7 of the member-load table;
// row and column 0 unused). A program keeps one for its whole life
// (NODE_BUF, MEMB_BUF and LOAD_BUF), so that a file read only in part leaves
// what it read there. The buffers hold the largest tables, but take memory
// only for the rows a model has used.
//
// The member loads are the file's last part, and only when the 荷重数 box
// names at least one row: a model without them is written byte for byte as
// before they existed, and a file without the part opens with an empty
// table and an empty 荷重数 (nl).
struct ModelTexts {
    std::string np, ne, nl;
    RowBlocks2<std::string, 0, kMaxNodes, 0, kNodeCols - 1> NODE_BUF;
    RowBlocks2<std::string, 0, kMaxMembers, 0, kMemberCols - 1> MEMB_BUF;
    RowBlocks2<std::string, 0, kMaxMemberLoads, 0, kLoadCols - 1> LOAD_BUF;
};

// The number of table rows a count text stands for, as a loop bound: rows
// k = 1, 2, ... are copied while k does not exceed it, so 2.5 copies rows 1
// and 2 and anything below 1 none. A text that does not convert throws
// Failure(BadCell).
double rowBound(const std::string& countText);
// The same for the 荷重数 box, which may be left empty: no rows.
double loadRowBound(const std::string& countText);

// The bytes of a model file (CP932, quoted items, CR LF) into texts. Files
// of older versions, which wrote a quote inside a text unchanged, are read
// by their rule when ours leaves them short of items. Throws Failure: a
// count that does not convert or names more rows than its table has
// (「節点数「10001」は上限の 10000 を超えています」), a file that runs
// out of items, bytes that are not CP932.
void parseModel(std::string_view bytes, ModelTexts& into);

// The bytes of a model file holding the texts. Throws Failure: a count text
// that does not convert or names more rows than its table has, a text that CP932
// cannot hold.
std::string modelFileBytes(const ModelTexts& texts);

// The three tables into texts, cell by cell through each grid's current cell so
// that the cell editors follow the walk, both read whole before anything is
// written. Throws Failure as modelFileBytes does, having read the rows
// before the one that failed.
//
// Both walk in blocks of rows, each one walk of its grid (the views catch
// up once a block); rowsDone, when given, is told the rows of both tables
// done so far after each block, for a desktop to repaint between them.
void takeModel(Tables& tables, ModelTexts& into, const std::function<void(int)>& rowsDone = {});

// The texts into the three tables: the rows that hold text emptied, the count
// boxes set and the rows they name filled, through the current cell.
void putModel(const ModelTexts& texts, Tables& tables, const std::function<void(int)>& rowsDone = {});

}  // namespace pf

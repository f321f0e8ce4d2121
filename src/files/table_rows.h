#pragma once

#include <string>

#include "files/item_writer.h"
#include "tables/failure.h"
#include "tables/table_layouts.h"
#include "tables/text_grid.h"

namespace pf {

// The rows of a table on their way between a grid and a file, for the model
// file (data rows 1..count, columns from 1) and the results file (the heading
// row 0 and the label column 0 included). The bound is a count as the
// program reads it: a count typed as 2.5 bounds rows 1 and 2, and one above
// the table's rows (10,000 nodes, 20,000 members) runs into a row that
// neither the grids nor the buffers have.

inline void checkRow(int k, int lastRow) {
    if (k > lastRow) {
        throw Failure(FailureKind::OutsideArray,
                      "表に " + std::to_string(k) + " 行目はありません（" + std::to_string(lastRow) + " 行まで）");
    }
}

// Grid -> buffer, through the current cell so that the cell editor follows.
template <class Bound, class Buffer>
void copyRows(TextGrid& grid, int firstRow, Bound lastRow, int firstCol, Buffer& buffer) {
    for (int k = firstRow; k <= lastRow; ++k) {
        checkRow(k, grid.rowCount() - 1);
        for (int c = firstCol; c < grid.colCount(); ++c) buffer(k, c) = grid.readCell(k, c);
    }
}

// One line of items a row, rows firstRow..lastRow of a table of
// tableRows rows; cell(k, c) gives the text of row k, column c.
template <class Bound, class Cell>
void writeRows(ItemWriter& out, int firstRow, Bound lastRow, int tableRows, int firstCol, int colCount,
               const Cell& cell) {
    for (int k = firstRow; k <= lastRow; ++k) {
        checkRow(k, tableRows);
        for (int c = firstCol; c < colCount; ++c) out.writeItem(cell(k, c));
        out.endLine();
    }
}

}  // namespace pf

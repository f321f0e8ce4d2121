#include "files/results_file.h"

#include "files/cp932.h"
#include "files/item_writer.h"
#include "model/failure.h"
#include "model/table_layouts.h"

namespace pf {

namespace {

// Row k of a loop bounded by a count; a count above 100 runs into row 101,
// which neither the grids nor the buffers have.
void checkRow(int k) {
    if (k > kMaxRows) {
        throw Failure(FailureKind::OutsideArray, "row " + std::to_string(k) + " is beyond the last row");
    }
}

template <class Buffer>
void copyRows(TextGrid& grid, int lastRow, Buffer& buffer) {
    for (int k = 0; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = 0; c < grid.colCount(); ++c) buffer(k, c) = grid.readCell(k, c);
    }
}

// Rows 0..lastRow of a table, cell(k, c) giving the text of row k, column c.
template <class Cell>
void writeRows(ItemWriter& out, int lastRow, int colCount, const Cell& cell) {
    for (int k = 0; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = 0; c < colCount; ++c) out.writeItem(cell(k, c));
        out.endLine();
    }
}

}  // namespace

void takeResults(Tables& tables, ResultRows rows, ResultTexts& into) {
    into.rows = rows;
    copyRows(tables.dispGrid, rows.np, into.DISP_BUF);
    copyRows(tables.forceGrid, rows.ne, into.FORCE_BUF);
}

std::string resultsFileBytes(const ResultTexts& texts) {
    ItemWriter out;
    writeRows(out, texts.rows.np, kDispCols, texts.DISP_BUF);
    writeRows(out, texts.rows.ne, kForceCols, texts.FORCE_BUF);
    return encodeCp932(out.text());
}

std::string resultsFileBytes(const Tables& tables, ResultRows rows) {
    const auto cellOf = [](const TextGrid& grid) {
        return [&grid](int r, int c) -> const std::string& { return grid.cell(r, c); };
    };
    ItemWriter out;
    writeRows(out, rows.np, kDispCols, cellOf(tables.dispGrid));
    writeRows(out, rows.ne, kForceCols, cellOf(tables.forceGrid));
    return encodeCp932(out.text());
}

}  // namespace pf

#include "files/results_file.h"

#include "files/cp932.h"
#include "files/item_writer.h"
#include "model/failure.h"
#include "model/table_layouts.h"

namespace pf {

namespace {

template <class Buffer>
void copyRows(TextGrid& grid, int lastRow, Buffer& buffer) {
    for (int k = 0; k <= lastRow; ++k) {
        if (k > kMaxRows) {
            throw Failure(FailureKind::OutsideArray, "row " + std::to_string(k) + " is beyond the last row");
        }
        for (int c = 0; c < grid.colCount(); ++c) buffer(k, c) = grid.readCell(k, c);
    }
}

template <class Buffer>
void writeRows(ItemWriter& out, int lastRow, int colCount, const Buffer& buffer) {
    for (int k = 0; k <= lastRow; ++k) {
        for (int c = 0; c < colCount; ++c) out.writeItem(buffer(k, c));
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

}  // namespace pf

#include "files/results_file.h"

#include "files/cp932.h"
#include "files/item_writer.h"
#include "files/table_rows.h"
#include "model/failure.h"
#include "model/table_layouts.h"

namespace pf {

void takeResults(Tables& tables, ResultRows rows, ResultTexts& into) {
    into.rows = rows;
    copyRows(tables.dispGrid, 0, rows.np, 0, into.DISP_BUF);
    copyRows(tables.forceGrid, 0, rows.ne, 0, into.FORCE_BUF);
}

std::string resultsFileBytes(const ResultTexts& texts) {
    ItemWriter out;
    writeRows(out, 0, texts.rows.np, 0, kDispCols, texts.DISP_BUF);
    writeRows(out, 0, texts.rows.ne, 0, kForceCols, texts.FORCE_BUF);
    return encodeCp932(out.text());
}

std::string resultsFileBytes(const Tables& tables, ResultRows rows) {
    const auto cellOf = [](const TextGrid& grid) {
        return [&grid](int r, int c) -> const std::string& { return grid.cell(r, c); };
    };
    ItemWriter out;
    writeRows(out, 0, rows.np, 0, kDispCols, cellOf(tables.dispGrid));
    writeRows(out, 0, rows.ne, 0, kForceCols, cellOf(tables.forceGrid));
    return encodeCp932(out.text());
}

}  // namespace pf

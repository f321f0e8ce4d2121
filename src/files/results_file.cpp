#include "files/results_file.h"

#include "files/cp932.h"
#include "files/item_writer.h"
#include "files/table_rows.h"
#include "model/failure.h"
#include "model/table_layouts.h"

namespace pf {

namespace {

// The member-force rows as a file holds them: the heading row of results
// files, the rows of the table below it.
template <class Cell>
auto forceRowsOf(const Cell& cell) {
    return [&cell](int r, int c) -> const std::string& {
        return r == 0 ? forceFileHeadings()[static_cast<std::size_t>(c)] : cell(r, c);
    };
}

}  // namespace

void takeResults(Tables& tables, ResultRows rows, ResultTexts& into) {
    into.rows = rows;
    copyRows(tables.dispGrid, 0, rows.np, 0, into.DISP_BUF);
    copyRows(tables.forceGrid, 0, rows.ne, 0, into.FORCE_BUF);
}

std::string resultsFileBytes(const ResultTexts& texts) {
    ItemWriter out;
    writeRows(out, 0, texts.rows.np, 0, kDispCols, texts.DISP_BUF);
    const auto buffered = [&texts](int r, int c) -> const std::string& { return texts.FORCE_BUF(r, c); };
    writeRows(out, 0, texts.rows.ne, 0, kForceCols, forceRowsOf(buffered));
    return encodeCp932(out.text());
}

std::string resultsFileBytes(const Tables& tables, ResultRows rows) {
    const auto cellOf = [](const TextGrid& grid) {
        return [&grid](int r, int c) -> const std::string& { return grid.cell(r, c); };
    };
    ItemWriter out;
    writeRows(out, 0, rows.np, 0, kDispCols, cellOf(tables.dispGrid));
    const auto forces = cellOf(tables.forceGrid);
    writeRows(out, 0, rows.ne, 0, kForceCols, forceRowsOf(forces));
    return encodeCp932(out.text());
}

}  // namespace pf

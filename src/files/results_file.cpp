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

std::string resultsFileBytes(const PrintedResults& printed) {
    // The headings and labels as the grids hold them, from the same format
    // strings: the file reads the same whether or not a window showed it.
    const TextGrid disp(kTableRows, kDispCols, displacementGridFormat());
    const TextGrid force(kTableRows, kForceCols, forceGridFormat());
    const int np = static_cast<int>(printed.displacement.size());
    const int ne = static_cast<int>(printed.member.size());
    const auto dispCell = [&](int r, int c) -> const std::string& {
        if (r == 0 || c == 0) return disp.cell(r, c);
        return printed.displacement[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    };
    const auto forceCell = [&](int r, int c) -> const std::string& {
        if (c == 0) return force.cell(r, c);
        return printed.member[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    };
    ItemWriter out;
    writeRows(out, 0, np, 0, kDispCols, dispCell);
    writeRows(out, 0, ne, 0, kForceCols, forceRowsOf(forceCell));
    return encodeCp932(out.text());
}

}  // namespace pf

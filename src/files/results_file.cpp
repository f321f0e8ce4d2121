#include "files/results_file.h"

#include "files/cp932.h"
#include "files/item_writer.h"
#include "files/table_rows.h"
#include "tables/failure.h"
#include "tables/table_layouts.h"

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
    writeRows(out, 0, texts.rows.np, kMaxNodes, 0, kDispCols, texts.DISP_BUF);
    const auto buffered = [&texts](int r, int c) -> const std::string& { return texts.FORCE_BUF(r, c); };
    writeRows(out, 0, texts.rows.ne, kMaxMembers, 0, kForceCols, forceRowsOf(buffered));
    return encodeCp932(out.text());
}

std::string resultsFileBytes(const PrintedResults& printed) {
    // The headings as the grids hold them, from the same format strings,
    // and the row labels as the grids number them: the file reads the same
    // whether or not a window showed it.
    const TextGrid disp(1, kDispCols, displacementGridFormat());
    const TextGrid force(1, kForceCols, forceGridFormat());
    const int np = static_cast<int>(printed.displacement.size());
    const int ne = static_cast<int>(printed.member.size());
    std::string label;
    const auto dispCell = [&](int r, int c) -> const std::string& {
        if (r == 0) return disp.cell(r, c);
        if (c == 0) return label = rowLabel(r);
        return printed.displacement[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    };
    const auto forceCell = [&](int r, int c) -> const std::string& {
        if (c == 0) return r == 0 ? force.cell(0, 0) : label = rowLabel(r);
        return printed.member[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    };
    ItemWriter out;
    writeRows(out, 0, np, kMaxNodes, 0, kDispCols, dispCell);
    writeRows(out, 0, ne, kMaxMembers, 0, kForceCols, forceRowsOf(forceCell));
    return encodeCp932(out.text());
}

}  // namespace pf

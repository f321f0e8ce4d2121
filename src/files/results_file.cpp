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

// The span table as a file holds it: the member's number where the grid
// has its row label, so that a reader finds member 3's values by " 3 " as
// in the member-force table above; the first heading is that table's.
template <class Cell>
auto spanRowsOf(const Cell& cell) {
    return [&cell](int r, int c) -> const std::string& {
        return r == 0 && c == 1 ? forceFileHeadings()[0] : cell(r, c);
    };
}

constexpr int kSpanFirstCol = 1;  // the grid's row label is not written

// The rows of the span grid that hold a member: those the last run wrote.
int spanRowsShown(const TextGrid& grid) {
    int r = 0;
    while (r + 1 < grid.rowCount() && !grid.cell(r + 1, 1).empty()) ++r;
    return r;
}

}  // namespace

void takeResults(Tables& tables, ResultRows rows, ResultTexts& into) {
    into.rows = rows;
    copyRows(tables.dispGrid, 0, rows.np, 0, into.DISP_BUF);
    copyRows(tables.forceGrid, 0, rows.ne, 0, into.FORCE_BUF);
    into.spanRows = spanRowsShown(tables.spanGrid);
    if (into.spanRows > 0) copyRows(tables.spanGrid, 0, into.spanRows, 0, into.SPAN_BUF);
}

std::string resultsFileBytes(const ResultTexts& texts) {
    ItemWriter out;
    writeRows(out, 0, texts.rows.np, kMaxNodes, 0, kDispCols, texts.DISP_BUF);
    const auto buffered = [&texts](int r, int c) -> const std::string& { return texts.FORCE_BUF(r, c); };
    writeRows(out, 0, texts.rows.ne, kMaxMembers, 0, kForceCols, forceRowsOf(buffered));
    if (texts.spanRows > 0) {
        std::string label;
        const auto span = [&](int r, int c) -> const std::string& {
            // The grid's 部材 column holds the number; the file labels it.
            if (r > 0 && c == 1) return label = " " + texts.SPAN_BUF(r, c) + " ";
            return texts.SPAN_BUF(r, c);
        };
        writeRows(out, 0, texts.spanRows, kMaxMembers, kSpanFirstCol, kSpanCols, spanRowsOf(span));
    }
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
    const int spans = static_cast<int>(printed.span.size());
    if (spans > 0) {
        const TextGrid span(1, kSpanCols, spanGridFormat());
        const auto spanCell = [&](int r, int c) -> const std::string& {
            if (r == 0) return span.cell(r, c);
            const PrintedResults::SpanCells& row = printed.span[static_cast<std::size_t>(r - 1)];
            if (c == 1) return label = rowLabel(row.member);
            return row.cells[static_cast<std::size_t>(c - 2)];
        };
        writeRows(out, 0, spans, kMaxMembers, kSpanFirstCol, kSpanCols, spanRowsOf(spanCell));
    }
    return encodeCp932(out.text());
}

}  // namespace pf

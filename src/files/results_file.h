#pragma once

#include <string>

#include "analysis/frame_solve.h"
#include "tables/checked_array.h"
#include "tables/tables.h"

namespace pf {

// How many rows of each result table a results file holds: the counts of the
// last table readers, whatever the tables show. Below 0 a table has no line
// at all, not even its headings.
struct ResultRows {
    int np = 0;
    int ne = 0;
};

// The texts a results file holds, headings (row 0) and row labels (column 0)
// included: DISP_BUF and FORCE_BUF, kept by a program for its whole life.
struct ResultTexts {
    ResultRows rows;
    RowBlocks2<std::string, 0, kMaxNodes, 0, kDispCols - 1> DISP_BUF;
    RowBlocks2<std::string, 0, kMaxMembers, 0, kForceCols - 1> FORCE_BUF;
};

// Rows 0..np of the displacement table and 0..ne of the member-force table
// into texts, through each grid's current cell. A count above the table's
// rows throws Failure(OutsideArray) at the first row past them.
void takeResults(Tables& tables, ResultRows rows, ResultTexts& into);

// The bytes of a results file (CP932, quoted items, CR LF) holding the
// texts, but for the member-force heading row, which is the file's own
// (forceFileHeadings): the grid names the ends, the file keeps the row other
// tools read. Throws Failure for a text that CP932 cannot hold.
std::string resultsFileBytes(const ResultTexts& texts);

// The same bytes from a run's printed cells, without the grids: for a run
// that never writes them (the batch runner), whose file then cannot differ
// from the reactions file and the figure by a last digit. The headings and
// row labels are the result tables' own; the rows are the run's nodes and
// members (above 10,000 nodes or 20,000 members a Failure(OutsideArray),
// as from the tables).
std::string resultsFileBytes(const PrintedResults& printed);

}  // namespace pf

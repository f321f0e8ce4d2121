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
// included: DISP_BUF and FORCE_BUF, kept by a program for its whole life;
// SPAN_BUF the values along loaded members, rows 0..spanRows (none at all
// when spanRows is 0: a model without member loads writes no third table).
struct ResultTexts {
    ResultRows rows;
    RowBlocks2<std::string, 0, kMaxNodes, 0, kDispCols - 1> DISP_BUF;
    RowBlocks2<std::string, 0, kMaxMembers, 0, kForceCols - 1> FORCE_BUF;
    int spanRows = 0;
    RowBlocks2<std::string, 0, kMaxMembers, 0, kSpanCols - 1> SPAN_BUF;
};

// Rows 0..np of the displacement table and 0..ne of the member-force table
// into texts, through each grid's current cell. A count above the table's
// rows throws Failure(OutsideArray) at the first row past them. The span
// table's rows are those it shows: the run that wrote it emptied the rest.
void takeResults(Tables& tables, ResultRows rows, ResultTexts& into);

// The bytes of a results file (CP932, quoted items, CR LF) holding the
// texts, but for the member-force heading row, which is the file's own
// (forceFileHeadings): the grid names the ends, the file keeps the row other
// tools read. Throws Failure for a text that CP932 cannot hold.
//
// After the member forces, when the run loaded members, a third table:
//   " 部材 ","最大M位置(m)","最大M(kN・m)","中央M(kN・m)"
//   " 3 ","3.00","45.00","45.00"
// a row a loaded member, labelled by its number as the other tables label
// their rows (not by the row's own place: member 3 may be the first loaded).
std::string resultsFileBytes(const ResultTexts& texts);

// The same bytes from a run's printed cells, without the grids: for a run
// that never writes them (the batch runner), whose file then cannot differ
// from the reactions file and the figure by a last digit. The headings and
// row labels are the result tables' own; the rows are the run's nodes and
// members (above 10,000 nodes or 20,000 members a Failure(OutsideArray),
// as from the tables).
std::string resultsFileBytes(const PrintedResults& printed);

}  // namespace pf

#include "files/model_file.h"

#include <algorithm>

#include "analysis/table_reader.h"
#include "files/cp932.h"
#include "files/item_reader.h"
#include "files/item_writer.h"
#include "files/table_rows.h"
#include "tables/cell_value.h"
#include "tables/failure.h"
#include "tables/table_layouts.h"

namespace pf {

namespace {

// The rows a count in the file names; a count that does not read, or names
// more rows than the tables have, makes the file one the program cannot
// have written, and the detail of the failure says which count.
template <class Buffer>
void readRows(ItemReader& in, const std::string& count, const char* which, int maxRows, int colCount, Buffer& buffer,
              double (*bound)(const std::string&) = rowBound) {
    double lastRow = 0;
    try {
        lastRow = bound(count);
    } catch (const Failure&) {
        throw Failure(FailureKind::File, std::string(which) + "「" + count + "」が読めません");
    }
    if (lastRow >= maxRows + 1) {
        throw Failure(FailureKind::File,
                      std::string(which) + "「" + count + "」は上限の " + std::to_string(maxRows) + " を超えています");
    }
    for (int k = 1; k <= lastRow; ++k) {
        for (int c = 1; c < colCount; ++c) buffer(k, c) = in.next();
    }
}

void readModel(std::string_view text, QuoteRule rule, ModelTexts& into) {
    ItemReader in(text, rule);
    into.np = in.next();
    readRows(in, into.np, "節点数", kMaxNodes, kNodeCols, into.NODE_BUF);
    into.ne = in.next();
    readRows(in, into.ne, "部材数", kMaxMembers, kMemberCols, into.MEMB_BUF);
    // The member loads, when the file has them. Past an empty count (a
    // blank line some editors leave at the end) nothing is read.
    into.nl.clear();
    if (in.atEnd()) return;
    into.nl = in.next();
    if (blankCell(into.nl)) {
        into.nl.clear();
        return;
    }
    readRows(in, into.nl, "荷重数", kMaxMemberLoads, kLoadCols, into.LOAD_BUF, loadRowBound);
}

// A block of rows of a walk: about 5 ms of it with the windows shown,
// so that the desktop may repaint every 20 ms or so between blocks.
constexpr int kRowsPerBlock = 250;

// Rows first..bound of a walk, block by block, each block one walk of the
// grid; done counts the rows and step, when given, is told after each.
template <class Rows>
void inBlocks(TextGrid& grid, int first, double bound, int& done, const std::function<void(int)>& step, Rows rows) {
    for (int top = first; top <= bound; top += kRowsPerBlock) {
        const double last = std::min(bound, static_cast<double>(top + kRowsPerBlock - 1));
        {
            const TextGrid::Walk walk(grid);
            rows(top, last);
        }
        done += static_cast<int>(last) - top + 1;
        if (step) step(done);
    }
}

// Empties the rows of a model table that hold text, sets its count and
// fills the rows the count names from the buffer. The rows past the last
// that ever held text are empty already: a table of 10,000 rows is not
// walked to empty a model of 20.
template <class Buffer>
void fillTable(TextGrid& grid, TextBox& countBox, const std::string& countText, const Buffer& buffer, int& done,
               const std::function<void(int)>& step, double (*bound)(const std::string&) = rowBound) {
    int emptied = 0;
    const auto emptiedStep = [&step, &done](int) {
        if (step) step(done);
    };
    inBlocks(grid, 1, grid.rowsInUse(), emptied, emptiedStep, [&grid](int top, double last) {
        for (int k = top; k <= last; ++k) {
            for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, "");
        }
    });
    countBox.setText(countText);
    inBlocks(grid, 1, bound(countText), done, step, [&grid, &buffer](int top, double last) {
        for (int k = top; k <= last; ++k) {
            for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, buffer(k, c));
        }
    });
}

}  // namespace

double rowBound(const std::string& countText) { return realCellValue(countText); }

double loadRowBound(const std::string& countText) { return blankCell(countText) ? 0 : rowBound(countText); }

void parseModel(std::string_view bytes, ModelTexts& into) {
    const std::string text = decodeCp932(bytes);
    try {
        readModel(text, QuoteRule::Doubled, into);
    } catch (const Failure&) {
        // Older versions wrote a quote in a text unchanged, so their remark
        // 12" left the item "12"" that swallows what follows and leaves the
        // file short of items. Such a file is read by their rule, and taken
        // only when that reading is complete; a file that reads by ours
        // never gets here.
        readModel(text, QuoteRule::Older, into);
    }
}

std::string modelFileBytes(const ModelTexts& texts) {
    ItemWriter out;
    out.writeLine({texts.np});
    writeRows(out, 1, rowBound(texts.np), kMaxNodes, 1, kNodeCols, texts.NODE_BUF);
    out.writeLine({texts.ne});
    writeRows(out, 1, rowBound(texts.ne), kMaxMembers, 1, kMemberCols, texts.MEMB_BUF);
    if (const double loads = loadRowBound(texts.nl); loads >= 1) {
        out.writeLine({texts.nl});
        writeRows(out, 1, loads, kMaxMemberLoads, 1, kLoadCols, texts.LOAD_BUF);
    }
    return encodeCp932(out.text());
}

void takeModel(Tables& tables, ModelTexts& into, const std::function<void(int)>& rowsDone) {
    int done = 0;
    into.np = tables.nodeCountText.text();
    inBlocks(tables.nodeGrid, 1, rowBound(into.np), done, rowsDone, [&tables, &into](int top, double last) {
        copyRows(tables.nodeGrid, top, last, 1, into.NODE_BUF);
    });
    into.ne = tables.memberCountText.text();
    inBlocks(tables.memberGrid, 1, rowBound(into.ne), done, rowsDone, [&tables, &into](int top, double last) {
        copyRows(tables.memberGrid, top, last, 1, into.MEMB_BUF);
    });
    into.nl = tables.loadCountText.text();
    inBlocks(tables.memberLoadGrid, 1, loadRowBound(into.nl), done, rowsDone, [&tables, &into](int top, double last) {
        copyRows(tables.memberLoadGrid, top, last, 1, into.LOAD_BUF);
    });
}

void putModel(const ModelTexts& texts, Tables& tables, const std::function<void(int)>& rowsDone) {
    int done = 0;
    fillTable(tables.nodeGrid, tables.nodeCountText, texts.np, texts.NODE_BUF, done, rowsDone);
    fillTable(tables.memberGrid, tables.memberCountText, texts.ne, texts.MEMB_BUF, done, rowsDone);
    fillTable(tables.memberLoadGrid, tables.loadCountText, texts.nl, texts.LOAD_BUF, done, rowsDone, loadRowBound);
}

}  // namespace pf

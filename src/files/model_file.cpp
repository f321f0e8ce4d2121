#include "files/model_file.h"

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

// Empties the rows of a model table that hold text, sets its count and
// fills the rows the count names from the buffer. The rows past the last
// that ever held text are empty already: a table of 10,000 rows is not
// walked to empty a model of 20.
template <class Buffer>
void fillTable(TextGrid& grid, TextBox& countBox, const std::string& countText, const Buffer& buffer,
               double (*bound)(const std::string&) = rowBound) {
    for (int k = 1; k <= grid.rowsInUse(); ++k) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, "");
    }
    countBox.setText(countText);
    const double rows = bound(countText);
    for (int k = 1; k <= rows; ++k) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, buffer(k, c));
    }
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

void takeModel(Tables& tables, ModelTexts& into) {
    into.np = tables.nodeCountText.text();
    copyRows(tables.nodeGrid, 1, rowBound(into.np), 1, into.NODE_BUF);
    into.ne = tables.memberCountText.text();
    copyRows(tables.memberGrid, 1, rowBound(into.ne), 1, into.MEMB_BUF);
    into.nl = tables.loadCountText.text();
    copyRows(tables.memberLoadGrid, 1, loadRowBound(into.nl), 1, into.LOAD_BUF);
}

void putModel(const ModelTexts& texts, Tables& tables) {
    fillTable(tables.nodeGrid, tables.nodeCountText, texts.np, texts.NODE_BUF);
    fillTable(tables.memberGrid, tables.memberCountText, texts.ne, texts.MEMB_BUF);
    fillTable(tables.memberLoadGrid, tables.loadCountText, texts.nl, texts.LOAD_BUF, loadRowBound);
}

}  // namespace pf

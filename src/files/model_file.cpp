#include "files/model_file.h"

#include "files/cp932.h"
#include "files/item_reader.h"
#include "files/item_writer.h"
#include "model/cell_value.h"
#include "model/failure.h"
#include "model/table_layouts.h"

namespace pf {

namespace {

// Row k of a loop bounded by a count; a count above 100 runs into row 101,
// which neither the grids nor the buffers have.
void checkRow(int k) {
    if (k > kMaxRows) {
        throw Failure(FailureKind::OutsideArray, "row " + std::to_string(k) + " is beyond the last row");
    }
}

template <class Buffer>
void readRows(ItemReader& in, double lastRow, int colCount, Buffer& buffer) {
    for (int k = 1; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = 1; c < colCount; ++c) buffer(k, c) = in.next();
    }
}

void readModel(std::string_view text, QuoteRule rule, ModelTexts& into) {
    ItemReader in(text, rule);
    into.np = in.next();
    readRows(in, rowBound(into.np), kNodeCols, into.NODE_BUF);
    into.ne = in.next();
    readRows(in, rowBound(into.ne), kMemberCols, into.MEMB_BUF);
}

template <class Buffer>
void writeRows(ItemWriter& out, double lastRow, int colCount, const Buffer& buffer) {
    for (int k = 1; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = 1; c < colCount; ++c) out.writeItem(buffer(k, c));
        out.endLine();
    }
}

// Grid -> buffer, through the current cell so that the cell editor follows.
template <class Buffer>
void copyRows(TextGrid& grid, double lastRow, Buffer& buffer) {
    for (int k = 1; k <= lastRow; ++k) {
        checkRow(k);
        for (int c = 1; c < grid.colCount(); ++c) buffer(k, c) = grid.readCell(k, c);
    }
}

// Empties rows 1..100 of a model table, sets its count and fills the rows
// the count names from the buffer.
template <class Buffer>
void fillTable(TextGrid& grid, TextBox& countBox, const std::string& countText, const Buffer& buffer) {
    for (int k = 1; k <= kMaxRows; ++k) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, "");
    }
    countBox.setText(countText);
    const double rows = rowBound(countText);
    for (int k = 1; k <= rows; ++k) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(k, c, buffer(k, c));
    }
}

}  // namespace

double rowBound(const std::string& countText) { return realCellValue(countText); }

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
    writeRows(out, rowBound(texts.np), kNodeCols, texts.NODE_BUF);
    out.writeLine({texts.ne});
    writeRows(out, rowBound(texts.ne), kMemberCols, texts.MEMB_BUF);
    return encodeCp932(out.text());
}

void takeModel(Tables& tables, ModelTexts& into) {
    into.np = tables.NP_TEXT.text();
    copyRows(tables.nodeGrid, rowBound(into.np), into.NODE_BUF);
    into.ne = tables.NE_TEXT.text();
    copyRows(tables.memberGrid, rowBound(into.ne), into.MEMB_BUF);
}

void putModel(const ModelTexts& texts, Tables& tables) {
    fillTable(tables.nodeGrid, tables.NP_TEXT, texts.np, texts.NODE_BUF);
    fillTable(tables.memberGrid, tables.NE_TEXT, texts.ne, texts.MEMB_BUF);
}

}  // namespace pf

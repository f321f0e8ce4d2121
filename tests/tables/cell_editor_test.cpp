/*
 * Tests the table editor's key handling, the search for the last filled row, and the paste and
 * copy of tab-separated blocks. Each key case starts from a fresh Tables, puts text in one far
 * cell, sets the current cell and presses one key through editorKeyDown. It then checks that the
 * box text was stored in the starting cell and where the current cell ended. The paste tests run
 * text through pastedBlock into pasteBlock, which clips the block at the table's last row and
 * column and reports what was left out. The copy test checks that copiedBlock output reads back
 * through pastedBlock as the same block.
 */
#include "tables/cell_editor.h"

#include <gtest/gtest.h>

#include "tables/tables.h"

namespace pf {
namespace {

// One key press: the starting cell, the key, the expected result and the cell expected afterwards;
// ctrl defaults to false, so only the Ctrl cases give it.
struct EditorCase {
    const char* name;
    int startRow, startCol;
    int key;
    EditorKeyResult result;
    int endRow, endCol;
    bool ctrl = false;
};

// The cases show the node grid as columns 1..9 and rows 1..10000. Enter in column 9 wraps to
// column 1 of the next row, but is refused in row 10000. Left, Up and Home at an edge report Moved
// even though the cell stays where it is.
TEST(EditorKeyDown, StoresThenMovesOrIsRefused) {
    const EditorCase cases[] = {
        {"Enter in column 1", 3, 1, kKeyEnter, EditorKeyResult::Moved, 3, 2},
        {"Right in column 1", 1, 1, kKeyRight, EditorKeyResult::Moved, 1, 2},
        // Typing a table row after row with Enter alone.
        {"Enter in the last column", 2, 9, kKeyEnter, EditorKeyResult::Moved, 3, 1},
        {"Enter in the last column of the last row", 10000, 9, kKeyEnter, EditorKeyResult::Refused, 10000, 9},
        {"Enter in the last row before its last column", 10000, 4, kKeyEnter, EditorKeyResult::Moved, 10000, 5},
        {"Right in the last column", 2, 9, kKeyRight, EditorKeyResult::Refused, 2, 9},
        {"Left in column 1", 2, 1, kKeyLeft, EditorKeyResult::Moved, 2, 1},
        {"Left in column 4", 2, 4, kKeyLeft, EditorKeyResult::Moved, 2, 3},
        {"Up in row 1", 1, 3, kKeyUp, EditorKeyResult::Moved, 1, 3},
        {"Up in row 5", 5, 3, kKeyUp, EditorKeyResult::Moved, 4, 3},
        {"Down in row 99", 99, 2, kKeyDown, EditorKeyResult::Moved, 100, 2},
        {"Down in row 100", 100, 2, kKeyDown, EditorKeyResult::Moved, 101, 2},
        {"Down in row 10000", 10000, 2, kKeyDown, EditorKeyResult::Refused, 10000, 2},
        {"Home", 7, 6, kKeyHome, EditorKeyResult::Moved, 7, 1},
        {"Home in column 1", 7, 1, kKeyHome, EditorKeyResult::Moved, 7, 1},
        {"End", 7, 2, kKeyEnd, EditorKeyResult::Moved, 7, 9},
        {"End in row 10000", 10000, 2, kKeyEnd, EditorKeyResult::Moved, 10000, 9},
        {"Ctrl+Home", 57, 6, kKeyHome, EditorKeyResult::Moved, 1, 1, true},
        // Row 12 holds the last text (a remark); the typed cell counts too.
        {"Ctrl+End", 3, 2, kKeyEnd, EditorKeyResult::Moved, 12, 9, true},
        {"Ctrl+End from below the last text", 40, 2, kKeyEnd, EditorKeyResult::Moved, 40, 9, true},
    };
    for (const auto& c : cases) {
        Tables t;
        TextGrid& g = t.nodeGrid;
        // Written before the current cell is set, so that Ctrl+End has a filled row (12) to aim
        // for that lies apart from the starting row.
        g.writeCell(12, 9, "柱");
        g.setRow(c.startRow);
        g.setCol(c.startCol);
        EXPECT_EQ(editorKeyDown(g, c.key, "typed", c.ctrl), c.result) << c.name;
        // Checked for every case, Refused ones included: the text is stored before the move is
        // tried.
        EXPECT_EQ(g.cell(c.startRow, c.startCol), "typed") << c.name;
        EXPECT_EQ(g.row(), c.endRow) << c.name;
        EXPECT_EQ(g.col(), c.endCol) << c.name;
    }
}

TEST(EditorKeyDown, OtherKeysStoreNothing) {
    Tables t;
    EXPECT_EQ(editorKeyDown(t.memberGrid, 65, "x"), EditorKeyResult::NotHandled);
    EXPECT_EQ(editorKeyDown(t.memberGrid, 9, "x"), EditorKeyResult::NotHandled);
    EXPECT_EQ(t.memberGrid.cell(1, 1), "");
}

// The empty grid gives 1, not 0. A cell holding "0" counts as filled, and writing "" back into row
// 100 unfills it, so the answer falls back to 4.
TEST(LastFilledRow, IsTheLastRowWithAnyText) {
    Tables t;
    EXPECT_EQ(lastFilledRow(t.nodeGrid), 1);
    t.nodeGrid.writeCell(100, 9, "x");
    t.nodeGrid.writeCell(4, 1, "0");
    EXPECT_EQ(lastFilledRow(t.nodeGrid), 100);
    t.nodeGrid.writeCell(100, 9, "");
    EXPECT_EQ(lastFilledRow(t.nodeGrid), 4);
}

TEST(EditorKeyDown, EmptyBoxEmptiesTheCell) {
    Tables t;
    t.memberGrid.setText("5");
    // An empty box is stored like any text and overwrites the "5".
    editorKeyDown(t.memberGrid, kKeyDown, "");
    EXPECT_EQ(t.memberGrid.cell(1, 1), "");
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// The cases show that one final line break is dropped, so "12.5\n" is one cell, while an empty
// line in the middle becomes a row with one empty cell. Every tab starts a new cell, so "\t" gives
// two empty cells. isBlock is true only when the text holds more than one cell.
TEST(PastedBlock, SplitsRowsAtLineBreaksAndCellsAtTabs) {
    using Block = std::vector<std::vector<std::string>>;
    const struct {
        const char* text;
        Block block;
    } cases[] = {
        {"12.5", {{"12.5"}}},
        {"12.5\n", {{"12.5"}}},  // one spreadsheet cell
        {"1\t2\n3\t4\n", {{"1", "2"}, {"3", "4"}}},
        {"1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"1\r2\r", {{"1"}, {"2"}}},
        {"a\t\tc", {{"a", "", "c"}}},  // an empty cell in the middle empties its cell
        {"1\n\n3", {{"1"}, {""}, {"3"}}},
        {"\t", {{"", ""}}},
        {" 柱 \t-1e3", {{" 柱 ", "-1e3"}}},  // texts as typed
    };
    for (const auto& c : cases) EXPECT_EQ(pastedBlock(c.text), c.block) << c.text;
    EXPECT_FALSE(isBlock("12.5\n"));
    EXPECT_FALSE(isBlock("柱"));
    EXPECT_TRUE(isBlock("1\t2"));
    EXPECT_TRUE(isBlock("1\n2"));
}

// Starting at 19999,7, only the top-left 2×2 of the 3×3 block fits, and the "keep" at 20000,7 is
// overwritten with "4".
TEST(PasteBlock, FillsRightwardsAndDownwardsWithinTheTableAndStaysOnTheFirstCell) {
    Tables t;
    TextGrid& g = t.memberGrid;  // columns 1..8
    g.writeCell(20000, 7, "keep");
    g.moveTo(19999, 7);
    int moves = 0;
    // Counts each change of the current cell made while pasting.
    g.currentCellChanged.connect([&moves] { ++moves; });
    pasteBlock(g, pastedBlock("1\t2\t3\n4\t5\t6\n7\t8\t9\n"));
    EXPECT_EQ(g.cell(19999, 7), "1");
    EXPECT_EQ(g.cell(19999, 8), "2");
    EXPECT_EQ(g.cell(20000, 7), "4");
    EXPECT_EQ(g.cell(20000, 8), "5");
    // Column 9 and row 20001 are not in the table: left out, nothing thrown.
    EXPECT_EQ(g.row(), 19999);
    EXPECT_EQ(g.col(), 7);
    EXPECT_GT(moves, 0);  // walked through the current cell
    EXPECT_EQ(g.cell(19998, 7), "");
}

// What is left out of a paste is counted, so that the user is told.
TEST(PasteBlock, CountsTheRowsAndColumnsLeftOut) {
    // Builds a block of rows by cols in which every cell of row r holds r, with each row ended by
    // \r\n. A cell's text therefore tells which pasted row it came from.
    const auto lines = [](int rows, int cols) {
        std::string text;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (c) text += '\t';
                text += std::to_string(r);
            }
            text += "\r\n";
        }
        return text;
    };
    const struct {
        const char* name;
        int row, col, rows, cols;
        // In order: rows and columns pasted, then rows and columns left out.
        PasteFit fit;
        const char* message;
    } cases[] = {
        {"fits", 1, 1, 100, 8, {100, 8, 0, 0}, ""},
        {"fits to the last cell", 19991, 5, 10, 4, {10, 4, 0, 0}, ""},
        {"rows beyond row 20000",
         1,
         1,
         20050,
         3,
         {20050, 3, 50, 0},
         "貼り付けた 20050 行のうち 50 行は表に入りません（最大 20000 行）。"},
        {"from row 19995",
         19995,
         1,
         10,
         1,
         {10, 1, 4, 0},
         "貼り付けた 10 行のうち 4 行は表に入りません（最大 20000 行）。"},
        {"columns beyond column 8",
         2,
         6,
         2,
         5,
         {2, 5, 0, 2},
         "貼り付けた 5 列のうち 2 列は表に入りません（最大 8 列）。"},
        {"both",
         20000,
         8,
         2,
         2,
         {2, 2, 1, 1},
         "貼り付けた 2 行のうち 1 行は表に入りません（最大 20000 行）。\n"
         "貼り付けた 2 列のうち 1 列は表に入りません（最大 8 列）。"},
    };
    // Example "from row 19995": rows 19995..20000 take 6 of the 10 rows, so 4 are left out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tables t;
        TextGrid& g = t.memberGrid;
        g.moveTo(c.row, c.col);
        const PasteFit fit = pasteBlock(g, pastedBlock(lines(c.rows, c.cols)));
        EXPECT_EQ(fit.rows, c.fit.rows);
        EXPECT_EQ(fit.cols, c.fit.cols);
        EXPECT_EQ(fit.rowsLeftOut, c.fit.rowsLeftOut);
        EXPECT_EQ(fit.colsLeftOut, c.fit.colsLeftOut);
        // The row sentence comes before the column sentence, joined by a line break, and the
        // message is empty when nothing is left out.
        EXPECT_EQ(pasteLeftOutMessage(g, fit), c.message);
        // What fits is pasted all the same.
        EXPECT_EQ(g.cell(20000, 8), c.row + c.rows > 20000 && c.col + c.cols > 8 ? std::to_string(20000 - c.row) : "");
    }
}

TEST(CopiedBlock, IsTabSeparatedWithEveryRowEnded) {
    Tables t;
    TextGrid& g = t.dispGrid;
    g.writeCell(1, 1, "0.10");
    g.writeCell(1, 2, "-3.81");
    g.writeCell(2, 2, "x");
    // The arguments are the first row, first column, last row and last column, all inclusive.
    // Empty cells give empty fields, and every row ends with \n, even the last.
    EXPECT_EQ(copiedBlock(g, 1, 1, 2, 3), "0.10\t-3.81\t\n\tx\t\n");
    EXPECT_EQ(copiedBlock(g, 1, 2, 1, 2), "-3.81\n");
    // What is copied pastes back as the same block.
    EXPECT_EQ(pastedBlock(copiedBlock(g, 1, 1, 2, 3)),
              (std::vector<std::vector<std::string>>{{"0.10", "-3.81", ""}, {"", "x", ""}}));
}

}  // namespace
}  // namespace pf

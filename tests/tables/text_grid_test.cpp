#include "tables/text_grid.h"

#include <gtest/gtest.h>

#include "tables/failure.h"
#include "tables/tables.h"

namespace pf {
namespace {

TEST(TextGrid, FormatStringFillsHeadingsAndLabels) {
    Tables t;
    EXPECT_EQ(t.nodeGrid.cell(0, 1), "  X (m)  ");
    EXPECT_EQ(t.nodeGrid.cell(0, 9), " 備考    ");
    EXPECT_EQ(t.nodeGrid.cell(0, 0), " 節点 ");  // the label part is applied last
    EXPECT_EQ(t.nodeGrid.cell(1, 0), " 1 ");
    EXPECT_EQ(t.nodeGrid.cell(100, 0), " 100 ");
    EXPECT_EQ(t.nodeGrid.cell(10000, 0), " 10000 ");
    EXPECT_EQ(t.memberGrid.cell(20000, 0), " 20000 ");
    EXPECT_EQ(t.dispGrid.cell(10000, 0), " 10000 ");
    EXPECT_EQ(t.forceGrid.cell(19999, 0), " 19999 ");
    EXPECT_EQ(t.memberGrid.cell(0, 8), "  備考    ");
    // The member-force headings name the end each force acts at.
    EXPECT_EQ(t.forceGrid.cell(0, 1), "部材長(m)");
    EXPECT_EQ(t.forceGrid.cell(0, 2), "I端 N(kN)");
    EXPECT_EQ(t.forceGrid.cell(0, 4), "I端 M(kN・m)");
    EXPECT_EQ(t.forceGrid.cell(0, 5), "J端 N(kN)");
    EXPECT_EQ(t.forceGrid.cell(0, 7), "J端 M(kN・m)");
    EXPECT_EQ(t.dispGrid.cell(0, 3), "  θ (rad)   ");
    EXPECT_EQ(t.dispGrid.cell(0, 0), " 節点 ");
    EXPECT_EQ(t.forceGrid.cell(0, 0), " 部材 ");
    EXPECT_EQ(t.nodeGrid.rowCount(), 10001);
    EXPECT_EQ(t.dispGrid.rowCount(), 10001);
    EXPECT_EQ(t.memberGrid.rowCount(), 20001);
    EXPECT_EQ(t.forceGrid.rowCount(), 20001);
    EXPECT_EQ(t.memberGrid.colCount(), 9);
    EXPECT_EQ(t.nodeGrid.cell(5, 5), "");
}

// The cells and the labels are made as they are first needed, in blocks of
// rows: every cell reads the same on either side of a block's edge, and a
// text given stays where it was put however many rows are written after it.
TEST(TextGrid, CellsAndLabelsReadAlikeWhereverTheirBlocksBegin) {
    TextGrid g(200, 3, "a|b|c;x|y", RowLabels::Numbered);
    EXPECT_EQ(g.cell(0, 0), "x");  // the label items first
    EXPECT_EQ(g.cell(1, 0), "y");
    const std::pair<int, const char*> labels[] = {{2, " 2 "},     {63, " 63 "},   {64, " 64 "},  {65, " 65 "},
                                                  {127, " 127 "}, {128, " 128 "}, {199, " 199 "}};
    for (const auto& [r, label] : labels) {
        EXPECT_EQ(g.cell(r, 0), label) << r;
        EXPECT_EQ(g.cell(r, 2), "") << r;
    }
    EXPECT_EQ(g.rowsInUse(), 0);
    g.writeCell(150, 2, "far");
    const std::string& far = g.cell(150, 2);
    for (int r = 1; r < 200; ++r) g.writeCell(r, 1, std::to_string(r));
    EXPECT_EQ(&far, &g.cell(150, 2));
    EXPECT_EQ(far, "far");
    EXPECT_EQ(g.cell(64, 1), "64");
    EXPECT_EQ(g.rowsInUse(), 199);
    // A label is a cell like any other.
    g.writeCell(65, 0, "L");
    EXPECT_EQ(g.cell(65, 0), "L");
    EXPECT_EQ(g.cell(66, 0), " 66 ");
    EXPECT_EQ(g.rowsInUse(), 199);
    EXPECT_THROW(g.cell(200, 0), Failure);
    // Without numbering, the rows past the label items have none.
    const TextGrid plain(100, 2, "a|b;x|y");
    EXPECT_EQ(plain.cell(1, 0), "y");
    EXPECT_EQ(plain.cell(70, 0), "");
    EXPECT_EQ(plain.cell(0, 1), "b");
}

TEST(TextGrid, CurrentCellMovesNotifyOnlyOnChange) {
    TextGrid g(3, 3, "a|b|c;x|y|z");
    int changes = 0;
    g.currentCellChanged.connect([&] { ++changes; });
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 1);
    g.setRow(1);
    g.setCol(1);
    EXPECT_EQ(changes, 0);
    g.setRow(2);
    EXPECT_EQ(changes, 1);
    g.setCol(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(g.text(), "z");
}

TEST(TextGrid, MoveOutsideFailsAndKeepsCurrentCell) {
    TextGrid g(3, 3, "");
    int changes = 0;
    g.currentCellChanged.connect([&] { ++changes; });
    for (int bad : {-1, 3, 100}) {
        EXPECT_THROW(g.setRow(bad), Failure);
        EXPECT_THROW(g.setCol(bad), Failure);
    }
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(changes, 0);
}

TEST(TextGrid, TextChangeNotifiesWithCell) {
    TextGrid g(3, 3, "");
    std::vector<std::pair<int, int>> seen;
    g.cellTextChanged.connect([&](int r, int c) { seen.emplace_back(r, c); });
    g.setRow(2);
    g.setCol(2);
    g.setText("abc");
    g.setText("abc");  // same text: nothing to tell
    EXPECT_EQ(g.cell(2, 2), "abc");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(2, 2));
}

// A command's walk still tells every step, and says once, when the
// outermost walk is over, that the views may catch up; a walk that a
// failure ends is over too.
TEST(TextGrid, AWalkTellsEveryStepAndEndsOnceAtItsOutermostEnd) {
    TextGrid g(4, 3, "");
    int moves = 0, texts = 0, ended = 0;
    g.currentCellChanged.connect([&] { ++moves; });
    g.cellTextChanged.connect([&](int, int) { ++texts; });
    g.walkEnded.connect([&] {
        EXPECT_FALSE(g.walking());
        ++ended;
    });
    {
        const TextGrid::Walk outer(g);
        {
            const TextGrid::Walk inner(g);
            g.writeCell(2, 2, "a");
        }
        EXPECT_TRUE(g.walking());
        g.writeCell(3, 1, "b");
    }
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(ended, 1);
    try {
        const TextGrid::Walk walk(g);
        g.setRow(9);
    } catch (const Failure&) {
    }
    EXPECT_FALSE(g.walking());
    EXPECT_EQ(ended, 2);
}

TEST(TextGrid, ListenerMayConnectAnotherWhileRaised) {
    TextGrid g(3, 3, "");
    int late = 0;
    g.currentCellChanged.connect([&] { g.currentCellChanged.connect([&] { ++late; }); });
    g.setRow(2);
    EXPECT_EQ(late, 0);
    g.setRow(1);
    EXPECT_EQ(late, 1);
}

TEST(TextBox, NotifiesOnRealChange) {
    TextBox b;
    int n = 0;
    b.changed.connect([&] { ++n; });
    b.setText("3");
    b.setText("3");
    b.setText("");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(b.text(), "");
}

}  // namespace
}  // namespace pf

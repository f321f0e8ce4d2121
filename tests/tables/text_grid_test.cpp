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
    EXPECT_EQ(t.nodeGrid.rowCount(), 101);
    EXPECT_EQ(t.memberGrid.colCount(), 9);
    EXPECT_EQ(t.nodeGrid.cell(5, 5), "");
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

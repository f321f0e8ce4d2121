#include <QInputMethodEvent>
#include <QLabel>
#include <functional>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "ui/window_style.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class CellEditorTest : public UiTest {
protected:
    // Fills every data cell with its own name "r,c", so a box that loaded
    // the wrong cell shows it. Walked as a command walks, without focus.
    void nameCells(TextGrid& grid) {
        tables().flags.GRID_BUSY = 1;
        for (int r = 1; r < grid.rowCount(); ++r) {
            for (int c = 1; c < grid.colCount(); ++c) setCell(grid, r, c, std::to_string(r) + "," + std::to_string(c));
        }
        tables().flags.GRID_BUSY = 0;
    }
};

TEST_F(CellEditorTest, StandsAtItsInitialPlaceUntilTheCurrentCellFirstChanges) {
    NodeInputWindow& nodes = showNodes();
    EXPECT_EQ(nodes.Text1->geometry(), twipsRect(720, 1200, 750, 270));
    MemberInputWindow& members = showMembers();
    EXPECT_EQ(members.Text1->geometry(), twipsRect(720, 1440, 750, 270));
    // It edits the first data cell all the same.
    QTest::keyClicks(nodes.Text1, "7");
    QTest::keyClick(nodes.Text1, Qt::Key_Return);
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "7");
    EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(*nodes.MSFlexGrid1));
}

// Enter and the arrow keys: store the box's text, move, reload.
TEST_F(CellEditorTest, KeysStoreTheTextAndMoveToTheNeighbouringCell) {
    struct Case {
        const char* name;
        bool memberTable;
        int row, col;  // the current cell when the key is pressed
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int toRow, toCol;  // the current cell afterwards
        bool refused;      // the grid refused the move: the box keeps "typed"
    };
    const std::vector<Case> cases = {
        {"EnterInColumn1", false, 3, 1, Qt::Key_Return, {}, 3, 2, false},
        {"KeypadEnter", false, 3, 1, Qt::Key_Enter, {}, 3, 2, false},
        {"RightInColumn1", false, 3, 1, Qt::Key_Right, {}, 3, 2, false},
        {"ShiftEnterActsAsEnter", false, 3, 1, Qt::Key_Return, Qt::ShiftModifier, 3, 2, false},
        {"CtrlDownActsAsDown", false, 5, 2, Qt::Key_Down, Qt::ControlModifier, 6, 2, false},
        {"LeftInColumn4", false, 3, 4, Qt::Key_Left, {}, 3, 3, false},
        {"UpInRow3", false, 3, 4, Qt::Key_Up, {}, 2, 4, false},
        {"DownInRow99", false, 99, 4, Qt::Key_Down, {}, 100, 4, false},
        {"LeftInColumn1StaysAndReloads", false, 3, 1, Qt::Key_Left, {}, 3, 1, false},
        {"UpInRow1StaysAndReloads", false, 1, 3, Qt::Key_Up, {}, 1, 3, false},
        {"EnterInTheLastNodeColumn", false, 3, 9, Qt::Key_Return, {}, 3, 9, true},
        {"RightInTheLastNodeColumn", false, 3, 9, Qt::Key_Right, {}, 3, 9, true},
        {"EnterInTheLastMemberColumn", true, 3, 8, Qt::Key_Return, {}, 3, 8, true},
        {"EnterInColumn7OfMembers", true, 3, 7, Qt::Key_Return, {}, 3, 8, false},
        {"DownInRow100", false, 100, 2, Qt::Key_Down, {}, 100, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWindow& window = c.memberTable ? static_cast<EntryWindow&>(showMembers())
                                            : static_cast<EntryWindow&>(showNodes());
        TextGrid& grid = c.memberTable ? tables().memberGrid : tables().nodeGrid;
        nameCells(grid);
        grid.setRow(c.row);
        grid.setCol(c.col);
        EXPECT_EQ(window.Text1->text().toStdString(), grid.text());
        window.Text1->clear();
        QTest::keyClicks(window.Text1, "typed");
        QTest::keyClick(window.Text1, c.key, c.modifiers);

        EXPECT_EQ(grid.cell(c.row, c.col), "typed");
        EXPECT_EQ(grid.row(), c.toRow);
        EXPECT_EQ(grid.col(), c.toCol);
        const std::string expectedText =
            c.refused || (c.toRow == c.row && c.toCol == c.col) ? "typed" : grid.cell(c.toRow, c.toCol);
        EXPECT_EQ(window.Text1->text().toStdString(), expectedText);
        EXPECT_EQ(window.Text1->geometry(), editorPlaceFor(*window.MSFlexGrid1));
        EXPECT_TRUE(seen(window.Text1));  // the keys bring the cell into view
        EXPECT_EQ(window.focusWidget(), window.Text1);
        // Nothing else was written.
        if (c.toRow != c.row || c.toCol != c.col) {
            EXPECT_EQ(grid.cell(c.toRow, c.toCol), std::to_string(c.toRow) + "," + std::to_string(c.toCol));
        }
        window.hide();
    }
}

// Whatever way the user leaves a cell other than Escape, what the editor
// holds is stored there first, as Enter stores it.
TEST_F(CellEditorTest, TextIsStoredWhenTheUserLeavesTheCell) {
    struct Case {
        const char* name;
        std::function<void(MainWindow&, NodeInputWindow&)> leave;
        bool windowStays;
    };
    const std::vector<Case> cases = {
        {"ClickOnAnotherCell", [](MainWindow&, NodeInputWindow& n) { clickCell(*n.MSFlexGrid1, 5, 1); }, true},
        {"Confirm", [](MainWindow&, NodeInputWindow& n) { n.Command1->click(); }, true},
        {"Back", [](MainWindow&, NodeInputWindow& n) { n.Command2->click(); }, false},
        {"FrameClose", [](MainWindow&, NodeInputWindow& n) { n.close(); }, false},
        {"MenuRun", [](MainWindow& m, NodeInputWindow&) { m.CALC_EXE->trigger(); }, true},
        {"MenuShowMembers", [](MainWindow& m, NodeInputWindow&) { m.MEMB_SET->trigger(); }, true},
        {"GridKeys",
         [](MainWindow&, NodeInputWindow& n) {
             n.MSFlexGrid1->setFocus();
             QTest::keyClick(n.MSFlexGrid1, Qt::Key_Down);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeInputWindow& nodes = showNodes();
        setCell(tables().nodeGrid, 2, 3, "old");
        setCell(tables().nodeGrid, 5, 1, "other");
        clickCell(*nodes.MSFlexGrid1, 2, 3);
        QTest::keyClicks(nodes.Text1, "new");
        c.leave(*main, nodes);
        EXPECT_EQ(tables().nodeGrid.cell(2, 3), "new");
        EXPECT_EQ(tables().nodeGrid.cell(5, 1), "other");
        EXPECT_EQ(nodes.isVisible(), c.windowStays);
        EXPECT_TRUE(program->modelModified());
        desktop.messages.clear();
    }
    // Stored through the same path as Enter: the confirm's reader sees it.
    NodeInputWindow& nodes = showNodes();
    tables().NP_TEXT.setText("1");
    for (int c = 1; c <= 5; ++c) setCell(tables().nodeGrid, 1, c, "0");
    clickCell(*nodes.MSFlexGrid1, 1, 1);
    QTest::keyClicks(nodes.Text1, "x");
    nodes.Command1->click();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kInputError});
    EXPECT_TRUE(nodes.isVisible());
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "x");
    EXPECT_EQ(nodes.Text1->text(), "x");
}

// Escape gives the cell's stored text back to the editor; leaving the cell
// afterwards changes nothing.
TEST_F(CellEditorTest, EscapePutsTheStoredTextBack) {
    NodeInputWindow& nodes = showNodes();
    setCell(tables().nodeGrid, 3, 7, "-100");
    clickCell(*nodes.MSFlexGrid1, 3, 7);
    QTest::keyClicks(nodes.Text1, "-120");
    QTest::keyClick(nodes.Text1, Qt::Key_Escape);
    EXPECT_EQ(nodes.Text1->text(), "-100");
    EXPECT_EQ(nodes.Text1->selectedText(), "-100");
    clickCell(*nodes.MSFlexGrid1, 4, 7);
    EXPECT_EQ(tables().nodeGrid.cell(3, 7), "-100");
}

// The editor loads the cell it stands on from the start: leaving it before
// any move must not empty a cell that a command or a model filled.
TEST_F(CellEditorTest, ABoxCreatedOverAFilledCellShowsItsText) {
    setCell(tables().nodeGrid, 1, 1, "2.5");
    tables().nodeGrid.setRow(1);
    NodeInputWindow& nodes = showNodes();
    EXPECT_EQ(nodes.Text1->text(), "2.5");
    nodes.Command2->click();
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "2.5");
}

// An input method's open composition belongs to the cell it was typed in:
// committed there before the editor moves or the focus leaves, never
// carried into the next cell or box, even when the input method sends its
// copy of it late.
TEST_F(CellEditorTest, AnOpenCompositionStaysInTheCellItWasTypedIn) {
    MemberInputWindow& members = showMembers();
    setCell(tables().memberGrid, 1, 8, "梁");
    setCell(tables().memberGrid, 2, 8, "柱");
    const auto compose = [&](const QString& preedit) {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(members.Text1, &event);
    };
    const auto lateCommit = [&](QWidget* to, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(to, &event);
    };

    // A click on another cell while converting.
    clickCell(*members.MSFlexGrid1, 1, 8);
    compose(QStringLiteral("はしら"));
    compose(QStringLiteral("針"));
    clickCell(*members.MSFlexGrid1, 2, 8);
    EXPECT_EQ(tables().memberGrid.cell(1, 8), "針");
    EXPECT_EQ(members.Text1->text(), "柱");
    lateCommit(members.Text1, QStringLiteral("針"));
    EXPECT_EQ(members.Text1->text(), "柱");
    QTest::keyClick(members.Text1, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(2, 8), "柱");

    // A click on the Fc box while converting: the text once, in the editor.
    clickCell(*members.MSFlexGrid1, 3, 8);
    compose(QStringLiteral("はしら"));
    members.Text2->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(members.Text1->text(), "はしら");
    lateCommit(members.Text2, QStringLiteral("はしら"));
    EXPECT_EQ(members.Text2->text(), "21");
    EXPECT_EQ(members.Label8->text(), "2168.21");
    members.Command2->click();
    EXPECT_EQ(tables().memberGrid.cell(3, 8), "はしら");

    // The first Enter while converting only confirms (the input method
    // takes it); the composition confirmed is then stored like typing.
    MemberInputWindow& again = showMembers();
    clickCell(*again.MSFlexGrid1, 4, 8);
    compose(QStringLiteral("はり"));
    lateCommit(again.Text1, QStringLiteral("梁"));
    EXPECT_EQ(again.Text1->text(), "梁");
    QTest::keyClick(again.Text1, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(4, 8), "梁");
    // A menu command while converting stores the composition too.
    clickCell(*again.MSFlexGrid1, 5, 8);
    compose(QStringLiteral("ちゅう"));
    main->CALC_PRT->trigger();
    EXPECT_EQ(tables().memberGrid.cell(5, 8), "ちゅう");
}

TEST_F(CellEditorTest, ClickingTheCurrentCellIsNoChange) {
    NodeInputWindow& nodes = showNodes();
    tables().nodeGrid.setRow(4);
    tables().nodeGrid.setCol(2);
    QTest::keyClicks(nodes.Text1, "kept");
    const QRect place = nodes.Text1->geometry();
    nodes.NP_TEXT->setFocus();
    clickCell(*nodes.MSFlexGrid1, 4, 2);
    EXPECT_EQ(nodes.Text1->text(), "kept");
    EXPECT_EQ(nodes.Text1->geometry(), place);
    EXPECT_NE(nodes.focusWidget(), nodes.Text1);
}

// The box follows every move; it takes the focus only when no command is
// walking the grids.
TEST_F(CellEditorTest, FollowsEveryMoveAndTakesTheFocusOnlyWhenTheGridsAreNotBusy) {
    NodeInputWindow& nodes = showNodes();
    setCell(tables().nodeGrid, 6, 3, "six-three");
    nodes.NP_TEXT->setFocus();
    for (int busy : {1, 0}) {
        SCOPED_TRACE(busy);
        nodes.NP_TEXT->setFocus();
        tables().flags.GRID_BUSY = busy;
        tables().nodeGrid.setRow(2);
        tables().nodeGrid.setCol(3);
        tables().nodeGrid.setRow(6);
        EXPECT_EQ(nodes.Text1->text(), "six-three");
        EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(*nodes.MSFlexGrid1));
        EXPECT_EQ(nodes.focusWidget(), busy ? static_cast<QWidget*>(nodes.NP_TEXT) : nodes.Text1);
    }
    // A key takes the focus to the grid and back to the box in any case.
    tables().flags.GRID_BUSY = 1;
    nodes.NP_TEXT->setFocus();
    QTest::keyClick(nodes.Text1, Qt::Key_Up);
    EXPECT_EQ(tables().nodeGrid.row(), 5);
    EXPECT_EQ(nodes.focusWidget(), nodes.Text1);
}

TEST_F(CellEditorTest, AfterOpenTheEditorStandsOnTheLastCellWrittenWithoutTheFocus) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    nodes.NP_TEXT->setFocus();
    QTest::keyClicks(nodes.Text1, "typed");
    desktop.answers.push_back(Answer::No);  // 保存しますか？
    desktop.dialogAnswers.push_back(std::string(PLANEFRAME_FIXTURES) + "/model_mixed.rix");
    main->F_OPEN->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_EQ(tables().nodeGrid.row(), 3);
    EXPECT_EQ(tables().nodeGrid.col(), 9);
    EXPECT_EQ(nodes.Text1->text().toStdString(), tables().nodeGrid.cell(3, 9));
    EXPECT_EQ(tables().memberGrid.row(), 2);
    EXPECT_EQ(tables().memberGrid.col(), 8);
    EXPECT_EQ(members.Text1->text().toStdString(), tables().memberGrid.cell(2, 8));
    EXPECT_EQ(nodes.focusWidget(), nodes.NP_TEXT);
    QApplication::processEvents();
    EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(*nodes.MSFlexGrid1));
    EXPECT_EQ(tables().flags.GRID_BUSY, 0);
}

// Moving past the visible rows scrolls the grid; scrolling the grid carries
// the box with its cell and hides it while the cell is out of sight.
TEST_F(CellEditorTest, StaysOverItsCellWhenTheGridScrolls) {
    NodeInputWindow& nodes = showNodes();
    GridView& grid = *nodes.MSFlexGrid1;
    ASSERT_EQ(grid.verticalScrollBar()->value(), 0);
    tables().nodeGrid.setRow(1);
    tables().nodeGrid.setCol(2);
    for (int i = 0; i < 40; ++i) QTest::keyClick(nodes.Text1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(tables().nodeGrid.row(), 41);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(grid.viewport()->geometry().contains(grid.cellRect(41, 2)));
    EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(grid));
    EXPECT_TRUE(seen(nodes.Text1));

    const int scrolled = grid.verticalScrollBar()->value();
    grid.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_FALSE(seen(nodes.Text1));
    grid.verticalScrollBar()->setValue(scrolled - 1);
    QApplication::processEvents();
    EXPECT_TRUE(seen(nodes.Text1));
    EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(grid));

    // A command's walk moves the box but never scrolls the grid.
    const int value = grid.verticalScrollBar()->value();
    tables().flags.GRID_BUSY = 1;
    tables().nodeGrid.setRow(2);
    EXPECT_EQ(grid.verticalScrollBar()->value(), value);
    EXPECT_FALSE(seen(nodes.Text1));
    EXPECT_EQ(nodes.Text1->text().toStdString(), tables().nodeGrid.cell(2, 2));

    // The wheel over the box scrolls the grid beneath it.
    QWheelEvent wheel(QPointF(5, 5), nodes.Text1->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(nodes.Text1, &wheel);
    EXPECT_LT(grid.verticalScrollBar()->value(), value);
}

// Typing, turning the wheel so that the cell leaves the view, and typing
// on: the keys still reach the box, and Enter or an arrow stores its whole
// text as it does in view. The calculator's Fc box never gets them.
TEST_F(CellEditorTest, KeysReachTheBoxWhileItsCellIsScrolledAway) {
    MemberInputWindow& members = showMembers();
    GridView& grid = *members.MSFlexGrid1;
    const auto scrollAway = [&] {
        QWheelEvent wheel(QPointF(20, 60), grid.viewport()->mapToGlobal(QPointF(20, 60)), QPoint(), QPoint(0, -1200),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        QApplication::processEvents();
        ASSERT_FALSE(grid.viewport()->geometry().intersects(grid.cellRect(tables().memberGrid.row(), 2)));
        EXPECT_FALSE(seen(members.Text1));
    };
    struct Case {
        const char* name;
        Qt::Key key;
        int toRow, toCol;
    };
    for (const Case& c : {Case{"Enter", Qt::Key_Return, 2, 3}, Case{"Down", Qt::Key_Down, 3, 2}}) {
        SCOPED_TRACE(c.name);
        clickCell(grid, 2, 2);
        ASSERT_EQ(members.focusWidget(), members.Text1);
        QTest::keyClicks(members.focusWidget(), "abc");
        scrollAway();
        QTest::keyClicks(members.focusWidget(), "9");
        QTest::keyClick(members.focusWidget(), c.key);
        EXPECT_EQ(tables().memberGrid.cell(2, 2), "abc9");
        EXPECT_EQ(tables().memberGrid.row(), c.toRow);
        EXPECT_EQ(tables().memberGrid.col(), c.toCol);
        EXPECT_EQ(members.Text2->text(), "21");
        EXPECT_EQ(members.focusWidget(), members.Text1);
        EXPECT_TRUE(seen(members.Text1));
        EXPECT_EQ(members.Text1->geometry(), editorPlaceFor(grid));
    }
    // Scrolled away and back without a key: the box is where its cell is,
    // with the focus and the text typed so far.
    clickCell(grid, 2, 2);
    QTest::keyClicks(members.Text1, "x");
    scrollAway();
    grid.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(seen(members.Text1));
    EXPECT_TRUE(members.Text1->hasFocus());
    EXPECT_EQ(members.Text1->text(), "x");
}

// 開く, 保存 or 実行 chosen in MAIN while an entry window is open walk its
// grid; a walk that ends out of view must leave the keys with the box when
// the user comes back to the window: a Space must not press 戻る, a digit
// must not go into Fc.
TEST_F(CellEditorTest, KeepsTheFocusThroughACommandsWalkThatEndsOutOfView) {
    QTemporaryDir dir;
    const std::string model = writeModel(dir.filePath(QStringLiteral("long.rix")), 40, 39);
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    for (EntryWindow* window : {static_cast<EntryWindow*>(&nodes), static_cast<EntryWindow*>(&members)}) {
        activate(window);
        clickCell(*window->MSFlexGrid1, 1, 2);
        ASSERT_EQ(window->focusWidget(), window->Text1);
    }
    activate(main.get());
    desktop.dialogAnswers.push_back(model);
    main->F_OPEN->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    ASSERT_EQ(tables().memberGrid.row(), 39);

    activate(&members);
    EXPECT_EQ(QApplication::focusWidget(), members.Text1);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_EQ(members.Text2->text(), "21");
    EXPECT_EQ(members.Label8->text(), "2168.21");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(39, 8), "5");

    activate(&nodes);
    EXPECT_EQ(QApplication::focusWidget(), nodes.Text1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(nodes.isVisible());
}

// 開く moves onto each cell before it writes it: the box, loaded on the
// move, must show what the walk wrote there, or a plain Enter erases it.
TEST_F(CellEditorTest, AfterOpenTheBoxShowsWhatTheLastCellHolds) {
    QTemporaryDir dir;
    const std::string model = writeModel(dir.filePath(QStringLiteral("short.rix")), 3, 2);
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    desktop.dialogAnswers.push_back(model);
    main->F_OPEN->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_EQ(nodes.Text1->text(), "node 3");
    EXPECT_EQ(members.Text1->text(), "member 2");
    QTest::keyClick(members.Text1, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(2, 8), "member 2");
    QTest::keyClick(nodes.Text1, Qt::Key_Left);
    EXPECT_EQ(tables().nodeGrid.cell(3, 9), "node 3");
}

// Loading a cell selects its text: typing replaces it, as in a spreadsheet.
TEST_F(CellEditorTest, TypingReplacesTheTextOfACellJustLoaded) {
    NodeInputWindow& nodes = showNodes();
    setCell(tables().nodeGrid, 4, 2, "12.5");
    setCell(tables().nodeGrid, 4, 3, "1");
    clickCell(*nodes.MSFlexGrid1, 4, 2);
    EXPECT_EQ(nodes.Text1->selectedText(), "12.5");
    QTest::keyClicks(nodes.Text1, "7");
    QTest::keyClick(nodes.Text1, Qt::Key_Return);
    EXPECT_EQ(tables().nodeGrid.cell(4, 2), "7");
    // Enter loaded (4, 3); the arrows load and select likewise.
    EXPECT_EQ(nodes.Text1->selectedText(), "1");
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(nodes.Text1, key);
        EXPECT_EQ(nodes.Text1->selectedText(), nodes.Text1->text()) << key;
    }
    EXPECT_EQ(tables().nodeGrid.cell(4, 2), "7");
    EXPECT_EQ(tables().nodeGrid.cell(4, 3), "1");
}

// Before the current cell first changes the box stands at its own place
// over row 1; rows scrolled under it must not show through as row 1.
TEST_F(CellEditorTest, BeforeItsFirstMoveTheBoxScrollsWithRowOne) {
    NodeInputWindow& nodes = showNodes();
    nodes.MSFlexGrid1->verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    EXPECT_FALSE(seen(nodes.Text1));
    nodes.MSFlexGrid1->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(seen(nodes.Text1));
    EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(*nodes.MSFlexGrid1));
}

// The member grid reaches below its window's edge: a key never leaves the
// box behind that edge.
TEST_F(CellEditorTest, KeysKeepTheBoxAboveTheWindowsEdge) {
    MemberInputWindow& members = showMembers();
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(members.Text1, Qt::Key_Down);
        ASSERT_LE(members.Text1->geometry().bottom(), members.height() - 1) << "row " << tables().memberGrid.row();
        ASSERT_TRUE(seen(members.Text1));
    }
    EXPECT_EQ(tables().memberGrid.row(), 31);
}

TEST_F(CellEditorTest, TheGridsCurrentCellIsTheTablesBothWays) {
    NodeInputWindow& nodes = showNodes();
    GridView& grid = *nodes.MSFlexGrid1;
    clickCell(grid, 8, 4);
    EXPECT_EQ(tables().nodeGrid.row(), 8);
    EXPECT_EQ(tables().nodeGrid.col(), 4);
    tables().nodeGrid.setRow(3);
    tables().nodeGrid.setCol(6);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.currentIndex().column(), 5);
    // The grid's own keys move the table's current cell; the box follows.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(tables().nodeGrid.row(), 4);
    EXPECT_EQ(tables().nodeGrid.col(), 6);
    EXPECT_EQ(nodes.focusWidget(), nodes.Text1);
    EXPECT_EQ(nodes.Text1->geometry(), editorPlaceFor(grid));
}

}  // namespace
}  // namespace pf::test

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "ui/window_style.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class CellEditorTest : public UiTest {
protected:
    // Fills every data cell with its own name "r,c", so a box that loaded
    // the wrong cell shows it. Walked as a command walks, without focus.
    // The cells the keys reach: the first rows and the table's last ones.
    void nameCells(TextGrid& grid) {
        tables().flags.GRID_BUSY = 1;
        for (int r = 1; r < grid.rowCount(); ++r) {
            if (r == 120) r = grid.rowCount() - 3;
            for (int c = 1; c < grid.colCount(); ++c) setCell(grid, r, c, std::to_string(r) + "," + std::to_string(c));
        }
        tables().flags.GRID_BUSY = 0;
    }
};

TEST_F(CellEditorTest, StandsAtItsInitialPlaceUntilTheCurrentCellFirstChanges) {
    NodeInputWindow& nodes = showNodes();
    EXPECT_EQ(nodes.cellEditor->geometry(), twipsRect(720, 1200, 750, 270));
    MemberInputWindow& members = showMembers();
    EXPECT_EQ(members.cellEditor->geometry(), twipsRect(720, 1440, 750, 270));
    // It edits the first data cell all the same.
    QTest::keyClicks(nodes.cellEditor, "7");
    QTest::keyClick(nodes.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "7");
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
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
        // Enter from the remark goes on to the next row, as a table is typed.
        {"EnterInTheLastNodeColumn", false, 3, 9, Qt::Key_Return, {}, 4, 1, false},
        {"RightInTheLastNodeColumn", false, 3, 9, Qt::Key_Right, {}, 3, 9, true},
        {"EnterInTheLastMemberColumn", true, 3, 8, Qt::Key_Return, {}, 4, 1, false},
        {"EnterInTheLastCellOfTheTable", true, 20000, 8, Qt::Key_Return, {}, 20000, 8, true},
        {"EnterInColumn7OfMembers", true, 3, 7, Qt::Key_Return, {}, 3, 8, false},
        {"DownInRow100", false, 100, 2, Qt::Key_Down, {}, 101, 2, false},
        {"DownInRow10000", false, 10000, 2, Qt::Key_Down, {}, 10000, 2, true},
        {"Home", false, 7, 6, Qt::Key_Home, {}, 7, 1, false},
        {"End", true, 7, 2, Qt::Key_End, {}, 7, 8, false},
        {"CtrlHome", false, 57, 6, Qt::Key_Home, Qt::ControlModifier, 1, 1, false},
        {"CtrlEndToTheLastRowWithText", false, 3, 2, Qt::Key_End, Qt::ControlModifier, 10000, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWindow& window =
            c.memberTable ? static_cast<EntryWindow&>(showMembers()) : static_cast<EntryWindow&>(showNodes());
        TextGrid& grid = c.memberTable ? tables().memberGrid : tables().nodeGrid;
        nameCells(grid);
        grid.setRow(c.row);
        grid.setCol(c.col);
        EXPECT_EQ(window.cellEditor->text().toStdString(), grid.text());
        window.cellEditor->clear();
        QTest::keyClicks(window.cellEditor, "typed");
        QTest::keyClick(window.cellEditor, c.key, c.modifiers);

        EXPECT_EQ(grid.cell(c.row, c.col), "typed");
        EXPECT_EQ(grid.row(), c.toRow);
        EXPECT_EQ(grid.col(), c.toCol);
        const std::string expectedText =
            c.refused || (c.toRow == c.row && c.toCol == c.col) ? "typed" : grid.cell(c.toRow, c.toCol);
        EXPECT_EQ(window.cellEditor->text().toStdString(), expectedText);
        EXPECT_EQ(window.cellEditor->geometry(), editorPlaceFor(*window.gridView));
        EXPECT_TRUE(seen(window.cellEditor));  // the keys bring the cell into view
        EXPECT_EQ(window.focusWidget(), window.cellEditor);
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
        {"ClickOnAnotherCell", [](MainWindow&, NodeInputWindow& n) { clickCell(*n.gridView, 5, 1); }, true},
        {"Confirm", [](MainWindow&, NodeInputWindow& n) { n.confirmButton->click(); }, true},
        {"Back", [](MainWindow&, NodeInputWindow& n) { n.backButton->click(); }, false},
        {"FrameClose", [](MainWindow&, NodeInputWindow& n) { n.close(); }, false},
        {"MenuRun", [](MainWindow& m, NodeInputWindow&) { m.runAction->trigger(); }, true},
        {"MenuShowMembers", [](MainWindow& m, NodeInputWindow&) { m.memberTableAction->trigger(); }, true},
        {"GridKeys",
         [](MainWindow&, NodeInputWindow& n) {
             n.gridView->setFocus();
             QTest::keyClick(n.gridView, Qt::Key_Down);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeInputWindow& nodes = showNodes();
        setCell(tables().nodeGrid, 2, 3, "old");
        setCell(tables().nodeGrid, 5, 1, "other");
        clickCell(*nodes.gridView, 2, 3);
        QTest::keyClicks(nodes.cellEditor, "new");
        c.leave(*main, nodes);
        EXPECT_EQ(tables().nodeGrid.cell(2, 3), "new");
        EXPECT_EQ(tables().nodeGrid.cell(5, 1), "other");
        EXPECT_EQ(nodes.isVisible(), c.windowStays);
        EXPECT_TRUE(program->modelModified());
        desktop.messages.clear();
    }
    // Stored through the same path as Enter: the confirm's reader sees it.
    NodeInputWindow& nodes = showNodes();
    tables().nodeCountText.setText("1");
    for (int c = 1; c <= 5; ++c) setCell(tables().nodeGrid, 1, c, "0");
    clickCell(*nodes.gridView, 1, 1);
    QTest::keyClicks(nodes.cellEditor, "x");
    nodes.confirmButton->click();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{inputError("節点 1 の X (m)「x」が読めません")});
    EXPECT_TRUE(nodes.isVisible());
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "x");
    EXPECT_EQ(nodes.cellEditor->text(), "x");
}

// Escape gives the cell's stored text back to the editor; leaving the cell
// afterwards changes nothing.
TEST_F(CellEditorTest, EscapePutsTheStoredTextBack) {
    NodeInputWindow& nodes = showNodes();
    setCell(tables().nodeGrid, 3, 7, "-100");
    clickCell(*nodes.gridView, 3, 7);
    QTest::keyClicks(nodes.cellEditor, "-120");
    QTest::keyClick(nodes.cellEditor, Qt::Key_Escape);
    EXPECT_EQ(nodes.cellEditor->text(), "-100");
    EXPECT_EQ(nodes.cellEditor->selectedText(), "-100");
    clickCell(*nodes.gridView, 4, 7);
    EXPECT_EQ(tables().nodeGrid.cell(3, 7), "-100");
}

// The editor loads the cell it stands on from the start: leaving it before
// any move must not empty a cell that a command or a model filled.
TEST_F(CellEditorTest, ABoxCreatedOverAFilledCellShowsItsText) {
    setCell(tables().nodeGrid, 1, 1, "2.5");
    tables().nodeGrid.setRow(1);
    NodeInputWindow& nodes = showNodes();
    EXPECT_EQ(nodes.cellEditor->text(), "2.5");
    nodes.backButton->click();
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
        QApplication::sendEvent(members.cellEditor, &event);
    };
    const auto lateCommit = [&](QWidget* to, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(to, &event);
    };

    // A click on another cell while converting.
    clickCell(*members.gridView, 1, 8);
    compose(QStringLiteral("はしら"));
    compose(QStringLiteral("針"));
    clickCell(*members.gridView, 2, 8);
    EXPECT_EQ(tables().memberGrid.cell(1, 8), "針");
    EXPECT_EQ(members.cellEditor->text(), "柱");
    lateCommit(members.cellEditor, QStringLiteral("針"));
    EXPECT_EQ(members.cellEditor->text(), "柱");
    QTest::keyClick(members.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(2, 8), "柱");

    // A click on the Fc box while converting: the text once, in the editor.
    clickCell(*members.gridView, 3, 8);
    compose(QStringLiteral("はしら"));
    members.fcBox->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(members.cellEditor->text(), "はしら");
    lateCommit(members.fcBox, QStringLiteral("はしら"));
    EXPECT_EQ(members.fcBox->text(), "21");
    EXPECT_EQ(members.concreteModulus->text(), "2168.21");
    members.backButton->click();
    EXPECT_EQ(tables().memberGrid.cell(3, 8), "はしら");

    // The first Enter while converting only confirms (the input method
    // takes it); the composition confirmed is then stored like typing.
    MemberInputWindow& again = showMembers();
    clickCell(*again.gridView, 4, 8);
    compose(QStringLiteral("はり"));
    lateCommit(again.cellEditor, QStringLiteral("梁"));
    EXPECT_EQ(again.cellEditor->text(), "梁");
    QTest::keyClick(again.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(4, 8), "梁");
    // A menu command while converting stores the composition too.
    clickCell(*again.gridView, 5, 8);
    compose(QStringLiteral("ちゅう"));
    main->resultsAction->trigger();
    EXPECT_EQ(tables().memberGrid.cell(5, 8), "ちゅう");
}

TEST_F(CellEditorTest, ClickingTheCurrentCellIsNoChange) {
    NodeInputWindow& nodes = showNodes();
    tables().nodeGrid.setRow(4);
    tables().nodeGrid.setCol(2);
    QTest::keyClicks(nodes.cellEditor, "kept");
    const QRect place = nodes.cellEditor->geometry();
    nodes.countBox->setFocus();
    clickCell(*nodes.gridView, 4, 2);
    EXPECT_EQ(nodes.cellEditor->text(), "kept");
    EXPECT_EQ(nodes.cellEditor->geometry(), place);
    EXPECT_NE(nodes.focusWidget(), nodes.cellEditor);
}

// The box follows every move; it takes the focus only when no command is
// walking the grids.
TEST_F(CellEditorTest, FollowsEveryMoveAndTakesTheFocusOnlyWhenTheGridsAreNotBusy) {
    NodeInputWindow& nodes = showNodes();
    setCell(tables().nodeGrid, 6, 3, "six-three");
    nodes.countBox->setFocus();
    for (int busy : {1, 0}) {
        SCOPED_TRACE(busy);
        nodes.countBox->setFocus();
        tables().flags.GRID_BUSY = busy;
        tables().nodeGrid.setRow(2);
        tables().nodeGrid.setCol(3);
        tables().nodeGrid.setRow(6);
        EXPECT_EQ(nodes.cellEditor->text(), "six-three");
        EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
        EXPECT_EQ(nodes.focusWidget(), busy ? static_cast<QWidget*>(nodes.countBox) : nodes.cellEditor);
    }
    // A key takes the focus to the grid and back to the box in any case.
    tables().flags.GRID_BUSY = 1;
    nodes.countBox->setFocus();
    QTest::keyClick(nodes.cellEditor, Qt::Key_Up);
    EXPECT_EQ(tables().nodeGrid.row(), 5);
    EXPECT_EQ(nodes.focusWidget(), nodes.cellEditor);
}

TEST_F(CellEditorTest, AfterOpenTheEditorStandsOnTheLastCellWrittenWithoutTheFocus) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    nodes.countBox->setFocus();
    QTest::keyClicks(nodes.cellEditor, "typed");
    desktop.answers.push_back(Answer::No);  // 保存しますか？
    desktop.dialogAnswers.push_back(std::string(PLANEFRAME_FIXTURES) + "/model_mixed.rix");
    main->openAction->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_EQ(tables().nodeGrid.row(), 3);
    EXPECT_EQ(tables().nodeGrid.col(), 9);
    EXPECT_EQ(nodes.cellEditor->text().toStdString(), tables().nodeGrid.cell(3, 9));
    EXPECT_EQ(tables().memberGrid.row(), 2);
    EXPECT_EQ(tables().memberGrid.col(), 8);
    EXPECT_EQ(members.cellEditor->text().toStdString(), tables().memberGrid.cell(2, 8));
    EXPECT_EQ(nodes.focusWidget(), nodes.countBox);
    QApplication::processEvents();
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
    EXPECT_EQ(tables().flags.GRID_BUSY, 0);
}

// The views follow a command's walk once it is over: after 開く and 実行
// each grid's current index is its table's current cell, and each view has
// been told that the cells the walk wrote changed (so that it repaints
// them), the last row's last cell among them.
TEST_F(CellEditorTest, AfterACommandsWalkEveryViewStandsOnItsCellAndRepaintsWhatChanged) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    ResultsWindow& results = showResults();
    // Which cells each view was told changed, row by row: a view not told
    // goes on showing what it painted last.
    std::vector<std::pair<GridView*, QRect>> told;
    for (GridView* view : {nodes.gridView, members.gridView, results.displacementView, results.forceView}) {
        QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
                         [&told, view](const QModelIndex& a, const QModelIndex& b) {
                             told.emplace_back(view, QRect(QPoint(a.column(), a.row()), QPoint(b.column(), b.row())));
                         });
    }
    const auto toldOf = [&told](GridView* view, int row, int col) {
        return std::any_of(told.begin(), told.end(), [&](const auto& t) {
            return t.first == view && t.second.contains(QPoint(col - 1, row - 1));
        });
    };
    const auto standsOnItsCell = [](GridView* view) {
        const TextGrid& cells = view->textGrid();
        return view->currentIndex() == view->model()->index(cells.row() - 1, cells.col() - 1);
    };
    QTemporaryDir dir;
    desktop.dialogAnswers.push_back(writeModel(dir.filePath(QStringLiteral("beam.rix")), 3, 2));
    main->openAction->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_TRUE(toldOf(nodes.gridView, 3, 9));
    EXPECT_TRUE(toldOf(members.gridView, 2, 8));
    for (GridView* view : {nodes.gridView, members.gridView}) EXPECT_TRUE(standsOnItsCell(view));

    // A beam fixed at both ends, loaded at its free middle node. The run
    // puts each table's current cell back where it was; the result tables
    // were walked to their ends.
    for (int c = 3; c <= 5; ++c) setCell(tables().nodeGrid, 2, c, "0");
    tables().nodeGrid.moveTo(2, 4);
    main->runAction->trigger();
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
    EXPECT_TRUE(toldOf(results.displacementView, 3, 3));
    EXPECT_TRUE(toldOf(results.forceView, 2, 7));
    for (GridView* view : {nodes.gridView, members.gridView, results.displacementView, results.forceView}) {
        EXPECT_TRUE(standsOnItsCell(view));
    }
    EXPECT_EQ(nodes.gridView->currentIndex(), nodes.gridView->model()->index(1, 3));
}

// Moving past the visible rows scrolls the grid; scrolling the grid carries
// the box with its cell and hides it while the cell is out of sight.
TEST_F(CellEditorTest, StaysOverItsCellWhenTheGridScrolls) {
    NodeInputWindow& nodes = showNodes();
    GridView& grid = *nodes.gridView;
    ASSERT_EQ(grid.verticalScrollBar()->value(), 0);
    tables().nodeGrid.setRow(1);
    tables().nodeGrid.setCol(2);
    for (int i = 0; i < 40; ++i) QTest::keyClick(nodes.cellEditor, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(tables().nodeGrid.row(), 41);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(grid.viewport()->geometry().contains(grid.cellRect(41, 2)));
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(grid));
    EXPECT_TRUE(seen(nodes.cellEditor));

    const int scrolled = grid.verticalScrollBar()->value();
    grid.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_FALSE(seen(nodes.cellEditor));
    grid.verticalScrollBar()->setValue(scrolled - 1);
    QApplication::processEvents();
    EXPECT_TRUE(seen(nodes.cellEditor));
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(grid));

    // A command's walk moves the box but never scrolls the grid.
    const int value = grid.verticalScrollBar()->value();
    tables().flags.GRID_BUSY = 1;
    tables().nodeGrid.setRow(2);
    EXPECT_EQ(grid.verticalScrollBar()->value(), value);
    EXPECT_FALSE(seen(nodes.cellEditor));
    EXPECT_EQ(nodes.cellEditor->text().toStdString(), tables().nodeGrid.cell(2, 2));

    // The wheel over the box scrolls the grid beneath it.
    QWheelEvent wheel(QPointF(5, 5), nodes.cellEditor->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(nodes.cellEditor, &wheel);
    EXPECT_LT(grid.verticalScrollBar()->value(), value);
}

// Typing, turning the wheel so that the cell leaves the view, and typing
// on: the keys still reach the box, and Enter or an arrow stores its whole
// text as it does in view. The calculator's Fc box never gets them.
TEST_F(CellEditorTest, KeysReachTheBoxWhileItsCellIsScrolledAway) {
    MemberInputWindow& members = showMembers();
    GridView& grid = *members.gridView;
    const auto scrollAway = [&] {
        QWheelEvent wheel(QPointF(20, 60), grid.viewport()->mapToGlobal(QPointF(20, 60)), QPoint(), QPoint(0, -1200),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        QApplication::processEvents();
        ASSERT_FALSE(grid.viewport()->geometry().intersects(grid.cellRect(tables().memberGrid.row(), 2)));
        EXPECT_FALSE(seen(members.cellEditor));
    };
    struct Case {
        const char* name;
        Qt::Key key;
        int toRow, toCol;
    };
    for (const Case& c : {Case{"Enter", Qt::Key_Return, 2, 3}, Case{"Down", Qt::Key_Down, 3, 2}}) {
        SCOPED_TRACE(c.name);
        clickCell(grid, 2, 2);
        ASSERT_EQ(members.focusWidget(), members.cellEditor);
        QTest::keyClicks(members.focusWidget(), "abc");
        scrollAway();
        QTest::keyClicks(members.focusWidget(), "9");
        QTest::keyClick(members.focusWidget(), c.key);
        EXPECT_EQ(tables().memberGrid.cell(2, 2), "abc9");
        EXPECT_EQ(tables().memberGrid.row(), c.toRow);
        EXPECT_EQ(tables().memberGrid.col(), c.toCol);
        EXPECT_EQ(members.fcBox->text(), "21");
        EXPECT_EQ(members.focusWidget(), members.cellEditor);
        EXPECT_TRUE(seen(members.cellEditor));
        EXPECT_EQ(members.cellEditor->geometry(), editorPlaceFor(grid));
    }
    // Scrolled away and back without a key: the box is where its cell is,
    // with the focus and the text typed so far.
    clickCell(grid, 2, 2);
    QTest::keyClicks(members.cellEditor, "x");
    scrollAway();
    grid.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(seen(members.cellEditor));
    EXPECT_TRUE(members.cellEditor->hasFocus());
    EXPECT_EQ(members.cellEditor->text(), "x");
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
        clickCell(*window->gridView, 1, 2);
        ASSERT_EQ(window->focusWidget(), window->cellEditor);
    }
    activate(main.get());
    desktop.dialogAnswers.push_back(model);
    main->openAction->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    ASSERT_EQ(tables().memberGrid.row(), 39);

    activate(&members);
    EXPECT_EQ(QApplication::focusWidget(), members.cellEditor);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_EQ(members.fcBox->text(), "21");
    EXPECT_EQ(members.concreteModulus->text(), "2168.21");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(39, 8), "5");

    activate(&nodes);
    EXPECT_EQ(QApplication::focusWidget(), nodes.cellEditor);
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
    main->openAction->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    EXPECT_EQ(nodes.cellEditor->text(), "node 3");
    EXPECT_EQ(members.cellEditor->text(), "member 2");
    QTest::keyClick(members.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(2, 8), "member 2");
    QTest::keyClick(nodes.cellEditor, Qt::Key_Left);
    EXPECT_EQ(tables().nodeGrid.cell(3, 9), "node 3");
}

// Loading a cell selects its text: typing replaces it, as in a spreadsheet.
TEST_F(CellEditorTest, TypingReplacesTheTextOfACellJustLoaded) {
    NodeInputWindow& nodes = showNodes();
    setCell(tables().nodeGrid, 4, 2, "12.5");
    setCell(tables().nodeGrid, 4, 3, "1");
    clickCell(*nodes.gridView, 4, 2);
    EXPECT_EQ(nodes.cellEditor->selectedText(), "12.5");
    QTest::keyClicks(nodes.cellEditor, "7");
    QTest::keyClick(nodes.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().nodeGrid.cell(4, 2), "7");
    // Enter loaded (4, 3); the arrows load and select likewise.
    EXPECT_EQ(nodes.cellEditor->selectedText(), "1");
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(nodes.cellEditor, key);
        EXPECT_EQ(nodes.cellEditor->selectedText(), nodes.cellEditor->text()) << key;
    }
    EXPECT_EQ(tables().nodeGrid.cell(4, 2), "7");
    EXPECT_EQ(tables().nodeGrid.cell(4, 3), "1");
}

// Before the current cell first changes the box stands at its own place
// over row 1; rows scrolled under it must not show through as row 1.
TEST_F(CellEditorTest, BeforeItsFirstMoveTheBoxScrollsWithRowOne) {
    NodeInputWindow& nodes = showNodes();
    nodes.gridView->verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    EXPECT_FALSE(seen(nodes.cellEditor));
    nodes.gridView->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(seen(nodes.cellEditor));
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
}

// Row 100 of a full table comes wholly into view, inside the window,
// whatever way the editor reaches it; the grid ends inside its window, and
// a taller window shows more rows.
TEST_F(CellEditorTest, EveryRowComesWhollyIntoView) {
    struct Way {
        const char* name;
        std::function<void(EntryWindow&, TextGrid&)> reach;  // row 100 from a cell near the top
    };
    const std::vector<Way> ways = {
        {"Down",
         [](EntryWindow& w, TextGrid&) {
             for (int i = 0; i < 99; ++i) QTest::keyClick(w.cellEditor, Qt::Key_Down);
         }},
        {"CtrlEnd", [](EntryWindow& w, TextGrid&) { QTest::keyClick(w.cellEditor, Qt::Key_End, Qt::ControlModifier); }},
        {"EnterFromTheRemarkOfRow99",
         [](EntryWindow& w, TextGrid& g) {
             g.moveTo(99, g.colCount() - 1);
             QTest::keyClick(w.cellEditor, Qt::Key_Return);
         }},
        {"AConfirmStoppingThere",
         [this](EntryWindow& w, TextGrid& g) {
             setCell(g, 100, 1, "x");
             g.moveTo(1, 2);
             (&g == &tables().nodeGrid ? tables().nodeCountText : tables().memberCountText).setText("100");
             w.confirmButton->click();
         }},
    };
    for (const bool memberTable : {false, true}) {
        EntryWindow& window = memberTable ? static_cast<EntryWindow&>(showMembers()) : showNodes();
        TextGrid& grid = memberTable ? tables().memberGrid : tables().nodeGrid;
        GridView& view = *window.gridView;
        // A full table: every cell reads.
        tables().flags.GRID_BUSY = 1;
        for (int r = 1; r <= 100; ++r) {
            for (int c = 1; c < grid.colCount() - 1; ++c) {
                setCell(grid, r, c, memberTable && c <= 2 ? std::to_string(std::min(r + c - 1, 100)) : "1");
            }
        }
        tables().flags.GRID_BUSY = 0;
        ASSERT_LE(QRect(view.pos(), view.size()).bottom(), window.height() - 1);
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(memberTable ? "members " : "nodes ") + way.name);
            activate(&window);
            view.verticalScrollBar()->setValue(0);
            clickCell(view, 1, 2);
            way.reach(window, grid);
            QApplication::processEvents();
            EXPECT_EQ(grid.row(), 100);
            const QRect cell = view.cellRect(100, grid.col());
            EXPECT_TRUE(view.viewport()->geometry().contains(cell));
            EXPECT_TRUE(window.rect().contains(cell.translated(view.pos())));
            EXPECT_TRUE(seen(window.cellEditor));
            EXPECT_EQ(window.cellEditor->geometry(), editorPlaceFor(view));
            desktop.messages.clear();
        }
        // Scrolled to the end by hand, the table's last row is the last one seen.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(view.viewport()->geometry().contains(view.cellRect(grid.rowCount() - 1, 1)));

        const int shownRows = view.rowAt(view.viewport()->height() - 1) - view.rowAt(0);
        window.resize(window.width(), window.height() + 200);
        QApplication::processEvents();
        EXPECT_EQ(view.geometry().bottom(), window.height() - 1 - (view.x()));
        view.verticalScrollBar()->setValue(0);
        EXPECT_GT(view.rowAt(view.viewport()->height() - 1) - view.rowAt(0), shownRows);
    }
}

// Tab from the count goes to the table's current cell, brought into view.
TEST_F(CellEditorTest, TabFromTheCountGoesToTheCurrentCell) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    for (EntryWindow* window : {static_cast<EntryWindow*>(&nodes), static_cast<EntryWindow*>(&members)}) {
        QLineEdit* count = window == &nodes ? static_cast<QLineEdit*>(nodes.countBox) : members.countBox;
        SCOPED_TRACE(count->objectName().toStdString());
        activate(window);
        clickCell(*window->gridView, 60, 3);
        window->gridView->verticalScrollBar()->setValue(0);
        count->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(count, "60");
        QTest::keyClick(count, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window->cellEditor);
        EXPECT_TRUE(seen(window->cellEditor));
        QTest::keyClicks(window->cellEditor, "2.5");
        QTest::keyClick(window->cellEditor, Qt::Key_Return);
        EXPECT_EQ(window->gridView->textGrid().cell(60, 3), "2.5");
    }
}

// A block larger than the table: what fits is pasted, and the user is
// told how much was left out.
TEST_F(CellEditorTest, APasteLargerThanTheTableSaysWhatWasLeftOut) {
    NodeInputWindow& nodes = showNodes();
    QString block;
    for (int r = 1; r <= 10050; ++r) block += QStringLiteral("%1\t0\r\n").arg(r);
    QApplication::clipboard()->setText(block);
    clickCell(*nodes.gridView, 1, 1);
    QTest::keyClick(nodes.cellEditor, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "貼り付けた 10050 行のうち 50 行は表に入りません（最大 10000 行）。");
    EXPECT_EQ(desktop.messages[0].icon, Icon::Warning);
    EXPECT_EQ(tables().nodeGrid.cell(10000, 1), "10000");
    EXPECT_EQ(tables().nodeGrid.cell(10000, 2), "0");
    EXPECT_EQ(tables().nodeGrid.row(), 1);
    EXPECT_EQ(nodes.cellEditor->text(), "1");
    // A block that fits says nothing.
    desktop.messages.clear();
    QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n"));
    clickCell(*nodes.gridView, 99, 8);
    QTest::keyClick(nodes.cellEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(tables().nodeGrid.cell(100, 9), "4");
}

// 実行, 保存 and 結果出力 walk the tables; the keys go on where the user
// left off. A run that fails on a cell leaves that cell current, to be
// seen.
TEST_F(CellEditorTest, ACommandsWalkLeavesTheCurrentCellsWhereTheUserLeftThem) {
    QTemporaryDir dir;
    const std::string model = writeModel(dir.filePath(QStringLiteral("frame.rix")), 3, 2);
    desktop.dialogAnswers.push_back(model);
    main->openAction->trigger();
    ASSERT_TRUE(desktop.messages.empty());
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    activate(&members);
    clickCell(*members.gridView, 1, 6);
    activate(&nodes);
    clickCell(*nodes.gridView, 2, 3);
    ASSERT_EQ(nodes.focusWidget(), nodes.cellEditor);
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Command> commands = {
        {"run", [&] { main->runAction->trigger(); }},
        {"save", [&] { main->saveAction->trigger(); }},  // in place: frame.rix
        {"export",
         [&] {
             desktop.dialogAnswers.push_back(dir.filePath(QStringLiteral("results.csv")).toStdString());
             ResultsWindow& results = showResults();
             results.exportButton->click();
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int dispRow = tables().dispGrid.row(), dispCol = tables().dispGrid.col();
        c.run();
        EXPECT_EQ(desktop.messages.size(), c.name == std::string("run") ? 1u : 0u);
        desktop.messages.clear();
        EXPECT_EQ(tables().nodeGrid.row(), 2);
        EXPECT_EQ(tables().nodeGrid.col(), 3);
        EXPECT_EQ(tables().memberGrid.row(), 1);
        EXPECT_EQ(tables().memberGrid.col(), 6);
        EXPECT_EQ(tables().dispGrid.row(), dispRow);
        EXPECT_EQ(tables().dispGrid.col(), dispCol);
        EXPECT_EQ(nodes.cellEditor->text().toStdString(), tables().nodeGrid.cell(2, 3));
        EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
        EXPECT_EQ(members.cellEditor->text().toStdString(), tables().memberGrid.cell(1, 6));
        EXPECT_EQ(nodes.focusWidget(), nodes.cellEditor);
    }
    // A run that fails on a member's cell: that cell is current; the node
    // table, which read, is where the user left it.
    tables().flags.GRID_BUSY = 1;
    setCell(tables().memberGrid, 2, 5, "E?");
    tables().memberGrid.moveTo(1, 6);
    tables().flags.GRID_BUSY = 0;
    main->runAction->trigger();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{inputError("部材 2 の E(kN/cm2)「E?」が読めません")});
    EXPECT_EQ(tables().memberGrid.row(), 2);
    EXPECT_EQ(tables().memberGrid.col(), 5);
    EXPECT_EQ(members.cellEditor->text(), "E?");
    EXPECT_EQ(tables().nodeGrid.row(), 2);
    EXPECT_EQ(tables().nodeGrid.col(), 3);
}

TEST_F(CellEditorTest, TheGridsCurrentCellIsTheTablesBothWays) {
    NodeInputWindow& nodes = showNodes();
    GridView& grid = *nodes.gridView;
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
    EXPECT_EQ(nodes.focusWidget(), nodes.cellEditor);
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(grid));
}

}  // namespace
}  // namespace pf::test

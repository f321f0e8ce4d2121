/*
 * Checks the main window's menu bar, its size, its file commands and how it creates, reuses,
 * restores and hides the node input, member input and results windows. Each test drives the window
 * through its actions and then reads back window state, the shared tables and the desktop record
 * of messages and dialogs. File dialogs are answered from values queued in desktop.dialogAnswers
 * before the command is triggered, so a test can play a cancel or a chosen path. Ending the
 * program is seen through the programEnded signal.
 */
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include "ui/window_style.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

// Adds nothing to UiTest; it only gives these tests their own suite name.
class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, MenusStandInOrderWithExactlyTheirEntries) {
    struct Entry {
        const char* name;
        const char* caption;
        // An entry with no shortcut keeps the empty default, which is what an empty QKeySequence
        // gives as PortableText.
        const char* shortcut = "";
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Entry> entries;
    };
    const std::vector<Menu> expected = {
        {"F_IO",
         "ファイル(&F)",
         {{"F_OPEN", "開く(&O)", "Ctrl+O"},
          {"F_SAVE", "上書き保存(&S)", "Ctrl+S"},
          {"F_SAVEAS", "名前を付けて保存(&A)", "Ctrl+Shift+S"},
          {"F_RECENT", "最近使ったファイル(&R)"},
          {"F_END", "終了(&X)", "Ctrl+Q"}}},
        {"EDIT", "編集(&E)", {{"EDIT_UNDO", "元に戻す(&U)", "Ctrl+Z"}, {"EDIT_REDO", "やり直し(&R)", "Ctrl+Y"}}},
        {"NODE", "節点(&N)", {{"NODE_SET", "設定(&S)"}}},
        {"MEMB", "部材(&M)", {{"MEMB_SET", "設定(&S)"}}},
        {"LOAD", "部材荷重(&L)", {{"LOAD_SET", "設定(&S)"}}},
        {"CALC", "計算(&C)", {{"CALC_EXE", "実行(&R)", "F5"}}},
        {"DISP", "表示(&V)", {{"CALC_PRT", "計算結果(&R)"}, {"CALC_FIG", "図"}}},
    };
    const QList<QAction*> menus = main->menuBar()->actions();
    // Stopping here on a count mismatch keeps expected[m] in range in the loop below.
    ASSERT_EQ(menus.size(), static_cast<int>(expected.size()));
    for (int m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(expected[m].name);
        QMenu* menu = menus[m]->menu();
        // A menu bar action that carries no submenu fails here rather than crashing on the calls
        // below.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName().toStdString(), expected[m].name);
        EXPECT_EQ(menus[m]->text().toStdString(), expected[m].caption);
        const QList<QAction*> entries = menu->actions();
        ASSERT_EQ(entries.size(), static_cast<int>(expected[m].entries.size()));
        for (int e = 0; e < entries.size(); ++e) {
            EXPECT_EQ(entries[e]->objectName().toStdString(), expected[m].entries[e].name);
            EXPECT_EQ(entries[e]->text().toStdString(), expected[m].entries[e].caption);
            // PortableText gives the same "Ctrl+Shift+S" style on every platform, so the expected
            // strings hold on every platform.
            EXPECT_EQ(entries[e]->shortcut().toString(QKeySequence::PortableText).toStdString(),
                      expected[m].entries[e].shortcut);
            // Entries must be plain commands; a separator would also be counted by actions() and
            // break the size check above.
            EXPECT_FALSE(entries[e]->isCheckable());
            EXPECT_FALSE(entries[e]->isSeparator());
        }
    }
    // The named members are those entries.
    EXPECT_EQ(main->fileMenu->actions().at(0), main->openAction);
    // Position 3 is F_RECENT in the expected list, so the recent files submenu must sit there as
    // an entry.
    EXPECT_EQ(main->fileMenu->actions().at(3), main->recentMenu->menuAction());
    EXPECT_EQ(main->viewMenu->actions().at(0), main->resultsAction);
}

// MAIN is no larger than its menu bar: an empty client area under it hid
// the member window's count box and calculator on a 1366×768 screen
// whenever MAIN came to the front.
TEST_F(MainWindowTest, StartsWithItsCaptionNoLargerThanItsMenuAndNoChildWindow) {
    // Lets pending layout and resize events run before any size is compared.
    QApplication::processEvents();
    EXPECT_EQ(main->objectName(), "MAIN");
    EXPECT_EQ(main->windowHandle()->title().toStdString(), "平面応力解析");
    EXPECT_EQ(main->centralWidget(), nullptr);
    QMenuBar* bar = main->menuBar();
    EXPECT_EQ(main->size(), bar->sizeHint());
    // The bar fills the whole window, so bar coordinates and main->rect() coordinates match in the
    // checks below.
    EXPECT_EQ(bar->geometry(), main->rect());
    // Every menu title on the one line, none cut off.
    for (QAction* menu : bar->actions()) {
        EXPECT_TRUE(main->rect().contains(bar->actionGeometry(menu))) << menu->text().toStdString();
    }
    // A menu added later widens it as far as the new title needs.
    const int before = main->width();
    QMenu* extra = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    QApplication::processEvents();
    EXPECT_EQ(main->size(), bar->sizeHint());
    // Strictly wider: the new title must get room, not be squeezed into the old width.
    EXPECT_GT(main->width(), before);
    EXPECT_TRUE(main->rect().contains(bar->actionGeometry(extra->menuAction())));
    bar->removeAction(extra->menuAction());
    QApplication::processEvents();
    // Removing the menu must shrink the window back to exactly its earlier width.
    EXPECT_EQ(main->width(), before);
    // At start none of the three child windows has been created yet.
    EXPECT_EQ(main->main_inp(), nullptr);
    EXPECT_EQ(main->main_memb(), nullptr);
    EXPECT_EQ(main->main_exe(), nullptr);
}

TEST_F(MainWindowTest, ShowCommandsShowTheSameWindowAgainWithItsTexts) {
    struct Show {
        // A pointer to member lets one loop trigger each action on whichever MainWindow the
        // fixture holds.
        QAction* MainWindow::*action;
        WindowName window;
        const char* name;
        const char* caption;
    };
    for (const Show& s : {Show{&MainWindow::nodeTableAction, WindowName::main_inp, "main_inp", "節点"},
                          Show{&MainWindow::memberTableAction, WindowName::main_memb, "main_memb", "部材"},
                          Show{&MainWindow::resultsAction, WindowName::main_exe, "main_exe", "計算結果"}}) {
        SCOPED_TRACE(s.name);
        (main.get()->*s.action)->trigger();
        QWidget* first = main->windowNamed(s.window);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName().toStdString(), s.name);
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(first->isWindow());
        EXPECT_EQ(first->windowTitle().toStdString(), s.caption);
        // After a hide, the second trigger must bring back this same object, not build a new one.
        first->hide();
        (main.get()->*s.action)->trigger();
        EXPECT_EQ(main->windowNamed(s.window), first);
        EXPECT_TRUE(first->isVisible());
        int copies = 0;
        // Counting top-level widgets by object name catches a second copy that windowNamed would
        // not report.
        for (QWidget* w : QApplication::topLevelWidgets()) copies += w->objectName() == s.name ? 1 : 0;
        EXPECT_EQ(copies, 1);
    }

    // The texts survive hiding and showing again.
    NodeInputWindow& nodes = *main->main_inp();
    // Text goes into the shared tables before the window is hidden, so its return shows whether
    // that state is kept.
    tables().nodeCountText.setText("2");
    setCell(tables().nodeGrid, 2, 3, "1");
    // The back button only hides the window; the reference stays valid and the address check below
    // shows the object was reused.
    nodes.backButton->click();
    EXPECT_FALSE(nodes.isVisible());
    NodeInputWindow& again = showNodes();
    EXPECT_EQ(&again, &nodes);
    EXPECT_EQ(again.countBox->text(), "2");
    EXPECT_EQ(shown(*again.gridView, 2, 3), "1");
}

// A window the user minimized comes back when its menu entry is chosen
// again: restored, in front and active.
TEST_F(MainWindowTest, ShowingAMinimizedWindowRestoresAndActivatesIt) {
    const std::vector<std::pair<QAction*, WindowName>> shows = {{main->nodeTableAction, WindowName::main_inp},
                                                                {main->memberTableAction, WindowName::main_memb},
                                                                {main->resultsAction, WindowName::main_exe}};
    for (const auto& [show, name] : shows) {
        SCOPED_TRACE(show->objectName().toStdString());
        show->trigger();
        QWidget* window = main->windowNamed(name);
        ASSERT_NE(window, nullptr);
        window->showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(window->isMinimized());
        // Making main active first means the window can only pass the active check if the show
        // command itself activated it.
        activate(main.get());
        show->trigger();
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
}

TEST_F(MainWindowTest, RunBeforeAnyWindowWasShownRunsOnEmptyTablesAndLeavesTheWindowsHidden) {
    // Run builds all three windows so it can read their tables, but must not show any of them.
    main->runAction->trigger();
    // Each reader reports its empty table; a failed run says nothing more.
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{inputError("節点数が空欄です"), inputError("部材数が空欄です")}));
    // Only the first message's icon is checked.
    EXPECT_EQ(desktop.messages.front().icon, Icon::Warning);
    ASSERT_NE(main->main_inp(), nullptr);
    ASSERT_NE(main->main_memb(), nullptr);
    ASSERT_NE(main->main_exe(), nullptr);
    EXPECT_FALSE(main->main_inp()->isVisible());
    EXPECT_FALSE(main->main_memb()->isVisible());
    EXPECT_FALSE(main->main_exe()->isVisible());

    NodeInputWindow& nodes = showNodes();
    EXPECT_TRUE(nodes.countBox->text().isEmpty());
    // All 100 rows by 9 columns must be blank; the streamed row and column name the first cell
    // that is not.
    for (int r = 1; r <= 100; ++r) {
        for (int c = 1; c <= 9; ++c) ASSERT_EQ(shown(*nodes.gridView, r, c), "") << r << "," << c;
    }
    // The run must leave the grid's busy flag cleared.
    EXPECT_EQ(tables().flags.GRID_BUSY, 0);
}

TEST_F(MainWindowTest, ResultsBeforeAnyRunShowHeadingsAndRowLabelsOnly) {
    ResultsWindow& results = showResults();
    // Row 0 holds headings and column 0 row labels, with their padding spaces compared exactly.
    EXPECT_EQ(shown(*results.displacementView, 0, 3), "  θ (rad)   ");
    EXPECT_EQ(shown(*results.forceView, 0, 4), "I端 M(kN・m)");
    EXPECT_EQ(shown(*results.forceView, 0, 6), "J端 Q(kN)");
    EXPECT_EQ(shown(*results.forceView, 0, 0), " 部材 ");
    // Row labels are filled down to row 100 even though no data has been computed.
    EXPECT_EQ(shown(*results.displacementView, 100, 0), " 100 ");
    EXPECT_EQ(shown(*results.displacementView, 1, 1), "");
    EXPECT_EQ(shown(*results.forceView, 100, 7), "");
}

TEST_F(MainWindowTest, EndAndFrameCloseEndTheProgramWithoutAQuestion) {
    // The same checks run once for the 終了 command and once for closing the frame.
    for (bool fromFrame : {false, true}) {
        SCOPED_TRACE(fromFrame ? "frame close" : "終了");
        showNodes();
        showResults();
        // The spy is made after both windows are shown, so it counts only this round's end signal.
        QSignalSpy ended(main.get(), &MainWindow::programEnded);
        if (fromFrame) {
            main->close();
        } else {
            main->exitAction->trigger();
        }
        // Exactly one signal: the end must not fire twice when both a close and the exit path run.
        EXPECT_EQ(ended.count(), 1);
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(main->main_inp()->isVisible());
        EXPECT_FALSE(main->main_exe()->isVisible());
        EXPECT_TRUE(desktop.messages.empty());
        EXPECT_TRUE(desktop.dialogs.empty());
        // Main is shown again so the second round starts from a visible window.
        main->show();
    }
}

TEST_F(MainWindowTest, FileCommandsCreateBothEntryWindowsHiddenAndUseMainsDialog) {
    // A queued nullopt answers the save dialog as a cancel.
    desktop.dialogAnswers.push_back(std::nullopt);
    main->saveAction->trigger();
    ASSERT_NE(main->main_inp(), nullptr);
    ASSERT_NE(main->main_memb(), nullptr);
    // File commands build the two entry windows but never the results window.
    EXPECT_EQ(main->main_exe(), nullptr);
    EXPECT_FALSE(main->main_inp()->isVisible());
    EXPECT_FALSE(main->main_memb()->isVisible());
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    // The dialog is owned by MAIN even though the data lives in the entry windows.
    EXPECT_EQ(desktop.dialogs[0].owner, DialogOwner::MAIN);
    EXPECT_EQ(desktop.dialogs[0].spec.kind, DialogKind::Save);
    EXPECT_TRUE(desktop.messages.empty());  // a cancel is no failure

    // The open dialog is answered with a fixture file path.
    desktop.dialogAnswers.push_back(std::string(PLANEFRAME_FIXTURES) + "/model_mixed.rix");
    main->openAction->trigger();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(desktop.dialogs[1].spec.kind, DialogKind::Open);
    EXPECT_FALSE(main->main_inp()->isVisible());
    EXPECT_EQ(main->main_inp()->countBox->text(), "3");
    // The member count keeps the spaces read from the file.
    EXPECT_EQ(main->main_memb()->countBox->text(), " 2.5 ");
    EXPECT_EQ(shown(*main->main_inp()->gridView, 1, 9), "支点Ａ①");
    EXPECT_EQ(shown(*main->main_memb()->gridView, 2, 5), "2168.21");

    // The editor followed the walk while its window was hidden; shown, it
    // stands over the last cell written, with that cell's text.
    NodeInputWindow& nodes = showNodes();
    // Even while hidden the cell editor was moved with each write; editorPlaceFor gives where it
    // should stand over the grid.
    EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
    EXPECT_TRUE(nodes.cellEditor->isVisible());
    // Its text matches node cell (3, 9), the last cell written by the load.
    EXPECT_EQ(nodes.cellEditor->text().toStdString(), tables().nodeGrid.cell(3, 9));
}

}  // namespace
}  // namespace pf::test

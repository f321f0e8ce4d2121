// The program as engineers use it all day: the question before typed work
// is given up, the file in the title, results that say when they are out of
// date, keys that go where the user looks, windows out of each other's way,
// shortcuts, copy and paste, and a model named on the command line.
#include <QClipboard>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

#include "support/worked_examples.h"
#include "tables/cell_editor.h"
#include "ui/desktop_program.h"
#include "ui/figure_window.h"
#include "ui/window_style.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class DesktopHabitsTest : public UiTest {
protected:
    std::string title() const { return main->windowHandle()->title().toStdString(); }
    const std::string mixed = std::string(PLANEFRAME_FIXTURES) + "/model_mixed.rix";
};

TEST_F(DesktopHabitsTest, TitleNamesTheFileAndMarksChanges) {
    EXPECT_EQ(title(), "平面応力解析");
    desktop.dialogAnswers.push_back(mixed);
    main->openAction->trigger();
    EXPECT_EQ(title(), "model_mixed.rix - 平面応力解析");
    EXPECT_EQ(main->windowFilePath().toStdString(), mixed);
    NodeInputWindow& nodes = showNodes();
    clickCell(*nodes.gridView, 2, 9);
    nodes.cellEditor->insert(QStringLiteral("柱"));
    QTest::keyClick(nodes.cellEditor, Qt::Key_Return);
    EXPECT_TRUE(main->isWindowModified());
    EXPECT_EQ(title(), "model_mixed.rix* - 平面応力解析");
    QTemporaryDir dir;
    desktop.dialogAnswers.push_back(dir.filePath(QStringLiteral("saved.rix")).toStdString());
    main->saveAsAction->trigger();
    EXPECT_EQ(title(), "saved.rix - 平面応力解析");
}

// The other windows are titled for what they show, with the model's file
// name beside it, and follow an open and a save under another name; their
// object names stay the program's own.
TEST_F(DesktopHabitsTest, WindowsAreTitledForWhatTheyShowWithTheModelsFileName) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    ResultsWindow& results = showResults();
    main->figureAction->trigger();
    QWidget& figure = *main->main_fig();
    struct Titled {
        QWidget* window;
        const char* name;
        const char* kind;
    };
    const Titled windows[] = {{&nodes, "main_inp", "節点"},
                              {&members, "main_memb", "部材"},
                              {&results, "main_exe", "計算結果"},
                              {&figure, "main_fig", "図"}};
    auto expectTitles = [&](const std::string& file) {
        for (const Titled& w : windows) {
            EXPECT_EQ(w.window->objectName().toStdString(), w.name);
            EXPECT_EQ(w.window->windowTitle().toStdString(), file.empty() ? w.kind : std::string(w.kind) + " — " + file)
                << w.name;
        }
    };
    expectTitles("");
    desktop.dialogAnswers.push_back(mixed);
    main->openAction->trigger();
    expectTitles("model_mixed.rix");
    QTemporaryDir dir;
    desktop.dialogAnswers.push_back(dir.filePath(QStringLiteral("saved.rix")).toStdString());
    main->saveAsAction->trigger();
    expectTitles("saved.rix");
}

// 終了 and MAIN's close button ask about changed tables; キャンセル keeps
// the program running with everything as it was.
TEST_F(DesktopHabitsTest, EndAndCloseAskBeforeChangedTablesAreLost) {
    for (bool fromFrame : {false, true}) {
        SCOPED_TRACE(fromFrame ? "close button" : "終了");
        NodeInputWindow& nodes = showNodes();
        clickCell(*nodes.gridView, 1, fromFrame ? 2 : 1);
        QTest::keyClicks(nodes.cellEditor, fromFrame ? "2" : "1");  // typed, not yet stored
        QSignalSpy ended(main.get(), &MainWindow::programEnded);
        desktop.answers.push_back(Answer::Cancel);
        if (fromFrame) {
            EXPECT_FALSE(main->close());
        } else {
            main->exitAction->trigger();
        }
        EXPECT_EQ(desktop.questions.back().text, "保存しますか？");
        EXPECT_EQ(ended.count(), 0);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(nodes.isVisible());
        EXPECT_EQ(tables().nodeGrid.cell(1, fromFrame ? 2 : 1), fromFrame ? "2" : "1");

        desktop.answers.push_back(Answer::No);
        if (fromFrame) {
            EXPECT_TRUE(main->close());
        } else {
            main->exitAction->trigger();
        }
        EXPECT_EQ(ended.count(), 1);
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(nodes.isVisible());
        main->show();
    }
}

TEST_F(DesktopHabitsTest, TheResultsWindowSaysWhenItsResultsAreOutOfDate) {
    typeModel(tables(), workedExamples()[5]);
    main->runAction->trigger();
    ResultsWindow& results = showResults();
    EXPECT_EQ(results.windowTitle(), "計算結果");
    setCell(tables().memberGrid, 1, 6, "123.5");
    EXPECT_EQ(results.windowTitle(), "計算結果 - 入力変更前の結果");
    EXPECT_EQ(shown(*results.displacementView, 2, 1), "3.49");
    results.exportButton->click();  // the question dismissed: nothing written
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_TRUE(desktop.dialogs.empty());
    main->runAction->trigger();
    EXPECT_EQ(results.windowTitle(), "計算結果");

    // A failed run leaves nothing of the last results to read.
    tables().nodeCountText.setText("");
    main->runAction->trigger();
    EXPECT_EQ(shown(*results.displacementView, 2, 1), "");
    EXPECT_EQ(shown(*results.forceView, 3, 4), "");
}

// Fc 22.5 once read "2.5": the box scrolled its first digit away. Whether
// a text shows whole is read from the box itself: its left edge maps to the
// first character only when nothing is scrolled out of sight.
TEST_F(DesktopHabitsTest, CalculatorBoxesShowTheirWholeText) {
    MemberInputWindow& members = showMembers();
    for (QLineEdit* box : {members.fcBox, members.unitWeightBox}) {
        for (const char* text : {"22.5", "23.5", "23.75", "12345"}) {
            box->setText(QString::fromLatin1(text));
            box->end(false);
            const QPoint leftEdge(box->contentsRect().left() + 3, box->height() / 2);
            EXPECT_EQ(box->cursorPositionAt(leftEdge), 0) << box->objectName().toStdString() << " " << text;
        }
    }
    EXPECT_EQ(members.unitWeightCaption->text(), "γ =        kN/m³");
}

// The counts of the largest tables are five digits: 19800 must not read
// as "9800" in a box that scrolled its first digit away.
TEST_F(DesktopHabitsTest, CountBoxesShowFiveDigitsWhole) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    for (QLineEdit* box : {static_cast<QLineEdit*>(nodes.countBox), static_cast<QLineEdit*>(members.countBox)}) {
        for (const char* text : {"100", "10000", "19800", "20000", "88888"}) {
            box->setText(QString::fromLatin1(text));
            box->end(false);
            box->repaint();  // the box decides what it scrolls out of sight as it paints
            const QPoint leftEdge(box->contentsRect().left() + 3, box->height() / 2);
            EXPECT_EQ(box->cursorPositionAt(leftEdge), 0) << box->objectName().toStdString() << " " << text;
        }
    }
}

TEST_F(DesktopHabitsTest, KeysGoWhereTheUserLooks) {
    NodeInputWindow& nodes = showNodes();
    EXPECT_EQ(nodes.focusWidget(), nodes.countBox);  // the count first, on the first showing
    clickCell(*nodes.gridView, 3, 2);
    // 戻る takes the focus with the click; shown again, the keys go to
    // the editor, and Space no longer hides the window.
    nodes.backButton->setFocus();
    nodes.backButton->click();
    showNodes();
    EXPECT_EQ(nodes.focusWidget(), nodes.cellEditor);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : nodes.cellEditor, Qt::Key_Space);
    EXPECT_TRUE(nodes.isVisible());
    EXPECT_EQ(tables().nodeGrid.row(), 3);

    // A click on a caption puts the keys into its box, its text selected.
    MemberInputWindow& members = showMembers();
    members.countBox->setFocus();
    QTest::keyClicks(members.countBox, "4");
    for (const auto& [caption, box] : {std::pair<QLabel*, QLineEdit*>{members.fcCaption, members.fcBox},
                                       {members.unitWeightCaption, members.unitWeightBox},
                                       {members.countCaption, members.countBox}}) {
        SCOPED_TRACE(caption->text().toStdString());
        QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(3, caption->height() / 2));
        EXPECT_EQ(members.focusWidget(), box);
        EXPECT_EQ(box->selectedText(), box->text());
    }
    QTest::mouseClick(members.fcCaption, Qt::LeftButton, {}, QPoint(3, members.fcCaption->height() / 2));
    QTest::keyClicks(members.fcBox, "24");
    EXPECT_EQ(members.fcBox->text(), "24");
    EXPECT_EQ(members.countBox->text(), "4");
    QTest::mouseClick(nodes.countCaption, Qt::LeftButton, {}, QPoint(3, nodes.countCaption->height() / 2));
    EXPECT_EQ(nodes.focusWidget(), nodes.countBox);
}

// No child window shrinks below its layout; the entry windows grow to show
// more rows, the results window keeps its size.
TEST_F(DesktopHabitsTest, ChildWindowsKeepTheirSize) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    ResultsWindow& results = showResults();
    for (QWidget* w :
         {static_cast<QWidget*>(&nodes), static_cast<QWidget*>(&members), static_cast<QWidget*>(&results)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QSize size = w->size();
        EXPECT_EQ(w->minimumSize(), size);
        w->resize(size - QSize(100, 100));
        EXPECT_EQ(w->size(), size);
        w->resize(size + QSize(0, 100));
        EXPECT_EQ(w->size(), w == &results ? size : size + QSize(0, 100));
        w->resize(size);
    }
}

// The shortcuts work from any window of the program.
TEST_F(DesktopHabitsTest, ShortcutsReachTheCommandsFromEveryWindow) {
    NodeInputWindow& nodes = showNodes();
    activate(&nodes);
    QTest::keyClick(&nodes, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].spec.kind, DialogKind::Save);
    QTest::keyClick(&nodes, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(desktop.dialogs.size(), 2u);
    EXPECT_EQ(desktop.dialogs[1].spec.kind, DialogKind::Open);
    desktop.messages.clear();
    QTest::keyClick(&nodes, Qt::Key_F5);
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{inputError("節点数が空欄です"), inputError("部材数が空欄です")}));
    QSignalSpy ended(main.get(), &MainWindow::programEnded);
    QTest::keyClick(&nodes, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ended.count(), 1);
}

// A block copied from a spreadsheet fills the cells from the current one;
// a single value goes into the editor.
TEST_F(DesktopHabitsTest, PastingABlockFillsTheCellsAndAValueGoesIntoTheEditor) {
    MemberInputWindow& members = showMembers();
    clickCell(*members.gridView, 99, 6);
    QApplication::clipboard()->setText(QStringLiteral("1.5\t118000\t柱\textra\r\n84.12\t\tH\r\n2\t3\t4\r\n"));
    QTest::keyClick(members.cellEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(readRows(tables().memberGrid, 100, 8)[98], (Rows::value_type{"", "", "", "", "", "1.5", "118000", "柱"}));
    EXPECT_EQ(readRows(tables().memberGrid, 100, 8)[99], (Rows::value_type{"", "", "", "", "", "84.12", "", "H"}));
    EXPECT_EQ(tables().memberGrid.row(), 99);
    EXPECT_EQ(tables().memberGrid.col(), 6);
    EXPECT_EQ(members.cellEditor->text(), "1.5");
    EXPECT_EQ(members.focusWidget(), members.cellEditor);
    EXPECT_TRUE(program->modelModified());

    clickCell(*members.gridView, 2, 5);
    QTest::keyClicks(members.cellEditor, "21");
    QApplication::clipboard()->setText(QStringLiteral("68.21\n"));
    QTest::keyClick(members.cellEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(members.cellEditor->text(), "2168.21");
    EXPECT_EQ(tables().memberGrid.cell(2, 5), "");
    QTest::keyClick(members.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(2, 5), "2168.21");
}

// Ctrl+C copies the block selected with the mouse or Shift and the arrows
// as tab-separated text, in the results and in the entry tables.
TEST_F(DesktopHabitsTest, CtrlCCopiesTheSelectedBlock) {
    typeModel(tables(), workedExamples()[5]);
    main->runAction->trigger();
    ResultsWindow& results = showResults();
    GridView& disp = *results.displacementView;
    activate(&results);
    clickCell(disp, 1, 1);
    QTest::keyClick(&disp, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&disp, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&disp, Qt::Key_C, Qt::ControlModifier);
    const auto& d = tables().dispGrid;
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              d.cell(1, 1) + "\t" + d.cell(1, 2) + "\n" + d.cell(2, 1) + "\t" + d.cell(2, 2) + "\n");

    GridView& forces = *results.forceView;
    const QRect from = forces.visualRect(forces.model()->index(0, 1));
    const QRect to = forces.visualRect(forces.model()->index(2, 2));
    QTest::mousePress(forces.viewport(), Qt::LeftButton, {}, from.center());
    QTest::mouseMove(forces.viewport(), to.center());
    QTest::mouseRelease(forces.viewport(), Qt::LeftButton, {}, to.center());
    QTest::keyClick(&forces, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), copiedBlock(tables().forceGrid, 1, 2, 3, 3));

    // In an entry table the keys are the editor's: Shift and the arrows
    // move as the arrows do and select the block behind them.
    NodeInputWindow& nodes = showNodes();
    clickCell(*nodes.gridView, 1, 1);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(nodes.cellEditor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), copiedBlock(tables().nodeGrid, 1, 1, 2, 2));
    // A plain arrow ends the block: Ctrl+C copies the editor's text again.
    QTest::keyClick(nodes.cellEditor, Qt::Key_Right);
    QTest::keyClick(nodes.cellEditor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), tables().nodeGrid.cell(2, 3));
}

TEST(StartArguments, AModelFileOrNothing) {
    QString message;
    const auto none = startArguments({QStringLiteral("planeframe")}, message);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->model.isEmpty());
    const auto one = startArguments({QStringLiteral("planeframe"), QStringLiteral("/tmp/portal.rix")}, message);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->model, "/tmp/portal.rix");
    const auto dashed =
        startArguments({QStringLiteral("planeframe"), QStringLiteral("--"), QStringLiteral("-a.rix")}, message);
    ASSERT_TRUE(dashed);
    EXPECT_EQ(dashed->model, "-a.rix");
    EXPECT_FALSE(
        startArguments({QStringLiteral("planeframe"), QStringLiteral("a.rix"), QStringLiteral("b.rix")}, message));
    EXPECT_FALSE(startArguments({QStringLiteral("planeframe"), QStringLiteral("--frobnicate")}, message));
    const auto help = startArguments({QStringLiteral("planeframe"), QStringLiteral("--help")}, message);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    EXPECT_TRUE(message.contains(QStringLiteral("MODEL.rix")));
}

TEST_F(DesktopHabitsTest, AModelNamedAtStartOpensAsOpenWouldOpenIt) {
    EXPECT_TRUE(main->openAtStart(QString::fromStdString(mixed)));
    EXPECT_TRUE(desktop.dialogs.empty());
    EXPECT_EQ(title(), "model_mixed.rix - 平面応力解析");
    EXPECT_EQ(showNodes().countBox->text(), "3");

    QTemporaryDir dir;
    EXPECT_FALSE(main->openAtStart(dir.filePath(QStringLiteral("missing.rix"))));
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"ファイルの読み込みに失敗しました。"});
}

}  // namespace
}  // namespace pf::test

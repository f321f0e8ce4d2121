// The 部材荷重 window as the user works it: opened from the menu, a count
// and rows typed or pasted, 確定終了, Ctrl+Z and Ctrl+S, another model
// opened.
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWindow>

#include "support/worked_examples.h"
#include "ui/member_load_window.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class MemberLoadWindowTest : public UiTest {
protected:
    MemberLoadWindowTest() {
        own = writeModel(dir.filePath(QStringLiteral("frame.rix")), 3, 2);
        desktop.dialogAnswers.push_back(own);
        main->openAction->trigger();
        desktop.dialogs.clear();
    }

    MemberLoadWindow& showLoads() {
        main->loadTableAction->trigger();
        QApplication::processEvents();
        return *main->main_load();
    }
    std::string title() const { return main->windowHandle()->title().toStdString(); }
    static void typeCount(MemberLoadWindow& window, const char* text) {
        activate(&window);
        window.countBox->setFocus();
        window.countBox->selectAll();
        QTest::keyClicks(window.countBox, QString::fromUtf8(text));
    }
    static void type(EntryWindow& window, int row, int col, const char* text) {
        activate(&window);
        clickCell(*window.gridView, row, col);
        QTest::keyClicks(window.cellEditor, QString::fromUtf8(text));
        QTest::keyClick(window.cellEditor, Qt::Key_Return);
    }
    static void ctrl(QWidget* keys, Qt::Key key) {
        QTest::keyClick(keys, key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    static QByteArray bytes(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::string own;
};

// The window the menu opens: its title names the model, its grid has the
// load table's headings, and 確定終了 hides it once the rows read; a bad
// row keeps it, with the editor on the cell to mend.
TEST_F(MemberLoadWindowTest, TheMenuOpensItAndConfirmReadsTheRows) {
    MemberLoadWindow& loads = showLoads();
    EXPECT_TRUE(loads.isVisible());
    EXPECT_EQ(loads.windowTitle().toStdString(), "部材荷重 — frame.rix");
    EXPECT_EQ(shown(*loads.gridView, 0, 1), "  部材  ");
    EXPECT_EQ(shown(*loads.gridView, 0, 6), "   a (m)   ");
    EXPECT_EQ(shown(*loads.gridView, 3, 0), " 3 ");
    EXPECT_EQ(tabOrder(loads.countBox).front(), "NL_TEXT");

    typeCount(loads, "2");
    for (const auto& [col, text] : std::vector<std::pair<int, const char*>>{{1, "1"}, {2, "1"}, {3, "3"}, {4, "-10"}}) {
        type(loads, 1, col, text);
    }
    for (const auto& [col, text] : std::vector<std::pair<int, const char*>>{{1, "2"}, {2, "2"}, {3, "3"}, {4, "-20"}, {6, "5"}}) {
        type(loads, 2, col, text);
    }
    clickCell(*loads.gridView, 1, 1);
    loads.confirmButton->click();
    // Member 2 of frame.rix runs from x = 1 m to x = 2 m.
    EXPECT_EQ(desktop.messageTexts(),
              std::vector<std::string>{inputError("部材荷重 2 の a (m)「5」は部材 2 の長さ 1.00 m を超えています")});
    EXPECT_TRUE(loads.isVisible());
    EXPECT_EQ(std::pair(tables().memberLoadGrid.row(), tables().memberLoadGrid.col()), std::pair(2, 6));
    EXPECT_EQ(loads.cellEditor->text(), "5");

    // The editor stands on the cell already: its text is rubbed out first.
    desktop.messages.clear();
    QTest::keyClick(loads.cellEditor, Qt::Key_Backspace);
    type(loads, 2, 6, "0.5");
    loads.confirmButton->click();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{});
    EXPECT_FALSE(loads.isVisible());
    const std::vector<MemberLoadInput>& read = program->runCommand.input().memberLoads;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].a, 50);

    // Saved, the file carries the rows; the * goes.
    EXPECT_EQ(title(), "frame.rix* - 平面応力解析");
    activate(main.get());
    ctrl(main.get(), Qt::Key_S);
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");
    EXPECT_TRUE(bytes(own).endsWith("\"2\"\r\n\"1\",\"1\",\"3\",\"-10\",\"\",\"\",\"\"\r\n"
                                    "\"2\",\"2\",\"3\",\"-20\",\"\",\"0.5\",\"\"\r\n"));
}

// A block pasted into the load table is one step of the history, undone
// whole with one Ctrl+Z, and the count typed is one more; an undo from the
// main window brings the load window forward on what it changed.
TEST_F(MemberLoadWindowTest, APastedBlockAndTheCountAreUndoneAsTheyWereMade) {
    MemberLoadWindow& loads = showLoads();
    typeCount(loads, "12");
    activate(&loads);
    clickCell(*loads.gridView, 1, 1);
    QApplication::clipboard()->setText(QStringLiteral("1\t1\t3\t-10\n2\t3\t1\t-5\t-15\n1\t4\t\t77\n"));
    ctrl(loads.cellEditor, Qt::Key_V);
    EXPECT_EQ(readRows(tables().memberLoadGrid, 3, 5),
              (Rows{{"1", "1", "3", "-10", ""}, {"2", "3", "1", "-5", "-15"}, {"1", "4", "", "77", ""}}));
    ASSERT_EQ(main->undoStack().count(), 2);
    EXPECT_EQ(title(), "frame.rix* - 平面応力解析");

    ctrl(loads.cellEditor, Qt::Key_Z);
    EXPECT_EQ(readRows(tables().memberLoadGrid, 3, 5), Rows(3, std::vector<std::string>(5)));
    EXPECT_EQ(tables().loadCountText.text(), "12");
    EXPECT_EQ(std::pair(tables().memberLoadGrid.row(), tables().memberLoadGrid.col()), std::pair(1, 1));

    // The count from MAIN, with the load window hidden.
    loads.backButton->click();
    EXPECT_FALSE(loads.isVisible());
    activate(main.get());
    ctrl(main.get(), Qt::Key_Z);
    EXPECT_EQ(tables().loadCountText.text(), "");
    EXPECT_TRUE(loads.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), loads.countBox);
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");

    ctrl(loads.countBox, Qt::Key_Y);
    ctrl(loads.countBox, Qt::Key_Y);
    EXPECT_EQ(loads.countBox->text(), "12");
    EXPECT_EQ(tables().memberLoadGrid.cell(2, 5), "-15");
    EXPECT_EQ(shown(*loads.gridView, 2, 5), "-15");
}

// Another model opened empties the load table and its count: its loads
// belonged to the model shown before. The window keeps its title in step.
TEST_F(MemberLoadWindowTest, OpeningAModelReplacesTheLoads) {
    MemberLoadWindow& loads = showLoads();
    typeCount(loads, "1");
    type(loads, 1, 1, "1");
    const std::string other = writeModel(dir.filePath(QStringLiteral("other.rix")), 2, 1);
    desktop.dialogAnswers.push_back(other);
    desktop.answers.push_back(Answer::No);  // 保存しますか？
    main->openAction->trigger();
    EXPECT_EQ(tables().loadCountText.text(), "");
    EXPECT_EQ(loads.countBox->text(), "");
    EXPECT_EQ(tables().memberLoadGrid.cell(1, 1), "");
    EXPECT_EQ(shown(*loads.gridView, 1, 1), "");
    EXPECT_EQ(loads.windowTitle().toStdString(), "部材荷重 — other.rix");
    EXPECT_FALSE(main->undoAction->isEnabled());
}

}  // namespace
}  // namespace pf::test

// Saving in one step and taking edits back, as the user does them: keys
// typed into the windows, Ctrl+S, Ctrl+Z and Ctrl+Y from whichever window
// has the keys, the menu's entries, and the file on disk read back.
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWindow>

#include "support/worked_examples.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class SaveAndUndoTest : public UiTest {
protected:
    SaveAndUndoTest() {
        // A model with a file of its own, opened through 開く.
        own = writeModel(dir.filePath(QStringLiteral("frame.rix")), 3, 2);
        desktop.dialogAnswers.push_back(own);
        main->openAction->trigger();
        desktop.dialogs.clear();
    }

    std::string title() const { return main->windowHandle()->title().toStdString(); }
    static QByteArray bytes(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Types text into cell (row, col) of an entry window and stores it with
    // Enter.
    static void type(EntryWindow& window, int row, int col, const char* text) {
        activate(&window);
        clickCell(*window.gridView, row, col);
        const QString typed = QString::fromUtf8(text);
        if (typed.toLatin1() == QByteArray(text)) {
            QTest::keyClicks(window.cellEditor, typed);
        } else {
            window.cellEditor->insert(typed);  // as the input method commits it
        }
        QTest::keyClick(window.cellEditor, Qt::Key_Return);
    }
    static void ctrl(QWidget* keys, Qt::Key key, Qt::KeyboardModifiers more = {}) {
        QTest::keyClick(keys, key, Qt::ControlModifier | more);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    std::string own;
};

// Ctrl+S on a model that has its file writes that file and asks nothing;
// 名前を付けて保存 always asks, and writes the very same bytes.
TEST_F(SaveAndUndoTest, SaveWritesTheOwnFileWithoutADialogAndSaveAsAsks) {
    NodeInputWindow& nodes = showNodes();
    type(nodes, 2, 9, "梁");
    QTest::keyClicks(nodes.cellEditor, "7.5");  // typed, not stored yet
    ctrl(nodes.cellEditor, Qt::Key_S);
    EXPECT_TRUE(desktop.dialogs.empty());
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_TRUE(desktop.messages.empty());
    const QByteArray saved = bytes(own);
    EXPECT_TRUE(saved.contains("\"1\",\"0\",\"1\",\"1\",\"1\",\"0\",\"-10\",\"0\",\"\x97\xc0\"\r\n"))
        << saved.toStdString();                          // 梁 in CP932, row 2 of the nodes
    EXPECT_TRUE(saved.contains("\"7.5\",\"0\",\"1\""));  // what the editor held, row 3
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");

    const std::string other = dir.filePath(QStringLiteral("other.rix")).toStdString();
    desktop.dialogAnswers.push_back(other);
    ctrl(nodes.cellEditor, Qt::Key_S, Qt::ShiftModifier);
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].spec.kind, DialogKind::Save);
    EXPECT_EQ(desktop.dialogs[0].spec.title, "ファイルを保存する");
    EXPECT_EQ(bytes(other), saved);
    EXPECT_EQ(title(), "other.rix - 平面応力解析");

    // From now on 上書き保存 writes the file chosen last.
    type(nodes, 1, 9, "end");
    main->saveAction->trigger();
    EXPECT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_TRUE(bytes(other).contains("\"end\""));
    EXPECT_EQ(bytes(own), saved);
}

// 保存しますか？ はい before 開く writes the model's own file, no dialog
// asked; without a file of its own the model is saved through the dialog.
TEST_F(SaveAndUndoTest, YesToTheQuestionSavesInPlace) {
    NodeInputWindow& nodes = showNodes();
    type(nodes, 1, 1, "0.25");
    desktop.answers.push_back(Answer::Yes);
    const std::string next = writeModel(dir.filePath(QStringLiteral("next.rix")), 4, 3);
    desktop.dialogAnswers.push_back(next);
    main->openAction->trigger();
    ASSERT_EQ(desktop.questions.size(), 1u);
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].spec.kind, DialogKind::Open);
    EXPECT_TRUE(bytes(own).contains("\"0.25\""));
    EXPECT_EQ(tables().nodeCountText.text(), "4");
}

// Ctrl+Z takes back the last cell stored, from the window it was typed in
// or from MAIN; Ctrl+Y makes it again. The cell changed is current and the
// editor shows it, in a window in front.
TEST_F(SaveAndUndoTest, ACellStoredIsUndoneAndRedoneFromEveryWindow) {
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_FALSE(main->redoAction->isEnabled());
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    type(nodes, 2, 1, "1.5");
    type(members, 1, 5, "205000");
    EXPECT_TRUE(main->undoAction->isEnabled());
    clickCell(*members.gridView, 2, 2);

    // The member's E from the member window.
    ctrl(members.cellEditor, Qt::Key_Z);
    EXPECT_EQ(tables().memberGrid.cell(1, 5), "20000");
    EXPECT_EQ(std::pair(tables().memberGrid.row(), tables().memberGrid.col()), std::pair(1, 5));
    EXPECT_EQ(members.cellEditor->text(), "20000");
    EXPECT_EQ(members.cellEditor->geometry(), editorPlaceFor(*members.gridView));
    EXPECT_TRUE(main->redoAction->isEnabled());

    // The node's X from the main window: the node window comes to the front
    // with its keys on the cell.
    activate(main.get());
    ctrl(main.get(), Qt::Key_Z);
    EXPECT_EQ(tables().nodeGrid.cell(2, 1), "1");
    EXPECT_EQ(nodes.cellEditor->text(), "1");
    EXPECT_EQ(std::pair(tables().nodeGrid.row(), tables().nodeGrid.col()), std::pair(2, 1));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&nodes));
    EXPECT_EQ(QApplication::focusWidget(), nodes.cellEditor);
    EXPECT_EQ(shown(*nodes.gridView, 2, 1), "1");
    EXPECT_FALSE(main->undoAction->isEnabled());

    // Both again, from the node window.
    ctrl(nodes.cellEditor, Qt::Key_Y);
    EXPECT_EQ(tables().nodeGrid.cell(2, 1), "1.5");
    EXPECT_EQ(nodes.cellEditor->text(), "1.5");
    ctrl(nodes.cellEditor, Qt::Key_Y);
    EXPECT_EQ(tables().memberGrid.cell(1, 5), "205000");
    EXPECT_EQ(shown(*members.gridView, 1, 5), "205000");
    EXPECT_FALSE(main->redoAction->isEnabled());
    EXPECT_EQ(program->resultsState(), ResultsState::NoRun);
}

// A pasted block is one step, and so is a block emptied with Delete:
// one Ctrl+Z brings every cell of it back.
TEST_F(SaveAndUndoTest, APastedOrEmptiedBlockIsOneStep) {
    NodeInputWindow& nodes = showNodes();
    const test::Rows before = readRows(tables().nodeGrid, 4, 9);
    activate(&nodes);
    clickCell(*nodes.gridView, 1, 1);
    QApplication::clipboard()->setText(QStringLiteral("5\t6\t0\n7\t8\t0\n9\t10\t1\n11\t12\t1\n"));
    ctrl(nodes.cellEditor, Qt::Key_V);
    EXPECT_EQ(tables().nodeGrid.cell(4, 2), "12");
    ASSERT_EQ(main->undoStack().count(), 1);

    ctrl(nodes.cellEditor, Qt::Key_Z);
    EXPECT_EQ(readRows(tables().nodeGrid, 4, 9), before);
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_EQ(nodes.cellEditor->text(), "0");
    ctrl(nodes.cellEditor, Qt::Key_Y);
    EXPECT_EQ(tables().nodeGrid.cell(3, 1), "9");
    EXPECT_EQ(tables().nodeGrid.cell(4, 3), "1");

    // Rows 1 to 3 of columns 1 and 2 selected with Shift and the arrows,
    // then Delete.
    clickCell(*nodes.gridView, 1, 1);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Delete);
    EXPECT_EQ(readRows(tables().nodeGrid, 4, 2), (test::Rows{{"", ""}, {"", ""}, {"", ""}, {"11", "12"}}));
    EXPECT_EQ(tables().nodeGrid.cell(1, 3), "0");
    EXPECT_EQ(nodes.cellEditor->text(), "");
    ctrl(nodes.cellEditor, Qt::Key_Z);
    EXPECT_EQ(readRows(tables().nodeGrid, 4, 2), (test::Rows{{"5", "6"}, {"7", "8"}, {"9", "10"}, {"11", "12"}}));
    // Delete in one cell deletes in the editor's text, as it always has.
    clickCell(*nodes.gridView, 2, 2);
    nodes.cellEditor->setCursorPosition(0);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Delete);
    EXPECT_EQ(nodes.cellEditor->text(), "");
    EXPECT_EQ(tables().nodeGrid.cell(2, 2), "8");
}

// A count typed key by key is one step; undone, the box shows what it held.
TEST_F(SaveAndUndoTest, ACountTypedIsUndoneAsOne) {
    NodeInputWindow& nodes = showNodes();
    activate(&nodes);
    nodes.countBox->setFocus();
    nodes.countBox->selectAll();
    QTest::keyClicks(nodes.countBox, "12");
    EXPECT_EQ(tables().nodeCountText.text(), "12");
    EXPECT_EQ(main->undoStack().count(), 1);
    ctrl(nodes.countBox, Qt::Key_Z);
    EXPECT_EQ(tables().nodeCountText.text(), "3");
    EXPECT_EQ(nodes.countBox->text(), "3");
    EXPECT_EQ(QApplication::focusWidget(), nodes.countBox);
    ctrl(nodes.countBox, Qt::Key_Y);
    EXPECT_EQ(nodes.countBox->text(), "12");
}

// The title's * is the undo stack away from the saved state: undoing back
// to it takes the * away, a redo past it puts it back, and the menu's
// entries do what the keys do.
TEST_F(SaveAndUndoTest, TheChangedMarkFollowsTheSavedState) {
    NodeInputWindow& nodes = showNodes();
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");
    type(nodes, 1, 1, "2");
    EXPECT_EQ(title(), "frame.rix* - 平面応力解析");
    ctrl(nodes.cellEditor, Qt::Key_Z);
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");
    EXPECT_TRUE(main->undoStack().isClean());
    ctrl(nodes.cellEditor, Qt::Key_Y);
    EXPECT_EQ(title(), "frame.rix* - 平面応力解析");

    ctrl(nodes.cellEditor, Qt::Key_S);
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");
    type(nodes, 1, 2, "3");
    main->undoAction->trigger();
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");
    main->undoAction->trigger();  // past the save
    EXPECT_EQ(title(), "frame.rix* - 平面応力解析");
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "0");
    main->redoAction->trigger();
    EXPECT_EQ(title(), "frame.rix - 平面応力解析");
    EXPECT_EQ(main->isWindowModified(), program->modelModified());

    // Nothing changed: 終了 asks nothing.
    desktop.questions.clear();
    main->exitAction->trigger();
    EXPECT_TRUE(desktop.questions.empty());
    main->show();

    // Another model opened: nothing to undo into it.
    desktop.dialogAnswers.push_back(own);
    main->openAction->trigger();
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_FALSE(main->redoAction->isEnabled());
    EXPECT_EQ(main->undoStack().count(), 0);
}

// A run writes the result tables; that is not the user's edit. An undo
// after it is one, and the results are marked as from before it.
TEST_F(SaveAndUndoTest, RunsAreNotUndoneAndAnUndoMarksTheResults) {
    MemberInputWindow& members = showMembers();
    typeModel(tables(), workedExamples()[5]);  // the portal frame, which runs
    type(members, 2, 6, "150");
    const int steps = main->undoStack().count();
    main->runAction->trigger();
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
    ResultsWindow& results = showResults();
    EXPECT_EQ(main->undoStack().count(), steps);
    EXPECT_EQ(results.windowTitle().toStdString(), "計算結果 — frame.rix");
    activate(&results);
    ctrl(results.displacementView, Qt::Key_Z);
    EXPECT_EQ(tables().memberGrid.cell(2, 6), workedExamples()[5].memberRows[1][5]);
    EXPECT_EQ(program->resultsState(), ResultsState::Edited);
    EXPECT_EQ(results.windowTitle().toStdString(), "計算結果 — frame.rix - 入力変更前の結果");
    EXPECT_NE(shown(*results.displacementView, 2, 1), "");  // shown, but marked
    EXPECT_EQ(main->undoStack().count(), steps);
}

}  // namespace
}  // namespace pf::test

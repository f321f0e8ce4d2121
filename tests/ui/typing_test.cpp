#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <functional>

#include "ui_fixture.h"

namespace pf::test {
namespace {

class TypingTest : public UiTest {
protected:
    ~TypingTest() override { closePopups(); }

    static void closePopups() {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::processEvents();
    }

    // The input method's events as ibus with mozc sends them.
    static void preedit(QWidget* box, const QString& text) {
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(box, &event);
    }
    static void commit(QWidget* box, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
    }
    // Neither composition nor commit: the composition hidden, which is how
    // Escape cancels it, and what comes just before a late copy.
    static void empty(QWidget* box) { preedit(box, QString()); }

    // Every edit box of the entry windows, with a text in it, and a name
    // field of a file dialog.
    struct Box {
        const char* name;
        QLineEdit* box;
    };
    std::vector<Box> boxes(NodeInputWindow& nodes, MemberInputWindow& members, QFileDialog& dialog) {
        nodes.countBox->setText(QStringLiteral("9"));
        members.countBox->setText(QStringLiteral("12"));
        setCell(tables().nodeGrid, 1, 1, "0");
        tables().nodeGrid.moveTo(1, 1);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(name, nullptr);
        name->setText(QStringLiteral("model.rix"));
        return {{"Text1", nodes.cellEditor}, {"NP_TEXT", nodes.countBox},      {"NE_TEXT", members.countBox},
                {"Text2", members.fcBox},    {"Text3", members.unitWeightBox}, {"fileNameEdit", name}};
    }
    static void openDialog(QFileDialog& dialog) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        QApplication::processEvents();
    }
};

// Alt+M typed "m" into a cell and "9" of the node count became "9m".
TEST_F(TypingTest, NoKeyHeldWithAltCtrlOrMetaTypesIntoABox) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    QFileDialog dialog;
    openDialog(dialog);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        {Qt::Key_M, Qt::AltModifier, "m"},
        {Qt::Key_V, Qt::AltModifier, "v"},
        {Qt::Key_M, Qt::AltModifier | Qt::ShiftModifier, "M"},
        {Qt::Key_1, Qt::AltModifier, "1"},
        {Qt::Key_K, Qt::ControlModifier, "k"},
        {Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, "m"},
        {Qt::Key_M, Qt::MetaModifier, "m"},
    };
    for (const Box& b : boxes(nodes, members, dialog)) {
        const QString before = b.box->text();
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(b.name) + " " + k.text + " with " + std::to_string(k.modifiers.toInt()));
            b.box->setFocus();
            b.box->end(false);
            QTest::keyClick(b.box, k.key, k.modifiers);
            closePopups();
            EXPECT_EQ(b.box->text(), before);
        }
        // Plain keys still type, Shift included.
        b.box->end(false);
        QTest::keyClicks(b.box, "aB");
        EXPECT_EQ(b.box->text(), before + QStringLiteral("aB"));
        b.box->setText(before);
    }
    // Ctrl+A still selects and Ctrl+C still copies: the keys keep their
    // meaning, only their letters go.
    members.fcBox->setFocus();
    QTest::keyClick(members.fcBox, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(members.fcBox->selectedText(), members.fcBox->text());
    QTest::keyClick(members.fcBox, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), members.fcBox->text());
}

// The entry windows and the results window have no menu bar: Alt+letter
// opens the main window's menu as it would there.
TEST_F(TypingTest, AltAndAMenusLetterOpensThatMenuOfTheMainWindowFromAnyWindow) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    ResultsWindow& results = showResults();
    const std::vector<std::pair<Qt::Key, QMenu*>> menus = {
        {Qt::Key_F, main->fileMenu}, {Qt::Key_N, main->nodeMenu}, {Qt::Key_M, main->memberMenu},
        {Qt::Key_C, main->calcMenu}, {Qt::Key_V, main->viewMenu},
    };
    const std::vector<std::pair<const char*, QWidget*>> from = {
        {"cell editor", nodes.cellEditor},
        {"node count", nodes.countBox},
        {"Fc", members.fcBox},
        {"back button", members.backButton},
        {"results grid", results.displacementView},
    };
    for (const auto& [name, widget] : from) {
        for (const auto& [key, menu] : menus) {
            SCOPED_TRACE(std::string(name) + " " + menu->objectName().toStdString());
            activate(widget->window());
            widget->setFocus();
            QTest::keyClick(widget, key, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activePopupWidget(), menu);
            closePopups();
        }
    }
    // A letter no menu has is nothing, and types nothing.
    activate(&nodes);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(nodes.cellEditor->text(), "");
}

// Undo, redo and save are the application's: the box's own undo must not
// take Ctrl+Z or Ctrl+Y from them.
TEST_F(TypingTest, CommandKeysReachTheApplicationsShortcutsFromEveryBox) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    std::vector<std::string> triggered;
    for (QAction* action : {main->undoAction, main->redoAction, main->saveAsAction}) {
        QObject::connect(action, &QAction::triggered,
                         [&triggered, action] { triggered.push_back(action->objectName().toStdString()); });
    }
    tables().memberCountText.setText("2");  // something to undo from the start
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(nodes.cellEditor), static_cast<QLineEdit*>(nodes.countBox), members.fcBox}) {
        SCOPED_TRACE(box->objectName().toStdString());
        activate(box->window());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "45");
        triggered.clear();
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(triggered, (std::vector<std::string>{"EDIT_UNDO", "EDIT_REDO", "F_SAVEAS"}));
        // Undone and made again by the application: the box's own undo
        // would have emptied it.
        EXPECT_EQ(box->text(), "45");
    }
    // With nothing to undo the key does nothing: the box's own undo does
    // not take it.
    while (main->undoAction->isEnabled()) main->undoAction->trigger();
    activate(&members);
    members.fcBox->setFocus();
    members.fcBox->selectAll();
    QTest::keyClicks(members.fcBox, "24");
    QTest::keyClick(members.fcBox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(members.fcBox->text(), "24");
    // Ctrl+S saves from the cell editor, what it holds included; a model
    // without a file asks for one.
    activate(&nodes);
    nodes.cellEditor->setFocus();
    nodes.cellEditor->setText(QStringLiteral("3.5"));
    const std::size_t asked = desktop.dialogs.size();
    QTest::keyClick(nodes.cellEditor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(desktop.dialogs.size(), asked + 1);
    EXPECT_EQ(tables().nodeGrid.cell(1, 1), "3.5");
}

// Sequences of ibus 1.5 with mozc under Qt 6, replayed: a composition open
// when the user clicks elsewhere is committed once, in the box it was
// typed in; the input method's late copy, which comes after an empty
// event, goes nowhere.
TEST_F(TypingTest, ACompositionOpenAtAClickIsCommittedOnceWhereItWasTyped) {
    MemberInputWindow& members = showMembers();
    NodeInputWindow& nodes = showNodes();
    setCell(tables().memberGrid, 1, 7, "0");
    setCell(tables().memberGrid, 1, 8, "");
    struct Case {
        const char* name;
        std::function<QWidget*()> click;  // returns the box the click gave the focus to
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"another cell",
         [&] {
             clickCell(*members.gridView, 1, 7);
             return members.cellEditor;
         },
         [&] {
             EXPECT_EQ(members.cellEditor->text(), "0");
             QTest::keyClick(members.cellEditor, Qt::Key_Return);
             EXPECT_EQ(tables().memberGrid.cell(1, 7), "0");
         }},
        {"the member count",
         [&] {
             members.countBox->setText(QStringLiteral("2"));
             members.countBox->setFocus(Qt::MouseFocusReason);
             return members.countBox;
         },
         [&] { EXPECT_EQ(members.countBox->text(), "2"); }},
        {"Fc",
         [&] {
             members.fcBox->setFocus(Qt::MouseFocusReason);
             return members.fcBox;
         },
         [&] {
             EXPECT_EQ(members.fcBox->text(), "21");
             EXPECT_EQ(members.concreteModulus->text(), "2168.21");
         }},
        {"the node count of the other window",
         [&] {
             nodes.countBox->setText(QStringLiteral("2"));
             activate(&nodes);
             nodes.countBox->setFocus(Qt::MouseFocusReason);
             return nodes.countBox;
         },
         [&] { EXPECT_EQ(nodes.countBox->text(), "2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(&members);
        clickCell(*members.gridView, 3, 1);
        clickCell(*members.gridView, 1, 8);
        ASSERT_TRUE(members.cellEditor->hasFocus());
        preedit(members.cellEditor, QStringLiteral("はしら"));
        preedit(members.cellEditor, QStringLiteral("柱"));
        QWidget* to = c.click();
        empty(to);
        commit(to, QStringLiteral("柱"));
        c.check();
        if (tables().memberGrid.row() == 1 && tables().memberGrid.col() == 8) {
            // Still over its cell, the editor holds the text until it is left.
            EXPECT_EQ(members.cellEditor->text(), "柱");
            activate(&members);
            members.cellEditor->setFocus();
            QTest::keyClick(members.cellEditor, Qt::Key_Return);
        }
        EXPECT_EQ(tables().memberGrid.cell(1, 8), "柱");
        setCell(tables().memberGrid, 1, 8, "");
    }
    // Typing goes on as usual afterwards, the same word included.
    activate(&members);
    clickCell(*members.gridView, 2, 8);
    preedit(members.cellEditor, QStringLiteral("はしら"));
    preedit(members.cellEditor, QStringLiteral("柱"));
    commit(members.cellEditor, QStringLiteral("柱"));
    empty(members.cellEditor);
    EXPECT_EQ(members.cellEditor->text(), "柱");
    QTest::keyClick(members.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().memberGrid.cell(2, 8), "柱");
}

// Escape cancels a composition with an empty event; the input method may
// then commit the cancelled text when the focus moves, into the box it
// leaves or the one it enters: dropped.
TEST_F(TypingTest, ACompositionCancelledWithEscapeStaysCancelled) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    QFileDialog dialog;
    openDialog(dialog);
    for (const Box& b : boxes(nodes, members, dialog)) {
        for (const bool intoTheNext : {false, true}) {
            SCOPED_TRACE(std::string(b.name) + (intoTheNext ? " into the next box" : " into the same box"));
            activate(b.box->window());
            b.box->setFocus();
            b.box->end(false);
            const QString before = b.box->text();
            preedit(b.box, QStringLiteral("は"));
            preedit(b.box, QStringLiteral("はり"));
            empty(b.box);  // Escape
            EXPECT_EQ(b.box->text(), before);
            // Qt commits what it believes open before the focus leaves.
            if (!intoTheNext) commit(b.box, QStringLiteral("はり"));
            QWidget* next = b.box == nodes.countBox ? static_cast<QWidget*>(nodes.confirmButton) : nodes.countBox;
            if (b.box->window() != next->window()) next = b.box->nextInFocusChain();
            next->setFocus(Qt::MouseFocusReason);
            if (intoTheNext) {
                empty(next);
                commit(next, QStringLiteral("はり"));
            }
            EXPECT_EQ(b.box->text(), before);
            EXPECT_EQ(nodes.countBox->text(), "9");
        }
    }
    // Cancelled, then typed again and confirmed: that commit is the user's.
    activate(&nodes);
    clickCell(*nodes.gridView, 2, 9);
    preedit(nodes.cellEditor, QStringLiteral("はり"));
    empty(nodes.cellEditor);
    preedit(nodes.cellEditor, QStringLiteral("はり"));
    preedit(nodes.cellEditor, QStringLiteral("梁"));
    commit(nodes.cellEditor, QStringLiteral("梁"));
    empty(nodes.cellEditor);
    QTest::keyClick(nodes.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().nodeGrid.cell(2, 9), "梁");
    // And a text committed without a composition is typing too.
    clickCell(*nodes.gridView, 3, 9);
    preedit(nodes.cellEditor, QStringLiteral("はり"));
    empty(nodes.cellEditor);
    commit(nodes.cellEditor, QStringLiteral("１"));
    QTest::keyClick(nodes.cellEditor, Qt::Key_Return);
    EXPECT_EQ(tables().nodeGrid.cell(3, 9), "１");
}

}  // namespace
}  // namespace pf::test

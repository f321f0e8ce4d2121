#include <QFontInfo>
#include <QLabel>

#include "support/worked_examples.h"
#include "ui/window_style.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class EntryWindowTest : public UiTest {};

// Every control at its place, in twips on the client area.
TEST_F(EntryWindowTest, ControlsStandAtTheirPlacesWithTheirTexts) {
    struct Control {
        const char* name;
        int left, top, width, height;
        const char* text;  // nullptr: no text to compare
    };
    struct Window {
        QWidget* window;
        QSize client;
        std::vector<Control> controls;
    };
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    const std::vector<Window> windows = {
        {&nodes,
         {7860, 6435},
         {{"Command2", 0, 120, 855, 495, "戻る"},
          {"Command1", 960, 120, 1095, 495, "確定終了"},
          {"NP_TEXT", 3240, 120, 735, 390, ""},
          {"Text1", 720, 1200, 750, 270, ""}}},
        {&members,
         {8940, 6270},
         {{"Command2", 0, 120, 855, 495, "戻る"},
          {"Command1", 960, 120, 1095, 495, "確定終了"},
          {"NE_TEXT", 3240, 120, 735, 390, ""},
          {"Text1", 720, 1440, 750, 270, ""}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.window->objectName().toStdString());
        const QSize least(twips(w.client.width()), twips(w.client.height()));
        EXPECT_EQ(w.window->size(), least);
        // The grid fills the window below the controls, which keep their
        // places; the window grows but does not shrink below its layout.
        auto* grid = w.window->findChild<QWidget*>("MSFlexGrid1");
        const QPoint corner = grid->pos();
        const QMargins margins(0, 0, least.width() - grid->geometry().right() - 1, corner.x());
        EXPECT_EQ(grid->width(), twips(w.window == &nodes ? 7575 : 8055));
        for (const QSize size : {least + QSize(300, 200), least - QSize(200, 150)}) {
            w.window->resize(size);
            QApplication::processEvents();
            EXPECT_EQ(w.window->size(), size.expandedTo(least));
            EXPECT_EQ(grid->geometry(), QRect(corner, w.window->rect().marginsRemoved(margins).bottomRight()));
            for (const Control& c : w.controls) {
                EXPECT_EQ(w.window->findChild<QWidget*>(c.name)->geometry(),
                          twipsRect(c.left, c.top, c.width, c.height))
                    << c.name << " at " << size.width() << "x" << size.height();
            }
        }
        w.window->resize(twips(w.client.width()), twips(w.client.height()));
        for (const Control& c : w.controls) {
            SCOPED_TRACE(c.name);
            auto* control = w.window->findChild<QWidget*>(c.name);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->geometry(), twipsRect(c.left, c.top, c.width, c.height));
            if (!c.text) continue;
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                EXPECT_EQ(button->text().toStdString(), c.text);
            } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
                EXPECT_EQ(box->text().toStdString(), c.text);
            }
        }
    }
    // The calculator's boxes stand where their captions leave room, at
    // least as wide as there, widened to the right to show five digits.
    for (QLineEdit* box : {members.fcBox, members.unitWeightBox}) {
        const QRect least = box == members.fcBox ? twipsRect(4800, 570, 375, 270) : twipsRect(4800, 840, 375, 270);
        EXPECT_EQ(box->pos(), least.topLeft());
        EXPECT_EQ(box->height(), least.height());
        EXPECT_GE(box->width(), least.width());
    }
    EXPECT_EQ(members.fcBox->text(), "21");
    EXPECT_EQ(members.unitWeightBox->text(), "23");
    EXPECT_EQ(nodes.countBox->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(members.unitWeightBox->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(nodes.cellEditor->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_FALSE(nodes.cellEditor->hasFrame());
}

TEST_F(EntryWindowTest, LabelsUseAJapaneseGothicBoldAtTheirSizesAndColours) {
    struct Label {
        QWidget* window;
        const char* name;
        const char* caption;
        int left, top;
        double points;
        QColor colour;  // invalid: the default text colour
    };
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    const std::vector<Label> labels = {
        {&nodes, "Label1", "節点数＝", 2280, 240, 9.75, {}},
        {&nodes, "Label3", "節点番号抜けは出来ません。", 0, 720, 9.75, QColor(255, 0, 0)},
        {&nodes, "Label2", "0:自由\u30001:固定", 2640, 720, 8.25, QColor(0, 0, 255)},
        {&members, "Label2", "部材数＝", 2280, 240, 9.75, {}},
        {&members, "Label4", "STEEL = 20000.00 kN/cm2", 4320, 120, 9.75, {}},
        {&members, "Label7", "CONC =               kN/cm2", 4320, 360, 9.75, {}},
        {&members, "Label8", "2168.21", 5340, 360, 9.75, {}},
        {&members, "Label5", "Fc =        N/mm2", 4320, 600, 9.75, {}},
        {&members, "Label6", "γ =        kN/m³", 4320, 840, 9.75, {}},
        {&members, "Label3", "部材番号抜けは出来ません。", 0, 960, 9.75, QColor(255, 0, 0)},
        {&members, "Label1", "0:自由\u30001:固定", 2760, 960, 8.25, QColor(0, 0, 255)},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(std::string(l.window->objectName().toStdString()) + "." + l.name);
        auto* label = l.window->findChild<QLabel*>(l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), l.caption);
        EXPECT_EQ(label->pos(), QPoint(twips(l.left), twips(l.top)));
        EXPECT_EQ(label->size(), label->sizeHint());  // sized to its caption
        EXPECT_TRUE(label->font().bold());
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), l.points);
        EXPECT_EQ(label->font().families().value(0).toStdString(), "ＭＳ Ｐゴシック");
        // The face actually used draws kana and kanji.
        EXPECT_TRUE(QFontMetrics(label->font()).inFontUcs4(U'節'));
        if (l.colour.isValid()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), l.colour);
        }
    }
}

// The picture of a label as drawn, and whether column x of it carries ink.
struct Drawn {
    explicit Drawn(QWidget* widget)
        : image(widget->grab().toImage().convertToFormat(QImage::Format_RGB32)),
          background(widget->palette().color(QPalette::Window).rgb()) {}
    bool inkAt(int x) const {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) return true;
        }
        return false;
    }
    QImage image;
    QRgb background;
};

// Each calculator line reads caption, value, unit: the box or figure lies
// on the blanks of its caption, whatever face drew them, and only those
// blanks are widened: "CONC =" reads as the face draws it.
TEST_F(EntryWindowTest, CalculatorValuesLieOnTheBlanksOfTheirCaptions) {
    MemberInputWindow& members = showMembers();
    const std::vector<std::pair<QLabel*, QWidget*>> lines = {{members.fcCaption, members.fcBox},
                                                             {members.unitWeightCaption, members.unitWeightBox},
                                                             {members.concreteCaption, members.concreteModulus}};
    for (const auto& [caption, overlay] : lines) {
        SCOPED_TRACE(caption->objectName().toStdString());
        const QString text = caption->text();
        const int first = static_cast<int>(text.indexOf(QStringLiteral("  ")));
        const Drawn drawn(caption);
        const int overlayLeft = overlay->x() - caption->x();
        const int overlayRight = overlay->geometry().right() - caption->x();
        // The text before the run ends left of the overlay...
        int lastInk = overlayLeft;
        while (lastInk > 0 && !drawn.inkAt(lastInk)) --lastInk;
        EXPECT_LE(lastInk, overlayLeft);
        EXPECT_GT(lastInk, 0);
        // ...nothing is drawn under it, and the unit follows to its right.
        int firstInk = overlayLeft;
        while (firstInk < drawn.image.width() && !drawn.inkAt(firstInk)) ++firstInk;
        EXPECT_GT(firstInk, overlayRight);
        EXPECT_LT(firstInk, drawn.image.width());
        EXPECT_GT(overlay->y() + overlay->height(), caption->y());  // on the same line
        EXPECT_LT(overlay->y(), caption->y() + caption->height());

        // Up to the run, the caption is drawn exactly as the plain face
        // draws it: no blank before "=" widened.
        QLabel plain(text);
        plain.setFont(labelFontA());
        plain.adjustSize();
        const Drawn asTheFaceDrawsIt(&plain);
        ASSERT_EQ(drawn.image.height(), asTheFaceDrawsIt.image.height());
        const int prefix = static_cast<int>(QFontMetricsF(labelFontA()).horizontalAdvance(text.left(first)));
        int differing = 0;
        for (int x = 0; x < prefix; ++x) {
            for (int y = 0; y < drawn.image.height(); ++y) {
                differing += drawn.image.pixel(x, y) != asTheFaceDrawsIt.image.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(EntryWindowTest, TabVisitsTheControlsInTheirOrderStartingAtTheCountBox) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    EXPECT_EQ(nodes.focusWidget(), nodes.countBox);
    EXPECT_EQ(tabOrder(nodes.countBox),
              (std::vector<std::string>{"NP_TEXT", "Text1", "Command1", "MSFlexGrid1", "Command2"}));
    EXPECT_EQ(members.focusWidget(), members.countBox);
    EXPECT_EQ(tabOrder(members.countBox),
              (std::vector<std::string>{"NE_TEXT", "Text1", "Text2", "Text3", "Command2", "Command1", "MSFlexGrid1"}));
}

// The grid shows the TextGrid as it is: headings with their blanks, row
// labels, and a column per heading as wide as the heading text.
TEST_F(EntryWindowTest, GridShowsTheHeadingsAndLabelsOfItsTable) {
    NodeInputWindow& nodes = showNodes();
    GridView& grid = *nodes.gridView;
    EXPECT_EQ(grid.model()->rowCount(), 10000);
    EXPECT_EQ(grid.model()->columnCount(), 9);
    EXPECT_EQ(shown(grid, 0, 1), "  X (m)  ");
    EXPECT_EQ(shown(grid, 0, 9), " 備考    ");
    EXPECT_EQ(shown(grid, 0, 0), " 節点 ");
    EXPECT_EQ(shown(grid, 1, 0), " 1 ");
    EXPECT_EQ(shown(grid, 100, 0), " 100 ");
    EXPECT_EQ(shown(grid, 10000, 0), " 10000 ");
    const QFontMetrics fm(grid.horizontalHeader()->font());
    for (int c = 1; c <= 9; ++c) {
        const QString heading = QString::fromStdString(shown(grid, 0, c));
        EXPECT_GE(grid.columnWidth(c - 1), fm.horizontalAdvance(heading)) << c;
        EXPECT_LE(grid.columnWidth(c - 1), fm.horizontalAdvance(heading) + 20) << c;
    }
    // A command's text shows at once; the view keeps no copy.
    setCell(tables().nodeGrid, 7, 2, "12.5");
    EXPECT_EQ(shown(grid, 7, 2), "12.5");
}

// Signs and decimal points line up: a text that reads as a number stands
// to the right of its cell, any other text to the left.
TEST_F(EntryWindowTest, NumbersAlignRightAndOtherTextsLeft) {
    NodeInputWindow& nodes = showNodes();
    const std::vector<std::pair<std::string, Qt::Alignment>> cases = {
        {"-12.5", Qt::AlignRight}, {" 3 ", Qt::AlignRight}, {"1e2", Qt::AlignRight},  {"2168.21", Qt::AlignRight},
        {"柱", Qt::AlignLeft},     {"abc", Qt::AlignLeft},  {"1.2.3", Qt::AlignLeft}, {"", Qt::AlignLeft}};
    QAbstractItemModel* model = nodes.gridView->model();
    for (const auto& [text, alignment] : cases) {
        setCell(tables().nodeGrid, 2, 9, text);
        const QVariant shownAlignment = model->data(model->index(1, 8), Qt::TextAlignmentRole);
        EXPECT_EQ(Qt::Alignment(shownAlignment.toInt()) & Qt::AlignHorizontal_Mask, alignment) << text;
    }
}

// The confirm button "確定終了": its reader decides whether the window hides.
TEST_F(EntryWindowTest, ConfirmHidesOnlyOnACleanRead) {
    struct Case {
        const char* name;
        std::string npText;
        Rows rows;
        bool failedRunBefore;  // a run on the empty tables failed first
        std::vector<std::string> messages;
        bool hides;
        int row, col;  // the current cell afterwards
    };
    const Rows clean = {{"0", "0", "1", "1", "1"}, {"3", "0", "0", "0", "0"}};
    const std::vector<Case> cases = {
        {"EmptyCount", "", clean, false, {inputError("節点数が空欄です")}, false, 1, 1},
        {"CountZero", "0", {}, false, {}, true, 1, 1},
        {"Clean", "2", clean, false, {}, true, 2, 5},
        {"CleanAfterARunThatFailed", "2", clean, true, {}, true, 2, 5},
        {"BadCell",
         "2",
         {{"0", "0", "1", "1", "1"}, {"3", "x", "0", "0", "0"}},
         false,
         {inputError("節点 2 の Y (m)「x」が読めません")},
         false,
         2,
         2},
        // A code the run would refuse is refused here, on its cell.
        {"SupportCode2",
         "2",
         {{"0", "0", "1", "1", "1"}, {"3", "0", "0", "2", "0"}},
         false,
         {inputError("節点 2 の 支持 Y「2」は 0 でも 1 でもありません")},
         false,
         2,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<Program>(desktop);
        main.reset();
        program = std::move(fresh);
        main = std::make_unique<MainWindow>(*program);
        if (c.failedRunBefore) {
            ASSERT_FALSE(program->run());
        }
        desktop.messages.clear();
        NodeInputWindow& nodes = showNodes();
        tables().nodeCountText.setText(c.npText);
        typeRows(tables().nodeGrid, c.rows);
        tables().nodeGrid.setRow(1);
        tables().nodeGrid.setCol(1);

        nodes.confirmButton->click();
        EXPECT_EQ(desktop.messageTexts(), c.messages);
        EXPECT_EQ(nodes.isVisible(), !c.hides);
        EXPECT_EQ(tables().nodeGrid.row(), c.row);
        EXPECT_EQ(tables().nodeGrid.col(), c.col);
        // The editor followed the reader and stands on the last cell it read.
        EXPECT_EQ(nodes.cellEditor->text().toStdString(), tables().nodeGrid.text());
        if (!c.hides) {
            EXPECT_EQ(nodes.cellEditor->geometry(), editorPlaceFor(*nodes.gridView));
            if (c.row != 1 || c.col != 1) {
                EXPECT_EQ(nodes.focusWidget(), nodes.cellEditor);
            }
        }
    }
}

// A member end naming a node the table does not hold: 確定終了 and the run
// say so in the same words, and both leave the member window on the cell.
// The run once said only 不安定架構です。 and the confirm accepted it.
TEST_F(EntryWindowTest, AMissingNodeIsNamedByTheConfirmAndByTheRun) {
    typeModel(tables(), workedExamples().front());
    MemberInputWindow& members = showMembers();
    clickCell(*members.gridView, 1, 2);
    QTest::keyClick(members.cellEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(members.cellEditor, "12");
    QTest::keyClick(members.cellEditor, Qt::Key_Return);
    clickCell(*members.gridView, 1, 6);
    const std::string message = inputError("部材 1 の J 端番号: 節点 12 はありません（節点数 2）");

    members.confirmButton->click();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{message});
    EXPECT_TRUE(members.isVisible());
    EXPECT_EQ(tables().memberGrid.row(), 1);
    EXPECT_EQ(tables().memberGrid.col(), 2);

    desktop.messages.clear();
    clickCell(*members.gridView, 1, 6);
    main->runAction->trigger();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{message});
    EXPECT_EQ(tables().memberGrid.row(), 1);
    EXPECT_EQ(tables().memberGrid.col(), 2);
    EXPECT_EQ(members.cellEditor->text(), "12");
}

TEST_F(EntryWindowTest, ConfirmOfTheMemberWindowLeavesTheNodeWindowAlone) {
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    tables().memberCountText.setText("0");
    members.confirmButton->click();
    EXPECT_FALSE(members.isVisible());
    EXPECT_TRUE(nodes.isVisible());
    EXPECT_TRUE(desktop.messages.empty());
}

// "戻る" and a close from the frame both put the window away with every
// text kept: the table, the count, the calculator, and what the editor
// held, stored into its cell.
TEST_F(EntryWindowTest, BackAndFrameCloseHideAndKeepEveryText) {
    for (bool fromFrame : {false, true}) {
        SCOPED_TRACE(fromFrame ? "frame close" : "戻る");
        MemberInputWindow& members = showMembers();
        tables().memberCountText.setText("abc");  // would not read: no message all the same
        setCell(tables().memberGrid, 4, 6, "100");
        members.cellEditor->setText("typed");
        members.fcBox->setText("60");
        members.unitWeightBox->setText("24");
        if (fromFrame) {
            // Accepted, so that it never holds up the application's quit.
            EXPECT_TRUE(members.close());
        } else {
            members.backButton->click();
        }
        EXPECT_FALSE(members.isVisible());
        EXPECT_TRUE(desktop.messages.empty());

        MemberInputWindow& again = showMembers();
        EXPECT_EQ(&again, &members);
        EXPECT_EQ(again.countBox->text(), "abc");
        EXPECT_EQ(shown(*again.gridView, 4, 6), "typed");
        EXPECT_EQ(again.cellEditor->text(), "typed");
        setCell(tables().memberGrid, 4, 6, "100");
        EXPECT_EQ(again.fcBox->text(), "60");
        EXPECT_EQ(again.unitWeightBox->text(), "24");
        EXPECT_EQ(again.concreteModulus->text(), "3350.00");
        again.fcBox->setText("21");
        again.unitWeightBox->setText("23");
    }
}

TEST_F(EntryWindowTest, CalculatorFollowsEveryKeystrokeInEitherBox) {
    MemberInputWindow& members = showMembers();
    EXPECT_EQ(members.concreteModulus->text(), "2168.21");
    members.fcBox->selectAll();
    QTest::keyClick(members.fcBox, Qt::Key_Backspace);
    EXPECT_EQ(members.concreteModulus->text(), "ERR");
    QTest::keyClicks(members.fcBox, "6");
    EXPECT_EQ(members.concreteModulus->text(), "1428.05");  // 6 and 23
    QTest::keyClicks(members.fcBox, "0");
    members.unitWeightBox->selectAll();
    QTest::keyClicks(members.unitWeightBox, "24");
    EXPECT_EQ(members.concreteModulus->text(), "3350.00");
    QTest::keyClicks(members.unitWeightBox, "x");
    EXPECT_EQ(members.concreteModulus->text(), "ERR");
    EXPECT_EQ(members.concreteModulus->size(), members.concreteModulus->sizeHint());
    // The calculator writes nothing into the member table.
    EXPECT_EQ(shown(*members.gridView, 1, 5), "");
}

}  // namespace
}  // namespace pf::test

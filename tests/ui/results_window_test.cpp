#include <QLabel>
#include <QStyle>
#include <cfloat>

#include "support/worked_examples.h"
#include "tables/number_format.h"
#include "ui/common_dialog.h"
#include "ui/window_style.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class ResultsWindowTest : public UiTest {};

TEST_F(ResultsWindowTest, HasItsControlsTabOrderAndDialogComponent) {
    ResultsWindow& results = showResults();
    EXPECT_EQ(results.size(), QSize(twips(10485), twips(6870)));
    // Under the member-force table, the line on its signs.
    EXPECT_EQ(
        results.signNote->text().toStdString(),
        "部材力は部材座標系の材端力です（N が正なら I端では圧縮、J端では引張）。\nN図は引張を正として描いています。");
    // The seven columns of the member forces fit the grid, headings whole.
    const int lastRight = results.forceView->columnViewportPosition(6) + results.forceView->columnWidth(6);
    EXPECT_LE(lastRight, results.forceView->viewport()->width());
    EXPECT_EQ(results.signNote->geometry(), twipsRect(3720, 6300, 6615, 510));
    EXPECT_TRUE(results.signNote->isVisible());
    EXPECT_EQ(results.backButton->text(), "戻る");
    EXPECT_EQ(results.backButton->geometry(), twipsRect(120, 120, 975, 495));
    EXPECT_EQ(results.exportButton->text(), "結果出力");
    EXPECT_EQ(results.exportButton->geometry(), twipsRect(1320, 120, 975, 495));
    EXPECT_EQ(results.displacementView->geometry(), twipsRect(120, 720, 3495, 5535));
    EXPECT_EQ(results.forceView->geometry(), twipsRect(3720, 720, 6615, 5535));
    EXPECT_EQ(results.displacementView->model()->rowCount(), 10000);
    EXPECT_EQ(results.forceView->model()->rowCount(), 20000);
    EXPECT_EQ(results.forceView->model()->columnCount(), 7);
    EXPECT_EQ(results.fileDialog->objectName(), "CommonDialog1");
    EXPECT_EQ(results.fileDialog->parent(), &results);
    EXPECT_NE(results.fileDialog, main->fileDialog);
    EXPECT_EQ(tabOrder(results.displacementView),
              (std::vector<std::string>{"MSFlexGrid1", "Command1", "MSFlexGrid2", "MSFlexGrid3", "Command2"}));
    // Without a run that loaded members, no span table.
    EXPECT_FALSE(results.spanView->isVisible());
    // A change of size leaves every control at its place and size.
    for (const QSize size : {results.size() + QSize(300, 200), results.size() - QSize(300, 200)}) {
        results.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(results.exportButton->geometry(), twipsRect(1320, 120, 975, 495));
        EXPECT_EQ(results.displacementView->geometry(), twipsRect(120, 720, 3495, 5535));
        EXPECT_EQ(results.forceView->geometry(), twipsRect(3720, 720, 6615, 5535));
    }
}

// A run fills the tables whether the window is shown or not; "戻る" and a
// frame close only hide it.
TEST_F(ResultsWindowTest, KeepsTheLastRunThroughBackAndFrameClose) {
    const WorkedExample& portal = workedExamples()[5];
    ASSERT_EQ(portal.name, "PortalFrame");
    typeModel(tables(), portal);
    main->runAction->trigger();
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
    ASSERT_NE(main->main_exe(), nullptr);
    EXPECT_FALSE(main->main_exe()->isVisible());

    for (int step = 0; step < 3; ++step) {
        ResultsWindow& results = showResults();
        EXPECT_EQ(shown(*results.displacementView, 2, 1), "3.49");
        EXPECT_EQ(shown(*results.forceView, 3, 4), "17.70");
        if (step == 0) results.backButton->click();
        if (step == 1) {
            EXPECT_TRUE(results.close());
        }
        EXPECT_EQ(results.isVisible(), step == 2);
    }
    EXPECT_EQ(desktop.messages.size(), 1u);
}

// The values along loaded members show under the member forces after a
// run that loaded members, the window taller by them; a later run without
// member loads empties and hides them, the window back to its size.
TEST_F(ResultsWindowTest, ShowsTheSpanTableOnlyWhileTheRunHadMemberLoads) {
    typeModel(tables(), workedExamples()[5]);  // the portal: member 2 is its beam
    tables().loadCountText.setText("1");
    typeRows(tables().memberLoadGrid, {{"2", "1", "3", "-10", "", "", ""}});
    main->runAction->trigger();
    ResultsWindow& results = showResults();
    const QSize plain(twips(10485), twips(6870));
    EXPECT_TRUE(results.spanView->isVisible());
    EXPECT_GT(results.height(), plain.height());
    EXPECT_EQ(results.forceView->geometry(), twipsRect(3720, 720, 6615, 5535));
    EXPECT_LE(results.spanView->geometry().bottom(), results.height());
    EXPECT_GT(results.spanView->geometry().top(), results.signNote->geometry().bottom());
    EXPECT_EQ(results.spanView->model()->columnCount(), 4);
    EXPECT_EQ(shown(*results.spanView, 1, 1), "2");
    EXPECT_EQ(shown(*results.spanView, 1, 3), tables().spanGrid.cell(1, 3));
    EXPECT_FALSE(tables().spanGrid.cell(1, 3).empty());
    EXPECT_EQ(shown(*results.spanView, 2, 1), "");

    tables().loadCountText.setText("0");
    main->runAction->trigger();
    EXPECT_FALSE(results.spanView->isVisible());
    EXPECT_EQ(results.size(), plain);
    EXPECT_EQ(tables().spanGrid.cell(1, 1), "");
    EXPECT_EQ(tables().spanGrid.cell(1, 3), "");
}

// Whether a cell's column is wide enough for its whole text: a cut number
// reads as another number ("-1234.56" cut to "-123").
bool showsWhole(GridView& grid, int row, int col) {
    const QModelIndex index = grid.model()->index(row - 1, col - 1);
    const QString text = index.data().toString();
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return QFontMetricsF(grid.font()).horizontalAdvance(text) <= grid.visualRect(index).width() - 2 * margin;
}

// Long negative numbers in every result column and in the node table's
// load columns, up to the largest the result format prints: each column
// widens to its widest text and never gets narrower than its heading.
TEST_F(ResultsWindowTest, EveryNumberShowsWholeInEveryColumn) {
    ResultsWindow& results = showResults();
    NodeInputWindow& nodes = showNodes();
    const std::vector<std::string> numbers = {"-1234.56", "-123.45", "-12345678.90", formatFixed2(-DBL_MAX)};
    struct Grid {
        GridView* view;
        std::vector<int> columns;
    };
    const std::vector<Grid> grids = {
        {results.displacementView, {1, 2, 3}}, {results.forceView, {1, 2, 3, 4, 5, 6, 7}}, {nodes.gridView, {6, 7, 8}}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.view->window()->objectName().toStdString() + "." + g.view->objectName().toStdString());
        std::vector<int> headingWidths;
        for (int c : g.columns) headingWidths.push_back(g.view->columnWidth(c - 1));
        // Written as a run writes them, row by row.
        tables().flags.GRID_BUSY = 1;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            for (int c : g.columns) g.view->textGrid().writeCell(static_cast<int>(i) + 1, c, numbers[i]);
        }
        tables().flags.GRID_BUSY = 0;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            for (int c : g.columns) {
                EXPECT_TRUE(showsWhole(*g.view, static_cast<int>(i) + 1, c)) << numbers[i] << " in " << c;
            }
        }
        // The widest text gone, the columns return to their headings' widths.
        tables().flags.GRID_BUSY = 1;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            for (int c : g.columns) g.view->textGrid().writeCell(static_cast<int>(i) + 1, c, "0.00");
        }
        tables().flags.GRID_BUSY = 0;
        for (std::size_t k = 0; k < g.columns.size(); ++k) {
            EXPECT_EQ(g.view->columnWidth(g.columns[k] - 1), headingWidths[k]);
        }
    }
}

// The export walks the tables through their current cells; the grids follow
// and nothing else happens to them.
TEST_F(ResultsWindowTest, ExportUsesTheWindowsOwnDialogAndMovesTheGrids) {
    typeModel(tables(), workedExamples()[5]);
    main->runAction->trigger();
    ResultsWindow& results = showResults();
    desktop.dialogAnswers.push_back(std::nullopt);
    const std::size_t shown = desktop.messages.size();
    results.exportButton->click();
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].owner, DialogOwner::main_exe);
    EXPECT_EQ(desktop.dialogs[0].spec.defaultExt, "csv");
    EXPECT_EQ(desktop.messages.size(), shown);  // a cancel is no failure
}

}  // namespace
}  // namespace pf::test

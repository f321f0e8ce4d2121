#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "files/model_file.h"
#include "support/grid_frames.h"
#include "support/worked_examples.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class EndToEndTest : public UiTest {
protected:
    // Types the rows as a user does: a click on the first cell of a row,
    // then each text followed by Enter.
    static void typeThroughTheEditor(EntryWindow& window, const Rows& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r > 0) clickCell(*window.gridView, static_cast<int>(r) + 1, 1);
            for (const std::string& text : rows[r]) {
                window.cellEditor->selectAll();
                QTest::keyClicks(window.cellEditor, QString::fromStdString(text));
                QTest::keyClick(window.cellEditor, Qt::Key_Return);
            }
        }
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(EndToEndTest, PortalFrameTypedRunShownAndExported) {
    const WorkedExample& portal = workedExamples()[5];
    ASSERT_EQ(portal.name, "PortalFrame");

    NodeInputWindow& nodes = showNodes();
    QTest::keyClicks(nodes.countBox, QString::fromStdString(portal.npText));
    typeThroughTheEditor(nodes, portal.nodeRows);
    nodes.confirmButton->click();
    EXPECT_FALSE(nodes.isVisible());

    MemberInputWindow& members = showMembers();
    QTest::keyClicks(members.countBox, QString::fromStdString(portal.neText));
    typeThroughTheEditor(members, portal.memberRows);
    members.confirmButton->click();
    EXPECT_FALSE(members.isVisible());
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messageTexts().front();
    EXPECT_EQ(readRows(tables().nodeGrid, 4, 8), portal.nodeRows);
    EXPECT_EQ(readRows(tables().memberGrid, 3, 7), portal.memberRows);

    main->runAction->trigger();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});

    ResultsWindow& results = showResults();
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(shown(*results.displacementView, r, c), portal.dispRows[r - 1][c - 1]);
    }
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 7; ++c) EXPECT_EQ(shown(*results.forceView, r, c), portal.forceRows[r - 1][c - 1]);
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("portal.csv"));
    desktop.dialogAnswers.push_back(path.toStdString());
    const QModelIndex dispCurrent = results.displacementView->currentIndex();
    const QModelIndex forceCurrent = results.forceView->currentIndex();
    results.exportButton->click();
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.dialogs.back().owner, DialogOwner::main_exe);
    EXPECT_EQ(readFile(path), readFile(QStringLiteral(PLANEFRAME_FIXTURES "/portal_frame.csv")));
    // The export walks both grids and leaves their current cells where
    // they were.
    EXPECT_EQ(results.displacementView->currentIndex(), dispCurrent);
    EXPECT_EQ(results.forceView->currentIndex(), forceCurrent);
}

// The largest frame the tables hold, with every window open so that each
// step of every walk moves a view and a cell editor: opened, run, shown and
// saved again, the file byte for byte the one opened. (Its time is measured
// in bench/, not here.)
TEST_F(EndToEndTest, TheLargestGridFrameOpensRunsAndSavesThroughTheWindows) {
    GridFrame g;
    g.lines = 100;
    g.levels = 100;
    const auto model = std::make_unique<ModelTexts>();
    putGridFrame(gridFrameTexts(g), *model);
    const std::string bytes = modelFileBytes(*model);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("grid.rix"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    }
    NodeInputWindow& nodes = showNodes();
    MemberInputWindow& members = showMembers();
    ResultsWindow& results = showResults();

    desktop.dialogAnswers.push_back(path.toStdString());
    main->openAction->trigger();
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messageTexts().front();
    EXPECT_EQ(nodes.countBox->text(), "10000");
    EXPECT_EQ(members.countBox->text(), "19800");
    // The last node stands on the 99th line at the 99th floor.
    EXPECT_EQ(shown(*nodes.gridView, 10000, 0), " 10000 ");
    EXPECT_EQ(shown(*nodes.gridView, 10000, 1), "594");
    EXPECT_EQ(shown(*nodes.gridView, 10000, 2), "346.5");
    EXPECT_EQ(shown(*members.gridView, 19800, 8), "梁");

    main->runAction->trigger();
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
    EXPECT_NE(shown(*results.displacementView, 10000, 1), "");
    // The last member is the roof's last beam, 6 m; no row past the model's.
    EXPECT_EQ(shown(*results.forceView, 19800, 1), "6.00");
    EXPECT_EQ(shown(*results.forceView, 19801, 1), "");

    const QString again = dir.filePath(QStringLiteral("again.rix"));
    desktop.dialogAnswers.push_back(again.toStdString());
    main->saveAsAction->trigger();
    EXPECT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(readFile(again), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace
}  // namespace pf::test

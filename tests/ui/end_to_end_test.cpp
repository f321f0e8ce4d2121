#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace pf::test

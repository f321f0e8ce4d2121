#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "file_test_support.h"
#include "files/cp932.h"
#include "files/item_reader.h"
#include "files/results_file.h"
#include "support/worked_examples.h"

namespace pf::test {
namespace {

const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

// The lines of a results file, each as its items.
std::vector<std::vector<std::string>> csvLines(const std::string& bytes) {
    std::vector<std::vector<std::string>> lines;
    const std::string text = decodeCp932(bytes);
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        const std::string line = text.substr(begin, end - begin);
        ItemReader items(line);
        std::vector<std::string> row;
        while (!items.atEnd()) row.push_back(items.next());
        lines.push_back(row);
        begin = end + 2;
    }
    return lines;
}

const std::vector<std::string> kDispHeading = {" 節点 ", "  X (cm)  ", "  Y (cm)  ", "  θ (rad)   "};
const std::vector<std::string> kForceHeading = {" 部材 ",      "部材長(m)", " Ｎ(kN)  ", " Q(kN)  ",
                                                " M(kN・m)  ", " Ｎ(kN)  ", " Q(kN)  ",  " M(kN・m)   "};

class Export : public ::testing::Test {
protected:
    TempDir dir;
    ProgramUnderTest p;

    bool exportTo(const std::string& path) {
        p.desktop.dialogAnswers.push_back(path);
        return p.files.exportResults();
    }
    void run(const WorkedExample& ex) {
        typeModel(p.tables, ex);
        p.program->runCommand.run();
        p.desktop.messages.clear();
        p.desktop.pointerChanges.clear();
    }
};

TEST_F(Export, WithoutARunOnlyTheHeadingsAreWritten) {
    ASSERT_TRUE(exportTo(dir.file("results.csv")));
    EXPECT_EQ(csvLines(readBytes(dir.file("results.csv"))),
              (std::vector<std::vector<std::string>>{kDispHeading, kForceHeading}));
    EXPECT_TRUE(p.desktop.messages.empty());
    ASSERT_EQ(p.desktop.dialogs.size(), 1u);
    const auto& d = p.desktop.dialogs[0];
    EXPECT_EQ(d.owner, DialogOwner::main_exe);
    EXPECT_EQ(d.spec.kind, DialogKind::Save);
    EXPECT_EQ(d.spec.title, "ファイルを保存する");
    EXPECT_EQ(d.spec.filter, "CSV File (*.csv)|*.csv|All Files (*.*)|*.*|");
    EXPECT_EQ(d.spec.defaultExt, "csv");
    const std::vector<RecordingDesktop::PointerChange> restored = {{WindowName::main_exe, true},
                                                                   {WindowName::main_exe, false}};
    EXPECT_EQ(p.desktop.pointerChanges, restored);
    EXPECT_EQ(p.tables.flags.GRID_BUSY, 0);
}

TEST_F(Export, ThePortalFrameGivesTheFixtureBytes) {
    run(workedExamples()[5]);
    ASSERT_TRUE(exportTo(dir.file("portal.csv")));
    // The grid names the ends in its headings; the file keeps the heading
    // row other tools read.
    ASSERT_EQ(p.tables.forceGrid.cell(0, 2), "I端 N(kN)");
    EXPECT_EQ(readBytes(dir.file("portal.csv")), readBytes(fixture("portal_frame.csv")));
    // The last cells read.
    EXPECT_EQ(std::pair(p.tables.dispGrid.row(), p.tables.dispGrid.col()), std::pair(4, 3));
    EXPECT_EQ(std::pair(p.tables.forceGrid.row(), p.tables.forceGrid.col()), std::pair(3, 7));
}

TEST_F(Export, RowsFollowTheCountsOfTheLastReader) {
    run(workedExamples()[5]);  // 4 nodes, 3 members
    p.tables.nodeCountText.setText("2");
    ASSERT_TRUE(p.program->confirmNodes());
    ASSERT_TRUE(exportTo(dir.file("two.csv")));
    const auto lines = csvLines(readBytes(dir.file("two.csv")));
    ASSERT_EQ(lines.size(), 1u + 2 + 1 + 3);
    EXPECT_EQ(lines[0], kDispHeading);
    EXPECT_EQ(lines[2], (std::vector<std::string>{" 2 ", "3.49", "0.01", "-0.01"}));
    EXPECT_EQ(lines[3], kForceHeading);
    EXPECT_EQ(lines[6][0], " 3 ");

    // A larger count after a confirm writes rows that no run has filled.
    // (The members name nodes 3 and 4: the member table is checked against
    // the node table as it stands.)
    p.tables.nodeCountText.setText("4");
    p.tables.memberCountText.setText("4");
    typeRows(p.tables.memberGrid, {{}, {}, {}, {"1", "3", "1", "1", "1", "1", "1"}});
    ASSERT_TRUE(p.program->confirmMembers());
    ASSERT_TRUE(exportTo(dir.file("four.csv")));
    const auto more = csvLines(readBytes(dir.file("four.csv")));
    ASSERT_EQ(more.size(), 1u + 2 + 1 + 4);
    EXPECT_EQ(more.back(), (std::vector<std::string>{" 4 ", "", "", "", "", "", "", ""}));
}

// Three simply supported 6 m beams one above the other: member 1 unloaded,
// member 2 under 20 kN 2 m from its I end (Pab/L = 26.67 there,
// 20 × 2 / 6 × 3 = 20.00 at mid-span), member 3 under 10 kN/m (wL²/8 =
// 45.00 at 3 m). The rows are labelled by member, not by their place.
TEST_F(Export, LoadedMembersGetAThirdTableAsBothPathsWriteIt) {
    Rows nodes, members;
    for (const char* y : {"0", "3", "6"}) {
        nodes.push_back({"0", y, "1", "1", "0", "0", "0", "0"});
        nodes.push_back({"6", y, "0", "1", "0", "0", "0", "0"});
    }
    for (int m = 0; m < 3; ++m) {
        members.push_back({std::to_string(2 * m + 1), std::to_string(2 * m + 2), "1", "1", "20000", "100", "1000"});
    }
    typeModel(p.tables, "6", nodes, "3", members);
    p.tables.loadCountText.setText("2");
    typeRows(p.tables.memberLoadGrid, {{"3", "1", "3", "-10", "", "", ""}, {"2", "2", "3", "-20", "", "2", ""}});
    ASSERT_TRUE(p.program->runCommand.run());
    ASSERT_TRUE(exportTo(dir.file("loaded.csv")));
    const std::string bytes = readBytes(dir.file("loaded.csv"));
    const auto lines = csvLines(bytes);
    ASSERT_EQ(lines.size(), 1u + 6 + 1 + 3 + 1 + 2);
    EXPECT_EQ(lines[10][0], " 3 ");
    const std::vector<std::vector<std::string>> span(lines.begin() + 11, lines.end());
    EXPECT_EQ(span, (std::vector<std::vector<std::string>>{{" 部材 ", "最大M位置(m)", "最大M(kN・m)", "中央M(kN・m)"},
                                                          {" 2 ", "2.00", "26.67", "20.00"},
                                                          {" 3 ", "3.00", "45.00", "45.00"}}));
    // The batch runner writes from the run's cells, without the grids.
    const FrameSolution* solution = p.program->runCommand.solution();
    ASSERT_NE(solution, nullptr);
    EXPECT_EQ(bytes, resultsFileBytes(solution->printed));

    // Without loads the same model's file is as it always was: two tables.
    p.tables.loadCountText.setText("0");
    ASSERT_TRUE(p.program->runCommand.run());
    ASSERT_TRUE(exportTo(dir.file("unloaded.csv")));
    EXPECT_EQ(csvLines(readBytes(dir.file("unloaded.csv"))).size(), 1u + 6 + 1 + 3);
    EXPECT_EQ(readBytes(dir.file("unloaded.csv")), resultsFileBytes(p.program->runCommand.solution()->printed));
}

TEST_F(Export, ANegativeCountGivesNoLinesForItsTable) {
    p.tables.nodeCountText.setText("-1");
    p.tables.memberCountText.setText("0");
    p.program->confirmNodes();
    p.program->confirmMembers();
    p.tables.dispGrid.setRow(7);
    ASSERT_TRUE(exportTo(dir.file("neg.csv")));
    EXPECT_EQ(csvLines(readBytes(dir.file("neg.csv"))), std::vector<std::vector<std::string>>{kForceHeading});
    // Its current cell does not move.
    EXPECT_EQ(std::pair(p.tables.dispGrid.row(), p.tables.dispGrid.col()), std::pair(7, 1));

    p.tables.memberCountText.setText("-2");
    p.program->confirmMembers();
    ASSERT_TRUE(exportTo(dir.file("none.csv")));
    EXPECT_TRUE(fileExists(dir.file("none.csv")));
    EXPECT_EQ(readBytes(dir.file("none.csv")), "");
    // The confirms refused the counts, which stay stored all the same.
    EXPECT_EQ(p.desktop.messageTexts(),
              (std::vector<std::string>{"入力に誤りがあります。\n節点数「-1」は 0〜10000 の範囲外です。",
                                        "入力に誤りがあります。\n部材数「-2」は 0〜20000 の範囲外です。"}));
}

TEST_F(Export, AFailedExportKeepsTheFileAsItWas) {
    // A node count above the limit stored by a reader that then failed.
    p.tables.nodeCountText.setText("10050");
    p.program->confirmNodes();
    ASSERT_EQ(p.program->runCommand.nodeCount(), 10050);
    p.desktop.messages.clear();
    const std::string old = "\"old\",\"results\"\r\n";
    writeBytes(dir.file("keep.csv"), old);

    EXPECT_FALSE(exportTo(dir.file("keep.csv")));
    EXPECT_EQ(p.desktop.messageTexts(), std::vector<std::string>{kWriteFailed});
    EXPECT_EQ(p.desktop.messages[0].icon, Icon::None);
    EXPECT_EQ(readBytes(dir.file("keep.csv")), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.csv"});
    const std::vector<RecordingDesktop::PointerChange> restored = {{WindowName::main_exe, true},
                                                                   {WindowName::main_exe, false}};
    EXPECT_EQ(p.desktop.pointerChanges, restored);
    EXPECT_EQ(p.tables.flags.GRID_BUSY, 0);

    // A text that CP932 cannot hold, and a folder that does not exist.
    p.tables.nodeCountText.setText("0");
    p.program->confirmNodes();
    p.tables.dispGrid.setRow(0);
    p.tables.dispGrid.setCol(1);
    p.tables.dispGrid.setText("naïve");
    EXPECT_FALSE(exportTo(dir.file("keep.csv")));
    EXPECT_FALSE(exportTo(dir.file("missing/results.csv")));
    EXPECT_EQ(readBytes(dir.file("keep.csv")), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.csv"});
}

}  // namespace
}  // namespace pf::test

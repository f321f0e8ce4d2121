#include <gtest/gtest.h>

#include <memory>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"

namespace pf {
namespace {

const char* const kInputError = "入力に誤りがあります。";

class ConfirmTest : public ::testing::Test {
protected:
    test::RecordingDesktop desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;
};

TEST_F(ConfirmTest, CleanTableHidesAndLeavesTheCurrentCellOnTheLastCellRead) {
    const auto& ex = test::workedExamples().front();
    test::typeModel(tables, ex);
    EXPECT_TRUE(program->confirmNodes());
    EXPECT_TRUE(program->confirmMembers());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(tables.nodeGrid.row(), 2);
    EXPECT_EQ(tables.nodeGrid.col(), 5);
    EXPECT_EQ(tables.memberGrid.row(), 1);
    EXPECT_EQ(tables.memberGrid.col(), 7);
}

TEST_F(ConfirmTest, FailedReadKeepsTheWindowAndStandsOnTheBadCell) {
    tables.nodeCountText.setText("2");
    test::typeRows(tables.nodeGrid, {{"0", "0", "1", "1", "1"}, {"1", "x"}});
    EXPECT_FALSE(program->confirmNodes());
    EXPECT_EQ(desktop.messageTexts(),
              std::vector<std::string>{std::string(kInputError) + "\n節点 2 の Y (m)「x」が読めません。"});
    EXPECT_EQ(tables.nodeGrid.row(), 2);
    EXPECT_EQ(tables.nodeGrid.col(), 2);
}

TEST_F(ConfirmTest, CountCasesDecideAlone) {
    const struct {
        const char* count;
        bool hides;
    } cases[] = {{"", false}, {"abc", false}, {"0", true}, {"-3", false}, {"101", false}};
    for (const auto& c : cases) {
        desktop.messages.clear();
        tables.memberCountText.setText(c.count);
        EXPECT_EQ(program->confirmMembers(), c.hides) << c.count;
        EXPECT_EQ(desktop.messages.size(), c.hides ? 0u : 1u) << c.count;
    }
}

// 確定終了 refuses what the run refuses when it reads the table, with the
// same message, and stands on the cell: a code other than 0 or 1, a member
// end naming no node. It once accepted both, and the run then said only
// 不安定架構です。
TEST_F(ConfirmTest, RefusesWhatTheRunRefusesWithTheSameMessage) {
    const struct {
        const char* name;
        bool nodeTable;
        int row, col;
        const char* text;
        const char* message;
    } cases[] = {
        {"support code", true, 2, 4, "2", "入力に誤りがあります。\n節点 2 の 支持 Y「2」は 0 でも 1 でもありません。"},
        {"end code", false, 1, 4, "-1", "入力に誤りがあります。\n部材 1 の J 端条件「-1」は 0 でも 1 でもありません。"},
        {"missing node", false, 1, 2, "12",
         "入力に誤りがあります。\n部材 1 の J 端番号: 節点 12 はありません（節点数 2）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<Program>(desktop);
        Tables& t = fresh->tables;
        test::typeModel(t, test::workedExamples().front());
        TextGrid& grid = c.nodeTable ? t.nodeGrid : t.memberGrid;
        grid.writeCell(c.row, c.col, c.text);
        grid.moveTo(1, 1);
        desktop.messages.clear();

        EXPECT_FALSE(c.nodeTable ? fresh->confirmNodes() : fresh->confirmMembers());
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ((std::pair{grid.row(), grid.col()}), (std::pair{c.row, c.col}));

        desktop.messages.clear();
        grid.moveTo(1, 1);
        EXPECT_FALSE(fresh->run());
        EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{c.message});
        // The run leaves the table on the cell too, for the user to see.
        EXPECT_EQ((std::pair{grid.row(), grid.col()}), (std::pair{c.row, c.col}));
    }
}

// The member table is checked against the node table as it stands, so a
// member confirmed before the nodes are typed is not refused for them.
TEST_F(ConfirmTest, MembersAreCheckedAgainstTheNodeCountAsTyped) {
    test::typeModel(tables, test::workedExamples().front());
    tables.memberGrid.writeCell(1, 2, "3");
    EXPECT_FALSE(program->confirmMembers());
    tables.nodeCountText.setText("3");
    desktop.messages.clear();
    EXPECT_TRUE(program->confirmMembers());
    tables.nodeCountText.setText("");  // the node table's own fault: its confirm says so
    EXPECT_TRUE(program->confirmMembers());
    EXPECT_TRUE(desktop.messages.empty());
}

// A run whose reader failed once left a mark that the next confirm read; a
// table that reads cleanly must put its window away at once whatever the
// run before it found.
TEST_F(ConfirmTest, AnEarlierFailedRunDoesNotKeepACleanTableOpen) {
    ASSERT_FALSE(program->run());  // empty tables: both readers fail
    desktop.messages.clear();
    tables.nodeCountText.setText("0");
    EXPECT_TRUE(program->confirmNodes());
    EXPECT_TRUE(desktop.messages.empty());
}

}  // namespace
}  // namespace pf

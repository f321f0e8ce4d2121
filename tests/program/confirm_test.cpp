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
    EXPECT_EQ(tables.flags.INPUT_ERR, 0);
}

TEST_F(ConfirmTest, FailedReadKeepsTheWindowAndStandsOnTheBadCell) {
    tables.NP_TEXT.setText("2");
    test::typeRows(tables.nodeGrid, {{"0", "0", "1", "1", "1"}, {"1", "x"}});
    EXPECT_FALSE(program->confirmNodes());
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kInputError});
    EXPECT_EQ(tables.nodeGrid.row(), 2);
    EXPECT_EQ(tables.nodeGrid.col(), 2);
    EXPECT_EQ(tables.flags.INPUT_ERR, 0);
}

TEST_F(ConfirmTest, CountCasesDecideAlone) {
    const struct {
        const char* count;
        bool hides;
    } cases[] = {{"", false}, {"abc", false}, {"0", true}, {"-3", true}, {"101", false}};
    for (const auto& c : cases) {
        desktop.messages.clear();
        tables.NE_TEXT.setText(c.count);
        EXPECT_EQ(program->confirmMembers(), c.hides) << c.count;
        EXPECT_EQ(desktop.messages.size(), c.hides ? 0u : 1u) << c.count;
    }
}

// A run whose reader failed leaves INPUT_ERR at 1; the next confirm of a
// table that reads cleanly must still put its window away at once.
TEST_F(ConfirmTest, AnEarlierFailedRunDoesNotKeepACleanTableOpen) {
    program->module1.CALC_EXE();  // empty tables: both readers fail
    ASSERT_EQ(tables.flags.INPUT_ERR, 1);
    desktop.messages.clear();
    tables.NP_TEXT.setText("0");
    EXPECT_TRUE(program->confirmNodes());
    EXPECT_TRUE(desktop.messages.empty());
}

}  // namespace
}  // namespace pf

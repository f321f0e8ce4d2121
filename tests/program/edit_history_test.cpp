// 元に戻す and やり直し as the program does them: what one step is, what
// comes back, what the saved state is, and what is never a user's edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"
#include "tables/cell_editor.h"

namespace pf {
namespace {

class EditHistoryTest : public ::testing::Test {
protected:
    EditHistoryTest() {
        dir = std::filesystem::temp_directory_path() /
              ("pf_history_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~EditHistoryTest() override { std::filesystem::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    std::pair<int, int> current(const TextGrid& g) const { return {g.row(), g.col()}; }
    // Types a count as the count box stores it: the whole text at every key.
    void typeCount(TextBox& box, const std::string& typed) {
        std::string text;
        for (char c : typed) box.setText(text += c);
    }

    test::RecordingDesktop desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;
    std::filesystem::path dir;
};

// Each cell stored is a step; undo puts back what the cell held, last step
// first, and redo makes them again; the table's current cell goes to the
// cell that changed, so the user sees it.
TEST_F(EditHistoryTest, EachCellStoredIsUndoneAndRedoneInTurn) {
    EXPECT_FALSE(program->undo());
    tables.nodeGrid.writeCell(2, 1, "3.5");
    tables.nodeGrid.writeCell(2, 1, "4.0");
    tables.memberGrid.writeCell(1, 8, "柱");
    tables.nodeGrid.moveTo(7, 7);
    ASSERT_EQ(program->history().size(), 3u);

    EXPECT_EQ(program->undo(), EditedText::Members);
    EXPECT_EQ(tables.memberGrid.cell(1, 8), "");
    EXPECT_EQ(program->undo(), EditedText::Nodes);
    EXPECT_EQ(tables.nodeGrid.cell(2, 1), "3.5");
    EXPECT_EQ(current(tables.nodeGrid), std::pair(2, 1));
    EXPECT_EQ(program->undo(), EditedText::Nodes);
    EXPECT_EQ(tables.nodeGrid.cell(2, 1), "");
    EXPECT_FALSE(program->undo());
    EXPECT_EQ(program->history().size(), 3u);  // undoing records nothing

    tables.nodeGrid.moveTo(9, 9);
    EXPECT_EQ(program->redo(), EditedText::Nodes);
    EXPECT_EQ(tables.nodeGrid.cell(2, 1), "3.5");
    EXPECT_EQ(current(tables.nodeGrid), std::pair(2, 1));
    EXPECT_EQ(program->redo(), EditedText::Nodes);
    EXPECT_EQ(program->redo(), EditedText::Members);
    EXPECT_EQ(tables.nodeGrid.cell(2, 1), "4.0");
    EXPECT_EQ(tables.memberGrid.cell(1, 8), "柱");
    EXPECT_FALSE(program->redo());
    EXPECT_EQ(tables.flags.GRID_BUSY, 0);
}

// One action that stores many cells is one step: a pasted block comes back
// whole with one undo, even over cells it stored twice.
TEST_F(EditHistoryTest, APastedBlockIsOneStep) {
    tables.nodeGrid.writeCell(3, 2, "old");
    tables.nodeGrid.moveTo(2, 1);
    {
        const OneEditStep paste(tables.flags);
        pasteBlock(tables.nodeGrid, pastedBlock("1\t2\t3\n4\t5\t6\n"));
        pasteBlock(tables.nodeGrid, pastedBlock("7\t8\n"));  // over the first row again
    }
    EXPECT_EQ(tables.nodeGrid.cell(2, 1), "7");
    tables.nodeGrid.writeCell(9, 9, "after");
    ASSERT_EQ(program->history().size(), 3u);

    program->undo();
    EXPECT_EQ(tables.nodeGrid.cell(9, 9), "");
    EXPECT_EQ(program->undo(), EditedText::Nodes);
    EXPECT_EQ(test::readRows(tables.nodeGrid, 3, 3), (test::Rows{{"", "", ""}, {"", "", ""}, {"", "old", ""}}));
    EXPECT_EQ(current(tables.nodeGrid), std::pair(2, 1));
    program->redo();
    EXPECT_EQ(test::readRows(tables.nodeGrid, 3, 3), (test::Rows{{"", "", ""}, {"7", "8", "3"}, {"4", "5", "6"}}));
    EXPECT_EQ(tables.flags.editStep, 0u);
}

// A count is typed a key at a time, and the box stores its text at every
// key: "12" typed is one step back to what it held before. Any other edit,
// an undo or a save ends that typing.
TEST_F(EditHistoryTest, ACountTypedIsOneStep) {
    typeCount(tables.nodeCountText, "12");
    typeCount(tables.memberCountText, "3");
    ASSERT_EQ(program->history().size(), 2u);
    EXPECT_EQ(program->undo(), EditedText::MemberCount);
    EXPECT_EQ(program->undo(), EditedText::NodeCount);
    EXPECT_EQ(tables.nodeCountText.text(), "");
    program->redo();
    EXPECT_EQ(tables.nodeCountText.text(), "12");

    // Typed on after the redo, a new step: the redone one stays as it was.
    typeCount(tables.nodeCountText, "5");
    EXPECT_EQ(tables.nodeCountText.text(), "5");
    program->undo();
    EXPECT_EQ(tables.nodeCountText.text(), "12");

    // Typed on after a save: the saved step must not change under its mark.
    program->redo();
    desktop.dialogAnswers.push_back(path("count.rix"));
    tables.memberCountText.setText("0");
    ASSERT_TRUE(program->saveModel());
    const std::size_t steps = program->history().size();
    typeCount(tables.memberCountText, "07");
    EXPECT_EQ(program->history().size(), steps + 1);
    program->undo();
    EXPECT_EQ(tables.memberCountText.text(), "0");
    EXPECT_FALSE(program->modelModified());
}

// The title's mark and 保存しますか？ follow the saved place in the history:
// undoing back to it is unchanged, redoing past it changed again, and a new
// edit after undoing past it leaves no way back without another save.
TEST_F(EditHistoryTest, TheSavedStateIsAPlaceInTheHistory) {
    int marks = 0;
    program->modelFileChanged.connect([&marks] { ++marks; });
    tables.nodeCountText.setText("1");
    tables.memberCountText.setText("0");
    tables.nodeGrid.writeCell(1, 1, "0");
    desktop.dialogAnswers.push_back(path("saved.rix"));
    ASSERT_TRUE(program->saveModel());
    EXPECT_FALSE(program->modelModified());
    EXPECT_TRUE(program->history().isClean());

    tables.nodeGrid.writeCell(1, 2, "3");
    EXPECT_TRUE(program->modelModified());
    program->undo();
    EXPECT_FALSE(program->modelModified());
    EXPECT_TRUE(program->mayEnd());  // nothing to ask
    program->undo();
    EXPECT_TRUE(program->modelModified());
    program->redo();
    EXPECT_FALSE(program->modelModified());
    program->redo();
    EXPECT_TRUE(program->modelModified());
    EXPECT_GE(marks, 5);

    // Back before the save and on another way: neither end is the saved
    // model.
    program->undo();
    program->undo();
    tables.nodeGrid.writeCell(1, 1, "0.0");
    EXPECT_FALSE(program->redo());
    EXPECT_TRUE(program->modelModified());
    program->undo();
    EXPECT_EQ(tables.nodeGrid.cell(1, 1), "");
    EXPECT_TRUE(program->modelModified());
    EXPECT_TRUE(desktop.questions.empty());
}

// An undo is an edit like any: results from before it are marked, and a
// run's results written into the result tables are nothing to undo.
TEST_F(EditHistoryTest, RunsAreNotEditsAndUndoMarksTheResults) {
    test::typeModel(tables, test::workedExamples()[5]);
    const std::size_t typed = program->history().size();
    ASSERT_TRUE(program->run());
    EXPECT_EQ(program->history().size(), typed);
    EXPECT_EQ(program->resultsState(), ResultsState::Current);

    program->undo();
    EXPECT_EQ(program->resultsState(), ResultsState::Edited);
    EXPECT_TRUE(program->editedSinceRun());
    EXPECT_EQ(tables.dispGrid.cell(2, 1), "3.49");  // still shown, marked
}

// What was done to the model shown before cannot be undone into the one
// opened: its history starts empty and clean, whatever stood in it.
TEST_F(EditHistoryTest, OpenStartsAFreshHistory) {
    const std::string mixed = std::string(PLANEFRAME_FIXTURES) + "/model_mixed.rix";
    for (int times = 0; times < 2; ++times) {
        test::typeModel(tables, test::workedExamples()[5]);
        program->undo();  // some undone, some done
        desktop.answers.push_back(Answer::No);
        desktop.dialogAnswers.push_back(mixed);
        ASSERT_TRUE(program->openModel());
        EXPECT_EQ(program->history().size(), 0u);
        EXPECT_FALSE(program->undo());
        EXPECT_FALSE(program->redo());
        EXPECT_TRUE(program->history().isClean());
        EXPECT_EQ(tables.nodeCountText.text(), "3");
    }
}

}  // namespace
}  // namespace pf

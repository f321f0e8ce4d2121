// The program's commands as the menus run them: what they ask before
// discarding typed work, and whether the result tables belong to the model
// in the entry tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"

namespace pf {
namespace {

const char* const kSaveQuestion = "保存しますか？";
const std::string kMixed = std::string(PLANEFRAME_FIXTURES) + "/model_mixed.rix";

class ModelLifecycleTest : public ::testing::Test {
protected:
    ModelLifecycleTest() {
        dir = std::filesystem::temp_directory_path() /
              ("pf_lifecycle_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        program->modelFileChanged.connect([this] { ++fileChanges; });
        program->resultsStateChanged.connect([this] { ++stateChanges; });
        program->modelChanged.connect([this] { ++modelChanges; });
    }
    ~ModelLifecycleTest() override { std::filesystem::remove_all(dir); }

    void typePortal() { test::typeModel(tables, test::workedExamples()[5]); }
    bool resultsEmpty() const {
        for (const TextGrid* g : {&tables.dispGrid, &tables.forceGrid}) {
            for (int r = 1; r < g->rowCount(); ++r) {
                for (int c = 1; c < g->colCount(); ++c) {
                    if (!g->cell(r, c).empty()) return false;
                }
            }
        }
        return true;
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    test::RecordingDesktop desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;
    std::filesystem::path dir;
    int fileChanges = 0, stateChanges = 0, modelChanges = 0;
};

TEST_F(ModelLifecycleTest, NothingChangedMeansNoQuestion) {
    EXPECT_FALSE(program->modelModified());
    EXPECT_TRUE(program->mayEnd());
    // An Enter that stores what the cell already holds changes nothing.
    tables.nodeGrid.setText("");
    EXPECT_TRUE(program->mayEnd());
    EXPECT_TRUE(desktop.questions.empty());
}

// 終了 after an edit: はい saves first, いいえ ends without saving,
// キャンセル (or Escape) and a save that did not happen keep everything.
TEST_F(ModelLifecycleTest, EndAsksAndEachAnswerDoesWhatItSays) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<std::string> savePath;  // the save dialog's answer; nullopt cancels it
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"Yes", Answer::Yes, "saved.rix", true, true},
        {"YesThenSaveCancelled", Answer::Yes, std::nullopt, false, false},
        {"YesThenSaveFails", Answer::Yes, "no-such-folder/saved.rix", false, false},
        {"No", Answer::No, std::nullopt, true, false},
        {"Cancel", Answer::Cancel, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop = test::RecordingDesktop();
        program = std::make_unique<Program>(desktop);
        Tables& t = program->tables;
        test::typeModel(t, test::workedExamples()[5]);
        ASSERT_TRUE(program->modelModified());
        desktop.answers.push_back(c.answer);
        if (c.answer == Answer::Yes)
            desktop.dialogAnswers.push_back(c.savePath ? std::optional(path(c.savePath->c_str())) : std::nullopt);

        EXPECT_EQ(program->mayEnd(), c.ends);
        ASSERT_EQ(desktop.questions.size(), 1u);
        EXPECT_EQ(desktop.questions[0].text, kSaveQuestion);
        EXPECT_EQ(desktop.questions[0].buttons, Question::YesNoCancel);
        EXPECT_EQ(std::filesystem::exists(path("saved.rix")), c.saved);
        EXPECT_EQ(program->modelModified(), !c.saved);
        // The tables are as they were typed, whatever the answer.
        EXPECT_EQ(test::readRows(t.nodeGrid, 4, 8), test::workedExamples()[5].nodeRows);
        std::filesystem::remove(path("saved.rix"));
    }
}

// 開く after an edit asks the same question; キャンセル opens nothing. A
// model opened is unchanged until the next edit, names the file, and a
// save clears the mark again.
TEST_F(ModelLifecycleTest, OpenAsksFirstAndAnOpenedOrSavedModelIsUnchanged) {
    typePortal();
    desktop.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(program->openModel());
    EXPECT_TRUE(desktop.dialogs.empty());
    EXPECT_EQ(tables.nodeCountText.text(), "4");

    desktop.answers.push_back(Answer::No);
    desktop.dialogAnswers.push_back(kMixed);
    fileChanges = 0;
    EXPECT_TRUE(program->openModel());
    EXPECT_EQ(tables.nodeCountText.text(), "3");
    EXPECT_FALSE(program->modelModified());
    EXPECT_EQ(program->modelPath(), kMixed);
    EXPECT_GE(fileChanges, 1);
    EXPECT_EQ(desktop.questions.size(), 2u);

    modelChanges = 0;
    tables.memberGrid.writeCell(3, 8, "柱");
    EXPECT_TRUE(program->modelModified());
    EXPECT_EQ(modelChanges, 1);
    tables.memberCountText.setText("3");
    EXPECT_EQ(modelChanges, 2);

    desktop.dialogAnswers.push_back(path("copy.rix"));
    EXPECT_TRUE(program->saveModelAs());
    EXPECT_FALSE(program->modelModified());
    EXPECT_EQ(program->modelPath(), path("copy.rix"));
    // Nothing changed since the save: 開く asks nothing.
    desktop.dialogAnswers.push_back(path("copy.rix"));
    EXPECT_TRUE(program->openModel());
    EXPECT_EQ(desktop.questions.size(), 2u);
    EXPECT_EQ(tables.memberGrid.cell(3, 8), "柱");
}

// 上書き保存 writes the model's own file again with no dialog: the same bytes
// 名前を付けて保存 writes, which always asks. 保存しますか？ はい saves in
// place too.
TEST_F(ModelLifecycleTest, SaveWritesTheModelsOwnFileWithoutADialog) {
    const std::string own = path("own.rix");
    std::filesystem::copy_file(kMixed, own);
    desktop.dialogAnswers.push_back(own);
    ASSERT_TRUE(program->openModel());
    tables.memberGrid.writeCell(1, 8, "梁");
    tables.nodeCountText.setText("2");

    desktop.dialogs.clear();
    EXPECT_TRUE(program->saveModel());
    EXPECT_TRUE(desktop.dialogs.empty());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(program->modelModified());
    EXPECT_EQ(program->modelPath(), own);
    EXPECT_EQ(tables.flags.GRID_BUSY, 0);
    EXPECT_FALSE(desktop.isBusy(WindowName::MAIN));

    desktop.dialogAnswers.push_back(path("as.rix"));
    EXPECT_TRUE(program->saveModelAs());
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].spec.kind, DialogKind::Save);
    EXPECT_EQ(program->modelPath(), path("as.rix"));
    const auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(own), bytes(path("as.rix")));
    EXPECT_NE(bytes(own), bytes(kMixed));
    EXPECT_NE(bytes(own).find("\"2\"\r\n"), std::string::npos);

    // はい to 保存しますか？ before 終了: the file the model came from.
    tables.nodeGrid.writeCell(1, 9, "end");
    desktop.answers.push_back(Answer::Yes);
    EXPECT_TRUE(program->mayEnd());
    EXPECT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_NE(bytes(path("as.rix")).find("\"end\""), std::string::npos);
    EXPECT_FALSE(program->modelModified());
}

// A model's own file that can no longer be written: the save's message, with
// the file named, and the changes still marked as not saved.
TEST_F(ModelLifecycleTest, AFailedSaveInPlaceKeepsTheFileAndTheMark) {
    const std::string own = path("own.rix");
    std::filesystem::copy_file(kMixed, own);
    desktop.dialogAnswers.push_back(own);
    ASSERT_TRUE(program->openModel());
    tables.nodeGrid.writeCell(1, 1, "5");
    std::filesystem::permissions(own, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
    EXPECT_FALSE(program->saveModel());
    EXPECT_EQ(desktop.dialogs.size(), 1u);  // the open's alone
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{"ファイルの書き込みに失敗しました。"});
    ASSERT_EQ(desktop.details.size(), 1u);
    EXPECT_NE(desktop.details[0].find(own), std::string::npos) << desktop.details[0];
    EXPECT_TRUE(program->modelModified());
    std::ifstream in(own, std::ios::binary);
    std::ifstream original(kMixed, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              std::string(std::istreambuf_iterator<char>(original), {}));
}

// The file commands tell which file failed and why beside the fixed message,
// as the message box's detail. The file chosen is not the model's file
// until a save into it went through.
TEST_F(ModelLifecycleTest, AFailedSaveNamesTheFileAndTheCause) {
    typePortal();
    const std::string missing = path("no-such-folder/portal.rix");
    desktop.dialogAnswers.push_back(missing);
    EXPECT_FALSE(program->saveModel());
    ASSERT_EQ(desktop.messageTexts(), std::vector<std::string>{"ファイルの書き込みに失敗しました。"});
    ASSERT_EQ(desktop.details.size(), 1u);
    EXPECT_NE(desktop.details[0].find(missing), std::string::npos) << desktop.details[0];
    EXPECT_TRUE(program->modelModified());
    EXPECT_EQ(program->modelPath(), "");
}

TEST_F(ModelLifecycleTest, AFailedOpenKeepsTheFileTheTablesAndTheMark) {
    desktop.dialogAnswers.push_back(kMixed);
    ASSERT_TRUE(program->openModel());
    tables.nodeGrid.writeCell(1, 1, "5");
    std::ofstream(path("broken.rix")) << "\"2\"\r\n\"1\",\"2\"\r\n";
    desktop.answers.push_back(Answer::No);
    desktop.dialogAnswers.push_back(path("broken.rix"));
    EXPECT_FALSE(program->openModel());
    EXPECT_EQ(program->modelPath(), kMixed);
    EXPECT_TRUE(program->modelModified());
    EXPECT_EQ(tables.nodeGrid.cell(1, 1), "5");
}

// A run's results are current until the model is edited; 開く and a failed
// run empty the result tables, so no table shows another model's results.
TEST_F(ModelLifecycleTest, ResultsBelongToTheModelShown) {
    EXPECT_EQ(program->resultsState(), ResultsState::NoRun);
    typePortal();
    EXPECT_EQ(program->resultsState(), ResultsState::NoRun);  // nothing to mark

    stateChanges = 0;
    ASSERT_TRUE(program->run());
    EXPECT_EQ(program->resultsState(), ResultsState::Current);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(tables.dispGrid.cell(2, 1), "3.49");
    ASSERT_TRUE(program->run());
    EXPECT_EQ(stateChanges, 2);  // new results, the same state

    tables.nodeGrid.writeCell(2, 6, "21.5");
    EXPECT_EQ(program->resultsState(), ResultsState::Edited);
    EXPECT_EQ(tables.dispGrid.cell(2, 1), "3.49");  // shown, but marked

    // A run that fails empties both tables.
    tables.memberCountText.setText("x");
    EXPECT_FALSE(program->run());
    EXPECT_EQ(program->resultsState(), ResultsState::Failed);
    EXPECT_TRUE(resultsEmpty());
    tables.memberCountText.setText("3");
    EXPECT_EQ(program->resultsState(), ResultsState::Failed);

    ASSERT_TRUE(program->run());
    ASSERT_FALSE(resultsEmpty());
    desktop.answers.push_back(Answer::No);
    tables.nodeGrid.writeCell(1, 9, "edit");
    desktop.dialogAnswers.push_back(kMixed);
    ASSERT_TRUE(program->openModel());
    EXPECT_EQ(program->resultsState(), ResultsState::NoRun);
    EXPECT_TRUE(resultsEmpty());
    EXPECT_EQ(tables.flags.GRID_BUSY, 0);
}

// Results from before an edit are written out only when the user says so.
TEST_F(ModelLifecycleTest, ExportOfOutOfDateResultsAsksFirst) {
    typePortal();
    ASSERT_TRUE(program->run());
    desktop.dialogAnswers.push_back(path("current.csv"));
    EXPECT_TRUE(program->exportResults());
    EXPECT_TRUE(desktop.questions.empty());

    tables.nodeGrid.writeCell(2, 6, "21.5");
    for (Answer answer : {Answer::No, Answer::Cancel, Answer::Yes}) {
        desktop.answers.push_back(answer);
        desktop.dialogAnswers.push_back(path("edited.csv"));
        EXPECT_EQ(program->exportResults(), answer == Answer::Yes);
        EXPECT_EQ(std::filesystem::exists(path("edited.csv")), answer == Answer::Yes);
        EXPECT_EQ(desktop.questions.back().buttons, Question::YesNo);
    }
    EXPECT_EQ(desktop.questions.size(), 3u);
    for (const std::string& m : desktop.messageTexts()) EXPECT_EQ(m.find("失敗"), std::string::npos) << m;
}

// Every command stores what the editors hold before it looks at the tables.
TEST_F(ModelLifecycleTest, EveryCommandStoresTheEditorsFirst) {
    int due = 0;
    program->editsDue.connect([&due] { ++due; });
    desktop.dialogAnswers = {std::nullopt, std::nullopt, std::nullopt};
    program->openModel();
    program->saveModel();
    program->run();
    program->exportResults();
    program->mayEnd();
    program->confirmNodes();
    program->confirmMembers();
    EXPECT_EQ(due, 7);
}

TEST_F(ModelLifecycleTest, OpenAtStartOpensTheFileWithoutADialog) {
    EXPECT_TRUE(program->openAtStart(kMixed));
    EXPECT_TRUE(desktop.dialogs.empty());
    EXPECT_EQ(tables.nodeCountText.text(), "3");
    EXPECT_EQ(program->modelPath(), kMixed);
    EXPECT_FALSE(program->modelModified());

    // A file that does not read: 開く's message, the tables as they were.
    Program fresh(desktop);
    EXPECT_FALSE(fresh.openAtStart(path("missing.rix")));
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"ファイルの読み込みに失敗しました。"});
    EXPECT_EQ(fresh.tables.nodeCountText.text(), "");
    EXPECT_EQ(fresh.modelPath(), "");
    // The next 開く asks the user again.
    desktop.dialogAnswers.push_back(std::nullopt);
    fresh.openModel();
    EXPECT_EQ(desktop.dialogs.size(), 1u);
}

}  // namespace
}  // namespace pf

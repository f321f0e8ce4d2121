// Commands over a model of thousands of rows, as a user gives them: the
// progress they show, a run cancelled part way, and the files they read
// and write. The frame is a grid of 20 column lines and 35 levels: 700
// nodes and 1,345 members, enough rows for progress and for walks of
// several blocks, small enough to solve in milliseconds.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/file_test_support.h"
#include "platform/temp_folder.h"
#include "support/grid_frames.h"

namespace pf::test {
namespace {

GridFrame largeFrame() {
    GridFrame g;
    g.lines = 20;
    g.levels = 35;
    return g;
}

constexpr int kRows = 700 + 1345;

void typeLarge(Tables& t) {
    const GridTexts texts = gridFrameTexts(largeFrame());
    typeModel(t, texts.np, texts.nodes, texts.ne, texts.members);
}

std::string largeFileBytes() {
    ModelTexts texts;
    putGridFrame(gridFrameTexts(largeFrame()), texts);
    return modelFileBytes(texts);
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> labels(const RecordingDesktop& d) {
    std::vector<std::string> out;
    for (const auto& p : d.progress) out.push_back(p.label);
    return out;
}

// Each command of a large model shows its own progress, run to its end and
// closed; only the run's can be cancelled. A model of ten nodes shows none.
TEST(LongCommands, ProgressIsShownForALargeModelOnly) {
    for (const bool large : {false, true}) {
        TempDir dir;
        ProgramUnderTest q;
        if (large) {
            typeLarge(q.tables);
        } else {
            typeModel(q.tables, workedExamples().front());
        }
        ASSERT_TRUE(q.program->run()) << large;
        q.desktop.dialogAnswers = {dir.file("r.csv"), dir.file("m.rix"), dir.file("m.rix")};
        ASSERT_TRUE(q.program->exportResults()) << large;
        ASSERT_TRUE(q.program->saveModelAs()) << large;
        ASSERT_TRUE(q.program->openModel()) << large;

        if (!large) {
            EXPECT_TRUE(q.desktop.progress.empty());
            continue;
        }
        EXPECT_EQ(labels(q.desktop), (std::vector<std::string>{"計算しています…", "結果を書き出しています…",
                                                               "保存しています…", "開いています…"}));
        for (const auto& p : q.desktop.progress) {
            EXPECT_TRUE(p.ended) << p.label;
            ASSERT_FALSE(p.steps.empty()) << p.label;
            EXPECT_TRUE(std::is_sorted(p.steps.begin(), p.steps.end())) << p.label;
            EXPECT_EQ(p.steps.back(), p.total) << p.label;
            // The run's steps while it could still be cancelled: after
            // reading, and after solving at least.
            EXPECT_EQ(p.cancellableSteps >= 2, p.label == "計算しています…") << p.label;
        }
        // The run's bar: reading, solving and writing, a share each.
        EXPECT_EQ(q.desktop.progress[0].total, 3 * kRows);
    }
}

// キャンセル during the run, after the tables were read or once the solve
// is over: nothing is said, and the results, the model as the last run
// read it (which the figure draws) and whether the results are current
// stay as they were. The next run goes through as if none had been
// cancelled.
TEST(LongCommands, ACancelledRunLeavesTheLastResultsAsTheyWere) {
    struct Case {
        const char* when;
        int cancelAfterDone;  // the step, in rows done, after which キャンセル is clicked
    };
    for (const Case& c : {Case{"after reading", kRows}, Case{"after solving", 2 * kRows}}) {
        ProgramUnderTest q;
        typeLarge(q.tables);
        ASSERT_TRUE(q.program->run()) << c.when;
        const TablesSnapshot results = snapshot(q.tables);
        const PrintedResults printed = q.program->runCommand.solution()->printed;
        // A heavier floor at the top left: a run would change every result.
        const int node = 700 - 19;
        q.tables.nodeGrid.writeCell(node, 7, "-35");
        const TablesSnapshot typed = snapshot(q.tables);
        ASSERT_EQ(q.program->resultsState(), ResultsState::Edited);
        q.desktop.messages.clear();
        q.desktop.onProgressStep = [&](int done) {
            if (done == c.cancelAfterDone) q.desktop.cancelAtStep = q.desktop.progress.back().cancellableSteps;
        };

        EXPECT_FALSE(q.program->run()) << c.when;
        EXPECT_TRUE(q.program->runCommand.cancelled()) << c.when;
        EXPECT_TRUE(q.desktop.messages.empty()) << c.when;
        EXPECT_EQ(snapshot(q.tables).results, results.results) << c.when;
        EXPECT_EQ(snapshot(q.tables), typed) << c.when;  // the current cells too
        ASSERT_NE(q.program->runCommand.solution(), nullptr) << c.when;
        EXPECT_EQ(q.program->runCommand.solution()->printed.displacement, printed.displacement) << c.when;
        EXPECT_EQ(q.program->runCommand.input().nodes[node - 1].loadText[1], "-20") << c.when;
        EXPECT_EQ(q.program->resultsState(), ResultsState::Edited) << c.when;
        EXPECT_EQ(q.tables.flags.GRID_BUSY, 0) << c.when;
        EXPECT_FALSE(q.desktop.isBusy(WindowName::MAIN)) << c.when;
        EXPECT_TRUE(q.desktop.progress.back().ended) << c.when;

        q.desktop.onProgressStep = nullptr;
        q.desktop.cancelAtStep = 0;
        EXPECT_TRUE(q.program->run()) << c.when;
        EXPECT_FALSE(q.program->runCommand.cancelled()) << c.when;
        EXPECT_EQ(q.program->resultsState(), ResultsState::Current) << c.when;
        EXPECT_NE(snapshot(q.tables).results, results.results) << c.when;
        EXPECT_EQ(q.program->runCommand.input().nodes[node - 1].loadText[1], "-35") << c.when;
    }
}

// A large model typed and saved is the file the model-file writer makes of
// its texts; that file opened fills every cell of both tables, across the
// blocks the walks go in, and each table's current cell ends on its last
// row's last cell, where a walk cell by cell ends; saved again, it is the
// same file byte for byte.
TEST(LongCommands, ALargeModelSavedAndOpenedIsTheSameModel) {
    TempDir dir;
    const std::string bytes = largeFileBytes();
    {
        ProgramUnderTest typed;
        typeLarge(typed.tables);
        typed.desktop.dialogAnswers = {dir.file("typed.rix")};
        ASSERT_TRUE(typed.program->saveModelAs());
        EXPECT_TRUE(bytesOf(dir.file("typed.rix")) == bytes);
    }
    ProgramUnderTest q;
    q.desktop.dialogAnswers = {dir.file("typed.rix"), dir.file("again.rix")};
    ASSERT_TRUE(q.program->openModel());
    const GridTexts texts = gridFrameTexts(largeFrame());
    EXPECT_TRUE(readRows(q.tables.nodeGrid, 700, 9) == texts.nodes);
    EXPECT_TRUE(readRows(q.tables.memberGrid, 1345, 8) == texts.members);
    EXPECT_EQ(std::pair(q.tables.nodeGrid.row(), q.tables.nodeGrid.col()), std::pair(700, 9));
    EXPECT_EQ(std::pair(q.tables.memberGrid.row(), q.tables.memberGrid.col()), std::pair(1345, 8));
    ASSERT_TRUE(q.program->saveModelAs());
    EXPECT_TRUE(bytesOf(dir.file("again.rix")) == bytes);
    EXPECT_EQ(labels(q.desktop), (std::vector<std::string>{"開いています…", "保存しています…"}));
}

}  // namespace
}  // namespace pf::test

#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace pf::test {
namespace {

class WorkedExampleTest : public ::testing::TestWithParam<WorkedExample> {};

// Every result cell of the frames checked by hand, through the run command
// exactly as the menu runs it.
TEST_P(WorkedExampleTest, RunShowsEveryResultCell) {
    const WorkedExample& ex = GetParam();
    AnalysisRig rig;
    rig.type(ex);

    EXPECT_TRUE(rig.command.run());

    EXPECT_EQ(rig.displacements(static_cast<int>(ex.dispRows.size())), ex.dispRows);
    EXPECT_EQ(rig.forces(static_cast<int>(ex.forceRows.size())), ex.forceRows);
    EXPECT_EQ(rig.desktop.messageTexts(), std::vector<std::string>{kDoneIn0s});
}

INSTANTIATE_TEST_SUITE_P(Frames, WorkedExampleTest, ::testing::ValuesIn(workedExamples()),
                         [](const auto& info) { return info.param.name; });

class LoadedWorkedExampleRunTest : public ::testing::TestWithParam<LoadedWorkedExample> {};

// The frames with member loads checked by hand, typed into the three
// tables and run as the menu runs them: the member-load table's reading
// and the solve meet here, which the solve's own tests (built from rows
// in code) do not cover.
TEST_P(LoadedWorkedExampleRunTest, RunShowsEveryResultCell) {
    const LoadedWorkedExample& ex = GetParam();
    AnalysisRig rig;
    rig.type(ex.frame);
    typeMemberLoads(rig.tables, ex);

    EXPECT_TRUE(rig.command.run());

    EXPECT_EQ(rig.displacements(static_cast<int>(ex.frame.dispRows.size())), ex.frame.dispRows);
    EXPECT_EQ(rig.forces(static_cast<int>(ex.frame.forceRows.size())), ex.frame.forceRows);
    EXPECT_EQ(rig.desktop.messageTexts(), std::vector<std::string>{kDoneIn0s});
}

INSTANTIATE_TEST_SUITE_P(Frames, LoadedWorkedExampleRunTest, ::testing::ValuesIn(loadedWorkedExamples()),
                         [](const auto& info) { return info.param.frame.name; });

}  // namespace
}  // namespace pf::test

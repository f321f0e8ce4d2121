#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "analysis/analysis_fixture.h"

namespace pf::test {
namespace {

using Message = RecordingDesktop::Message;
using PointerChange = RecordingDesktop::PointerChange;

const std::vector<PointerChange> kBusyThenNormal{{WindowName::MAIN, true}, {WindowName::MAIN, false}};

// A cantilever beam along X of n nodes 1 m apart, fixed at node 1, 10 kN
// down at the tip.
void typeBeam(AnalysisRig& rig, int n) {
    Rows nodes, members;
    for (int k = 1; k <= n; ++k) {
        const bool fixed = k == 1;
        nodes.push_back({std::to_string(k - 1), "0", fixed ? "1" : "0", fixed ? "1" : "0", fixed ? "1" : "0", "0",
                         k == n ? "-10" : "0", "0"});
        if (k > 1) members.push_back({std::to_string(k - 1), std::to_string(k), "1", "1", "20000", "100", "1000"});
    }
    rig.type(std::to_string(n), nodes, std::to_string(n - 1), members);
}

TEST(RunCommand, FirstRunOnEmptyTablesShowsTwoInputErrorsAndNothingElse) {
    AnalysisRig rig;
    EXPECT_FALSE(rig.command.run());

    EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError("節点数が空欄です"), Icon::Warning},
                                                          {inputError("部材数が空欄です"), Icon::Warning}}));
    EXPECT_EQ(rig.desktop.pointerChanges, kBusyThenNormal);
    EXPECT_EQ(rig.tables.flags.GRID_BUSY, 0);
    EXPECT_EQ(rig.displacements(100), Rows(100, {"", "", ""}));
    EXPECT_EQ(rig.forces(100), Rows(100, {"", "", "", "", "", "", ""}));
}

// Each reader reports its own table; with either one failed the solve does
// not run on what the failed reader left behind.
TEST(RunCommand, AFailedReaderStopsTheRunAfterBothReaders) {
    for (const bool badNodes : {true, false}) {
        AnalysisRig rig;
        rig.type(workedExamples().front());
        (badNodes ? rig.tables.nodeCountText : rig.tables.memberCountText).setText("x");
        EXPECT_FALSE(rig.command.run());
        const std::string cause = badNodes ? "節点数「x」が読めません" : "部材数「x」が読めません";
        EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError(cause), Icon::Warning}})) << badNodes;
        EXPECT_EQ(badNodes ? rig.command.memberCount() : rig.command.nodeCount(), badNodes ? 1 : 2)
            << "the other reader ran";
        EXPECT_EQ(rig.tables.forceGrid.cell(1, 1), "") << badNodes;
        EXPECT_EQ(rig.tables.dispGrid.cell(1, 1), "") << badNodes;
        EXPECT_EQ(rig.desktop.pointerChanges, kBusyThenNormal);
        EXPECT_EQ(rig.tables.flags.GRID_BUSY, 0);
    }
}

TEST(RunCommand, FailedSolveEndsWithItsOwnMessageAndRestoresPointerAndFlag) {
    AnalysisRig rig;
    rig.type("1", {{"0", "0", "0", "0", "0", "0", "0", "0"}}, "0", {});
    EXPECT_FALSE(rig.command.run());
    EXPECT_EQ(rig.desktop.messages,
              (std::vector<Message>{
                  {withCause(kSupportError, "全ての支持条件が 0 で、架構を支える支点がありません"), Icon::Warning}}));
    EXPECT_EQ(rig.desktop.pointerChanges, kBusyThenNormal);
    EXPECT_EQ(rig.tables.flags.GRID_BUSY, 0);
}

// The walks happen with GRID_BUSY set and the hourglass up; every box, the
// completion's and a failure's alike, comes with the pointer back to normal
// and GRID_BUSY still set.
TEST(RunCommand, GridBusyDuringTheWalksPointerNormalDuringEveryBox) {
    struct Case {
        const char* name;
        std::function<void(Tables&)> edit;  // over the worked example
        bool solves;
        Icon icon;
    };
    const std::vector<Case> cases{
        {"Solves", [](Tables&) {}, true, Icon::None},
        {"CountDoesNotRead", [](Tables& t) { t.nodeCountText.setText("x"); }, false, Icon::Warning},
        // Pinned at both ends, the cantilever's member turns freely.
        {"Mechanism",
         [](Tables& t) {
             t.memberGrid.writeCell(1, 3, "0");
             t.memberGrid.writeCell(1, 4, "0");
         },
         false, Icon::Warning},
    };
    for (const Case& c : cases) {
        AnalysisRig rig;
        rig.type(workedExamples().front());
        c.edit(rig.tables);
        int moves = 0, movesWhileNotBusy = 0;
        for (TextGrid* g :
             {&rig.tables.nodeGrid, &rig.tables.memberGrid, &rig.tables.dispGrid, &rig.tables.forceGrid}) {
            g->currentCellChanged.connect([&] {
                ++moves;
                if (rig.tables.flags.GRID_BUSY != 1 || !rig.desktop.isBusy(WindowName::MAIN)) ++movesWhileNotBusy;
            });
        }
        int boxes = 0, boxesOverBusyGrids = 0, boxesUnderHourglass = 0;
        rig.desktop.onMessage = [&](const std::string&) {
            ++boxes;
            if (rig.tables.flags.GRID_BUSY == 1) ++boxesOverBusyGrids;
            if (rig.desktop.isBusy(WindowName::MAIN)) ++boxesUnderHourglass;
        };

        EXPECT_EQ(rig.command.run(), c.solves) << c.name;
        EXPECT_GT(moves, 0) << c.name;
        EXPECT_EQ(movesWhileNotBusy, 0) << c.name;
        EXPECT_EQ(boxes, 1) << c.name;
        EXPECT_EQ(boxesOverBusyGrids, 1) << c.name;
        EXPECT_EQ(boxesUnderHourglass, 0) << c.name;
        EXPECT_EQ(rig.tables.flags.GRID_BUSY, 0) << c.name;
        EXPECT_EQ(rig.desktop.pointerChanges, kBusyThenNormal) << c.name;
        ASSERT_FALSE(rig.desktop.messages.empty()) << c.name;
        EXPECT_EQ(rig.desktop.messages.back().icon, c.icon) << c.name;
    }
}

struct Elapsed {
    TimeOfDay start, end;
    std::string text;
};

// Minutes and seconds as plain integers; a run across midnight wraps.
TEST(RunCommand, CompletionMessageGivesTheElapsedMinutesAndSeconds) {
    const std::vector<Elapsed> cases{
        {{10, 0, 0}, {10, 0, 0}, "計算時間 0分0秒  正常終了しました。"},
        {{10, 0, 0}, {10, 0, 42}, "計算時間 0分42秒  正常終了しました。"},
        {{10, 0, 0}, {10, 1, 0}, "計算時間 1分0秒  正常終了しました。"},
        {{10, 0, 50}, {10, 2, 5}, "計算時間 1分15秒  正常終了しました。"},
        {{9, 59, 0}, {11, 1, 5}, "計算時間 62分5秒  正常終了しました。"},
        {{23, 59, 50}, {0, 0, 15}, "計算時間 0分25秒  正常終了しました。"},
    };
    for (const Elapsed& c : cases) {
        AnalysisRig rig;
        rig.type(workedExamples().front());
        rig.desktop.clockReadings = {c.start, c.end};
        ASSERT_TRUE(rig.command.run());
        EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{c.text, Icon::None}}));
    }
}

// Rows of nodes and members that are no longer in the model are emptied, so
// the tables never show numbers of an earlier, larger model.
TEST(RunCommand, SmallerModelEmptiesTheRowsBeyondItsCounts) {
    AnalysisRig rig;
    typeBeam(rig, 5);
    ASSERT_TRUE(rig.command.run());
    ASSERT_NE(rig.tables.dispGrid.cell(5, 2), "");
    ASSERT_NE(rig.tables.forceGrid.cell(4, 1), "");

    rig.tables.nodeCountText.setText("3");
    rig.tables.memberCountText.setText("2");
    rig.tables.nodeGrid.setRow(3);
    rig.tables.nodeGrid.setCol(7);
    rig.tables.nodeGrid.setText("-10");
    ASSERT_TRUE(rig.command.run());

    for (int r = 1; r <= 3; ++r) EXPECT_NE(rig.tables.dispGrid.cell(r, 1), "") << r;
    EXPECT_EQ(rig.tables.dispGrid.cell(3, 2), "-1.33");
    EXPECT_EQ(rig.displacements(5)[3], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(rig.displacements(5)[4], (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(rig.forces(4)[1], (std::vector<std::string>{"1.00", "0.00", "10.00", "10.00", "0.00", "-10.00", "0.00"}));
    EXPECT_EQ(rig.forces(4)[2], (std::vector<std::string>(7, "")));
    EXPECT_EQ(rig.forces(4)[3], (std::vector<std::string>(7, "")));
}

// After a failed solve neither table shows anything new, although the
// arrays were partly recomputed.
TEST(RunCommand, FailedSolveKeepsBothResultTables) {
    AnalysisRig rig;
    typeBeam(rig, 3);
    ASSERT_TRUE(rig.command.run());
    const Rows disp = rig.displacements(100), forces = rig.forces(100);

    rig.tables.memberGrid.setRow(2);
    rig.tables.memberGrid.setCol(4);
    rig.tables.memberGrid.setText("0");  // a pin at the tip: a mechanism
    rig.tables.memberGrid.setCol(3);
    rig.tables.memberGrid.setText("0");
    rig.desktop.messages.clear();
    EXPECT_FALSE(rig.command.run());

    EXPECT_EQ(rig.desktop.messageTexts(), std::vector<std::string>{kUnstable});
    EXPECT_EQ(rig.displacements(100), disp);
    EXPECT_EQ(rig.forces(100), forces);
}

// The writers reach every cell through the current cell: members row by
// row, N Q M at both ends then the length; displacements X, Y, rotation.
// Rows a larger model left are emptied first, so each walk ends on its
// table's last cell: (NE, 1) and (NP, 3).
TEST(RunCommand, WritersWalkTheResultCellsInOrder) {
    using Walk = std::vector<std::pair<int, int>>;
    AnalysisRig rig;
    typeBeam(rig, 3);
    Walk forceWalk, dispWalk;
    TextGrid& f = rig.tables.forceGrid;
    TextGrid& d = rig.tables.dispGrid;
    f.currentCellChanged.connect([&] { forceWalk.emplace_back(f.row(), f.col()); });
    d.currentCellChanged.connect([&] { dispWalk.emplace_back(d.row(), d.col()); });

    ASSERT_TRUE(rig.command.run());
    EXPECT_EQ(forceWalk, (Walk{{1, 2},
                               {1, 3},
                               {1, 4},
                               {1, 5},
                               {1, 6},
                               {1, 7},
                               {1, 1},
                               {2, 1},
                               {2, 2},
                               {2, 3},
                               {2, 4},
                               {2, 5},
                               {2, 6},
                               {2, 7},
                               {2, 1}}));
    EXPECT_EQ(dispWalk, (Walk{{1, 2}, {1, 3}, {2, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 3}, {3, 1}, {3, 2}, {3, 3}}));

    // Two nodes and one member: row 3 of the displacements and row 2 of the
    // forces are emptied, then the tables written.
    rig.tables.nodeCountText.setText("2");
    rig.tables.memberCountText.setText("1");
    rig.tables.nodeGrid.writeCell(2, 7, "-10");
    forceWalk.clear();
    dispWalk.clear();
    ASSERT_TRUE(rig.command.run());
    // The force grid already stands on (2, 1): no move, no event.
    EXPECT_EQ(forceWalk, (Walk{{2, 2},
                               {2, 3},
                               {2, 4},
                               {2, 5},
                               {2, 6},
                               {2, 7},
                               {1, 7},
                               {1, 2},
                               {1, 3},
                               {1, 4},
                               {1, 5},
                               {1, 6},
                               {1, 7},
                               {1, 1}}));
    EXPECT_EQ(dispWalk, (Walk{{3, 1}, {3, 2}, {3, 3}, {1, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(rig.forces(2)[1], std::vector<std::string>(7, ""));
    EXPECT_EQ(rig.displacements(3)[2], std::vector<std::string>(3, ""));
}

}  // namespace
}  // namespace pf::test

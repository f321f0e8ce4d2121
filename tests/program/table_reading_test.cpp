#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "analysis/analysis_fixture.h"

namespace pf::test {
namespace {

using Message = RecordingDesktop::Message;

// One member row typed into the member table and what the reader makes of it.
struct MemberCase {
    const char* name;
    std::vector<std::string> row;  // I, J, ci, cj, E, A, I
    bool reads;
    EndCondition ends = EndCondition::RigidRigid;
    double e = 0, a = 0, i = 0;
    const char* cause = "";  // the line under 入力に誤りがあります。
};

void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }

class MemberReaderTest : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MemberReaderTest, ConvertsOrRejectsTheRow) {
    const MemberCase& c = GetParam();
    AnalysisRig rig;
    rig.type("", {}, "1", {c.row});

    EXPECT_EQ(rig.command.confirmMembers(), c.reads);
    if (c.reads) {
        EXPECT_TRUE(rig.desktop.messages.empty());
        const MemberInput& m = rig.command.input().members.at(0);
        EXPECT_EQ(m.ni, 1);
        EXPECT_EQ(m.nj, 2);
        EXPECT_EQ(m.ends, c.ends);
        EXPECT_EQ(m.E, c.e);
        EXPECT_EQ(m.A, c.a);
        EXPECT_EQ(m.I, c.i);
        // The texts as typed go with the numbers.
        EXPECT_EQ(m.eText, c.row[4]);
        EXPECT_EQ(m.aText, c.row[5]);
        EXPECT_EQ(m.iText, c.row[6]);
    } else {
        EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError(c.cause), Icon::Warning}}));
    }
}

constexpr auto kRigid = EndCondition::RigidRigid;

// E, A and I are real numbers with their fractions and no 32767 limit; node
// numbers and end codes stay whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemberReaderTest,
    ::testing::Values(
        MemberCase{"Plain", {"1", "2", "1", "1", "20000", "50", "32767"}, true, kRigid, 20000, 50, 32767},
        MemberCase{"FractionsOfSectionsAreKept",
                   {"1", "2", "1", "1", "2168.21", "84.12", "1.5"},
                   true,
                   kRigid,
                   2168.21,
                   84.12,
                   1.5},
        MemberCase{
            "LargeSections", {"1", "2", "1", "1", "20500", "40000", "1080000"}, true, kRigid, 20500, 40000, 1080000},
        MemberCase{"NodeNumbersRoundHalvesToEven", {"0.6", "2.5", "1", "1", "1", "1", "1"}, true, kRigid, 1, 1, 1},
        MemberCase{"BlanksSignsExponents",
                   {" 1 ", "+2", "1", "1", " 2e4", "-32769", "1.5E+2 "},
                   true,
                   kRigid,
                   20000,
                   -32769,
                   150},
        MemberCase{"RigidPin", {"1", "2", "1", "0", "1", "1", "1"}, true, EndCondition::RigidPin, 1, 1, 1},
        MemberCase{"PinRigid", {"1", "2", "0", "1", "1", "1", "1"}, true, EndCondition::PinRigid, 1, 1, 1},
        MemberCase{"PinPin", {"1", "2", "0", "0", "1", "1", "1"}, true, EndCondition::PinPin, 1, 1, 1},
        MemberCase{"EndCodesReadAsWholeValues",
                   {"1", "2", "0.9", "0.4", "1", "1", "1"},
                   true,
                   EndCondition::RigidPin,
                   1,
                   1,
                   1},
        // End codes other than 0 and 1 once made the member a bar without a
        // word; they are refused as typed.
        MemberCase{"EndCode2",
                   {"1", "2", "2", "1", "1", "1", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の I 端条件「2」は 0 でも 1 でもありません"},
        MemberCase{"EndCode5",
                   {"1", "2", "1", "5", "1", "1", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の J 端条件「5」は 0 でも 1 でもありません"},
        MemberCase{"EndCodeMinus1",
                   {"1", "2", "1", "-1", "1", "1", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の J 端条件「-1」は 0 でも 1 でもありません"},
        MemberCase{"NodeNumberOf40000",
                   {"1", "40000", "1", "1", "20000", "50", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の J 端番号: 節点 40000 はありません"},
        MemberCase{"EndCodeOf40000",
                   {"1", "2", "40000", "1", "20000", "50", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の I 端条件「40000」は 0 でも 1 でもありません"},
        MemberCase{"SectionBeyondTheDoubles",
                   {"1", "2", "1", "1", "20000", "50", "1e400"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の I (cm4)「1e400」が読めません"},
        MemberCase{"EmptyArea",
                   {"1", "2", "1", "1", "20000", "", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の A (cm2) が空欄です"},
        MemberCase{"BlankArea",
                   {"1", "2", "1", "1", "20000", " \u3000 ", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の A (cm2) が空欄です"},
        MemberCase{"TrailingJunk",
                   {"1", "2abc", "1", "1", "20000", "50", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の J 端番号「2abc」が読めません"},
        MemberCase{"Hex",
                   {"1", "2", "1", "1", "0x10", "50", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の E(kN/cm2)「0x10」が読めません"},
        MemberCase{"Infinity",
                   {"1", "2", "1", "1", "20000", "inf", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の A (cm2)「inf」が読めません"},
        MemberCase{"CommaAsDecimalPoint",
                   {"1", "2", "1", "1", "2168,21", "50", "1"},
                   false,
                   kRigid,
                   0,
                   0,
                   0,
                   "部材 1 の E(kN/cm2)「2168,21」が読めません"}),
    [](const auto& info) { return info.param.name; });

// One cell of a good frame typed wrong, and what the run says about it: the
// message users know on the first line, the cell and the cause on the next.
struct FaultCase {
    const char* name;
    bool nodeTable;
    int row, col;  // row 0: the count box
    const char* text;
    const std::string* message;
    const char* cause;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultTableTest : public ::testing::TestWithParam<FaultCase> {};

// A propped cantilever with a pin, 4 m long: it solves as typed.
const Rows kProppedNodes{{"0", "0", "1", "1", "1", "0", "0", "0"},
                         {"2", "0", "0", "0", "0", "0", "-16", "0"},
                         {"4", "0", "0", "1", "1", "0", "0", "0"}};
const Rows kProppedMembers{{"1", "2", "1", "1", "20000", "100", "100"}, {"2", "3", "1", "0", "20000", "100", "100"}};

TEST_P(FaultTableTest, TheRunNamesTheCellAndTheCause) {
    const FaultCase& c = GetParam();
    AnalysisRig rig;
    rig.type("3", kProppedNodes, "2", kProppedMembers);
    ASSERT_TRUE(rig.command.run());
    rig.desktop.messages.clear();

    TextGrid& grid = c.nodeTable ? rig.tables.nodeGrid : rig.tables.memberGrid;
    if (c.row == 0) {
        (c.nodeTable ? rig.tables.nodeCountText : rig.tables.memberCountText).setText(c.text);
    } else {
        grid.writeCell(c.row, c.col, c.text);
        grid.moveTo(1, 1);
    }
    EXPECT_FALSE(rig.command.run());

    EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{withCause(*c.message, c.cause), Icon::Warning}}));
    if (*c.message == kInputError) {
        // The cell that did not read is where the walk stopped.
        if (c.row > 0) {
            EXPECT_EQ((std::pair{grid.row(), grid.col()}), (std::pair{c.row, c.col}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FaultTableTest,
    ::testing::Values(
        FaultCase{"Coordinate", true, 2, 2, "1..2", &kInputError, "節点 2 の Y (m)「1..2」が読めません"},
        FaultCase{"EmptyCoordinate", true, 3, 1, "", &kInputError, "節点 3 の X (m) が空欄です"},
        FaultCase{"SupportCode2", true, 1, 3, "2", &kInputError, "節点 1 の 支持 X「2」は 0 でも 1 でもありません"},
        FaultCase{"SupportCodeMinus1", true, 3, 5, "-1", &kInputError,
                  "節点 3 の 支持 M「-1」は 0 でも 1 でもありません"},
        FaultCase{"LoadWithItsUnit", true, 2, 7, "20kN", &kInputError, "節点 2 の 荷重 Y「20kN」が読めません"},
        FaultCase{"LoadWithADecimalComma", true, 2, 6, "1,5", &kInputError, "節点 2 の 荷重 X「1,5」が読めません"},
        FaultCase{"EmptyLoad", true, 2, 8, "", &kInputError, "節点 2 の 荷重 M が空欄です"},
        FaultCase{"EndNodeAboveTheCount", false, 2, 2, "12", &kInputError,
                  "部材 2 の J 端番号: 節点 12 はありません（節点数 3）"},
        FaultCase{"EndNodeZero", false, 1, 1, "0", &kInputError, "部材 1 の I 端番号: 節点 0 はありません（節点数 3）"},
        FaultCase{"EndCode2", false, 2, 4, "2", &kInputError, "部材 2 の J 端条件「2」は 0 でも 1 でもありません"},
        FaultCase{"EmptySecondMoment", false, 1, 7, "", &kInputError, "部材 1 の I (cm4) が空欄です"},
        FaultCase{"KanjiInE", false, 1, 5, "2万", &kInputError, "部材 1 の E(kN/cm2)「2万」が読めません"},
        FaultCase{"NodeCountText", true, 0, 0, "三", &kInputError, "節点数「三」が読めません"},
        FaultCase{"MemberCountBelowZero", false, 0, 0, "-1", &kInputError, "部材数「-1」は 0〜20000 の範囲外です"},
        // A count above the limit is found at the end of the table's rows:
        // an empty row within them is said first.
        FaultCase{"NodeCountAboveTheLimit", true, 0, 0, "10050", &kInputError, "節点 4 の X (m) が空欄です"},
        FaultCase{"NodeOnItsNeighbour", true, 3, 1, "2", &kZeroLength,
                  "部材 2 の両端（節点 2 と節点 3）が同じ位置にあります"}),
    [](const auto& info) { return std::string(info.param.name); });

// A load that does not read is blamed only on a frame that stands: what is
// wrong with the frame itself is said first, and instead, as users have
// always been told. The load's own cell is then not where the table stays.
TEST(LoadReader, AFrameThatCannotStandIsSaidBeforeABadLoad) {
    struct Cell {
        int row, col;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Cell> frame;  // what else is typed in the node table
        std::string message;
    };
    const std::vector<Case> cases{
        {"StandsSoTheLoadIsBlamed", {}, inputError("節点 2 の 荷重 Y「20kN」が読めません")},
        {"SlidesSideways", {{1, 3, "0"}}, kUnstable},
        {"NothingFixed",
         {{1, 3, "0"}, {1, 4, "0"}, {1, 5, "0"}, {3, 4, "0"}, {3, 5, "0"}},
         withCause(kSupportError, "全ての支持条件が 0 で、架構を支える支点がありません")},
        {"ZeroLength", {{3, 1, "2"}}, withCause(kZeroLength, "部材 2 の両端（節点 2 と節点 3）が同じ位置にあります")},
    };
    for (const Case& c : cases) {
        AnalysisRig rig;
        Rows nodes = kProppedNodes;
        nodes[1][6] = "20kN";
        for (const Cell& cell : c.frame) {
            nodes[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.col - 1)] = cell.text;
        }
        rig.type("3", nodes, "2", kProppedMembers);

        EXPECT_FALSE(rig.command.run()) << c.name;
        EXPECT_EQ(rig.desktop.messageTexts(), std::vector<std::string>{c.message}) << c.name;
        const bool loadBlamed = c.frame.empty();
        EXPECT_EQ(rig.command.runFaults().size(), loadBlamed ? 1u : 0u) << c.name;
        EXPECT_EQ(rig.command.solution(), nullptr) << c.name;
    }
}

TEST(NodeReader, CoordinatesBecomeCentimetresAndCodesAreStored) {
    AnalysisRig rig;
    rig.type("2", {{"1.5", "-2", "1", "0", "1"}, {"0", "1e-2", "0", "1", "0"}}, "", {});

    ASSERT_TRUE(rig.command.confirmNodes());
    EXPECT_EQ(rig.command.nodeCount(), 2);
    const auto& nodes = rig.command.input().nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].x, 150);
    EXPECT_EQ(nodes[0].y, -200);
    EXPECT_EQ(nodes[1].y, 1);
    EXPECT_EQ(nodes[0].xText, "1.5");
    EXPECT_EQ(nodes[1].yText, "1e-2");
    EXPECT_EQ(nodes[0].support, (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(nodes[1].support, (std::array<int, 3>{0, 1, 0}));
    EXPECT_TRUE(rig.desktop.messages.empty());
}

// The count is rounded like every whole value: 2.5 reads two rows (row 3
// holds junk that must not be reached), 3.5 reads four.
TEST(NodeReader, CountWithAFractionRoundsHalvesToEven) {
    const Rows rows{{"1", "0", "0", "0", "0"},
                    {"2", "0", "0", "0", "0"},
                    {"3", "0", "0", "0", "0"},
                    {"4", "0", "0", "0", "0"},
                    {"x", "0", "0", "0", "0"}};
    for (const auto& [count, np] : std::vector<std::pair<std::string, int>>{{"2.5", 2}, {"3.5", 4}}) {
        AnalysisRig rig;
        Rows typed = rows;
        typed[static_cast<std::size_t>(np)][0] = "junk";
        rig.type(count, typed, "", {});
        EXPECT_TRUE(rig.command.confirmNodes()) << count;
        EXPECT_EQ(rig.command.nodeCount(), np) << count;
        EXPECT_EQ(rig.command.input().nodes.at(static_cast<std::size_t>(np - 1)).x, np * 100) << count;
    }
}

TEST(NodeReader, CountOfZeroReadsNothingAndReportsNothing) {
    AnalysisRig rig;
    rig.type("0", {{"junk"}}, "", {});
    EXPECT_TRUE(rig.command.confirmNodes());
    EXPECT_TRUE(rig.desktop.messages.empty());
}

// A count below 0 once read nothing and left the run to say that no
// support was fixed; it is refused, and stored like one above the limit.
TEST(NodeReader, CountBelowZeroIsRefused) {
    AnalysisRig rig;
    rig.type("-3", {{"junk"}}, "", {});
    EXPECT_FALSE(rig.command.confirmNodes());
    EXPECT_EQ(rig.command.nodeCount(), -3);
    EXPECT_EQ(rig.desktop.messageTexts(), std::vector<std::string>{inputError("節点数「-3」は 0〜10000 の範囲外です")});
}

// A count that does not convert leaves the count of the previous read.
TEST(NodeReader, BadCountKeepsThePreviousCount) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "節点数が空欄です"},
        {"  ", "節点数が空欄です"},
        {"two", "節点数「two」が読めません"},
        {"40000", "節点数「40000」は上限の 10000 を超えています"},
    };
    for (const auto& [count, cause] : cases) {
        AnalysisRig rig;
        rig.type("1", {{"0", "0", "1", "1", "1"}}, "", {});
        ASSERT_TRUE(rig.command.confirmNodes());
        rig.tables.nodeCountText.setText(count);
        EXPECT_FALSE(rig.command.confirmNodes()) << count;
        EXPECT_EQ(rig.command.nodeCount(), 1) << count;
        EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError(cause), Icon::Warning}})) << count;
    }
}

// The walk stops at the first cell that does not convert; what was read
// before it stays, and the current cell stays on the bad cell.
TEST(NodeReader, EmptySupportCellStopsTheWalkThere) {
    AnalysisRig rig;
    rig.type("2", {{"0", "0", "0", "0", "0"}, {"0", "0", "1", "1", "1"}}, "", {});
    ASSERT_TRUE(rig.command.confirmNodes());  // an earlier read leaves codes of 1 in row 2
    rig.type("3", {{"1", "2", "1", "1", "1"}, {"3", "4", "", "0", "0"}, {"5", "6", "0", "0", "0"}}, "", {});

    EXPECT_FALSE(rig.command.confirmNodes());
    EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError("節点 2 の 支持 X が空欄です"), Icon::Warning}}));
    EXPECT_EQ(rig.command.nodeCount(), 3);
    const auto& nodes = rig.command.input().nodes;
    EXPECT_EQ(nodes.at(0).support[2], 1);
    EXPECT_EQ(nodes.at(1).x, 300);
    EXPECT_EQ(nodes.at(1).y, 400);
    EXPECT_EQ(nodes.at(1).support[0], 1);
    EXPECT_EQ(nodes.at(2).x, 0);
    EXPECT_EQ(rig.tables.nodeGrid.row(), 2);
    EXPECT_EQ(rig.tables.nodeGrid.col(), 3);
}

// A table at its limit reads; one row more is refused with the limit
// named: the count is stored, then the walk fails past the table's last
// row, where the current cell stays.
TEST(Readers, ATableReadsUpToItsLimitAndACountAboveItIsRefused) {
    const struct {
        const char* name;
        int nodes, members;
        std::vector<std::string> messages;
    } cases[] = {
        {"both at their limits", 10000, 20000, {}},
        {"a node more", 10001, 20000, {inputError("節点数「10001」は上限の 10000 を超えています")}},
        {"a member more", 10000, 20001, {inputError("部材数「20001」は上限の 20000 を超えています")}},
        {"both a row more",
         10001,
         20001,
         {inputError("節点数「10001」は上限の 10000 を超えています"),
          inputError("部材数「20001」は上限の 20000 を超えています")}},
    };
    // A beam of 10,000 nodes along X, each joined to the next by one
    // member or two (the second a bar beside the first).
    Rows nodes;
    for (int k = 1; k <= 10000; ++k) nodes.push_back({std::to_string(k), "0", k == 1 ? "1" : "0", "1", "0"});
    Rows members;
    for (int m = 1; m <= 20000; ++m) {
        const int i = (m - 1) % 9999 + 1;
        members.push_back({std::to_string(i), std::to_string(i + 1), "1", "1", "1", "1", "1"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisRig rig;
        rig.type(std::to_string(c.nodes), nodes, std::to_string(c.members), members);
        rig.command.confirmNodes();
        rig.command.confirmMembers();
        EXPECT_EQ(rig.desktop.messageTexts(), c.messages);
        EXPECT_EQ(rig.command.nodeCount(), c.nodes);
        EXPECT_EQ(rig.command.memberCount(), c.members);
        EXPECT_EQ(rig.tables.nodeGrid.row(), 10000);
        EXPECT_EQ(rig.tables.memberGrid.row(), 20000);
        if (c.messages.empty()) {
            ASSERT_EQ(rig.command.input().members.size(), 20000u);
            EXPECT_EQ(rig.command.input().nodes.back().x, 1000000);  // 10,000 m in cm
            EXPECT_EQ(rig.command.input().members.back().nj, 3);     // the 20,000th joins nodes 2 and 3
        }
    }
}

// A coordinate so large that the conversion to cm overflows is an input
// error like unreadable text.
TEST(NodeReader, CoordinateOverflowingInCentimetresIsAnInputError) {
    AnalysisRig rig;
    rig.type("1", {{"1e307", "0", "1", "1", "1"}}, "", {});
    EXPECT_FALSE(rig.command.confirmNodes());
    EXPECT_EQ(rig.desktop.messageTexts(),
              std::vector<std::string>{inputError("節点 1 の X (m)「1e307」は大きすぎます")});
}

// Every cell is reached by moving the current cell, row first, in the
// order the columns are listed: the cell editor follows this walk.
TEST(Readers, WalkTheCellsRowThenColumnInColumnOrder) {
    AnalysisRig rig;
    rig.type(workedExamples().front());
    std::vector<std::pair<int, int>> visited;
    TextGrid& grid = rig.tables.memberGrid;
    grid.setRow(9);
    grid.setCol(8);
    grid.currentCellChanged.connect([&] { visited.emplace_back(grid.row(), grid.col()); });

    ASSERT_TRUE(rig.command.confirmMembers());
    const std::vector<std::pair<int, int>> expected{{1, 8}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}};
    EXPECT_EQ(visited, expected);
}

}  // namespace
}  // namespace pf::test

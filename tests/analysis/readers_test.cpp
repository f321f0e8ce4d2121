#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "analysis_fixture.h"

namespace pf::test {
namespace {

using Message = RecordingDesktop::Message;

const Message kInputErrorBox{kInputError, Icon::Warning};

// One member row typed into the member table and what the reader makes of it.
struct MemberCase {
    const char* name;
    std::vector<std::string> row;  // I, J, ci, cj, E, A, I
    bool reads;
    EndCondition ends = EndCondition::RigidRigid;
    double e = 0, a = 0, i = 0;
};

void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }

class MemberReaderTest : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MemberReaderTest, ConvertsOrRejectsTheRow) {
    const MemberCase& c = GetParam();
    AnalysisRig rig;
    rig.type("", {}, "1", {c.row});

    EXPECT_EQ(rig.m1.MEMB_READ(), c.reads);
    if (c.reads) {
        EXPECT_TRUE(rig.desktop.messages.empty());
        EXPECT_EQ(rig.tables.flags.INPUT_ERR, 0);
        const MemberInput& m = rig.m1.input().members.at(0);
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
        EXPECT_EQ(rig.desktop.messages, std::vector<Message>{kInputErrorBox});
        EXPECT_EQ(rig.tables.flags.INPUT_ERR, 1);
    }
}

constexpr auto kRigid = EndCondition::RigidRigid;

// E, A and I are real numbers with their fractions and no 32767 limit; node
// numbers and end codes stay whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemberReaderTest,
    ::testing::Values(
        MemberCase{"Plain", {"1", "2", "1", "1", "20000", "50", "32767"}, true, kRigid, 20000, 50, 32767},
        MemberCase{"FractionsOfSectionsAreKept", {"1", "2", "1", "1", "2168.21", "84.12", "1.5"}, true, kRigid,
                   2168.21, 84.12, 1.5},
        MemberCase{"LargeSections", {"1", "2", "1", "1", "20500", "40000", "1080000"}, true, kRigid, 20500, 40000,
                   1080000},
        MemberCase{"NodeNumbersRoundHalvesToEven", {"0.6", "2.5", "1", "1", "1", "1", "1"}, true, kRigid, 1, 1, 1},
        MemberCase{"BlanksSignsExponents", {" 1 ", "+2", "1", "1", " 2e4", "-32769", "1.5E+2 "}, true, kRigid, 20000,
                   -32769, 150},
        MemberCase{"RigidPin", {"1", "2", "1", "0", "1", "1", "1"}, true, EndCondition::RigidPin, 1, 1, 1},
        MemberCase{"PinRigid", {"1", "2", "0", "1", "1", "1", "1"}, true, EndCondition::PinRigid, 1, 1, 1},
        MemberCase{"PinPin", {"1", "2", "0", "0", "1", "1", "1"}, true, EndCondition::PinPin, 1, 1, 1},
        MemberCase{"Codes2And1AreABar", {"1", "2", "2", "1", "1", "1", "1"}, true, EndCondition::PinPin, 1, 1, 1},
        MemberCase{"Codes1And5AreABar", {"1", "2", "1", "5", "1", "1", "1"}, true, EndCondition::PinPin, 1, 1, 1},
        MemberCase{"NodeNumberOf40000", {"1", "40000", "1", "1", "20000", "50", "1"}, false},
        MemberCase{"EndCodeOf40000", {"1", "2", "40000", "1", "20000", "50", "1"}, false},
        MemberCase{"SectionBeyondTheDoubles", {"1", "2", "1", "1", "20000", "50", "1e400"}, false},
        MemberCase{"EmptyArea", {"1", "2", "1", "1", "20000", "", "1"}, false},
        MemberCase{"TrailingJunk", {"1", "2abc", "1", "1", "20000", "50", "1"}, false},
        MemberCase{"Hex", {"1", "2", "1", "1", "0x10", "50", "1"}, false},
        MemberCase{"Infinity", {"1", "2", "1", "1", "20000", "inf", "1"}, false},
        MemberCase{"CommaAsDecimalPoint", {"1", "2", "1", "1", "2168,21", "50", "1"}, false}),
    [](const auto& info) { return info.param.name; });

TEST(NodeReader, CoordinatesBecomeCentimetresAndCodesAreStored) {
    AnalysisRig rig;
    rig.type("2", {{"1.5", "-2", "1", "0", "1"}, {"0", "1e-2", "0", "1", "0"}}, "", {});

    ASSERT_TRUE(rig.m1.NODE_READ());
    EXPECT_EQ(rig.m1.NP, 2);
    const auto& nodes = rig.m1.input().nodes;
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
    const Rows rows{{"1", "0", "0", "0", "0"}, {"2", "0", "0", "0", "0"}, {"3", "0", "0", "0", "0"},
                    {"4", "0", "0", "0", "0"}, {"x", "0", "0", "0", "0"}};
    for (const auto& [count, np] : std::vector<std::pair<std::string, int>>{{"2.5", 2}, {"3.5", 4}}) {
        AnalysisRig rig;
        Rows typed = rows;
        typed[static_cast<std::size_t>(np)][0] = "junk";
        rig.type(count, typed, "", {});
        EXPECT_TRUE(rig.m1.NODE_READ()) << count;
        EXPECT_EQ(rig.m1.NP, np) << count;
        EXPECT_EQ(rig.m1.input().nodes.at(static_cast<std::size_t>(np - 1)).x, np * 100) << count;
    }
}

TEST(NodeReader, CountOfZeroOrBelowReadsNothingAndReportsNothing) {
    for (const char* count : {"0", "-3"}) {
        AnalysisRig rig;
        rig.type(count, {{"junk"}}, "", {});
        EXPECT_TRUE(rig.m1.NODE_READ()) << count;
        EXPECT_TRUE(rig.desktop.messages.empty()) << count;
        EXPECT_EQ(rig.tables.flags.INPUT_ERR, 0);
    }
}

// A count that does not convert leaves the count of the previous read.
TEST(NodeReader, BadCountKeepsThePreviousCount) {
    for (const char* count : {"", "  ", "two", "40000"}) {
        AnalysisRig rig;
        rig.type("1", {{"0", "0", "1", "1", "1"}}, "", {});
        ASSERT_TRUE(rig.m1.NODE_READ());
        rig.tables.NP_TEXT.setText(count);
        EXPECT_FALSE(rig.m1.NODE_READ()) << count;
        EXPECT_EQ(rig.m1.NP, 1) << count;
        EXPECT_EQ(rig.desktop.messages, std::vector<Message>{kInputErrorBox}) << count;
    }
}

// The walk stops at the first cell that does not convert; what was read
// before it stays, and the current cell stays on the bad cell.
TEST(NodeReader, EmptySupportCellStopsTheWalkThere) {
    AnalysisRig rig;
    rig.type("2", {{"0", "0", "0", "0", "0"}, {"0", "0", "7", "7", "7"}}, "", {});
    ASSERT_TRUE(rig.m1.NODE_READ());  // an earlier read leaves codes of 7 in row 2
    rig.type("3", {{"1", "2", "1", "1", "1"}, {"3", "4", "", "0", "0"}, {"5", "6", "0", "0", "0"}}, "", {});

    EXPECT_FALSE(rig.m1.NODE_READ());
    EXPECT_EQ(rig.desktop.messages, std::vector<Message>{kInputErrorBox});
    EXPECT_EQ(rig.tables.flags.INPUT_ERR, 1);
    EXPECT_EQ(rig.m1.NP, 3);
    const auto& nodes = rig.m1.input().nodes;
    EXPECT_EQ(nodes.at(0).support[2], 1);
    EXPECT_EQ(nodes.at(1).x, 300);
    EXPECT_EQ(nodes.at(1).y, 400);
    EXPECT_EQ(nodes.at(1).support[0], 7);
    EXPECT_EQ(nodes.at(2).x, 0);
    EXPECT_EQ(rig.tables.nodeGrid.row(), 2);
    EXPECT_EQ(rig.tables.nodeGrid.col(), 3);
}

// Row 101 does not exist: the count is stored, then the walk fails there.
TEST(Readers, CountOf101IsStoredAndThenFails) {
    AnalysisRig rig;
    Rows nodes(100, {"0", "0", "0", "0", "0"});
    Rows members(100, {"1", "2", "1", "1", "1", "1", "1"});
    rig.type("101", nodes, "101", members);

    EXPECT_FALSE(rig.m1.NODE_READ());
    EXPECT_FALSE(rig.m1.MEMB_READ());
    EXPECT_EQ(rig.m1.NP, 101);
    EXPECT_EQ(rig.m1.NE, 101);
    EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{kInputErrorBox, kInputErrorBox}));
    EXPECT_EQ(rig.tables.nodeGrid.row(), 100);
}

// A coordinate so large that the conversion to cm overflows is an input
// error like unreadable text.
TEST(NodeReader, CoordinateOverflowingInCentimetresIsAnInputError) {
    AnalysisRig rig;
    rig.type("1", {{"1e307", "0", "1", "1", "1"}}, "", {});
    EXPECT_FALSE(rig.m1.NODE_READ());
    EXPECT_EQ(rig.desktop.messages, std::vector<Message>{kInputErrorBox});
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

    ASSERT_TRUE(rig.m1.MEMB_READ());
    const std::vector<std::pair<int, int>> expected{{1, 8}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                    {1, 5}, {1, 6}, {1, 7}};
    EXPECT_EQ(visited, expected);
}

}  // namespace
}  // namespace pf::test

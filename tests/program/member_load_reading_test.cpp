#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_fixture.h"
#include "program/program.h"

namespace pf::test {
namespace {

using Message = RecordingDesktop::Message;
using Kind = MemberLoadKind;
using Direction = MemberLoadDirection;

// Member 1 lies along X, 6 m long; member 2 is a 3-4-5 rafter from
// (1.1, 0) to (4.1, 4), 5 m long, whose length in doubles comes out as
// 499.99999999999994 cm: a point at its J end is on it only when the
// typed decimals decide.
void typeTwoMembers(Tables& tables) {
    typeModel(tables, "4",
              {{"0", "0", "1", "1", "1"}, {"6", "0", "1", "1", "1"}, {"1.1", "0", "1", "1", "1"}, {"4.1", "4", "1", "1", "1"}},
              "2", {{"1", "2", "1", "1", "20500", "100", "10000"}, {"3", "4", "1", "1", "20500", "100", "10000"}});
}

// One row typed into the 部材荷重 table and what the reader makes of it.
struct LoadCase {
    const char* name;
    std::vector<std::string> row;  // 部材, 種類, 方向, 値1, 値2, a, 備考
    const char* cause = nullptr;   // none: it reads as expected
    int member = 0;
    Kind kind = Kind::Uniform;
    Direction direction = Direction::Local;
    double value1 = 0, value2 = 0, a = 0;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadRowTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRowTest, ReadsOrRefusesNamingTheRow) {
    const LoadCase& c = GetParam();
    AnalysisRig rig;
    typeTwoMembers(rig.tables);
    rig.tables.loadCountText.setText("2");
    // Row 1 reads whatever the case: the case is row 2.
    typeRows(rig.tables.memberLoadGrid, {{"1", "1", "3", "-10", "", "", "床"}, c.row});

    EXPECT_EQ(rig.command.confirmLoads(), c.cause == nullptr);
    if (c.cause) {
        EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError(c.cause), Icon::Warning}}));
        return;
    }
    EXPECT_TRUE(rig.desktop.messages.empty());
    const std::vector<MemberLoadInput>& loads = rig.command.input().memberLoads;
    ASSERT_EQ(loads.size(), 2u);
    const MemberLoadInput& l = loads[1];
    EXPECT_EQ(l.member, c.member);
    EXPECT_EQ(l.kind, c.kind);
    EXPECT_EQ(l.direction, c.direction);
    EXPECT_EQ(l.value1, c.value1);
    EXPECT_EQ(l.value2, c.value2);
    EXPECT_EQ(l.a, c.a);
    // The decimals as typed go with the numbers; a cell left empty where 0
    // is meant stays empty.
    EXPECT_EQ(l.value1Text, c.row[3]);
    EXPECT_EQ(l.value2Text, c.row[4]);
    EXPECT_EQ(l.aText, c.row[5]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadRowTest,
    ::testing::Values(
        // kN/m into kN/cm, kN/m³ into kN/cm³, m into cm.
        LoadCase{"UniformInMemberAxes", {"1", "1", "1", "-10", "", "", ""}, nullptr, 1, Kind::Uniform, Direction::Local,
                 -0.1},
        LoadCase{"UnusedCellsMayHoldZero", {"2", "1", "2", "2.5", "0", "0", ""}, nullptr, 2, Kind::Uniform,
                 Direction::GlobalX, 0.025},
        LoadCase{"PointAtTheJEnd", {"1", "2", "3", "-20", "", "6", "P"}, nullptr, 1, Kind::Point, Direction::GlobalY,
                 -20, 0, 600},
        LoadCase{"PointAtTheEndOfTheRafterByItsDecimals", {"2", "2", "1", "5", "", "5", ""}, nullptr, 2, Kind::Point,
                 Direction::Local, 5, 0, 500},
        LoadCase{"PointAtTheIEnd", {"2", "2", "1", "5", "", "0", ""}, nullptr, 2, Kind::Point, Direction::Local, 5},
        LoadCase{"Trapezoid", {"2", "3", "2", "-5", "-15", "", ""}, nullptr, 2, Kind::Trapezoid, Direction::GlobalX,
                 -0.05, -0.15},
        LoadCase{"SelfWeightIgnoresItsDirection", {"1", "4", "", "77", "", "", ""}, nullptr, 1, Kind::SelfWeight,
                 Direction::GlobalY, 7.7e-5},
        LoadCase{"SelfWeightIgnoresEvenAWrongDirection", {"1", "4", "9", "24", "", "", ""}, nullptr, 1,
                 Kind::SelfWeight, Direction::GlobalY, 2.4e-5},
        LoadCase{"CodesReadAsWholeValues", {"1.2", "0.9", "2.6", "1", "", "", ""}, nullptr, 1, Kind::Uniform,
                 Direction::GlobalY, 0.01},

        LoadCase{"NoSuchMember", {"3", "1", "1", "-10", "", "", ""}, "部材荷重 2 の 部材: 部材 3 はありません（部材数 2）"},
        LoadCase{"MemberZero", {"0", "1", "1", "-10", "", "", ""}, "部材荷重 2 の 部材: 部材 0 はありません（部材数 2）"},
        LoadCase{"EmptyMember", {"", "1", "1", "-10", "", "", ""}, "部材荷重 2 の 部材 が空欄です"},
        LoadCase{"KindFive", {"1", "5", "1", "-10", "", "", ""}, "部材荷重 2 の 種類「5」は 1〜4 のどれでもありません"},
        LoadCase{"KindZero", {"1", "0", "1", "-10", "", "", ""}, "部材荷重 2 の 種類「0」は 1〜4 のどれでもありません"},
        LoadCase{"DirectionFour", {"1", "1", "4", "-10", "", "", ""}, "部材荷重 2 の 方向「4」は 1〜3 のどれでもありません"},
        LoadCase{"EmptyDirection", {"1", "1", "", "-10", "", "", ""}, "部材荷重 2 の 方向 が空欄です"},
        LoadCase{"ValueWithUnit", {"1", "1", "1", "10kN", "", "", ""}, "部材荷重 2 の 値1「10kN」が読めません"},
        LoadCase{"EmptyValue", {"1", "2", "1", "", "", "3", ""}, "部材荷重 2 の 値1 が空欄です"},
        LoadCase{"TrapezoidWithoutW2", {"1", "3", "1", "-5", "", "", ""}, "部材荷重 2 の 値2 が空欄です"},
        LoadCase{"W2OnAUniformLoad", {"1", "1", "1", "-5", "-15", "", ""},
                 "部材荷重 2 の 値2「-15」は 台形（種類 3）にしか使えません"},
        LoadCase{"AOnAUniformLoad", {"1", "1", "1", "-5", "", "2", ""},
                 "部材荷重 2 の a (m)「2」は 集中（種類 2）にしか使えません"},
        LoadCase{"UnreadableUnusedCell", {"1", "4", "", "77", "x", "", ""}, "部材荷重 2 の 値2「x」が読めません"},
        LoadCase{"PointWithoutA", {"1", "2", "1", "-5", "", "", ""}, "部材荷重 2 の a (m) が空欄です"},
        LoadCase{"PointBeyondTheMember", {"1", "2", "1", "-5", "", "6.01", ""},
                 "部材荷重 2 の a (m)「6.01」は部材 1 の長さ 6.00 m を超えています"},
        LoadCase{"PointJustBeyondTheRafter", {"2", "2", "1", "-5", "", "5.000001", ""},
                 "部材荷重 2 の a (m)「5.000001」は部材 2 の長さ 5.00 m を超えています"},
        LoadCase{"PointBeforeTheIEnd", {"1", "2", "1", "-5", "", "-0.5", ""},
                 "部材荷重 2 の a (m)「-0.5」が負です（I 端からの距離）"}),
    [](const auto& info) { return info.param.name; });

// The count box: left empty, the model has no member loads; otherwise it
// reads as the other counts do, up to 40,000 rows.
TEST(LoadCount, EmptyMeansNoLoadsAndAboveTheLimitIsRefused) {
    const struct {
        const char* count;
        const char* cause;  // none: it reads, with no rows
    } cases[] = {
        {"", nullptr},
        {" \u3000 ", nullptr},
        {"0", nullptr},
        // Counts beyond the 16-bit whole numbers of the other cells read:
        // the walk goes on to the row outside the count.
        {"32768", "部材荷重 1 の 部材: 部材 9 はありません（部材数 2）"},
        {"40000", "部材荷重 1 の 部材: 部材 9 はありません（部材数 2）"},
        {"40001", "荷重数「40001」は上限の 40000 を超えています"},
        {"-1", "荷重数「-1」は 0〜40000 の範囲外です"},
        {"abc", "荷重数「abc」が読めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        AnalysisRig rig;
        typeTwoMembers(rig.tables);
        rig.tables.loadCountText.setText(c.count);
        // A row that would not read, outside the count but for the largest.
        typeRows(rig.tables.memberLoadGrid, {{"9", "9"}});
        EXPECT_EQ(rig.command.confirmLoads(), c.cause == nullptr);
        if (c.cause) {
            EXPECT_EQ(rig.desktop.messages, (std::vector<Message>{{inputError(c.cause), Icon::Warning}}));
        } else {
            EXPECT_TRUE(rig.desktop.messages.empty());
            EXPECT_TRUE(rig.command.input().memberLoads.empty());
        }
    }
}

// The members a load names are those of the member table as it stands,
// when its count reads: typed before the members, a load is not refused
// for them, and the run refuses it once the members say otherwise.
TEST(LoadMembers, CheckedAgainstTheMemberTableAsItStands) {
    AnalysisRig rig;
    rig.tables.loadCountText.setText("1");
    typeRows(rig.tables.memberLoadGrid, {{"7", "2", "1", "-5", "", "30", ""}});
    EXPECT_TRUE(rig.command.confirmLoads());

    typeTwoMembers(rig.tables);
    EXPECT_FALSE(rig.command.confirmLoads());
    EXPECT_EQ(rig.desktop.messageTexts(),
              std::vector<std::string>{inputError("部材荷重 1 の 部材: 部材 7 はありません（部材数 2）")});

    // A member whose end does not read leaves its length unknown: the
    // member table is blamed for that, not the load.
    rig.desktop.messages.clear();
    rig.tables.memberLoadGrid.writeCell(1, 1, "2");
    rig.tables.memberGrid.writeCell(2, 2, "x");
    EXPECT_TRUE(rig.command.confirmLoads());
}

// The run reads the load table after the members: a bad row is an input
// error, and the table stays on its cell while the other tables go back to
// where the user left them.
TEST(LoadRun, ABadLoadRowIsRefusedAndTheTableStaysOnIt) {
    RecordingDesktop desktop;
    const auto program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;
    typeModel(tables, workedExamples().front());
    tables.loadCountText.setText("2");
    typeRows(tables.memberLoadGrid, {{"1", "1", "3", "-10", "", "", ""}, {"1", "2", "3", "-20", "", "99", ""}});
    tables.memberLoadGrid.moveTo(1, 1);
    tables.memberGrid.moveTo(1, 3);

    EXPECT_FALSE(program->run());
    EXPECT_EQ(desktop.messageTexts(),
              std::vector<std::string>{inputError("部材荷重 2 の a (m)「99」は部材 1 の長さ 2.00 m を超えています")});
    EXPECT_EQ((std::pair{tables.memberLoadGrid.row(), tables.memberLoadGrid.col()}), (std::pair{2, 6}));
    EXPECT_EQ((std::pair{tables.memberGrid.row(), tables.memberGrid.col()}), (std::pair{1, 3}));
    EXPECT_EQ(program->resultsState(), ResultsState::Failed);
}

}  // namespace
}  // namespace pf::test

#include "program/figure_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"
#include "tables/failure.h"
#include "tables/number_format.h"

namespace pf {
namespace {

using Why = UnreadCell::Why;
constexpr auto kNodes = UnreadCell::Table::Nodes;
constexpr auto kMembers = UnreadCell::Table::Members;

class FigureSourceTest : public ::testing::Test {
protected:
    test::RecordingDesktop desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;

    // A portal 6 m wide and 4 m high, fixed at both feet, pushed 20 kN
    // sideways and with 5 kN·m at the top right; the beam pinned at J.
    static void typePortal(Tables& tables) {
        test::typeModel(tables, "4",
                        {{"0", "0", "1", "1", "1", "0", "0", "0"},
                         {"0", "4", "0", "0", "0", "20", "0", "0"},
                         {"6", "4", "0", "0", "0", "0", "-10", "5"},
                         {"6", "0", "1", "1", "1", "0", "0", "0"}},
                        "3",
                        {{"1", "2", "1", "1", "20500", "100", "10000"},
                         {"2", "3", "1", "0", "20500", "100", "10000"},
                         {"3", "4", "1", "1", "20500", "100", "10000"}});
    }
};

// The typed portal, in the analysis' units, numbered as typed; every row
// reads so nothing is listed.
TEST_F(FigureSourceTest, TypedPortalReadsInTheAnalysisUnits) {
    typePortal(tables);
    const TypedModel m = typedModel(tables);
    EXPECT_TRUE(m.unread.empty());
    ASSERT_EQ(m.frame.nodes.size(), 4u);
    const NodeResult& n3 = m.frame.nodes[2];
    EXPECT_EQ(n3.number, 3);
    EXPECT_DOUBLE_EQ(n3.x, 600);
    EXPECT_DOUBLE_EQ(n3.y, 400);
    EXPECT_EQ(n3.load, (std::array<double, 3>{0, -10, 500}));  // kN·m typed, kN·cm kept
    EXPECT_EQ(m.frame.nodes[0].support, (std::array<int, 3>{1, 1, 1}));
    ASSERT_EQ(m.frame.members.size(), 3u);
    const MemberResult& beam = m.frame.members[1];
    EXPECT_EQ(beam.number, 2);
    EXPECT_EQ(beam.ni, 2);
    EXPECT_EQ(beam.nj, 3);
    EXPECT_EQ(beam.ends, EndCondition::RigidPin);
    EXPECT_DOUBLE_EQ(beam.length, 600);
    EXPECT_DOUBLE_EQ(beam.c, 1);
    EXPECT_DOUBLE_EQ(beam.s, 0);
    const MemberResult& rightColumn = m.frame.members[2];
    EXPECT_DOUBLE_EQ(rightColumn.length, 400);
    EXPECT_DOUBLE_EQ(rightColumn.s, -1);  // from the top (node 3) down to node 4
}

// Each kind of typing error: what is left out of the drawing and the line
// that names the place.
TEST_F(FigureSourceTest, RowsThatDoNotReadAreLeftOutAndListed) {
    struct Case {
        const char* name;
        int row, col;  // the node (1) or member (2) cell to spoil: table 1 nodes, 2 members
        int table;
        const char* text;
        std::size_t nodesLeft, membersLeft;
        UnreadCell expected;
        const char* line;
    };
    const Case cases[] = {
        {"coordinate",
         2,
         2,
         1,
         "4..0",
         3,
         1,
         {kNodes, 2, 2, Why::NotANumber, "4..0"},
         "節点 2 の Y (m)「4..0」が読めません"},
        {"support code", 4, 5, 1, "x", 3, 2, {kNodes, 4, 5, Why::NotANumber, "x"}, "節点 4 の 支持 M「x」が読めません"},
        {"empty coordinate", 3, 1, 1, "", 3, 1, {kNodes, 3, 1, Why::Empty, ""}, "節点 3 の X (m) が空欄です"},
        // A load costs only itself: the node and its members stay.
        {"load", 3, 7, 1, "-1O", 4, 3, {kNodes, 3, 7, Why::NotANumber, "-1O"}, "節点 3 の 荷重 Y「-1O」が読めません"},
        {"end node",
         2,
         2,
         2,
         "3,",
         4,
         2,
         {kMembers, 2, 2, Why::NotANumber, "3,"},
         "部材 2 の J 端番号「3,」が読めません"},
        {"end code", 1, 3, 2, "", 4, 2, {kMembers, 1, 3, Why::Empty, ""}, "部材 1 の I 端条件 が空欄です"},
        {"section",
         3,
         7,
         2,
         "1e400",
         4,
         2,
         {kMembers, 3, 7, Why::NotANumber, "1e400"},
         "部材 3 の I (cm4)「1e400」が読めません"},
        {"node outside the table",
         2,
         2,
         2,
         "7",
         4,
         2,
         {kMembers, 2, 2, Why::NoSuchNode, "7", 4},
         "部材 2 の J 端番号: 節点 7 はありません（節点数 4）"},
        {"node zero",
         1,
         1,
         2,
         "0",
         4,
         2,
         {kMembers, 1, 1, Why::NoSuchNode, "0", 4},
         "部材 1 の I 端番号: 節点 0 はありません（節点数 4）"},
        {"zero length",
         3,
         2,
         2,
         "3",
         4,
         2,
         {kMembers, 3, 0, Why::ZeroLength, "", 0, 3, 3},
         "部材 3 の両端が同じ節点 3 です"},
        {"ends at one point",
         3,
         1,
         1,
         "0",
         4,
         2,
         {kMembers, 2, 0, Why::ZeroLength, "", 0, 2, 3},
         "部材 2 の両端（節点 2 と節点 3）が同じ位置にあります"},
        // Codes other than 0 and 1 are refused here as by the run and the
        // confirm buttons: the node (and its members) or the member is left out.
        {"support code 2",
         4,
         5,
         1,
         "2",
         3,
         2,
         {kNodes, 4, 5, Why::NotACode, "2"},
         "節点 4 の 支持 M「2」は 0 でも 1 でもありません"},
        {"end code 2",
         1,
         3,
         2,
         "2",
         4,
         2,
         {kMembers, 1, 3, Why::NotACode, "2"},
         "部材 1 の I 端条件「2」は 0 でも 1 でもありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_unique<Program>(desktop);
        Tables& t = fresh->tables;
        typePortal(t);
        (c.table == 1 ? t.nodeGrid : t.memberGrid).writeCell(c.row, c.col, c.text);
        const TypedModel m = typedModel(t);
        ASSERT_EQ(m.unread.size(), 1u);
        EXPECT_EQ(m.unread[0], c.expected);
        EXPECT_EQ(describe(m.unread[0]), c.line);
        EXPECT_EQ(m.frame.nodes.size(), c.nodesLeft);
        EXPECT_EQ(m.frame.members.size(), c.membersLeft);
        // What stays is what was typed: no member refers to a node left out.
        for (const MemberResult& member : m.frame.members) {
            int found = 0;
            for (const NodeResult& n : m.frame.nodes) found += n.number == member.ni || n.number == member.nj;
            EXPECT_EQ(found, 2) << "member " << member.number;
        }
    }
}

// The figure, the run and the confirm read through one reader: the line the
// figure lists for a cell is the line under the run's message, and the
// confirm's, for every kind of cell.
TEST_F(FigureSourceTest, TheFigureListsACellInTheRunsAndTheConfirmsWords) {
    const struct {
        int table, row, col;  // table 1 nodes, 2 members
        const char* text;
        bool confirmReadsIt;  // the loads are read by the run alone
    } cases[] = {
        {1, 2, 2, "4..0", true}, {1, 4, 5, "2", true},  {1, 3, 7, "20kN", false}, {1, 2, 6, "", false},
        {2, 2, 2, "7", true},    {2, 1, 4, "-1", true}, {2, 3, 5, "2万", true},   {2, 1, 1, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + ":" + std::to_string(c.row) + "," + std::to_string(c.col));
        test::RecordingDesktop d;
        Program p(d);
        typePortal(p.tables);
        (c.table == 1 ? p.tables.nodeGrid : p.tables.memberGrid).writeCell(c.row, c.col, c.text);
        const TypedModel m = typedModel(p.tables);
        ASSERT_EQ(m.unread.size(), 1u);
        const std::string message = "入力に誤りがあります。\n" + describe(m.unread[0]) + "。";

        EXPECT_FALSE(p.run());
        EXPECT_EQ(d.messageTexts(), std::vector<std::string>{message});
        d.messages.clear();
        EXPECT_EQ(c.table == 1 ? p.confirmNodes() : p.confirmMembers(), !c.confirmReadsIt);
        EXPECT_EQ(d.messageTexts(), c.confirmReadsIt ? std::vector<std::string>{message} : std::vector<std::string>{});
    }
}

// The counts decide the rows; a count that does not read is listed and
// the rows typed are still drawn.
TEST_F(FigureSourceTest, CountsDecideTheRowsAndAreListedWhenTheyDoNotRead) {
    typePortal(tables);
    tables.nodeCountText.setText("3");  // node 4 is beyond the count: member 3 names a node not there
    TypedModel m = typedModel(tables);
    EXPECT_EQ(m.frame.nodes.size(), 3u);
    ASSERT_EQ(m.unread.size(), 1u);
    EXPECT_EQ(describe(m.unread[0]), "部材 3 の J 端番号: 節点 4 はありません（節点数 3）");

    tables.nodeCountText.setText("4つ");
    tables.memberCountText.setText("20001");
    m = typedModel(tables);
    EXPECT_EQ(m.frame.nodes.size(), 4u);
    EXPECT_EQ(m.frame.members.size(), 3u);
    ASSERT_EQ(m.unread.size(), 2u);
    EXPECT_EQ(describe(m.unread[0]), "節点数「4つ」が読めません");
    EXPECT_EQ(describe(m.unread[1]), "部材数「20001」は上限の 20000 を超えています");

    // More rows counted than typed: one line for each empty row.
    tables.nodeCountText.setText("5");
    tables.memberCountText.setText("3");
    m = typedModel(tables);
    ASSERT_EQ(m.unread.size(), 1u);
    EXPECT_EQ(describe(m.unread[0]), "節点 5 が空欄です");
}

TEST_F(FigureSourceTest, EmptyProgramIsAnEmptyModelWithNothingListed) {
    const TypedModel m = typedModel(tables);
    EXPECT_TRUE(m.frame.nodes.empty());
    EXPECT_TRUE(m.frame.members.empty());
    EXPECT_TRUE(m.unread.empty());

    tables.nodeGrid.writeCell(1, 1, "0");
    const TypedModel typedWithoutCount = typedModel(tables);
    ASSERT_FALSE(typedWithoutCount.unread.empty());
    EXPECT_EQ(describe(typedWithoutCount.unread[0]), "節点数が空欄です");
}

// Results belong to the model until it changes; a failed run's results
// belong to nothing.
TEST_F(FigureSourceTest, ResultsStateFollowsRunsAndEdits) {
    int stateChanges = 0, modelChanges = 0;
    program->resultsStateChanged.connect([&] { ++stateChanges; });
    program->modelChanged.connect([&] { ++modelChanges; });
    EXPECT_EQ(program->resultsState(), ResultsState::NoRun);

    typePortal(tables);
    EXPECT_EQ(program->resultsState(), ResultsState::NoRun);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_GT(modelChanges, 0);

    ASSERT_TRUE(program->run());
    EXPECT_EQ(program->resultsState(), ResultsState::Current);
    EXPECT_EQ(stateChanges, 1);

    // Walking the tables (a confirm, a save) is no edit.
    modelChanges = 0;
    EXPECT_TRUE(program->confirmNodes());
    EXPECT_TRUE(program->confirmMembers());
    EXPECT_EQ(modelChanges, 0);
    EXPECT_EQ(program->resultsState(), ResultsState::Current);

    tables.nodeGrid.writeCell(2, 6, "25");
    EXPECT_EQ(program->resultsState(), ResultsState::Edited);
    EXPECT_EQ(stateChanges, 2);
    EXPECT_EQ(modelChanges, 1);
    tables.memberCountText.setText("3 ");
    EXPECT_EQ(stateChanges, 2);  // already out of date
    EXPECT_EQ(modelChanges, 2);

    ASSERT_TRUE(program->run());
    EXPECT_EQ(program->resultsState(), ResultsState::Current);
    tables.memberGrid.writeCell(1, 5, "abc");
    ASSERT_FALSE(program->run());
    EXPECT_EQ(program->resultsState(), ResultsState::Failed);
    tables.memberGrid.writeCell(1, 5, "20500");
    EXPECT_EQ(program->resultsState(), ResultsState::Failed);
}

// The portal without its right column, the beam pinned at both ends: node 3
// hangs on a bar from the cantilever 1-2 and swings about node 2. The figure
// draws that motion dashed over the model and rings node 3 alone (node 2 is
// held by the cantilever, nodes 1 and 4 are fixed), until the model is edited.
TEST_F(FigureSourceTest, AMechanismShowsItsMotionUntilTheModelIsEdited) {
    typePortal(tables);
    tables.memberCountText.setText("2");
    tables.memberGrid.writeCell(2, 3, "0");
    tables.memberGrid.writeCell(2, 4, "0");
    ASSERT_FALSE(program->run());
    ASSERT_EQ(program->resultsState(), ResultsState::Failed);

    const auto ringed = [](const std::string& svg) {
        std::set<std::string> nodes;
        const std::string mark = "class=\"mechanism-node\"";
        for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
            const std::size_t tag = svg.rfind('<', at);
            const std::size_t end = svg.find('>', at);
            const std::string element = svg.substr(tag, end - tag);
            const std::size_t n = element.find("data-node=\"");
            if (n != std::string::npos) nodes.insert(element.substr(n + 11, element.find('"', n + 11) - n - 11));
        }
        return nodes;
    };
    const FigureSheet failed = figureSheet(*program, {});
    EXPECT_FALSE(failed.withResults);
    EXPECT_NE(failed.note.find("不安定架構です。"), std::string::npos) << failed.note;
    EXPECT_NE(failed.svg.find("class=\"mechanism\""), std::string::npos);
    EXPECT_EQ(ringed(failed.svg), (std::set<std::string>{"3"}));

    tables.nodeGrid.writeCell(2, 6, "30");
    const FigureSheet edited = figureSheet(*program, {});
    EXPECT_EQ(edited.svg.find("class=\"mechanism"), std::string::npos);
    EXPECT_EQ(edited.note.find("不安定架構です。"), std::string::npos);
}

// What the figure draws dashed, and what the batch names as moving, is what
// the last run found. A run after the mechanism that fails for another cause
// leaves no motion: the run clears the edit mark, so the figure would
// otherwise draw the earlier model's motion over this one. Each case leads
// from the mechanism run to a run that fails otherwise, as a user gets there.
TEST_F(FigureSourceTest, ARunThatFailsForAnotherCauseLeavesNoMotion) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pf-figure-stale-motion";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string other = (dir / "other.rix").string();
    {
        // Another model, saved with a coordinate that does not read.
        test::RecordingDesktop quiet;
        Program p(quiet);
        typePortal(p.tables);
        p.tables.nodeGrid.writeCell(2, 2, "4..0");
        quiet.dialogAnswers.push_back(other);
        ASSERT_TRUE(p.saveModel());
    }
    struct Case {
        const char* name;
        std::function<void(Program&, test::RecordingDesktop&)> next;
        const char* message;
    };
    const Case cases[] = {
        {"a node cell that does not read",
         [](Program& p, test::RecordingDesktop&) { p.tables.nodeGrid.writeCell(3, 1, "6..0"); },
         "入力に誤りがあります。"},
        {"a member cell that does not read",
         [](Program& p, test::RecordingDesktop&) { p.tables.memberGrid.writeCell(1, 5, "abc"); },
         "入力に誤りがあります。"},
        {"another model opened, whose node table does not read",
         [&](Program& p, test::RecordingDesktop& d) {
             d.answers.push_back(Answer::No);  // 保存しますか？
             d.dialogAnswers.push_back(other);
             ASSERT_TRUE(p.openModel());
         },
         "入力に誤りがあります。"},
        {"nothing fixed",
         [](Program& p, test::RecordingDesktop&) {
             for (const int node : {1, 4}) {
                 for (int c = 3; c <= 5; ++c) p.tables.nodeGrid.writeCell(node, c, "0");
             }
         },
         "全ての支持条件を0、又は1には出来ません。"},
        {"a member of no length", [](Program& p, test::RecordingDesktop&) { p.tables.nodeGrid.writeCell(3, 1, "0"); },
         "部材長を0には出来ません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingDesktop d;
        Program p(d);
        // The mechanism of the test above: node 3 swings about node 2.
        typePortal(p.tables);
        p.tables.memberCountText.setText("2");
        p.tables.memberGrid.writeCell(2, 3, "0");
        p.tables.memberGrid.writeCell(2, 4, "0");
        ASSERT_FALSE(p.run());
        ASSERT_EQ(p.runCommand.movingNodes(), std::vector<int>{3});
        ASSERT_NE(figureSheet(p, {}).svg.find("class=\"mechanism\""), std::string::npos);

        c.next(p, d);
        ASSERT_FALSE(p.run());
        const std::string last = d.messageTexts().back();
        EXPECT_EQ(last.substr(0, last.find('\n')), c.message);  // its cause follows
        EXPECT_EQ(p.resultsState(), ResultsState::Failed);
        EXPECT_FALSE(p.editedSinceRun());
        EXPECT_TRUE(p.runCommand.movingNodes().empty());
        EXPECT_TRUE(p.runCommand.mechanismMotion().empty());
        const FigureSheet sheet = figureSheet(p, {});
        EXPECT_EQ(sheet.svg.find("class=\"mechanism"), std::string::npos);
        EXPECT_EQ(sheet.note, "前回の計算は失敗しました。荷重図のみを描いています。");
    }
    std::filesystem::remove_all(dir);
}

const ReportTable& tableTitled(const CalculationReport& report, const std::string& title) {
    for (const ReportTable& t : report.tables) {
        if (t.title == title) return t;
    }
    throw std::runtime_error("no table " + title);
}

// The report names the ends in the member-force headings, says under the
// table what their signs mean (and the N図 of the same run bears it out),
// and prints rotations in 10⁻³ rad, the run's checked cell, agreeing with
// the table's rad.
TEST_F(FigureSourceTest, ReportNamesTheEndsStatesTheSignsAndPrintsRotationsInThousandths) {
    typePortal(tables);
    ASSERT_TRUE(program->run());
    const CalculationReport report = calculationReport(*program, {"portal.rix", "2026-12-13"});
    const ReportTable& forces = tableTitled(report, "部材端力");
    EXPECT_EQ(forces.headings, (std::vector<std::string>{"部材", "部材長(m)", "I端 N(kN)", "I端 Q(kN)", "I端 M(kN・m)",
                                                         "J端 N(kN)", "J端 Q(kN)", "J端 M(kN・m)"}));
    EXPECT_EQ(
        forces.note,
        "部材力は部材座標系の材端力です（N が正なら I端では圧縮、J端では引張）。N図は引張を正として描いています。");

    // The note's claim, member by member: a positive N at I is compression
    // and N図 shows it negative; a positive N at J is tension.
    const std::optional<RunFigures> run = currentResults(*program);
    ASSERT_TRUE(run);
    const std::string sheet = figureSheet(*program, {}).svg;
    int compressed = 0, stretched = 0;
    for (const MemberResult& m : run->frame.members) {
        const auto& row = forces.rows[static_cast<std::size_t>(m.number - 1)];
        const double nI = std::stod(row[2]), nJ = std::stod(row[5]);
        ASSERT_EQ(nI, -nJ) << m.number;
        if (nI == 0) continue;
        const bool compression = m.axial() < 0;
        EXPECT_EQ(nI > 0, compression) << m.number;
        EXPECT_EQ(nJ > 0, !compression) << m.number;
        (compression ? compressed : stretched) += 1;
        const std::string drawn =
            "data-kind=\"N\" data-member=\"" + std::to_string(m.number) + "\" data-value=\"" + formatFixed2(-nI) + "\"";
        EXPECT_NE(sheet.find(drawn), std::string::npos) << drawn;
    }
    EXPECT_GT(compressed, 0);
    EXPECT_GT(stretched, 0);

    const ReportTable& disp = tableTitled(report, "節点変位");
    EXPECT_EQ(disp.headings, (std::vector<std::string>{"節点", "X (cm)", "Y (cm)", "θ (10⁻³ rad)"}));
    ASSERT_EQ(disp.rows.size(), 4u);
    int turned = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string milli = disp.rows[k][3];
        const double rad = run->frame.nodes[k].displacement[2];
        EXPECT_NEAR(std::stod(milli), rad * 1000, 0.005 + 1e-12) << milli;
        EXPECT_NEAR(std::stod(milli) / 1000, std::stod(tables.dispGrid.cell(static_cast<int>(k) + 1, 3)), 0.005 + 1e-9);
        turned += milli != "0.00";
    }
    EXPECT_EQ(turned, 2);  // the two top nodes
    EXPECT_NE(std::find(report.titleBlock.begin(), report.titleBlock.end(),
                        "単位: 座標 m、変位 cm、回転 10⁻³ rad、力 kN、モーメント kN・m、E kN/cm2、A cm2、I cm4"),
              report.titleBlock.end());
}

// The report's result tables are the run's printed cells, the ones the
// figure and the files show, whatever a result grid holds by then.
TEST_F(FigureSourceTest, ReportResultTablesAreTheRunsPrintedCells) {
    typePortal(tables);
    ASSERT_TRUE(program->run());
    const FrameSolution* solution = program->runCommand.solution();
    ASSERT_TRUE(solution);
    const PrintedResults& printed = solution->printed;
    tables.dispGrid.writeCell(2, 1, "999.99");
    tables.forceGrid.writeCell(1, 7, "999.99");
    ASSERT_EQ(program->resultsState(), ResultsState::Current);

    const CalculationReport report = calculationReport(*program, {"portal.rix", "2026-12-13"});
    std::vector<std::vector<std::string>> disp, forces, reactions;
    for (std::size_t k = 0; k < printed.displacement.size(); ++k) {
        const auto& d = printed.displacement[k];
        disp.push_back({std::to_string(k + 1), d[0], d[1], printed.rotationMilli[k]});
    }
    for (std::size_t m = 0; m < printed.member.size(); ++m) {
        forces.push_back({std::to_string(m + 1)});
        forces.back().insert(forces.back().end(), printed.member[m].begin(), printed.member[m].end());
    }
    for (const std::size_t k : {0u, 3u}) {  // the fixed feet
        const auto& r = printed.reaction[k];
        reactions.push_back({std::to_string(k + 1), r[0], r[1], r[2]});
    }
    const auto& total = printed.reactionTotal;
    reactions.push_back({"合計", total[0], total[1], total[2]});
    EXPECT_EQ(tableTitled(report, "節点変位").rows, disp);
    EXPECT_EQ(tableTitled(report, "部材端力").rows, forces);
    EXPECT_EQ(tableTitled(report, "支点反力").rows, reactions);
}

// The member loads as typed reach the load panel before any run (a row
// that does not read listed, the others drawn), and after a run the report
// gains the values along the loaded members, the run's cells, in member
// order whatever the rows' order; without loads it has no such table.
TEST_F(FigureSourceTest, MemberLoadsReachTheLoadPanelAndTheReport) {
    typePortal(tables);
    tables.loadCountText.setText("2");
    test::typeRows(tables.memberLoadGrid, {{"2", "1", "3", "-10", "", "", ""}, {"9", "1", "3", "-5", "", "", ""}});
    TypedModel m = typedModel(tables);
    ASSERT_EQ(m.unread.size(), 1u);
    EXPECT_EQ(m.unread[0].table, UnreadCell::Table::Loads);
    EXPECT_EQ(m.unread[0].row, 2);
    const MemberResult& beam = m.frame.members[1];
    ASSERT_EQ(beam.typedLoads.size(), 1u);
    EXPECT_EQ(beam.typedLoads[0].row, 1);
    EXPECT_DOUBLE_EQ(beam.loads.q0, -0.1);  // kN/cm, down the beam's own y
    const std::string svg = loadPanelSvg(m.frame, {});
    EXPECT_NE(svg.find("class=\"member-load\" data-member=\"2\" data-row=\"1\""), std::string::npos);
    EXPECT_EQ(svg.find("data-row=\"2\""), std::string::npos);

    tables.memberLoadGrid.writeCell(2, 1, "1");
    ASSERT_TRUE(program->run());
    const PrintedResults& printed = program->runCommand.solution()->printed;
    ASSERT_EQ(printed.span.size(), 2u);
    std::vector<std::vector<std::string>> span;
    for (const auto& row : printed.span) {
        span.push_back({std::to_string(row.member), row.cells[0], row.cells[1], row.cells[2]});
    }
    EXPECT_EQ(span[0][0], "1");
    const CalculationReport report = calculationReport(*program, {"portal.rix", "2026-12-13"});
    const ReportTable& table = tableTitled(report, "部材途中の曲げモーメント");
    EXPECT_EQ(table.headings, (std::vector<std::string>{"部材", "最大M位置(m)", "最大M(kN・m)", "中央M(kN・m)"}));
    EXPECT_EQ(table.rows, span);

    tables.loadCountText.setText("0");
    ASSERT_TRUE(program->run());
    EXPECT_THROW(tableTitled(calculationReport(*program, {}), "部材途中の曲げモーメント"), std::runtime_error);
}

// The report's title block says when the tables differ from the file it
// names, and a report without results says what the page shows and why,
// never what to do.
TEST_F(FigureSourceTest, ReportSaysWhatItShowsOfTheModelAsItStands) {
    typePortal(tables);
    auto titleBlock = [&](bool unsaved) {
        return calculationReport(*program, {"portal.rix", "2026-12-13", unsaved}).titleBlock;
    };
    EXPECT_EQ(titleBlock(false)[1], "モデル: portal.rix");
    EXPECT_EQ(titleBlock(true)[1], "モデル: portal.rix（入力は保存されていません）");
    EXPECT_EQ(calculationReport(*program, {"", "", true}).titleBlock[1],
              "モデル: (名前なし)（入力は保存されていません）");

    auto lastLine = [&] { return titleBlock(false).back(); };
    EXPECT_EQ(lastLine(), "計算前の入力です。計算結果はありません。");
    ASSERT_TRUE(program->run());
    tables.nodeGrid.writeCell(2, 6, "25");
    EXPECT_EQ(lastLine(), "計算後に入力が変更されたため、計算結果は載せていません。");
    EXPECT_EQ(figureSheet(*program, {}).printedNote, lastLine());
    tables.memberGrid.writeCell(1, 5, "abc");
    ASSERT_FALSE(program->run());
    EXPECT_EQ(lastLine(), "計算が失敗したため、計算結果は載せていません。");
    for (const std::string& line : titleBlock(false)) {
        EXPECT_EQ(line.find("実行"), std::string::npos) << line;
        EXPECT_EQ(line.find("してください"), std::string::npos) << line;
    }
}

TEST(FigureFileTest, FormatByTheExtensionPdfOtherwise) {
    struct Case {
        const char* chosen;
        const char* path;
        FigureFormat format;
    };
    const Case cases[] = {
        {"/d/frame.pdf", "/d/frame.pdf", FigureFormat::Pdf}, {"/d/frame.svg", "/d/frame.svg", FigureFormat::Svg},
        {"/d/frame.PNG", "/d/frame.PNG", FigureFormat::Png}, {"/d/frame", "/d/frame.pdf", FigureFormat::Pdf},
        {"/d/図.v2", "/d/図.v2.pdf", FigureFormat::Pdf},     {"/d.svg/frame", "/d.svg/frame.pdf", FigureFormat::Pdf},
    };
    for (const Case& c : cases) {
        const FigureFile f = figureFile(c.chosen);
        EXPECT_EQ(f.path, c.path) << c.chosen;
        EXPECT_EQ(f.format, c.format) << c.chosen;
    }
    const FileDialogSpec spec = figureDialog();
    EXPECT_EQ(spec.kind, DialogKind::Save);
    EXPECT_EQ(spec.defaultExt, "pdf");
    EXPECT_EQ(spec.filter.rfind("PDF", 0), 0u);  // the first choice
}

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The old file stays whole when the drawing fails; a cancel draws nothing.
TEST(SaveFigureTest, CancelSuccessAndFailedRendering) {
    test::RecordingDesktop desktop;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pf-figure-save-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int renders = 0;
    auto render = [&](const FigureFile& f) {
        ++renders;
        return std::string(f.format == FigureFormat::Svg ? "<svg/>" : "%PDF");
    };

    desktop.dialogAnswers = {std::nullopt};
    EXPECT_FALSE(saveFigure(desktop, render));
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(desktop.messages.empty());
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    EXPECT_EQ(desktop.dialogs[0].owner, DialogOwner::figure);

    desktop.dialogAnswers = {(dir / "a").string(), (dir / "b.svg").string()};
    EXPECT_TRUE(saveFigure(desktop, render));
    EXPECT_TRUE(saveFigure(desktop, render));
    EXPECT_EQ(contents(dir / "a.pdf"), "%PDF");
    EXPECT_EQ(contents(dir / "b.svg"), "<svg/>");

    desktop.dialogAnswers = {(dir / "a.pdf").string(), (dir / "no" / "c.pdf").string()};
    EXPECT_FALSE(saveFigure(
        desktop, [](const FigureFile&) -> std::string { throw Failure(FailureKind::File, "cannot paint"); }));
    EXPECT_EQ(contents(dir / "a.pdf"), "%PDF");
    EXPECT_FALSE(saveFigure(desktop, render));
    EXPECT_EQ(renders, 2);  // the folder is found missing before the drawing
    EXPECT_EQ(desktop.messageTexts(),
              (std::vector<std::string>{"ファイルの書き込みに失敗しました。", "ファイルの書き込みに失敗しました。"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf

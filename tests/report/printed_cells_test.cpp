// Every output shows the run's printed cells, never a formatting of its own
// of the doubles behind them. A solution whose cells are replaced by texts
// no formatting of its doubles gives (7001.37, 7002.37, ...) shows where
// each output takes its figures from: a figure formatted from a double
// comes out as the portal's ordinary 17.78 instead.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/cp932.h"
#include "files/results_file.h"
#include "report/frame_diagram.h"
#include "report/reactions.h"
#include "report_fixture.h"
#include "support/reference_solver.h"
#include "svg_reader.h"
#include "tables/failure.h"

namespace pf::test {
namespace {

// A cell of its own for every cell printed: the sign kept (a diagram is
// drawn on the side its double says), "0.00" kept (a zero shows no figure).
struct Tagger {
    int next = 7001;
    void operator()(std::string& cell) {
        if (cell == "0.00") return;
        std::string own(cell[0] == '-' ? "-" : "");
        own += std::to_string(next++);
        own += ".37";
        cell = std::move(own);
    }
};

PrintedResults tagged(PrintedResults p) {
    Tagger tag;
    for (auto& row : p.displacement)
        for (auto& c : row) tag(c);
    for (auto& c : p.rotationMilli) tag(c);
    for (auto& row : p.member)
        for (auto& c : row) tag(c);
    for (auto& row : p.reaction)
        for (auto& c : row) tag(c);
    for (auto& c : p.reactionTotal) tag(c);
    return p;
}

std::string unsigned_(const std::string& cell) { return cell.rfind('-', 0) == 0 ? cell.substr(1) : cell; }

struct TaggedPortal {
    FinishedRun run{workedExamples()[5]};  // the portal frame pushed sideways
    FrameSolution solution;
    FrameResult frame;
    TaggedPortal() {
        if (!run.run()) throw std::runtime_error("the portal did not run");
        solution = *run.command.solution();
        solution.printed = tagged(solution.printed);
        frame = frameResult(run.command.input(), solution);
    }
};

TEST(PrintedCells, TheReactionsFileAndTheResultsFileHoldThePrintedTexts) {
    const TaggedPortal t;
    const PrintedResults& p = t.solution.printed;
    // Nodes 1 and 4 are fixed; their cells and the 合計 row, as typed here.
    std::string expected = "\" 節点 \",\" 反力 X (kN) \",\" 反力 Y (kN) \",\" 反力 M (kN・m) \"\r\n";
    for (const int node : {1, 4}) {
        const auto& r = p.reaction[static_cast<std::size_t>(node - 1)];
        expected += "\" " + std::to_string(node) + " \",\"" + r[0] + "\",\"" + r[1] + "\",\"" + r[2] + "\"\r\n";
    }
    expected +=
        "\" 合計 \",\"" + p.reactionTotal[0] + "\",\"" + p.reactionTotal[1] + "\",\"" + p.reactionTotal[2] + "\"\r\n";
    EXPECT_EQ(decodeCp932(reactionsFileBytes(supportReactions(t.frame), t.frame.printed.reactionTotal)), expected);

    // The results file from the cells is the one the grids give when they
    // hold the same cells: same headings, labels and rows.
    Tables& tables = t.run.program->tables;
    for (std::size_t k = 0; k < p.displacement.size(); ++k) {
        for (int c = 1; c <= 3; ++c) {
            tables.dispGrid.writeCell(static_cast<int>(k) + 1, c, p.displacement[k][static_cast<std::size_t>(c - 1)]);
        }
    }
    for (std::size_t m = 0; m < p.member.size(); ++m) {
        for (int c = 1; c <= 7; ++c) {
            tables.forceGrid.writeCell(static_cast<int>(m) + 1, c, p.member[m][static_cast<std::size_t>(c - 1)]);
        }
    }
    const std::string bytes = resultsFileBytes(p);
    // The same bytes as 結果出力 writes from the grids holding those cells.
    ResultTexts walked;
    takeResults(tables, {static_cast<int>(p.displacement.size()), static_cast<int>(p.member.size())}, walked);
    EXPECT_EQ(bytes, resultsFileBytes(walked));
    const std::string text = decodeCp932(bytes);
    EXPECT_NE(text.find("\" 2 \",\"" + p.displacement[1][0] + "\",\"" + p.displacement[1][1] + "\""), std::string::npos)
        << text;
    EXPECT_EQ(text.find("3.49"), std::string::npos) << text;  // node 2's X as its double prints

    // As from the tables, a row past the table's last has no place in the
    // file; the last row has.
    PrintedResults big = p;
    big.displacement.resize(10000, {"0.00", "0.00", "0.00"});
    EXPECT_NE(decodeCp932(resultsFileBytes(big)).find("\" 10000 \",\"0.00\""), std::string::npos);
    big.displacement.resize(10001, {"0.00", "0.00", "0.00"});
    EXPECT_THROW(resultsFileBytes(big), Failure);
    big = p;
    big.member.resize(20001, big.member[0]);
    EXPECT_THROW(resultsFileBytes(big), Failure);
}

TEST(PrintedCells, EveryFigureOfTheSheetIsAPrintedCell) {
    const TaggedPortal t;
    const PrintedResults& p = t.solution.printed;
    const FrameDrawing drawing = frameDiagram(t.frame, supportReactions(t.frame));
    const std::vector<Element> doc = parseXml(drawing.svg);
    ASSERT_FALSE(doc.empty());

    int values = 0, reactions = 0;
    for (const Element& e : doc) {
        if (e.hasClass("value")) {
            const auto& row = p.member.at(static_cast<std::size_t>(std::stoi(e.attr("data-member")) - 1));
            const std::string kind = e.attr("data-kind");
            const std::string& cell = kind == "Q"   ? row[2]
                                      : kind == "N" ? row[4]
                                                    : row[e.attr("data-end") == "i" ? 3 : 6];
            EXPECT_EQ(e.attr("data-value"), cell) << kind << " of member " << e.attr("data-member");
            EXPECT_EQ(e.text, kind == "M" ? unsigned_(cell) : cell);
            ++values;
        }
        if (e.hasClass("reaction") && !e.attr("data-value").empty()) {
            const auto& r = p.reaction.at(static_cast<std::size_t>(std::stoi(e.attr("data-node")) - 1));
            const std::string dir = e.attr("data-dir");
            EXPECT_EQ(e.attr("data-value"), r[dir == "x" ? 0 : dir == "y" ? 1 : 2]) << "node " << e.attr("data-node");
            ++reactions;
        }
    }
    // M at six ends, Q and N of three members; X, Y and M at both feet.
    EXPECT_EQ(values, 12);
    EXPECT_GE(reactions, 6);

    // The reactions table: nodes 1 and 4, then 合計.
    std::vector<std::string> table, expected;
    for (const Element& e : doc) {
        if (e.panel == "panel-reactions" && e.hasClass("table-cell")) table.push_back(e.text);
    }
    for (const std::size_t k : {0u, 3u}) expected.insert(expected.end(), p.reaction[k].begin(), p.reaction[k].end());
    expected.insert(expected.end(), p.reactionTotal.begin(), p.reactionTotal.end());
    EXPECT_EQ(table, expected);

    // The deformed shape's note names the largest displacement and rotation
    // by their cells.
    std::string note;
    for (const Element& e : doc) {
        if (e.panel == "panel-deformed" && e.hasClass("caption-note")) note = e.text;
    }
    std::set<std::string> xy, rotations(p.rotationMilli.begin(), p.rotationMilli.end());
    for (const auto& d : p.displacement) xy.insert({d[0], d[1]});
    const auto after = [&](const std::string& key) {
        const std::size_t at = note.find(key);
        if (at == std::string::npos) return std::string();
        const std::size_t from = at + key.size();
        return note.substr(from, note.find_first_of(" ×", from) - from);
    };
    EXPECT_TRUE(xy.count(after("最大変位 "))) << note;
    EXPECT_TRUE(rotations.count(after("最大回転 "))) << note;
}

// The drawing's own list of texts is the document's, in its order and at
// its places: a page that lays them again lays what the SVG shows.
TEST(PrintedCells, TheDrawingsTextsAreTheDocumentsTexts) {
    const TaggedPortal t;
    for (const FrameDrawing& drawing : {frameDiagram(t.frame, supportReactions(t.frame), {"a&b <x>.rix", "2026-12-13"}),
                                        loadPanel(t.frame, {}, nullptr)}) {
        std::vector<Element> texts;
        for (const Element& e : parseXml(drawing.svg)) {
            if (e.name == "text") texts.push_back(e);
        }
        ASSERT_EQ(texts.size(), drawing.texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const DrawnText& d = drawing.texts[k];
            EXPECT_EQ(d.content, texts[k].text) << k;
            EXPECT_NEAR(d.baseline().x, std::stod(texts[k].attr("x")), 0.051) << d.content;
            EXPECT_NEAR(d.baseline().y, std::stod(texts[k].attr("y")), 0.051) << d.content;
            EXPECT_EQ(d.anchor == TextAnchor::End ? "end" : "middle", texts[k].attr("text-anchor")) << d.content;
        }
        const std::string svg = drawing.svg;
        EXPECT_NE(svg.find("viewBox=\"0 0 " + SvgWriter::number(drawing.width) + " " +
                           SvgWriter::number(drawing.height) + "\""),
                  std::string::npos);
    }
}

// The portal pushed by 1e12 kN and by 123456789012.345 kN: moments near
// 1e12 kN·m carry some sixteen digits, about what a double holds, and the
// run checks each of its cells against the model as typed. Every figure of
// the sheet and of the reactions file is the one a 96-digit solve of the
// model prints.
TEST(PrintedCells, ThePortalPushedBy1e12ShowsTheExactCellsEverywhere) {
    const struct {
        const char* load;
        const char* totalX;  // minus the load, rounded half away from zero
    } cases[] = {{"1e12", "-1000000000000.00"}, {"123456789012.345", "-123456789012.35"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        WorkedExample ex = workedExamples()[5];
        ex.nodeRows[1][5] = c.load;
        const ReferenceResult ref = referenceSolve(ex.nodeRows, ex.memberRows);
        FinishedRun run(ex);
        ASSERT_TRUE(run.run());
        const FrameResult frame = run.frame();
        const std::vector<Element> doc = parseXml(frameDiagramSvg(frame, supportReactions(frame)));
        int checked = 0;
        for (const Element& e : doc) {
            if (e.hasClass("value")) {
                const auto& cells = ref.endForce.at(static_cast<std::size_t>(std::stoi(e.attr("data-member")) - 1));
                const std::string kind = e.attr("data-kind");
                const ReferenceCell& cell = kind == "Q"   ? cells[1]
                                            : kind == "N" ? cells[3]
                                                          : cells[e.attr("data-end") == "i" ? 2 : 5];
                EXPECT_TRUE(cell.accepts(e.attr("data-value")))
                    << kind << " of member " << e.attr("data-member") << ": " << e.attr("data-value") << ", exact "
                    << cell.nearest;
                ++checked;
                // The other ends of the joint the figure stands for: "2j=-1750000000000.00".
                std::istringstream shared(e.attr("data-shared"));
                for (std::string end; shared >> end;) {
                    const std::size_t eq = end.find('=');
                    const std::size_t member = std::stoul(end.substr(0, eq - 1));
                    const ReferenceCell& other = ref.endForce.at(member - 1)[end[eq - 1] == 'i' ? 2 : 5];
                    EXPECT_TRUE(other.accepts(end.substr(eq + 1))) << end << ", exact " << other.nearest;
                    ++checked;
                }
            }
            if (e.hasClass("reaction") && !e.attr("data-value").empty()) {
                const auto& cells = ref.reaction.at(static_cast<std::size_t>(std::stoi(e.attr("data-node")) - 1));
                const std::string dir = e.attr("data-dir");
                const ReferenceCell& cell = cells[dir == "x" ? 0 : dir == "y" ? 1 : 2];
                EXPECT_TRUE(cell.accepts(e.attr("data-value")))
                    << "reaction " << dir << " of node " << e.attr("data-node") << ": " << e.attr("data-value")
                    << ", exact " << cell.nearest;
                ++checked;
            }
        }
        EXPECT_GE(checked, 18);

        const std::string file = decodeCp932(reactionsFileBytes(supportReactions(frame), frame.printed.reactionTotal));
        for (const int node : {1, 4}) {
            const auto& r = ref.reaction[static_cast<std::size_t>(node - 1)];
            const std::string row = "\" " + std::to_string(node) + " \",\"" + r[0].nearest + "\",\"" + r[1].nearest +
                                    "\",\"" + r[2].nearest + "\"\r\n";
            EXPECT_NE(file.find(row), std::string::npos) << file;
        }
        EXPECT_NE(file.find("\" 合計 \",\"" + std::string(c.totalX) + "\",\"0.00\","), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace pf::test

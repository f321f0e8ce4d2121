#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/cp932.h"
#include "report/frame_diagram.h"
#include "report/reactions.h"
#include "report/svg_writer.h"
#include "report_fixture.h"
#include "svg_reader.h"
#include "tables/number_format.h"

namespace pf::test {
namespace {

struct Drawn {
    std::string svg;
    std::vector<Element> elements;
    Rows forces;  // the member-force table
    FrameResult frame;
};

Drawn draw(FinishedRun& r) {
    EXPECT_TRUE(r.run());
    Drawn d;
    d.frame = r.frame();
    d.svg = frameDiagramSvg(d.frame, supportReactions(d.frame));
    d.elements = parseXml(d.svg);
    d.forces = readRows(r.tables.forceGrid, r.command.memberCount(), 7);
    return d;
}

const char* const kPanels[] = {"panel-loads", "panel-deformed", "panel-moment", "panel-shear", "panel-axial"};

// What every diagram must hold, checked on one frame.
void expectComplete(const Drawn& d, const std::string& what) {
    ASSERT_FALSE(d.elements.empty()) << what;
    const auto& frame = d.frame;
    const int ne = static_cast<int>(frame.members.size());
    // Every member once in every panel.
    for (const char* panel : kPanels) {
        std::multiset<int> members;
        for (const auto& e : d.elements) {
            if (e.panel == panel && e.hasClass("member")) members.insert(std::stoi(e.attr("data-member")));
        }
        std::multiset<int> expected;
        for (int m = 1; m <= ne; ++m) expected.insert(m);
        EXPECT_EQ(members, expected) << what << " " << panel;
    }
    // One support symbol per supported node, drawn by its codes.
    std::multiset<std::string> supports, expectedSupports;
    for (const auto& e : d.elements) {
        if (e.panel == "panel-loads" && e.hasClass("support"))
            supports.insert(e.attr("data-node") + ":" + e.attr("data-codes"));
    }
    for (const auto& n : frame.nodes) {
        if (!n.supported()) continue;
        expectedSupports.insert(std::to_string(n.number) + ":" + std::to_string(n.support[0]) +
                                std::to_string(n.support[1]) + std::to_string(n.support[2]));
    }
    EXPECT_EQ(supports, expectedSupports) << what;
    // The moment diagram's end values are the member-force table's: its
    // magnitude as the text (the side shows the sign), the signed value as
    // data; a zero end shows none. A text written once for several ends of
    // one joint lists the others as data-shared ("5i=-12.28 7j=12.28").
    struct MomentText {
        std::string value, text;
    };
    std::map<std::string, MomentText> moments;
    for (const auto& e : d.elements) {
        if (e.panel != "panel-moment" || e.name != "text" || e.attr("data-kind") != "M") continue;
        EXPECT_TRUE(
            moments.emplace(e.attr("data-member") + e.attr("data-end"), MomentText{e.attr("data-value"), e.text})
                .second)
            << what;
        std::istringstream shared(e.attr("data-shared"));
        for (std::string item; shared >> item;) {
            const auto eq = item.find('=');
            EXPECT_TRUE(moments.emplace(item.substr(0, eq), MomentText{item.substr(eq + 1), e.text}).second) << what;
        }
    }
    for (int m = 1; m <= ne; ++m) {
        for (const auto& [end, col] : {std::pair{"i", 3}, std::pair{"j", 6}}) {
            const std::string table = d.forces[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(col)];
            const auto it = moments.find(std::to_string(m) + end);
            if (table == "0.00") {
                EXPECT_TRUE(it == moments.end()) << what << " member " << m << end;
                continue;
            }
            ASSERT_TRUE(it != moments.end()) << what << " member " << m << end << " " << table;
            EXPECT_EQ(it->second.value, table) << what << " member " << m << end;
            EXPECT_EQ(it->second.text, table[0] == '-' ? table.substr(1) : table) << what << " member " << m << end;
        }
    }
    // The reactions table, where the sheet has room for it, shows the
    // reactions file's figures in its order.
    if (d.svg.find("id=\"panel-reactions\"") != std::string::npos) {
        std::vector<std::string> cells, expected;
        for (const auto& e : d.elements) {
            if (e.panel == "panel-reactions" && e.hasClass("table-cell")) cells.push_back(e.text);
        }
        const std::string file = decodeCp932(reactionsFileBytes(supportReactions(frame), frame.printed.reactionTotal));
        std::size_t line = file.find("\r\n") + 2;  // past the heading
        while (line < file.size()) {
            const std::size_t end = file.find("\r\n", line);
            const std::string row = file.substr(line, end - line);
            for (std::size_t q = row.find("\",\""); q != std::string::npos; q = row.find("\",\"", q + 1)) {
                expected.push_back(row.substr(q + 3, row.find('"', q + 3) - q - 3));
            }
            line = end + 2;
        }
        EXPECT_EQ(cells, expected) << what;
    }
    // Every text lies inside its panel's border.
    std::map<std::string, TextBox> borders;
    for (const auto& e : d.elements) {
        if (e.name == "rect" && e.hasClass("border")) {
            const double x = std::stod(e.attr("x")), y = std::stod(e.attr("y"));
            borders[e.panel] = {x, y, x + std::stod(e.attr("width")), y + std::stod(e.attr("height")), ""};
        }
    }
    for (const auto& e : d.elements) {
        if (e.name != "text") continue;
        ASSERT_EQ(borders.count(e.panel), 1u) << what << " " << e.text;
        const TextBox b = boxOf(e), p = borders[e.panel];
        EXPECT_TRUE(b.x0 >= p.x0 && b.x1 <= p.x1 && b.y0 >= p.y0 && b.y1 <= p.y1)
            << what << " " << e.panel << " " << e.text;
    }
    // Every text found room, and no two overlap.
    EXPECT_NE(d.svg.find("data-dropped-labels=\"0\""), std::string::npos) << what;
    EXPECT_EQ(overlappingTexts(d.elements), std::vector<std::string>{}) << what;
}

TEST(Diagram, HoldsEveryMemberSupportAndMomentOfTheWorkedExamples) {
    for (const auto& ex : workedExamples()) {
        FinishedRun r(ex);
        expectComplete(draw(r), ex.name);
    }
}

TEST(Diagram, HoldsEverythingOfTheLargestModelWithoutOverlaps) {
    auto r = FinishedRun::open(PLANEFRAME_LARGEST_MODEL);
    ASSERT_TRUE(r);
    const Drawn d = draw(*r);
    EXPECT_EQ(d.frame.members.size(), 100u);
    expectComplete(d, "largest");
}

// Random frames: hinges and every kind of support code.
TEST(Diagram, HoldsEverythingOfRandomFrames) {
    std::mt19937 rng(77);
    int drawn = 0;
    for (int trial = 0; trial < 30; ++trial) {
        WorkedExample ex = randomFrame(rng);
        // Bases of every kind the codes allow, as long as the first stays fixed.
        const char* const kinds[][3] = {{"1", "1", "0"}, {"0", "1", "0"}, {"1", "0", "0"}, {"0", "1", "1"},
                                        {"1", "0", "1"}, {"0", "0", "1"}, {"1", "1", "1"}};
        for (std::size_t k = 1; k < ex.nodeRows.size() && k < 6; ++k) {
            if (ex.nodeRows[k][2] != "1") break;
            const auto* c = kinds[rng() % 7];
            ex.nodeRows[k][2] = c[0];
            ex.nodeRows[k][3] = c[1];
            ex.nodeRows[k][4] = c[2];
        }
        FinishedRun r(ex);
        if (!r.run()) continue;
        ++drawn;
        expectComplete(draw(r), "frame " + std::to_string(trial));
    }
    EXPECT_GT(drawn, 10);
}

// The deformed shape of a cantilever loaded at its tip is its elastic
// curve: at mid-span the deflection is 5/16 of the tip's.
TEST(Diagram, DeformedShapeIsTheElasticCurve) {
    FinishedRun r(workedExamples()[0]);
    const Drawn d = draw(r);
    const Element* curve = nullptr;
    for (const auto& e : d.elements) {
        if (e.panel == "panel-deformed" && e.hasClass("member")) curve = &e;
    }
    ASSERT_TRUE(curve);
    std::vector<double> ys;
    std::istringstream in(curve->attr("points"));
    std::string xy;
    while (in >> xy) ys.push_back(std::stod(xy.substr(xy.find(',') + 1)));
    ASSERT_EQ(ys.size() % 2, 1u);
    const double tip = ys.back() - ys.front(), mid = ys[ys.size() / 2] - ys.front();
    EXPECT_GT(tip, 20);  // down the sheet, magnified to be seen
    EXPECT_NEAR(mid / tip, 5.0 / 16, 0.01);
    EXPECT_NE(d.svg.find("倍率 ×"), std::string::npos);
}

// The box of a support symbol in the load panel: every point of its shapes.
std::map<std::string, TextBox> supportSymbols(const std::vector<Element>& doc) {
    std::map<std::string, TextBox> out;
    for (std::size_t k = 0; k < doc.size(); ++k) {
        const Element& g = doc[k];
        if (g.panel != "panel-loads" || !g.hasClass("support")) continue;
        TextBox b{1e300, 1e300, -1e300, -1e300, g.attr("data-node")};
        for (std::size_t c = k + 1; c < doc.size() && doc[c].parent == k; ++c) {
            const auto v = geometry(doc[c]);
            const bool circle = doc[c].name == "circle";
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
                const double r = circle ? v[2] : 0;
                b = {std::min(b.x0, v[i] - r), std::min(b.y0, v[i + 1] - r), std::max(b.x1, v[i] + r),
                     std::max(b.y1, v[i + 1] + r), b.text};
                if (circle) break;
            }
            if (doc[c].name == "rect") b = {v[0], v[1], v[0] + v[2], v[1] + v[3], b.text};
        }
        out[b.text] = b;
    }
    return out;
}

// Node numbers at supports stand clear of the symbol, whatever its kind:
// a number inside a pin's triangle or between a roller's wheels is lost.
TEST(Diagram, NodeNumbersStandOutsideSupportSymbols) {
    std::mt19937 rng(5);
    int checked = 0;
    for (int trial = 0; trial < 40; ++trial) {
        WorkedExample ex = randomFrame(rng);
        const char* const kinds[][3] = {
            {"1", "1", "0"}, {"0", "1", "0"}, {"1", "0", "0"}, {"0", "1", "1"}, {"1", "0", "1"}};
        for (std::size_t k = 1; k < ex.nodeRows.size() && ex.nodeRows[k][2] == "1"; ++k) {
            const auto* c = kinds[rng() % 5];
            for (int d = 0; d < 3; ++d) ex.nodeRows[k][static_cast<std::size_t>(2 + d)] = c[d];
        }
        FinishedRun r(ex);
        if (!r.run()) continue;
        const Drawn d = draw(r);
        const auto symbols = supportSymbols(d.elements);
        for (const auto& e : d.elements) {
            if (e.panel != "panel-loads" || !e.hasClass("node-number")) continue;
            const auto it = symbols.find(e.attr("data-node"));
            if (it == symbols.end()) continue;
            const TextBox t = boxOf(e), s = it->second;
            ++checked;
            EXPECT_FALSE(t.x0 < s.x1 - 0.5 && s.x0 + 0.5 < t.x1 && t.y0 < s.y1 - 0.5 && s.y0 + 0.5 < t.y1)
                << "frame " << trial << " node " << e.text << " at " << t.x0 << "," << t.y0 << " symbol " << s.x0 << ","
                << s.y0 << "-" << s.x1 << "," << s.y1;
        }
    }
    EXPECT_GT(checked, 40);
}

// Four equal members meeting at a node turned by a 40 kN·m moment share it
// equally by symmetry: 10 kN·m at each near end, 5 at each fixed far end.
// The four tens are written once at the joint; the fives, one at each far
// node, stay.
TEST(Diagram, EqualMomentsWhereFourMembersMeetAreWrittenOnce) {
    FinishedRun r("5",
                  {{"0", "0", "0", "0", "0", "0", "0", "40"},
                   {"4", "0", "1", "1", "1", "0", "0", "0"},
                   {"0", "4", "1", "1", "1", "0", "0", "0"},
                   {"-4", "0", "1", "1", "1", "0", "0", "0"},
                   {"0", "-4", "1", "1", "1", "0", "0", "0"}},
                  "4",
                  {{"1", "2", "1", "1", "20000", "10", "500"},
                   {"3", "1", "1", "1", "20000", "10", "500"},
                   {"1", "4", "1", "1", "20000", "10", "500"},
                   {"5", "1", "1", "1", "20000", "10", "500"}});
    const Drawn d = draw(r);
    expectComplete(d, "cross");
    std::vector<const Element*> tens, fives;
    for (const auto& e : d.elements) {
        if (e.panel != "panel-moment" || e.name != "text" || e.attr("data-kind") != "M") continue;
        (e.text == "10.00" ? tens : fives).push_back(&e);
    }
    ASSERT_EQ(tens.size(), 1u);
    std::istringstream shared(tens[0]->attr("data-shared"));
    std::vector<std::string> others;
    for (std::string item; shared >> item;) others.push_back(item);
    EXPECT_EQ(others.size(), 3u) << tens[0]->attr("data-shared");
    EXPECT_EQ(fives.size(), 4u);
    for (const auto* e : fives) EXPECT_EQ(e->text, "5.00");
}

// The deformed shape's note gives the largest nodal displacement as the
// displacement table prints it, and says when a member bends further
// between its nodes.
TEST(Diagram, MaximumDisplacementIsTheTablesFigure) {
    auto noteOf = [](const Drawn& d) {
        for (const auto& e : d.elements) {
            if (e.panel == "panel-deformed" && e.hasClass("caption-note")) return e.text;
        }
        return std::string();
    };
    FinishedRun portal(workedExamples()[5]);
    const Drawn p = draw(portal);
    ASSERT_EQ(readRows(portal.tables.dispGrid, 4, 3)[1][0], "3.49");
    // The largest rotation too, in the 10⁻³ rad of the report: the table's
    // -0.01 rad is -8.26 there.
    EXPECT_NE(noteOf(p).find("最大変位 3.49 cm (節点 2 X)　最大回転 -8.26×10⁻³ rad (節点 2)　破線"), std::string::npos)
        << noteOf(p);
    // A 4 m beam on a pin and a roller bent by equal and opposite end
    // moments of 10 kN·m: its nodes do not move, its middle deflects by
    // M L² / 8EI = 1000 · 400² / (8 · 20000 · 500) = 2 cm, and its ends turn
    // by M L / 2EI = 0.02 rad, node 1 the first of the two.
    FinishedRun beam("2", {{"0", "0", "1", "1", "0", "0", "0", "10"}, {"4", "0", "0", "1", "0", "0", "0", "-10"}}, "1",
                     {{"1", "2", "1", "1", "20000", "10", "500"}});
    const std::string note = noteOf(draw(beam));
    EXPECT_NE(note.find("最大変位 0.00 cm　部材途中 "), std::string::npos) << note;
    EXPECT_NE(note.find("2.00 cm　最大回転 20.00×10⁻³ rad (節点 1)　破線"), std::string::npos) << note;
}

// The reactions table's figures stand flush right in their columns, so
// that with two decimals each their decimal points line up.
TEST(Diagram, ReactionFiguresAlignOnTheDecimalPoint) {
    FinishedRun r(workedExamples()[5]);
    const Drawn d = draw(r);
    std::map<std::string, std::vector<std::string>> columns;  // by x
    for (const auto& e : d.elements) {
        if (e.panel != "panel-reactions" || !e.hasClass("table-cell")) continue;
        EXPECT_EQ(e.attr("text-anchor"), "end") << e.text;
        columns[e.attr("x")].push_back(e.text);
    }
    ASSERT_EQ(columns.size(), 3u);
    for (const auto& [x, cells] : columns) {
        EXPECT_EQ(cells.size(), 3u) << x;  // nodes 1 and 4, then 合計
        for (const auto& c : cells) EXPECT_EQ(c.substr(c.size() - 3, 1), ".") << c;
    }
}

// Crowded frames, where labels fight for room: every label stays clear of
// every other and of every member; one left out for want of room is
// counted, and the sheet then says what it left out.
void expectClearLabels(const Drawn& d, const std::string& what) {
    ASSERT_FALSE(d.elements.empty()) << what;
    // Apart by a little more than touching: node numbers 23 and 24 edge to
    // edge read as 2324.
    EXPECT_EQ(overlappingTexts(d.elements, 2), std::vector<std::string>{}) << what;
    EXPECT_EQ(textsCrossingMembers(d.elements), std::vector<std::string>{}) << what;
    const auto placement = std::find_if(d.elements.begin(), d.elements.end(),
                                        [](const Element& e) { return e.attr("id") == "placement"; });
    ASSERT_NE(placement, d.elements.end()) << what;
    if (placement->attr("data-dropped-labels") != "0") {
        EXPECT_NE(d.svg.find("省略"), std::string::npos) << what << ": labels left out without a word";
    }
}

TEST(Diagram, LabelsOfCrowdedFramesNeitherOverlapNorCrossMembers) {
    struct Crowd {
        const char* what;
        int nodes;
        double spacing;  // m
        bool everyLoad;  // X, Y and M on every node, not Y alone
    };
    for (const Crowd& c : {Crowd{"a 100-node beam, 1 m apart", 100, 1.0, false},
                           Crowd{"20 nodes 0.1 m apart, loaded every way", 20, 0.1, true},
                           Crowd{"100 nodes 0.1 m apart, loaded every way", 100, 0.1, true}}) {
        SCOPED_TRACE(c.what);
        Rows nodes, members;
        for (int k = 1; k <= c.nodes; ++k) {
            // Pinned at the start, a roller every tenth node and at the end.
            const bool roller = k % 10 == 1 || k == c.nodes;
            const std::string x = formatFixed2((k - 1) * c.spacing);
            nodes.push_back({x, "0", k == 1 ? "1" : "0", roller ? "1" : "0", "0", c.everyLoad ? "5" : "0", "-10",
                             c.everyLoad ? "2" : "0"});
            if (k > 1) members.push_back({std::to_string(k - 1), std::to_string(k), "1", "1", "20000", "100", "10000"});
        }
        FinishedRun r(std::to_string(c.nodes), nodes, std::to_string(c.nodes - 1), members);
        const Drawn d = draw(r);
        expectClearLabels(d, c.what);
        if (c.nodes == 100) {
            // 14 px a member: every k-th node number, and the sheet says so;
            // the first and the last are among them.
            EXPECT_NE(d.svg.find("節点番号は "), std::string::npos);
            std::set<std::string> numbers;
            for (const auto& e : d.elements) {
                if (e.panel == "panel-loads" && e.hasClass("node-number")) numbers.insert(e.text);
            }
            EXPECT_TRUE(numbers.count("1") && numbers.count("100")) << numbers.size();
            EXPECT_LT(numbers.size(), 100u);
        }
        // The load panel drawn alone (before a run) keeps them clear too.
        const FrameResult model = r.frame();
        const std::string alone = loadPanelSvg(model, {});
        expectClearLabels({alone, parseXml(alone), {}, model}, std::string(c.what) + ", load panel alone");
    }
}

// A real renderer draws it without complaint.
TEST(Diagram, RendersWithRsvgConvert) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin; ./scripts/test installs it)";
    }
    const std::string dir = ::testing::TempDir();
    FinishedRun r(workedExamples()[5]);
    const Drawn d = draw(r);
    // Named for this process: two test runs at once (two build trees) would
    // otherwise write and remove each other's files.
    const std::string stem = dir + "planeframe-diagram-test-" + std::to_string(::getpid());
    const std::string svg = stem + ".svg", png = stem + ".png";
    std::ofstream(svg, std::ios::binary) << d.svg;
    const std::string cmd = "rsvg-convert -o '" + png + "' '" + svg + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + svg + "'").c_str()), 0);
    }
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// The figures a diagram prints, read back from the SVG by what they label:
// "M 2j", "Q 1", "N 3", "R 1y", as texts (the moments' and reactions'
// texts are magnitudes, the side or the arrow showing the sign) and as the
// signed values they carry.
struct Printed {
    std::map<std::string, std::string> text, value;
    std::vector<std::vector<std::string>> reactionTable;  // rows of the 反力 panel, when the sheet has room
};

Printed printedFigures(const Drawn& d) {
    Printed out;
    auto put = [&](const std::string& key, const std::string& text, const std::string& value) {
        EXPECT_TRUE(out.text.emplace(key, text).second) << key << " printed twice";
        out.value[key] = value;
    };
    std::vector<std::string> row;
    for (const auto& e : d.elements) {
        if (e.name != "text") continue;
        const std::string kind = e.attr("data-kind"), member = e.attr("data-member");
        if (e.panel == "panel-moment" && kind == "M") {
            put("M " + member + e.attr("data-end"), e.text, e.attr("data-value"));
            std::istringstream shared(e.attr("data-shared"));  // "5i=-12.28 7j=12.28"
            for (std::string item; shared >> item;) {
                const auto eq = item.find('=');
                put("M " + item.substr(0, eq), e.text, item.substr(eq + 1));
            }
        } else if ((e.panel == "panel-shear" && kind == "Q") || (e.panel == "panel-axial" && kind == "N")) {
            put(kind + " " + member, e.text, e.attr("data-value"));
        } else if (e.panel == "panel-loads" && e.hasClass("reaction")) {
            put("R " + e.attr("data-node") + e.attr("data-dir"), e.text, e.attr("data-value"));
        } else if (e.panel == "panel-reactions" && (e.hasClass("table-cell") || e.hasClass("table-head"))) {
            row.push_back(e.text);
            if (row.size() == 4) out.reactionTable.push_back(std::exchange(row, {}));
        }
    }
    return out;
}

// The diagram's figures against answers known without the program: the
// worked examples' hand-checked member forces (M at both ends, Q and N, N
// with tension positive: the J end's N), the reactions from the equilibrium
// of each support node (a cantilever's support holds P and P·L), and a
// cantilever whose shear and fixed-end moment are exact decimal halves,
// small and near 1e10, which print rounded away from zero. A zero prints
// nothing; a moment's or a reaction's text is its magnitude.
TEST(Diagram, FiguresAreTheHandCheckedResults) {
    struct Case {
        WorkedExample ex;
        // Every non-zero reaction as "node dir" ("1y", "4m") and its value.
        std::map<std::string, std::string> reactions;
        std::array<std::string, 3> totals;  // X and Y −ΣP, M the moments' sum
    };
    const auto& w = workedExamples();
    auto tip = [](const std::string& name, const std::string& p, const std::string& q, const std::string& m) {
        // A 3 m cantilever, fixed at node 1, P kN down at the tip.
        return WorkedExample{name,
                             "2",
                             "1",
                             {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"3", "0", "0", "0", "0", "0", "-" + p, "0"}},
                             {{"1", "2", "1", "1", "20000", "100", "1000"}},
                             {},
                             {{"3.00", "0.00", q, m, "0.00", "-" + q, "0.00"}}};
    };
    const std::vector<Case> cases{
        {w[0], {{"1y", "10.00"}, {"1m", "20.00"}}, {"0.00", "10.00", "20.00"}},
        {w[1], {{"1m", "-10.00"}}, {"0.00", "0.00", "-10.00"}},
        {w[2], {{"1y", "10.00"}, {"1m", "20.00"}}, {"0.00", "10.00", "20.00"}},
        {w[3], {{"1y", "11.00"}, {"1m", "12.00"}, {"3y", "5.00"}}, {"0.00", "16.00", "12.00"}},
        {w[4], {{"1y", "11.00"}, {"1m", "12.00"}, {"3y", "5.00"}}, {"0.00", "16.00", "12.00"}},
        {w[5],
         {{"1x", "-10.02"}, {"1y", "-6.13"}, {"1m", "17.78"}, {"4x", "-9.98"}, {"4y", "6.13"}, {"4m", "17.70"}},
         {"-20.00", "0.00", "35.48"}},
        {w[6], {{"1x", "-10.00"}}, {"-10.00", "0.00", "0.00"}},
        // Q = P = 10.055 and M = P·L = 30.165, each a double a hair below
        // the half (10.05499999999999971578…): rounding the double's
        // binary value instead of the decimal shows 10.05 and 30.16.
        {tip("HalvesRoundAway", "10.055", "10.06", "30.17"),
         {{"1y", "10.06"}, {"1m", "30.17"}},
         {"0.00", "10.06", "30.17"}},
        // The same near 1e10, where a cent has few bits to spare.
        {tip("HalvesNear1e10", "3000000000.035", "3000000000.04", "9000000000.11"),
         {{"1y", "3000000000.04"}, {"1m", "9000000000.11"}},
         {"0.00", "3000000000.04", "9000000000.11"}},
    };
    auto magnitude = [](const std::string& v) { return v[0] == '-' ? v.substr(1) : v; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ex.name);
        FinishedRun r(c.ex);
        const Printed p = printedFigures(draw(r));
        std::map<std::string, std::string> expected;
        for (std::size_t m = 0; m < c.ex.forceRows.size(); ++m) {
            const auto& row = c.ex.forceRows[m];
            const std::string n = std::to_string(m + 1);
            expected["M " + n + "i"] = row[3];
            expected["M " + n + "j"] = row[6];
            expected["Q " + n] = row[2];
            expected["N " + n] = row[4];
        }
        for (const auto& [where, v] : c.reactions) expected["R " + where] = v;
        for (const auto& [key, v] : expected) {
            const auto it = p.value.find(key);
            if (v == "0.00") {
                EXPECT_TRUE(it == p.value.end()) << key << " printed " << (it == p.value.end() ? "" : it->second);
                continue;
            }
            ASSERT_TRUE(it != p.value.end()) << key << " not printed, expected " << v;
            EXPECT_EQ(it->second, v) << key;
            const bool signedText = key[0] == 'Q' || key[0] == 'N';
            EXPECT_EQ(p.text.at(key), signedText ? v : magnitude(v)) << key;
        }
        for (const auto& [key, v] : p.value) EXPECT_TRUE(expected.count(key)) << key << " = " << v << " is no result";
        // The 反力 table, where the sheet has room for it: every supported
        // node, zeros included, then the totals.
        if (!p.reactionTable.empty()) {
            std::vector<std::vector<std::string>> rows{{"節点", "Rx (kN)", "Ry (kN)", "M (kN・m)"}};
            for (std::size_t k = 0; k < c.ex.nodeRows.size(); ++k) {
                const auto& n = c.ex.nodeRows[k];
                if (n[2] != "1" && n[3] != "1" && n[4] != "1") continue;
                const std::string node = std::to_string(k + 1);
                std::vector<std::string> row{node};
                for (const char* dir : {"x", "y", "m"}) {
                    const auto it = c.reactions.find(node + dir);
                    row.push_back(it == c.reactions.end() ? "0.00" : it->second);
                }
                rows.push_back(row);
            }
            rows.push_back({"合計", c.totals[0], c.totals[1], c.totals[2]});
            EXPECT_EQ(p.reactionTable, rows);
        }
    }
}

}  // namespace
}  // namespace pf::test

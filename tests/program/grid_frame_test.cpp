// Grid frames of a building's size, run as a user runs them, held to
// answers known without the program: every node and the whole frame in
// equilibrium, the 合計 row equal to minus the loads typed, and a
// symmetric frame under symmetric loads giving mirror results to the last
// printed digit.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_fixture.h"
#include "support/grid_frames.h"
#include "tables/cell_value.h"
#include "tables/number_format.h"

namespace pf::test {
namespace {

double cell(const std::string& text) { return realCellValue(text); }

// A printed cell's mirror image: the same magnitude, the other sign ("0.00"
// has none).
std::string negated(const std::string& text) {
    if (text.starts_with('-')) return text.substr(1);
    return text == "0.00" ? text : "-" + text;
}

struct Solved {
    GridFrame frame;
    GridTexts texts;
    PrintedResults printed;
};

Solved solve(const GridFrame& g) {
    Solved s{g, gridFrameTexts(g), {}};
    AnalysisRig rig;
    rig.type(s.texts.np, s.texts.nodes, s.texts.ne, s.texts.members);
    EXPECT_TRUE(rig.solveOnly()) << (rig.desktop.messages.empty() ? "" : rig.desktop.messages[0].text);
    if (const FrameSolution* solution = rig.command.stages().solution()) s.printed = solution->printed;
    return s;
}

const std::vector<GridFrame>& grids() {
    static const std::vector<GridFrame> g = [] {
        std::vector<GridFrame> out;
        for (const auto& [lines, levels] : {std::pair{10, 10}, std::pair{4, 25}, std::pair{25, 4}}) {
            GridFrame f;
            f.lines = lines;
            f.levels = levels;
            out.push_back(f);
        }
        return out;
    }();
    return g;
}

// At every node the forces it exerts on its members' ends (the member-force
// table, turned from member axes into X and Y) are the load typed there and
// its support's reaction; summed over the frame, the reactions are minus
// the loads, and their moment about the origin balances the loads'.
TEST(GridFrames, EveryNodeAndTheWholeFrameAreInEquilibrium) {
    for (const GridFrame& g : grids()) {
        SCOPED_TRACE(std::to_string(g.lines) + " lines, " + std::to_string(g.levels) + " levels");
        const Solved s = solve(g);
        ASSERT_EQ(s.printed.member.size(), static_cast<std::size_t>(g.members()));
        ASSERT_EQ(s.printed.reaction.size(), static_cast<std::size_t>(g.nodes()));
        std::vector<std::array<double, 3>> atNode(static_cast<std::size_t>(g.nodes()), {0, 0, 0});
        std::vector<int> ends(static_cast<std::size_t>(g.nodes()), 0);
        for (std::size_t m = 0; m < s.texts.members.size(); ++m) {
            const int ni = std::stoi(s.texts.members[m][0]), nj = std::stoi(s.texts.members[m][1]);
            const auto& xi = s.texts.nodes[static_cast<std::size_t>(ni - 1)];
            const auto& xj = s.texts.nodes[static_cast<std::size_t>(nj - 1)];
            // Columns go up, beams to the right: the turn is exact.
            const double dx = cell(xj[0]) - cell(xi[0]), dy = cell(xj[1]) - cell(xi[1]);
            const double len = std::hypot(dx, dy), c = dx / len, sn = dy / len;
            const auto& f = s.printed.member[m];
            for (const auto& [node, at] : {std::pair{ni, 1}, std::pair{nj, 4}}) {
                const double n = cell(f[static_cast<std::size_t>(at)]), q = cell(f[static_cast<std::size_t>(at) + 1]);
                auto& sum = atNode[static_cast<std::size_t>(node - 1)];
                sum[0] += n * c - q * sn;
                sum[1] += n * sn + q * c;
                sum[2] += cell(f[static_cast<std::size_t>(at) + 2]);
                ++ends[static_cast<std::size_t>(node - 1)];
            }
        }
        std::array<double, 3> reactions{}, loads{};
        double momentAboutOrigin = 0;
        for (int k = 0; k < g.nodes(); ++k) {
            const auto& typed = s.texts.nodes[static_cast<std::size_t>(k)];
            const auto& r = s.printed.reaction[static_cast<std::size_t>(k)];
            const double x = cell(typed[0]), y = cell(typed[1]);
            // Each cell is within half a hundredth of its value.
            const double slack = 0.005 * (ends[static_cast<std::size_t>(k)] + 1) + 1e-9;
            for (std::size_t d = 0; d < 3; ++d) {
                const double p = cell(typed[5 + d]);
                EXPECT_NEAR(atNode[static_cast<std::size_t>(k)][d], p + cell(r[d]), slack)
                    << "node " << k + 1 << " " << d;
                reactions[d] += cell(r[d]);
                loads[d] += p;
            }
            momentAboutOrigin +=
                x * (cell(r[1]) + cell(typed[6])) - y * (cell(r[0]) + cell(typed[5])) + cell(r[2]) + cell(typed[7]);
        }
        // The 合計 row: minus the loads, known from the typing alone.
        const double gravity = cell(g.gravity) * g.lines * (g.levels - 1);
        const double sway = cell(g.swayLoad) * (g.levels - 1);
        EXPECT_EQ(s.printed.reactionTotal[0], formatFixed2(-sway));
        EXPECT_EQ(s.printed.reactionTotal[1], formatFixed2(-gravity));
        EXPECT_NEAR(cell(s.printed.reactionTotal[2]), reactions[2], 0.005 * g.lines + 1e-9);
        EXPECT_NEAR(reactions[0], -loads[0], 0.005 * g.lines + 1e-9);
        EXPECT_NEAR(reactions[1], -loads[1], 0.005 * g.lines + 1e-9);
        // Moments in kN·m about the origin, the bases' reactions at y = 0.
        EXPECT_NEAR(momentAboutOrigin, 0, 0.005 * g.lines * (6.0 * g.lines + 1) + 1e-9);
    }
}

// Without the sway load a grid frame is its own mirror image about its
// middle column line: mirrored nodes move by mirrored amounts and mirrored
// members carry mirrored forces, cell for cell, as every printed cell is
// the exact solution's rounded.
TEST(GridFrames, ASymmetricFrameUnderSymmetricLoadsGivesMirrorResults) {
    for (GridFrame g : grids()) {
        g.sway = false;
        SCOPED_TRACE(std::to_string(g.lines) + " lines, " + std::to_string(g.levels) + " levels");
        const Solved s = solve(g);
        ASSERT_EQ(s.printed.displacement.size(), static_cast<std::size_t>(g.nodes()));
        const auto mirror = [&g](int line) { return g.lines - 1 - line; };
        for (int level = 0; level < g.levels; ++level) {
            for (int line = 0; line < g.lines; ++line) {
                const auto& a = s.printed.displacement[static_cast<std::size_t>(g.node(line, level) - 1)];
                const auto& b = s.printed.displacement[static_cast<std::size_t>(g.node(mirror(line), level) - 1)];
                EXPECT_EQ(a[0], negated(b[0])) << "node " << g.node(line, level);
                EXPECT_EQ(a[1], b[1]) << "node " << g.node(line, level);
                EXPECT_EQ(a[2], negated(b[2])) << "node " << g.node(line, level);
                const auto& ra = s.printed.reaction[static_cast<std::size_t>(g.node(line, level) - 1)];
                const auto& rb = s.printed.reaction[static_cast<std::size_t>(g.node(mirror(line), level) - 1)];
                EXPECT_EQ(ra[0], negated(rb[0]));
                EXPECT_EQ(ra[1], rb[1]);
                EXPECT_EQ(ra[2], negated(rb[2]));
            }
        }
        // Members by their ends: a column's mirror is a column (the same
        // ends, I below J), a beam's runs the other way, so its I end is the
        // mirror's J end.
        std::map<std::pair<int, int>, std::size_t> byEnds;
        for (std::size_t m = 0; m < s.texts.members.size(); ++m) {
            byEnds[{std::stoi(s.texts.members[m][0]), std::stoi(s.texts.members[m][1])}] = m;
        }
        const auto place = [&g](int node) { return std::pair{(node - 1) % g.lines, (node - 1) / g.lines}; };
        for (std::size_t m = 0; m < s.texts.members.size(); ++m) {
            const auto [li, vi] = place(std::stoi(s.texts.members[m][0]));
            const auto [lj, vj] = place(std::stoi(s.texts.members[m][1]));
            const bool column = li == lj;
            const int mi = g.node(mirror(li), vi), mj = g.node(mirror(lj), vj);
            const auto found = byEnds.find(column ? std::pair{mi, mj} : std::pair{mj, mi});
            ASSERT_NE(found, byEnds.end()) << "member " << m + 1;
            const auto& a = s.printed.member[m];
            const auto& b = s.printed.member[found->second];
            EXPECT_EQ(a[0], b[0]);
            if (column) {
                // N alike, Q and M the other way round.
                for (std::size_t p : {1u, 4u}) EXPECT_EQ(a[p], b[p]) << "member " << m + 1;
                for (std::size_t p : {2u, 3u, 5u, 6u}) EXPECT_EQ(a[p], negated(b[p])) << "member " << m + 1;
            } else {
                // The I end is the mirror's J end: N at one is N at the other
                // with the member's axis turned, so N and M change sign, Q not.
                for (std::size_t p = 1; p <= 3; ++p) {
                    const std::string& other = b[p + 3];
                    EXPECT_EQ(a[p], p == 2 ? other : negated(other)) << "member " << m + 1 << " " << p;
                }
            }
        }
    }
}

}  // namespace
}  // namespace pf::test

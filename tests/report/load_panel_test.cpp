// The load panel on its own, as the figure window draws it while the model
// is typed: from a model's numbers alone, partial or not, and with a
// mechanism's motion.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/frame_diagram.h"
#include "report/svg_writer.h"
#include "svg_reader.h"
#include "tables/failure.h"

namespace pf::test {
namespace {

NodeResult node(int number, double xm, double ym, std::array<int, 3> support = {}, std::array<double, 3> load = {}) {
    NodeResult n;
    n.number = number;
    n.x = xm * 100;
    n.y = ym * 100;
    n.support = support;
    n.load = load;
    return n;
}

MemberResult member(int number, int ni, int nj, EndCondition ends = EndCondition::RigidRigid) {
    MemberResult m;
    m.number = number;
    m.ni = ni;
    m.nj = nj;
    m.ends = ends;
    return m;
}

// A portal 6 m wide and 4 m high, pinned at its feet, pushed 20 kN
// sideways at node 2 and loaded 30 kN down at node 3.
FrameResult portal(EndCondition ends = EndCondition::RigidRigid) {
    FrameResult f;
    f.nodes = {node(1, 0, 0, {1, 1, 0}), node(2, 0, 4, {}, {20, 0, 0}), node(3, 6, 4, {}, {0, -30, 0}),
               node(4, 6, 0, {1, 1, 0})};
    f.members = {member(1, 1, 2, ends), member(2, 2, 3, ends), member(3, 4, 3, ends)};
    return f;
}

std::vector<const Element*> withClass(const std::vector<Element>& doc, const std::string& cls) {
    std::vector<const Element*> out;
    for (const auto& e : doc) {
        if (e.hasClass(cls)) out.push_back(&e);
    }
    return out;
}

std::vector<Point> pointsOf(const Element& e) {
    std::vector<Point> out;
    std::istringstream in(e.attr("points"));
    for (std::string xy; in >> xy;) out.push_back({std::stod(xy), std::stod(xy.substr(xy.find(',') + 1))});
    return out;
}

TEST(LoadPanel, DrawsTheModelTypedSoFarAndLeavesOutMembersWithoutNodes) {
    FrameResult f = portal();
    // Member 4 names node 9, which has not been typed; node 3's row did
    // not read, so member 2 and member 3 lose an end too.
    f.members.push_back(member(4, 2, 9));
    f.nodes.erase(f.nodes.begin() + 2);
    const auto doc = parseXml(loadPanelSvg(f, {"portal.rix", "2026-12-13"}));
    ASSERT_FALSE(doc.empty());
    std::set<std::string> members;
    for (const auto* e : withClass(doc, "member")) members.insert(e->attr("data-member"));
    EXPECT_EQ(members, (std::set<std::string>{"1"}));
    std::set<std::string> supports, nodes;
    for (const auto* e : withClass(doc, "support")) supports.insert(e->attr("data-node") + ":" + e->attr("data-codes"));
    EXPECT_EQ(supports, (std::set<std::string>{"1:110", "4:110"}));
    for (const auto* e : withClass(doc, "node-number")) nodes.insert(e->text);
    EXPECT_EQ(nodes, (std::set<std::string>{"1", "2", "4"}));
    // The loads, no reactions and no other panel.
    std::set<std::string> loads;
    for (const auto& e : doc) {
        if (e.name == "text" && e.hasClass("load"))
            loads.insert(e.attr("data-node") + e.attr("data-dir") + e.attr("data-value"));
        EXPECT_NE(e.attr("class"), "reaction");
        EXPECT_TRUE(e.panel.empty() || e.panel == "panel-loads" || e.panel == "title-block") << e.panel;
    }
    EXPECT_EQ(loads, (std::set<std::string>{"2x20.00"}));
    EXPECT_EQ(overlappingTexts(doc), std::vector<std::string>{});
}

// The title block says what the caller gives it, escaped, and the units.
TEST(LoadPanel, TitleBlockHoldsTheModelTheDateAndTheUnits) {
    const std::string name = "a&b <\"frame\">.rix";
    const auto doc = parseXml(loadPanelSvg(portal(), {name, "2026-12-13 14:05"}));
    ASSERT_FALSE(doc.empty());
    std::vector<std::string> fields;
    for (const auto& e : doc) {
        if (e.panel == "title-block" && e.name == "text") fields.push_back(e.text);
    }
    const std::string units = "単位　座標 m　変位 cm　回転 10⁻³ rad　力 kN　モーメント kN・m";
    EXPECT_EQ(fields, (std::vector<std::string>{"日付 2026-12-13 14:05", "モデル " + name, units}));
    // Tables edited since the file was saved: the name alone would pass the
    // sheet off as the file's.
    fields.clear();
    for (const auto& e : parseXml(loadPanelSvg(portal(), {name, "2026-12-13 14:05", true}))) {
        if (e.panel == "title-block" && e.name == "text") fields.push_back(e.text);
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"日付 2026-12-13 14:05",
                                                "モデル " + name + "（入力は保存されていません）", units}));
    // Without a name or a date, the units alone.
    const auto bare = parseXml(loadPanelSvg(portal(), {}));
    fields.clear();
    for (const auto& e : bare) {
        if (e.panel == "title-block" && e.name == "text") fields.push_back(e.text);
    }
    EXPECT_EQ(fields.size(), 1u);
}

// A portal with every joint pinned sways: nodes 2 and 3 move sideways by
// the same amount, the feet stay. The moved frame is drawn dashed over it:
// the columns lean, the beam moves across without turning, and exactly
// the moving nodes are ringed.
TEST(LoadPanel, DrawsAMechanismsMotionDashed) {
    const FrameResult f = portal(EndCondition::PinPin);
    const std::vector<std::array<double, 3>> motion = {{0, 0, 0.3}, {-2, 1e-12, 0}, {-2, -1e-12, 0}, {0, 0, 0.3}};
    const auto doc = parseXml(loadPanelSvg(f, {}, &motion));
    ASSERT_FALSE(doc.empty());
    std::set<std::string> ringed;
    for (const auto* e : withClass(doc, "mechanism-node")) ringed.insert(e->attr("data-node"));
    // Nodes 1 and 4 turn (a pinned foot), 2 and 3 move.
    EXPECT_EQ(ringed, (std::set<std::string>{"1", "2", "3", "4"}));
    const auto moved = withClass(doc, "mechanism");
    ASSERT_EQ(moved.size(), 3u);
    std::map<std::string, std::vector<Point>> curves;
    for (const auto* e : moved) curves[e->attr("data-member")] = pointsOf(*e);
    std::map<std::string, Point> at;
    for (const auto* e : withClass(doc, "node"))
        at[e->attr("data-node")] = {std::stod(e->attr("cx")), std::stod(e->attr("cy"))};
    // Member 1 runs from node 1 (stays) to node 2 (moves left, −X).
    const auto& col = curves["1"];
    EXPECT_NEAR(col.front().x, at["1"].x, 0.06);
    EXPECT_NEAR(col.front().y, at["1"].y, 0.06);
    const double shift = col.back().x - at["2"].x;
    EXPECT_LT(shift, -20);
    EXPECT_GT(shift, -50);
    // A bar stays straight: its middle point on the chord.
    const Point mid = col[col.size() / 2];
    EXPECT_NEAR(mid.x, (col.front().x + col.back().x) / 2, 0.1);
    // The beam moves across unturned, by the same amount.
    for (const Point p : curves["2"]) EXPECT_NEAR(p.y, at["2"].y, 0.06);
    EXPECT_NEAR(curves["2"].front().x - at["2"].x, shift, 0.06);
    EXPECT_NEAR(curves["2"].back().x - at["3"].x, shift, 0.06);

    // Round-off on the nodes that stay does not ring them.
    const std::vector<std::array<double, 3>> noisy = {{1e-15, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, -1e-14, 0}};
    ringed.clear();
    const auto noisyDoc = parseXml(loadPanelSvg(f, {}, &noisy));
    for (const auto* e : withClass(noisyDoc, "mechanism-node")) ringed.insert(e->attr("data-node"));
    EXPECT_EQ(ringed, (std::set<std::string>{"2", "3"}));
}

// What the window may hand over while the model is being typed: nothing
// yet, one node, nodes on one spot, a member as good as on one spot.
TEST(LoadPanel, DrawsModelsWithoutExtent) {
    const std::vector<FrameResult> models = {
        {},
        {{node(1, 0, 0, {1, 1, 1}, {5, 0, 0})}, {}, {}},
        {{node(1, 2, 3), node(2, 2, 3, {1, 1, 0})}, {member(1, 1, 2)}, {}},
        // 1e-320 cm tall, 1 m from the origin: no extent worth a double's
        // scale once the coordinates are brought within ±1.
        {{node(1, 1, 0, {1, 1, 1}), node(2, 1, 1e-322, {}, {0, -5, 0})}, {member(1, 1, 2)}, {}},
    };
    for (const FrameResult& f : models) {
        const std::string svg = loadPanelSvg(f, {"m.rix", ""});
        const auto doc = parseXml(svg);
        ASSERT_FALSE(doc.empty()) << f.nodes.size();
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_EQ(svg.find("inf"), std::string::npos);
        EXPECT_EQ(withClass(doc, "node").size(), f.nodes.size());
    }
}

TEST(LoadPanel, RefusesValuesThatAreNotFinite) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const double v : bad) {
        FrameResult f = portal();
        f.nodes[1].x = v;
        EXPECT_THROW(loadPanelSvg(f, {}), Failure);
        f = portal();
        f.nodes[2].load[1] = v;
        EXPECT_THROW(loadPanelSvg(f, {}), Failure);
        const std::vector<std::array<double, 3>> motion = {{0, 0, 0}, {v, 0, 0}};
        EXPECT_THROW(loadPanelSvg(portal(), {}, &motion), Failure);
    }
}

}  // namespace
}  // namespace pf::test

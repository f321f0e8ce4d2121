// The drawings of members under loads, read back from the SVG: the curves'
// shapes against the beam formulas, the labels against the printed cells,
// the loads as arrows with their figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "report/frame_diagram.h"
#include "report/reactions.h"
#include "report_fixture.h"
#include "svg_reader.h"

namespace pf::test {
namespace {

struct Vertex {
    double x, y;
};

std::vector<Vertex> pointsOf(const Element& e) {
    const std::vector<double> g = geometry(e);
    std::vector<Vertex> out;
    for (std::size_t k = 0; k + 1 < g.size(); k += 2) out.push_back({g[k], g[k + 1]});
    return out;
}

// A 6 m beam from (0, 0) to (6, 0) on a pin and a roller, or held at both
// ends against turning and moving across (its J end free to slide along
// it, so that something is free), under the 部材荷重 rows given.
struct LoadedBeam {
    FinishedRun run;
    std::vector<Element> svg;

    LoadedBeam(const Rows& loads, bool fixedEnds = false)
        : run("2",
              {{"0", "0", "1", "1", fixedEnds ? "1" : "0", "0", "0", "0"},
               {"6", "0", "0", "1", fixedEnds ? "1" : "0", "0", "0", "0"}},
              "1", {{"1", "2", "1", "1", "20000", "100", "1000"}}) {
        run.tables.loadCountText.setText(std::to_string(loads.size()));
        typeRows(run.tables.memberLoadGrid, loads);
        if (!run.run()) throw std::runtime_error("the loaded beam did not run");
        const FrameResult frame = run.frame();
        svg = parseXml(frameDiagramSvg(frame, supportReactions(frame)));
    }

    const Element* find(const std::string& panel, const std::string& cls, const std::string& name = "") const {
        for (const Element& e : svg) {
            if (e.panel == panel && e.hasClass(cls) && (name.empty() || e.name == name)) return &e;
        }
        return nullptr;
    }
    // The member's line in a panel: where the curve's offsets are taken from.
    std::pair<Vertex, Vertex> memberLine(const std::string& panel) const {
        for (const Element& e : svg) {
            if (e.panel == panel && e.name == "line" && e.attr("data-member") == "1") {
                const std::vector<double> g = geometry(e);
                return {{g[0], g[1]}, {g[2], g[3]}};
            }
        }
        ADD_FAILURE() << "no member line in " << panel;
        return {};
    }
};

// The M outline's vertices off the beam as (t along it, px below it).
std::vector<Vertex> momentCurve(const LoadedBeam& beam) {
    const Element* outline = beam.find("panel-moment", "diagram", "polygon");
    if (!outline) {
        ADD_FAILURE() << "no M diagram";
        return {};
    }
    const auto [a, b] = beam.memberLine("panel-moment");
    std::vector<Vertex> out;
    for (const Vertex& p : pointsOf(*outline)) out.push_back({(p.x - a.x) / (b.x - a.x), p.y - a.y});
    return out;
}

// M along the beam over its largest value, against t = x / L, for the
// loads of the table below: wL²/8 at mid-span; Pab/L under the point with
// straight lines either side; the triangle's cubic peaking at L/√3.
struct MomentCase {
    const char* name;
    Rows loads;
    double peakAt;  // t of the largest moment
    std::function<double(double)> shape;
    const char* largest;  // the printed cells: largest M and M at mid-span, kN·m
    const char* midspan;
};

TEST(MemberLoadDrawing, TheMomentCurveIsTheBeamFormulaWithItsPeakLabelled) {
    const double ta = 2.0 / 6;
    const std::vector<MomentCase> cases = {
        {"uniform 10 kN/m", {{"1", "1", "3", "-10", "", "", ""}}, 0.5,
         [](double t) { return 4 * t * (1 - t); }, "45.00", "45.00"},
        {"20 kN at 2 m", {{"1", "2", "3", "-20", "", "2", ""}}, ta,
         [ta](double t) { return t <= ta ? t / ta : (1 - t) / (1 - ta); }, "26.67", "20.00"},
        {"0 to 9 kN/m", {{"1", "3", "3", "0", "-9", "", ""}}, 1 / std::sqrt(3.0),
         [](double t) { return t * (1 - t * t) / (1 / std::sqrt(3.0) * (1 - 1.0 / 3)); }, "20.78", "20.25"},
    };
    for (const MomentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedBeam beam(c.loads);
        const std::vector<Vertex> curve = momentCurve(beam);
        ASSERT_GE(curve.size(), 18u);
        const auto peak = std::max_element(curve.begin(), curve.end(),
                                           [](const Vertex& p, const Vertex& q) { return p.y < q.y; });
        // Sagging is drawn below the beam, on its tension side; the peak is
        // a vertex exactly where the formula puts it, not a sample near it.
        // (The sheet writes px to a tenth: the tolerances are that.)
        ASSERT_GT(peak->y, 10);
        const auto atPeak = std::min_element(curve.begin(), curve.end(), [&](const Vertex& p, const Vertex& q) {
            return std::abs(p.x - c.peakAt) < std::abs(q.x - c.peakAt);
        });
        EXPECT_NEAR(atPeak->x, c.peakAt, 3e-4);
        EXPECT_EQ(atPeak->y, peak->y);
        for (const Vertex& p : curve) EXPECT_NEAR(p.y, peak->y * c.shape(p.x), 0.12) << "t=" << p.x;

        std::vector<std::string> spanLabels;
        for (const Element& e : beam.svg) {
            if (e.panel == "panel-moment" && e.name == "text" && !e.attr("data-at").empty()) {
                spanLabels.push_back(e.attr("data-at") + " " + e.text);
            }
        }
        std::vector<std::string> expected = {std::string("max ") + c.largest};
        if (c.peakAt != 0.5) expected.push_back(std::string("mid ") + c.midspan);
        EXPECT_EQ(spanLabels, expected);
    }
}

TEST(MemberLoadDrawing, ShearStepsUnderAPointLoad) {
    // 20 kN at 2 m of 6: 13.33 kN left of the load, -6.67 kN right of it.
    const LoadedBeam beam({{"1", "2", "3", "-20", "", "2", ""}});
    const Element* outline = beam.find("panel-shear", "diagram", "polygon");
    ASSERT_NE(outline, nullptr);
    const auto [a, b] = beam.memberLine("panel-shear");
    std::vector<double> atLoad;
    for (const Vertex& p : pointsOf(*outline)) {
        if (std::abs((p.x - a.x) / (b.x - a.x) - 2.0 / 6) < 3e-4) atLoad.push_back(p.y - a.y);
    }
    ASSERT_EQ(atLoad.size(), 2u);
    EXPECT_NEAR(atLoad[0] / atLoad[1], -2.0, 0.01);
    // Each end's figure is its own: the shear changes along the member.
    std::vector<std::string> figures;
    for (const Element& e : beam.svg) {
        if (e.panel == "panel-shear" && e.hasClass("value")) figures.push_back(e.attr("data-end") + " " + e.text);
    }
    EXPECT_EQ(figures, (std::vector<std::string>{"i 13.33", "j 6.67"}));
}

TEST(MemberLoadDrawing, AFixedEndedBeamBendsUnderItsLoadAndPeaksAtMidSpan) {
    // Neither end moves across the beam: all of the curve is the beam's own
    // deflection, w x²(L − x)² / 24EI, largest at mid-span.
    const LoadedBeam beam({{"1", "1", "3", "-10", "", "", ""}}, true);
    const Element* shape = nullptr;
    for (const Element& e : beam.svg) {
        if (e.panel == "panel-deformed" && e.name == "polyline" && e.hasClass("member")) shape = &e;
    }
    ASSERT_NE(shape, nullptr);
    const auto [a, b] = beam.memberLine("panel-deformed");
    const std::vector<Vertex> pts = pointsOf(*shape);
    ASSERT_GE(pts.size(), 5u);
    const auto low = std::max_element(pts.begin(), pts.end(), [](const Vertex& p, const Vertex& q) { return p.y < q.y; });
    const double peak = low->y - a.y;
    ASSERT_GT(peak, 10);  // down the sheet: the load is gravity
    EXPECT_NEAR((low->x - a.x) / (b.x - a.x), 0.5, 1e-6);
    for (const Vertex& p : pts) {
        const double t = (p.x - a.x) / (b.x - a.x);
        EXPECT_NEAR(p.y - a.y, peak * 16 * t * t * (1 - t) * (1 - t), 0.12) << "t=" << t;
    }
}

TEST(MemberLoadDrawing, LoadsAreArrowsAlongTheMemberWithTheirFigures) {
    const LoadedBeam beam({{"1", "1", "3", "-10", "", "", ""},
                           {"1", "2", "3", "-20", "", "2", ""},
                           {"1", "3", "1", "-4", "-8", "", ""},
                           {"1", "4", "", "77", "", "", ""}});
    std::vector<std::string> groups, texts;
    for (std::size_t k = 0; k < beam.svg.size(); ++k) {
        const Element& e = beam.svg[k];
        if (e.panel != "panel-loads" || !e.hasClass("member-load")) continue;
        if (e.name == "text") {
            texts.push_back(e.text);
            continue;
        }
        groups.push_back(e.attr("data-row") + " " + e.attr("data-kind") + " " + e.attr("data-value"));
        // Every arrow of these loads points down the sheet: its shaft's end
        // (where the head starts) lies below its tail.
        int arrows = 0;
        for (std::size_t j = k + 1; j < beam.svg.size(); ++j) {
            const Element& line = beam.svg[j];
            if (line.name != "line" || beam.svg[line.parent].parent != k) continue;
            const std::vector<double> g = geometry(line);
            EXPECT_GT(g[3], g[1]) << "row " << e.attr("data-row");
            EXPECT_NEAR(g[0], g[2], 1e-6);
            ++arrows;
        }
        EXPECT_GE(arrows, e.attr("data-kind") == "point" ? 1 : 4) << "row " << e.attr("data-row");
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"1 uniform -10.00", "2 point -20.00", "3 trapezoid -4.00",
                                                "4 self-weight 77.00"}));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"10.00 kN/m", "20.00 kN", "4.00 kN/m", "8.00 kN/m", "γ 77.00 kN/m³"}));
}

}  // namespace
}  // namespace pf::test

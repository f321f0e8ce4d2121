// Diagrams of values at the ends of double's range: loads and moments of
// 1e-307 to the smallest subnormal, a frame 1e-310 m across, forces and
// coordinates near the largest doubles. The scales are ratios, so the
// drawing is the ordinary one, with finite numbers only.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "report/frame_diagram.h"
#include "report/reactions.h"
#include "report_fixture.h"
#include "svg_reader.h"
#include "tables/number_format.h"

namespace pf::test {
namespace {

// The frame with its coordinates and lengths times c, its forces times f
// and its displacements times d (moments times f·c, rotations times d / c),
// and its reactions to match: a frame of the same shape, scaled. Its cells
// are those a run would print of the scaled values (forces of 1e303 kN
// print 304 digits), so that the sheet's figures are as long as they get.
FrameResult scaled(FrameResult r, double c, double f, double d) {
    for (std::size_t k = 0; k < r.nodes.size(); ++k) {
        const NodeResult& n = r.nodes[k];
        const double x = n.displacement[0] * d, y = n.displacement[1] * d, turn = n.displacement[2] * (d / c);
        r.printed.displacement[k] = {formatFixed2(x), formatFixed2(y), formatFixed2(turn)};
        r.printed.rotationMilli[k] = rotationMilliText(turn);
        const auto& m = n.reaction;
        r.printed.reaction[k] = {formatFixed2(m[0] * f), formatFixed2(m[1] * f), formatFixed2(m[2] * f * c / 100)};
    }
    for (std::size_t e = 0; e < r.members.size(); ++e) {
        const auto& q = r.members[e].localForce;
        auto& row = r.printed.member[e];
        for (std::size_t p = 0; p < 6; ++p) {
            row[p + 1] = formatFixed2(p == 2 || p == 5 ? q[p] * f * c / 100 : q[p] * f);
        }
    }
    const auto& t = r.printed.reactionTotal;  // -20.00, 0.00, 35.48 before scaling
    r.printed.reactionTotal = {formatFixed2(std::stod(t[0]) * f), formatFixed2(std::stod(t[1]) * f),
                               formatFixed2(std::stod(t[2]) * f * c)};
    for (NodeResult& n : r.nodes) {
        n.x *= c;
        n.y *= c;
        n.load = {n.load[0] * f, n.load[1] * f, n.load[2] * f * c};
        n.displacement = {n.displacement[0] * d, n.displacement[1] * d, n.displacement[2] * (d / c)};
    }
    for (MemberResult& m : r.members) {
        m.length *= c;
        for (int e = 0; e < 2; ++e) {
            const std::size_t o = static_cast<std::size_t>(3 * e);
            m.localDisp[o] *= d;
            m.localDisp[o + 1] *= d;
            m.localDisp[o + 2] *= d / c;
            m.localForce[o] *= f;
            m.localForce[o + 1] *= f;
            m.localForce[o + 2] *= f * c;
            m.globalForce[o] *= f;
            m.globalForce[o + 1] *= f;
            m.globalForce[o + 2] *= f * c;
        }
    }
    return r;
}

std::vector<Reaction> scaled(std::vector<Reaction> rs, double c, double f) {
    for (Reaction& r : rs) {
        r.rx *= f;
        r.ry *= f;
        r.m *= f * c;
        r.cells = {formatFixed2(r.rx), formatFixed2(r.ry), formatFixed2(r.m / 100)};
    }
    return rs;
}

// The shapes of the force and deformed panels, by panel and member.
std::map<std::string, std::vector<double>> shapes(const std::vector<Element>& doc) {
    std::map<std::string, std::vector<double>> out;
    for (const auto& e : doc) {
        if ((e.hasClass("diagram") || (e.panel == "panel-deformed" && e.hasClass("member"))) &&
            !e.attr("data-member").empty()) {
            out[e.panel + " " + e.attr("data-member")] = geometry(e);
        }
    }
    return out;
}

TEST(ExtremeValues, DrawTheOrdinaryShapesWithFiniteNumbers) {
    FinishedRun run(workedExamples()[5]);  // the portal frame
    ASSERT_TRUE(run.run());
    const FrameResult base = run.frame();
    const std::vector<Reaction> reactions = supportReactions(base);
    const auto reference = shapes(parseXml(frameDiagramSvg(base, reactions)));
    ASSERT_EQ(reference.size(), 12u);  // 3 members in M, Q, N and 変形図

    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* name;
        double c, f, d;
        double tolerance;        // px: a subnormal keeps few digits
        bool figuresFit = true;  // the 300 digits of 1e300 kN find no room
    };
    const Case cases[] = {
        {"loads of 1e-307", 1, 1e-307, 1e-307, 0.11},
        {"loads of 1e-320", 1, 1e-320 / 20, 1e-320, 0.6},
        {"loads of a few subnormal steps", 1, 8 * tiny, 8 * tiny, 30},
        {"a frame 1e-310 m across", 1e-310 / 4, 1, 1e-310 / 4, 0.11},
        {"forces near the largest double", 1, 1e303, 1e300, 0.11, false},
        {"coordinates near the largest double", 1e302, 1, 1e302, 0.11, false},
        {"displacements near the largest double", 1, 1, 1e306, 0.11},
    };
    for (const Case& c : cases) {
        const FrameResult frame = scaled(base, c.c, c.f, c.d);
        std::string svg;
        ASSERT_NO_THROW(svg = frameDiagramSvg(frame, scaled(reactions, c.c, c.f), {"extreme.rix", "2026-12-13"}))
            << c.name;
        const auto doc = parseXml(svg);
        ASSERT_FALSE(doc.empty()) << c.name;
        for (const auto& e : doc) {
            for (const double v : geometry(e)) {
                ASSERT_TRUE(std::isfinite(v) && std::abs(v) < 1e5) << c.name << " <" << e.name << "> " << v;
            }
        }
        EXPECT_EQ(svg.find("nan"), std::string::npos) << c.name;
        EXPECT_EQ(svg.find("inf"), std::string::npos) << c.name;
        // Not blank: every member's M, Q, N and deformed shape as at the
        // ordinary size.
        const auto got = shapes(doc);
        ASSERT_EQ(got.size(), reference.size()) << c.name;
        for (const auto& [key, ref] : reference) {
            const auto& g = got.at(key);
            ASSERT_EQ(g.size(), ref.size()) << c.name << " " << key;
            for (std::size_t k = 0; k < g.size(); ++k)
                EXPECT_NEAR(g[k], ref[k], c.tolerance) << c.name << " " << key << " " << k;
        }
        if (c.figuresFit) {
            EXPECT_NE(svg.find("data-dropped-labels=\"0\""), std::string::npos) << c.name;
        }
        EXPECT_EQ(overlappingTexts(doc), std::vector<std::string>{}) << c.name;
    }
}

// The magnification of a frame that barely moves is beyond any double; it
// is written as the power of ten it is.
TEST(ExtremeValues, MagnificationsBeyondDoubleAreWrittenOut) {
    FinishedRun run(workedExamples()[5]);
    ASSERT_TRUE(run.run());
    // 4e300 m across, swaying 3.49e-20 cm: the sway is 1e-320 of the frame,
    // against 5 for the frame as typed.
    const std::string svg = frameDiagramSvg(scaled(run.frame(), 1e300, 1, 1e-20), {});
    const std::string note = svg.substr(svg.find("変形倍率 ×"), 40);
    EXPECT_EQ(note.rfind("変形倍率 ×5e+320　", 0), 0u) << note;
}

// rsvg-convert draws the smallest values' sheet.
TEST(ExtremeValues, TinyValuesRender) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    }
    FinishedRun run(workedExamples()[5]);
    ASSERT_TRUE(run.run());
    const FrameResult frame = scaled(run.frame(), 1e-310 / 4, 1e-320 / 20, 1e-322);
    const std::string dir = ::testing::TempDir();
    // Named for this process, so that two test runs at once keep apart.
    const std::string stem = dir + "planeframe-tiny-" + std::to_string(::getpid());
    const std::string svg = stem + ".svg", png = stem + ".png";
    std::ofstream(svg, std::ios::binary) << frameDiagramSvg(frame, {});
    EXPECT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + svg + "' 2>&1").c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace pf::test

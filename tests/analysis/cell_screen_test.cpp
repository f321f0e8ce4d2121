#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/cell_screen.h"
#include "analysis/double_double.h"
#include "analysis/exact_geometry.h"
#include "analysis_fixture.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"
#include "tables/cell_value.h"
#include "tables/number_format.h"

namespace pf::test {
namespace {

// The first look at the printed cells, in doubles: whatever it clears must
// be the exact cells of the model as typed (the 96-digit reference), and
// it must clear ordinary frames, or the run pays for the full check on
// every solve.

// A whole number from lo to hi with `places` of its digits after the point.
std::string decimal(std::mt19937& rng, int lo, int hi, int places) {
    const int v = std::uniform_int_distribution(lo, hi)(rng);
    int scale = 1;
    for (int p = 0; p < places; ++p) scale *= 10;
    const int a = v < 0 ? -v : v;
    char buf[32];
    if (places == 0) {
        std::snprintf(buf, sizeof buf, "%d", v);
    } else {
        std::snprintf(buf, sizeof buf, "%s%d.%0*d", v < 0 ? "-" : "", a / scale, places, a % scale);
    }
    return buf;
}

// A whole number of millimetres as metres: 12345 -> "12.345".
std::string metresFromMillimetres(long long mm) { return metresFromTenthMillimetres(10 * mm); }

// Frames of 1 to 4 bays and 1 to 5 storeys with spans, heights, sections
// and loads typed with up to three decimals, bases fixed or pinned, some
// beams pinned at an end; the whole frame moved `offsetKm` km from the
// origin (along a slope of 1/3).
std::vector<FamilyFrame> ordinaryFrames(unsigned seed, int count, long long offsetKm = 0) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    std::vector<FamilyFrame> out;
    for (int n = 0; n < count; ++n) {
        FamilyFrame f;
        f.name = "Ordinary" + std::to_string(seed) + "_" + std::to_string(n) + "_at_" + std::to_string(offsetKm) + "km";
        const int bays = uniform(1, 4), storeys = uniform(1, 5);
        std::vector<long long> xs{0}, ys{0};  // mm
        for (int b = 0; b < bays; ++b) xs.push_back(xs.back() + uniform(3000, 9000));
        for (int s = 0; s < storeys; ++s) ys.push_back(ys.back() + uniform(2500, 4500));
        const long long x0 = offsetKm * 1000000, y0 = x0 / 3;
        const bool pinnedBases = uniform(0, 2) == 0;
        for (int s = 0; s <= storeys; ++s) {
            for (int b = 0; b <= bays; ++b) {
                const bool base = s == 0;
                const std::string px = base ? "0" : b == 0 ? decimal(rng, 0, 2000, 2) : "0";
                const std::string py = base ? "0" : decimal(rng, -9000, 0, 2);
                f.nodes.push_back({metresFromMillimetres(x0 + xs[static_cast<std::size_t>(b)]),
                                   metresFromMillimetres(y0 + ys[static_cast<std::size_t>(s)]), base ? "1" : "0",
                                   base ? "1" : "0", base && !pinnedBases ? "1" : "0", px, py,
                                   uniform(0, 4) == 0 ? decimal(rng, -500, 500, 1) : "0"});
            }
        }
        auto node = [&](int s, int b) { return std::to_string(s * (bays + 1) + b + 1); };
        for (int s = 0; s < storeys; ++s) {
            for (int b = 0; b <= bays; ++b) {
                f.members.push_back({node(s, b), node(s + 1, b), "1", "1", "20500", decimal(rng, 5000, 30000, 2),
                                     decimal(rng, 10000, 900000, 1)});
            }
            for (int b = 0; b < bays; ++b) {
                const int pin = uniform(0, 5);
                f.members.push_back({node(s + 1, b), node(s + 1, b + 1), pin == 0 ? "0" : "1", pin == 1 ? "0" : "1",
                                     "20500", decimal(rng, 3000, 20000, 2), decimal(rng, 10000, 900000, 1)});
            }
        }
        out.push_back(finish(f));
    }
    return out;
}

// The frame moved by (dx, dy) tenths of a millimetre.
FamilyFrame moved(FamilyFrame f, std::int64_t dx, std::int64_t dy) {
    auto shift = [](const std::string& metres, std::int64_t by) {
        return metresFromTenthMillimetres(static_cast<std::int64_t>(std::llround(std::stod(metres) * 10000)) + by);
    };
    for (auto& row : f.nodes) row[0] = shift(row[0], dx), row[1] = shift(row[1], dy);
    f.name += "_moved_" + metresFromTenthMillimetres(dx) + "m";
    return f;
}

struct Screened {
    bool solved = false;
    bool cleared = false;
    int wrongDoubleCells = 0;
    double margin = 0;
};

// The run without the check, as the doubles print it, then the screen on
// it, and the cells against the reference.
Screened screen(const FamilyFrame& f) {
    Screened out;
    AnalysisRig rig;
    RunInternals::checkResults(rig.command, false);
    rig.type(f.np, f.nodes, f.ne, f.members);
    if (!rig.command.run()) return out;
    out.solved = true;
    CellScreen s;
    out.cleared = RunInternals::screenAgain(rig.command.stages(), s);
    out.margin = s.report().closestMargin;
    const ReferenceResult ref = referenceSolve(f.nodes, f.members);
    const int np = static_cast<int>(f.nodes.size()), ne = static_cast<int>(f.members.size());
    out.wrongDoubleCells = compareCells(ref, rig.displacements(np), rig.forces(ne)).wrong;
    const FrameSolution& solution = *rig.command.solution();
    for (std::size_t k = 0; k < ref.reaction.size(); ++k) {
        for (int d = 0; d < 3; ++d) {
            const double v = d == 2 ? solution.reaction[k][d] / 100 : solution.reaction[k][d];
            out.wrongDoubleCells += !ref.reaction[k][d].accepts(formatFixed2(v));
        }
    }
    return out;
}

TEST(CellScreen, ClearsNoWrongCellAndOrdinaryFramesWithRoom) {
    std::vector<FamilyFrame> nearMechanisms;
    for (const char* depth : {"0.1", "0.05", "0.01"}) nearMechanisms.push_back(prattTruss(depth));
    for (const char* link : {"0.01", "0.001", "0.0001"}) nearMechanisms.push_back(rigidLink(link));
    for (std::int64_t km : {0, 10, 1000}) nearMechanisms.push_back(twoBars(km * 1000 * 10000, 1));
    for (const FamilyFrame& f : randomNearMechanisms(5, 16)) nearMechanisms.push_back(f);
    // Far from the origin, the doubles' coordinates are a slightly other
    // frame, which the double residual does not see.
    for (const char* depth : {"2", "1", "0.5", "0.2"}) {
        for (std::int64_t km : {100, 1000}) nearMechanisms.push_back(moved(prattTruss(depth), km * 10000000 + 1234, 7));
    }
    for (const FamilyFrame& f : ordinaryFrames(3, 10, 3000)) nearMechanisms.push_back(f);
    // A vee 1000 km out whose coordinates no double holds: 6 of its double
    // cells are wrong, from the model's distance alone.
    nearMechanisms.push_back(moved(twoBars(std::int64_t{1000} * 10000000, 1), 1, 3));
    // A slender cantilever 0.5 m long 1000 km out, pulled along its axis:
    // the doubles' coordinates turn it by about 1e-10, enough to move its
    // tip across by more than a printed digit (one cell is wrong), which
    // the double residual cannot see; only the bound on the model's
    // distance can.
    nearMechanisms.push_back(finish({"SlenderCantileverFarOut",
                                     "",
                                     "",
                                     {{"1000000.1234", "999999.4567", "1", "1", "1", "0", "0", "0"},
                                      {"1000000.6234", "999999.4570", "0", "0", "0", "100000", "60", "0"}},
                                     {{"1", "2", "1", "1", "20500", "100", "0.0001"}}}));
    int wrongFrames = 0, clearedNear = 0;
    double leastNear = HUGE_VAL;
    for (const FamilyFrame& f : nearMechanisms) {
        const Screened s = screen(f);
        ASSERT_TRUE(s.solved) << f.name;
        if (s.wrongDoubleCells > 0) ++wrongFrames;
        EXPECT_FALSE(s.cleared && s.wrongDoubleCells > 0)
            << f.name << ": " << s.wrongDoubleCells << " wrong cells cleared";
        if (s.cleared) ++clearedNear, leastNear = std::min(leastNear, s.margin);
    }
    std::printf("near mechanisms: %d of %zu cleared, the nearest cell %.3g bounds from its boundary\n", clearedNear,
                nearMechanisms.size(), leastNear);
    EXPECT_GT(wrongFrames, 0);  // what the screen is there to catch

    std::vector<FamilyFrame> ordinary = ordinaryFrames(1, 40);
    for (const FamilyFrame& f : ordinaryFrames(2, 10, 100)) ordinary.push_back(f);
    for (const WorkedExample& ex : workedExamples()) {
        ordinary.push_back({ex.name, ex.npText, ex.neText, ex.nodeRows, ex.memberRows, false});
    }
    int solved = 0, cleared = 0;
    double least = HUGE_VAL;
    for (const FamilyFrame& f : ordinary) {
        const Screened s = screen(f);
        if (!s.solved) continue;
        ++solved;
        EXPECT_EQ(s.wrongDoubleCells, 0) << f.name;
        cleared += s.cleared;
        if (s.cleared) least = std::min(least, s.margin);
    }
    std::printf("ordinary frames: %d of %d cleared, the nearest cell %.3g bounds from its boundary\n", cleared, solved,
                least);
    EXPECT_GE(solved, 40);
    EXPECT_GE(cleared, solved * 9 / 10);
}

// 部材長 is the exact length rounded; on ordinary frames, at the origin and
// 3000 km out, it is the figure the table's single-precision length gave.
// Their loads ×1e8 and ×1e10: every frame either refused or shown with
// every cell the reference's.
TEST(CellScreen, OrdinaryFramesKeepTheirLengthsAndLargeLoadsShowNoWrongCell) {
    std::vector<FamilyFrame> ordinary = ordinaryFrames(5, 12);
    for (const FamilyFrame& f : ordinaryFrames(6, 4, 3000)) ordinary.push_back(f);
    int lengths = 0;
    for (const FamilyFrame& f : ordinary) {
        AnalysisRig rig;
        rig.type(f.np, f.nodes, f.ne, f.members);
        ASSERT_TRUE(rig.command.run()) << f.name;
        const Rows forces = rig.forces(static_cast<int>(f.members.size()));
        for (std::size_t m = 0; m < f.members.size(); ++m) {
            const auto& i = f.nodes[static_cast<std::size_t>(std::stoi(f.members[m][0]) - 1)];
            const auto& j = f.nodes[static_cast<std::size_t>(std::stoi(f.members[m][1]) - 1)];
            // The coordinates are whole millimetres: the length in mm, exactly.
            const long double dx = std::llround((std::stold(j[0]) - std::stold(i[0])) * 1000);
            const long double dy = std::llround((std::stold(j[1]) - std::stold(i[1])) * 1000);
            const double cm = static_cast<double>(std::sqrt(dx * dx + dy * dy) / 10);
            EXPECT_EQ(forces[m][0], formatFixed2(static_cast<float>(cm) / 100.0f)) << f.name << " member " << m + 1;
            ++lengths;
        }
    }
    EXPECT_GT(lengths, 100);

    for (const char* scale : {"e8", "e10"}) {
        int shown = 0, refused = 0;
        for (FamilyFrame f : ordinaryFrames(7, 10)) {
            for (auto& row : f.nodes) {
                for (std::size_t d = 5; d <= 7; ++d) {
                    if (row[d] != "0") row[d] += scale;
                }
            }
            const ReferenceResult ref = referenceSolve(f.nodes, f.members);
            AnalysisRig rig;
            rig.type(f.np, f.nodes, f.ne, f.members);
            if (!rig.command.run()) {
                ++refused;
                continue;
            }
            ++shown;
            const CellComparison c = compareCells(ref, rig.displacements(static_cast<int>(f.nodes.size())),
                                                  rig.forces(static_cast<int>(f.members.size())));
            EXPECT_EQ(c.wrong, 0) << f.name << " loads " << scale << ": " << c.firstWrong;
        }
        std::printf("ordinary frames, loads %s: %d shown, %d refused\n", scale, shown, refused);
    }
}

// A coordinate is taken as exact only when it is: 100 times its text,
// compared in double-double (exact for texts this short).
TEST(CellScreen, CoordinatesAreExactOnlyWhenTheyAre) {
    struct Case {
        const char* text;
        bool exact;
    };
    for (const Case& c : std::vector<Case>{{"6", true},
                                           {"3.5", true},
                                           {"0.1", true},  // 10 cm, and 0.1·100 rounds to 10
                                           {"0.29", false},
                                           {"12.345", true},  // 1234.5 cm: 12.345·100 rounds to it
                                           {"0.123", false},
                                           {"-54.125", true},
                                           {"0", true},
                                           {"1e-330", false},          // underflows to 0
                                           {"12345678901.25", false},  // too long to tell
                                           {"\xef\xbc\x96", true}}) {  // ６
        const double cm = realCellValue(c.text) * 100;
        const double bound = coordinateError(cm, c.text);
        EXPECT_EQ(bound == 0, c.exact) << c.text;
    }
    std::mt19937 rng(7);
    int exact = 0;
    for (int n = 0; n < 200000; ++n) {
        const int places = std::uniform_int_distribution(0, 5)(rng);
        const std::string text = decimal(rng, -99999999, 99999999, places);
        const double cm = realCellValue(text) * 100;
        const std::optional<DoubleDouble> typed = ExactDecimal::quickValue(text, 2);
        ASSERT_TRUE(typed) << text;
        const double error = std::fabs((*typed - DoubleDouble(cm)).toDouble());
        ASSERT_LE(error, coordinateError(cm, text)) << text;
        exact += coordinateError(cm, text) == 0;
    }
    EXPECT_GT(exact, 0);
}

// A cell holds one number for every reader of it. The run reads "０．１"
// (what a Japanese input method types) as 0.1; the exact re-reading of the
// typed texts for the check once refused it, and a shallow truss the run
// had solved was reported as 不安定架構です。. Typed either way, the frame
// prints the same cells.
TEST(CellScreen, FullWidthTextIsTheSameNumberForTheRunAndItsCheck) {
    const FamilyFrame ascii = prattTruss("0.1");
    FamilyFrame wide = ascii;
    const int topFirst = static_cast<int>(wide.nodes.size()) / 2;
    for (std::size_t k = static_cast<std::size_t>(topFirst); k < wide.nodes.size(); ++k) wide.nodes[k][1] = "０．１";
    wide.nodes.back()[0] = "２４００";
    wide.members.front()[4] = "２．０５Ｅ４";
    wide.nodes[1][6] = "－１０";
    const int np = static_cast<int>(ascii.nodes.size()), ne = static_cast<int>(ascii.members.size());
    AnalysisRig typedAscii, typedWide;
    typedAscii.type(ascii.np, ascii.nodes, ascii.ne, ascii.members);
    typedWide.type(wide.np, wide.nodes, wide.ne, wide.members);
    ASSERT_TRUE(typedAscii.command.run());
    ASSERT_TRUE(typedWide.command.run()) << typedWide.desktop.messages.front().text;
    EXPECT_EQ(typedWide.displacements(np), typedAscii.displacements(np));
    EXPECT_EQ(typedWide.forces(ne), typedAscii.forces(ne));
}

}  // namespace
}  // namespace pf::test

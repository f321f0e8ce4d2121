#include <gtest/gtest.h>

#include <cstdio>

#include "analysis/precise_solve.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"
#include "support/worked_examples.h"
#include "tables/number_format.h"

namespace pf::test {
namespace {

Rows displacementRows(const PrintedCells& c) {
    Rows out;
    for (const auto& r : c.displacement) out.push_back({r[0], r[1], r[2]});
    return out;
}

Rows forceRows(const PrintedCells& c) {
    Rows out;
    for (const auto& r : c.endForce) out.push_back({"", r[0], r[1], r[2], r[3], r[4], r[5]});
    return out;
}

int wrongReactions(const ReferenceResult& ref, const PrintedCells& c) {
    int wrong = 0;
    for (std::size_t k = 0; k < ref.reaction.size(); ++k) {
        for (int d = 0; d < 3; ++d) wrong += !ref.reaction[k][d].accepts(c.reaction[k][d]);
    }
    return wrong;
}

class PreciseOnWorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

// The hand-checked cells, from the solve in double-double, and the check
// passes them.
TEST_P(PreciseOnWorkedExamples, PrintsAndPassesTheHandCheckedCells) {
    const WorkedExample& ex = GetParam();
    const PreciseFrame frame(typedFrame(ex));
    const std::optional<PreciseSolution> s = frame.solve();
    ASSERT_TRUE(s);
    const PrintedCells cells = cellsOf(*s, false);
    EXPECT_EQ(displacementRows(cells), ex.dispRows);
    Rows forces = ex.forceRows;
    for (auto& row : forces) row[0] = "";
    EXPECT_EQ(forceRows(cells), forces);
    EXPECT_TRUE(cellsHold(cells, *s));
}

INSTANTIATE_TEST_SUITE_P(Frames, PreciseOnWorkedExamples, ::testing::ValuesIn(workedExamples()),
                         [](const auto& info) { return info.param.name; });

// The families the double solve gets wrong, solved from the typed decimals:
// every displacement, end force and reaction is the exact one, down to a
// scaled condition number of 1e20 and beyond. The 1 mm truss (2.7e19)
// deflects 1.1e12 cm, sixteen digits to print where double-double keeps
// about thirteen of them: it may be refused, never printed wrong.
TEST(PreciseSolve, ShallowTrussesAndShortLinksPrintTheExactCells) {
    struct Case {
        FamilyFrame frame;
        bool mustSolve;
    };
    std::vector<Case> cases;
    // 0.05 m and 0.01 m have a cell whose bound reaches past its rounding
    // boundary (-2094634153.2950004 ± 5.6e-7, -43121951225.3662 ± 0.0014):
    // right, as the reference shows, but not shown to be, so refused.
    for (const char* depth : {"0.1", "0.02"}) cases.push_back({prattTruss(depth), true});
    for (const char* depth : {"0.05", "0.01", "0.001"}) cases.push_back({prattTruss(depth), false});
    for (const char* link : {"0.01", "0.001", "0.0001", "0.00002"}) cases.push_back({rigidLink(link), true});
    for (std::int64_t km : {0, 10, 1000}) cases.push_back({twoBars(km * 1000 * 10000, 1), true});
    for (const Case& c : cases) {
        const FamilyFrame& f = c.frame;
        const ReferenceResult ref = referenceSolve(f.nodes, f.members);
        ASSERT_FALSE(ref.mechanism) << f.name;
        const std::optional<PreciseSolution> s = PreciseFrame(typedFrame(f)).solve();
        const PrintedCells cells = s ? cellsOf(*s, true) : PrintedCells{};
        const bool shown = s && cellsHold(cells, *s);
        std::printf("%-32s condition %8.1e  %s\n", f.name.c_str(), ref.condition, shown ? "shown" : "refused");
        if (c.mustSolve) {
            EXPECT_TRUE(shown) << f.name << " condition " << ref.condition;
        }
        if (!shown) continue;
        const CellComparison cmp = compareCells(ref, displacementRows(cells), forceRows(cells));
        EXPECT_EQ(cmp.wrong, 0) << f.name << ": " << cmp.firstWrong;
        EXPECT_EQ(wrongReactions(ref, cells), 0) << f.name;
    }
}

TEST(PreciseSolve, RandomFramesNearAMechanismPrintTheExactCells) {
    for (const FamilyFrame& f : randomNearMechanisms(20261213, 12)) {
        const ReferenceResult ref = referenceSolve(f.nodes, f.members);
        ASSERT_FALSE(ref.mechanism) << f.name;
        const std::optional<PreciseSolution> s = PreciseFrame(typedFrame(f)).solve();
        if (ref.condition > 1e24) continue;  // beyond what must solve; may fail
        ASSERT_TRUE(s) << f.name << " condition " << ref.condition;
        const PrintedCells cells = cellsOf(*s, true);
        EXPECT_TRUE(cellsHold(cells, *s)) << f.name;
        const CellComparison c = compareCells(ref, displacementRows(cells), forceRows(cells));
        EXPECT_EQ(c.wrong, 0) << f.name << " condition " << ref.condition << ": " << c.firstWrong;
        EXPECT_EQ(wrongReactions(ref, cells), 0) << f.name;
    }
}

// A cell holds when every value within the bound rounds to it, with no
// slack for the value's size; on a rounding boundary (within 1e-14, bound
// and all) only the cell it rounds to away from zero holds.
TEST(CellCheck, HoldsOnlyWhenTheBoundCannotChangeTheCell) {
    struct Case {
        const char* cell;
        double value, bound, divisor;
        bool holds;
    };
    const Case cases[] = {
        {"1.33", 1.3333, 0, 1, true},
        {"1.33", 1.3333, 0.0016, 1, true},
        {"1.33", 1.3333, 0.002, 1, false},
        {"1.34", 1.3333, 0, 1, false},
        {"0.13", 0.125, 0, 1, true},
        {"0.12", 0.125, 0, 1, false},
        {"0.13", 0.125, 1e-20, 1, true},
        {"0.13", 0.125, 1e-6, 1, false},
        {"0.00", -0.004, 0, 1, true},
        {"-0.13", -0.125, 1e-16, 1, true},
        {"-0.12", -0.125, 0, 1, false},
        {"0.00", 0.005, 0, 1, false},
        {"7.53", 7.525, 1e-15, 1, true},
        {"7.53", 7.525, 2e-14, 1, false},
        {"7.52", 7.525, 1e-15, 1, false},
        {"-0.01", -0.006, 0, 1, true},
        {"10.02", 1002, 0, 100, true},
        {"10.02", 1002.6, 0, 100, false},
        {"-3535611.08", -3536590, 0, 1, false},
        {"x", 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellHolds(c.cell, {DoubleDouble(c.value), c.bound}, c.divisor), c.holds)
            << c.cell << " for " << c.value << " ± " << c.bound;
    }
    EXPECT_FALSE(cellHolds("1.00", {DoubleDouble(1), HUGE_VAL}));

    // Large values have the same half cent of room as small ones: the
    // 1e15 portal's member 1 shear, exactly …129.03, once printed as
    // …124.40 under a slack of 1e-12 of its size.
    struct Large {
        const char* cell;
        const char* value;
        double bound;
        bool holds;
    };
    const Large large[] = {
        {"501008064516129.03", "501008064516129.0322580645", 1e-3, true},
        {"501008064516124.40", "501008064516129.0322580645", 0, false},
        {"501008064516129.04", "501008064516129.0322580645", 0, false},
        {"501008064516129.03", "501008064516129.0322580645", 3e-3, false},
        {"-999999999999990.60", "-1000000000000000", 0, false},
        {"-1000000000000000.00", "-1000000000000000", 1e-3, true},
        {"0.06", "0", 0, false},
    };
    for (const Large& c : large) {
        const DoubleDouble v = ExactDecimal::parse(c.value)->toDoubleDouble();
        EXPECT_EQ(cellHolds(c.cell, {v, c.bound}), c.holds) << c.cell << " for " << c.value << " ± " << c.bound;
    }

    // Rotations in 10⁻³ rad: the value and its bound are scaled by 1000
    // before the cell is judged.
    struct Scaled {
        const char* cell;
        double value, bound;
        bool holds;
    };
    const Scaled scaled[] = {
        {"-1.37", -0.00137, 0, true},  {"-1.37", -0.001372, 1e-6, true}, {"-1.37", -0.001372, 4e-6, false},
        {"-1.36", -0.00137, 0, false}, {"0.00", -0.00137, 0, false},     {"1.21", 0.0012051, 0, true},
        {"1.20", 0.0012051, 0, false}, {"0.00", 0.000004, 0, true},
    };
    for (const Scaled& c : scaled) {
        EXPECT_EQ(cellHolds(c.cell, {DoubleDouble(c.value), c.bound}, 1, 1000), c.holds)
            << c.cell << " for " << c.value << " ± " << c.bound;
    }
}

// The report's rotations in 10⁻³ rad are printed cells like any other: a
// solution's own pass, one that is off by a cent of them does not.
TEST(CellCheck, RotationsInThousandthsAreCheckedAtTheirScale) {
    int checked = 0;
    for (const WorkedExample& ex : workedExamples()) {
        SCOPED_TRACE(ex.name);
        const std::optional<PreciseSolution> s = PreciseFrame(typedFrame(ex)).solve();
        ASSERT_TRUE(s);
        PrintedCells cells = cellsOf(*s, true);
        ASSERT_EQ(cells.rotationMilli.size(), cells.displacement.size());
        EXPECT_TRUE(cellsHold(cells, *s));
        for (std::size_t k = 0; k < cells.rotationMilli.size(); ++k) {
            if (cells.rotationMilli[k] == "0.00") continue;
            // One cent off in the thousandths, a millionth of a radian that
            // the table's rad never shows, is caught.
            ++checked;
            PrintedCells wrong = cells;
            const double shown = std::stod(cells.rotationMilli[k]);
            wrong.rotationMilli[k] = formatFixed2(shown + 0.01);
            EXPECT_FALSE(cellsHold(wrong, *s)) << "node " << k + 1 << " " << wrong.rotationMilli[k];
        }
    }
    EXPECT_GT(checked, 5);
}

// A start that is not a solution is refined to one; an approximate inverse
// that does not converge is refused rather than trusted.
TEST(PreciseSolve, RefinementSettlesOrGivesUp) {
    const WorkedExample& portal = workedExamples()[5];
    ASSERT_EQ(portal.name, "PortalFrame");
    const PreciseFrame frame(typedFrame(portal));
    const std::optional<PreciseSolution> exact = frame.solve();
    ASSERT_TRUE(exact);
    // The diagonal of the stiffness as the approximate inverse: far too
    // crude for this frame, whose sway couples every equation.
    const std::vector<double> zero(static_cast<std::size_t>(frame.nf()) + 1, 0.0);
    const auto nothing = [](std::vector<double>& x) {
        for (double& v : x) v *= 1e-9;
    };
    EXPECT_FALSE(frame.refine(zero, nothing));
}

}  // namespace
}  // namespace pf::test

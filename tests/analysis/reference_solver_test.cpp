#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/exact_geometry.h"
#include "analysis/member_loads.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"
#include "support/worked_examples.h"

namespace pf::test {
namespace {

// The reference is only as good as its agreement with answers known
// without it: the hand-checked frames, a hand formula, equilibrium, and
// frames that are mechanisms by construction.

class ReferenceOnWorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(ReferenceOnWorkedExamples, AcceptsEveryHandCheckedCell) {
    const WorkedExample& ex = GetParam();
    const ReferenceResult ref = referenceSolve(ex.nodeRows, ex.memberRows);
    ASSERT_FALSE(ref.mechanism);
    const CellComparison c = compareCells(ref, ex.dispRows, ex.forceRows);
    EXPECT_EQ(c.wrong, 0) << c.firstWrong;
    EXPECT_EQ(c.total, 3 * static_cast<int>(ex.dispRows.size()) + 6 * static_cast<int>(ex.forceRows.size()));
}

INSTANTIATE_TEST_SUITE_P(Frames, ReferenceOnWorkedExamples, ::testing::ValuesIn(workedExamples()),
                         [](const auto& info) { return info.param.name; });

// A 3 m cantilever: tip deflection P·L³/(3·E·I) = -10 · 300³ / (3 · 20000 ·
// 1234.5) = -3.6452... cm, rotation P·L²/(2·E·I) = -0.01822...; the
// support holds 10 kN and 30 kN·m, and a value exactly on a rounding
// boundary (a 0.125 kN·m moment) accepts both neighbours.
TEST(ReferenceSolver, MatchesHandFormulasAndKeepsBothNeighboursOnABoundary) {
    const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"3", "0", "0", "0", "0", "0", "-10", "0.125"}};
    const Rows members = {{"1", "2", "1", "1", "20000", "100", "1234.5"}};
    const ReferenceResult ref = referenceSolve(nodes, members);
    ASSERT_FALSE(ref.mechanism);
    const double P = -10, L = 300, EI = 20000 * 1234.5, M = 12.5;
    EXPECT_NEAR(ref.displacementValue[1][1], P * L * L * L / (3 * EI) + M * L * L / (2 * EI), 1e-12);
    EXPECT_NEAR(ref.displacementValue[1][2], P * L * L / (2 * EI) + M * L / EI, 1e-14);
    EXPECT_EQ(ref.reaction[0][1].nearest, "10.00");
    // 30 - 0.125, exactly 29.875, and the J-end moment 0.125: boundaries.
    EXPECT_TRUE(ref.reaction[0][2].accepts("29.88") && ref.reaction[0][2].accepts("29.87"));
    EXPECT_TRUE(ref.endForce[0][5].accepts("0.13") && ref.endForce[0][5].accepts("0.12"));
    EXPECT_FALSE(ref.endForce[0][5].accepts("0.14"));
    EXPECT_TRUE(ref.endForce[0][4].other.empty());
    EXPECT_TRUE(std::isfinite(ref.condition) && ref.condition >= 1);
}

TEST(ReferenceSolver, FindsTheMechanismsBuiltAsSuchAndTheNodesThatMove) {
    for (std::int64_t offset : {std::int64_t{0}, std::int64_t{10000} * 10000, std::int64_t{1000000} * 10000}) {
        const FamilyFrame bars = twoBars(offset);
        const ReferenceResult ref = referenceSolve(bars.nodes, bars.members);
        EXPECT_TRUE(ref.mechanism) << bars.name;
        EXPECT_EQ(ref.movingNodes, std::vector<int>{2}) << bars.name;
        const FamilyFrame hinges = threeHingeLine(offset);
        const ReferenceResult h = referenceSolve(hinges.nodes, hinges.members);
        EXPECT_TRUE(h.mechanism) << hinges.name;
        EXPECT_EQ(h.movingNodes, (std::vector<int>{1, 2, 3, 4, 5})) << hinges.name;  // the ends turn on their pins
        const FamilyFrame vee = twoBars(offset, 1);
        EXPECT_FALSE(referenceSolve(vee.nodes, vee.members).mechanism) << vee.name;
    }
}

// The shallow truss is stable, and its supports balance its loads.
TEST(ReferenceSolver, ShallowTrussIsStableAndInEquilibrium) {
    const FamilyFrame f = prattTruss("0.01");
    const ReferenceResult ref = referenceSolve(f.nodes, f.members);
    ASSERT_FALSE(ref.mechanism);
    EXPECT_GT(ref.condition, 1e16);
    // 23 inner bottom nodes at 10 kN: 115 kN at each support.
    EXPECT_EQ(ref.reaction[0][1].nearest, "115.00");
    EXPECT_EQ(ref.reaction[24][1].nearest, "115.00");
    EXPECT_EQ(ref.reaction[0][0].nearest, "0.00");
}

// Loads on members. A 6 m beam under 10 kN/m between two fixed nodes is
// the held beam itself: 30 kN and 30 kN·m at each end, the supports taking
// them. With the J node free to turn it is propped: wL²/8 = 45 kN·m at I,
// 5wL/8 and 3wL/8, and the J node turns by wL³/48EI, counter-clockwise
// (the beam sags, and rises to the pin).
TEST(ReferenceSolver, SolvesBeamsUnderMemberLoadsAsTheHandbookDoes) {
    const Rows members = {{"1", "2", "1", "1", "20000", "100", "10000"}};
    const Rows loads = {{"1", "1", "3", "-10", "", ""}};
    {
        const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"6", "0", "1", "1", "1", "0", "0", "0"}};
        const ReferenceResult ref = referenceSolve(nodes, members, loads);
        ASSERT_FALSE(ref.mechanism);
        const char* const forces[] = {"0.00", "30.00", "30.00", "0.00", "30.00", "-30.00"};
        for (int p = 0; p < 6; ++p) EXPECT_EQ(ref.endForce[0][p].nearest, forces[p]) << p;
        EXPECT_EQ(ref.reaction[0][1].nearest, "30.00");
        EXPECT_EQ(ref.reaction[0][2].nearest, "30.00");
        EXPECT_EQ(ref.reaction[1][2].nearest, "-30.00");
    }
    {
        const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"6", "0", "1", "1", "0", "0", "0", "0"}};
        const ReferenceResult ref = referenceSolve(nodes, members, loads);
        ASSERT_FALSE(ref.mechanism);
        const char* const forces[] = {"0.00", "37.50", "45.00", "0.00", "22.50", "0.00"};
        for (int p = 0; p < 6; ++p) EXPECT_TRUE(ref.endForce[0][p].accepts(forces[p])) << p;
        EXPECT_EQ(ref.reaction[0][1].nearest, "37.50");
        EXPECT_EQ(ref.reaction[1][1].nearest, "22.50");
        EXPECT_NEAR(ref.displacementValue[1][2], 0.1 * 600 * 600 * 600 / (48 * 20000.0 * 10000), 1e-15);
    }
    {
        // A portal whose rafter carries 2 kN/m per member length in global
        // Y over 5 m and a 7 kN load across it: the supports hold 10 kN and
        // 7 kN·(0.8, 0.6) between them, whatever the frame does with it.
        const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"},
                            {"0", "3", "0", "0", "0", "0", "0", "0"},
                            {"4", "6", "0", "0", "0", "0", "0", "0"},
                            {"4", "0", "1", "1", "0", "0", "0", "0"}};
        const Rows frame = {{"1", "2", "1", "1", "20000", "100", "10000"},
                            {"2", "3", "1", "1", "20000", "100", "10000"},
                            {"3", "4", "1", "1", "20000", "100", "10000"}};
        const Rows rafterLoads = {{"2", "1", "3", "-2", "", ""}, {"2", "2", "1", "-7", "", "2.5"}};
        const ReferenceResult ref = referenceSolve(nodes, frame, rafterLoads);
        ASSERT_FALSE(ref.mechanism);
        const double x = std::stod(ref.reaction[0][0].nearest) + std::stod(ref.reaction[3][0].nearest);
        const double y = std::stod(ref.reaction[0][1].nearest) + std::stod(ref.reaction[3][1].nearest);
        EXPECT_NEAR(x, 7 * -0.6, 0.011);
        EXPECT_NEAR(y, 10 + 7 * 0.8, 0.011);
    }
}

// The held end forces two ways: the reference's force method at 96 digits
// against the program's closed forms in double-double, from the same typed
// rows, every kind and direction, on a level beam and a sloped one, for
// each of the four ways the ends hold.
TEST(ReferenceSolver, HeldEndForcesAgreeWithTheClosedFormsToThirtyDigits) {
    const Rows loadRows = {
        {"1", "1", "1", "-10", "", ""},     {"1", "1", "3", "-12.5", "", ""}, {"1", "1", "2", "3.7", "", ""},
        {"1", "3", "1", "-4", "-11", ""},   {"1", "3", "3", "0", "-9.3", ""}, {"1", "3", "2", "2.2", "-1.1", ""},
        {"1", "2", "1", "-20", "", "1.7"},  {"1", "2", "3", "-15", "", "0.35"}, {"1", "2", "2", "8", "", "3.9"},
        {"1", "4", "1", "77", "", ""},      {"1", "2", "3", "-6", "", "0"},   {"1", "2", "1", "5", "", "END"},
    };
    // The lengths are 6, 5 and 10 m, so that a point typed at the J end is
    // at the member's length exactly.
    const char* const spans[][3] = {{"6", "0", "6"}, {"4", "3", "5"}, {"-2.8", "9.6", "10"}};
    const char* const codes[][2] = {{"1", "1"}, {"1", "0"}, {"0", "1"}, {"0", "0"}};
    const auto value = [](const std::string& text, int powerOfTen) {
        return ExactDecimal::parse(text)->timesPowerOfTen(powerOfTen).toDoubleDouble();
    };
    for (const auto& span : spans) {
        const DoubleDouble dx = value(span[0], 2), dy = value(span[1], 2);
        const DoubleDouble L = sqrt(dx * dx + dy * dy), c = dx / L, s = dy / L;
        Rows rows = loadRows;
        for (auto& row : rows) {
            if (row[5] == "END") row[5] = span[2];
        }
        // Each row alone, then all of them on the member at once.
        std::vector<Rows> sets;
        for (const auto& row : rows) sets.push_back({row});
        sets.push_back(rows);
        for (const auto& code : codes) {
            const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"},
                                {span[0], span[1], "1", "1", "1", "0", "0", "0"}};
            const Rows members = {{"1", "2", code[0], code[1], "20000", "56.7", "10000"}};
            const EndCondition ends = endConditionOf(std::stoi(code[0]), std::stoi(code[1]));
            for (const Rows& set : sets) {
                SCOPED_TRACE(::testing::Message() << "member " << span[0] << "," << span[1] << " codes " << code[0]
                                                  << code[1] << " rows " << set.size() << " first kind " << set[0][1]
                                                  << " direction " << set[0][2]);
                MemberLoads<DoubleDouble> loads;
                for (const auto& row : set) {
                    const auto kind = static_cast<MemberLoadKind>(std::stoi(row[1]));
                    const int unit = kind == MemberLoadKind::Point ? 0 : kind == MemberLoadKind::SelfWeight ? -6 : -2;
                    addMemberLoad<DoubleDouble>(loads, kind, static_cast<MemberLoadDirection>(std::stoi(row[2])),
                                                value(row[3], unit), row[4].empty() ? 0.0 : value(row[4], -2),
                                                row[5].empty() ? 0.0 : value(row[5], 2), c, s, value("56.7", 0));
                }
                const std::array<DoubleDouble, 6> program = fixedEndForces(loads, L, ends);
                const std::array<DoubleDouble, 6> reference = referenceFixedEndForces(nodes, members, set, 1);
                double scale = 0;  // the largest force, a moment counted over the length
                for (std::size_t k = 0; k < 6; ++k) {
                    scale = std::max(scale, std::abs((k % 3 == 2 ? reference[k] / L : reference[k]).toDouble()));
                }
                ASSERT_GT(scale, 0);
                for (std::size_t k = 0; k < 6; ++k) {
                    const double size = k % 3 == 2 ? scale * L.toDouble() : scale;
                    EXPECT_LE(std::abs((program[k] - reference[k]).toDouble()) / size, 1e-25)
                        << k << ": " << program[k].toDouble() << " against " << reference[k].toDouble();
                }
            }
        }
    }
}

// The values along a member as the reference finds them, against the
// handbook on a 6 m beam (w = 10 kN/m, P = 20 kN) between two nodes that
// hold it, except where the J node is left free to turn. Fixed at both
// ends the two ends print the same −30 kN·m, and the I end's place is
// given; two equal loads at the thirds of a simple beam print PL/3 = 40
// under both, and the first is given.
TEST(ReferenceSolver, FindsTheLargestMomentAndTheMomentAtMidSpan) {
    struct Case {
        const char* name;
        const char *codeI, *codeJ, *turnJ;  // end codes; the J node's rotation support
        Rows loads;
        const char *position, *largest, *midspan;
    };
    const Case cases[] = {
        {"fixed, uniform", "1", "1", "1", {{"1", "1", "3", "-10", "", ""}}, "0.00", "-30.00", "15.00"},
        // 4PL/27 at I, PL/18 at mid-span.
        {"fixed, point at a third", "1", "1", "1", {{"1", "2", "3", "-20", "", "2"}}, "0.00", "-17.78", "6.67"},
        // 7wL²/120 at I; at mid-span 9wL/40·L/2 − 7wL²/120 − wL²/48 = 12.
        {"propped, triangular", "1", "0", "1", {{"1", "3", "3", "0", "-10", ""}}, "0.00", "-21.00", "12.00"},
        // A rigid member whose J node turns freely is propped all the same.
        {"propped by the node", "1", "1", "0", {{"1", "1", "3", "-10", "", ""}}, "0.00", "-45.00", "22.50"},
        {"simple, equal loads at the thirds", "0", "0", "1",
         {{"1", "2", "3", "-20", "", "4"}, {"1", "2", "3", "-20", "", "2"}}, "2.00", "40.00", "40.00"},
        // Pab/L = 26.67 at a, PL/6 at mid-span.
        {"simple, point at a third", "0", "0", "1", {{"1", "2", "3", "-20", "", "2"}}, "2.00", "26.67", "20.00"},
        // wL²/(9√3) = 23.09 at L/√3 = 3.46 m, wL²/16 at mid-span.
        {"simple, triangular", "0", "0", "1", {{"1", "3", "3", "0", "-10", ""}}, "3.46", "23.09", "22.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"6", "0", "0", "1", c.turnJ, "0", "0", "0"}};
        const Rows members = {{"1", "2", c.codeI, c.codeJ, "20000", "100", "10000"}};
        const ReferenceResult ref = referenceSolve(nodes, members, c.loads);
        ASSERT_FALSE(ref.mechanism);
        ASSERT_EQ(ref.span.size(), 1u);
        EXPECT_EQ(ref.span[0].member, 1);
        EXPECT_TRUE(ref.span[0].position.accepts(c.position)) << ref.span[0].position.nearest;
        EXPECT_TRUE(ref.span[0].largest.accepts(c.largest)) << ref.span[0].largest.nearest;
        EXPECT_TRUE(ref.span[0].midspan.accepts(c.midspan)) << ref.span[0].midspan.nearest;
    }
    // Members without loads have no row.
    const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"},
                        {"3", "0", "0", "0", "0", "0", "0", "0"},
                        {"6", "0", "1", "1", "1", "0", "0", "0"}};
    const Rows members = {{"1", "2", "1", "1", "20000", "100", "10000"}, {"2", "3", "1", "1", "20000", "100", "10000"}};
    const ReferenceResult ref = referenceSolve(nodes, members, {{"2", "1", "3", "-10", "", ""}});
    ASSERT_EQ(ref.span.size(), 1u);
    EXPECT_EQ(ref.span[0].member, 2);
}

// The program's values along a held member in double-double against the
// reference's: the largest moment, its place where no other prints the
// same, and the moment at mid-span, over the rows of every kind and
// direction on a sloped member, for each of the four ways its ends hold.
TEST(ReferenceSolver, ValuesAlongAMemberAgreeWithTheProgramsToThirtyDigits) {
    const Rows loadRows = {
        {"1", "1", "1", "-10", "", ""},    {"1", "1", "2", "3.7", "", ""},   {"1", "3", "1", "-4", "-11", ""},
        {"1", "3", "3", "6", "-9.3", ""},  {"1", "2", "1", "-20", "", "1.7"}, {"1", "2", "3", "-15", "", "0.35"},
        {"1", "4", "1", "77", "", ""},     {"1", "2", "2", "8", "", "3.9"},
    };
    std::vector<Rows> sets;
    for (const auto& row : loadRows) sets.push_back({row});
    sets.push_back(loadRows);
    sets.push_back({loadRows[3], loadRows[4], loadRows[5]});
    const auto value = [](const std::string& text, int powerOfTen) {
        return ExactDecimal::parse(text)->timesPowerOfTen(powerOfTen).toDoubleDouble();
    };
    const DoubleDouble L(500), c = DoubleDouble(4) / DoubleDouble(5), s = DoubleDouble(3) / DoubleDouble(5);
    const Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"4", "3", "1", "1", "1", "0", "0", "0"}};
    const char* const codes[][2] = {{"1", "1"}, {"1", "0"}, {"0", "1"}, {"0", "0"}};
    int placesCompared = 0;
    for (const auto& code : codes) {
        const Rows members = {{"1", "2", code[0], code[1], "20000", "56.7", "10000"}};
        for (const Rows& set : sets) {
            SCOPED_TRACE(::testing::Message() << "codes " << code[0] << code[1] << " rows " << set.size()
                                              << " first kind " << set[0][1] << " direction " << set[0][2]);
            MemberLoads<DoubleDouble> loads;
            for (const auto& row : set) {
                const auto kind = static_cast<MemberLoadKind>(std::stoi(row[1]));
                const int unit = kind == MemberLoadKind::Point ? 0 : kind == MemberLoadKind::SelfWeight ? -6 : -2;
                addMemberLoad<DoubleDouble>(loads, kind, static_cast<MemberLoadDirection>(std::stoi(row[2])),
                                            value(row[3], unit), row[4].empty() ? 0.0 : value(row[4], -2),
                                            row[5].empty() ? 0.0 : value(row[5], 2), c, s, value("56.7", 0));
            }
            const auto f = fixedEndForces(loads, L, endConditionOf(std::stoi(code[0]), std::stoi(code[1])));
            const MemberSpan<DoubleDouble> span(L, f, loads);
            const ReferenceResult ref = referenceSolve(nodes, members, set);
            ASSERT_EQ(ref.span.size(), 1u);
            const ReferenceResult::Span& want = ref.span[0];
            const auto peak = span.largestMoment();
            double scale = 0;  // the largest end force times the length
            for (std::size_t k = 0; k < 6; ++k) {
                scale = std::max(scale, std::abs((k % 3 == 2 ? f[k] : f[k] * L).toDouble()));
            }
            const auto off = [&](const DoubleDouble& a, const DoubleDouble& b) {
                return std::abs((a - b).toDouble()) / scale;
            };
            EXPECT_LE(off(abs(peak.moment), abs(want.largestValue)), 1e-25)
                << peak.moment.toDouble() << " against " << want.largestValue.toDouble();
            EXPECT_LE(off(span.midspanMoment(), want.midspanValue), 1e-25);
            if (want.places == 1) {
                ++placesCompared;
                EXPECT_LE(std::abs((peak.position - want.positionValue).toDouble()) / 500, 1e-25)
                    << peak.position.toDouble() << " against " << want.positionValue.toDouble();
            }
        }
    }
    EXPECT_GT(placesCompared, 20);  // most peaks are one place only
}

}  // namespace
}  // namespace pf::test

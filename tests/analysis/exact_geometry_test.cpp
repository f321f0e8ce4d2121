#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/exact_geometry.h"
#include "analysis/precise_solve.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"

namespace pf::test {
namespace {

double value(const std::string& text) { return ExactDecimal::parse(text)->toDouble(); }

TEST(ExactDecimal, ReadsWhatTheCellConversionReadsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {" 12.5 ", 12.5},
        {"-0.001", -0.001},
        {"+3", 3},
        {"5.", 5},
        {".25", 0.25},
        {"1e3", 1000},
        {"2.5E-2", 0.025},
        {"-0", 0},
        {"1e-400", 0},
        {"1e308", 1e308},
        {"", {}},
        {"abc", {}},
        {"1e", {}},
        {"1.2.3", {}},
        {"inf", {}},
        {"nan", {}},
        {"0x10", {}},
        {"1e309", {}},
        {"12abc", {}},
        {".", {}},
        // The forms a Japanese input method types, read as the run reads them.
        {"０．１", 0.1},
        {"－１２．５", -12.5},
        {"１．５ｅ－３", 1.5e-3},
        {"\u3000７", 7},
        {"１，５", {}},
        {"１２ｍ", {}},
    };
    for (const Case& c : cases) {
        const std::optional<ExactDecimal> d = ExactDecimal::parse(c.text);
        ASSERT_EQ(d.has_value(), c.value.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->toDouble(), *c.value) << c.text;
        }
    }
}

// The point of the class: a difference of coordinates typed far from the
// origin is the difference of the decimals, not of their binary roundings.
TEST(ExactDecimal, DifferencesFarFromTheOriginAreExact) {
    auto diff = [](const char* a, const char* b) { return *ExactDecimal::parse(a) - *ExactDecimal::parse(b); };
    EXPECT_EQ(diff("1000000.1", "1000000").toDouble(), 0.1);
    EXPECT_EQ(diff("1000003.7", "1000000").toDouble(), 3.7);
    EXPECT_NE(1000003.7 - 1000000.0, 3.7);  // what the doubles give
    EXPECT_EQ(diff("1e300", "1e300").toDouble(), 0);
    EXPECT_EQ(diff("1e-300", "-1e-300").toDouble(), 2e-300);
    EXPECT_EQ(diff("99.99", "100").toDouble(), -0.01);
    EXPECT_EQ(diff("123456789012345678901234567890.5", "123456789012345678901234567890").toDouble(), 0.5);
    EXPECT_EQ(ExactDecimal::parse("2.5")->timesPowerOfTen(2).toDouble(), 250);
    // 106 bits: 0.1 to better than 1e-30 of itself.
    const DoubleDouble tenth = ExactDecimal::parse("0.1")->toDoubleDouble();
    EXPECT_EQ(tenth.hi, 0.1);
    EXPECT_NEAR(tenth.lo, -5.551115123125783e-18, 1e-32);
    EXPECT_EQ(value("3.14159265358979323846264338327950288"), 3.141592653589793);
}

// Products, order and the printed cell, whatever the size: what the 合計
// row and the lengths are decided with. Cells round half away from zero.
TEST(ExactDecimal, ProductsOrderAndCellsAreExact) {
    auto d = [](const char* t) { return *ExactDecimal::parse(t); };
    EXPECT_EQ(d("1.5") * d("-0.25"), d("-0.375"));
    EXPECT_EQ(d("99999999999999999999") * d("99999999999999999999"), d("9999999999999999999800000000000000000001"));
    EXPECT_EQ(d("1e300") * d("1e-300"), d("1"));
    EXPECT_TRUE((d("0") * d("7")).isZero());
    EXPECT_EQ(compare(d("1000000000000000.005"), d("1000000000000000.004")), 1);
    EXPECT_EQ(compare(d("-2"), d("1")), -1);
    EXPECT_EQ(compare(d("0.10"), d("0.1")), 0);
    struct Case {
        const char *text, *cell;
    };
    for (const Case& c : std::vector<Case>{{"0", "0.00"},
                                           {"0.125", "0.13"},
                                           {"-0.125", "-0.13"},
                                           {"0.1249999999999999999999", "0.12"},
                                           {"-0.004", "0.00"},
                                           {"-0.005", "-0.01"},
                                           {"9.995", "10.00"},
                                           {"-999.999", "-1000.00"},
                                           {"501008064516129.0322580645", "501008064516129.03"},
                                           {"-1e15", "-1000000000000000.00"},
                                           {"1e-330", "0.00"},
                                           {"12345678901234567890.125", "12345678901234567890.13"}}) {
        EXPECT_EQ(d(c.text).fixed2(), c.cell) << c.text;
    }
}

TEST(ExactDecimal, ResiduesAreThoseOfTheWholeNumber) {
    const std::uint64_t p = 1000003;
    EXPECT_EQ(ExactDecimal::parse("12.34")->residue(-2, p), 1234u);
    EXPECT_EQ(ExactDecimal::parse("-12.34")->residue(-2, p), p - 1234);
    EXPECT_EQ(ExactDecimal::parse("5e3")->residue(0, p), 5000u);
    EXPECT_EQ(ExactDecimal::parse("5e3")->residue(-1, p), 50000u);
}

// The verdict of the exact test against the known one and the reference's,
// wherever the frame lies: mechanisms found with the nodes that move,
// stable frames passed, near or far.
TEST(ExactMechanism, KnownVerdictsWhereverTheFrameLies) {
    std::vector<FamilyFrame> frames;
    for (std::int64_t km : {0, 10, 100, 1000}) {
        const std::int64_t offset = km * 1000 * 10000;
        frames.push_back(twoBars(offset));
        frames.push_back(threeHingeLine(offset));
        frames.push_back(twoBars(offset, 1));  // 0.1 mm off the line
        frames.push_back(twoBars(offset, -3));
    }
    frames.push_back(prattTruss("0.01"));
    frames.push_back(prattTruss("0.1"));
    frames.push_back(rigidLink("0.0001"));
    for (const FamilyFrame& f : frames) {
        const TypedFrame t = typedFrame(f);
        const MechanismFinding found = findMechanism(t);
        EXPECT_EQ(found.mechanism, f.mechanism) << f.name;
        const ReferenceResult ref = referenceSolve(f.nodes, f.members);
        EXPECT_EQ(ref.mechanism, f.mechanism) << f.name;
        std::vector<std::array<int, 3>> dof;
        for (const auto& n : t.nodes) dof.push_back(n.dof);
        EXPECT_EQ(movingNodes(dof, t.nf, found), ref.movingNodes) << f.name;
    }
}

// A truss short of one diagonal: the panel shears; the motion moves the
// nodes on one side of the missing diagonal and leaves every member
// unstretched.
TEST(ExactMechanism, MotionDeformsNoMemberAndNamesTheNodesThatMove) {
    FamilyFrame f = prattTruss("2", 4);
    // Members: 4 bottom, 4 top, 5 posts, then the diagonals; drop the
    // diagonal of the last panel (member 17).
    f.members.pop_back();
    f.ne = std::to_string(f.members.size());
    const TypedFrame t = typedFrame(f);
    const MechanismFinding found = findMechanism(t);
    ASSERT_TRUE(found.mechanism);
    std::vector<std::array<int, 3>> dof;
    for (const auto& n : t.nodes) dof.push_back(n.dof);
    const std::vector<NodeMotion> motion = nodeMotions(dof, t.nf, found);
    ASSERT_FALSE(motion.empty());
    // Every bar keeps its length to first order: (dj - di)·(c, s) = 0.
    std::vector<std::array<double, 2>> move(t.nodes.size(), {0, 0});
    for (const NodeMotion& m : motion) move[static_cast<std::size_t>(m.node - 1)] = {m.dx, m.dy};
    double largest = 0;
    for (const NodeMotion& m : motion) largest = std::max(largest, std::hypot(m.dx, m.dy));
    EXPECT_NEAR(largest, 1, 1e-12);
    for (const auto& row : f.members) {
        const int i = std::stoi(row[0]) - 1, j = std::stoi(row[1]) - 1;
        const double dx = std::stod(f.nodes[j][0]) - std::stod(f.nodes[i][0]);
        const double dy = std::stod(f.nodes[j][1]) - std::stod(f.nodes[i][1]);
        const double L = std::hypot(dx, dy);
        const double stretch = ((move[j][0] - move[i][0]) * dx + (move[j][1] - move[i][1]) * dy) / L;
        EXPECT_NEAR(stretch, 0, 1e-12) << "member " << i + 1 << "-" << j + 1;
    }
    const ReferenceResult ref = referenceSolve(f.nodes, f.members);
    EXPECT_EQ(movingNodes(dof, t.nf, found), ref.movingNodes);
    EXPECT_EQ(movingNodesLine(movingNodes(dof, t.nf, found)).rfind("節点 ", 0), 0u);
    EXPECT_EQ(movingNodesLine({2, 3}), "節点 2, 3 が動きます");
    EXPECT_EQ(movingNodesLine({}), "");
}

// E, A and I decide which modes exist, not the verdict's size: the same
// frame with sections a million times apart gets the same verdict, and a
// zero I releases the bending of a rigid member.
TEST(ExactMechanism, SectionsMatterOnlyAsZeroOrNot) {
    FamilyFrame cantilever;
    cantilever.nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "0", "0", "0", "-10", "0"}};
    for (const char* inertia : {"0.0001", "1", "100000"}) {
        cantilever.members = {{"1", "2", "1", "1", "20000", "100", inertia}};
        EXPECT_FALSE(findMechanism(typedFrame(cantilever)).mechanism) << inertia;
    }
    cantilever.members = {{"1", "2", "1", "1", "20000", "100", "0"}};
    EXPECT_TRUE(findMechanism(typedFrame(cantilever)).mechanism);
    cantilever.members = {{"1", "2", "0", "0", "20000", "100", "1000"}};
    EXPECT_TRUE(findMechanism(typedFrame(cantilever)).mechanism);
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// The quick readers agree with the exact one wherever they answer, and
// leave to it what they cannot hold.
TEST(ExactDecimal, QuickReadersAgreeWithTheExactOne) {
    const char* texts[] = {
        "0",     "-0",     "3.5", "1000000.1", "-2.5e-3", "123456789012345678", "0.000000000000000001",
        "1e280", "1e-300", " 7 ", "+12.",      ".5",      "99999.9999"};
    for (const char* a : texts) {
        const DoubleDouble exact = ExactDecimal::parse(a)->toDoubleDouble();
        const std::optional<DoubleDouble> quick = ExactDecimal::quickValue(a);
        ASSERT_TRUE(quick) << a;
        EXPECT_EQ(quick->hi, exact.hi) << a;
        EXPECT_NEAR(quick->lo, exact.lo, std::fabs(exact.hi) * 1e-31) << a;
        for (const char* b : texts) {
            const DoubleDouble d =
                (*ExactDecimal::parse(a) - *ExactDecimal::parse(b)).timesPowerOfTen(2).toDoubleDouble();
            const std::optional<DoubleDouble> q = ExactDecimal::quickDifference(a, b, 2);
            if (!q) continue;  // exponents too far apart: the exact reader's
            EXPECT_EQ(q->hi, d.hi) << a << " - " << b;
            EXPECT_NEAR(q->lo, d.lo, std::fabs(d.hi) * 1e-31) << a << " - " << b;
        }
    }
    EXPECT_FALSE(ExactDecimal::quickValue("1234567890123456789"));  // 19 digits
    EXPECT_FALSE(ExactDecimal::quickValue("1e400"));
    EXPECT_FALSE(ExactDecimal::quickValue("abc"));
    EXPECT_TRUE(ExactDecimal::quickDifference("1000003.7", "1000000"));
    EXPECT_EQ(ExactDecimal::quickDifference("1000003.7", "1000000")->hi, 3.7);
}

}  // namespace
}  // namespace pf::test

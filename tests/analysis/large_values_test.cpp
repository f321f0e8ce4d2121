#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "report/frame_result.h"
#include "report/reactions.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"
#include "tables/number_format.h"

namespace pf::test {

// Large loads and far nodes, through the run command: every cell shown is
// the exact one of the model as typed, lengths and the reactions' 合計 row
// included, or the run is refused. Answers from the 96-digit reference and
// from rational sums in GMP (what the program's own decimals never see).

// A decimal text ("-12.5", "3e8", "1.25E-3") as the rational it spells.
mpq_class rational(const std::string& text) {
    std::size_t k = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+')) ++k;
    mpz_class digits = 0;
    long scale = 0;
    bool point = false;
    for (; k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.'); ++k) {
        if (text[k] == '.') {
            point = true;
            continue;
        }
        digits = digits * 10 + (text[k] - '0');
        if (point) ++scale;
    }
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) scale -= std::stol(text.substr(k + 1));
    mpz_class ten = 1;
    for (long s = 0; s < (scale < 0 ? -scale : scale); ++s) ten *= 10;
    mpq_class v = scale >= 0 ? mpq_class(digits, ten) : mpq_class(digits * ten);
    v.canonicalize();
    return negative ? mpq_class(-v) : v;
}

// A rational rounded at the second decimal, half away from zero, "##0.00".
std::string cellOf(const mpq_class& v) {
    const mpq_class a = abs(v) * 100 + mpq_class(1, 2);
    const mpz_class n = a.get_num() / a.get_den();  // floor of |v|·100 + ½
    std::string s = n.get_str();
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    s.insert(s.size() - 2, 1, '.');
    return v < 0 && n != 0 ? "-" + s : s;
}

// What the 合計 row's X and Y must be: minus the typed loads' sums.
std::array<std::string, 2> forceTotals(const Rows& nodes) {
    mpq_class x = 0, y = 0;
    for (const auto& row : nodes) {
        x -= rational(row[5]);
        y -= rational(row[6]);
    }
    return {cellOf(x), cellOf(y)};
}

struct RunCells {
    bool shown = false;
    int wrong = 0, total = 0;
    std::string firstWrong;
};

// One run of the frame: how many of its shown cells the reference does not
// accept (displacements, end forces, reactions, the 合計 row's forces).
RunCells runAndCompare(const FamilyFrame& f) {
    RunCells out;
    const ReferenceResult ref = referenceSolve(f.nodes, f.members);
    const int np = static_cast<int>(f.nodes.size()), ne = static_cast<int>(f.members.size());
    AnalysisRig rig;
    rig.type(f.np, f.nodes, f.ne, f.members);
    out.shown = rig.command.run();
    if (!out.shown) {
        EXPECT_EQ(rig.desktop.messageTexts().back(), "不安定架構です。") << f.name;
        return out;
    }
    const CellComparison c = compareCells(ref, rig.displacements(np), rig.forces(ne));
    out.wrong = c.wrong;
    out.total = c.total;
    out.firstWrong = c.firstWrong;
    const FrameSolution& s = *rig.command.solution();
    for (std::size_t k = 0; k < ref.reaction.size(); ++k) {
        for (int d = 0; d < 3; ++d) {
            const std::string cell = formatFixed2(d == 2 ? s.reaction[k][d] / 100 : s.reaction[k][d]);
            ++out.total;
            if (!ref.reaction[k][d].accepts(cell)) {
                if (out.firstWrong.empty())
                    out.firstWrong =
                        "reaction " + std::to_string(k + 1) + ": " + cell + ", exact " + ref.reaction[k][d].nearest;
                ++out.wrong;
            }
        }
    }
    const FrameResult frame = frameResult(rig.command.input(), s);
    const std::array<std::string, 3> total = frame.printed.reactionTotal;
    const std::array<std::string, 2> expected = forceTotals(f.nodes);
    for (int d = 0; d < 2; ++d) {
        ++out.total;
        if (total[static_cast<std::size_t>(d)] != expected[static_cast<std::size_t>(d)]) {
            if (out.firstWrong.empty())
                out.firstWrong = "total " + std::to_string(d) + ": " + total[static_cast<std::size_t>(d)] + ", exact " +
                                 expected[static_cast<std::size_t>(d)];
            ++out.wrong;
        }
    }
    return out;
}

FamilyFrame portal(const char* load) {
    const WorkedExample& ex = workedExamples()[5];
    FamilyFrame f{"Portal_" + std::string(load), ex.npText, ex.neText, ex.nodeRows, ex.memberRows};
    f.nodes[1][5] = load;
    return f;
}

// The portal pushed by 1e15 kN once printed 29 of its 42 cells wrong as a
// success (member 1's Q 501008064516124.40, exact …129.03), and totals of
// -999999999999990.60 and 0.06; at 1e12, 13 cells one digit off. Now each
// is printed exactly or refused; 1e12 has the digits to be printed.
TEST(LargeValues, PortalPushedBy1e12And1e15IsExactOrRefused) {
    ASSERT_EQ(workedExamples()[5].name, "PortalFrame");
    for (const char* load : {"1e12", "1e15", "-1e15", "123456789012.345"}) {
        const RunCells r = runAndCompare(portal(load));
        std::printf("portal, %s kN: %s, %d of %d cells wrong\n", load, r.shown ? "shown" : "refused", r.wrong, r.total);
        EXPECT_EQ(r.wrong, 0) << load << ": " << r.firstWrong;
        if (std::string(load) == "1e12") {
            EXPECT_TRUE(r.shown);
        }
    }
}

// Loads ×1e8 and ×1e10 on random frames near a mechanism: 7 and 27 of 40
// printed a wrong cell. Now none does; the count of refusals is printed.
TEST(LargeValues, RandomFramesWithLargeLoadsShowNoWrongCell) {
    for (const char* scale : {"e8", "e10"}) {
        int shown = 0, refused = 0, cells = 0;
        for (FamilyFrame f : randomNearMechanisms(20261213, 40)) {
            for (auto& row : f.nodes) {
                for (int d = 5; d <= 7; ++d) {
                    if (row[static_cast<std::size_t>(d)] != "0") row[static_cast<std::size_t>(d)] += scale;
                }
            }
            const RunCells r = runAndCompare(f);
            EXPECT_EQ(r.wrong, 0) << f.name << " loads " << scale << ": " << r.firstWrong;
            (r.shown ? shown : refused) += 1;
            cells += r.total;
        }
        std::printf("loads %s: %d frames shown (%d cells, none wrong), %d refused\n", scale, shown, cells, refused);
        EXPECT_GT(shown, 0);
    }
}

// 部材長 is the exact length of the typed decimals, rounded: a 3 m member
// 1e15 m from the origin once printed 3.04, its coordinates' doubles 0.125 m
// apart. Ties round away from zero, as every cell does.
TEST(LargeValues, LengthsFarFromTheOriginAreTheTypedOnes) {
    struct Case {
        const char *xi, *yi, *xj, *yj, *length;
    };
    const Case cases[] = {
        {"1000000000000000", "0", "1000000000000003", "0", "3.00"},
        {"1000000000000000", "1000000000000000", "1000000000000003", "1000000000000004", "5.00"},
        {"1000000000000000", "0", "1000000000000001", "1", "1.41"},
        {"1000000000000000.1", "5", "1000000000000002.775", "5", "2.68"},
        {"-1000000000000000", "7", "-1000000000000000.004", "7.003", "0.01"},
        {"0", "0", "2.675", "0", "2.68"},
        {"0", "0", "3", "4", "5.00"},
        {"123456789.5", "0", "123456789.5", "2.004999", "2.00"},
    };
    for (const Case& c : cases) {
        const Rows nodes = {{c.xi, c.yi, "1", "1", "1", "0", "0", "0"}, {c.xj, c.yj, "0", "0", "0", "1", "-1", "0"}};
        const Rows members = {{"1", "2", "1", "1", "20500", "100", "10000"}};
        AnalysisRig rig;
        rig.type("2", nodes, "1", members);
        ASSERT_TRUE(rig.command.run()) << c.xj << "," << c.yj;
        EXPECT_EQ(rig.forces(1)[0][0], c.length)
            << "(" << c.xi << ", " << c.yi << ") to (" << c.xj << ", " << c.yj << ")";
    }
}

}  // namespace pf::test

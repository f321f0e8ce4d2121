#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "analysis/gauss_elimination.h"
#include "analysis_fixture.h"
#include "tables/failure.h"

namespace pf::test {
namespace {

struct System {
    std::unique_ptr<GlobalMatrix> gk = std::make_unique<GlobalMatrix>();
    std::unique_ptr<EquationVector> load = std::make_unique<EquationVector>();
    std::unique_ptr<EquationVector> disp = std::make_unique<EquationVector>();
    int nf = 0;

    System copy() const {
        System s;
        *s.gk = *gk;
        *s.load = *load;
        *s.disp = *disp;
        s.nf = nf;
        return s;
    }
};

// The profile elimination on a dense system: the profile is read from the
// non-zero entries, the reduced matrix is not copied back.
void gaussEliminationOnProfile(GlobalMatrix& gk, EquationVector& load, EquationVector& disp, int nf) {
    ProfileMatrix profile;
    profile.assignFrom(gk, nf);
    gaussEliminationProfile(profile, load, disp, nf);
}

// The failure kind, or nothing when the elimination solved the system.
using Outcome = std::optional<FailureKind>;

template <class Solve>
Outcome solve(Solve fn, System& s) {
    try {
        fn(*s.gk, *s.load, *s.disp, s.nf);
        return std::nullopt;
    } catch (const Failure& f) {
        return f.kind();
    }
}

System system2(double a11, double a12, double a21, double a22, double b1, double b2) {
    System s;
    s.nf = 2;
    (*s.gk)(1, 1) = a11;
    (*s.gk)(1, 2) = a12;
    (*s.gk)(2, 1) = a21;
    (*s.gk)(2, 2) = a22;
    (*s.load)(1) = b1;
    (*s.load)(2) = b2;
    return s;
}

// Only an exactly zero pivot stops the elimination: a tiny one is divided by,
// since whether the frame is a mechanism is decided before, from its
// geometry.
TEST(Elimination, ZeroPivotAndOverflow) {
    struct Case {
        const char* name;
        System s;
        Outcome outcome;
    };
    std::vector<Case> cases;
    cases.push_back({"ZeroPivotNoPivoting", system2(0, 1, 1, 0, 1, 1), FailureKind::Pivot});
    cases.push_back({"PivotAt1e-13OfItsStart", system2(1, 1, 1, 1 + 1e-13, 1, 2), std::nullopt});
    cases.push_back({"PivotCancelledExactly", system2(1, 1, 1, 1, 1, 2), FailureKind::Pivot});
    cases.push_back({"ZeroDiagonalFilledIn", system2(1, 2, 2, 0, 1, 1), std::nullopt});
    cases.push_back({"SolutionOverflows", system2(1e-300, 0, 0, 1, 1e300, 1), FailureKind::NonFinite});
    for (Case& c : cases) {
        for (auto fn : {gaussEliminationPlain, gaussEliminationOnProfile}) {
            System s = c.s.copy();
            EXPECT_EQ(solve(fn, s), c.outcome) << c.name;
        }
    }
    System s = system2(4, 2, 2, 3, 2, 5);  // x = (-0.5, 2)
    ASSERT_EQ(solve(gaussEliminationOnProfile, s), std::nullopt);
    EXPECT_EQ((*s.disp)(1), -0.5);
    EXPECT_EQ((*s.disp)(2), 2);
}

TEST(Elimination, EquationCountOutsideTheArraysFails) {
    for (int nf : {0, -1, 301}) {
        System s;
        s.nf = nf;
        EXPECT_EQ(solve(gaussEliminationPlain, s), FailureKind::OutsideArray) << nf;
        EXPECT_EQ(solve(gaussEliminationOnProfile, s), FailureKind::OutsideArray) << nf;
    }
}

void expectSameSolution(const System& plain, const System& fast, int nf, const std::string& what) {
    for (int k = 1; k <= nf; ++k) {
        // == and not the bits: a zero may carry either sign, both print 0.00.
        ASSERT_EQ((*plain.disp)(k), (*fast.disp)(k)) << what << " equation " << k;
    }
}

// Sparse matrices of small whole numbers, with no structure at all: exact
// cancellation makes zero multipliers, zero pivots and fill-in that the
// banded skipping must all handle exactly like the dense loops.
TEST(Elimination, SkippingMatchesTheDenseLoopsOnRandomSparseMatrices) {
    std::mt19937 rng(20240611);
    int solved = 0;
    for (int trial = 0; trial < 400; ++trial) {
        System s;
        s.nf = std::uniform_int_distribution(1, trial < 300 ? 40 : 300)(rng);
        const double density = std::uniform_real_distribution(0.02, 0.6)(rng);
        std::bernoulli_distribution present(density);
        std::uniform_int_distribution small(-3, 3);
        for (int i = 1; i <= s.nf; ++i) {
            for (int j = 1; j <= s.nf; ++j) {
                if (i == j || present(rng)) (*s.gk)(i, j) = i == j ? small(rng) + 8 * (trial % 3) : small(rng);
            }
            (*s.load)(i) = small(rng);
        }
        System plain = s.copy(), fast = s.copy();
        const Outcome a = solve(gaussEliminationPlain, plain);
        const Outcome b = solve(gaussEliminationOnProfile, fast);
        ASSERT_EQ(a, b) << "trial " << trial;
        if (!a) {
            ++solved;
            expectSameSolution(plain, fast, s.nf, "trial " + std::to_string(trial));
        }
    }
    EXPECT_GT(solved, 100);
}

// A random frame: jittered grid positions, a spanning tree of members plus
// extra ones, mostly rigid ends, a few supports, loads on some nodes; the
// node numbers are shuffled in half of the frames so that the profile of
// the matrix is ragged.
struct RandomFrame {
    std::string np, ne;
    Rows nodes, members;
};

RandomFrame randomFrame(std::mt19937& rng) {
    const int n = std::uniform_int_distribution(2, 100)(rng);
    const int width = std::uniform_int_distribution(1, 10)(rng);
    std::vector<int> number(static_cast<std::size_t>(n));
    std::iota(number.begin(), number.end(), 1);
    if (rng() % 2) std::shuffle(number.begin(), number.end(), rng);

    auto real = [&](double lo, double hi) {
        const double v = std::uniform_real_distribution(lo, hi)(rng);
        return std::to_string(std::round(v * 100) / 100);
    };
    auto whole = [&](int lo, int hi) { return std::to_string(std::uniform_int_distribution(lo, hi)(rng)); };

    RandomFrame f;
    f.nodes.assign(static_cast<std::size_t>(n), {});
    const int supports = std::uniform_int_distribution(1, 3)(rng);
    for (int c = 0; c < n; ++c) {  // c: order of construction
        std::vector<std::string> row{real(c % width * 4.0, c % width * 4.0 + 1.5),
                                     real(c / width * 3.0, c / width * 3.0 + 1.0)};
        if (c < supports) {
            const bool pinned = rng() % 3 == 0;
            row.insert(row.end(), {"1", "1", pinned ? "0" : "1"});
        } else {
            row.insert(row.end(), {"0", "0", rng() % 10 == 0 ? "1" : "0"});
        }
        const bool loaded = rng() % 4 == 0;
        row.push_back(loaded ? real(-50, 50) : "0");
        row.push_back(loaded ? real(-50, 50) : "0");
        row.push_back(loaded ? real(-20, 20) : "0");
        f.nodes[static_cast<std::size_t>(number[static_cast<std::size_t>(c)] - 1)] = row;
    }
    auto addMember = [&](int a, int b) {
        const int type = rng() % 100;
        const char* ci = type < 96 || type % 2 ? "1" : "0";
        const char* cj = type < 96 || type % 3 ? "1" : "0";
        f.members.push_back({std::to_string(number[static_cast<std::size_t>(a)]),
                             std::to_string(number[static_cast<std::size_t>(b)]), ci, cj, whole(1000, 30000),
                             whole(1, 500), whole(1, 32767)});
    };
    for (int c = 1; c < n; ++c) {
        // Mostly a near neighbour, as frames are drawn.
        const int lo = std::max(0, c - width - 1);
        addMember(std::uniform_int_distribution(lo, c - 1)(rng), c);
    }
    const int extra = std::uniform_int_distribution(0, std::min(100 - (n - 1), n))(rng);
    for (int e = 0; e < extra; ++e) {
        const int a = std::uniform_int_distribution(0, n - 1)(rng);
        const int b = std::uniform_int_distribution(0, n - 1)(rng);
        if (a != b) addMember(a, b);
    }
    f.np = std::to_string(n);
    f.ne = std::to_string(f.members.size());
    return f;
}

// The whole solve with the skipping elimination and with the dense loops:
// the same outcome, the same displacements to the bit and the same texts.
TEST(Elimination, SkippingMatchesTheDenseLoopsOnRandomFrames) {
    std::mt19937 rng(7);
    int solved = 0;
    const int frames = 200;
    for (int trial = 0; trial < frames; ++trial) {
        const RandomFrame f = randomFrame(rng);
        AnalysisRig fast, plain;
        RunInternals::usePlainElimination(plain.command.stages());
        fast.type(f.np, f.nodes, f.ne, f.members);
        plain.type(f.np, f.nodes, f.ne, f.members);

        const bool ok = fast.solveOnly();
        ASSERT_EQ(plain.solveOnly(), ok) << "frame " << trial;
        ASSERT_EQ(plain.desktop.messageTexts(), fast.desktop.messageTexts()) << "frame " << trial;
        if (!ok) continue;
        ++solved;
        const FrameSolver& a = RunInternals::solver(plain.command.stages());
        const FrameSolver& b = RunInternals::solver(fast.command.stages());
        ASSERT_EQ(a.nf(), b.nf());
        for (int k = 1; k <= b.nf(); ++k) {
            ASSERT_EQ(a.displacements()(k), b.displacements()(k)) << "frame " << trial << " equation " << k;
        }
        ASSERT_EQ(plain.forces(100), fast.forces(100)) << "frame " << trial;
    }
    EXPECT_GT(solved, frames / 2);
}

}  // namespace
}  // namespace pf::test

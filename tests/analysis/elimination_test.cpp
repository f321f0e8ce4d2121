#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "analysis/sparse_ldlt.h"
#include "analysis_fixture.h"
#include "support/reference_elimination.h"
#include "support/reference_solver.h"
#include "tables/failure.h"

namespace pf::test {
namespace {

// A symmetric matrix of n equations, dense by rows, factored on the sparse
// structure of its non-zero entries: one block for each pair of equations
// that meet (each its own node), one for each diagonal.
struct SparseRun {
    std::optional<FailureKind> failure;
    std::vector<double> x;  // 0-based
    std::size_t factorEntries = 0;
};

SparseRun sparseSolve(const std::vector<double>& a, const std::vector<double>& b, int n) {
    const auto N = static_cast<std::size_t>(n);
    std::vector<std::array<int, 6>> blocks;
    for (int i = 1; i <= n; ++i) {
        blocks.push_back({i, 0, 0, 0, 0, 0});
        for (int j = i + 1; j <= n; ++j) {
            if (a[static_cast<std::size_t>(i - 1) * N + static_cast<std::size_t>(j - 1)] != 0) {
                blocks.push_back({i, 0, 0, j, 0, 0});
            }
        }
    }
    SparseStructure s;
    s.build(n, blocks);
    std::vector<double> values(s.entries(), 0.0);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        for (int p = 0; p < 6; ++p) {
            for (int q = 0; q < 6; ++q) {
                const std::int32_t at = s.slot(k, p, q);
                if (at < 0) continue;
                const auto r = static_cast<std::size_t>(blocks[k][static_cast<std::size_t>(p)] - 1);
                const auto c = static_cast<std::size_t>(blocks[k][static_cast<std::size_t>(q)] - 1);
                values[static_cast<std::size_t>(at)] = a[r * N + c];
            }
        }
    }
    SparseRun run;
    run.factorEntries = s.factorEntries();
    LdltFactor<double> f;
    if (f.factor(s, values, [](double d) { return d == 0; })) {
        run.failure = FailureKind::Pivot;
        return run;
    }
    std::vector<double> x(N + 1, 0.0);
    for (std::size_t i = 0; i < N; ++i) x[i + 1] = b[i];
    f.solve(x.data());
    for (std::size_t i = 0; i < N; ++i) {
        if (!std::isfinite(x[i + 1])) {
            run.failure = FailureKind::NonFinite;
            return run;
        }
    }
    run.x.assign(x.begin() + 1, x.end());
    return run;
}

// Only an exactly zero pivot stops the factoring: a tiny one is divided by,
// since whether the frame is a mechanism is decided before, from its
// geometry. Whatever the order, a matrix whose every diagonal is zero, or
// whose second pivot cancels exactly, stops.
TEST(Elimination, ZeroPivotAndOverflow) {
    struct Case {
        const char* name;
        std::vector<double> a, b;
        std::optional<FailureKind> outcome;
    };
    const Case cases[] = {
        {"ZeroDiagonal", {0, 1, 1, 0}, {1, 1}, FailureKind::Pivot},
        {"PivotAt1e-13OfItsStart", {1, 1, 1, 1 + 1e-13}, {1, 2}, std::nullopt},
        {"PivotCancelledExactly", {1, 1, 1, 1}, {1, 2}, FailureKind::Pivot},
        {"NothingOnAnEquation", {1, 0, 0, 0}, {1, 0}, FailureKind::Pivot},
        {"SolutionOverflows", {1e-300, 0, 0, 1}, {1e300, 1}, FailureKind::NonFinite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sparseSolve(c.a, c.b, 2).failure, c.outcome) << c.name;
        EXPECT_EQ(denseElimination(c.a, c.b, 2).failure, c.outcome) << c.name;
    }
    const SparseRun known = sparseSolve({4, 2, 2, 3}, {2, 5}, 2);  // x = (-0.5, 2)
    ASSERT_EQ(known.failure, std::nullopt);
    EXPECT_EQ(known.x, (std::vector<double>{-0.5, 2}));
}

// Sparse symmetric matrices with no structure at all, positive definite by
// a dominant diagonal, against the dense loops: the same solution to
// rounding, whatever order the sparse factor eliminates in. A wrong entry of
// the factor's structure (fill-in missed) shows as a solution off by far
// more.
TEST(Elimination, SparseFactorSolvesRandomSparseMatrices) {
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = std::uniform_int_distribution(1, trial < 200 ? 40 : 300)(rng);
        const auto N = static_cast<std::size_t>(n);
        const double density = std::uniform_real_distribution(0.01, 0.5)(rng);
        std::bernoulli_distribution present(density);
        std::uniform_int_distribution small(-3, 3);
        std::vector<double> a(N * N, 0.0), b(N);
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (present(rng)) a[i * N + j] = a[j * N + i] = small(rng);
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            double row = 1;
            for (std::size_t j = 0; j < N; ++j) row += std::fabs(a[i * N + j]);
            a[i * N + i] = row;
            b[i] = small(rng);
        }
        const DenseOutcome dense = denseElimination(a, b, n);
        const SparseRun sparse = sparseSolve(a, b, n);
        ASSERT_EQ(dense.failure, std::nullopt) << "trial " << trial;
        ASSERT_EQ(sparse.failure, std::nullopt) << "trial " << trial;
        for (std::size_t i = 0; i < N; ++i) {
            ASSERT_NEAR(sparse.x[i], dense.x[i], 1e-12 * (1 + std::fabs(dense.x[i]))) << "trial " << trial << " x" << i;
        }
    }
}

// A grid of rigid members, k nodes a side on fixed bases: the factor grows
// as n·log n in the minimum-degree order, far from the band's n·k (each
// row of the band spans two storeys, 6k equations). The largest case is
// the scale of the largest frames the solve is built for.
TEST(Elimination, GridFactorStaysFarBelowItsBand) {
    for (const int k : {10, 30, 100}) {
        auto eq = [k](int col, int storey, int d) { return 3 * ((storey - 1) * k + col) + d + 1; };  // storey 1..k
        std::vector<std::array<int, 6>> blocks;
        const int fixedBase = 3 * k * k + 1;
        for (int storey = 1; storey <= k; ++storey) {
            for (int col = 0; col < k; ++col) {
                const std::array<int, 3> below =
                    storey == 1
                        ? std::array<int, 3>{fixedBase, fixedBase, fixedBase}
                        : std::array<int, 3>{eq(col, storey - 1, 0), eq(col, storey - 1, 1), eq(col, storey - 1, 2)};
                blocks.push_back(
                    {below[0], below[1], below[2], eq(col, storey, 0), eq(col, storey, 1), eq(col, storey, 2)});
                if (col + 1 < k) {
                    blocks.push_back({eq(col, storey, 0), eq(col, storey, 1), eq(col, storey, 2),
                                      eq(col + 1, storey, 0), eq(col + 1, storey, 1), eq(col + 1, storey, 2)});
                }
            }
        }
        SparseStructure s;
        s.build(3 * k * k, blocks);
        const double n = 3.0 * k * k, band = n * 6 * k;
        std::printf("grid %d x %d: %zu factor entries, band %.0f\n", k, k, s.factorEntries(), band);
        EXPECT_LT(static_cast<double>(s.factorEntries()), 30 * n * std::log2(k * k)) << k;
        if (k >= 30) {
            EXPECT_LT(static_cast<double>(s.factorEntries()), band / 4) << k;
        }
    }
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

// The whole solve on random frames, node numbers shuffled in half of them,
// against the exact solution's cells (the 96-digit reference): the same
// outcome, and where the frame is stable every printed cell the exact one.
TEST(Elimination, RandomFramesPrintTheExactCells) {
    std::mt19937 rng(7);
    int solved = 0;
    const int frames = 60;
    for (int trial = 0; trial < frames; ++trial) {
        const RandomFrame f = randomFrame(rng);
        AnalysisRig rig;
        rig.type(f.np, f.nodes, f.ne, f.members);
        const bool ok = rig.solveOnly();
        const ReferenceResult ref = referenceSolve(f.nodes, f.members);
        ASSERT_EQ(ok, !ref.mechanism) << "frame " << trial;
        if (!ok) continue;
        ++solved;
        const CellComparison c = compareCells(ref, rig.displacements(std::stoi(f.np)), rig.forces(std::stoi(f.ne)));
        EXPECT_EQ(c.wrong, 0) << "frame " << trial << ": " << c.firstWrong;
    }
    EXPECT_GT(solved, frames / 2);
}

}  // namespace
}  // namespace pf::test

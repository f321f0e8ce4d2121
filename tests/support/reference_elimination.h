#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "tables/failure.h"

namespace pf::test {

// Gaussian elimination without pivoting on a dense matrix, every row and
// column, in equation order: the textbook loops the sparse factor is held
// to. a is n × n by rows, b the right-hand side; returns the solution, or
// the failure an exactly zero pivot (Pivot) or an overflow (NonFinite)
// gives.
struct DenseOutcome {
    std::optional<FailureKind> failure;
    std::vector<double> x;
};

inline DenseOutcome denseElimination(std::vector<double> a, std::vector<double> b, int n) {
    const auto N = static_cast<std::size_t>(n);
    auto at = [&](std::size_t i, std::size_t j) -> double& { return a[i * N + j]; };
    for (std::size_t k = 0; k < N; ++k) {
        if (at(k, k) == 0) return {FailureKind::Pivot, {}};
        for (std::size_t i = k + 1; i < N; ++i) {
            const double m = at(i, k) / at(k, k);
            for (std::size_t j = k + 1; j < N; ++j) at(i, j) -= m * at(k, j);
            b[i] -= m * b[k];
        }
    }
    std::vector<double> x(N);
    for (std::size_t r = N; r-- > 0;) {
        double v = b[r];
        for (std::size_t j = r + 1; j < N; ++j) v -= at(r, j) * x[j];
        x[r] = v / at(r, r);
        if (!std::isfinite(x[r])) return {FailureKind::NonFinite, {}};
    }
    return {std::nullopt, x};
}

}  // namespace pf::test

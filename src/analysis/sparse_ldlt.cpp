#include "analysis/sparse_ldlt.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <string>
#include <utility>

#include "tables/failure.h"

namespace pf {

namespace {

// The node an equation belongs to, as a union of the equations that appear
// together at one member end.
int findRoot(std::vector<int>& up, int e) {
    while (up[static_cast<std::size_t>(e)] != e) {
        up[static_cast<std::size_t>(e)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(e)])];
        e = up[static_cast<std::size_t>(e)];
    }
    return e;
}

}  // namespace

void SparseStructure::build(int n, const std::vector<std::array<int, 6>>& blocks) {
    if (n < 0) throw Failure(FailureKind::OutsideArray, "equation count " + std::to_string(n) + " below 0");
    // A run again on the same frame, or on one whose numbers alone were
    // edited, connects the same equations: nothing to work out.
    if (built_ && n == n_ && blocks == blocks_) return;
    built_ = false;
    n_ = n;
    blocks_ = blocks;
    order(blocks);

    // The entries: for each block every pair of its free equations, stored
    // once, in the column of the one eliminated later.
    const auto size = static_cast<std::size_t>(n);
    auto isFree = [n](int e) { return e >= 1 && e <= n; };
    // Every pair (r, c), r <= c, of a block's free equations in their
    // places: counted first, then stored.
    auto forEachPair = [&](auto&& use) {
        for (const auto& b : blocks) {
            for (int p = 0; p < 6; ++p) {
                if (!isFree(b[static_cast<std::size_t>(p)])) continue;
                for (int q = 0; q < 6; ++q) {
                    if (!isFree(b[static_cast<std::size_t>(q)])) continue;
                    const std::size_t r = position(b[static_cast<std::size_t>(p)]);
                    const std::size_t c = position(b[static_cast<std::size_t>(q)]);
                    if (r <= c) use(r, c);
                }
            }
        }
    };
    std::vector<std::size_t> count(size + 1, 0);
    forEachPair([&](std::size_t, std::size_t c) { ++count[c]; });
    for (std::size_t k = 0; k < size; ++k) ++count[k];  // the diagonal, present even when nothing adds to it
    std::vector<std::size_t> fill(size + 1, 0);
    for (std::size_t k = 0; k < size; ++k) fill[k + 1] = fill[k] + count[k];
    std::vector<int> rows(fill[size]);
    std::vector<std::size_t> next(fill.begin(), fill.end() - 1);
    for (std::size_t k = 0; k < size; ++k) rows[next[k]++] = static_cast<int>(k);
    forEachPair([&](std::size_t r, std::size_t c) { rows[next[c]++] = static_cast<int>(r); });
    start_.assign(size + 1, 0);
    row_.clear();
    row_.reserve(fill[size]);
    for (std::size_t k = 0; k < size; ++k) {
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(fill[k]);
        const auto last = rows.begin() + static_cast<std::ptrdiff_t>(fill[k + 1]);
        std::sort(first, last);
        row_.insert(row_.end(), first, std::unique(first, last));
        start_[k + 1] = row_.size();
    }

    slot_.assign(blocks.size() * 36, -1);
    for (std::size_t m = 0; m < blocks.size(); ++m) {
        const auto& b = blocks[m];
        for (int p = 0; p < 6; ++p) {
            if (!isFree(b[static_cast<std::size_t>(p)])) continue;
            for (int q = 0; q < 6; ++q) {
                if (!isFree(b[static_cast<std::size_t>(q)])) continue;
                const std::size_t r = position(b[static_cast<std::size_t>(p)]);
                const std::size_t c = position(b[static_cast<std::size_t>(q)]);
                // A pair of distinct equations is stored in the half with
                // r < c; the same equation twice in a block adds both.
                if (r > c || (r == c && b[static_cast<std::size_t>(p)] != b[static_cast<std::size_t>(q)])) continue;
                const auto first = row_.begin() + static_cast<std::ptrdiff_t>(start_[c]);
                const auto last = row_.begin() + static_cast<std::ptrdiff_t>(start_[c + 1]);
                const auto at = std::lower_bound(first, last, static_cast<int>(r));
                slot_[m * 36 + static_cast<std::size_t>(p * 6 + q)] = static_cast<std::int32_t>(at - row_.begin());
            }
        }
    }
    symbolic();
    built_ = true;
}

// Minimum degree on the nodes: the node whose elimination joins the fewest
// equations goes first, ties to the lowest equation, on the graph as the
// elimination leaves it (each eliminated node's neighbours joined to one
// another). A node's equations are eliminated together, so the graph has a
// third of the equations' vertices and the factor's columns of one node
// share their rows.
void SparseStructure::order(const std::vector<std::array<int, 6>>& blocks) {
    const int n = n_;
    const auto size = static_cast<std::size_t>(n);
    auto isFree = [n](int e) { return e >= 1 && e <= n; };
    std::vector<int> up(size + 1);
    std::iota(up.begin(), up.end(), 0);
    for (const auto& b : blocks) {
        for (std::size_t end = 0; end < 6; end += 3) {
            int first = 0;
            for (std::size_t p = end; p < end + 3; ++p) {
                const int e = b[p];
                if (!isFree(e)) continue;
                if (first == 0) {
                    first = e;
                } else {
                    const int a = findRoot(up, first), c = findRoot(up, e);
                    if (a != c) up[static_cast<std::size_t>(std::max(a, c))] = std::min(a, c);
                }
            }
        }
    }
    // Nodes numbered by their lowest equation.
    std::vector<int> node(size + 1, -1), weight;
    std::vector<std::vector<int>> equations;
    for (int e = 1; e <= n; ++e) {
        const int r = findRoot(up, e);
        if (node[static_cast<std::size_t>(r)] < 0) {
            node[static_cast<std::size_t>(r)] = static_cast<int>(equations.size());
            equations.emplace_back();
            weight.push_back(0);
        }
        const int v = node[static_cast<std::size_t>(r)];
        node[static_cast<std::size_t>(e)] = v;
        equations[static_cast<std::size_t>(v)].push_back(e);
        ++weight[static_cast<std::size_t>(v)];
    }
    const std::size_t nodes = equations.size();
    std::vector<std::vector<int>> adjacent(nodes);
    for (const auto& b : blocks) {
        int ends[2] = {-1, -1};
        for (std::size_t end = 0; end < 2; ++end) {
            for (std::size_t p = 3 * end; p < 3 * end + 3; ++p) {
                if (isFree(b[p])) ends[end] = node[static_cast<std::size_t>(b[p])];
            }
        }
        if (ends[0] >= 0 && ends[1] >= 0 && ends[0] != ends[1]) {
            adjacent[static_cast<std::size_t>(ends[0])].push_back(ends[1]);
            adjacent[static_cast<std::size_t>(ends[1])].push_back(ends[0]);
        }
    }
    std::vector<int> degree(nodes, 0);
    using Entry = std::pair<int, int>;  // degree, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    auto measure = [&](std::size_t v) {
        int d = 0;
        for (const int u : adjacent[v]) d += weight[static_cast<std::size_t>(u)];
        degree[v] = d;
        queue.push({d, static_cast<int>(v)});
    };
    for (std::size_t v = 0; v < nodes; ++v) {
        std::sort(adjacent[v].begin(), adjacent[v].end());
        adjacent[v].erase(std::unique(adjacent[v].begin(), adjacent[v].end()), adjacent[v].end());
        measure(v);
    }
    order_.clear();
    order_.reserve(size);
    std::vector<char> done(nodes, 0);
    std::vector<int> merged;
    while (!queue.empty()) {
        // Named apart rather than bound as a pair: the lambda below uses vi,
        // and clang before 16 cannot capture a structured binding.
        const auto d = queue.top().first;
        const int vi = queue.top().second;
        queue.pop();
        const auto v = static_cast<std::size_t>(vi);
        if (done[v] || d != degree[v]) continue;  // eliminated, or measured again since
        done[v] = 1;
        for (const int e : equations[v]) order_.push_back(e);
        const std::vector<int> around = std::move(adjacent[v]);
        adjacent[v] = {};
        for (const int ui : around) {
            const auto u = static_cast<std::size_t>(ui);
            merged.clear();
            std::set_union(adjacent[u].begin(), adjacent[u].end(), around.begin(), around.end(),
                           std::back_inserter(merged));
            merged.erase(std::remove_if(merged.begin(), merged.end(), [&](int w) { return w == vi || w == ui; }),
                         merged.end());
            adjacent[u].swap(merged);
            measure(u);
        }
    }
    place_.assign(size + 1, 0);
    for (std::size_t k = 0; k < size; ++k) place_[static_cast<std::size_t>(order_[k])] = static_cast<int>(k);
}

// The elimination tree and the number of entries in each column of L, by
// the rows of L in turn (each row's pattern is found by climbing the tree
// from the entries of its column of A).
void SparseStructure::symbolic() {
    const auto size = static_cast<std::size_t>(n_);
    parent_.assign(size, -1);
    std::vector<int> flag(size, -1);
    std::vector<std::size_t> count(size, 0);
    for (std::size_t k = 0; k < size; ++k) {
        flag[k] = static_cast<int>(k);
        for (std::size_t p = start_[k]; p < start_[k + 1]; ++p) {
            for (auto i = static_cast<std::size_t>(row_[p]); i < k && flag[i] != static_cast<int>(k);
                 i = static_cast<std::size_t>(parent_[i])) {
                if (parent_[i] < 0) parent_[i] = static_cast<int>(k);
                ++count[i];
                flag[i] = static_cast<int>(k);
            }
        }
    }
    factorStart_.assign(size + 1, 0);
    for (std::size_t k = 0; k < size; ++k) factorStart_[k + 1] = factorStart_[k] + count[k];
}

}  // namespace pf

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

// The stiffness of a frame touches each equation from a handful of members,
// so it is stored by its non-zero entries and factored as L·D·Lᵀ without
// pivoting in an order that keeps the factor small. Whether the frame is a
// mechanism is decided from its geometry before any of this runs
// (stability.h, exact_geometry.h), and every printed cell is checked against
// the model as typed (precise_solve.h), so the order of elimination is free:
// a 100 × 100 rigid grid, 30,000 equations, factors with about 1.3 million
// entries by minimum degree where its band would need 9 million and a dense
// matrix 900 million.
//
// SparseStructure is the part that depends only on which equations the
// members connect: the ordering, the entries of the matrix and the
// structure of its factor, worked out once per frame and shared by every
// matrix of that frame (the stiffness, the stability test's mode sum, the
// model as typed in double-double). LdltFactor<T> holds the numbers, for T
// double or DoubleDouble.
class SparseStructure {
public:
    // Equations 1..n. Each block is one member's six equation numbers, the
    // I end's three then the J end's; a number outside 1..n (a fixed degree
    // of freedom) takes no part. The three numbers of one end belong to one
    // node, which the ordering keeps together.
    void build(int n, const std::vector<std::array<int, 6>>& blocks);

    int size() const { return n_; }
    // The number of stored entries of the matrix (its upper triangle in the
    // elimination order) and of the factor's L below its unit diagonal.
    std::size_t entries() const { return row_.size(); }
    std::size_t factorEntries() const { return factorStart_.empty() ? 0 : factorStart_.back(); }

    // Where entry (p, q) of block b adds in a value array of entries()
    // numbers, or -1 when it adds nowhere: a fixed equation, or the half of
    // an off-diagonal pair that the other half stands for (each pair of
    // distinct equations is stored once).
    std::int32_t slot(std::size_t block, int p, int q) const {
        return slot_[block * 36 + static_cast<std::size_t>(p * 6 + q)];
    }
    // Where the diagonal entry of equation e (1..n) is stored.
    std::size_t diagonal(int e) const { return start_[position(e) + 1] - 1; }

    // f(r, slot) for every stored entry of column c (positions from 0),
    // its rows r increasing, the diagonal last.
    template <class F>
    void forEachInColumn(int c, F f) const {
        const auto k = static_cast<std::size_t>(c);
        for (std::size_t p = start_[k]; p < start_[k + 1]; ++p) f(row_[p], p);
    }

    // The k-th equation eliminated (k from 0) and the place of equation e.
    int equationAt(int k) const { return order_[static_cast<std::size_t>(k)]; }
    std::size_t position(int e) const { return static_cast<std::size_t>(place_[static_cast<std::size_t>(e)]); }

private:
    template <class T>
    friend class LdltFactor;

    void order(const std::vector<std::array<int, 6>>& blocks);
    void symbolic();

    int n_ = 0;
    bool built_ = false;
    std::vector<std::array<int, 6>> blocks_;  // as last built
    std::vector<int> order_;                  // equation by position
    std::vector<int> place_;                  // position by equation (slot 0 unused)
    // The matrix's upper triangle in the elimination order, by columns:
    // column k holds rows row_[start_[k] .. start_[k + 1]), increasing, the
    // diagonal last.
    std::vector<std::size_t> start_;
    std::vector<int> row_;
    std::vector<std::int32_t> slot_;  // 36 a block
    // The factor: the elimination tree and where each column of L starts.
    std::vector<int> parent_;
    std::vector<std::size_t> factorStart_;
};

// L·D·Lᵀ of a matrix on a SparseStructure, by rows of L (each row the
// solution of a triangular system on the rows above it, the elimination
// tree giving its pattern), and the solves with it.
template <class T>
class LdltFactor {
public:
    // Factors the values (entries() of them, in the structure's slots).
    // `reject` is asked of every pivot as it is formed: the first it
    // rejects stops the factoring, and its equation is returned; 0 when
    // every pivot passed.
    template <class Reject>
    int factor(const SparseStructure& s, const std::vector<T>& values, Reject reject);

    // x(1..n) <- A⁻¹·x(1..n), slot 0 unused, with the last factor.
    void solve(T* x) const;
    // The same on two right-hand sides at once, each pass over L serving
    // both.
    void solve(T* x0, T* x1) const;
    // The pivot of equation e (1..n) in the last factor.
    T pivot(int e) const { return d_[s_->position(e)]; }

private:
    const SparseStructure* s_ = nullptr;
    std::vector<int> index_;  // L's rows, by columns
    std::vector<T> l_, d_;
    mutable std::vector<T> y_, y1_;
    std::vector<int> pattern_, flag_, count_;
};

template <class T>
template <class Reject>
int LdltFactor<T>::factor(const SparseStructure& s, const std::vector<T>& a, Reject reject) {
    s_ = &s;
    const int n = s.n_;
    const auto size = static_cast<std::size_t>(n);
    index_.resize(s.factorEntries());
    l_.resize(s.factorEntries());
    d_.assign(size, T(0));
    y_.assign(size, T(0));
    pattern_.resize(size);
    flag_.assign(size, -1);
    count_.assign(size, 0);
    const std::size_t* const start = s.start_.data();
    const int* const row = s.row_.data();
    const int* const parent = s.parent_.data();
    const std::size_t* const lStart = s.factorStart_.data();
    for (int k = 0; k < n; ++k) {
        // Row k of L: its pattern is every column reached from the entries
        // of column k of A up the elimination tree; y holds A(0..k, k).
        int top = n;
        flag_[k] = k;
        for (std::size_t p = start[k]; p < start[k + 1]; ++p) {
            int i = row[p];
            y_[i] += a[p];
            int len = 0;
            for (; flag_[i] != k; i = parent[i]) {
                pattern_[len++] = i;
                flag_[i] = k;
            }
            while (len > 0) pattern_[--top] = pattern_[--len];
        }
        T dk = y_[k];
        y_[k] = T(0);
        for (; top < n; ++top) {
            const int i = pattern_[top];
            const T yi = y_[i];
            y_[i] = T(0);
            const std::size_t p0 = lStart[i], p1 = p0 + static_cast<std::size_t>(count_[i]);
            for (std::size_t p = p0; p < p1; ++p) y_[index_[p]] -= l_[p] * yi;
            const T lki = yi / d_[i];
            dk -= lki * yi;
            index_[p1] = k;
            l_[p1] = lki;
            ++count_[i];
        }
        d_[k] = dk;
        if (reject(dk)) return s.order_[static_cast<std::size_t>(k)];
    }
    return 0;
}

template <class T>
void LdltFactor<T>::solve(T* x) const {
    const SparseStructure& s = *s_;
    const int n = s.n_;
    T* const y = y_.data();
    for (int k = 0; k < n; ++k) y[k] = x[s.order_[static_cast<std::size_t>(k)]];
    const std::size_t* const lStart = s.factorStart_.data();
    for (int j = 0; j < n; ++j) {
        const T yj = y[j];
        for (std::size_t p = lStart[j]; p < lStart[j + 1]; ++p) y[index_[p]] -= l_[p] * yj;
    }
    for (int j = 0; j < n; ++j) y[j] = y[j] / d_[j];
    for (int j = n - 1; j >= 0; --j) {
        T v = y[j];
        for (std::size_t p = lStart[j]; p < lStart[j + 1]; ++p) v -= l_[p] * y[index_[p]];
        y[j] = v;
    }
    for (int k = 0; k < n; ++k) x[s.order_[static_cast<std::size_t>(k)]] = y[k];
}

template <class T>
void LdltFactor<T>::solve(T* x0, T* x1) const {
    const SparseStructure& s = *s_;
    const int n = s.n_;
    y1_.resize(y_.size());
    T* const y = y_.data();
    T* const z = y1_.data();
    for (int k = 0; k < n; ++k) {
        y[k] = x0[s.order_[static_cast<std::size_t>(k)]];
        z[k] = x1[s.order_[static_cast<std::size_t>(k)]];
    }
    const std::size_t* const lStart = s.factorStart_.data();
    for (int j = 0; j < n; ++j) {
        const T yj = y[j], zj = z[j];
        for (std::size_t p = lStart[j]; p < lStart[j + 1]; ++p) {
            y[index_[p]] -= l_[p] * yj;
            z[index_[p]] -= l_[p] * zj;
        }
    }
    for (int j = 0; j < n; ++j) {
        y[j] = y[j] / d_[j];
        z[j] = z[j] / d_[j];
    }
    for (int j = n - 1; j >= 0; --j) {
        T v = y[j], w = z[j];
        for (std::size_t p = lStart[j]; p < lStart[j + 1]; ++p) {
            v -= l_[p] * y[index_[p]];
            w -= l_[p] * z[index_[p]];
        }
        y[j] = v;
        z[j] = w;
    }
    for (int k = 0; k < n; ++k) {
        x0[s.order_[static_cast<std::size_t>(k)]] = y[k];
        x1[s.order_[static_cast<std::size_t>(k)]] = z[k];
    }
}

}  // namespace pf

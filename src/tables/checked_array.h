#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tables/failure.h"

namespace pf {

// Fixed-bound arrays indexed as the analysis has always indexed them
// (Lo..Hi inclusive). An index outside the bounds is a Failure, never
// undefined behaviour. Storage is on the heap so that the objects holding them stay small.
// The check is a compare inline, which vanishes for constant indices; the
// message is built out of line, off the path every access takes.

[[noreturn, gnu::noinline, gnu::cold]] inline void throwOutsideArray(int i, int lo, int hi) {
    throw Failure(FailureKind::OutsideArray,
                  "index " + std::to_string(i) + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
}
[[noreturn, gnu::noinline, gnu::cold]] inline void throwOutsideArray(int r, int c) {
    throw Failure(FailureKind::OutsideArray,
                  "index (" + std::to_string(r) + ", " + std::to_string(c) + ") outside the array");
}
template <class T, int Lo, int Hi>
class Array1 {
    static_assert(Lo <= Hi);

public:
    static constexpr int lo = Lo;
    static constexpr int hi = Hi;

    Array1() : data_(Hi - Lo + 1, T{}) {}

    T& operator()(int i) { return data_[offset(i)]; }
    const T& operator()(int i) const { return data_[offset(i)]; }
    static bool contains(int i) { return i >= Lo && i <= Hi; }
    void fill(const T& v) { data_.assign(data_.size(), v); }
    // Unchecked access for hot loops whose bounds were checked once up front.
    T* raw(int i) { return data_.data() + (i - Lo); }
    const T* raw(int i) const { return data_.data() + (i - Lo); }

private:
    static std::size_t offset(int i) {
        if (!contains(i)) [[unlikely]]
            throwOutsideArray(i, Lo, Hi);
        return static_cast<std::size_t>(i - Lo);
    }
    std::vector<T> data_;
};

template <class T, int RLo, int RHi, int CLo, int CHi>
class Array2 {
    static_assert(RLo <= RHi && CLo <= CHi);

public:
    static constexpr int rowLo = RLo, rowHi = RHi, colLo = CLo, colHi = CHi;
    static constexpr int stride = CHi - CLo + 1;

    Array2() : data_(static_cast<std::size_t>(RHi - RLo + 1) * stride, T{}) {}

    T& operator()(int r, int c) { return data_[offset(r, c)]; }
    const T& operator()(int r, int c) const { return data_[offset(r, c)]; }
    static bool contains(int r, int c) { return r >= RLo && r <= RHi && c >= CLo && c <= CHi; }
    void fill(const T& v) { data_.assign(data_.size(), v); }
    // Unchecked pointer to element (r, c); row r continues contiguously.
    T* raw(int r, int c) { return data_.data() + static_cast<std::size_t>(r - RLo) * stride + (c - CLo); }
    const T* raw(int r, int c) const { return data_.data() + static_cast<std::size_t>(r - RLo) * stride + (c - CLo); }

private:
    static std::size_t offset(int r, int c) {
        if (!contains(r, c)) [[unlikely]]
            throwOutsideArray(r, c);
        return static_cast<std::size_t>(r - RLo) * stride + static_cast<std::size_t>(c - CLo);
    }
    std::vector<T> data_;
};

// The same bounds and checks for a buffer that is seldom full: the texts of
// a table of up to 20,000 rows, of which a model uses a hundred. A block of
// rows takes memory when one of its elements is first written; an element
// never written reads as T{}. Reading through a const object never
// allocates, so writing a file from a buffer costs what the model uses.
// References stay valid while further rows are written.
template <class T, int RLo, int RHi, int CLo, int CHi>
class RowBlocks2 {
    static_assert(RLo <= RHi && CLo <= CHi);

public:
    static constexpr int rowLo = RLo, rowHi = RHi, colLo = CLo, colHi = CHi;

    RowBlocks2() : blocks_((RHi - RLo) / kBlockRows + 1) {}

    T& operator()(int r, int c) {
        check(r, c);
        std::unique_ptr<T[]>& block = blocks_[static_cast<std::size_t>((r - RLo) / kBlockRows)];
        if (!block) block = std::make_unique<T[]>(static_cast<std::size_t>(kBlockRows) * kStride);
        return block[within(r, c)];
    }
    const T& operator()(int r, int c) const {
        check(r, c);
        const std::unique_ptr<T[]>& block = blocks_[static_cast<std::size_t>((r - RLo) / kBlockRows)];
        if (!block) return kNone;
        return block[within(r, c)];
    }
    static bool contains(int r, int c) { return r >= RLo && r <= RHi && c >= CLo && c <= CHi; }

private:
    static constexpr int kBlockRows = 64;
    static constexpr int kStride = CHi - CLo + 1;
    static inline const T kNone{};

    static void check(int r, int c) {
        if (!contains(r, c)) [[unlikely]]
            throwOutsideArray(r, c);
    }
    static std::size_t within(int r, int c) {
        return static_cast<std::size_t>((r - RLo) % kBlockRows) * kStride + static_cast<std::size_t>(c - CLo);
    }
    std::vector<std::unique_ptr<T[]>> blocks_;
};

}  // namespace pf

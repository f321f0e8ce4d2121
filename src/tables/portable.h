#pragma once

// What the core needs from the compiler and the standard library beyond
// standard C++20, and what it does where they lack it: the program is built
// with GCC and Clang on x86-64 Linux, and its core also for the browser
// (emscripten 3.1.6, whose libc++ has neither floating-point to_chars nor
// std::bit_cast) and for Windows (MSVC has neither __int128 nor GCC's
// attributes). The results, and so every file written, must be the same
// bytes everywhere, so each replacement gives exactly what it replaces.
//
// PLANEFRAME_PORTABLE_FALLBACKS, defined for a whole build, takes the
// replacements even where the native means exist: the tests build the core
// so once (tests/portable/CMakeLists.txt) and run its tests on it here.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SIZEOF_INT128__) && !defined(PLANEFRAME_PORTABLE_FALLBACKS)
#define PLANEFRAME_NATIVE_INT128 1
#else
#define PLANEFRAME_NATIVE_INT128 0
#endif

// Several versions of a function, each for a processor feature, picked when
// the program starts (the AVX2 loop of the screen of cells): GCC and Clang
// on x86-64 Linux only. Elsewhere the function is compiled once, for the
// target's baseline. The versions differ in speed, and the FMA one in the
// last bits of the screen's estimates, which decide only whether a cell is
// checked exactly, never what is printed.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(PLANEFRAME_PORTABLE_FALLBACKS)
#define PLANEFRAME_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#else
#define PLANEFRAME_TARGET_CLONES(...)
#endif

namespace pf {

// std::bit_cast, which emscripten 3.1.6's libc++ lacks: the bits of one
// trivially copyable object as another of the same size.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast) && !defined(PLANEFRAME_PORTABLE_FALLBACKS)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

// 128-bit whole numbers, the operations the core uses, made of two 64-bit
// halves: always compiled, so the tests compare them with __int128 here.
namespace wide {

// An unsigned 128-bit number, arithmetic modulo 2^128 as unsigned __int128.
struct U128 {
    std::uint64_t hi = 0, lo = 0;

    constexpr U128() = default;
    constexpr U128(std::uint64_t v) : lo(v) {}  // NOLINT: converts as the built-in type does
    constexpr U128(std::uint64_t h, std::uint64_t l) : hi(h), lo(l) {}

    explicit constexpr operator std::uint64_t() const { return lo; }
    // Correctly rounded (to nearest, ties to even), as the built-in
    // conversion: the high half and the low half each exact, then one sum
    // rounded once, with a sticky bit for what lies below.
    explicit operator double() const;

    friend constexpr bool operator==(const U128&, const U128&) = default;
    friend constexpr bool operator<(const U128& a, const U128& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }
    friend constexpr bool operator<=(const U128& a, const U128& b) { return !(b < a); }
    friend constexpr bool operator>(const U128& a, const U128& b) { return b < a; }
    friend constexpr bool operator>=(const U128& a, const U128& b) { return !(a < b); }

    friend constexpr U128 operator+(const U128& a, const U128& b) {
        const std::uint64_t low = a.lo + b.lo;
        return {a.hi + b.hi + (low < a.lo ? 1u : 0u), low};
    }
    friend constexpr U128 operator-(const U128& a, const U128& b) {
        return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
    }
    friend constexpr U128 operator&(const U128& a, const U128& b) { return {a.hi & b.hi, a.lo & b.lo}; }
    friend constexpr U128 operator<<(const U128& a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {a.lo << (n - 64), 0};
        return {a.hi << n | a.lo >> (64 - n), a.lo << n};
    }
    friend constexpr U128 operator>>(const U128& a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {0, a.hi >> (n - 64)};
        return {a.hi >> n, a.lo >> n | a.hi << (64 - n)};
    }
    // The low 128 bits of the product.
    friend constexpr U128 operator*(const U128& a, const U128& b) {
        U128 p = multiply(a.lo, b.lo);
        p.hi += a.hi * b.lo + a.lo * b.hi;
        return p;
    }
    // The remainder by a 64-bit divisor, one bit at a time: the fallback is
    // for platforms without the built-in type, where speed is no concern.
    friend constexpr std::uint64_t operator%(const U128& a, std::uint64_t d) {
        std::uint64_t r = a.hi % d;
        for (int bit = 63; bit >= 0; --bit) {
            // r·2 + bit, mod d, without overflowing r·2
            const bool carry = r >= d - r;
            r = carry ? r - (d - r) : r * 2;
            const std::uint64_t b = (a.lo >> bit) & 1;
            if (b != 0) r = r >= d - 1 ? r - (d - 1) : r + 1;
        }
        return r;
    }
    U128& operator*=(const U128& b) { return *this = *this * b; }

    // The full product of two 64-bit numbers from four 32-bit products.
    static constexpr U128 multiply(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
        return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
    }
};

// A signed 128-bit number in two's complement, for the differences of
// scaled decimals (exact_geometry.cpp): products, differences, a conversion
// from and to double.
struct I128 {
    U128 bits;

    constexpr I128() = default;
    constexpr I128(std::int64_t v)  // NOLINT: converts as the built-in type does
        : bits(v < 0 ? ~std::uint64_t{0} : 0, static_cast<std::uint64_t>(v)) {}
    // Truncates toward zero, as the built-in conversion; the value must fit.
    explicit I128(double v);
    explicit operator double() const;

    friend constexpr bool operator==(const I128&, const I128&) = default;
    constexpr bool negative() const { return (bits.hi >> 63) != 0; }
    friend constexpr I128 operator-(const I128& a) { return fromBits(U128{} - a.bits); }
    friend constexpr I128 operator+(const I128& a, const I128& b) { return fromBits(a.bits + b.bits); }
    friend constexpr I128 operator-(const I128& a, const I128& b) { return fromBits(a.bits - b.bits); }
    // Two's complement makes the low 128 bits of the product the same as
    // for unsigned numbers.
    friend constexpr I128 operator*(const I128& a, const I128& b) { return fromBits(a.bits * b.bits); }
    I128& operator*=(const I128& b) { return *this = *this * b; }

    static constexpr I128 fromBits(const U128& b) {
        I128 r;
        r.bits = b;
        return r;
    }
};

}  // namespace wide

#if PLANEFRAME_NATIVE_INT128
__extension__ using UInt128 = unsigned __int128;
__extension__ using Int128 = __int128;
#else
using UInt128 = wide::U128;
using Int128 = wide::I128;
#endif

}  // namespace pf

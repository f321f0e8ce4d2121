#include "analysis/exact_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "tables/cell_value.h"
#include "tables/portable.h"

namespace pf {

// Why exactly, and how
// --------------------
// Whether a frame is a mechanism is the rank of its compatibility matrix:
// one row per way a member resists deforming (stretching, and bending at
// each rigid end, see stability.cpp), one column per free degree of
// freedom. Decided on doubles, the answer depends on where the frame lies:
// a node held by two bars on one straight line is a mechanism, but typed
// 100 km from the origin its binary coordinates tilt the bars by about
// 1e-16 · 1e7 cm / L, far more than any fixed tolerance can tell from a
// shallow but stable truss. Decided on a scale-dependent measure with a
// fixed tolerance, a compact stable frame can fall below it.
//
// So the rows are taken over the typed decimals themselves. Each member's
// rows, multiplied by its length L (stretching) or L² (bending), have
// entries that are whole multiples of one power of ten once every
// difference of coordinates is:
//   stretching            (-dx, -dy,  0,   dx,  dy,  0)
//   bending at a rigid I  (-dy,  dx,  L²,  dy, -dx,  0)
//   bending at a rigid J  (-dy,  dx,  0,   dy, -dx,  L²)
// with L² = dx² + dy²; multiplying a row by a non-zero number changes no
// rank. The differences are exact decimals (ExactDecimal), so the distance
// from the origin plays no part, and E, A, I only decide which rows exist.
//
// The rank of a matrix of whole numbers is found modulo primes of about
// 2^61: for every prime p, rank mod p <= rank over the rationals, with
// equality unless p divides every maximal non-zero minor. A full rank
// modulo any prime therefore proves the frame stable; a frame is called a
// mechanism only when three fixed primes (2^61 - 1, 2^62 - 57, 2^60 - 93)
// all find the rank short, which for a stable frame would take each of
// them to divide one and the same non-zero minor (at most a few thousand
// digits long): not a case any typed frame meets by chance. The work is
// Gaussian elimination of one mode row after another into an echelon
// form, each row reduced only over the columns it and the pivot rows it
// meets reach; the largest model (100 nodes, 100 members) takes about
// 0.1 ms, and it runs only for what the stability decision's cheap stage
// cannot settle.
//
// The motion. The echelon form gives the mechanism's degrees of freedom
// exactly: the columns without a pivot. A null vector modulo p with every
// such column set to a non-zero value drawn at random has a non-zero entry
// exactly where some motion of the mechanism moves (but with probability
// about nf / p), which names the nodes that move. For a figure the same
// motion is solved in doubles from the rows that made the pivots, which
// are independent and square on the pivot columns.
namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// 10^k for 0 <= k <= 330 to 106 bits, by squaring: at most 2·9 products of
// relative error 2^-104 each.
DoubleDouble powerOfTen(int k) {
    if (k <= 22) {
        double v = 1;
        for (int i = 0; i < k; ++i) v *= 10;  // exact up to 1e22
        return v;
    }
    const DoubleDouble half = powerOfTen(k / 2);
    DoubleDouble v = half * half;
    if (k % 2 != 0) v = v * DoubleDouble(10);
    return v;
}

struct Mersenne61 {
    static constexpr std::uint64_t p = (std::uint64_t{1} << 61) - 1;
    std::uint64_t modulus() const { return p; }
    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const {
        const UInt128 x = static_cast<UInt128>(a) * b;
        std::uint64_t r = (static_cast<std::uint64_t>(x) & p) + static_cast<std::uint64_t>(x >> 61);
        r = (r & p) + (r >> 61);
        return r >= p ? r - p : r;
    }
};

struct GenericPrime {
    std::uint64_t p;
    std::uint64_t modulus() const { return p; }
    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const {
        return static_cast<std::uint64_t>(static_cast<UInt128>(a) * b % p);
    }
};

template <class Mod>
std::uint64_t power(const Mod& mod, std::uint64_t a, std::uint64_t e) {
    std::uint64_t r = 1;
    while (e > 0) {
        if (e & 1) r = mod.mul(r, a);
        a = mod.mul(a, a);
        e >>= 1;
    }
    return r;
}

std::uint64_t addMod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    const std::uint64_t s = a + b;
    return s >= p ? s - p : s;
}
std::uint64_t subMod(std::uint64_t a, std::uint64_t b, std::uint64_t p) { return a >= b ? a - b : a + (p - b); }

// One row of the compatibility matrix: up to six columns.
struct ModeRow {
    int member;
    int kind;  // 0 stretching, 1 bending at I, 2 bending at J
};

// The entries of a mode row, by position 0..5 of the member's degrees of
// freedom, from dx, dy and L² in any ring.
template <class T, class Neg>
std::array<T, 6> modeEntries(int kind, T dx, T dy, T l2, T zero, Neg neg) {
    switch (kind) {
        case 0: return {neg(dx), neg(dy), zero, dx, dy, zero};
        case 1: return {neg(dy), dx, l2, dy, neg(dx), zero};
        default: return {neg(dy), dx, zero, dy, neg(dx), l2};
    }
}

// The echelon form modulo one prime, built one row at a time.
template <class Mod>
class Echelon {
public:
    Echelon(Mod mod, int nf)
        : mod_(mod),
          nf_(nf),
          pivot_(static_cast<std::size_t>(nf) + 1),
          reach_(static_cast<std::size_t>(nf) + 1, 0),
          source_(static_cast<std::size_t>(nf) + 1, -1),
          w_(static_cast<std::size_t>(nf) + 1, 0) {}

    // Reduces the row given by (column, value) pairs against the pivots so
    // far; a row left with a non-zero entry becomes a new pivot.
    void insert(const std::array<std::pair<int, std::uint64_t>, 6>& entries, int count, int source) {
        const std::uint64_t p = mod_.modulus();
        int lo = nf_ + 1, hi = 0;
        for (int k = 0; k < count; ++k) {
            const int c = entries[k].first;
            w_[c] = addMod(w_[c], entries[k].second, p);
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        for (int r = lo; r <= hi; ++r) {
            const std::uint64_t f = w_[r];
            if (f == 0) continue;
            std::vector<std::uint64_t>& row = pivot_[r];
            if (row.empty()) {
                const std::uint64_t inv = power(mod_, f, p - 2);
                row.assign(static_cast<std::size_t>(nf_) + 1, 0);
                for (int j = r; j <= hi; ++j) {
                    row[j] = mod_.mul(w_[j], inv);
                    w_[j] = 0;
                }
                reach_[r] = hi;
                source_[r] = source;
                ++rank_;
                return;
            }
            const int reach = reach_[r];
            for (int j = r; j <= reach; ++j) {
                if (row[j] != 0) w_[j] = subMod(w_[j], mod_.mul(f, row[j]), p);
            }
            hi = std::max(hi, reach);
        }
    }

    int rank() const { return rank_; }
    bool hasPivot(int c) const { return !pivot_[c].empty(); }
    int source(int c) const { return source_[c]; }

    // A null vector with a random non-zero value in every column without a
    // pivot; entry c is non-zero exactly where equation c moves in some
    // motion (but with probability about nf / p).
    std::vector<std::uint64_t> nullVector() const {
        const std::uint64_t p = mod_.modulus();
        std::vector<std::uint64_t> x(static_cast<std::size_t>(nf_) + 1, 0);
        std::uint64_t seed = 0x9E3779B97F4A7C15ull;
        for (int c = nf_; c >= 1; --c) {
            if (!hasPivot(c)) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                x[c] = 1 + (seed >> 3) % (p - 1);
                continue;
            }
            const std::vector<std::uint64_t>& row = pivot_[c];
            std::uint64_t v = 0;
            for (int j = c + 1; j <= reach_[c]; ++j) {
                if (row[j] != 0 && x[j] != 0) v = addMod(v, mod_.mul(row[j], x[j]), p);
            }
            x[c] = subMod(0, v, p);
        }
        return x;
    }

private:
    Mod mod_;
    int nf_;
    int rank_ = 0;
    std::vector<std::vector<std::uint64_t>> pivot_;  // row c: pivot 1 at c
    std::vector<int> reach_;
    std::vector<int> source_;  // the mode row that made each pivot
    std::vector<std::uint64_t> w_;
};

struct Rows {
    std::vector<ModeRow> rows;
    long long unit = 0;  // every dx, dy is a whole multiple of 10^unit
};

Rows modeRows(const std::vector<KinematicMember>& members) {
    Rows out;
    out.unit = LLONG_MAX;
    for (std::size_t m = 0; m < members.size(); ++m) {
        const KinematicMember& mem = members[m];
        if (mem.axial) out.rows.push_back({static_cast<int>(m), 0});
        if (mem.bendingI) out.rows.push_back({static_cast<int>(m), 1});
        if (mem.bendingJ) out.rows.push_back({static_cast<int>(m), 2});
        out.unit = std::min({out.unit, mem.dx.lastExponent(), mem.dy.lastExponent()});
    }
    if (out.unit == LLONG_MAX) out.unit = 0;
    return out;
}

template <class Mod>
Echelon<Mod> eliminate(Mod mod, int nf, const std::vector<KinematicMember>& members, const Rows& rows) {
    const std::uint64_t p = mod.modulus();
    Echelon<Mod> ech(mod, nf);
    std::vector<std::array<std::uint64_t, 3>> geometry;  // dx, dy, L² per member
    geometry.reserve(members.size());
    for (const KinematicMember& m : members) {
        const std::uint64_t dx = m.dx.residue(rows.unit, p), dy = m.dy.residue(rows.unit, p);
        geometry.push_back({dx, dy, addMod(mod.mul(dx, dx), mod.mul(dy, dy), p)});
    }
    const auto neg = [p](std::uint64_t v) { return subMod(0, v, p); };
    std::array<std::pair<int, std::uint64_t>, 6> entries;
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
        const ModeRow& row = rows.rows[k];
        const KinematicMember& m = members[static_cast<std::size_t>(row.member)];
        const auto& g = geometry[static_cast<std::size_t>(row.member)];
        const std::array<std::uint64_t, 6> v = modeEntries<std::uint64_t>(row.kind, g[0], g[1], g[2], 0, neg);
        int count = 0;
        for (int q = 0; q < 6; ++q) {
            const int c = m.dof[q];
            if (c < 1 || c > nf || v[q] == 0) continue;
            entries[count++] = {c, v[q]};
        }
        if (count > 0) ech.insert(entries, count, static_cast<int>(k));
    }
    return ech;
}

// The motion in doubles: the pivot rows' sources, square and independent on
// the pivot columns, solved for them with the columns without a pivot set
// to the same values (in their proportions) the exact null vector used.
template <class Mod>
std::vector<double> realMotion(int nf, const std::vector<KinematicMember>& members, const Rows& rows,
                               const Echelon<Mod>& ech, const std::vector<std::uint64_t>& exact) {
    std::vector<int> pivots, freeCols;
    for (int c = 1; c <= nf; ++c) (ech.hasPivot(c) ? pivots : freeCols).push_back(c);
    const std::size_t n = pivots.size();
    std::vector<int> column(static_cast<std::size_t>(nf) + 1, -1);
    for (std::size_t k = 0; k < n; ++k) column[pivots[k]] = static_cast<int>(k);

    std::vector<double> x(static_cast<std::size_t>(nf) + 1, 0.0);
    std::uint64_t seed = 12345;
    for (int c : freeCols) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x[c] = 0.5 + static_cast<double>(seed >> 11) / 9007199254740992.0;
    }
    // a·y = b over the pivot columns, rows scaled to entries of about 1.
    std::vector<double> a(n * n, 0.0), b(n, 0.0);
    const auto neg = [](double v) { return -v; };
    for (std::size_t r = 0; r < n; ++r) {
        const ModeRow& row = rows.rows[static_cast<std::size_t>(ech.source(pivots[r]))];
        const KinematicMember& m = members[static_cast<std::size_t>(row.member)];
        const double dx = m.dx.toDouble(), dy = m.dy.toDouble();
        const double l2 = dx * dx + dy * dy;
        const double scale = row.kind == 0 ? 1 / std::sqrt(l2) : 1 / l2;
        const std::array<double, 6> v = modeEntries<double>(row.kind, dx, dy, l2, 0.0, neg);
        for (int q = 0; q < 6; ++q) {
            const int c = m.dof[q];
            if (c < 1 || c > nf) continue;
            if (column[c] >= 0) {
                a[r * n + static_cast<std::size_t>(column[c])] += v[q] * scale;
            } else {
                b[r] -= v[q] * scale * x[c];
            }
        }
    }
    // Gaussian elimination with partial pivoting.
    std::vector<std::size_t> perm(n);
    for (std::size_t i = 0; i < n; ++i) perm[i] = i;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t best = k;
        for (std::size_t i = k + 1; i < n; ++i) {
            if (std::fabs(a[i * n + k]) > std::fabs(a[best * n + k])) best = i;
        }
        if (best != k) {
            for (std::size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[best * n + j]);
            std::swap(b[k], b[best]);
        }
        const double d = a[k * n + k];
        if (d == 0) continue;
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = a[i * n + k] / d;
            if (f == 0) continue;
            for (std::size_t j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            b[i] -= f * b[k];
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        double v = b[k];
        for (std::size_t j = k + 1; j < n; ++j) v -= a[k * n + j] * b[j];
        const double d = a[k * n + k];
        b[k] = d != 0 ? v / d : 0;
    }
    for (std::size_t k = 0; k < n; ++k) x[pivots[k]] = b[k];
    for (int c = 1; c <= nf; ++c) {
        if (exact[c] == 0 || !std::isfinite(x[c])) x[c] = 0;
    }
    return x;
}

template <class Mod>
MechanismFinding describe(int nf, const std::vector<KinematicMember>& members, const Rows& rows,
                          const Echelon<Mod>& ech) {
    MechanismFinding f;
    f.mechanism = true;
    const std::vector<std::uint64_t> exact = ech.nullVector();
    for (int c = 1; c <= nf; ++c) {
        if (exact[c] != 0) f.moving.push_back(c);
    }
    f.motion = realMotion(nf, members, rows, ech, exact);
    return f;
}

// A cell text as mantissa · 10^exponent with at most 18 significant
// digits; false for anything else (the full reader decides those).
bool parseSmall(std::string_view text, std::int64_t& mantissa, int& exponent) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::size_t i = b;
    bool negative = false;
    if (i < e && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t m = 0;
    int digits = 0, significant = 0, fraction = 0;
    bool point = false;
    for (; i < e; ++i) {
        const char ch = text[i];
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (!isDigit(ch)) break;
        ++digits;
        if (point) ++fraction;
        if (m == 0 && ch == '0') continue;
        if (++significant > 18) return false;
        m = m * 10 + (ch - '0');
    }
    if (digits == 0) return false;
    int exp = 0;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < e && (text[i] == '+' || text[i] == '-')) negExp = text[i++] == '-';
        int expDigits = 0;
        for (; i < e && isDigit(text[i]); ++i) {
            if (++expDigits > 3) return false;
            exp = exp * 10 + (text[i] - '0');
        }
        if (expDigits == 0) return false;
        if (negExp) exp = -exp;
    }
    if (i != e) return false;
    mantissa = negative ? -m : m;
    exponent = exp - fraction;
    return exponent >= -300 && exponent <= 280;
}

// A whole number below 2^127 in magnitude to 106 bits.
DoubleDouble wholeToDoubleDouble(Int128 v) {
    const double hi = static_cast<double>(v);
    const double lo = static_cast<double>(v - static_cast<Int128>(hi));
    return dd_detail::quickTwoSum(hi, lo);
}

DoubleDouble scaledByPowerOfTen(DoubleDouble v, int k) {
    if (k == 0 || v.hi == 0) return v;
    if (k > 0) return k <= 22 ? v * DoubleDouble(powerOfTen(k).hi) : v * powerOfTen(k);
    return -k <= 22 ? v / powerOfTen(-k).hi : v / powerOfTen(-k);
}

}  // namespace

std::optional<DoubleDouble> ExactDecimal::quickValue(std::string_view text, int power) {
    std::int64_t m = 0;
    int e = 0;
    if (!parseSmall(text, m, e)) return std::nullopt;
    const DoubleDouble v = scaledByPowerOfTen(wholeToDoubleDouble(m), e + power);
    if (!isFinite(v)) return std::nullopt;
    return v;
}

std::optional<DoubleDouble> ExactDecimal::quickDifference(std::string_view a, std::string_view b, int power) {
    std::int64_t ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (!parseSmall(a, ma, ea) || !parseSmall(b, mb, eb)) return std::nullopt;
    if (ma == 0) ea = eb;
    if (mb == 0) eb = ea;
    const int e = std::min(ea, eb);
    if (ea - e > 18 || eb - e > 18) return std::nullopt;
    Int128 pa = 1, pb = 1;
    for (int k = e; k < ea; ++k) pa *= 10;
    for (int k = e; k < eb; ++k) pb *= 10;
    const Int128 d = static_cast<Int128>(ma) * pa - static_cast<Int128>(mb) * pb;  // below 2^121
    const DoubleDouble v = scaledByPowerOfTen(wholeToDoubleDouble(d), e + power);
    if (!isFinite(v)) return std::nullopt;
    return v;
}

std::optional<ExactDecimal> ExactDecimal::parse(std::string_view text) {
    // The run read "０．１" as 0.1; the exact re-reading of the same cell
    // must too, or the check of a frame the run solved refuses it.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        const std::optional<std::string> ascii = asciiNumberForms(text);
        if (!ascii) return std::nullopt;
        return parse(*ascii);
    }
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const std::string_view t = text.substr(b, e - b);

    ExactDecimal d;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) d.negative_ = t[i++] == '-';
    std::string digits;
    long long fraction = 0;
    while (i < t.size() && isDigit(t[i])) digits.push_back(t[i++]);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) digits.push_back(t[i++]), ++fraction;
    }
    if (digits.empty()) return std::nullopt;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negExp = t[i++] == '-';
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) {
            exponent = std::min(exponent * 10 + (t[i++] - '0'), 1000000000LL);  // saturates far outside the range
            ++expDigits;
        }
        if (expDigits == 0) return std::nullopt;
        if (negExp) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;

    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return ExactDecimal{};
    const std::size_t last = digits.find_last_not_of('0');
    d.digits_ = digits.substr(first, last - first + 1);
    d.exponent_ = exponent - fraction + static_cast<long long>(digits.size() - 1 - last);
    const long long lead = d.exponent_ + static_cast<long long>(d.digits_.size()) - 1;
    if (lead < -330) return ExactDecimal{};
    if (lead > 309 || !std::isfinite(d.toDoubleDouble().hi)) return std::nullopt;
    return d;
}

ExactDecimal ExactDecimal::timesPowerOfTen(int k) const {
    ExactDecimal d = *this;
    if (!d.isZero()) d.exponent_ += k;
    return d;
}

ExactDecimal ExactDecimal::operator-() const {
    ExactDecimal d = *this;
    if (!d.isZero()) d.negative_ = !d.negative_;
    return d;
}

ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b) {
    if (a.isZero()) return b;
    if (b.isZero()) return a;
    const long long e = std::min(a.exponent_, b.exponent_);
    // Both magnitudes as digit strings of one exponent, least significant
    // digit last.
    std::string x = a.digits_ + std::string(static_cast<std::size_t>(a.exponent_ - e), '0');
    std::string y = b.digits_ + std::string(static_cast<std::size_t>(b.exponent_ - e), '0');
    auto less = [](const std::string& u, const std::string& v) {
        return u.size() != v.size() ? u.size() < v.size() : u < v;
    };
    ExactDecimal out;
    std::string sum;
    if (a.negative_ == b.negative_) {
        out.negative_ = a.negative_;
        int carry = 0;
        for (std::size_t k = 0; k < std::max(x.size(), y.size()) || carry; ++k) {
            int s = carry;
            if (k < x.size()) s += x[x.size() - 1 - k] - '0';
            if (k < y.size()) s += y[y.size() - 1 - k] - '0';
            sum.push_back(static_cast<char>('0' + s % 10));
            carry = s / 10;
        }
    } else {
        bool negative = a.negative_;
        if (less(x, y)) {
            std::swap(x, y);
            negative = b.negative_;
        }
        out.negative_ = negative;
        int borrow = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            int s = (x[x.size() - 1 - k] - '0') - borrow;
            if (k < y.size()) s -= y[y.size() - 1 - k] - '0';
            borrow = s < 0;
            if (s < 0) s += 10;
            sum.push_back(static_cast<char>('0' + s));
        }
    }
    // sum holds the digits least significant first.
    std::size_t low = 0;
    while (low < sum.size() && sum[low] == '0') ++low;
    if (low == sum.size()) return ExactDecimal{};
    std::size_t high = sum.size();
    while (high > low && sum[high - 1] == '0') --high;
    out.digits_.assign(sum.rbegin() + static_cast<std::ptrdiff_t>(sum.size() - high),
                       sum.rend() - static_cast<std::ptrdiff_t>(low));
    out.exponent_ = e + static_cast<long long>(low);
    return out;
}

ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b) {
    if (a.isZero() || b.isZero()) return ExactDecimal{};
    // Schoolbook, least significant digit first.
    std::vector<long long> sum(a.digits_.size() + b.digits_.size(), 0);
    for (std::size_t i = 0; i < a.digits_.size(); ++i) {
        const int x = a.digits_[a.digits_.size() - 1 - i] - '0';
        for (std::size_t j = 0; j < b.digits_.size(); ++j)
            sum[i + j] += x * (b.digits_[b.digits_.size() - 1 - j] - '0');
    }
    for (std::size_t k = 0; k + 1 < sum.size(); ++k) {
        sum[k + 1] += sum[k] / 10;
        sum[k] %= 10;
    }
    std::size_t low = 0;
    while (sum[low] == 0) ++low;  // the product is not zero
    std::size_t high = sum.size();
    while (sum[high - 1] == 0) --high;
    ExactDecimal out;
    out.negative_ = a.negative_ != b.negative_;
    for (std::size_t k = high; k > low; --k) out.digits_.push_back(static_cast<char>('0' + sum[k - 1]));
    out.exponent_ = a.exponent_ + b.exponent_ + static_cast<long long>(low);
    return out;
}

int compare(const ExactDecimal& a, const ExactDecimal& b) {
    const ExactDecimal d = a - b;
    return d.isZero() ? 0 : d.negative() ? -1 : 1;
}

std::string ExactDecimal::fixed2() const {
    // The magnitude in hundredths, rounded: the digits down to the
    // hundredths, plus one when the first digit cut off is 5 or more.
    std::string n;
    const long long shift = exponent_ + 2;  // of the last digit, in hundredths
    if (isZero()) {
        n = "0";
    } else if (shift >= 0) {
        n = digits_ + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long long keep = static_cast<long long>(digits_.size()) + shift;
        const bool up = keep >= 0 && digits_[static_cast<std::size_t>(keep)] >= '5';
        n = keep > 0 ? digits_.substr(0, static_cast<std::size_t>(keep)) : "0";
        if (up) {
            std::size_t k = n.size();
            while (k > 0 && n[k - 1] == '9') n[--k] = '0';
            if (k == 0) {
                n.insert(n.begin(), '1');
            } else {
                ++n[k - 1];
            }
        }
    }
    const bool zero = n.find_first_not_of('0') == std::string::npos;
    if (n.size() < 3) n.insert(0, 3 - n.size(), '0');
    n.insert(n.size() - 2, 1, '.');
    return negative_ && !zero ? "-" + n : n;
}

DoubleDouble ExactDecimal::toDoubleDouble() const {
    if (isZero()) return {};
    // Most cells: up to 15 digits and a power of ten a double holds
    // exactly, one exact product or one quotient.
    if (digits_.size() <= 15 && exponent_ >= -22 && exponent_ <= 22) {
        double whole = 0;
        for (char ch : digits_) whole = whole * 10 + (ch - '0');
        double p = 1;
        for (long long i = 0; i < (exponent_ < 0 ? -exponent_ : exponent_); ++i) p *= 10;
        const DoubleDouble v = exponent_ >= 0 ? dd_detail::twoProduct(whole, p) : DoubleDouble(whole) / p;
        return negative_ ? -v : v;
    }
    // The leading 32 digits in chunks small enough to be exact doubles; the
    // rest shifts the power of ten (an error below 1e-31 of the value).
    const std::size_t used = std::min<std::size_t>(digits_.size(), 32);
    DoubleDouble v;
    std::size_t k = 0;
    while (k < used) {
        const std::size_t len = std::min<std::size_t>(15, used - k);
        double chunk = 0, scale = 1;
        for (std::size_t j = 0; j < len; ++j) {
            chunk = chunk * 10 + (digits_[k + j] - '0');
            scale *= 10;
        }
        v = v * DoubleDouble(scale) + DoubleDouble(chunk);
        k += len;
    }
    long long e = exponent_ + static_cast<long long>(digits_.size() - used);
    if (e > 0) {
        v = e > 330 ? DoubleDouble(HUGE_VAL) : v * powerOfTen(static_cast<int>(e));
    } else if (e < 0) {
        while (e < 0 && v.hi != 0) {
            const int step = static_cast<int>(std::min<long long>(-e, 300));
            v = v / powerOfTen(step);
            e += step;
        }
    }
    return negative_ ? -v : v;
}

long long ExactDecimal::lastExponent() const { return isZero() ? LLONG_MAX : exponent_; }

std::uint64_t ExactDecimal::residue(long long unit, std::uint64_t p) const {
    if (isZero()) return 0;
    const GenericPrime mod{p};
    std::uint64_t r = 0;
    for (char ch : digits_) r = addMod(mod.mul(r, 10), static_cast<std::uint64_t>(ch - '0'), p);
    r = mod.mul(r, power(mod, 10, static_cast<std::uint64_t>(exponent_ - unit)));
    return negative_ ? subMod(0, r, p) : r;
}

MechanismFinding findMechanism(int nf, const std::vector<KinematicMember>& members) {
    if (nf < 1) return {};
    const Rows rows = modeRows(members);

    const Echelon<Mersenne61> first = eliminate(Mersenne61{}, nf, members, rows);
    if (first.rank() == nf) return {};
    const Echelon<GenericPrime> second = eliminate(GenericPrime{(std::uint64_t{1} << 62) - 57}, nf, members, rows);
    if (second.rank() == nf) return {};
    const Echelon<GenericPrime> third = eliminate(GenericPrime{(std::uint64_t{1} << 60) - 93}, nf, members, rows);
    if (third.rank() == nf) return {};
    // The largest rank is the truest; the null space of that one.
    if (second.rank() > first.rank() && second.rank() >= third.rank()) return describe(nf, members, rows, second);
    if (third.rank() > first.rank()) return describe(nf, members, rows, third);
    return describe(nf, members, rows, first);
}

std::vector<NodeMotion> nodeMotions(const std::vector<std::array<int, 3>>& nodeDof, int nf,
                                    const MechanismFinding& finding) {
    std::vector<NodeMotion> out;
    if (finding.motion.empty()) return out;
    auto at = [&](int eq) { return eq >= 1 && eq <= nf ? finding.motion[static_cast<std::size_t>(eq)] : 0.0; };
    double largestMove = 0, largestTurn = 0;
    for (const auto& d : nodeDof) {
        largestMove = std::max(largestMove, std::hypot(at(d[0]), at(d[1])));
        largestTurn = std::max(largestTurn, std::fabs(at(d[2])));
    }
    const double scale = largestMove > 0 ? 1 / largestMove : largestTurn > 0 ? 1 / largestTurn : 0;
    for (std::size_t k = 0; k < nodeDof.size(); ++k) {
        const auto& d = nodeDof[k];
        NodeMotion m{static_cast<int>(k) + 1, at(d[0]) * scale, at(d[1]) * scale, at(d[2]) * scale};
        if (m.dx != 0 || m.dy != 0 || m.rotation != 0) out.push_back(m);
    }
    return out;
}

std::vector<int> movingNodes(const std::vector<std::array<int, 3>>& nodeDof, int nf, const MechanismFinding& finding) {
    std::vector<bool> moves(static_cast<std::size_t>(nf) + 1, false);
    for (int eq : finding.moving) {
        if (eq >= 1 && eq <= nf) moves[static_cast<std::size_t>(eq)] = true;
    }
    std::vector<int> out;
    for (std::size_t k = 0; k < nodeDof.size(); ++k) {
        for (int eq : nodeDof[k]) {
            if (eq >= 1 && eq <= nf && moves[static_cast<std::size_t>(eq)]) {
                out.push_back(static_cast<int>(k) + 1);
                break;
            }
        }
    }
    return out;
}

std::string movingNodesLine(const std::vector<int>& nodes) {
    if (nodes.empty()) return {};
    std::string line = "節点 ";
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (k > 0) line += ", ";
        line += std::to_string(nodes[k]);
    }
    return line + " が動きます";
}

}  // namespace pf

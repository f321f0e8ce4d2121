/*
 * Works out an answer for a plane frame, typed as node, member and member-load rows, that shares
 * nothing with the program's own solve, and compares the program's printed cells against it.
 * readModel turns the rows into a Model whose coordinates stay exact decimals. kinematics then
 * decides by exact integer rank whether the frame is a mechanism. Only when it is not are member
 * matrices built in 320-bit Real arithmetic, member loads turned into held end forces and
 * equivalent node loads, and the system solved by a dense Lu. Displacements, end forces,
 * reactions, a condition estimate and span moments follow, each as the cell it rounds to and, near
 * a tie, its neighbour.
 */
#include "support/reference_solver.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pf::test {

namespace {

// A solve that shares nothing with the program's: its own reading of the
// decimals, exact integers for the verdict, 320-bit floats for the numbers,
// a dense elimination with partial pivoting. At 96 digits a typed decimal
// is held to 1e-96 of its size and a frame with a condition number of 1e20
// still keeps some 70 digits of every result.
constexpr mpfr_prec_t kBits = 320;

// A 320-bit MPFR float with value semantics; every operation rounds to nearest and returns a new
// Real.
class Real {
public:
    // Every constructor gives the number its own kBits of precision, so all Reals share one
    // precision and assignment only needs to copy the value.
    Real() { mpfr_init2(v_, kBits), mpfr_set_zero(v_, 1); }
    Real(double d) { mpfr_init2(v_, kBits), mpfr_set_d(v_, d, MPFR_RNDN); }  // NOLINT
    Real(const Real& o) { mpfr_init2(v_, kBits), mpfr_set(v_, o.v_, MPFR_RNDN); }
    Real& operator=(const Real& o) {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Real() { mpfr_clear(v_); }

    // Leading and trailing spaces and tabs are dropped; mpfr_set_str returns nonzero unless the
    // whole rest parses, so a blank cell or trailing text throws. The value is rounded to 320
    // bits, so "0.1" is not held exactly; exactDecimal is used where exactness matters.
    static Real decimal(const std::string& text) {
        std::string t = text;
        t.erase(0, t.find_first_not_of(" \t"));
        t.erase(t.find_last_not_of(" \t") + 1);
        Real r;
        if (t.empty() || mpfr_set_str(r.v_, t.c_str(), 10, MPFR_RNDN) != 0) {
            throw std::invalid_argument("reference: not a number: " + text);
        }
        return r;
    }

    // Each operator goes through op with the matching MPFR function, rounding to nearest.
    friend Real operator+(const Real& a, const Real& b) { return op(mpfr_add, a, b); }
    friend Real operator-(const Real& a, const Real& b) { return op(mpfr_sub, a, b); }
    friend Real operator*(const Real& a, const Real& b) { return op(mpfr_mul, a, b); }
    friend Real operator/(const Real& a, const Real& b) { return op(mpfr_div, a, b); }
    Real operator-() const {
        Real r;
        mpfr_neg(r.v_, v_, MPFR_RNDN);
        return r;
    }
    // Built on the binary operators, so each step makes a temporary Real.
    Real& operator+=(const Real& b) { return *this = *this + b; }
    Real& operator-=(const Real& b) { return *this = *this - b; }
    friend Real sqrt(const Real& a) {
        Real r;
        mpfr_sqrt(r.v_, a.v_, MPFR_RNDN);
        return r;
    }
    friend Real abs(const Real& a) {
        Real r;
        mpfr_abs(r.v_, a.v_, MPFR_RNDN);
        return r;
    }
    // Strict order; with a NaN on either side it is false.
    friend bool operator<(const Real& a, const Real& b) { return mpfr_less_p(a.v_, b.v_) != 0; }
    bool isZero() const { return mpfr_zero_p(v_) != 0; }
    double toDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

    // The cells for this value: rounded half away from zero at the second
    // decimal, and the other neighbour within 1e-60 of its size of a
    // boundary, where the 96 digits cannot tell a tie from its neighbour.
    ReferenceCell cell() const {
        // Worked in hundredths: w = value·100, down = floor(w) and frac = w − down in [0, 1).
        Real w = *this * Real(100);
        Real down;
        mpfr_floor(down.v_, w.v_);
        const Real frac = w - down;
        const Real half = frac - Real(0.5);
        // The tie band scales with |w|; the tiny absolute term keeps it from being zero when w is
        // zero.
        const Real band = abs(w) * Real(1e-60) + Real(1e-298);
        const Real one(1);
        ReferenceCell c;
        // Rounds up when frac is above one half, or exactly one half with w not negative. A
        // negative tie keeps down, which is already the value farther from zero: −1.235 gives w =
        // −123.5, down = −124 and "-1.24", while 1.235 rounds up to 124 and "1.24".
        const bool up = Real(0.5) < frac || (!(frac < Real(0.5)) && !(w < Real(0)));
        const Real nearest = up ? down + one : down;
        c.nearest = text(nearest);
        // Only within the band is the other neighbour also given, so a cell on either side of a
        // near tie can be accepted.
        if (abs(half) < band) c.other = text(up ? down : down + one);
        return c;
    }

private:
    // F is any MPFR function of the form (result, a, b, rounding).
    template <class F>
    static Real op(F f, const Real& a, const Real& b) {
        Real r;
        f(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    // A whole number of hundredths as "##0.00".
    static std::string text(const Real& hundredths) {
        // mpfr_get_z rounds to the nearest integer. mpz_get_str allocates through GMP's allocator,
        // so the string is released with GMP's own free function, given the length plus the
        // terminating byte.
        mpz_t z;
        mpz_init(z);
        mpfr_get_z(z, hundredths.v_, MPFR_RNDN);
        const bool negative = mpz_sgn(z) < 0;
        mpz_abs(z, z);
        char* s = mpz_get_str(nullptr, 10, z);
        std::string digits = s;
        void (*freeFn)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &freeFn);
        freeFn(s, digits.size() + 1);
        mpz_clear(z);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        std::string out = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
        // The sign is put back only when some digit is nonzero.
        return negative && digits.find_first_not_of('0') != std::string::npos ? "-" + out : out;
    }

    mpfr_t v_;
};

// A typed decimal as mantissa · 10^exponent, exactly.
struct Decimal {
    mpz_class mantissa;
    long exponent = 0;
};

// Parses sign, digits, an optional fraction and an optional exponent into an exact mantissa and
// power of ten: "-3.50" gives −350·10^−2 and "1.5e3" gives 15·10^2. Text with no digits throws
// invalid_argument; std::stol throws on an exponent without digits.
Decimal exactDecimal(const std::string& text) {
    std::string t = text;
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    Decimal d;
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string digits;
    long fraction = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) digits.push_back(t[i++]);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) digits.push_back(t[i++]), ++fraction;
    }
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) exponent = std::stol(t.substr(i + 1));
    if (digits.empty()) throw std::invalid_argument("reference: not a number: " + text);
    d.mantissa = mpz_class(digits, 10);
    if (negative) d.mantissa = -d.mantissa;
    // Every fraction digit was appended to the mantissa, so the exponent drops by their count.
    d.exponent = exponent - fraction;
    return d;
}

// a - b as a whole number of 10^unit (unit <= both exponents).
mpz_class difference(const Decimal& a, const Decimal& b, long unit) {
    mpz_class pa, pb;
    // With unit no larger than either exponent the powers are nonnegative: 3.5 (35·10^−1) minus 0
    // at unit −1 gives 35.
    mpz_ui_pow_ui(pa.get_mpz_t(), 10, static_cast<unsigned long>(a.exponent - unit));
    mpz_ui_pow_ui(pb.get_mpz_t(), 10, static_cast<unsigned long>(b.exponent - unit));
    return a.mantissa * pa - b.mantissa * pb;
}

// Reads a code or node number through a Real and rounds it to the nearest int, so "1.0" and "1"
// both give 1.
int whole(const std::string& text) { return static_cast<int>(std::lround(Real::decimal(text).toDouble())); }

// Node and member data as read from the rows; free equations are numbered node by node, X, Y,
// rotation in turn.
struct Model {
    std::size_t nodes = 0;
    // A restraint cell of 1 fixes that direction (−1); any other value takes the next free number,
    // counted in nf.
    std::vector<std::array<int, 3>> eq;  // 0-based free equation, -1 fixed
    int nf = 0;
    // Kept exact so kinematics can work in whole numbers; geometry rounds them to Reals in cm.
    std::vector<Decimal> x, y;
    std::vector<std::array<Real, 3>> load;  // kN, kN, kN·cm
    struct Member {
        int i, j;  // 0-based
        bool rigidI, rigidJ;
        Real e, a, inertia;
        bool axial, bending;
    };
    std::vector<Member> members;
};

Model readModel(const Rows& nodeRows, const Rows& memberRows) {
    Model m;
    m.nodes = nodeRows.size();
    for (const auto& row : nodeRows) {
        m.x.push_back(exactDecimal(row.at(0)));
        m.y.push_back(exactDecimal(row.at(1)));
        std::array<int, 3> eq{};
        for (int d = 0; d < 3; ++d) eq[d] = whole(row.at(2 + d)) == 1 ? -1 : m.nf++;
        m.eq.push_back(eq);
        // The moment load is multiplied by 100 into kN·cm, matching the cm lengths geometry gives.
        m.load.push_back({Real::decimal(row.at(5)), Real::decimal(row.at(6)), Real::decimal(row.at(7)) * Real(100)});
    }
    for (const auto& row : memberRows) {
        Model::Member mem{whole(row.at(0)) - 1,
                          whole(row.at(1)) - 1,
                          whole(row.at(2)) == 1,
                          whole(row.at(3)) == 1,
                          Real::decimal(row.at(4)),
                          Real::decimal(row.at(5)),
                          Real::decimal(row.at(6)),
                          true,
                          true};
        // A member with zero E, or zero A, adds no stretching row and no axial stiffness; zero E
        // or zero inertia likewise drops bending.
        mem.axial = !mem.e.isZero() && !mem.a.isZero();
        mem.bending = !mem.e.isZero() && !mem.inertia.isZero();
        m.members.push_back(mem);
    }
    return m;
}

// The exact rank of the compatibility matrix (rows of stretching, L², and
// bending at rigid ends, L²-scaled, in whole numbers of the smallest typed
// decimal unit) by fraction-free elimination; for a mechanism, a null
// vector with random whole values in the columns without a pivot.
struct Kinematics {
    bool mechanism = false;
    std::vector<bool> moving;  // per free equation
};

// Builds, for every member, the integer rows of its strain from the free displacements; a rank
// below nf means some displacement strains no member.
Kinematics kinematics(const Model& m) {
    long unit = 0;
    // unit starts at 0 and goes down to the smallest exponent, so every coordinate becomes a whole
    // number of 10^unit.
    for (std::size_t k = 0; k < m.nodes; ++k) unit = std::min({unit, m.x[k].exponent, m.y[k].exponent});
    std::vector<std::vector<mpz_class>> rows;
    for (const Model::Member& mem : m.members) {
        const mpz_class dx = difference(m.x[mem.j], m.x[mem.i], unit);
        const mpz_class dy = difference(m.y[mem.j], m.y[mem.i], unit);
        const mpz_class l2 = dx * dx + dy * dy;
        const std::array<int, 6> eq = {m.eq[mem.i][0], m.eq[mem.i][1], m.eq[mem.i][2],
                                       m.eq[mem.j][0], m.eq[mem.j][1], m.eq[mem.j][2]};
        // Scatters one row of six end coefficients into the free columns; fixed directions drop
        // out, as their displacement is zero.
        auto add = [&](const std::array<mpz_class, 6>& v) {
            std::vector<mpz_class> row(static_cast<std::size_t>(m.nf));
            for (int q = 0; q < 6; ++q) {
                if (eq[q] >= 0) row[static_cast<std::size_t>(eq[q])] += v[q];
            }
            rows.push_back(std::move(row));
        };
        // Stretching times L: dx·(uJ − uI) + dy·(vJ − vI).
        if (mem.axial) add({-dx, -dy, 0, dx, dy, 0});
        // Rotation at the rigid end less the chord's rotation, times L², so every entry stays an
        // integer; only ends that hold a moment can be strained in bending.
        if (mem.bending && mem.rigidI) add({-dy, dx, l2, dy, -dx, 0});
        if (mem.bending && mem.rigidJ) add({-dy, dx, 0, dy, -dx, l2});
    }
    // Fraction-free (Bareiss) elimination: each updated entry divides exactly by the previous
    // pivot, so the numbers stay whole and grow far less than plain cross-multiplication would.
    const std::size_t n = static_cast<std::size_t>(m.nf), rowCount = rows.size();
    std::size_t rank = 0;
    mpz_class previous = 1;
    std::vector<std::size_t> pivotColumn;
    for (std::size_t col = 0; col < n && rank < rowCount; ++col) {
        std::size_t p = rank;
        while (p < rowCount && rows[p][col] == 0) ++p;
        // A column with no nonzero entry from rank down gets no pivot and is a free direction of
        // motion.
        if (p == rowCount) continue;
        std::swap(rows[p], rows[rank]);
        const mpz_class& pivot = rows[rank][col];
        for (std::size_t i = rank + 1; i < rowCount; ++i) {
            const mpz_class factor = rows[i][col];
            for (std::size_t j = col + 1; j < n; ++j) {
                mpz_class v = pivot * rows[i][j] - factor * rows[rank][j];
                mpz_divexact(v.get_mpz_t(), v.get_mpz_t(), previous.get_mpz_t());
                rows[i][j] = v;
            }
            rows[i][col] = 0;
        }
        previous = pivot;
        pivotColumn.push_back(col);
        ++rank;
    }
    Kinematics k;
    // Full rank means no displacement escapes all rows, and the frame is stable.
    k.mechanism = rank < n;
    if (!k.mechanism) return k;
    std::vector<mpq_class> x(n);
    std::vector<bool> isPivot(n, false);
    for (std::size_t c : pivotColumn) isPivot[c] = true;
    // A fixed seed with a linear congruential step, so every run picks the same null vector. The
    // values 1 + (seed >> 40) are positive, and unlikely to cancel a moving pivot column to zero
    // by chance.
    std::uint64_t seed = 7;
    for (std::size_t c = 0; c < n; ++c) {
        if (isPivot[c]) continue;
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x[c] = static_cast<unsigned long>(1 + (seed >> 40));
    }
    // Back substitution in rationals from the last pivot row; entries before each row's pivot
    // column are zero after the elimination.
    for (std::size_t r = rank; r-- > 0;) {
        const std::size_t c = pivotColumn[r];
        mpq_class v = 0;
        for (std::size_t j = c + 1; j < n; ++j) {
            if (rows[r][j] != 0) v += mpq_class(rows[r][j]) * x[j];
        }
        x[c] = -v / mpq_class(rows[r][c]);
    }
    // A free equation moves when its entry of the null vector is nonzero.
    for (std::size_t c = 0; c < n; ++c) k.moving.push_back(x[c] != 0);
    return k;
}

struct MemberMatrices {
    std::array<int, 6> eq;
    std::array<std::array<Real, 6>, 6> toLocal, global;
};

// A member's length (cm) and direction cosines.
struct Geometry {
    Real L, c, s;
};

// Coordinates are rebuilt from the exact decimals with the exponent raised by 2, so each is
// rounded once, already in cm.
Geometry geometry(const Model& m, const Model::Member& mem) {
    auto coordinate = [](const Decimal& d) {
        return Real::decimal(d.mantissa.get_str() + "e" + std::to_string(d.exponent + 2));  // m to cm
    };
    const Real dx = coordinate(m.x[mem.j]) - coordinate(m.x[mem.i]);
    const Real dy = coordinate(m.y[mem.j]) - coordinate(m.y[mem.i]);
    const Real L = sqrt(dx * dx + dy * dy);
    return {L, dx / L, dy / L};
}

MemberMatrices memberMatrices(const Model& m, const Model::Member& mem) {
    const Geometry g = geometry(m, mem);
    const Real &L = g.L, &c = g.c, &s = g.s;
    // a = EA/L, b = EI/L, b2 = EI/L², b3 = EI/L³.
    const Real a = mem.e * mem.a / L, b = mem.e * mem.inertia / L, b2 = b / L, b3 = b2 / L;
    std::array<std::array<Real, 6>, 6> k;
    k[0][0] = a, k[0][3] = -a, k[3][3] = a;
    // Both ends rigid: the full bending terms. One end rigid: the member pinned at the other,
    // whose rotation row and column stay zero. Neither: axial terms only.
    if (mem.rigidI && mem.rigidJ) {
        k[1][1] = Real(12) * b3, k[1][2] = Real(6) * b2, k[1][4] = Real(-12) * b3, k[1][5] = Real(6) * b2;
        k[2][2] = Real(4) * b, k[2][4] = Real(-6) * b2, k[2][5] = Real(2) * b;
        k[4][4] = Real(12) * b3, k[4][5] = Real(-6) * b2, k[5][5] = Real(4) * b;
    } else if (mem.rigidI) {
        k[1][1] = Real(3) * b3, k[1][2] = Real(3) * b2, k[1][4] = Real(-3) * b3;
        k[2][2] = Real(3) * b, k[2][4] = Real(-3) * b2, k[4][4] = Real(3) * b3;
    } else if (mem.rigidJ) {
        k[1][1] = Real(3) * b3, k[1][4] = Real(-3) * b3, k[1][5] = Real(3) * b2;
        k[4][4] = Real(3) * b3, k[4][5] = Real(-3) * b2, k[5][5] = Real(3) * b;
    }
    // Only the upper triangle was set; mirroring makes k symmetric.
    for (int p = 0; p < 6; ++p) {
        for (int q = p + 1; q < 6; ++q) k[q][p] = k[p][q];
    }
    // Rotation into member axes, one 3×3 block per end; entries not set stay zero from Real's
    // default.
    std::array<std::array<Real, 6>, 6> t;
    for (int o = 0; o < 6; o += 3)
        t[o][o] = c, t[o][o + 1] = s, t[o + 1][o] = -s, t[o + 1][o + 1] = c, t[o + 2][o + 2] = 1;
    MemberMatrices mm;
    mm.eq = {m.eq[mem.i][0], m.eq[mem.i][1], m.eq[mem.i][2], m.eq[mem.j][0], m.eq[mem.j][1], m.eq[mem.j][2]};
    // toLocal = k·t, the member-axis end forces per unit global displacement.
    for (int p = 0; p < 6; ++p) {
        for (int q = 0; q < 6; ++q) {
            Real v;
            for (int r = 0; r < 6; ++r) v += k[p][r] * t[r][q];
            mm.toLocal[p][q] = v;
        }
    }
    // global = tᵀ·k·t, the stiffness that is added into the frame's matrix.
    for (int p = 0; p < 6; ++p) {
        for (int q = 0; q < 6; ++q) {
            Real v;
            for (int r = 0; r < 6; ++r) v += t[r][p] * mm.toLocal[r][q];
            mm.global[p][q] = v;
        }
    }
    return mm;
}

// The loads on one member in its own axes: p along, q across (kN/cm) at
// the I end and at the J end, varying linearly, and the point loads.
struct SpanLoads {
    Real p0, p1, q0, q1;
    struct Point {
        Real a, px, py;
    };
    std::vector<Point> points;
    bool empty() const { return points.empty() && p0.isZero() && p1.isZero() && q0.isZero() && q1.isZero(); }
};

// A missing or blank cell counts as zero; any other text must parse or throws.
Real cellOrZero(const std::vector<std::string>& row, std::size_t column) {
    if (column >= row.size() || row[column].find_first_not_of(" \t") == std::string::npos) return Real();
    return Real::decimal(row[column]);
}

// Each row turned into the member's axes: a load of w along a direction
// (dx, dy) in global axes is w·(dx·c + dy·s) along the member and
// w·(dy·c − dx·s) across it.
std::vector<SpanLoads> readSpanLoads(const Model& m, const Rows& memberLoadRows) {
    // Row columns: member number (1-based), kind, direction, first value, second value, and a
    // point load's distance in m, turned into cm.
    std::vector<SpanLoads> loads(m.members.size());
    for (const auto& row : memberLoadRows) {
        const int e = whole(row.at(0)) - 1;
        if (e < 0 || static_cast<std::size_t>(e) >= m.members.size()) {
            throw std::invalid_argument("reference: no member " + row.at(0));
        }
        const Model::Member& mem = m.members[static_cast<std::size_t>(e)];
        const Geometry g = geometry(m, mem);
        const int kind = whole(row.at(1));
        const int direction = whole(row.at(2));
        Real gx, gy;  // the direction in global axes; across the member for 1
        // Kind 4 always acts along global Y. Direction 1 is across the member: (−s, c) gives along
        // 0 and across 1.
        if (kind == 4 || direction == 3) {
            gy = Real(1);
        } else if (direction == 2) {
            gx = Real(1);
        } else if (direction == 1) {
            gx = -g.s, gy = g.c;
        } else {
            throw std::invalid_argument("reference: no direction " + row.at(2));
        }
        const Real along = gx * g.c + gy * g.s, across = gy * g.c - gx * g.s;
        const Real v1 = cellOrZero(row, 3), v2 = cellOrZero(row, 4), a = cellOrZero(row, 5) * Real(100);
        SpanLoads& l = loads[static_cast<std::size_t>(e)];
        Real w0, w1;
        switch (kind) {
            case 1: w0 = w1 = v1 / Real(100); break;
            case 3: w0 = v1 / Real(100), w1 = v2 / Real(100); break;
            // The negative sign makes the weight act downward in global Y.
            case 4: w0 = w1 = -(v1 / Real(1000000)) * mem.a; break;  // kN/m³ in kN/cm³, times A
            // A point load only joins the list; continue skips adding it to the distributed
            // intensities.
            case 2: l.points.push_back({a, v1 * along, v1 * across}); continue;
            default: throw std::invalid_argument("reference: no kind " + row.at(1));
        }
        // Several rows on one member add up.
        l.p0 += w0 * along, l.p1 += w1 * along;
        l.q0 += w0 * across, l.q1 += w1 * across;
    }
    return loads;
}

// ∫ f over [from, to] by Gauss' rule with three points, exact for a
// polynomial up to the fifth degree: every integrand below is one between
// two neighbouring point loads.
template <class F>
Real gauss3(const Real& from, const Real& to, F f) {
    // The Gauss points ±√(3/5) of the half-width about the midpoint, weights 5/9 and 8/9; computed
    // once and shared by every call.
    static const Real r = sqrt(Real(3) / Real(5));
    const Real half = (to - from) / Real(2), mid = (from + to) / Real(2);
    return half * (Real(5) / Real(9) * (f(mid - half * r) + f(mid + half * r)) + Real(8) / Real(9) * f(mid));
}

// The held end forces of one member by the force method, apart from any
// closed form. Across: the simply supported beam's moment M0 from statics,
// then the end moments X that bring each rigid end's rotation against the
// chord back to zero, ∫(M0 + X_I·m_I + X_J·m_J)·m_k = 0 for each rigid end k
// (m_I = −(1 − x/L) and m_J = x/L, the moments of unit end couples; EI
// cancels). Along: the bar held at I alone stretches by ∫N0, and the J end
// pulls it back by X·L.
std::array<Real, 6> heldEndForces(const SpanLoads& l, const Real& L, bool rigidI, bool rigidJ) {
    // Point loads strictly inside the span split it, so every piece's integrand is a smooth
    // polynomial.
    std::vector<Real> cuts{Real(), L};
    for (const auto& pt : l.points) {
        if (Real() < pt.a && pt.a < L) cuts.push_back(pt.a);
    }
    std::sort(cuts.begin(), cuts.end());
    const auto over = [&](auto f) {
        Real sum;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) sum += gauss3(cuts[k], cuts[k + 1], f);
        return sum;
    };
    const auto q = [&](const Real& x) { return l.q0 + (l.q1 - l.q0) * x / L; };
    const auto p = [&](const Real& x) { return l.p0 + (l.p1 - l.p0) * x / L; };

    // Simply supported: the ends' forces from the moments about each end.
    Real totalQ = gauss3(Real(), L, q), momentI = gauss3(Real(), L, [&](const Real& x) { return x * q(x); });
    for (const auto& pt : l.points) totalQ += pt.py, momentI += pt.a * pt.py;
    const Real rJ = -momentI / L, rI = -totalQ - rJ;
    const auto m0 = [&](const Real& x) {
        Real m = rI * x + gauss3(Real(), x, [&](const Real& xi) { return (x - xi) * q(xi); });
        for (const auto& pt : l.points) {
            if (pt.a < x) m += (x - pt.a) * pt.py;
        }
        return m;
    };
    const auto mI = [&](const Real& x) { return -(Real(1) - x / L); };
    const auto mJ = [&](const Real& x) { return x / L; };
    Real xI, xJ;
    const Real gI = over([&](const Real& x) { return m0(x) * mI(x); });
    const Real gJ = over([&](const Real& x) { return m0(x) * mJ(x); });
    const Real fII = over([&](const Real& x) { return mI(x) * mI(x); });
    const Real fIJ = over([&](const Real& x) { return mI(x) * mJ(x); });
    const Real fJJ = over([&](const Real& x) { return mJ(x) * mJ(x); });
    // Cramer's rule on the two compatibility equations. In the example fII = fJJ = L/3 = 200, fIJ
    // = −L/6 = −100 and gI = −gJ = −1.8e6, so det = 30000, xI = 6000 and xJ = −6000 kN·cm.
    if (rigidI && rigidJ) {
        const Real det = fII * fJJ - fIJ * fIJ;
        xI = (-gI * fJJ + gJ * fIJ) / det;
        xJ = (-gJ * fII + gI * fIJ) / det;
    } else if (rigidI) {
        // A single rigid end needs only its own equation; the pinned end's moment stays zero.
        xI = -gI / fII;
    } else if (rigidJ) {
        xJ = -gJ / fJJ;
    }
    // The end moments' shear, equal and opposite at the two ends; zero when xI = −xJ.
    const Real couple = (xI + xJ) / L;

    // Along: the tension of the bar held at I only.
    Real totalP = gauss3(Real(), L, p);
    for (const auto& pt : l.points) totalP += pt.px;
    const auto n0 = [&](const Real& x) {
        Real n = gauss3(x, L, p);
        for (const auto& pt : l.points) {
            if (x < pt.a) n += pt.px;
        }
        return n;
    };
    const Real nJ = -over(n0) / L;
    // Order N, Q, M at I, then at J: the uniform example gives {0, 60, 6000, 0, 60, −6000}.
    return {-totalP - nJ, rI + couple, xI, nJ, rJ - couple, xJ};
}

// hi is the nearest double and lo the rounded remainder, so hi + lo carries roughly twice a
// double's digits.
DoubleDouble toDoubleDouble(const Real& v) {
    const double hi = v.toDouble();
    return {hi, (v - Real(hi)).toDouble()};
}

// The values along a loaded member from its end forces f (member axes):
// the moment by statics from the I end, M(x) = x·Q_I − M_I + the loads'
// moment about x, and its slope the shear. Between two point loads each
// stretch is sampled at 64 places and every change of the shear's sign
// halved down to the reference's digits.
ReferenceResult::Span spanValues(const SpanLoads& l, const Real& L, const std::array<Real, 6>& f) {
    const auto q = [&](const Real& x) { return l.q0 + (l.q1 - l.q0) * x / L; };
    const auto moment = [&](const Real& x) {
        Real m = x * f[1] - f[2] + gauss3(Real(), x, [&](const Real& xi) { return (x - xi) * q(xi); });
        for (const auto& pt : l.points) {
            if (pt.a < x) m += (x - pt.a) * pt.py;
        }
        return m;
    };
    // The shear just before x (with the point loads before it) or just
    // after it (with those at x as well).
    const auto shear = [&](const Real& x, bool after) {
        Real v = f[1] + gauss3(Real(), x, q);
        for (const auto& pt : l.points) {
            // A point load exactly at x counts only for the shear after x.
            if (pt.a < x || (after && !(x < pt.a) && !(pt.a < x))) v += pt.py;
        }
        return v;
    };
    std::vector<Real> cuts{Real(), L};
    for (const auto& pt : l.points) {
        if (Real() < pt.a && pt.a < L) cuts.push_back(pt.a);
    }
    std::sort(cuts.begin(), cuts.end());
    // Candidate places for the largest moment: the ends of every piece, then zeros and sign
    // changes of the shear.
    std::vector<Real> places = cuts;
    constexpr int kSamples = 64;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const Real step = (cuts[k + 1] - cuts[k]) / Real(kSamples);
        // Each piece starts from the shear just after its left end, so a point load there does not
        // count as a change of sign.
        Real x0 = cuts[k], v0 = shear(x0, true);
        for (int j = 1; j <= kSamples; ++j) {
            const Real x1 = j == kSamples ? cuts[k + 1] : cuts[k] + step * Real(j);
            const Real v1 = shear(x1, false);
            // A sampled zero is taken as it is; the piece's end is already a candidate.
            if (j < kSamples && v1.isZero()) places.push_back(x1);
            if ((v0 < Real() && Real() < v1) || (v1 < Real() && Real() < v0)) {
                Real lo = x0, hi = x1;
                const bool rising = v0 < Real();
                // 340 halvings of a 64th of a piece shrink the bracket below what 320 bits can
                // tell apart.
                for (int it = 0; it < 340; ++it) {
                    const Real mid = (lo + hi) / Real(2);
                    ((shear(mid, false) < Real()) == rising ? lo : hi) = mid;
                }
                places.push_back((lo + hi) / Real(2));
            }
            x0 = x1, v0 = v1;
        }
    }
    std::sort(places.begin(), places.end());
    Real largest;
    // The largest |M| over all candidates, in kN·cm.
    for (const Real& x : places) largest = std::max(largest, abs(moment(x)));
    // Every candidate whose |M| could print as the same cell counts as a place of the largest; the
    // first, at the smallest x, is reported. With the held forces of the uniform example M(0) =
    // M(600) = −6000, so places is 2 and the position is 0.
    const std::string printed = largest.cell().nearest;
    ReferenceResult::Span out;
    bool found = false;
    for (const Real& x : places) {
        const Real m = moment(x);
        if (!abs(m).cell().accepts(printed)) continue;
        ++out.places;
        if (found) continue;
        found = true;
        // Position in m and moment in kN·m for the cells; the double-double values stay in cm and
        // kN·cm.
        out.position = (x / Real(100)).cell();
        out.largest = (m / Real(100)).cell();
        out.positionValue = toDoubleDouble(x);
        out.largestValue = toDoubleDouble(m);
    }
    const Real mid = moment(L / Real(2));
    out.midspan = (mid / Real(100)).cell();
    out.midspanValue = toDoubleDouble(mid);
    return out;
}

// LU with partial pivoting of a dense matrix, and solves with it.
struct Lu {
    std::size_t n;
    std::vector<Real> a;
    std::vector<std::size_t> perm;
    // LU with partial pivoting in place: multipliers below the diagonal, U on and above it, perm
    // the row each position came from.
    explicit Lu(std::vector<Real> matrix, std::size_t order) : n(order), a(std::move(matrix)), perm(order) {
        for (std::size_t i = 0; i < n; ++i) perm[i] = i;
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t best = k;
            for (std::size_t i = k + 1; i < n; ++i) {
                if (abs(a[best * n + k]) < abs(a[i * n + k])) best = i;
            }
            // An exactly zero best pivot throws runtime_error.
            if (a[best * n + k].isZero()) throw std::runtime_error("reference: singular stiffness");
            if (best != k) {
                for (std::size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[best * n + j]);
                std::swap(perm[k], perm[best]);
            }
            for (std::size_t i = k + 1; i < n; ++i) {
                // Zero entries are skipped, which saves work on the sparse stiffness.
                if (a[i * n + k].isZero()) continue;
                const Real f = a[i * n + k] / a[k * n + k];
                a[i * n + k] = f;
                for (std::size_t j = k + 1; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            }
        }
    }
    std::vector<Real> solve(const std::vector<Real>& b) const {
        std::vector<Real> x(n);
        // Applies the row permutation, then forward substitution with the unit lower factor and
        // back substitution with U.
        for (std::size_t i = 0; i < n; ++i) x[i] = b[perm[i]];
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (!a[i * n + j].isZero()) x[i] -= a[i * n + j] * x[j];
            }
        }
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = i + 1; j < n; ++j) {
                if (!a[i * n + j].isZero()) x[i] -= a[i * n + j] * x[j];
            }
            x[i] = x[i] / a[i * n + i];
        }
        return x;
    }
};

Real norm(const std::vector<Real>& v) {
    Real s;
    for (const Real& x : v) s += x * x;
    return sqrt(s);
}

// A member's held end forces in global axes (the transpose of the turn
// into member axes).
std::array<Real, 6> toGlobal(const std::array<Real, 6>& local, const Geometry& g) {
    // Applies the transpose of geometry's rotation to each end; the moment needs no turn.
    std::array<Real, 6> out;
    for (int o = 0; o < 6; o += 3) {
        out[o] = g.c * local[o] - g.s * local[o + 1];
        out[o + 1] = g.s * local[o] + g.c * local[o + 1];
        out[o + 2] = local[o + 2];
    }
    return out;
}

}  // namespace

// member is 1-based; m.members.at throws for a number outside the members.
std::array<DoubleDouble, 6> referenceFixedEndForces(const Rows& nodeRows, const Rows& memberRows,
                                                    const Rows& memberLoadRows, int member) {
    const Model m = readModel(nodeRows, memberRows);
    const std::vector<SpanLoads> loads = readSpanLoads(m, memberLoadRows);
    const std::size_t e = static_cast<std::size_t>(member - 1);
    const Model::Member& mem = m.members.at(e);
    const std::array<Real, 6> f = heldEndForces(loads[e], geometry(m, mem).L, mem.rigidI, mem.rigidJ);
    std::array<DoubleDouble, 6> out;
    for (std::size_t k = 0; k < 6; ++k) out[k] = toDoubleDouble(f[k]);
    return out;
}

// The same solve with no member loads.
ReferenceResult referenceSolve(const Rows& nodeRows, const Rows& memberRows) {
    return referenceSolve(nodeRows, memberRows, {});
}

ReferenceResult referenceSolve(const Rows& nodeRows, const Rows& memberRows, const Rows& memberLoadRows) {
    const Model m = readModel(nodeRows, memberRows);
    const std::vector<SpanLoads> loads = readSpanLoads(m, memberLoadRows);
    ReferenceResult out;
    const Kinematics kin = kinematics(m);
    // A mechanism returns only the flag and the 1-based nodes with at least one moving free
    // direction; no numbers are computed.
    if (kin.mechanism) {
        out.mechanism = true;
        for (std::size_t k = 0; k < m.nodes; ++k) {
            for (int eq : m.eq[k]) {
                if (eq >= 0 && kin.moving[static_cast<std::size_t>(eq)]) {
                    out.movingNodes.push_back(static_cast<int>(k) + 1);
                    break;
                }
            }
        }
        return out;
    }
    const std::size_t n = static_cast<std::size_t>(m.nf);
    std::vector<MemberMatrices> mats;
    // K is dense n×n over the free equations; f starts as the node loads in those directions.
    std::vector<Real> K(n * n), f(n);
    for (const Model::Member& mem : m.members) {
        mats.push_back(memberMatrices(m, mem));
        const MemberMatrices& mm = mats.back();
        for (int p = 0; p < 6; ++p) {
            if (mm.eq[p] < 0) continue;
            for (int q = 0; q < 6; ++q) {
                if (mm.eq[q] >= 0)
                    K[static_cast<std::size_t>(mm.eq[p]) * n + static_cast<std::size_t>(mm.eq[q])] += mm.global[p][q];
            }
        }
    }
    for (std::size_t k = 0; k < m.nodes; ++k) {
        for (int d = 0; d < 3; ++d) {
            if (m.eq[k][d] >= 0) f[static_cast<std::size_t>(m.eq[k][d])] = m.load[k][d];
        }
    }
    // The loads on the members reach the nodes as the opposite of the held
    // end forces; the end forces are those plus the stiffness's.
    std::vector<std::array<Real, 6>> held(m.members.size()), heldGlobal(m.members.size());
    for (std::size_t e = 0; e < m.members.size(); ++e) {
        if (loads[e].empty()) continue;
        const Model::Member& mem = m.members[e];
        const Geometry g = geometry(m, mem);
        held[e] = heldEndForces(loads[e], g.L, mem.rigidI, mem.rigidJ);
        heldGlobal[e] = toGlobal(held[e], g);
        for (int p = 0; p < 6; ++p) {
            // A member's load reaches the nodes as minus its held end forces in global axes.
            if (mats[e].eq[p] >= 0) f[static_cast<std::size_t>(mats[e].eq[p])] -= heldGlobal[e][p];
        }
    }
    // Throws if K is singular, which the exact rank test should already have ruled out.
    const Lu lu(K, n);
    const std::vector<Real> u = lu.solve(f);

    // The condition number of S·K·S, S = diag(K)^-1/2.
    std::vector<Real> scale(n);
    // Diagonal scaling so the estimate does not depend on units; a stable frame has positive
    // diagonal entries.
    for (std::size_t i = 0; i < n; ++i) scale[i] = Real(1) / sqrt(K[i * n + i]);
    std::vector<Real> v(n, Real(1));
    Real largest;
    // Power iteration: |S·K·S·v| / |v| tends to the largest eigenvalue's magnitude.
    for (int it = 0; it < 60; ++it) {
        std::vector<Real> w(n);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (!K[i * n + j].isZero()) w[i] += scale[i] * K[i * n + j] * scale[j] * v[j];
            }
        }
        largest = norm(w) / norm(v);
        v = w;
    }
    std::vector<Real> y(n);
    // A fixed start with every entry between −6.5 and 5.5 and none zero.
    for (std::size_t i = 0; i < n; ++i) y[i] = Real(static_cast<double>((i * 7919) % 13) - 6.5);
    Real smallest;
    for (int it = 0; it < 30; ++it) {
        std::vector<Real> b(n);
        // Inverse iteration through the factor already made, so |y| / |z| tends to the smallest
        // eigenvalue.
        for (std::size_t i = 0; i < n; ++i) b[i] = y[i] / scale[i];  // (S·K·S)⁻¹ = S⁻¹·K⁻¹·S⁻¹
        std::vector<Real> z = lu.solve(b);
        for (std::size_t i = 0; i < n; ++i) z[i] = z[i] / scale[i];
        smallest = norm(y) / norm(z);
        y = z;
    }
    // Their ratio, the 2-norm condition number of S·K·S.
    out.condition = (largest / smallest).toDouble();

    // A fixed direction reads as zero displacement.
    auto at = [&](int eq) { return eq >= 0 ? u[static_cast<std::size_t>(eq)] : Real(); };
    std::vector<std::array<Real, 3>> reaction(m.nodes);
    for (std::size_t k = 0; k < m.nodes; ++k) {
        std::array<ReferenceCell, 3>& row = out.displacement.emplace_back();
        std::array<double, 3>& value = out.displacementValue.emplace_back();
        for (int d = 0; d < 3; ++d) {
            row[d] = at(m.eq[k][d]).cell();
            value[d] = at(m.eq[k][d]).toDouble();
            // A support's reaction starts as minus the node load applied there; member end forces
            // are added below.
            if (m.eq[k][d] < 0) reaction[k][d] = -m.load[k][d];
        }
    }
    for (std::size_t e = 0; e < m.members.size(); ++e) {
        const MemberMatrices& mm = mats[e];
        std::array<ReferenceCell, 6>& row = out.endForce.emplace_back();
        std::array<Real, 6> local;
        for (int p = 0; p < 6; ++p) {
            Real& fl = local[p];
            fl = held[e][p];
            for (int q = 0; q < 6; ++q) fl += mm.toLocal[p][q] * at(mm.eq[q]);
            // End moments go out in kN·m; forces stay in kN.
            row[p] = (p == 2 || p == 5 ? fl / Real(100) : fl).cell();
            if (mm.eq[p] >= 0) continue;
            const std::size_t node = static_cast<std::size_t>(p < 3 ? m.members[e].i : m.members[e].j);
            // At a fixed end, the member's held force plus its stiffness force in global axes is
            // what the support takes.
            reaction[node][p % 3] += heldGlobal[e][p];
            for (int q = 0; q < 6; ++q) reaction[node][p % 3] += mm.global[p][q] * at(mm.eq[q]);
        }
        // Only loaded members get span values, numbered 1-based.
        if (!loads[e].empty()) {
            ReferenceResult::Span& span =
                out.span.emplace_back(spanValues(loads[e], geometry(m, m.members[e]).L, local));
            span.member = static_cast<int>(e) + 1;
        }
    }
    for (std::size_t k = 0; k < m.nodes; ++k) {
        out.reaction.push_back({reaction[k][0].cell(), reaction[k][1].cell(), (reaction[k][2] / Real(100)).cell()});
    }
    return out;
}

CellComparison compareCells(const ReferenceResult& ref, const Rows& displacements, const Rows& forces) {
    CellComparison c;
    // Counts each compared cell, and keeps the place, printed text and nearest exact cell of only
    // the first one not accepted.
    auto check = [&](const ReferenceCell& expected, const std::string& cell, const std::string& where) {
        ++c.total;
        if (expected.accepts(cell)) return;
        if (c.wrong++ == 0) c.firstWrong = where + ": " + cell + ", exact " + expected.nearest;
    };
    static const char* const kAxis[] = {"X", "Y", "rotation"};
    static const char* const kForce[] = {"N at I", "Q at I", "M at I", "N at J", "Q at J", "M at J"};
    // Compares only as many rows as both sides have; displacement cells start at the row's first
    // column.
    for (std::size_t k = 0; k < ref.displacement.size() && k < displacements.size(); ++k) {
        for (int d = 0; d < 3; ++d) {
            check(ref.displacement[k][d], displacements[k].at(d),
                  "displacement " + std::to_string(k + 1) + " " + kAxis[d]);
        }
    }
    for (std::size_t e = 0; e < ref.endForce.size() && e < forces.size(); ++e) {
        for (int p = 0; p < 6; ++p) {
            // The printed end forces start at the row's second column.
            check(ref.endForce[e][p], forces[e].at(p + 1), "member " + std::to_string(e + 1) + " " + kForce[p]);
        }
    }
    return c;
}

}  // namespace pf::test

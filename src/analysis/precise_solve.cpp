#include "analysis/precise_solve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tables/failure.h"
#include "tables/number_format.h"

namespace pf {

// Printed to the last digit, or not at all
// ----------------------------------------
// The displacements come from an L·D·Lᵀ factor in doubles, which loses
// about as many digits as the stiffness matrix's condition number has: a
// Pratt truss of 100 m panels 0.1 m deep (scaled condition about 1e14)
// keeps two or three of its sixteen digits, and hundreds of its printed
// cells are wrong; with a 0.1 mm rigid link between 100 m beams (about
// 1e19) not even the sign of a deflection is right. Nothing in the
// factoring tells. So the run checks what it prints against the model as
// typed, and prints only what the check shows right.
//
// The model as typed. Member geometry comes from the exact differences of
// the typed coordinates (ExactDecimal), so a frame 1000 km from the origin
// is the same frame as at the origin; E, A, I and the loads are the typed
// decimals rounded to 106 bits. Every stiffness term is formed in double-
// double by the same element as the solve's in doubles (beam_element.h,
// instantiated for DoubleDouble), with relative errors of a few 2^-104: a
// perturbation of the model far below its typed digits.
//
// The check. Starting from a solution, the residual r = f - K·u is formed
// member by member in double-double, a correction d solves K·d = r with an
// approximate factor (the double solve's own, or the same factoring in
// double-double), and u += d, until the corrections stop shrinking. Their ratio
// is about the factor's relative error times the condition number: about
// 1e-16 · cond for the doubles (a ratio below 1e-3 ends it at once: an
// ordinary frame takes two residuals and two sweeps), and for the double-
// double factor the corrections shrink to the floor set by the residual's
// own rounding, 2^-100 · (|K|·|u| + |f|), in one or two steps. A
// refinement whose corrections stop shrinking above 1e-8 of the solution
// has not converged and gives up.
//
// The error left. What is left of the error is the last correction plus
// what the floor can become through K⁻¹. Both are carried as vectors with
// their signs (the floor solved twice, with two fixed patterns of signs,
// or, after the double factor's quick ending, a normwise figure from its
// ratio: cond ≈ ratio / 2^-53), and every printed value takes its error as
// the same linear function of them as of u, times a safety factor of 8.
// Carried as absolute values instead, a shallow truss's soft mode (the
// whole truss sagging, which stretches no bar) would seem to move every
// bar force by 1e-2 kN where it moves them by 1e-12. This is an estimate
// in the manner of the condition estimators, not a proof: the rounding
// errors are not chosen by an adversary. Tested against a 96-digit solve
// on every family, it never let a wrong cell through, and the check
// refuses the double cells of every frame where any was wrong.
//
// A cell holds when every value within its bound rounds to it: the value
// lies within half a unit of the cell's last decimal, less the bound and
// less what the comparison's own arithmetic in double-double can be off
// (a few 2^-104 of the numbers compared). There is no other tolerance. An
// earlier rule let a value within 1e-12 of its own size of a boundary take
// either neighbour, so that a result an exact solve puts at 0.125 would
// print; at 1e15 kN that band is 1000 kN wide, and the portal frame
// pushed by 1e15 kN printed 29 of its 42 cells wrong as a success. A value
// on a boundary cannot be told from one just beside it by any bound; yet
// a reaction of a statically determinate frame is often exactly one (15.05
// kN shared by two supports, 7.525 each). So the one tolerance left is
// absolute, 1e-14 of the printed unit (a trillionth of a cent): a value
// whose bound puts it within that of a boundary prints as the boundary
// itself does, rounded away from zero (7.53), and only so. At 1e15 the
// double-double value alone is known to 1e-16, and such a cell there is
// refused.
//
// A value of 1e15 with two decimals has seventeen digits, more than a
// double holds: such a cell is printed from the double nearest the
// double-double value, and holds only where that double happens to print
// the exact value's cell. Where it does not, the frame is refused.
//
// Measured (tests/analysis/precise_solve_test.cpp, checked_run_test.cpp):
// on the families 861 of 2754 double cells are wrong, and the check refuses
// every frame that has one. The double-double solve shows every cell right
// up to scaled condition numbers of 7.7e20 (a 0.02 mm link between 100 m
// beams); a Pratt truss 1 mm deep (2.7e19) deflects 1.1e12 cm, sixteen
// digits where double-double keeps thirteen, and is refused. All this
// costs several times the solve itself on the largest model (100 nodes,
// 100 members; 0.12 ms the solve, 0.6 ms more: the model in double-double,
// two residuals, two sweeps), the double-double solve about 0.7 ms
// (bench/analysis/precise_bench.cpp). An ordinary frame does not come
// here: the check in doubles (cell_screen.cpp) clears its cells first, at
// a tenth of the solve.
namespace {

constexpr double kRoundingFloor = 7.9e-31;  // 2^-100, see double_double.h
constexpr double kSafety = 8;
constexpr double kTie = 1e-14;
constexpr double kQuickRatio = 1e-3;
constexpr double kStagnation = 1e-8;
constexpr double kDoubleUnit = 1.1102230246251565e-16;  // 2^-53

DoubleDouble readDecimal(const std::string& text, int powerOfTen = 0) {
    if (const std::optional<DoubleDouble> quick = ExactDecimal::quickValue(text, powerOfTen)) return *quick;
    std::optional<ExactDecimal> d = ExactDecimal::parse(text);
    if (d) d = d->timesPowerOfTen(powerOfTen);
    if (!d) throw Failure(FailureKind::BadCell, "not a number: \"" + text + "\"");
    return d->toDoubleDouble();
}

ExactDecimal readExact(const std::string& text) {
    const std::optional<ExactDecimal> d = ExactDecimal::parse(text);
    if (!d) throw Failure(FailureKind::BadCell, "not a number: \"" + text + "\"");
    return *d;
}

// b - a of two coordinates typed in m, in cm, exactly before rounding.
DoubleDouble difference(const std::string& b, const std::string& a) {
    if (const std::optional<DoubleDouble> quick = ExactDecimal::quickDifference(b, a, 2)) return *quick;
    return (readExact(b) - readExact(a)).timesPowerOfTen(2).toDoubleDouble();
}

double magnitude(DoubleDouble v) { return std::fabs(v.hi); }

bool isFree(int eq, int nf) { return eq >= 1 && eq <= nf; }

// The typed frame's member type: 2 rigid-pin, 3 pin-rigid, 4 a bar; any
// other number is read as a member rigid at both ends.
EndCondition endConditionOfType(int type) {
    switch (type) {
        case 2: return EndCondition::RigidPin;
        case 3: return EndCondition::PinRigid;
        case 4: return EndCondition::PinPin;
        default: return EndCondition::RigidRigid;
    }
}

// One row of the 部材荷重 table in the units of MemberLoadInput, from its
// texts: the cells a kind does not use count as zero.
struct TypedLoadValues {
    DoubleDouble value1, value2, a;
};

TypedLoadValues readLoad(const TypedFrame::MemberLoad& l) {
    TypedLoadValues v;
    // kN/m to kN/cm, kN/m³ to kN/cm³, m to cm.
    const int power = l.kind == MemberLoadKind::Point ? 0 : l.kind == MemberLoadKind::SelfWeight ? -6 : -2;
    auto read = [](const std::string& text, int p) { return text.empty() ? DoubleDouble() : readDecimal(text, p); };
    v.value1 = read(l.value1, power);
    if (l.kind == MemberLoadKind::Trapezoid) v.value2 = read(l.value2, -2);
    if (l.kind == MemberLoadKind::Point) v.a = read(l.a, 2);
    return v;
}

// What a row weighs in all, whatever its direction (kN): the size its
// sums' roundings are measured against.
double loadSize(MemberLoadKind kind, const TypedLoadValues& v, double length, double area) {
    switch (kind) {
        case MemberLoadKind::Point: return magnitude(v.value1);
        case MemberLoadKind::Trapezoid: return (magnitude(v.value1) + magnitude(v.value2)) / 2 * length;
        case MemberLoadKind::SelfWeight: return magnitude(v.value1) * std::fabs(area) * length;
        default: return magnitude(v.value1) * length;
    }
}

// A member's forces in its own axes (N, Q, M at each end) turned into
// global ones.
std::array<DoubleDouble, 6> toGlobal(const std::array<DoubleDouble, 6>& f, DoubleDouble c, DoubleDouble s) {
    return {c * f[0] - s * f[1], s * f[0] + c * f[1], f[2], c * f[3] - s * f[4], s * f[3] + c * f[4], f[5]};
}

}  // namespace

PreciseFrame::PreciseFrame(const TypedFrame& frame) : nf_(frame.nf) {
    const std::size_t nodes = frame.nodes.size();
    std::vector<DoubleDouble> area;
    std::vector<EndCondition> ends;
    nodeDof_.resize(nodes);
    load_.resize(nodes);
    f_.assign(static_cast<std::size_t>(nf_) + 1, DoubleDouble());
    for (std::size_t k = 0; k < nodes; ++k) {
        const TypedFrame::Node& n = frame.nodes[k];
        nodeDof_[k] = n.dof;
        load_[k] = {readDecimal(n.load[0]), readDecimal(n.load[1]), readDecimal(n.load[2], 2)};  // kN·m to kN·cm
        for (int d = 0; d < 3; ++d) {
            if (!isFinite(load_[k][d])) throw Failure(FailureKind::NonFinite, "a load overflows");
            if (isFree(n.dof[d], nf_)) f_[static_cast<std::size_t>(n.dof[d])] = load_[k][d];
        }
    }

    for (const TypedFrame::Member& tm : frame.members) {
        if (tm.i < 1 || tm.j < 1 || static_cast<std::size_t>(tm.i) > nodes || static_cast<std::size_t>(tm.j) > nodes) {
            throw Failure(FailureKind::OutsideArray, "a member's end node is not a node of the frame");
        }
        const std::size_t ni = static_cast<std::size_t>(tm.i - 1), nj = static_cast<std::size_t>(tm.j - 1);
        const DoubleDouble dx = difference(frame.nodes[nj].x, frame.nodes[ni].x);
        const DoubleDouble dy = difference(frame.nodes[nj].y, frame.nodes[ni].y);
        const DoubleDouble E = readDecimal(tm.e), A = readDecimal(tm.a), I = readDecimal(tm.inertia);
        const PlaneBeam<DoubleDouble> element(dx, dy, E, A, I, endConditionOfType(tm.type));
        const DoubleDouble L = element.length();
        if (!isFinite(L) || L.hi == 0) throw Failure(FailureKind::NonFinite, "a member's length is zero or overflows");
        Member m;
        m.dof = {n_dof(frame, ni, 0), n_dof(frame, ni, 1), n_dof(frame, ni, 2),
                 n_dof(frame, nj, 0), n_dof(frame, nj, 1), n_dof(frame, nj, 2)};
        m.node = {tm.i, tm.j};
        m.global = element.globalStiffness();
        m.toLocal = element.localFromGlobal();
        m.length = L;
        m.c = element.c();
        m.s = element.s();
        members_.push_back(m);
        area.push_back(A);
        ends.push_back(endConditionOfType(tm.type));
    }
    addMemberLoads(frame, area, ends);

    std::vector<double> diagonal(static_cast<std::size_t>(nf_) + 1, 0.0);
    for (const Member& m : members_) {
        for (int p = 0; p < 6; ++p) {
            if (isFree(m.dof[p], nf_)) diagonal[m.dof[p]] += m.global[p][p].toDouble();
        }
    }
    scale_.assign(static_cast<std::size_t>(nf_) + 1, 1.0);
    for (int i = 1; i <= nf_; ++i) {
        scale_[i] = diagonal[i] > 0 && std::isfinite(diagonal[i]) ? 1 / std::sqrt(diagonal[i]) : 1.0;
    }
}

// Each loaded member's loads from the typed decimals, in the member's
// exact direction (the geometry's), and the equivalent loads of its
// fixed-end forces on the free equations. A fixed-end force is a few dozen
// operations on the loads, each within 10·2^-106 of what it combines, and
// no term of it exceeds the member's whole load (times its length for a
// moment): (64 + 16 a row)·2^-100 of that bounds its rounding.
void PreciseFrame::addMemberLoads(const TypedFrame& frame, const std::vector<DoubleDouble>& area,
                                  const std::vector<EndCondition>& ends) {
    loaded_.assign(members_.size(), -1);
    loads_.clear();
    if (frame.loads.empty()) return;
    std::vector<int> rows(members_.size(), 0);
    for (const TypedFrame::MemberLoad& l : frame.loads) {
        if (l.member < 1 || static_cast<std::size_t>(l.member) > members_.size()) {
            throw Failure(FailureKind::OutsideArray, "a member load on a member that is not in the frame");
        }
        const std::size_t m = static_cast<std::size_t>(l.member - 1);
        if (loaded_[m] < 0) {
            loaded_[m] = static_cast<int>(loads_.size());
            loads_.emplace_back();
        }
        Loaded& ld = loads_[static_cast<std::size_t>(loaded_[m])];
        const Member& mm = members_[m];
        const TypedLoadValues v = readLoad(l);
        addMemberLoad(ld.loads, l.kind, l.direction, v.value1, v.value2, v.a, mm.c, mm.s, area[m]);
        ld.size += loadSize(l.kind, v, mm.length.toDouble(), area[m].toDouble());
        ++rows[m];
    }
    for (std::size_t m = 0; m < members_.size(); ++m) {
        if (loaded_[m] < 0) continue;
        Loaded& ld = loads_[static_cast<std::size_t>(loaded_[m])];
        const Member& mm = members_[m];
        ld.fixedLocal = fixedEndForces(ld.loads, mm.length, ends[m]);
        ld.fixedGlobal = toGlobal(ld.fixedLocal, mm.c, mm.s);
        const double relative = (64 + 16 * rows[m]) * kRoundingFloor * ld.size;
        for (int p = 0; p < 6; ++p) {
            if (!isFinite(ld.fixedGlobal[p]) || !isFinite(ld.fixedLocal[p]) || !std::isfinite(ld.size)) {
                throw Failure(FailureKind::NonFinite, "a member load overflows");
            }
            ld.fixedBound[p] = p % 3 == 2 ? relative * mm.length.toDouble() : relative;
            if (isFree(mm.dof[p], nf_)) f_[static_cast<std::size_t>(mm.dof[p])] -= ld.fixedGlobal[p];
        }
    }
}

int PreciseFrame::n_dof(const TypedFrame& frame, std::size_t node, int d) {
    return frame.nodes[node].dof[static_cast<std::size_t>(d)];
}

void PreciseFrame::residual(const std::vector<DoubleDouble>& u, std::vector<DoubleDouble>& r,
                            std::vector<double>& size) const {
    for (int i = 1; i <= nf_; ++i) {
        r[i] = f_[i];
        size[i] = magnitude(f_[i]);
    }
    for (const Member& m : members_) {
        std::array<DoubleDouble, 6> um;
        std::array<double, 6> am;
        for (int q = 0; q < 6; ++q) {
            um[q] = isFree(m.dof[q], nf_) ? u[m.dof[q]] : DoubleDouble();
            am[q] = magnitude(um[q]);
        }
        for (int p = 0; p < 6; ++p) {
            const int row = m.dof[p];
            if (!isFree(row, nf_)) continue;
            DoubleDouble v;
            double a = 0;
            for (int q = 0; q < 6; ++q) {
                if (am[q] == 0) continue;
                v += m.global[p][q] * um[q];
                a += magnitude(m.global[p][q]) * am[q];
            }
            r[row] -= v;
            size[row] += a;
        }
    }
}

std::optional<PreciseSolution> PreciseFrame::iterate(std::vector<DoubleDouble> u, const ApproxSolve& solve,
                                                     int maxSteps, bool doubleFactor) const {
    const std::size_t n = static_cast<std::size_t>(nf_) + 1;
    std::vector<DoubleDouble> r(n);
    std::vector<double> size(n), d(n, 0.0);
    auto scaledNorm = [&](const std::vector<double>& v) {
        double m = 0;
        for (int i = 1; i <= nf_; ++i) m = std::max(m, std::fabs(v[i]) / scale_[i]);
        return m;
    };
    double previous = HUGE_VAL, worst = 0;
    bool settled = false, quick = false;
    for (int step = 0; step < maxSteps && !settled; ++step) {
        residual(u, r, size);
        for (int i = 1; i <= nf_; ++i) d[i] = r[i].toDouble();
        solve(d);
        double uNorm = 0;
        for (int i = 1; i <= nf_; ++i) {
            if (!std::isfinite(d[i])) return std::nullopt;
            u[i] += d[i];
            uNorm = std::max(uNorm, magnitude(u[i]) / scale_[i]);
        }
        const double norm = scaledNorm(d);
        const double ratio = step == 0 ? 0 : norm / previous;
        worst = std::max(worst, ratio);
        previous = norm;
        if (norm <= 1e-26 * uNorm || norm == 0) {
            settled = true;
        } else if (doubleFactor && step > 0 && ratio <= kQuickRatio) {
            settled = quick = true;
        } else if (step > 0 && ratio > 0.5) {
            // Stopped shrinking: the rounding floor, whose size the bound
            // below measures, or no convergence at all.
            if (norm > kStagnation * uNorm) return std::nullopt;
            settled = true;
        }
    }
    if (!settled) return std::nullopt;

    // The error left: the last correction, and the floor (see the top of
    // this file).
    std::vector<std::vector<double>> errors = {d};
    std::vector<double> absolute(n, 0.0);
    if (quick) {
        // The double factor's ratio is about 1e-16 times the condition
        // number, which bounds what the floor can grow to.
        double floorSize = 0;
        for (int i = 1; i <= nf_; ++i) floorSize = std::max(floorSize, size[i] * scale_[i]);
        const double condition = worst / kDoubleUnit + 1;
        for (int i = 1; i <= nf_; ++i) absolute[i] = scale_[i] * condition * kRoundingFloor * floorSize;
    } else {
        residual(u, r, size);
        std::uint64_t seed = 0x2545F4914F6CDD1Dull;
        for (int pattern = 0; pattern < 2; ++pattern) {
            std::vector<double> floor(n, 0.0);
            for (int i = 1; i <= nf_; ++i) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                floor[i] = (seed >> 63 ? -kRoundingFloor : kRoundingFloor) * size[i];
            }
            solve(floor);
            for (int i = 1; i <= nf_; ++i) {
                if (!std::isfinite(floor[i])) return std::nullopt;
            }
            errors.push_back(std::move(floor));
        }
    }
    PreciseSolution s = results(u, errors, absolute);
    s.convergence = worst;
    return s;
}

PreciseSolution PreciseFrame::results(const std::vector<DoubleDouble>& u,
                                      const std::vector<std::vector<double>>& errors,
                                      const std::vector<double>& absolute) const {
    PreciseSolution s;
    const std::size_t nodes = nodeDof_.size();
    s.displacement.resize(nodes);
    s.reaction.resize(nodes);
    auto errorOf = [&](int eq) {
        double e = 0;
        for (const auto& v : errors) e += std::fabs(v[eq]);
        return kSafety * (e + absolute[eq]);
    };
    std::vector<std::array<double, 3>> reactionSize(nodes, {0, 0, 0});
    std::vector<std::array<std::array<double, 3>, 3>> reactionError(nodes);  // per estimate
    std::vector<std::array<double, 3>> reactionAbsolute(nodes, {0, 0, 0});
    for (std::size_t k = 0; k < nodes; ++k) {
        for (int d = 0; d < 3; ++d) {
            const int eq = nodeDof_[k][d];
            if (isFree(eq, nf_)) s.displacement[k][d] = {u[eq], errorOf(eq) + 4 * kRoundingFloor * magnitude(u[eq])};
            if (!isFree(eq, nf_)) {
                s.reaction[k][d].value = -load_[k][d];
                reactionSize[k][d] = magnitude(load_[k][d]);
            }
            reactionError[k][d] = {0, 0, 0};
        }
    }
    for (std::size_t mi = 0; mi < members_.size(); ++mi) {
        const Member& m = members_[mi];
        // The forces its ends feel under its own loads, while held.
        const Loaded* held = loaded_[mi] < 0 ? nullptr : &loads_[static_cast<std::size_t>(loaded_[mi])];
        std::array<DoubleDouble, 6> um;
        std::array<double, 6> am;
        std::array<std::array<double, 6>, 3> em{};
        std::array<double, 6> ab{};
        for (int q = 0; q < 6; ++q) {
            const bool free = isFree(m.dof[q], nf_);
            um[q] = free ? u[m.dof[q]] : DoubleDouble();
            am[q] = magnitude(um[q]);
            ab[q] = free ? absolute[m.dof[q]] : 0;
            for (std::size_t k = 0; k < errors.size(); ++k) em[k][q] = free ? errors[k][m.dof[q]] : 0;
        }
        std::array<BoundedValue, 6>& force = s.endForce.emplace_back();
        for (int p = 0; p < 6; ++p) {
            DoubleDouble v;
            double a = 0;
            std::array<double, 3> e{0, 0, 0};
            double eb = 0;
            for (int q = 0; q < 6; ++q) {
                const double g = m.toLocal[p][q].toDouble();
                for (std::size_t k = 0; k < errors.size(); ++k) e[k] += g * em[k][q];
                eb += std::fabs(g) * ab[q];
                if (am[q] == 0) continue;
                v += m.toLocal[p][q] * um[q];
                a += std::fabs(g) * am[q];
            }
            double fixed = 0;
            if (held) {
                v += held->fixedLocal[p];
                a += magnitude(held->fixedLocal[p]);
                fixed = held->fixedBound[p];
            }
            force[p] = {v, kSafety * (std::fabs(e[0]) + std::fabs(e[1]) + std::fabs(e[2]) + eb) +
                               16 * kRoundingFloor * a + fixed};
        }
        std::array<DoubleDouble, 6>& global = s.globalForce.emplace_back();
        for (int p = 0; p < 6; ++p) {
            for (int q = 0; q < 6; ++q) {
                if (am[q] != 0) global[p] += m.global[p][q] * um[q];
            }
            if (held) global[p] += held->fixedGlobal[p];
        }
        for (int p = 0; p < 6; ++p) {
            if (isFree(m.dof[p], nf_)) continue;
            const std::size_t node = static_cast<std::size_t>(m.node[p / 3] - 1);
            BoundedValue& r = s.reaction[node][p % 3];
            for (int q = 0; q < 6; ++q) {
                const double g = m.global[p][q].toDouble();
                for (std::size_t k = 0; k < errors.size(); ++k) reactionError[node][p % 3][k] += g * em[k][q];
                reactionAbsolute[node][p % 3] += std::fabs(g) * ab[q];
                if (am[q] == 0) continue;
                r.value += m.global[p][q] * um[q];
                reactionSize[node][p % 3] += std::fabs(g) * am[q];
            }
            if (held) {
                // In global axes the bound of N and Q both, each turned.
                const int end = p / 3 * 3;
                r.value += held->fixedGlobal[p];
                reactionSize[node][p % 3] += magnitude(held->fixedGlobal[p]);
                reactionAbsolute[node][p % 3] +=
                    p % 3 == 2 ? held->fixedBound[p] : held->fixedBound[end] + held->fixedBound[end + 1];
            }
        }
    }
    for (std::size_t k = 0; k < nodes; ++k) {
        for (int d = 0; d < 3; ++d) {
            const auto& e = reactionError[k][d];
            s.reaction[k][d].bound =
                kSafety * (std::fabs(e[0]) + std::fabs(e[1]) + std::fabs(e[2]) + reactionAbsolute[k][d]) +
                16 * kRoundingFloor * reactionSize[k][d];
        }
        // The sum of the moments: its error within the sum of theirs,
        // each of its roundings a few 2^-104 of what it has summed.
        const BoundedValue& m = s.reaction[k][2];
        s.momentTotal.value += m.value;
        s.momentTotal.bound += m.bound + 4 * kRoundingFloor * (magnitude(s.momentTotal.value) + magnitude(m.value));
    }
    spanValues(s);
    return s;
}

// Along a member
// --------------
// The moment at x is −M_I + Q_I·x less the moments of the loads between,
// or the same from the J end: an error of the end forces moves it by at
// most b(M_I) + L·b(Q_I) (or b(M_J) + L·b(Q_J)) anywhere along the member,
// so the largest of the exact |M| lies within that of the largest here,
// and so does the moment at mid-span. Their evaluation adds a few hundred
// 2^-100 of what they sum.
//
// The place. At an end or a point load the place of a peak is a typed
// number; inside the span it is where the shear crosses zero, which an
// error b(Q) of the shear moves by about b(Q)/|q|, q the load's intensity
// there (twice that is its bound). Where q vanishes at the crossing the
// place is not bounded, and the check cannot show the position right.
// When two peaks print the same largest |M|, the span cells name the one
// nearer the I end; the check asks every peak that could print as large
// to be shown right, so that the choice is the exact solution's too.
void PreciseFrame::spanValues(PreciseSolution& s) const {
    for (std::size_t mi = 0; mi < members_.size(); ++mi) {
        if (loaded_[mi] < 0) continue;
        const Loaded& ld = loads_[static_cast<std::size_t>(loaded_[mi])];
        const Member& m = members_[mi];
        const std::array<BoundedValue, 6>& f = s.endForce[mi];
        std::array<DoubleDouble, 6> force;
        for (int p = 0; p < 6; ++p) force[static_cast<std::size_t>(p)] = f[static_cast<std::size_t>(p)].value;
        const MemberSpan<DoubleDouble> span(m.length, force, ld.loads);
        const double L = m.length.toDouble();
        const double ofForces = std::max(f[2].bound + L * f[1].bound, f[5].bound + L * f[4].bound);
        const double size =
            magnitude(force[2]) + magnitude(force[5]) +
            L * (magnitude(force[1]) + magnitude(force[4]) + magnitude(force[0]) + magnitude(force[3])) + ld.size * L;
        const double points = static_cast<double>(ld.loads.points.size());
        const double bound = ofForces + (256 + 32 * points) * kRoundingFloor * size;
        const double shearBound =
            std::max(f[1].bound, f[4].bound) + (256 + 32 * points) * kRoundingFloor * (size / L + magnitude(force[1]));
        PreciseSolution::Span& out = s.span.emplace_back();
        out.member = static_cast<int>(mi + 1);
        for (const DoubleDouble& x : span.momentCandidates()) {
            PreciseSolution::Span::Peak& peak = out.peaks.emplace_back();
            peak.x = x;
            peak.moment = {span.moment(x), bound};
            const bool atPoint =
                std::any_of(ld.loads.points.begin(), ld.loads.points.end(), [&](const auto& pl) { return pl.a == x; });
            if (x == DoubleDouble() || x == m.length || atPoint) {
                peak.xBound = 4 * kRoundingFloor * magnitude(x);
            } else {
                const DoubleDouble q = ld.loads.q0 + (ld.loads.q1 - ld.loads.q0) * (x / m.length);
                peak.xBound = q.hi == 0 ? HUGE_VAL : 2 * shearBound / magnitude(q) + 256 * kRoundingFloor * L;
            }
        }
        out.midspan = {span.midspanMoment(), bound};
    }
}

BoundedValue typedLoadTotal(const TypedFrame& frame, int d) {
    BoundedValue total;
    double size = 0, terms = 0;
    for (const TypedFrame::Node& n : frame.nodes) {
        const DoubleDouble load = readDecimal(n.load[static_cast<std::size_t>(d)]);
        total.value -= load;
        size += magnitude(load);
        ++terms;
    }
    // Each loaded member's loads in its own axes, summed over it, then
    // turned into global axes.
    std::vector<MemberLoads<DoubleDouble>> loads(frame.members.size());
    std::vector<bool> loaded(frame.members.size(), false);
    std::vector<std::array<DoubleDouble, 3>> geometry(frame.members.size());  // L, c, s
    for (const TypedFrame::MemberLoad& l : frame.loads) {
        if (l.member < 1 || static_cast<std::size_t>(l.member) > frame.members.size()) {
            throw Failure(FailureKind::OutsideArray, "a member load on a member that is not in the frame");
        }
        const std::size_t m = static_cast<std::size_t>(l.member - 1);
        const TypedFrame::Member& tm = frame.members[m];
        if (tm.i < 1 || tm.j < 1 || static_cast<std::size_t>(tm.i) > frame.nodes.size() ||
            static_cast<std::size_t>(tm.j) > frame.nodes.size()) {
            throw Failure(FailureKind::OutsideArray, "a member's end node is not a node of the frame");
        }
        if (!loaded[m]) {
            const TypedFrame::Node& ni = frame.nodes[static_cast<std::size_t>(tm.i - 1)];
            const TypedFrame::Node& nj = frame.nodes[static_cast<std::size_t>(tm.j - 1)];
            const DoubleDouble dx = difference(nj.x, ni.x), dy = difference(nj.y, ni.y);
            const DoubleDouble L = sqrt(dx * dx + dy * dy);
            if (!isFinite(L) || L.hi == 0)
                throw Failure(FailureKind::NonFinite, "a member's length is zero or overflows");
            geometry[m] = {L, dx / L, dy / L};
            loaded[m] = true;
        }
        const TypedLoadValues v = readLoad(l);
        const DoubleDouble area = readDecimal(tm.a);
        addMemberLoad(loads[m], l.kind, l.direction, v.value1, v.value2, v.a, geometry[m][1], geometry[m][2], area);
        size += loadSize(l.kind, v, geometry[m][0].toDouble(), area.toDouble());
        terms += 8;
    }
    for (std::size_t m = 0; m < loads.size(); ++m) {
        if (!loaded[m]) continue;
        const MemberLoads<DoubleDouble>& ld = loads[m];
        const DoubleDouble& L = geometry[m][0];
        DoubleDouble along = (ld.p0 + ld.p1) * L / 2.0, across = (ld.q0 + ld.q1) * L / 2.0;
        for (const auto& pl : ld.points) {
            along += pl.px;
            across += pl.py;
        }
        const DoubleDouble& c = geometry[m][1];
        const DoubleDouble& s = geometry[m][2];
        total.value -= d == 0 ? c * along - s * across : s * along + c * across;
        terms += 4;
    }
    if (!isFinite(total.value) || !std::isfinite(size)) throw Failure(FailureKind::NonFinite, "a load overflows");
    total.bound = (64 + 4 * terms) * kRoundingFloor * size;
    return total;
}

std::size_t largestPrintedPeak(const std::vector<double>& moments) {
    // "##0.00" has no leading zeros: of two magnitudes the longer text is
    // the larger, and of two as long the later in order.
    std::size_t best = 0;
    std::string top;
    for (std::size_t k = 0; k < moments.size(); ++k) {
        std::string cell = formatFixed2(moments[k] / 100);
        if (!cell.empty() && cell[0] == '-') cell.erase(0, 1);
        if (k == 0 || cell.size() > top.size() || (cell.size() == top.size() && cell > top)) {
            best = k;
            top = std::move(cell);
        }
    }
    return best;
}

std::optional<PreciseSolution> PreciseFrame::refine(const std::vector<double>& start, const ApproxSolve& solve) const {
    std::vector<DoubleDouble> u(static_cast<std::size_t>(nf_) + 1);
    for (int i = 1; i <= nf_ && static_cast<std::size_t>(i) < start.size(); ++i) {
        if (!std::isfinite(start[i])) return std::nullopt;
        u[i] = start[i];
    }
    return iterate(std::move(u), solve, 8, true);
}

std::optional<PreciseSolution> PreciseFrame::solve() const {
    if (nf_ < 1) return std::nullopt;
    std::vector<std::array<int, 6>> blocks;
    blocks.reserve(members_.size());
    for (const Member& m : members_) blocks.push_back(m.dof);
    SparseStructure structure;
    structure.build(nf_, blocks);
    std::vector<DoubleDouble> a(structure.entries());
    for (std::size_t b = 0; b < members_.size(); ++b) {
        for (int p = 0; p < 6; ++p) {
            for (int q = 0; q < 6; ++q) {
                const std::int32_t at = structure.slot(b, p, q);
                if (at >= 0) a[static_cast<std::size_t>(at)] += members_[b].global[p][q];
            }
        }
    }
    LdltFactor<DoubleDouble> factor;
    if (factor.factor(structure, a, [](DoubleDouble d) { return d.hi == 0 || !isFinite(d); })) return std::nullopt;
    std::vector<DoubleDouble> u = f_;
    factor.solve(u.data());
    std::vector<DoubleDouble> y(u.size());
    const ApproxSolve approx = [&](std::vector<double>& x) {
        for (std::size_t i = 0; i < x.size(); ++i) y[i] = x[i];
        factor.solve(y.data());
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = y[i].toDouble();
    };
    return iterate(std::move(u), approx, 6, false);
}

MechanismFinding findMechanism(const TypedFrame& frame) {
    std::vector<KinematicMember> members;
    const std::size_t nodes = frame.nodes.size();
    for (const TypedFrame::Member& tm : frame.members) {
        if (tm.i < 1 || tm.j < 1 || static_cast<std::size_t>(tm.i) > nodes || static_cast<std::size_t>(tm.j) > nodes) {
            throw Failure(FailureKind::OutsideArray, "a member's end node is not a node of the frame");
        }
        const TypedFrame::Node& ni = frame.nodes[static_cast<std::size_t>(tm.i - 1)];
        const TypedFrame::Node& nj = frame.nodes[static_cast<std::size_t>(tm.j - 1)];
        KinematicMember k;
        k.dof = {ni.dof[0], ni.dof[1], ni.dof[2], nj.dof[0], nj.dof[1], nj.dof[2]};
        k.dx = (readExact(nj.x) - readExact(ni.x)).timesPowerOfTen(2);
        k.dy = (readExact(nj.y) - readExact(ni.y)).timesPowerOfTen(2);
        const bool e = !readExact(tm.e).isZero();
        const bool bending = e && !readExact(tm.inertia).isZero();
        k.axial = e && !readExact(tm.a).isZero();
        k.bendingI = bending && (tm.type == 1 || tm.type == 2 || tm.type < 1 || tm.type > 4);
        k.bendingJ = bending && (tm.type == 1 || tm.type == 3 || tm.type < 1 || tm.type > 4);
        members.push_back(k);
    }
    return findMechanism(frame.nf, members);
}

bool cellHolds(std::string_view cell, const BoundedValue& v, double divisor, double multiplier) {
    const std::optional<ExactDecimal> printed = ExactDecimal::parse(cell);
    if (!printed || !isFinite(v.value) || !std::isfinite(v.bound)) return false;
    DoubleDouble value = divisor == 1 ? v.value : v.value / divisor;
    double bound = v.bound / divisor;
    if (multiplier != 1) {
        value = value * multiplier;
        bound *= multiplier;
    }
    const DoubleDouble shown = printed->toDoubleDouble();
    // The division, the product, the cell's own rounding to 106 bits, the
    // difference and the sums below: each within a few 2^-104 of its
    // operands; 0.005 itself within 1e-32 of its double-double.
    const double arithmetic = 8 * kRoundingFloor * (magnitude(value) + magnitude(shown)) + 1e-32;
    const DoubleDouble off = abs(value - shown);
    static const DoubleDouble half = ExactDecimal::parse("0.005")->toDoubleDouble();
    // The room in double, and the sum of what must fit in it, each rounded
    // once: a relative 2^-50 on both sides covers them.
    const double room = (half - off).hi;
    if (room * (1 - 0x1p-50) > (bound + arithmetic) * (1 + 0x1p-50)) return true;
    // On the boundary the cell rounds away from zero from: the value and
    // all its bound within kTie of it.
    if (printed->isZero()) return false;
    const DoubleDouble boundary = printed->negative() ? shown + half : shown - half;
    return abs(value - boundary).hi * (1 + 0x1p-50) + (bound + arithmetic) * (1 + 0x1p-50) <= kTie;
}

PrintedCells cellsOf(const PreciseSolution& s, bool withReactions) {
    PrintedCells out;
    for (const auto& d : s.displacement) {
        out.displacement.push_back({formatFixed2(d[0].value.toDouble()), formatFixed2(d[1].value.toDouble()),
                                    formatFixed2(d[2].value.toDouble())});
        out.rotationMilli.push_back(rotationMilliText(d[2].value.toDouble()));
    }
    for (const auto& f : s.endForce) {
        std::array<std::string, 6>& row = out.endForce.emplace_back();
        for (int p = 0; p < 6; ++p) {
            const DoubleDouble v = p == 2 || p == 5 ? f[p].value / 100.0 : f[p].value;
            row[p] = formatFixed2(v.toDouble());
        }
    }
    if (withReactions) {
        for (const auto& r : s.reaction) {
            out.reaction.push_back({formatFixed2(r[0].value.toDouble()), formatFixed2(r[1].value.toDouble()),
                                    formatFixed2((r[2].value / 100.0).toDouble())});
        }
        out.momentTotal = formatFixed2((s.momentTotal.value / 100.0).toDouble());
    }
    for (const PreciseSolution::Span& sp : s.span) {
        std::vector<double> moments;
        for (const auto& peak : sp.peaks) moments.push_back(peak.moment.value.toDouble());
        const std::size_t k = largestPrintedPeak(moments);
        const double x = sp.peaks.empty() ? 0.0 : (sp.peaks[k].x / 100.0).toDouble();
        const double largest = sp.peaks.empty() ? 0.0 : (sp.peaks[k].moment.value / 100.0).toDouble();
        out.span.push_back(
            {formatFixed2(x), formatFixed2(largest), formatFixed2((sp.midspan.value / 100.0).toDouble())});
    }
    return out;
}

namespace {

// The span cells of one member against its peaks (see "Along a member"):
// every peak prints below the largest |M| shown, or is shown right itself;
// the first to print it is the cell shown, at the place shown.
bool spanHolds(const std::array<std::string, 3>& cells, const PreciseSolution::Span& span) {
    if (!cellHolds(cells[2], span.midspan, 100)) return false;
    const std::optional<ExactDecimal> shown = ExactDecimal::parse(cells[1]);
    if (!shown) return false;
    const double top = std::fabs(shown->toDouble());
    bool found = false;
    for (const PreciseSolution::Span::Peak& peak : span.peaks) {
        const double size = (magnitude(peak.moment.value) / 100 + peak.moment.bound / 100) * (1 + 0x1p-50);
        if (size < (top - 0.005) * (1 - 0x1p-50)) continue;  // prints below the largest
        const std::string cell = formatFixed2((peak.moment.value / 100.0).toDouble());
        if (!cellHolds(cell, peak.moment, 100)) return false;
        const ExactDecimal value = *ExactDecimal::parse(cell);
        const double magnitudeShown = std::fabs(value.toDouble());
        if (magnitudeShown > top) return false;
        if (magnitudeShown < top || found) continue;
        found = true;
        if (compare(value, *shown) != 0) return false;
        if (!cellHolds(cells[0], {peak.x, peak.xBound}, 100)) return false;
    }
    return found;
}

}  // namespace

bool cellsHold(const PrintedCells& cells, const PreciseSolution& s) {
    if (cells.displacement.size() != s.displacement.size() || cells.endForce.size() != s.endForce.size()) return false;
    for (std::size_t k = 0; k < cells.displacement.size(); ++k) {
        for (int d = 0; d < 3; ++d) {
            if (!cellHolds(cells.displacement[k][d], s.displacement[k][d])) return false;
        }
    }
    if (!cells.rotationMilli.empty()) {
        if (cells.rotationMilli.size() != s.displacement.size()) return false;
        for (std::size_t k = 0; k < cells.rotationMilli.size(); ++k) {
            if (!cellHolds(cells.rotationMilli[k], s.displacement[k][2], 1, 1000)) return false;
        }
    }
    for (std::size_t m = 0; m < cells.endForce.size(); ++m) {
        for (int p = 0; p < 6; ++p) {
            if (!cellHolds(cells.endForce[m][p], s.endForce[m][p], p == 2 || p == 5 ? 100 : 1)) return false;
        }
    }
    if (!cells.reaction.empty()) {
        if (cells.reaction.size() != s.reaction.size()) return false;
        for (std::size_t k = 0; k < cells.reaction.size(); ++k) {
            for (int d = 0; d < 3; ++d) {
                if (!cellHolds(cells.reaction[k][d], s.reaction[k][d], d == 2 ? 100 : 1)) return false;
            }
        }
    }
    if (!cells.momentTotal.empty() && !cellHolds(cells.momentTotal, s.momentTotal, 100)) return false;
    if (cells.span.size() != s.span.size()) return false;
    for (std::size_t k = 0; k < cells.span.size(); ++k) {
        if (!spanHolds(cells.span[k], s.span[k])) return false;
    }
    return true;
}

CheckedResults checkPrinted(const TypedFrame& typed, const PrintedCells& printed, const std::vector<double>& start,
                            const PreciseFrame::ApproxSolve& solve) {
    CheckedResults out;
    try {
        const PreciseFrame frame(typed);
        std::optional<PreciseSolution> refined = frame.refine(start, solve);
        if (refined && cellsHold(printed, *refined)) {
            out.outcome = CheckedResults::Outcome::DoubleCellsRight;
            return out;
        }
        const bool reactions = !printed.reaction.empty();
        if (refined && cellsHold(cellsOf(*refined, reactions), *refined)) {
            out.outcome = CheckedResults::Outcome::PreciseCells;
            out.solution = std::move(refined);
            return out;
        }
        return solvePrecisely(frame, reactions);
    } catch (const Failure&) {
    }
    return out;
}

CheckedResults solvePrecisely(const PreciseFrame& frame, bool withReactions) {
    CheckedResults out;
    std::optional<PreciseSolution> precise = frame.solve();
    if (precise && cellsHold(cellsOf(*precise, withReactions), *precise)) {
        out.outcome = CheckedResults::Outcome::PreciseCells;
        out.solution = std::move(precise);
    }
    return out;
}

CheckedResults solvePrecisely(const TypedFrame& typed) {
    try {
        return solvePrecisely(PreciseFrame(typed), true);
    } catch (const Failure&) {
        return {};
    }
}

}  // namespace pf

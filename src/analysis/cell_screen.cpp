#include "analysis/cell_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/frame_solve.h"
#include "tables/portable.h"

namespace pf {

// A first look in doubles
// -----------------------
// The full check of the printed cells (precise_solve.cpp) forms the model
// as typed in double-double, member by member, and costs several times the
// solve itself. An ordinary frame does not need it: its double solve is
// right to about 1e-12 of its numbers, and its cells are 0.01 wide. So the
// run first estimates, in doubles, how far each printed number can be from
// the exact solution of the model as typed, and asks the full check only
// when some cell lies nearer its rounding boundary than that.
//
// The residual, member by member from each member's own deformation. With
// K and f the typed model's stiffness and loads, K̃ₘ each member's double
// stiffness and u the double solution, a member's end displacements are
// its I end's translation t plus the rest, δ (its rotations and J less I).
// Kₘ·t is exactly zero, so
//
//     f − K·u = f − Σ Kₘ·δₘ,   |(f − K·u) − r̃| <= g,
//     g = γ(n)·(|f̃| + Σ|K̃ₘ|·|δₘ|) + 2.01·2^-53·|f̃| + Σ (ηₘ + 2^-53)·J|kₘ|J·|δₘ|,
//
// where r̃ is f̃ − Σ K̃ₘ·δ̃ₘ as computed, γ(n) the rounding of its n-term
// sums, and ηₘ bounds |Kₘ − K̃ₘ| relative to J|kₘ|J (J is the pattern of
// the rotation, [1 1 0; 1 1 0; 0 0 1] at each end, which bounds |T| and
// the error of T alike). Taken from δ rather than u, g does not grow with
// how far the frame sways as a whole: the products a·u of a stiff member
// carried along by the sway cancel before they are rounded, not after.
//
// ηₘ. Every number typed reaches the solve within 2.01·2^-53 of itself (the
// nearest double, then ×100 for m to cm). A coordinate's error counts
// against the member's length: a 3.5 m column at x = 60 m has its direction
// off by up to 4·2^-53·60/3.5. A coordinate whose text has at most 13
// characters and whose double in cm is a multiple of 1/256 below 2^42 is
// exact: a decimal of at most 13 digits lies further than 2.01·2^-53 of
// itself from any other such multiple. Through L, c, s, E·A/L, E·I/L³ and
// the products of TᵀkT a first-order count gives |ΔKₘ| <= (10ρ + 40·2^-53)·
// J|k|J, with ρ the geometry's relative error; ηₘ is twice that.
//
// The error. e = K⁻¹·(r̃ + (the rest, bounded by g)). The first part is the
// correction d = K̃⁻¹·r̃ with the solve's own factor; the rest is
// estimated as the slow check does (precise_solve.cpp): p = K̃⁻¹·(σ∘g) for
// a fixed pattern of signs σ, carried with its signs into every printed
// number, times kSafety. Both come from one pass over the factors. A
// number's bound is 2·|its d| + kSafety·|its p|: the factors' own error is
// about cond·1e-16 of d, and a frame whose ‖D⁻¹p‖∞ / ‖D·g‖∞ (a lower
// estimate of the scaled inverse's norm, D the pivots^-1/2) passes 1e10
// goes to the full check.
//
// The cells. An end force is printed from aₗᵀ·(kb·(a·u)) in doubles (the
// element's basic system, beam_element.h); against the
// exact k·T·(δ + e) it is off by |k·T·e| plus the rounding of that product
// (9γ(6)·J|k|J·|u|) and the model's distance (2ηₘ + 5ρ + 8·2^-53 + 9γ(6))·
// J|k|J·|δ|. A reaction sums its members' global forces, less the load; the
// 合計 row's moment sums the reactions' moments, its bound theirs. A
// moment cell is the kN·cm number divided by 100, once more rounded. A
// cell holds when its number lies further than its bound from the nearest
// rounding boundary (…5 in the third decimal); in doubles that distance is
// known to 2^-52 of the number, which is added to the bound.
//
// Measured (tests/analysis/cell_screen_test.cpp against the 96-digit
// reference; bench/analysis/precise_bench.cpp). Of the near-mechanism
// families, every frame with a wrong double cell is refused, and the five
// cleared (a random link and four ordinary frames 3000 km out, all their
// cells right) have their nearest cell 1.57 bounds clear or more; all 57
// ordinary frames are cleared, the nearest cell 5.5 of its bounds from its
// boundary, and on the largest benchmark model the nearest is 480 bounds
// away. Left out, the correction and the probe together let 8 and 15
// wrong cells of two random trusses through. The screen costs about 12 µs
// on the largest model, against 130 µs for the readers and the solve.
//
// Loads on members. A frame that has any is left to the full check: its
// fixed-end forces and the moments along its members would each need a
// bound of their own here, and the full check forms them from the typed
// decimals anyway. What that costs (bench/analysis, BM_SolveGridMemberLoads
// against BM_SolveGrid, processor time): the 100 × 100 grid with every
// beam under 10 kN/m solves and is checked in 466 ms, against 306 ms for
// the grid loaded at its nodes and cleared here; the 10 × 10 grid in
// 1.2 ms against 0.21 ms.
namespace {

constexpr double kUnit = 1.1102230246251565e-16;  // 2^-53
constexpr double kSafety = 8;
constexpr double kLargestGrowth = 1e10;
constexpr double kInput = 2.01 * kUnit;  // a typed number as the solve holds it

// γ(n) = n·u / (1 − n·u), the rounding of an n-term sum, for the n below a
// million that occur here: n·u·(1 + 1e-9) bounds it without a division.
double gamma(double n) { return n * kUnit * (1 + 1e-9); }

// Whether a text that reads as zero has a digit other than 0, which then
// underflowed; any byte that could be one (a full-width digit's last byte)
// counts.
bool hasNonzeroDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= '1' && b <= '9') || (b >= 0x91 && b <= 0x99);
    });
}

// Below this a typed number's double may be subnormal, its relative error
// no longer 2^-53: the screen leaves such frames to the full check.
constexpr double kSmallest = 0x1p-1000;

bool outsideRelativeRounding(double v, std::string_view text) {
    const double a = std::fabs(v);
    return (a != 0 && a < kSmallest) || (a == 0 && hasNonzeroDigit(text));
}

}  // namespace

double coordinateError(double cm, std::string_view text) {
    if (!text.empty() && text.size() <= 13) {
        if (cm == 0) {
            if (!hasNonzeroDigit(text)) return 0;
        } else {
            const double parts = cm * 256;
            if (std::fabs(parts) < 0x1p50 && parts == (parts + 0x1.8p52) - 0x1.8p52) return 0;
        }
    }
    // 2^-1066 for a text that underflowed: 100 times half the spacing of
    // the subnormal doubles, and then some.
    return kInput * std::fabs(cm) + 0x1p-1066;
}

namespace {

// A fixed pattern of signs, the same on every run.
double sign(std::size_t i) { return (i * 0x9E3779B97F4A7C15ull) >> 63 ? -1.0 : 1.0; }

// J·|v|: each end's two translations summed, so that whatever the
// rotation, the result bounds |T·v| and |Tᵀ·v|.
inline Vector6 spread(const Vector6& v) {
    const double ti = std::fabs(v[0]) + std::fabs(v[1]), tj = std::fabs(v[3]) + std::fabs(v[4]);
    return {ti, ti, std::fabs(v[2]), tj, tj, std::fabs(v[5])};
}

// J·|k|·J·|v|.
inline Vector6 majorant(const BeamElement& e, const Vector6& v) { return spread(e.magnitudeTimes(spread(v))); }

// How many of the cells lie no further than their bounds from a rounding
// boundary: a cell holds when every number within its bound prints as its
// number does with two decimals, that is when the number, in hundredths,
// lies further than the bound from the nearest …5, the distance known to
// 2^-52 of the number. The nearest whole number comes from the 1.5·2^52
// shift, exact below 2^50. Four cells a step where the processor has AVX;
// `closest` receives the least ratio of distance to bound.
using Lanes = double __attribute__((vector_size(32)));
using Mask = std::int64_t __attribute__((vector_size(32)));

PLANEFRAME_TARGET_CLONES("avx2", "default")
int cellsNearBoundary(const double* value, const double* bound, std::size_t count, double& closest) {
    constexpr Lanes kShift = {0x1.8p52, 0x1.8p52, 0x1.8p52, 0x1.8p52};
    Mask near{};
    Lanes least = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    std::size_t c = 0;
    auto step = [&](const Lanes& v, const Lanes& b) {
        const Lanes t = v * 100;
        const Lanes size = t < 0 ? -t : t;
        const Lanes whole = (t + kShift) - kShift;
        const Lanes off = t - whole;
        const Lanes distance = 0.5 - (off < 0 ? -off : off);
        const Lanes needed = 100 * b + 2 * kUnit * size;
        const Mask clear = (size < 0x1p50) & (distance > needed);  // false for a NaN too
        near += clear + 1;                                         // a lane is -1 where clear, 0 where not
        const Lanes ratio = clear ? distance / needed : Lanes{};
        least = ratio < least ? ratio : least;
    };
    for (; c + 4 <= count; c += 4) {
        Lanes v, b;
        std::memcpy(&v, value + c, sizeof v);
        std::memcpy(&b, bound + c, sizeof b);
        step(v, b);
    }
    if (c < count) {
        // The last few, the empty lanes a clear cell of their own.
        Lanes v{}, b{};
        for (std::size_t k = 0; c + k < count; ++k) v[k] = value[c + k], b[k] = bound[c + k];
        for (std::size_t k = count - c; k < 4; ++k) v[k] = 0.25, b[k] = 0;
        step(v, b);
    }
    closest = std::min(std::min(least[0], least[1]), std::min(least[2], least[3]));
    return static_cast<int>(near[0] + near[1] + near[2] + near[3]);
}

}  // namespace

bool CellScreen::holds(const FrameInput& input, const FrameSolution& solution, const std::vector<BeamElement>& elements,
                       const std::vector<Matrix6>& stiffness, const LdltFactor<double>& factor) {
    report_ = Report{};
    // A frame with loads on its members goes to the full check, which forms
    // their fixed-end forces and the values along the members from the
    // typed decimals (see the top of this file).
    if (!input.memberLoads.empty()) return false;
    const int nf = solution.nf;
    const std::size_t nodes = input.nodes.size(), members = input.members.size();
    if (nf < 1 || elements.size() != members || stiffness.size() != members || solution.members.size() != members ||
        solution.displacement.size() != nodes || solution.reaction.size() != nodes ||
        solution.equation.size() != 3 * nodes) {
        return false;
    }
    if (!residualAndFloor(input, solution, elements, stiffness)) return false;
    if (!corrections(factor, nf)) return false;
    return cellsClear(input, solution, elements);
}

// Stage 1: r̃ and g, equation by equation, and each member's figures for
// the cells.
bool CellScreen::residualAndFloor(const FrameInput& input, const FrameSolution& solution,
                                  const std::vector<BeamElement>& elements, const std::vector<Matrix6>& stiffness) {
    const int nf = solution.nf;
    const std::size_t n = static_cast<std::size_t>(nf) + 1, nodes = input.nodes.size();
    const std::size_t members = input.members.size();
    auto isFree = [nf](int e) { return e >= 1 && e <= nf; };
    // The rounding of each row's sum: the load and five terms a member.
    rowRounding_.assign(nodes, 3);
    for (const MemberInput& mi : input.members) {
        rowRounding_[static_cast<std::size_t>(mi.ni - 1)] += 5;
        rowRounding_[static_cast<std::size_t>(mi.nj - 1)] += 5;
    }
    for (double& r : rowRounding_) r = gamma(r);
    residual_.assign(n, 0.0);
    floor_.assign(n, 0.0);
    for (std::size_t k = 0; k < nodes; ++k) {
        const NodeInput& node = input.nodes[k];
        for (std::size_t d = 0; d < 3; ++d) {
            const double load = node.load[d];
            if (outsideRelativeRounding(load, node.loadText[d])) return false;
            const int e = solution.equation[3 * k + d];
            if (!isFree(e)) continue;
            residual_[static_cast<std::size_t>(e)] = load;
            floor_[static_cast<std::size_t>(e)] = (rowRounding_[k] + kInput) * std::fabs(load);
        }
    }
    nodeError_.resize(nodes);
    for (std::size_t k = 0; k < nodes; ++k) {
        const NodeInput& node = input.nodes[k];
        nodeError_[k] = coordinateError(node.x, node.xText) + coordinateError(node.y, node.yText);
    }
    member_.resize(members);
    for (std::size_t m = 0; m < members; ++m) {
        const MemberInput& mi = input.members[m];
        if (outsideRelativeRounding(mi.E, mi.eText) || outsideRelativeRounding(mi.A, mi.aText) ||
            outsideRelativeRounding(mi.I, mi.iText)) {
            return false;
        }
        MemberFigures& mf = member_[m];
        const std::size_t ni = static_cast<std::size_t>(mi.ni - 1), nj = static_cast<std::size_t>(mi.nj - 1);
        const std::array<double, 3>& ui = solution.displacement[ni];
        const std::array<double, 3>& uj = solution.displacement[nj];
        const Vector6 um{ui[0], ui[1], ui[2], uj[0], uj[1], uj[2]};
        for (std::size_t p = 0; p < 3; ++p) {
            mf.eq[p] = solution.equation[3 * ni + p];
            mf.eq[p + 3] = solution.equation[3 * nj + p];
        }
        // δ: the I end's translation taken out of both ends.
        const Vector6 delta{0, 0, um[2], um[3] - um[0], um[4] - um[1], um[5]};
        const BeamElement& el = elements[m];
        // ρ, the geometry's relative error, and η (see the top of this file).
        const double rho = (nodeError_[ni] + nodeError_[nj]) / el.length() + 2 * kUnit;
        const double eta = 2 * (10 * rho + 40 * kUnit);
        const Vector6 ofDelta = majorant(el, delta);
        // J|k|J·|u| <= J|k|J·|δ| + J|k|J·|t|, t the I end's translation.
        const Vector6 ofT = spread(el.magnitudeTimes({1, 1, 0, 1, 1, 0}));
        const double t = std::fabs(um[0]) + std::fabs(um[1]);
        // What the cells' bounds take from the model and the rounding, before
        // the error of u is known (see the top of this file).
        const double g6 = gamma(6);
        const double model = 2 * eta + 5 * rho + 8 * kUnit + 9 * g6;
        for (std::size_t p = 0; p < 6; ++p) {
            const double ofU = ofDelta[p] + t * ofT[p];
            mf.forceBound[p] = 9 * g6 * ofU + model * ofDelta[p];
            mf.reactionBound[p] = 3 * g6 * ofU + (3 * g6 + eta) * ofDelta[p];
        }
        const Matrix6& kg = stiffness[m];
        for (std::size_t p = 0; p < 6; ++p) {
            const int row = mf.eq[p];
            if (!isFree(row)) continue;
            const double* const kp = kg[p].data();
            const std::size_t r = static_cast<std::size_t>(row);
            residual_[r] -= kp[2] * delta[2] + kp[3] * delta[3] + kp[4] * delta[4] + kp[5] * delta[5];
            floor_[r] += (rowRounding_[p < 3 ? ni : nj] + eta + kUnit) * ofDelta[p];
        }
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (!std::isfinite(residual_[i]) || !std::isfinite(floor_[i])) return false;
    }
    return true;
}

// Stage 2: d = K̃⁻¹·r̃ and p = K̃⁻¹·(σ∘g) in one pass, and whether the
// factors are near enough an inverse to trust them.
bool CellScreen::corrections(const LdltFactor<double>& factor, int nf) {
    const std::size_t n = static_cast<std::size_t>(nf) + 1;
    d_.assign(n, 0.0);
    p_.assign(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        d_[i] = residual_[i];
        p_[i] = sign(i) * floor_[i];
    }
    factor.solve(d_.data(), p_.data());
    // Scaled by the pivots, which a stable frame's factoring leaves
    // positive: the figure is a guard, any fair scaling serves.
    double floorNorm = 0, probeNorm = 0;  // squared
    for (std::size_t i = 1; i < n; ++i) {
        if (!std::isfinite(d_[i]) || !std::isfinite(p_[i])) return false;
        const double pivot = factor.pivot(static_cast<int>(i));
        if (!(pivot > 0)) return false;
        floorNorm = std::max(floorNorm, floor_[i] * floor_[i] / pivot);
        probeNorm = std::max(probeNorm, p_[i] * p_[i] * pivot);
    }
    // ‖D⁻¹p‖∞ / ‖D·g‖∞, a lower estimate of the scaled inverse's norm.
    return floorNorm > 0 ? std::sqrt(probeNorm / floorNorm) < kLargestGrowth : true;
}

// Stage 3: every printed cell against its bound.
bool CellScreen::cellsClear(const FrameInput& input, const FrameSolution& solution,
                            const std::vector<BeamElement>& elements) {
    const int nf = solution.nf;
    const std::size_t nodes = input.nodes.size(), members = input.members.size();
    auto isFree = [nf](int e) { return e >= 1 && e <= nf; };
    // Every cell's number and bound, each table's in turn: 3 a node and its
    // rotation once more in 10⁻³ rad, 6 a member, 3 a reaction at most.
    const std::size_t cells = 7 * nodes + 6 * members + 1;
    if (values_.size() < cells) values_.resize(cells), bounds_.resize(cells);
    std::size_t count = 0;
    auto check = [&](double value, double bound) {
        values_[count] = value;
        bounds_[count++] = bound;
    };
    // A moment, printed in kN·m from kN·cm.
    auto checkMoment = [&](double value, double bound) {
        const double printed = value / 100;
        check(printed, bound / 100 + kUnit * std::fabs(printed));
    };
    for (std::size_t k = 0; k < nodes; ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            const int e = solution.equation[3 * k + d];
            if (!isFree(e)) continue;
            const std::size_t i = static_cast<std::size_t>(e);
            const double bound = 2 * std::fabs(d_[i]) + kSafety * std::fabs(p_[i]);
            check(solution.displacement[k][d], bound);
            if (d == 2) {
                // The report's 10⁻³ rad: the product's own rounding is one
                // unit of it.
                const double printed = solution.displacement[k][d] * 1000;
                check(printed, bound * 1000 + kUnit * std::fabs(printed));
            }
        }
    }
    reaction_.assign(nodes, {});
    for (std::size_t m = 0; m < members; ++m) {
        const MemberFigures& mf = member_[m];
        const BeamElement& el = elements[m];
        Vector6 dm{}, pm{};
        for (std::size_t p = 0; p < 6; ++p) {
            if (!isFree(mf.eq[p])) continue;
            dm[p] = d_[static_cast<std::size_t>(mf.eq[p])];
            pm[p] = p_[static_cast<std::size_t>(mf.eq[p])];
        }
        const BeamElement::EndForces ofD = el.endForces(dm), ofP = el.endForces(pm);
        const Vector6 &forceOfD = ofD.local, &forceOfP = ofP.local;
        const MemberSolution& ms = solution.members[m];
        for (std::size_t p = 0; p < 6; ++p) {
            const double bound = 2 * std::fabs(forceOfD[p]) + kSafety * std::fabs(forceOfP[p]) + mf.forceBound[p];
            if (p % 3 == 2) {
                checkMoment(ms.local[p], bound);
            } else {
                check(ms.local[p], bound);
            }
        }
        // Into the reactions at its fixed ends, in global axes.
        if (isFree(mf.eq[0]) && isFree(mf.eq[1]) && isFree(mf.eq[2]) && isFree(mf.eq[3]) && isFree(mf.eq[4]) &&
            isFree(mf.eq[5])) {
            continue;
        }
        const Vector6 &globalOfD = ofD.global, &globalOfP = ofP.global;
        const MemberInput& mi = input.members[m];
        for (std::size_t p = 0; p < 6; ++p) {
            if (isFree(mf.eq[p])) continue;
            ReactionFigures& r = reaction_[static_cast<std::size_t>((p < 3 ? mi.ni : mi.nj) - 1)];
            const std::size_t d = p % 3;
            r.bound[d] += 2 * std::fabs(globalOfD[p]) + kSafety * std::fabs(globalOfP[p]) + mf.reactionBound[p];
            r.size[d] += std::fabs(ms.global[p]);
            r.terms[d] += 1;
        }
    }
    // The 合計 row's moment, summed in node order as the run sums it: its
    // error within the sum of the moments' bounds and one rounding a term.
    double momentSum = 0, momentBound = 0, momentSize = 0;
    for (std::size_t k = 0; k < nodes; ++k) {
        momentSum += solution.reaction[k][2];
        for (std::size_t d = 0; d < 3; ++d) {
            if (isFree(solution.equation[3 * k + d])) continue;
            const double load = std::fabs(input.nodes[k].load[d]);
            const ReactionFigures& r = reaction_[k];
            const double bound = r.bound[d] + gamma(r.terms[d] + 2) * (r.size[d] + load) + kInput * load;
            if (d == 2) {
                checkMoment(solution.reaction[k][d], bound);
                momentBound += bound;
                momentSize += std::fabs(solution.reaction[k][d]);
            } else {
                check(solution.reaction[k][d], bound);
            }
        }
    }
    checkMoment(momentSum, momentBound + gamma(static_cast<double>(nodes) + 1) * momentSize);
    report_.cellsUndecided = cellsNearBoundary(values_.data(), bounds_.data(), count, report_.closestMargin);
    return report_.cellsUndecided == 0;
}

}  // namespace pf

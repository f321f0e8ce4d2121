#include "analysis/frame_solve.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "tables/float_chars.h"
#include "tables/number_format.h"

namespace pf {

namespace {

// The largest frame the solve is built and measured for: a 100 × 100 grid
// of rigid members (bench/analysis), the tables' limits.
constexpr int kMaxNodes = 10000;
constexpr int kMaxMembers = 20000;

FailureKind kindOf(SolveFailure cause) {
    switch (cause) {
        case SolveFailure::TooLarge:
        case SolveFailure::EndNodeOutsideModel: return FailureKind::OutsideArray;
        case SolveFailure::NonFinite: return FailureKind::NonFinite;
        default: return FailureKind::Pivot;
    }
}

// A number given without its text (a FrameInput built in code): the
// shortest decimal that reads back as it, times 10^power, exactly.
std::string textOf(const std::string& typed, double value, int power) {
    if (!typed.empty()) return typed;
    char buf[64];
    const auto r = toCharsShortest(buf, buf + sizeof buf, value);
    const std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    return s.substr(0, e) + "e" + std::to_string(std::stoi(s.substr(e + 1)) + power);
}

int endType(EndCondition e) {
    switch (e) {
        case EndCondition::RigidPin: return 2;
        case EndCondition::PinRigid: return 3;
        case EndCondition::PinPin: return 4;
        default: return 1;
    }
}

// The cells the check compares with the model as typed: those the run
// prints, less the lengths and the 合計 row's forces, which are decided from
// the typed decimals as they are formed.
PrintedCells printedCells(const FrameSolution& s) {
    const PrintedResults r = printedResults(s);
    PrintedCells p;
    p.displacement = r.displacement;
    p.rotationMilli = r.rotationMilli;
    for (const auto& row : r.member) p.endForce.push_back({row[1], row[2], row[3], row[4], row[5], row[6]});
    p.reaction = r.reaction;
    p.momentTotal = r.reactionTotal[2];
    p.span.reserve(r.span.size());
    for (const PrintedResults::SpanCells& c : r.span) p.span.push_back(c.cells);
    return p;
}

// A row's 値1 as the analysis holds it (kN/cm, kN, kN/cm³) against its
// typed unit (kN/m, kN, kN/m³): the power of ten between them.
int typedPowerOfValue1(MemberLoadKind kind) {
    switch (kind) {
        case MemberLoadKind::Point: return 0;
        case MemberLoadKind::SelfWeight: return 6;
        default: return 2;
    }
}

// Member forces turned from the member's axes into global ones.
Vector6 toGlobal(const std::array<double, 6>& f, double c, double s) {
    return {c * f[0] - s * f[1], s * f[0] + c * f[1], f[2], c * f[3] - s * f[4], s * f[3] + c * f[4], f[5]};
}

void checkFinite(double v, const char* what) {
    if (!std::isfinite(v)) throw SolveError(SolveFailure::NonFinite, std::string(what) + " is not finite");
}

constexpr double kUnit = 1.1102230246251565e-16;  // 2^-53

// A whole number of hundredths as "##0.00".
std::string hundredthsText(long long k) {
    std::string digits = std::to_string(k < 0 ? -k : k);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    digits.insert(digits.size() - 2, 1, '.');
    return k < 0 ? "-" + digits : digits;
}

// The whole number of hundredths a value v (in hundredths) prints as, when
// every number within `bound` of it prints so: it lies further than that
// from the nearest half, the distance known to 2^-52 of v. nullopt when
// the bound does not settle it.
std::optional<long long> settledHundredths(double v, double bound) {
    if (!(std::fabs(v) < 0x1p50)) return std::nullopt;
    const double whole = std::nearbyint(v);
    const double distance = 0.5 - std::fabs(v - whole);
    if (!(distance > bound * (1 + 0x1p-50) + 2 * kUnit * std::fabs(v))) return std::nullopt;
    return static_cast<long long>(whole);
}

// The length of a member whose ends lie dx and dy (m) apart, rounded at
// the second decimal: the k with (k - ½)² <= 10⁴·(dx² + dy²) < (k + ½)²,
// decided on the exact squares. nullopt beyond 2^60 hundredths.
std::optional<std::string> exactLengthCell(const ExactDecimal& dx, const ExactDecimal& dy) {
    const ExactDecimal fourSquares = (dx * dx + dy * dy).timesPowerOfTen(4) * *ExactDecimal::parse("4");
    const double guess = std::nearbyint(std::hypot(dx.toDouble(), dy.toDouble()) * 100);
    if (!(guess < 0x1p60)) return std::nullopt;
    long long k = static_cast<long long>(guess);
    auto odd = [](long long n) {  // (2n ± 1) as an exact decimal
        return *ExactDecimal::parse(std::to_string(n));
    };
    // The guess is off by one at most; a few steps allow for more.
    for (int step = 0; step < 4; ++step) {
        const ExactDecimal below = odd(2 * k - 1), above = odd(2 * k + 1);
        if (k > 0 && compare(below * below, fourSquares) > 0) {
            --k;
        } else if (compare(fourSquares, above * above) >= 0) {
            ++k;
        } else {
            return hundredthsText(k);
        }
    }
    return std::nullopt;
}

}  // namespace

SolveError::SolveError(SolveFailure cause, const std::string& what, int member)
    : Failure(kindOf(cause), what), cause_(cause), member_(member) {}

void FrameSolver::start(const FrameInput& input) {
    input_ = &input;
    typedReady_ = false;
    finding_ = MechanismFinding{};
    nf_ = 0;
    strayCode_ = false;
    elements_.clear();
    memberEquations_.clear();
    // The arrays are emptied, not freed: a model run again fills the same
    // storage (and a solution handed back by recycle() brings its own).
    solution_.nf = 0;
    solution_.equation.clear();
    solution_.displacement.clear();
    solution_.members.clear();
    solution_.reaction.clear();
    solution_.reactionTotal = {};
    solution_.span.clear();
    held_.clear();
    heldMembers_.clear();
}

void FrameSolver::numberEquations() {
    const auto& nodes = input_->nodes;
    if (nodes.size() > kMaxNodes) throw SolveError(SolveFailure::TooLarge, "more than 10,000 nodes");
    const int n = 3 * static_cast<int>(nodes.size());
    std::vector<int>& eq = solution_.equation;
    eq.assign(static_cast<std::size_t>(n), 0);
    auto code = [&](int k) { return nodes[static_cast<std::size_t>(k / 3)].support[static_cast<std::size_t>(k % 3)]; };
    int c = 0;
    for (int k = 0; k < n; ++k) {
        if (code(k) == 1) continue;
        eq[static_cast<std::size_t>(k)] = ++c;
    }
    nf_ = c;
    solution_.nf = c;
    if (nf_ == 0 || nf_ == n)
        throw SolveError(SolveFailure::NothingFreeOrNothingFixed, "nothing free or nothing fixed");
    // A code other than 0 or 1 is numbered again here; the number it had
    // among the free ones then holds nothing (decideStability says so).
    for (int k = 0; k < n; ++k) {
        if (code(k) == 0) continue;
        if (code(k) != 1) strayCode_ = true;
        eq[static_cast<std::size_t>(k)] = ++c;
    }
}

void FrameSolver::formMembers() {
    const auto& nodes = input_->nodes;
    const auto& members = input_->members;
    if (members.size() > kMaxMembers) throw SolveError(SolveFailure::TooLarge, "more than 20,000 members");
    const int np = static_cast<int>(nodes.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        const MemberInput& mi = members[m];
        // Named only when a stage refuses the member: a run that goes
        // through spells no text.
        const auto which = [m] { return "member " + std::to_string(m + 1); };
        // A row beyond the node count is not part of the model, whatever
        // coordinates it once held.
        if (mi.ni < 1 || mi.ni > np || mi.nj < 1 || mi.nj > np) {
            throw SolveError(SolveFailure::EndNodeOutsideModel, which() + " has an end node outside the nodes");
        }
        const NodeInput& a = nodes[static_cast<std::size_t>(mi.ni - 1)];
        const NodeInput& b = nodes[static_cast<std::size_t>(mi.nj - 1)];
        const BeamElement& e = elements_.emplace_back(b.x - a.x, b.y - a.y, mi.E, mi.A, mi.I, mi.ends);
        // A length beyond single precision's range, which the table once
        // showed it in, is an overflow, not an infinite member, as it was.
        const double L = e.length();
        if (!std::isfinite(L) || L > FLT_MAX) throw SolveError(SolveFailure::NonFinite, which() + ": length overflows");
        if (L == 0)
            throw SolveError(SolveFailure::ZeroLengthMember, which() + " has no length", static_cast<int>(m + 1));
        if (!e.finite()) throw SolveError(SolveFailure::NonFinite, which() + ": stiffness overflows");

        std::array<int, 6>& eq = memberEquations_.emplace_back();
        for (int p = 0; p < 3; ++p) {
            eq[static_cast<std::size_t>(p)] = solution_.equation[static_cast<std::size_t>(3 * (mi.ni - 1) + p)];
            eq[static_cast<std::size_t>(p + 3)] = solution_.equation[static_cast<std::size_t>(3 * (mi.nj - 1) + p)];
        }
    }
}

void FrameSolver::assemble() {
    structure_.build(nf_, memberEquations_);
    stiffness_.assign(structure_.entries(), 0.0);
    mechanism_.start(nf_);
    memberStiffness_.resize(elements_.size());
    for (std::size_t m = 0; m < elements_.size(); ++m) {
        const BeamElement& e = elements_[m];
        const Matrix6& k = memberStiffness_[m] = e.globalStiffness();
        for (int p = 0; p < 6; ++p) {
            for (int q = 0; q < 6; ++q) {
                const std::int32_t at = structure_.slot(m, p, q);
                if (at < 0) continue;
                stiffness_[static_cast<std::size_t>(at)] += k[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)];
            }
        }
        mechanism_.add({memberEquations_[m], e});
    }
}

void FrameSolver::decideStability() {
    if (strayCode_) throw SolveError(SolveFailure::SupportCodeNotZeroOrOne, "a support code other than 0 or 1");
    // Whether the frame can move without deforming a member is a matter of
    // geometry, not of stiffness: decided apart from the elimination, whose
    // pivots cannot tell (stability.cpp says why).
    // The cheap test in doubles settles every ordinary frame as stable.
    // Anything it leaves is decided exactly on the typed decimals
    // (exact_geometry.cpp): a verdict in doubles there would depend on how
    // far the frame lies from the origin and on a tolerance.
    if (mechanism_.settlesStable(structure_)) return;
    finding_ = findMechanism(typedFrame());
    if (finding_.mechanism) throw SolveError(SolveFailure::Mechanism, "the frame is a mechanism");
}

const TypedFrame& FrameSolver::typedFrame() {
    if (typedReady_) return typed_;
    typed_ = TypedFrame{};
    typed_.nf = nf_;
    const auto& nodes = input_->nodes;
    const std::vector<int>& eq = solution_.equation;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const NodeInput& n = nodes[k];
        TypedFrame::Node& t = typed_.nodes.emplace_back();
        t.x = textOf(n.xText, n.x, -2);  // cm to m
        t.y = textOf(n.yText, n.y, -2);
        t.load = {textOf(n.loadText[0], n.load[0], 0), textOf(n.loadText[1], n.load[1], 0),
                  textOf(n.loadText[2], n.load[2], -2)};  // kN·cm to kN·m
        t.dof = {eq[3 * k], eq[3 * k + 1], eq[3 * k + 2]};
    }
    for (const MemberInput& m : input_->members) {
        typed_.members.push_back(
            {m.ni, m.nj, endType(m.ends), textOf(m.eText, m.E, 0), textOf(m.aText, m.A, 0), textOf(m.iText, m.I, 0)});
    }
    for (const MemberLoadInput& l : input_->memberLoads) {
        typed_.loads.push_back({l.member, l.kind, l.direction,
                                textOf(l.value1Text, l.value1, typedPowerOfValue1(l.kind)),
                                textOf(l.value2Text, l.value2, 2), textOf(l.aText, l.a, -2)});  // kN/cm, cm to m
    }
    typedReady_ = true;
    return typed_;
}

// The double solution's cells are kept, bit for bit, when the check shows
// every one of them right; otherwise the solution whose cells the check
// passed replaces every number of it, so that the tables, the reactions
// and the diagram all come from one solution.
void FrameSolver::checkResults() {
    if (!checkResults_) return;
    const CheckedResults checked = pivotVanished_ ? solvePrecisely(typedFrame()) : checkDoubleCells();
    if (checked.outcome == CheckedResults::Outcome::DoubleCellsRight) return;
    if (checked.outcome == CheckedResults::Outcome::Unprintable) {
        throw SolveError(SolveFailure::Unprintable, "no precision the program has prints this frame right");
    }
    const PreciseSolution& p = *checked.solution;
    for (std::size_t k = 0; k < solution_.displacement.size(); ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            solution_.displacement[k][d] = p.displacement[k][d].value.toDouble();
            solution_.reaction[k][d] = p.reaction[k][d].value.toDouble();
        }
    }
    for (std::size_t m = 0; m < solution_.members.size(); ++m) {
        for (std::size_t q = 0; q < 6; ++q) {
            solution_.members[m].local[q] = p.endForce[m][q].value.toDouble();
            solution_.members[m].global[q] = p.globalForce[m][q].toDouble();
        }
    }
    solution_.reactionTotal[2] = formatFixed2((p.momentTotal.value / 100.0).toDouble());
    solution_.span.clear();
    for (const PreciseSolution::Span& sp : p.span) {
        std::vector<double> moments;
        for (const auto& peak : sp.peaks) moments.push_back(peak.moment.value.toDouble());
        const std::size_t k = largestPrintedPeak(moments);
        FrameSolution::Span& out = solution_.span.emplace_back();
        out.member = sp.member;
        if (!sp.peaks.empty()) {
            out.position = sp.peaks[k].x.toDouble();
            out.largest = sp.peaks[k].moment.value.toDouble();
        }
        out.midspan = sp.midspan.value.toDouble();
    }
    // The cells as the tables will format them from these doubles.
    if (!cellsHold(printedCells(solution_), p)) {
        throw SolveError(SolveFailure::Unprintable, "the higher-precision cells do not hold once formatted");
    }
}

CheckedResults FrameSolver::checkDoubleCells() {
    if (screen_.holds(*input_, solution_, elements_, memberStiffness_, factor_)) {
        return {CheckedResults::Outcome::DoubleCellsRight, std::nullopt};
    }
    return checkPrinted(typedFrame(), printedCells(solution_), disp_,
                        [this](std::vector<double>& x) { factor_.solve(x.data()); });
}

void FrameSolver::collectLoads() {
    typedReady_ = false;  // the loads are read after the stability decision's typed frame
    load_.assign(static_cast<std::size_t>(nf_) + 1, 0.0);
    const auto& nodes = input_->nodes;
    const std::vector<int>& eq = solution_.equation;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            const double v = nodes[k].load[d];
            checkFinite(v, "a load");
            // A load on a fixed degree of freedom goes straight into its
            // support; the equations never see it.
            const int e = eq[3 * k + d];
            if (e <= nf_) load_[static_cast<std::size_t>(e)] = v;
        }
    }
    if (!input_->memberLoads.empty()) collectMemberLoads();
}

// Loads in global directions act along the member's direction as the
// solve holds it; the check forms them again on the typed coordinates'
// exact differences (precise_solve.cpp).
void FrameSolver::collectMemberLoads() {
    const auto& members = input_->members;
    held_.assign(members.size(), -1);
    for (const MemberLoadInput& l : input_->memberLoads) {
        if (l.member < 1 || static_cast<std::size_t>(l.member) > members.size()) {
            throw SolveError(SolveFailure::EndNodeOutsideModel,
                             "a member load on member " + std::to_string(l.member) + ", which is not in the model");
        }
        const std::size_t m = static_cast<std::size_t>(l.member - 1);
        if (held_[m] < 0) {
            held_[m] = static_cast<int>(heldMembers_.size());
            heldMembers_.emplace_back().member = m;
        }
        HeldMember& h = heldMembers_[static_cast<std::size_t>(held_[m])];
        const BeamElement& e = elements_[m];
        // The cells a kind does not use count as zero, whatever they hold.
        const double value2 = l.kind == MemberLoadKind::Trapezoid ? l.value2 : 0.0;
        const double a = l.kind == MemberLoadKind::Point ? l.a : 0.0;
        checkFinite(l.value1, "a member load");
        checkFinite(value2, "a member load");
        checkFinite(a, "a member load");
        addMemberLoad(h.loads, l.kind, l.direction, l.value1, value2, a, e.c(), e.s(), members[m].A);
        const double L = e.length();
        switch (l.kind) {
            case MemberLoadKind::Point: h.size += std::fabs(l.value1); break;
            case MemberLoadKind::Trapezoid: h.size += (std::fabs(l.value1) + std::fabs(value2)) / 2 * L; break;
            case MemberLoadKind::SelfWeight: h.size += std::fabs(l.value1) * std::fabs(members[m].A) * L; break;
            default: h.size += std::fabs(l.value1) * L; break;
        }
        ++h.rows;
    }
    for (HeldMember& h : heldMembers_) {
        const BeamElement& e = elements_[h.member];
        h.local = fixedEndForces(h.loads, e.length(), members[h.member].ends);
        if (fixedEndFault_ != 0) {
            h.local[2] += fixedEndFault_;
            h.local[5] += fixedEndFault_;
        }
        h.global = toGlobal(h.local, e.c(), e.s());
        checkFinite(h.size, "a member load");
        const std::array<int, 6>& eq = memberEquations_[h.member];
        for (std::size_t p = 0; p < 6; ++p) {
            checkFinite(h.local[p], "a fixed-end force");
            checkFinite(h.global[p], "a fixed-end force");
            // The nodes carry what the held ends would: the fixed-end
            // forces' opposite.
            if (eq[p] <= nf_) load_[static_cast<std::size_t>(eq[p])] -= h.global[p];
        }
    }
}

void FrameSolver::eliminate() {
    pivotVanished_ = false;
    try {
        // Only an exactly zero pivot stops it: whether a tiny one belongs
        // to a mechanism is not for its size to say (stability.cpp), and a
        // stable frame's may be tiny next to its diagonal.
        if (const int e = factor_.factor(structure_, stiffness_, [](double d) { return d == 0; })) {
            throw Failure(FailureKind::Pivot, "the pivot of equation " + std::to_string(e) + " vanishes");
        }
        disp_ = load_;
        factor_.solve(disp_.data());
        for (int i = 1; i <= nf_; ++i) {
            if (!std::isfinite(disp_[static_cast<std::size_t>(i)])) {
                throw Failure(FailureKind::NonFinite, "displacement " + std::to_string(i) + " is not finite");
            }
        }
    } catch (const Failure& e) {
        // The geometry said stable, so an exactly zero pivot is the doubles'
        // own: the frame far from the origin whose rounded coordinates lie
        // on a line its typed ones do not. checkResults() solves it from the
        // typed decimals; without that check it stays refused.
        if (e.kind() != FailureKind::Pivot || !checkResults_) throw;
        pivotVanished_ = true;
        disp_.assign(load_.size(), 0.0);
    }
    const std::vector<int>& eq = solution_.equation;
    const std::size_t np = input_->nodes.size();
    solution_.displacement.assign(np, {});
    for (std::size_t k = 0; k < np; ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            const int e = eq[3 * k + d];
            solution_.displacement[k][d] = e <= nf_ ? disp_[static_cast<std::size_t>(e)] : 0.0;
        }
    }
}

Vector6 FrameSolver::memberDisplacements(const std::array<int, 6>& eq) const {
    Vector6 d;
    for (std::size_t p = 0; p < 6; ++p) d[p] = eq[p] <= nf_ ? disp_[static_cast<std::size_t>(eq[p])] : 0.0;
    return d;
}

void FrameSolver::endForces() {
    solution_.members.assign(elements_.size(), {});
    for (std::size_t m = 0; m < elements_.size(); ++m) {
        const BeamElement::EndForces f = elements_[m].endForces(memberDisplacements(memberEquations_[m]));
        for (std::size_t p = 0; p < 6; ++p) {
            checkFinite(f.global[p], "an end force");
            checkFinite(f.local[p], "an end force");
        }
        MemberSolution& s = solution_.members[m];
        s.length = elements_[m].length();
        s.lengthCell = lengthCell(m);
        s.global = f.global;
        s.local = f.local;
        if (!held_.empty() && held_[m] >= 0) {
            const HeldMember& h = heldMembers_[static_cast<std::size_t>(held_[m])];
            for (std::size_t p = 0; p < 6; ++p) {
                s.global[p] += h.global[p];
                s.local[p] += h.local[p];
                checkFinite(s.global[p], "an end force");
                checkFinite(s.local[p], "an end force");
            }
        }
    }
    spanValues();
}

// Where the moment peaks along each loaded member and its value at
// mid-span, in member order, from the end forces just formed. The peak
// named is the first, from the I end, of those that print the largest |M|:
// the two ends of a symmetric fixed beam print the same moment, and the
// cell names the I end.
void FrameSolver::spanValues() {
    solution_.span.clear();
    for (std::size_t m = 0; m < held_.size(); ++m) {
        if (held_[m] < 0) continue;
        const HeldMember& h = heldMembers_[static_cast<std::size_t>(held_[m])];
        const MemberSpan<double> span(elements_[m].length(), solution_.members[m].local, h.loads);
        const std::vector<double> places = span.momentCandidates();
        std::vector<double> moments;
        moments.reserve(places.size());
        for (const double x : places) moments.push_back(span.moment(x));
        FrameSolution::Span& out = solution_.span.emplace_back();
        out.member = static_cast<int>(m + 1);
        if (!places.empty()) {
            const std::size_t k = largestPrintedPeak(moments);
            out.position = places[k];
            out.largest = moments[k];
        }
        out.midspan = span.midspanMoment();
        checkFinite(out.largest, "a moment along a member");
        checkFinite(out.midspan, "a moment along a member");
    }
}

void FrameSolver::reactions() {
    const auto& nodes = input_->nodes;
    const auto& members = input_->members;
    std::vector<std::array<double, 3>>& r = solution_.reaction;
    r.assign(nodes.size(), {});
    for (std::size_t m = 0; m < members.size(); ++m) {
        const Vector6& g = solution_.members[m].global;
        for (std::size_t d = 0; d < 3; ++d) {
            r[static_cast<std::size_t>(members[m].ni - 1)][d] += g[d];
            r[static_cast<std::size_t>(members[m].nj - 1)][d] += g[3 + d];
        }
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        for (std::size_t d = 0; d < 3; ++d) {
            r[k][d] = nodes[k].support[d] == 1 ? r[k][d] - nodes[k].load[d] : 0.0;
            checkFinite(r[k][d], "a reaction");
        }
    }
    // The moments' sum is checked with the cells (checkResults()).
    double moments = 0;
    for (std::size_t k = 0; k < nodes.size(); ++k) moments += r[k][2];
    checkFinite(moments, "the reactions' sum");
    solution_.reactionTotal = {loadTotalCell(0), loadTotalCell(1), formatFixed2(moments / 100)};
}

// In doubles the length is off by the coordinates' errors (coordinateError,
// cell_screen.h) plus a few roundings of its own: the differences, the
// squares, their sum and the root, 4·2^-53 of it, doubled. Every ordinary
// frame's lengths settle here; a member 1e15 m from the origin, whose
// coordinates' doubles are 0.1 m apart, is measured on the typed decimals.
std::string FrameSolver::lengthCell(std::size_t m) {
    const MemberInput& mi = input_->members[m];
    const NodeInput& a = input_->nodes[static_cast<std::size_t>(mi.ni - 1)];
    const NodeInput& b = input_->nodes[static_cast<std::size_t>(mi.nj - 1)];
    const double length = elements_[m].length();  // cm, that is hundredths of a metre
    const double bound = coordinateError(a.x, a.xText) + coordinateError(a.y, a.yText) + coordinateError(b.x, b.xText) +
                         coordinateError(b.y, b.yText) + 8 * kUnit * length;
    if (const std::optional<long long> k = settledHundredths(length, bound)) return hundredthsText(*k);
    const TypedFrame& t = typedFrame();
    const TypedFrame::Node& ti = t.nodes[static_cast<std::size_t>(mi.ni - 1)];
    const TypedFrame::Node& tj = t.nodes[static_cast<std::size_t>(mi.nj - 1)];
    const std::optional<ExactDecimal> xi = ExactDecimal::parse(ti.x), yi = ExactDecimal::parse(ti.y),
                                      xj = ExactDecimal::parse(tj.x), yj = ExactDecimal::parse(tj.y);
    std::optional<std::string> cell;
    if (xi && yi && xj && yj) cell = exactLengthCell(*xj - *xi, *yj - *yi);
    if (!cell) throw SolveError(SolveFailure::Unprintable, "member " + std::to_string(m + 1) + ": length unprintable");
    return *cell;
}

// Minus the sum of the loads typed in direction d (0 X, 1 Y), over every
// node. In doubles each load is within 2.01·2^-53 of its text and the sum
// adds one rounding a term.
//
// With member loads the total adds each loaded member's, in the member's
// direction as the solve holds it: within (8ρ + (40 + 8 a row)·2^-53) of
// what the member's loads weigh in all, ρ the geometry's relative error
// (cell_screen.cpp). Where that does not settle the cell, the sum is
// formed again in double-double on the typed decimals, the lengths and
// directions from their exact differences (precise_solve.h), and checked
// as the other cells are: the lengths' square roots leave no exact sum.
std::string FrameSolver::loadTotalCell(std::size_t d) {
    if (!heldMembers_.empty()) return loadTotalWithMembersCell(d);
    const auto& nodes = input_->nodes;
    double sum = 0, size = 0;
    for (const NodeInput& n : nodes) {
        sum -= n.load[d];
        size += std::fabs(n.load[d]);
    }
    const double terms = static_cast<double>(nodes.size()) + 2;
    const double bound = (2.01 + terms) * kUnit * (1 + 1e-9) * size + 1e-300 * terms;
    if (const std::optional<long long> k = settledHundredths(sum * 100, bound * 100 + kUnit * std::fabs(sum * 100))) {
        return hundredthsText(*k);
    }
    ExactDecimal exact;
    for (const TypedFrame::Node& n : typedFrame().nodes) {
        const std::optional<ExactDecimal> load = ExactDecimal::parse(n.load[d]);
        if (!load) throw SolveError(SolveFailure::Unprintable, "a load's text does not read");
        exact = exact - *load;
    }
    return exact.fixed2();
}

std::string FrameSolver::loadTotalWithMembersCell(std::size_t d) {
    const auto& nodes = input_->nodes;
    double sum = 0, size = 0, bound = 0;
    for (const NodeInput& n : nodes) {
        sum -= n.load[d];
        size += std::fabs(n.load[d]);
        bound += 2.01 * kUnit * std::fabs(n.load[d]);
    }
    for (const HeldMember& h : heldMembers_) {
        const BeamElement& e = elements_[h.member];
        const double L = e.length();
        double along = (h.loads.p0 + h.loads.p1) * L / 2, across = (h.loads.q0 + h.loads.q1) * L / 2;
        for (const auto& point : h.loads.points) {
            along += point.px;
            across += point.py;
        }
        sum -= d == 0 ? e.c() * along - e.s() * across : e.s() * along + e.c() * across;
        const MemberInput& mi = input_->members[h.member];
        const NodeInput& a = nodes[static_cast<std::size_t>(mi.ni - 1)];
        const NodeInput& b = nodes[static_cast<std::size_t>(mi.nj - 1)];
        const double rho = (coordinateError(a.x, a.xText) + coordinateError(a.y, a.yText) +
                            coordinateError(b.x, b.xText) + coordinateError(b.y, b.yText)) /
                               L +
                           2 * kUnit;
        bound += (8 * rho + (40 + 8 * h.rows) * kUnit) * h.size;
        size += h.size;
    }
    const double terms = static_cast<double>(nodes.size() + 4 * heldMembers_.size()) + 2;
    bound = (bound + terms * kUnit * size) * (1 + 1e-9) + 1e-300 * terms;
    if (std::isfinite(bound)) {
        if (const std::optional<long long> k =
                settledHundredths(sum * 100, bound * 100 + kUnit * std::fabs(sum * 100))) {
            return hundredthsText(*k);
        }
    }
    try {
        const BoundedValue total = typedLoadTotal(typedFrame(), static_cast<int>(d));
        const std::string cell = formatFixed2(total.value.toDouble());
        if (cellHolds(cell, total)) return cell;
    } catch (const Failure&) {
    }
    throw SolveError(SolveFailure::Unprintable, "the loads' total is unprintable");
}

// The one place a result number becomes the text every output shows:
// moments from kN·cm to kN·m, rotations also in 10⁻³ rad. Written over
// what p held, so that a solution recycled from an earlier run of the same
// model takes its cells without a new array (short texts live inside their
// strings).
namespace {
void fillPrintedResults(const FrameSolution& s, PrintedResults& p) {
    const std::size_t np = s.displacement.size();
    p.displacement.resize(np);
    p.rotationMilli.resize(np);
    for (std::size_t k = 0; k < np; ++k) {
        const auto& d = s.displacement[k];
        for (std::size_t c = 0; c < 3; ++c) formatFixed2(d[c], p.displacement[k][c]);
        rotationMilliText(d[2], p.rotationMilli[k]);
    }
    p.member.resize(s.members.size());
    for (std::size_t m = 0; m < s.members.size(); ++m) {
        const MemberSolution& ms = s.members[m];
        std::array<std::string, 7>& row = p.member[m];
        row[0] = ms.lengthCell;
        for (std::size_t q = 0; q < 6; ++q) {
            formatFixed2(q == 2 || q == 5 ? ms.local[q] / 100 : ms.local[q], row[q + 1]);
        }
    }
    p.reaction.resize(s.reaction.size());
    for (std::size_t k = 0; k < s.reaction.size(); ++k) {
        const auto& r = s.reaction[k];
        formatFixed2(r[0], p.reaction[k][0]);
        formatFixed2(r[1], p.reaction[k][1]);
        formatFixed2(r[2] / 100, p.reaction[k][2]);
    }
    p.reactionTotal = s.reactionTotal;
    p.span.resize(s.span.size());
    for (std::size_t k = 0; k < s.span.size(); ++k) {
        const FrameSolution::Span& v = s.span[k];
        PrintedResults::SpanCells& c = p.span[k];
        c.member = v.member;
        formatFixed2(v.position / 100, c.cells[0]);  // cm to m
        formatFixed2(v.largest / 100, c.cells[1]);
        formatFixed2(v.midspan / 100, c.cells[2]);
    }
}
}  // namespace

PrintedResults printedResults(const FrameSolution& s) {
    PrintedResults p;
    fillPrintedResults(s, p);
    return p;
}

// The solution moves out whole; the solver keeps the storage of the one
// handed back (recycle()) for the next run, so that a program running one
// model again and again allocates no new arrays for its results.
FrameSolution FrameSolver::takeSolution() {
    FrameSolution s = std::move(solution_);
    fillPrintedResults(s, s.printed);
    solution_ = std::move(spare_);
    spare_ = FrameSolution{};
    solution_.displacement.clear();
    solution_.members.clear();
    solution_.reaction.clear();
    solution_.reactionTotal = {};
    solution_.span.clear();
    solution_.nf = s.nf;
    solution_.equation.assign(s.equation.begin(), s.equation.end());
    return s;
}

void FrameSolver::recycle(FrameSolution&& old) { spare_ = std::move(old); }

SolveResult FrameSolver::solve(const FrameInput& input) {
    SolveResult result;
    try {
        start(input);
        numberEquations();
        formMembers();
        assemble();
        decideStability();
        collectLoads();
        eliminate();
        endForces();
        reactions();
        checkResults();
        result.solution = takeSolution();
    } catch (const SolveError& e) {
        result.failure = e.cause();
        result.detail = e.what();
        result.member = e.member();
    } catch (const Failure& e) {
        // From the elimination: an exactly zero pivot the geometry did not
        // foresee, or a solution that overflows.
        result.failure = e.kind() == FailureKind::Pivot ? SolveFailure::Mechanism : SolveFailure::NonFinite;
        result.detail = e.what();
    }
    if (result.failure == SolveFailure::Mechanism && !result.ok()) {
        std::vector<std::array<int, 3>> nodeDof;
        const std::vector<int>& eq = solution_.equation;
        for (std::size_t k = 0; k + 2 < eq.size(); k += 3) nodeDof.push_back({eq[k], eq[k + 1], eq[k + 2]});
        result.motion = nodeMotions(nodeDof, nf_, finding_);
        result.moving = movingNodes(nodeDof, nf_, finding_);
    }
    return result;
}

SolveResult solveFrame(const FrameInput& input) { return FrameSolver().solve(input); }

}  // namespace pf

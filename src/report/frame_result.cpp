/*
 * Builds the reports' FrameResult from a model and its solve and gives checked access to the run's
 * printed cells by 1-based number. frameResult validates the counts, then copies the nodes, then
 * the members, whose directions and local displacements are read from those nodes. Member loads
 * are added last, because addMemberLoads needs each member's number, direction and area in place.
 * It finds members by binary search on number, so members must stay in increasing number order.
 */
#include "report/frame_result.h"

#include <algorithm>
#include <string>

#include "tables/failure.h"

namespace pf {

std::array<double, 2> MemberResult::endRotations() const {
    // Chord rotation ψ = (v_J − v_I) / L. For example, with ψ = 0.002 and a RigidPin member whose
    // θI = 0.001, θJ becomes (0.006 − 0.001) / 2 = 0.0025; PinPin ignores both node rotations.
    const double chord = (localDisp[4] - localDisp[1]) / length;
    double ti = localDisp[2];
    double tj = localDisp[5];
    switch (ends) {
        case EndCondition::PinPin: return {chord, chord};
        case EndCondition::RigidPin: tj = (3 * chord - ti) / 2; break;
        case EndCondition::PinRigid: ti = (3 * chord - tj) / 2; break;
        case EndCondition::RigidRigid: break;
    }
    return {ti, tj};
}

namespace {

// Maps number n to index n − 1. Zero, a negative number or one past the end throws OutsideArray
// naming the missing cell, which is what every lookup on a frame with empty printed cells gets.
template <class Row>
const Row& cellsOf(const std::vector<Row>& rows, int number, const char* what) {
    if (number < 1 || static_cast<std::size_t>(number) > rows.size()) {
        throw Failure(FailureKind::OutsideArray, std::string("no printed ") + what + " " + std::to_string(number));
    }
    return rows[static_cast<std::size_t>(number - 1)];
}

}  // namespace

const std::array<std::string, 3>& FrameResult::displacementCells(int node) const {
    return cellsOf(printed.displacement, node, "displacement of node");
}
const std::string& FrameResult::rotationMilliCell(int node) const {
    return cellsOf(printed.rotationMilli, node, "rotation of node");
}
const std::array<std::string, 3>& FrameResult::reactionCells(int node) const {
    return cellsOf(printed.reaction, node, "reaction of node");
}
const std::array<std::string, 7>& FrameResult::memberCells(int member) const {
    return cellsOf(printed.member, member, "member");
}

const PrintedResults::SpanCells* FrameResult::spanCells(int member) const {
    // Binary search, so printed.span must be sorted by member; a member with no entry gives null
    // rather than a throw.
    const auto it = std::lower_bound(
        printed.span.begin(), printed.span.end(), member,
        [](const PrintedResults::SpanCells& c, int m) { return c.member < m; });
    return it != printed.span.end() && it->member == member ? &*it : nullptr;
}

void addMemberLoads(FrameResult& frame, const std::vector<MemberLoadInput>& rows) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const MemberLoadInput& in = rows[k];
        // By number: the load panel's frame leaves out members it cannot
        // draw, so a member's place need not be its number.
        const auto it = std::lower_bound(frame.members.begin(), frame.members.end(), in.member,
                                         [](const MemberResult& m, int number) { return m.number < number; });
        // A row naming an absent member is skipped. Several rows on one member each add to the
        // same loads.
        if (it == frame.members.end() || it->number != in.member) continue;
        MemberResult& m = *it;
        // The row keeps its 1-based table position k + 1, even when earlier rows were skipped.
        m.typedLoads.push_back({static_cast<int>(k) + 1, in});
        addMemberLoad(m.loads, in.kind, in.direction, in.value1, in.value2, in.a, m.c, m.s, m.area);
    }
}

FrameResult frameResult(const FrameInput& input, const FrameSolution& solution) {
    const std::size_t np = input.nodes.size(), ne = input.members.size();
    // Checked before anything is built, so a mismatched solution throws with no partial result.
    if (solution.displacement.size() != np || solution.reaction.size() != np || solution.members.size() != ne) {
        throw Failure(FailureKind::OutsideArray, "the solution is not of this frame");
    }
    FrameResult r;
    const PrintedResults& p = solution.printed;
    // Only the node and member cell counts are checked here; the span cells are not compared with
    // the members.
    if (p.displacement.size() != np || p.rotationMilli.size() != np || p.reaction.size() != np ||
        p.member.size() != ne) {
        throw Failure(FailureKind::OutsideArray, "the solution's printed cells are not of this frame");
    }
    r.printed = p;
    for (std::size_t k = 0; k < np; ++k) {
        const NodeInput& in = input.nodes[k];
        NodeResult& n = r.nodes.emplace_back();
        n.number = static_cast<int>(k) + 1;
        n.x = in.x;
        n.y = in.y;
        n.support = in.support;
        n.load = in.load;
        n.displacement = solution.displacement[k];
        n.reaction = solution.reaction[k];
    }
    for (std::size_t e = 0; e < ne; ++e) {
        const MemberInput& in = input.members[e];
        // Validated before indexing r.nodes, which is complete by now because all nodes are built
        // first.
        if (in.ni < 1 || static_cast<std::size_t>(in.ni) > np || in.nj < 1 || static_cast<std::size_t>(in.nj) > np) {
            throw Failure(FailureKind::OutsideArray, "member end outside the nodes");
        }
        const NodeResult& ni = r.nodes[static_cast<std::size_t>(in.ni - 1)];
        const NodeResult& nj = r.nodes[static_cast<std::size_t>(in.nj - 1)];
        // The member's axis from the solve's own length: the element is
        // the solve's business, the drawing needs only its direction.
        const double length = solution.members[e].length;
        // Written as !(length > 0) so that a NaN length is rejected along with zero and negative
        // ones.
        if (!(length > 0)) throw Failure(FailureKind::NonFinite, "a member without length");
        // Nodes at (0,0) and (300,400) with a length of 500 give c = 0.6 and s = 0.8.
        const double c = (nj.x - ni.x) / length, s = (nj.y - ni.y) / length;
        MemberResult& m = r.members.emplace_back();
        m.number = static_cast<int>(e) + 1;
        m.ni = in.ni;
        m.nj = in.nj;
        m.ends = in.ends;
        m.length = length;
        m.c = c;
        m.s = s;
        const auto& gi = ni.displacement;
        const auto& gj = nj.displacement;
        // Rotates each end's global X and Y into member axes, leaving the rotation as it is. X =
        // 1, Y = 0 with c = 0.6, s = 0.8 gives u = 0.6 and v = −0.8.
        m.localDisp = {c * gi[0] + s * gi[1], -s * gi[0] + c * gi[1], gi[2],
                       c * gj[0] + s * gj[1], -s * gj[0] + c * gj[1], gj[2]};
        m.localForce = solution.members[e].local;
        m.globalForce = solution.members[e].global;
        m.EA = in.E * in.A;
        m.EI = in.E * in.I;
        m.area = in.A;
    }
    addMemberLoads(r, input.memberLoads);
    return r;
}

}  // namespace pf

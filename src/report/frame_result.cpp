#include "report/frame_result.h"

#include <string>

#include "model/failure.h"

namespace pf {

std::array<double, 2> MemberResult::endRotations() const {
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

FrameResult frameResult(const FrameInput& input, const FrameSolution& solution) {
    const std::size_t np = input.nodes.size(), ne = input.members.size();
    if (solution.displacement.size() != np || solution.reaction.size() != np || solution.members.size() != ne) {
        throw Failure(FailureKind::OutsideArray, "the solution is not of this frame");
    }
    FrameResult r;
    r.reactionTotal = solution.reactionTotal;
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
        if (in.ni < 1 || static_cast<std::size_t>(in.ni) > np || in.nj < 1 || static_cast<std::size_t>(in.nj) > np) {
            throw Failure(FailureKind::OutsideArray, "member end outside the nodes");
        }
        const NodeResult& ni = r.nodes[static_cast<std::size_t>(in.ni - 1)];
        const NodeResult& nj = r.nodes[static_cast<std::size_t>(in.nj - 1)];
        const BeamElement element(nj.x - ni.x, nj.y - ni.y, in.E, in.A, in.I, in.ends);
        MemberResult& m = r.members.emplace_back();
        m.number = static_cast<int>(e) + 1;
        m.ni = in.ni;
        m.nj = in.nj;
        m.ends = in.ends;
        m.length = solution.members[e].length;
        m.c = element.c();
        m.s = element.s();
        const auto& gi = ni.displacement;
        const auto& gj = nj.displacement;
        m.localDisp = element.toLocal({gi[0], gi[1], gi[2], gj[0], gj[1], gj[2]});
        m.localForce = solution.members[e].local;
        m.globalForce = solution.members[e].global;
    }
    return r;
}

}  // namespace pf

#include "report/frame_result.h"

#include <cmath>
#include <string>

#include "model/cell_value.h"
#include "model/failure.h"

namespace pf {

namespace {

// The member's stiffness in its own axes, by end condition, times its local
// end displacements: the end forces the nodes exert on it.
std::array<double, 6> localEndForces(const MemberResult& m, double E, double A, double I) {
    const double L = m.length;
    const auto& d = m.localDisp;
    const double a = E * A / L;
    std::array<double, 6> f{};
    f[0] = a * (d[0] - d[3]);
    f[3] = -f[0];
    const double b = E * I / L;
    const double chord = (d[4] - d[1]) / L;  // ψ
    switch (m.type) {
        case 2:  // M_J = 0: M_I = (3EI/L)(θI − ψ)
            f[2] = 3 * b * (d[2] - chord);
            f[5] = 0;
            break;
        case 3:
            f[2] = 0;
            f[5] = 3 * b * (d[5] - chord);
            break;
        case 4:
            f[2] = 0;
            f[5] = 0;
            break;
        default:
            f[2] = 2 * b * (2 * d[2] + d[5] - 3 * chord);
            f[5] = 2 * b * (d[2] + 2 * d[5] - 3 * chord);
            break;
    }
    // Moment equilibrium of the member: Q_I·L = M_I + M_J, Q_J = −Q_I.
    f[1] = (f[2] + f[5]) / L;
    f[4] = -f[1];
    return f;
}

void checkFinite(double v) {
    if (!std::isfinite(v)) throw Failure(FailureKind::NonFinite, "a result is not finite");
}

}  // namespace

std::array<double, 2> MemberResult::endRotations() const {
    const double chord = (localDisp[4] - localDisp[1]) / length;
    double ti = localDisp[2];
    double tj = localDisp[5];
    if (type == 4) return {chord, chord};
    if (type == 2) tj = (3 * chord - ti) / 2;
    if (type == 3) ti = (3 * chord - tj) / 2;
    return {ti, tj};
}

FrameResult collectFrameResult(const Module1& m1, const Tables& tables) {
    FrameResult r;
    if (m1.NP < 0 || m1.NP > 100 || m1.NE < 0 || m1.NE > 100) {
        throw Failure(FailureKind::OutsideArray, "counts outside 0..100");
    }
    for (int k = 1; k <= m1.NP; ++k) {
        NodeResult& n = r.nodes.emplace_back();
        n.number = k;
        n.x = m1.NODE_X(k);
        n.y = m1.NODE_Y(k);
        for (int d = 0; d < 3; ++d) {
            const int dof = 3 * k - 2 + d;
            n.support[static_cast<std::size_t>(d)] = m1.SUP_CODE(dof);
            n.displacement[static_cast<std::size_t>(d)] = m1.DISP_VEC(m1.DOF_NO(dof));
            // The run has read these very cells; they convert.
            n.load[static_cast<std::size_t>(d)] = realCellValue(tables.nodeGrid.cell(k, 6 + d));
        }
        n.load[2] *= 100;  // kN·m to kN·cm
    }
    for (int e = 1; e <= m1.NE; ++e) {
        MemberResult& m = r.members.emplace_back();
        m.number = e;
        m.ni = m1.MEMB_NI(e);
        m.nj = m1.MEMB_NJ(e);
        if (m.ni < 1 || m.ni > m1.NP || m.nj < 1 || m.nj > m1.NP) {
            throw Failure(FailureKind::OutsideArray, "member end outside the nodes");
        }
        m.type = m1.MEMB_TYPE(e);
        const NodeResult& ni = r.nodes[static_cast<std::size_t>(m.ni - 1)];
        const NodeResult& nj = r.nodes[static_cast<std::size_t>(m.nj - 1)];
        const double dx = nj.x - ni.x;
        const double dy = nj.y - ni.y;
        m.length = std::hypot(dx, dy);
        if (!(m.length > 0)) throw Failure(FailureKind::NonFinite, "member of zero length");
        m.c = dx / m.length;
        m.s = dy / m.length;
        for (int end = 0; end < 2; ++end) {
            const auto& g = (end == 0 ? ni : nj).displacement;
            const std::size_t o = static_cast<std::size_t>(3 * end);
            m.localDisp[o] = m.c * g[0] + m.s * g[1];
            m.localDisp[o + 1] = -m.s * g[0] + m.c * g[1];
            m.localDisp[o + 2] = g[2];
        }
        m.localForce = localEndForces(m, m1.MEMB_E(e), m1.MEMB_A(e), m1.MEMB_I(e));
        for (int end = 0; end < 2; ++end) {
            const std::size_t o = static_cast<std::size_t>(3 * end);
            const auto& f = m.localForce;
            m.globalForce[o] = m.c * f[o] - m.s * f[o + 1];
            m.globalForce[o + 1] = m.s * f[o] + m.c * f[o + 1];
            m.globalForce[o + 2] = f[o + 2];
        }
        for (const double v : m.globalForce) checkFinite(v);
        for (const double v : m.localForce) checkFinite(v);
    }
    return r;
}

}  // namespace pf

#include "analysis/beam_element.h"

#include <cmath>

namespace pf {

EndCondition endConditionOf(int codeI, int codeJ) {
    if (codeI == 1 && codeJ == 1) return EndCondition::RigidRigid;
    if (codeI == 1 && codeJ == 0) return EndCondition::RigidPin;
    if (codeI == 0 && codeJ == 1) return EndCondition::PinRigid;
    return EndCondition::PinPin;
}

BeamElement::BeamElement(double dx, double dy, double E, double A, double I, EndCondition ends)
    : L_(std::pow(dx * dx + dy * dy, 0.5)), ends_(ends) {
    c_ = dx / L_;
    s_ = dy / L_;
    a_ = E * A / L_;
    b_ = E * I / L_;
    b2_ = b_ / L_;
    b3_ = b2_ / L_;
}

bool BeamElement::finite() const {
    return std::isfinite(c_) && std::isfinite(s_) && std::isfinite(a_) && std::isfinite(b_) && std::isfinite(b2_) &&
           std::isfinite(b3_);
}

Matrix6 BeamElement::localStiffness() const {
    Matrix6 k{};
    const double a = a_, b = b_, b2 = b2_, b3 = b3_;
    k[0][0] = a;
    k[0][3] = -a;
    k[3][3] = a;
    switch (ends_) {
        case EndCondition::RigidRigid:
            k[1][1] = 12 * b3;
            k[1][2] = 6 * b2;
            k[1][4] = -12 * b3;
            k[1][5] = 6 * b2;
            k[2][2] = 4 * b;
            k[2][4] = -6 * b2;
            k[2][5] = 2 * b;
            k[4][4] = 12 * b3;
            k[4][5] = -6 * b2;
            k[5][5] = 4 * b;
            break;
        case EndCondition::RigidPin:
            k[1][1] = 3 * b3;
            k[1][2] = 3 * b2;
            k[1][4] = -3 * b3;
            k[2][2] = 3 * b;
            k[2][4] = -3 * b2;
            k[4][4] = 3 * b3;
            break;
        case EndCondition::PinRigid:
            k[1][1] = 3 * b3;
            k[1][4] = -3 * b3;
            k[1][5] = 3 * b2;
            k[4][4] = 3 * b3;
            k[4][5] = -3 * b2;
            k[5][5] = 3 * b;
            break;
        case EndCondition::PinPin: break;
    }
    for (int p = 0; p < 6; ++p) {
        for (int q = p + 1; q < 6; ++q) k[q][p] = k[p][q];
    }
    return k;
}

Matrix6 BeamElement::rotation() const {
    Matrix6 tr{};
    for (int k = 0; k <= 3; k += 3) {
        tr[k][k] = c_;
        tr[k][k + 1] = s_;
        tr[k + 1][k] = -s_;
        tr[k + 1][k + 1] = c_;
        tr[k + 2][k + 2] = 1;
    }
    return tr;
}

Matrix6 BeamElement::globalStiffness() const {
    const Matrix6 k = localStiffness();
    const Matrix6 tr = rotation();
    // K · TR first, then TRᵀ times that; each sum starts from 0 and runs
    // over the middle index upwards.
    Matrix6 w;
    for (int p = 0; p < 6; ++p) {
        for (int q = 0; q < 6; ++q) {
            double v = 0;
            for (int r = 0; r < 6; ++r) v = v + k[p][r] * tr[r][q];
            w[p][q] = v;
        }
    }
    Matrix6 g;
    for (int p = 0; p < 6; ++p) {
        for (int q = 0; q < 6; ++q) {
            double v = 0;
            for (int r = 0; r < 6; ++r) v = v + tr[r][p] * w[r][q];
            g[p][q] = v;
        }
    }
    return g;
}

BeamElement::EndForces BeamElement::endForces(const Vector6& d, const Matrix6& kg) const {
    const Matrix6 tr = rotation();
    EndForces f;
    for (int p = 0; p < 6; ++p) {
        double v = 0;
        for (int q = 0; q < 6; ++q) v = v + kg[p][q] * d[q];
        f.global[p] = v;
    }
    for (int p = 0; p < 6; ++p) {
        double v = 0;
        for (int q = 0; q < 6; ++q) v = v + tr[p][q] * f.global[q];
        f.local[p] = v;
    }
    return f;
}

Vector6 BeamElement::localEndForces(const Vector6& d) const {
    const Matrix6 k = localStiffness();
    Vector6 f;
    for (int p = 0; p < 6; ++p) {
        double v = 0;
        for (int q = 0; q < 6; ++q) v = v + k[p][q] * d[q];
        f[p] = v;
    }
    return f;
}

int BeamElement::deformationModes(double axialWeight, double bendingWeight, std::array<Vector6, 3>& rows) const {
    const double c = c_, s = s_, L = L_;
    int count = 0;
    if (axial()) {
        const double w = axialWeight;
        rows[count++] = {-c * w, -s * w, 0, c * w, s * w, 0};
    }
    if (bending()) {
        const double w = bendingWeight;
        const double cl = c / L * w, sl = s / L * w;
        if (!pinnedAtI(ends_)) rows[count++] = {-sl, cl, w, sl, -cl, 0};
        if (!pinnedAtJ(ends_)) rows[count++] = {-sl, cl, 0, sl, -cl, w};
    }
    return count;
}

}  // namespace pf

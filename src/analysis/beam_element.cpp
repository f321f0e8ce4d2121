#include "analysis/beam_element.h"

#include <cmath>

namespace pf {

EndCondition endConditionOf(int codeI, int codeJ) {
    if (codeI == 1 && codeJ == 1) return EndCondition::RigidRigid;
    if (codeI == 1 && codeJ == 0) return EndCondition::RigidPin;
    if (codeI == 0 && codeJ == 1) return EndCondition::PinRigid;
    return EndCondition::PinPin;
}

bool BeamElement::finite() const {
    return std::isfinite(c_) && std::isfinite(s_) && std::isfinite(L_) && std::isfinite(axial_) &&
           std::isfinite(bending_) && std::isfinite(bending_ / L_ / L_);
}

// In member axes the rows are (1 0 0 1 0 0) for the stretching and (0 1/L
// 1 0 1/L 0), (0 1/L 0 0 1/L 1) for the rotations, taken positive; written
// out, since the checks run this twice a member on every run.
Vector6 BeamElement::magnitudeTimes(const Vector6& v) const {
    const std::array<Basic<double>, 3> kb = basicStiffness();
    const double il = std::fabs(il_);
    const double across = (v[1] + v[4]) * il;
    const double w0 = v[0] + v[3], w1 = across + v[2], w2 = across + v[5];
    const double z0 = std::fabs(kb[0][0]) * w0;
    const double z1 = std::fabs(kb[1][1]) * w1 + std::fabs(kb[1][2]) * w2;
    const double z2 = std::fabs(kb[2][1]) * w1 + std::fabs(kb[2][2]) * w2;
    const double shear = (z1 + z2) * il;
    return {z0, shear, z1, z0, shear, z2};
}

int BeamElement::deformationModes(double axialWeight, double bendingWeight, std::array<Vector6, 3>& rows) const {
    const std::array<Vector6, 3> a = modeRows();
    int count = 0;
    auto take = [&](const Vector6& row, double w) {
        for (std::size_t p = 0; p < 6; ++p) rows[static_cast<std::size_t>(count)][p] = row[p] * w;
        ++count;
    };
    if (axial()) take(a[0], axialWeight);
    if (bending()) {
        if (hasRotationI(ends_)) take(a[1], bendingWeight);
        if (hasRotationJ(ends_)) take(a[2], bendingWeight);
    }
    return count;
}

}  // namespace pf

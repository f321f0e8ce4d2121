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

Vector6 BeamElement::magnitudeTimes(const Vector6& v) const {
    std::array<Vector6, 3> a = localModeRows();
    std::array<Basic<double>, 3> kb = basicStiffness();
    for (auto& row : a) {
        for (double& x : row) x = std::fabs(x);
    }
    for (auto& row : kb) {
        for (double& x : row) x = std::fabs(x);
    }
    return transposeApply(a, times(kb, apply(a, v)));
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

#pragma once

// The values along a member as the diagrams draw them: sampled finely
// enough for the eye, and at the places where the curve turns a corner or
// jumps, so that a drawn M has its kink under a point load exactly where
// the load is (a sample 1/16 of the span away would cut the corner and
// show a peak lower than the printed one), and a Q its step there.

#include <vector>

#include "report/frame_result.h"

namespace pf {

enum class SpanValue { Moment, Shear, Axial };

struct SpanSample {
    double x = 0;      // cm from the I end
    double value = 0;  // kN·m for the moment, kN for the forces
};

// The value along a loaded member at steps + 1 even places, each point
// load's a and the places of the span's largest moment, in order along it.
// Where a point load makes Q or N jump, two samples share its x: the value
// just before it, then just after.
std::vector<SpanSample> spanSamples(const MemberResult& member, SpanValue what, int steps);

}  // namespace pf

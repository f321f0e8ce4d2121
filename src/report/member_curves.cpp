#include "report/member_curves.h"

#include <algorithm>

namespace pf {

std::vector<SpanSample> spanSamples(const MemberResult& member, SpanValue what, int steps) {
    const double L = member.length;
    const MemberSpan<double> span = member.span();
    std::vector<double> xs;
    for (int k = 0; k <= steps; ++k) xs.push_back(L * k / steps);
    for (const auto& p : member.loads.points) {
        if (p.a > 0 && p.a < L) xs.push_back(p.a);
    }
    if (what == SpanValue::Moment) {
        for (const double x : span.momentCandidates()) {
            if (x > 0 && x < L) xs.push_back(x);
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    std::vector<SpanSample> out;
    out.reserve(xs.size() + member.loads.points.size());
    // The value just on the I side of a point load: the step is the load's,
    // taken a hair before it, which no drawing can tell from the limit.
    const double hair = L * 1e-9;
    const auto force = [&](double x) { return what == SpanValue::Shear ? span.shear(x) : span.axial(x); };
    for (const double x : xs) {
        if (what == SpanValue::Moment) {
            out.push_back({x, span.moment(x) / 100});
            continue;
        }
        const bool jumps = std::any_of(member.loads.points.begin(), member.loads.points.end(),
                                       [&](const auto& p) { return p.a == x; });
        if (x >= L) {
            out.push_back({x, force(L - hair)});
        } else {
            if (jumps && x > 0) out.push_back({x, force(x - hair)});
            out.push_back({x, force(x)});
        }
    }
    return out;
}

}  // namespace pf

// The run against the reference, family by family: how many printed cells
// differ from the exact ones, and which verdicts are wrong. Prints a table;
// `precision_survey` from the build's tests/analysis folder shows the solve
// without the check of its cells, PLANEFRAME_CHECKED=1 with it. (The exact
// mechanism test stays on either way.)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "support/frame_families.h"
#include "support/reference_solver.h"

namespace pf::test {
namespace {

void survey(const FamilyFrame& f) {
    AnalysisRig rig;
    // The run as it was before it checked what it prints.
    if (std::getenv("PLANEFRAME_CHECKED") == nullptr) RunInternals::checkResults(rig.command, false);
    rig.type(f.np, f.nodes, f.ne, f.members);
    const bool solved = rig.command.run();
    const ReferenceResult ref = referenceSolve(f.nodes, f.members);
    std::string verdict;
    std::string detail;
    if (ref.mechanism) {
        verdict = solved ? "WRONG: printed as results" : "right: refused";
    } else if (!solved) {
        verdict = "WRONG: refused";
    } else {
        const int np = static_cast<int>(f.nodes.size()), ne = static_cast<int>(f.members.size());
        const CellComparison c = compareCells(ref, rig.displacements(np), rig.forces(ne));
        verdict = c.wrong == 0 ? "right" : "WRONG cells";
        detail = std::to_string(c.wrong) + "/" + std::to_string(c.total) + (c.wrong ? "  " + c.firstWrong : "");
    }
    std::printf("%-34s %-9s %9.1e  %-26s %s\n", f.name.c_str(), ref.mechanism ? "mechanism" : "stable",
                ref.mechanism ? 0.0 : ref.condition, verdict.c_str(), detail.c_str());
}

}  // namespace
}  // namespace pf::test

int main() {
    using namespace pf::test;
    std::printf("%-34s %-9s %9s  %-26s %s\n", "frame", "exactly", "condition", "the run", "wrong cells");
    for (const char* depth : {"0.1", "0.05", "0.02", "0.01"}) survey(prattTruss(depth));
    for (const char* link : {"0.01", "0.001", "0.0001"}) survey(rigidLink(link));
    for (std::int64_t km : {0, 1, 10, 80, 100, 1000}) {
        const std::int64_t offset = km * 1000 * 10000;
        survey(twoBars(offset));
        survey(threeHingeLine(offset));
        survey(twoBars(offset, 1));
    }
    for (const FamilyFrame& f : randomNearMechanisms(20261213, 12)) survey(f);
    return 0;
}

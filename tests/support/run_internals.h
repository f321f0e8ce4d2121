#pragma once

#include "program/run_stages.h"

namespace pf {

// What the analysis tests and benchmarks reach inside the run: its solver,
// to switch it to the plain dense elimination (the reference the profile
// elimination must match bit for bit) and to ask the stability decision.
struct RunInternals {
    static void usePlainElimination(RunStages& r) { r.solver_.usePlainElimination(true); }
    static const FrameSolver& solver(const RunStages& r) { return r.solver_; }
    // The stability decision's estimate in the last solve that reached it.
    static double mechanismEstimate(const RunStages& r) { return r.solver_.mechanism().lastEstimate(); }
    // The stability decision once more, on the members of the last solve.
    static bool decideMechanism(RunStages& r) { return r.solver_.mechanism_.isMechanism(); }
    // The check of the printed cells switched off: what the run printed
    // before it, for the tests that show what it catches and the benchmark
    // of its cost.
    static void checkResults(RunStages& r, bool on) { r.solver_.checkResults_ = on; }
    static FrameSolver& solver(RunStages& r) { return r.solver_; }
    // The first look at the printed cells once more, on the last run's
    // numbers, with a screen of the caller's.
    static bool screenAgain(const RunStages& r, CellScreen& screen) {
        const FrameSolver& s = r.solver_;
        return r.solution_ && screen.holds(r.input_, *r.solution_, s.elements_, s.memberStiffness_, s.gk_);
    }
};

}  // namespace pf

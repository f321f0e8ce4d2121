#pragma once

#include "analysis/module1.h"

namespace pf {

// What the analysis tests and benchmarks reach inside Module1: its solver,
// to switch it to the plain dense elimination (the reference the profile
// elimination must match bit for bit) and to ask the stability decision.
struct Module1Internals {
    static void usePlainElimination(Module1& m) { m.solver_.usePlainElimination(true); }
    static const FrameSolver& solver(const Module1& m) { return m.solver_; }
    // The stability decision's estimate in the last solve that reached it.
    static double mechanismEstimate(const Module1& m) { return m.solver_.mechanism().lastEstimate(); }
    // The stability decision once more, on the members of the last solve.
    static bool decideMechanism(Module1& m) { return m.solver_.mechanism_.isMechanism(); }
    // The check of the printed cells switched off: what the run printed
    // before it, for the tests that show what it catches and the benchmark
    // of its cost.
    static void checkResults(Module1& m, bool on) { m.solver_.checkResults_ = on; }
    static FrameSolver& solver(Module1& m) { return m.solver_; }
    // The first look at the printed cells once more, on the last run's
    // numbers, with a screen of the caller's.
    static bool screenAgain(const Module1& m, CellScreen& screen) {
        const FrameSolver& s = m.solver_;
        return m.solution_ && screen.holds(m.input_, *m.solution_, s.elements_, s.memberStiffness_, s.gk_);
    }
};

}  // namespace pf

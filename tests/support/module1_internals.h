#pragma once

#include "analysis/module1.h"
#include "support/solver_probe.h"

namespace pf {

// What the analysis tests and benchmarks reach inside Module1: its solver,
// and through SolverProbe what lies inside that.
struct Module1Internals {
    static const FrameSolver& solver(const Module1& m) { return m.solver_; }
    static FrameSolver& solver(Module1& m) { return m.solver_; }
    // The stability test's estimate in the last solve that reached it.
    static double mechanismEstimate(const Module1& m) { return m.solver_.mechanism().lastEstimate(); }
    // The stability test's first stage once more, on the members of the
    // last solve: whether it settles the frame as stable.
    static bool decideMechanism(Module1& m) { return !SolverProbe::settlesStable(m.solver_); }
    // The check of the printed cells switched off.
    static void checkResults(Module1& m, bool on) { SolverProbe::checkResults(m.solver_, on); }
    // The first look at the printed cells once more, on the last run's
    // numbers, with a screen of the caller's.
    static bool screenAgain(const Module1& m, CellScreen& screen) {
        return m.solution_ && SolverProbe::screenAgain(m.solver_, m.input_, *m.solution_, screen);
    }
};

}  // namespace pf

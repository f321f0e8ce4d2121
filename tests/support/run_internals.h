#pragma once

#include "program/run_command.h"
#include "program/run_stages.h"
#include "support/solver_probe.h"

namespace pf {

// What the analysis tests and benchmarks reach inside the run: its solver,
// and through SolverProbe what lies inside that.
struct RunInternals {
    static const FrameSolver& solver(const RunStages& r) { return r.solver_; }
    static FrameSolver& solver(RunStages& r) { return r.solver_; }
    // The stability test's estimate in the last solve that reached it.
    static double mechanismEstimate(const RunStages& r) { return r.solver_.mechanism().lastEstimate(); }
    // The stability test's first stage once more, on the members of the
    // last solve: whether it leaves the frame to the exact test.
    static bool decideMechanism(RunStages& r) { return !SolverProbe::settlesStable(r.solver_); }
    // The check of the printed cells switched off: what the run printed
    // before it, for the tests that show what it catches and the benchmark
    // of its cost.
    static void checkResults(RunStages& r, bool on) { SolverProbe::checkResults(r.solver_, on); }
    // The same for every run of the command: it runs on two sets of stages
    // in turn.
    static void checkResults(RunCommand& c, bool on) {
        checkResults(c.first_, on);
        checkResults(c.second_, on);
    }
    // The first look at the printed cells once more, on the last run's
    // numbers, with a screen of the caller's.
    static bool screenAgain(const RunStages& r, CellScreen& screen) {
        return r.solution_ && SolverProbe::screenAgain(r.solver_, r.input_, *r.solution_, screen);
    }
};

}  // namespace pf

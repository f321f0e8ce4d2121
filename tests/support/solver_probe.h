#pragma once

#include "analysis/frame_solve.h"

namespace pf {

// What the tests and benchmarks reach inside a FrameSolver beside its
// stages: the check of the printed cells switched off, the first look at
// the cells and the stability test run once more on the last frame.
struct SolverProbe {
    // The check of the printed cells switched off: what the run printed
    // before it, for the tests that show what it catches and the benchmark
    // of its cost.
    static void checkResults(FrameSolver& s, bool on) { s.checkResults_ = on; }
    // A fault put into the solve in doubles: every loaded member's fixed-
    // end moments off by `kNcm` at both ends, for the tests that show the
    // check of the cells catching a wrong fixed-end force.
    static void distortFixedEndMoments(FrameSolver& s, double kNcm) { s.fixedEndFault_ = kNcm; }
    // The first look at the printed cells once more, on a solution of the
    // last frame, with a screen of the caller's.
    static bool screenAgain(const FrameSolver& s, const FrameInput& input, const FrameSolution& solution,
                            CellScreen& screen) {
        return screen.holds(input, solution, s.elements_, s.memberStiffness_, s.factor_);
    }
    // The stability test's first stage once more, on the last frame's
    // members.
    static bool settlesStable(FrameSolver& s) { return s.mechanism_.settlesStable(s.structure_); }
};

}  // namespace pf

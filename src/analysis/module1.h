#pragma once

#include <optional>

#include "analysis/frame_solve.h"
#include "analysis/table_reader.h"
#include "model/desktop.h"
#include "model/tables.h"

namespace pf {

// The analysis as the tables see it: the readers turn the node and member
// tables into a FrameInput, FRAME_SOLVE runs the solve (frame_solve.h) and
// writes the member-force table, DISP_SHOW the displacement table, CALC_EXE
// runs them all. The text steps read, show messages, format and write;
// every number comes from the solve.
class Module1 {
public:
    Module1(Tables& tables, Desktop& desktop);

    // Readers and the solve return false when they failed (and have already
    // shown their message).
    bool NODE_READ();
    bool MEMB_READ();
    // 入力に誤りがあります。, with the cell that caused it on the next line
    // when there is one (a failure the reader did not foresee has none).
    void INPUT_ERROR();
    void INPUT_ERROR(const CellFault& cause);
    // Numbers, assembles, solves and writes the member-force table (rows
    // beyond NE emptied, the current cell left on row NE, column 1); on
    // failure neither result table changes and there is no solution.
    bool FRAME_SOLVE();
    // Writes the displacement table from the last solution (rows beyond its
    // nodes emptied, the current cell left on the last row, column 3).
    // Without one it writes nothing.
    void DISP_SHOW();
    // The run command (計算 > 実行). True when every step succeeded.
    bool CALC_EXE();

    // Counts stored by the last reader; 0 before the first. A count above
    // 100 stays until the next read stores one, though its walk failed.
    int NP = 0;
    int NE = 0;

    // The model as the readers left it (the loads as the last solve read
    // them) and the last successful solve's numbers, or null when the last
    // solve failed or none ran.
    const FrameInput& input() const { return input_; }
    // The cells the last run's readers refused (at most one a table, the
    // loads' with the node table's), for the tables to stay on them.
    const std::vector<CellFault>& runFaults() const { return readFaults_; }
    const FrameSolution* solution() const { return solution_ ? &*solution_ : nullptr; }
    // When the last run (or solve) was refused as a mechanism: the nodes
    // that move in its motion (in node order) and the motion of each, for a
    // figure to draw; empty otherwise, whatever an earlier run found.
    std::vector<int> movingNodes() const;
    std::vector<NodeMotion> mechanismMotion() const;

private:
    friend struct Module1Internals;  // tests and benchmarks reach the solver

    std::optional<CellFault> readLoads();
    // The line under the solve's own messages.
    std::string supportCause() const;
    CellFault zeroLength(int member) const;
    std::vector<std::array<int, 3>> nodeEquations() const;
    void writeForceTable(const FrameSolution& s);
    void clearRowsBeyond(TextGrid& grid, int count, int& rowsShown);

    FrameInput input_;
    std::vector<CellFault> readFaults_;
    FrameSolver solver_;
    std::optional<FrameSolution> solution_;
    // The last run or solve failed as a mechanism, so the solver's finding
    // belongs to it.
    bool mechanismRefused_ = false;
    // The last row of each result table that may hold text: rows past a
    // smaller model's count are emptied without walking the whole table.
    int dispRowsShown_ = 0;
    int forceRowsShown_ = 0;

    Tables& tables_;
    Desktop& desktop_;
};

}  // namespace pf

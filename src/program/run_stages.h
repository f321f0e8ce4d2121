#pragma once

// The run over the tables, stage by stage: read the tables, solve, write the
// result tables. Each stage returns what it found instead of saying it, so
// that the desktop's 計算 > 実行 (run_command.h) shows it in a message box
// and the batch runner prints the same text on stderr, e.g.
//   入力に誤りがあります。
//   節点 2 の 荷重 Y「20kN」が読めません。

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/frame_solve.h"
#include "analysis/table_reader.h"
#include "tables/tables.h"

namespace pf {

// Why a stage refused to go on: one message box each.
struct RunRefusal {
    enum class Why {
        InputError,                 // 入力に誤りがあります。
        NothingFreeOrNothingFixed,  // 全ての支持条件を0、又は1には出来ません。
        ZeroLength,                 // 部材長を0には出来ません。
        Unstable,                   // 不安定架構です。
    };
    Why why = Why::Unstable;
    // InputError: the cell to blame (none for a failure no reader foresaw);
    // ZeroLength: the member and its end nodes.
    std::optional<CellFault> cell;
    // NothingFreeOrNothingFixed: which way the supports went wrong.
    std::string cause;

    bool operator==(const RunRefusal&) const = default;
};

// The message box text: the message users know, then the cause on a line of
// its own when there is one.
std::string messageText(const RunRefusal& refusal);

// "計算時間 M分S秒  正常終了しました。" for a run between two readings of
// the clock (seconds since midnight); a run past midnight wraps.
std::string completionMessage(int startSeconds, int endSeconds);

class RunStages {
public:
    explicit RunStages(Tables& tables);

    // The run: read the tables, solve, write the result tables, each stage
    // only when every one before it went through. What they refused, in
    // the order it is to be said; empty when the result tables are new.
    std::vector<RunRefusal> run();
    // The same without the result tables, for a run whose outputs are
    // made from the solution's printed cells alone.
    std::vector<RunRefusal> readAndSolve();

    // The three entry tables, so that each reports its own input error;
    // then the nodal loads, when all three read. A load that does not read is the solve's to
    // tell: an unstable frame is said to be one before any load is blamed.
    std::vector<RunRefusal> readTables();
    // The node table's places and supports (not its loads: a bad load does
    // not keep the node window from closing) and the member table, as the
    // confirm buttons read them. Each value is stored as soon as it reads,
    // so a walk that fails keeps what it stored before the failure.
    std::optional<RunRefusal> readNodeTable();
    std::optional<RunRefusal> readMemberTable();
    // The 部材荷重 table, its members and points checked against the node
    // and member tables as they stand; an empty 荷重数 is no loads.
    std::optional<RunRefusal> readLoadTable();
    // The frame as read, solved; on a refusal there is no solution and the
    // result tables stay as they were.
    std::optional<RunRefusal> solve();
    // The last solution's printed cells into both result tables, rows a
    // larger model left emptied first; the current cells end on the last
    // row of each table, column 1 of the member forces and column 3 of the
    // displacements. Without a solution it writes nothing.
    //
    // The rows are written in blocks, each one walk of its grid (the views
    // catch up once a block); written, when given, is told the rows of
    // both tables written so far after each block, for a desktop to repaint
    // between them.
    void writeResultTables(const std::function<void(int)>& written = {});
    // What the result tables hold, as another run left them: a command
    // that runs on one of two sets of stages writes with the other's.
    void rowsShownFrom(const RunStages& other) {
        dispRowsShown_ = other.dispRowsShown_;
        forceRowsShown_ = other.forceRowsShown_;
    }
    // The values along the loaded members into the span grid, a row each
    // in member order (部材 holds the member's number), and the rows a run
    // with more loaded members left emptied; a run without member loads
    // leaves the grid empty. Part of writeResultTables.
    void writeSpanTable();

    // Counts stored by the last read; 0 before the first. A count above its
    // table's limit stays until the next read stores one, though its walk
    // failed.
    int nodeCount() const { return nodeCount_; }
    int memberCount() const { return memberCount_; }
    int loadCount() const { return loadCount_; }
    // The model as the readers left it and the last solve's solution, or
    // null when the last solve was refused or none ran.
    const FrameInput& input() const { return input_; }
    const FrameSolution* solution() const { return solution_ ? &*solution_ : nullptr; }
    // The cells the last run refused as input errors, for the tables to
    // stay on them.
    std::vector<CellFault> runFaults() const;
    // When the last run was refused as a mechanism: the nodes that move in
    // some motion of it (in node order), and one motion of each moving
    // node, for a figure to draw; empty otherwise.
    const std::vector<int>& movingNodes() const { return movingNodes_; }
    const std::vector<NodeMotion>& mechanismMotion() const { return motion_; }

private:
    friend struct RunInternals;  // tests and benchmarks reach the solver

    std::optional<CellFault> readLoads();
    std::optional<RunRefusal> refusalOf(const SolveResult& result);
    void forgetLastRun();

    Tables& tables_;
    FrameInput input_;
    int nodeCount_ = 0;
    int memberCount_ = 0;
    int loadCount_ = 0;
    // Kept for the life of the program, so that its work arrays are reused.
    FrameSolver solver_;
    std::optional<FrameSolution> solution_;
    std::optional<CellFault> loadFault_;
    // The frame a load fault is solved without its loads; the solver reads
    // it after the solve too (its typed frame), so it lives here.
    FrameInput unloaded_;
    std::vector<RunRefusal> refusals_;
    std::vector<int> movingNodes_;
    std::vector<NodeMotion> motion_;
    // The last row of each result table that may hold text: rows past a
    // smaller model's count are emptied without walking the whole table.
    int dispRowsShown_ = 0;
    int forceRowsShown_ = 0;
};

}  // namespace pf

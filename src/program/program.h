#pragma once

#include "analysis/module1.h"
#include "files/file_commands.h"
#include "model/desktop.h"
#include "model/signal.h"
#include "model/tables.h"

namespace pf {

// The result tables hold the last good run's numbers until the next good
// run: after a failed run or an edit they describe a model the user no
// longer sees. Whoever draws or reports results asks first.
enum class ResultsState { NoRun, Current, Failed, Edited };

// Everything the program holds for its whole life: the four tables and the
// two count boxes, the flags, the analysis and the file buffers. The windows
// are views onto it. Large (the analysis arrays): allocate it on the heap.
class Program {
public:
    explicit Program(Desktop& desktop);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // 確定終了 of the node and member windows: true when the table read
    // cleanly and the window is to hide.
    bool confirmNodes();
    bool confirmMembers();

    // --- Whether the results belong to the model shown --------------------
    ResultsState resultsState() const { return resultsState_; }
    // 計算 > 実行 through the program, so that its outcome is known.
    bool run();
    // Raised after every run (new numbers, even when the state stays
    // Current) and when an edit puts current results out of date.
    Signal<> resultsStateChanged;
    // A model cell or count stored, or a model opened: one raise per cell.
    Signal<> modelChanged;
    // -------------------------------------------------------------------------

    Desktop& desktop;
    Tables tables;
    Module1 module1;
    FileCommands files;

private:
    void modelEdited();

    ResultsState resultsState_ = ResultsState::NoRun;
};

}  // namespace pf

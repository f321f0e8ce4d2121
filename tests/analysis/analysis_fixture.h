#pragma once

#include <string>
#include <vector>

#include "program/run_command.h"
#include "support/recording_desktop.h"
#include "support/run_internals.h"
#include "support/worked_examples.h"
#include "tables/tables.h"

namespace pf {
namespace test {

inline const std::string kInputError = "入力に誤りがあります。";
inline const std::string kSupportError = "全ての支持条件を0、又は1には出来ません。";
inline const std::string kZeroLength = "部材長を0には出来ません。";
inline const std::string kUnstable = "不安定架構です。";
// A message box's text: the message users know, then the cause on a line
// of its own.
inline std::string withCause(const std::string& message, const std::string& cause) {
    return message + "\n" + cause + "。";
}
inline std::string inputError(const std::string& cause) { return withCause(kInputError, cause); }

inline const std::string kDoneIn0s = "計算時間 0分0秒  正常終了しました。";

// The tables, a recording desktop and the run command, as the program holds
// them.
struct AnalysisRig {
    RecordingDesktop desktop;
    Tables tables;
    RunCommand command{tables, desktop};

    void type(const WorkedExample& ex) { typeModel(tables, ex); }
    void type(const std::string& np, const Rows& nodes, const std::string& ne, const Rows& members) {
        typeModel(tables, np, nodes, ne, members);
    }
    Rows displacements(int rows) const { return readRows(tables.dispGrid, rows, 3); }
    Rows forces(int rows) const { return readRows(tables.forceGrid, rows, 7); }
    // The run's stages without the hourglass, the clock and the completion
    // box: what they refused shown as the run shows it.
    bool solveOnly() {
        const std::vector<RunRefusal> refusals = command.stages().run();
        for (const RunRefusal& r : refusals) desktop.showMessage(messageText(r), Icon::Warning);
        return refusals.empty();
    }
};

}  // namespace test
}  // namespace pf

#include "analysis/module1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/cell_value.h"
#include "model/failure.h"
#include "model/number_format.h"

namespace pf {

namespace {

const char* const kInputErrorMessage = "入力に誤りがあります。";
const char* const kSupportMessage = "全ての支持条件を0、又は1には出来ません。";
const char* const kZeroLengthMessage = "部材長を0には出来ません。";
const char* const kUnstableMessage = "不安定架構です。";

// A coordinate typed in m becomes cm; a value near the largest double
// overflows in the conversion, which is an input error like unreadable text.
double centimetres(double metres) {
    const double cm = metres * 100;
    if (!std::isfinite(cm)) throw Failure(FailureKind::NonFinite, "coordinate too large");
    return cm;
}

// The last row holding any text, read once without walking the grid.
int lastRowWithText(const TextGrid& grid) {
    for (int r = grid.rowCount() - 1; r >= 1; --r) {
        for (int c = 1; c < grid.colCount(); ++c) {
            if (!grid.cell(r, c).empty()) return r;
        }
    }
    return 0;
}

// Rows kept for a count: as many as it says, and one more than the tables
// hold when it says more, so that the solve refuses a count a failed read
// left above 100 without a hundred thousand empty rows.
std::size_t rowsFor(int count) { return static_cast<std::size_t>(std::clamp(count, 0, 101)); }

}  // namespace

Module1::Module1(Tables& tables, Desktop& desktop)
    : dispRowsShown_(lastRowWithText(tables.dispGrid)),
      forceRowsShown_(lastRowWithText(tables.forceGrid)),
      tables_(tables),
      desktop_(desktop) {}

void Module1::INPUT_ERROR() {
    desktop_.showMessage(kInputErrorMessage, Icon::Warning);
    tables_.flags.INPUT_ERR = 1;
}

// Each value is stored as soon as it converts, so a walk that fails keeps
// what it stored before the failure; the text goes with its number.
bool Module1::NODE_READ() {
    try {
        // Stored before the walk: a count above 100 stays until the next
        // read although the walk fails at row 101.
        NP = wholeCellValue(tables_.NP_TEXT.text());
        input_.nodes.resize(rowsFor(NP));
        TextGrid& grid = tables_.nodeGrid;
        for (int k = 1; k <= NP; ++k) {
            NodeInput& n = input_.nodes[static_cast<std::size_t>(std::min(k, 101) - 1)];
            const std::string& x = grid.readCell(k, 1);
            n.x = centimetres(realCellValue(x));
            n.xText = x;
            const std::string& y = grid.readCell(k, 2);
            n.y = centimetres(realCellValue(y));
            n.yText = y;
            for (int d = 0; d < 3; ++d) n.support[static_cast<std::size_t>(d)] = wholeCellValue(grid.readCell(k, 3 + d));
        }
        return true;
    } catch (const Failure&) {
        INPUT_ERROR();
        return false;
    }
}

// E, A and I are real numbers as engineers have them (A = 1.5 cm²,
// I = 118,000 cm⁴); node numbers and end codes stay whole.
bool Module1::MEMB_READ() {
    try {
        NE = wholeCellValue(tables_.NE_TEXT.text());
        input_.members.resize(rowsFor(NE));
        TextGrid& grid = tables_.memberGrid;
        for (int m = 1; m <= NE; ++m) {
            MemberInput& mi = input_.members[static_cast<std::size_t>(std::min(m, 101) - 1)];
            mi.ni = wholeCellValue(grid.readCell(m, 1));
            mi.nj = wholeCellValue(grid.readCell(m, 2));
            const int ci = wholeCellValue(grid.readCell(m, 3));
            const int cj = wholeCellValue(grid.readCell(m, 4));
            mi.ends = endConditionOf(ci, cj);
            const std::string& e = grid.readCell(m, 5);
            mi.E = realCellValue(e);
            mi.eText = e;
            const std::string& a = grid.readCell(m, 6);
            mi.A = realCellValue(a);
            mi.aText = a;
            const std::string& i = grid.readCell(m, 7);
            mi.I = realCellValue(i);
            mi.iText = i;
        }
        return true;
    } catch (const Failure&) {
        INPUT_ERROR();
        return false;
    }
}

// The loads are read by the run, not by the node reader: an empty load cell
// fails the run, not the confirm of the node table.
void Module1::readLoads() {
    TextGrid& nodes = tables_.nodeGrid;
    for (int k = 1; k <= NP; ++k) {
        NodeInput& n = input_.nodes[static_cast<std::size_t>(k - 1)];
        for (int d = 0; d < 3; ++d) {
            const std::string& text = nodes.readCell(k, 6 + d);
            const double v = realCellValue(text);
            n.load[static_cast<std::size_t>(d)] = d == 2 ? v * 100 : v;  // kN·m to kN·cm
            n.loadText[static_cast<std::size_t>(d)] = text;
        }
        if (!std::isfinite(n.load[2])) throw Failure(FailureKind::NonFinite, "a nodal moment is not finite");
    }
}

// Every member is formatted before the first row is written, so a failure
// leaves the member-force table as the last good run left it.
void Module1::writeForceTable(const FrameSolution& s) {
    std::vector<std::array<std::string, 7>> rows(s.members.size());
    for (std::size_t m = 0; m < s.members.size(); ++m) {
        const MemberSolution& ms = s.members[m];
        for (std::size_t p = 0; p < 6; ++p) {
            const bool moment = p == 2 || p == 5;
            rows[m][p + 1] = formatFixed2(moment ? ms.local[p] / 100 : ms.local[p]);  // kN·cm to kN·m
        }
        // The length in single precision, as the table has always shown it.
        rows[m][0] = formatFixed2(static_cast<float>(ms.length) / 100.0f);  // cm to m
    }
    TextGrid& forces = tables_.forceGrid;
    const int ne = static_cast<int>(rows.size());
    clearRowsBeyond(forces, ne, forceRowsShown_);
    for (int m = 1; m <= ne; ++m) {
        const auto& row = rows[static_cast<std::size_t>(m - 1)];
        for (int p = 1; p <= 6; ++p) forces.writeCell(m, p + 1, row[static_cast<std::size_t>(p)]);
        forces.writeCell(m, 1, row[0]);
    }
}

bool Module1::FRAME_SOLVE() {
    solution_.reset();
    mechanismRefused_ = false;
    try {
        solver_.start(input_);
        solver_.numberEquations();
        solver_.formMembers();
        solver_.assemble();
        solver_.decideStability();
        readLoads();
        solver_.collectLoads();
        solver_.eliminate();
        solver_.endForces();
        solver_.reactions();
        solver_.checkResults();
        FrameSolution s = solver_.takeSolution();
        writeForceTable(s);
        solution_ = std::move(s);
        return true;
    } catch (const SolveError& e) {
        // Two causes have messages of their own; every other failure of the
        // solve is the one the user knows as an unstable frame.
        mechanismRefused_ = e.cause() == SolveFailure::Mechanism;
        switch (e.cause()) {
            case SolveFailure::NothingFreeOrNothingFixed: desktop_.showMessage(kSupportMessage, Icon::Warning); break;
            case SolveFailure::ZeroLengthMember: desktop_.showMessage(kZeroLengthMessage, Icon::Warning); break;
            default: desktop_.showMessage(kUnstableMessage, Icon::Warning); break;
        }
        return false;
    } catch (const Failure&) {
        desktop_.showMessage(kUnstableMessage, Icon::Warning);
        return false;
    }
}

// Only the rows an earlier, larger model left, and before the table is
// written, so the grid's current cell ends where the table's own walk ends.
void Module1::clearRowsBeyond(TextGrid& grid, int count, int& rowsShown) {
    for (int r = std::max(count, 0) + 1; r <= rowsShown && r < grid.rowCount(); ++r) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(r, c, "");
    }
    rowsShown = count;
}

void Module1::DISP_SHOW() {
    if (!solution_) return;
    // No message of its own; a table that cannot be written stays as it was.
    try {
    std::vector<std::array<std::string, 3>> rows;
    for (const auto& d : solution_->displacement) {
        rows.push_back({formatFixed2(d[0]), formatFixed2(d[1]), formatFixed2(d[2])});
    }
    TextGrid& grid = tables_.dispGrid;
    const int np = static_cast<int>(rows.size());
    clearRowsBeyond(grid, np, dispRowsShown_);
    for (int k = 1; k <= np; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k - 1)];
        for (int col = 1; col <= 3; ++col) grid.writeCell(k, col, row[static_cast<std::size_t>(col - 1)]);
    }
    } catch (const Failure&) {
    }
}

// The solver keeps what its last frame found until it starts the next one; a
// run whose reader failed never starts it, so the run's own mark decides.
std::vector<int> Module1::movingNodes() const {
    if (!mechanismRefused_) return {};
    return pf::movingNodes(nodeEquations(), solver_.nf(), solver_.mechanismFinding());
}

std::vector<NodeMotion> Module1::mechanismMotion() const {
    if (!mechanismRefused_) return {};
    return nodeMotions(nodeEquations(), solver_.nf(), solver_.mechanismFinding());
}

std::vector<std::array<int, 3>> Module1::nodeEquations() const {
    std::vector<std::array<int, 3>> out;
    const std::vector<int>& eq = solver_.equations();
    for (std::size_t k = 0; k + 2 < eq.size(); k += 3) out.push_back({eq[k], eq[k + 1], eq[k + 2]});
    return out;
}

bool Module1::CALC_EXE() {
    desktop_.setBusyPointer(WindowName::MAIN, true);
    tables_.flags.GRID_BUSY = 1;
    const int t0 = desktop_.clock().secondsSinceMidnight();
    // Whatever this run fails on, an earlier run's mechanism is no longer
    // what the last run found.
    mechanismRefused_ = false;

    // Both readers run so that each table reports its own input error; a
    // solve on arrays that a failed reader left half-filled would print
    // numbers for a model nobody typed.
    const bool nodesRead = NODE_READ();
    const bool membersRead = MEMB_READ();
    bool ok = nodesRead && membersRead;
    if (ok) ok = FRAME_SOLVE();
    if (ok) DISP_SHOW();

    const int t1 = desktop_.clock().secondsSinceMidnight();
    int d = t1 - t0;
    if (d < 0) d += 86400;  // the run went past midnight
    const int minutes = d / 60;
    const int seconds = d - 60 * minutes;

    desktop_.setBusyPointer(WindowName::MAIN, false);
    if (ok) {
        desktop_.showMessage("計算時間 " + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒" +
                                 "  正常終了しました。",
                             Icon::None);
    }
    tables_.flags.GRID_BUSY = 0;
    return ok;
}

}  // namespace pf

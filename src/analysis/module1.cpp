#include "analysis/module1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/failure.h"
#include "model/number_format.h"

namespace pf {

namespace {

const char* const kInputErrorMessage = "入力に誤りがあります。";
const char* const kSupportMessage = "全ての支持条件を0、又は1には出来ません。";
const char* const kZeroLengthMessage = "部材長を0には出来ません。";
const char* const kUnstableMessage = "不安定架構です。";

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

// The message stays the one users know; the cell follows on a line of its
// own, as the batch runner prints it.
void Module1::INPUT_ERROR(const CellFault& cause) {
    readFaults_.push_back(cause);
    desktop_.showMessage(std::string(kInputErrorMessage) + "\n" + describe(cause) + "。", Icon::Warning);
    tables_.flags.INPUT_ERR = 1;
}

// Each value is stored as soon as it reads, so a walk that fails keeps what
// it stored before the failure; the text goes with its number.
bool Module1::NODE_READ() {
    std::vector<CellFault> faults;
    try {
        const CountRead count = readCount(CellFault::Table::Nodes, tables_.NP_TEXT.text());
        if (!count.value) {
            INPUT_ERROR(*count.fault);
            return false;
        }
        // Stored before the walk: a count above 100 stays until the next
        // read although the walk fails after row 100.
        NP = *count.value;
        if (NP < 0) {
            INPUT_ERROR(*count.fault);
            return false;
        }
        input_.nodes.resize(rowsFor(NP));
        TableReader reader(tables_.nodeGrid, CellFault::Table::Nodes, faults);
        for (int k = 1; k <= std::min(NP, kMaxRows); ++k) {
            if (!reader.nodePlace(k, input_.nodes[static_cast<std::size_t>(k - 1)])) {
                INPUT_ERROR(faults.front());
                return false;
            }
        }
        // Rows 1..100 first, as the walk has always gone: a bad cell among
        // them is the first thing said.
        if (count.fault) {
            INPUT_ERROR(*count.fault);
            return false;
        }
        return true;
    } catch (const Failure&) {
        INPUT_ERROR();
        return false;
    }
}

bool Module1::MEMB_READ() {
    std::vector<CellFault> faults;
    try {
        const CountRead count = readCount(CellFault::Table::Members, tables_.NE_TEXT.text());
        if (!count.value) {
            INPUT_ERROR(*count.fault);
            return false;
        }
        NE = *count.value;
        if (NE < 0) {
            INPUT_ERROR(*count.fault);
            return false;
        }
        input_.members.resize(rowsFor(NE));
        // The nodes as the node table stands now: the confirm of the member
        // table reads it no less than the run, which has just read it.
        const std::optional<int> nodes = nodesInTable(tables_);
        TableReader reader(tables_.memberGrid, CellFault::Table::Members, faults);
        for (int m = 1; m <= std::min(NE, kMaxRows); ++m) {
            if (!reader.member(m, input_.members[static_cast<std::size_t>(m - 1)], nodes)) {
                INPUT_ERROR(faults.front());
                return false;
            }
        }
        if (count.fault) {
            INPUT_ERROR(*count.fault);
            return false;
        }
        return true;
    } catch (const Failure&) {
        INPUT_ERROR();
        return false;
    }
}

// The loads are read by the run, not by the node reader: a load that does
// not read fails the run, not the confirm of the node table. It is an input
// error all the same, said as such, with its cell.
std::optional<CellFault> Module1::readLoads() {
    std::vector<CellFault> faults;
    TableReader reader(tables_.nodeGrid, CellFault::Table::Nodes, faults);
    // The rows the node reader sized: a count a failed read left above them
    // never reaches here, as the numbering refuses it first.
    const int rows = std::min(NP, static_cast<int>(input_.nodes.size()));
    for (int k = 1; k <= rows; ++k) {
        if (!reader.nodeLoads(k, input_.nodes[static_cast<std::size_t>(k - 1)])) return faults.front();
    }
    return std::nullopt;
}

// Which way the supports went wrong: nothing to solve for, or nothing to
// hold the frame.
std::string Module1::supportCause() const {
    if (input_.nodes.empty()) return "節点がありません";
    if (solver_.nf() == 0) return "全ての支持条件が 1 で、動ける変位がありません";
    return "全ての支持条件が 0 で、架構を支える支点がありません";
}

CellFault Module1::zeroLength(int member) const {
    CellFault f{CellFault::Table::Members, member, 0, CellFault::Why::ZeroLength, ""};
    if (member >= 1 && member <= static_cast<int>(input_.members.size())) {
        f.ni = input_.members[static_cast<std::size_t>(member - 1)].ni;
        f.nj = input_.members[static_cast<std::size_t>(member - 1)].nj;
    }
    return f;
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
        // The exact length of the member as typed, rounded: the same figure
        // as the single-precision one the table once showed for every
        // ordinary member, and right for one far from the origin.
        rows[m][0] = ms.lengthCell;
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
        if (const std::optional<CellFault> load = readLoads()) {
            INPUT_ERROR(*load);
            return false;
        }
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
            case SolveFailure::NothingFreeOrNothingFixed:
                desktop_.showMessage(std::string(kSupportMessage) + "\n" + supportCause() + "。", Icon::Warning);
                break;
            case SolveFailure::ZeroLengthMember:
                desktop_.showMessage(std::string(kZeroLengthMessage) + "\n" + describe(zeroLength(e.member())) + "。",
                                     Icon::Warning);
                break;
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
    readFaults_.clear();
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
        desktop_.showMessage(
            "計算時間 " + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒" + "  正常終了しました。",
            Icon::None);
    }
    tables_.flags.GRID_BUSY = 0;
    return ok;
}

}  // namespace pf

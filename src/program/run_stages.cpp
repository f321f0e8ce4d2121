#include "program/run_stages.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tables/failure.h"

namespace pf {

namespace {

const char* const kInputErrorMessage = "入力に誤りがあります。";
const char* const kSupportMessage = "全ての支持条件を0、又は1には出来ません。";
const char* const kZeroLengthMessage = "部材長を0には出来ません。";
const char* const kUnstableMessage = "不安定架構です。";

// The last row holding any text, read once without walking the grid.
int lastRowWithText(const TextGrid& grid) {
    for (int r = grid.rowsInUse(); r >= 1; --r) {
        for (int c = 1; c < grid.colCount(); ++c) {
            if (!grid.cell(r, c).empty()) return r;
        }
    }
    return 0;
}

// Rows kept for a count: as many as it says, and one more than its table
// holds when it says more, so that the solve refuses a count a failed read
// left above the limit (32767, say) without keeping that many empty rows.
std::size_t rowsFor(int count, int limit) { return static_cast<std::size_t>(std::clamp(count, 0, limit + 1)); }

RunRefusal inputError(std::optional<CellFault> cell) { return {RunRefusal::Why::InputError, std::move(cell), ""}; }

// Only the rows an earlier, larger model left, and before the table is
// written, so the grid's current cell ends where the table's own walk ends.
void clearRowsBeyond(TextGrid& grid, int count, int& rowsShown) {
    for (int r = std::max(count, 0) + 1; r <= rowsShown && r < grid.rowCount(); ++r) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(r, c, "");
    }
    rowsShown = count;
}

// Which way the supports went wrong: nothing to solve for, or nothing to
// hold the frame. The reader lets only codes of 0 and 1 through.
std::string supportCause(const FrameInput& input) {
    if (input.nodes.empty()) return "節点がありません";
    const bool allFixed = std::all_of(input.nodes.begin(), input.nodes.end(), [](const NodeInput& n) {
        return std::all_of(n.support.begin(), n.support.end(), [](int code) { return code == 1; });
    });
    if (allFixed) return "全ての支持条件が 1 で、動ける変位がありません";
    return "全ての支持条件が 0 で、架構を支える支点がありません";
}

}  // namespace

std::string messageText(const RunRefusal& r) {
    const auto withCause = [](const char* message, const std::string& cause) {
        return std::string(message) + "\n" + cause + "。";
    };
    switch (r.why) {
        case RunRefusal::Why::InputError:
            return r.cell ? withCause(kInputErrorMessage, describe(*r.cell)) : kInputErrorMessage;
        case RunRefusal::Why::NothingFreeOrNothingFixed: return withCause(kSupportMessage, r.cause);
        case RunRefusal::Why::ZeroLength:
            return r.cell ? withCause(kZeroLengthMessage, describe(*r.cell)) : kZeroLengthMessage;
        case RunRefusal::Why::Unstable: break;
    }
    return kUnstableMessage;
}

std::string completionMessage(int startSeconds, int endSeconds) {
    int d = endSeconds - startSeconds;
    if (d < 0) d += 86400;  // the run went past midnight
    const int minutes = d / 60;
    const int seconds = d - 60 * minutes;
    return "計算時間 " + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒" + "  正常終了しました。";
}

RunStages::RunStages(Tables& tables)
    : tables_(tables),
      dispRowsShown_(lastRowWithText(tables.dispGrid)),
      forceRowsShown_(lastRowWithText(tables.forceGrid)) {}

std::vector<RunRefusal> RunStages::run() {
    const std::vector<RunRefusal> refusals = readAndSolve();
    if (refusals.empty()) writeResultTables();
    return refusals;
}

std::vector<RunRefusal> RunStages::readAndSolve() {
    std::vector<RunRefusal> refusals = readTables();
    if (refusals.empty()) {
        if (const std::optional<RunRefusal> r = solve()) refusals.push_back(*r);
    }
    return refusals;
}

void RunStages::forgetLastRun() {
    refusals_.clear();
    loadFault_.reset();
    movingNodes_.clear();
    motion_.clear();
}

std::vector<RunRefusal> RunStages::readTables() {
    forgetLastRun();
    // A solve on arrays that a failed reader left half-filled would print
    // numbers for a model nobody typed: every reader runs, and the nodal
    // loads only after all of them.
    if (const std::optional<RunRefusal> r = readNodeTable()) refusals_.push_back(*r);
    if (const std::optional<RunRefusal> r = readMemberTable()) refusals_.push_back(*r);
    if (const std::optional<RunRefusal> r = readLoadTable()) refusals_.push_back(*r);
    if (refusals_.empty()) {
        try {
            loadFault_ = readLoads();
        } catch (const Failure&) {
            refusals_.push_back(inputError(std::nullopt));
        }
    }
    return refusals_;
}

std::optional<RunRefusal> RunStages::readNodeTable() {
    std::vector<CellFault> faults;
    try {
        const CountRead count = readCount(CellFault::Table::Nodes, tables_.nodeCountText.text());
        if (!count.value) return inputError(count.fault);
        // Stored before the walk: a count above the limit stays until the
        // next read although the walk fails after the table's last row.
        nodeCount_ = *count.value;
        if (nodeCount_ < 0) return inputError(count.fault);
        input_.nodes.resize(rowsFor(nodeCount_, kMaxNodes));
        TableReader reader(tables_.nodeGrid, CellFault::Table::Nodes, faults);
        for (int k = 1; k <= std::min(nodeCount_, kMaxNodes); ++k) {
            if (!reader.nodePlace(k, input_.nodes[static_cast<std::size_t>(k - 1)])) return inputError(faults.front());
        }
        // The table's rows first, as the walk has always gone: a bad cell
        // among them is the first thing said.
        if (count.fault) return inputError(count.fault);
        return std::nullopt;
    } catch (const Failure&) {
        return inputError(std::nullopt);
    }
}

std::optional<RunRefusal> RunStages::readMemberTable() {
    std::vector<CellFault> faults;
    try {
        const CountRead count = readCount(CellFault::Table::Members, tables_.memberCountText.text());
        if (!count.value) return inputError(count.fault);
        memberCount_ = *count.value;
        if (memberCount_ < 0) return inputError(count.fault);
        input_.members.resize(rowsFor(memberCount_, kMaxMembers));
        // The nodes as the node table stands now: the confirm of the member
        // table reads it no less than the run, which has just read it.
        const std::optional<int> nodes = nodesInTable(tables_);
        TableReader reader(tables_.memberGrid, CellFault::Table::Members, faults);
        for (int m = 1; m <= std::min(memberCount_, kMaxMembers); ++m) {
            if (!reader.member(m, input_.members[static_cast<std::size_t>(m - 1)], nodes)) {
                return inputError(faults.front());
            }
        }
        if (count.fault) return inputError(count.fault);
        return std::nullopt;
    } catch (const Failure&) {
        return inputError(std::nullopt);
    }
}

std::optional<RunRefusal> RunStages::readLoadTable() {
    std::vector<CellFault> faults;
    try {
        const CountRead count = readCount(CellFault::Table::Loads, tables_.loadCountText.text());
        if (!count.value) return inputError(count.fault);
        loadCount_ = *count.value;
        if (loadCount_ < 0) return inputError(count.fault);
        input_.memberLoads.assign(rowsFor(loadCount_, kMaxMemberLoads), MemberLoadInput{});
        TableReader reader(tables_.memberLoadGrid, CellFault::Table::Loads, faults);
        for (int r = 1; r <= std::min(loadCount_, kMaxMemberLoads); ++r) {
            if (!reader.memberLoad(r, input_.memberLoads[static_cast<std::size_t>(r - 1)], tables_)) {
                return inputError(faults.front());
            }
        }
        if (count.fault) return inputError(count.fault);
        return std::nullopt;
    } catch (const Failure&) {
        return inputError(std::nullopt);
    }
}

std::optional<CellFault> RunStages::readLoads() {
    std::vector<CellFault> faults;
    TableReader reader(tables_.nodeGrid, CellFault::Table::Nodes, faults);
    const int rows = std::min(nodeCount_, static_cast<int>(input_.nodes.size()));
    for (int k = 1; k <= rows; ++k) {
        if (!reader.nodeLoads(k, input_.nodes[static_cast<std::size_t>(k - 1)])) return faults.front();
    }
    return std::nullopt;
}

std::optional<RunRefusal> RunStages::solve() {
    if (solution_) solver_.recycle(std::move(*solution_));
    solution_.reset();
    movingNodes_.clear();
    motion_.clear();
    std::optional<RunRefusal> refusal;
    if (loadFault_) {
        // A load that does not read has always been said after the frame was
        // found to stand: an unstable frame with a bad load is 不安定架構です。.
        // The loads take no part in anything decided before that, and with
        // none nothing after it can fail, so the frame without its loads
        // gives the verdict the load waits for.
        unloaded_ = input_;
        for (NodeInput& n : unloaded_.nodes) {
            n.load = {};
            n.loadText = {"0", "0", "0"};
        }
        refusal = refusalOf(solver_.solve(unloaded_));
        if (!refusal) refusal = inputError(loadFault_);
    } else {
        SolveResult result = solver_.solve(input_);
        refusal = refusalOf(result);
        if (result.solution) solution_ = std::move(result.solution);
    }
    if (refusal) refusals_.push_back(*refusal);
    return refusal;
}

std::optional<RunRefusal> RunStages::refusalOf(const SolveResult& result) {
    if (result.ok()) return std::nullopt;
    switch (result.failure) {
        case SolveFailure::NothingFreeOrNothingFixed:
            return RunRefusal{RunRefusal::Why::NothingFreeOrNothingFixed, std::nullopt, supportCause(input_)};
        case SolveFailure::ZeroLengthMember: {
            CellFault f{CellFault::Table::Members, result.member, 0, CellFault::Why::ZeroLength, ""};
            if (result.member >= 1 && result.member <= static_cast<int>(input_.members.size())) {
                f.ni = input_.members[static_cast<std::size_t>(result.member - 1)].ni;
                f.nj = input_.members[static_cast<std::size_t>(result.member - 1)].nj;
            }
            return RunRefusal{RunRefusal::Why::ZeroLength, f, ""};
        }
        case SolveFailure::Mechanism:
            movingNodes_ = result.moving;
            motion_ = result.motion;
            break;
        // Found only once the loads are in: with none, the frame stands.
        case SolveFailure::Unprintable:
            if (loadFault_) return std::nullopt;
            break;
        // Every other failure is the one users know as an unstable frame.
        default: break;
    }
    return RunRefusal{RunRefusal::Why::Unstable, std::nullopt, ""};
}

void RunStages::writeResultTables(const std::function<void(int)>& written) {
    if (!solution_) return;
    // About 5 ms of writing a block with the windows shown.
    constexpr int kRowsPerBlock = 250;
    const PrintedResults& printed = solution_->printed;
    int rowsWritten = 0;
    const auto blockWritten = [&written, &rowsWritten](int rows) {
        rowsWritten += rows;
        if (written) written(rowsWritten);
    };
    TextGrid& forces = tables_.forceGrid;
    const int ne = static_cast<int>(printed.member.size());
    {
        const TextGrid::Walk walk(forces);
        clearRowsBeyond(forces, ne, forceRowsShown_);
    }
    for (int first = 1; first <= ne; first += kRowsPerBlock) {
        const int last = std::min(ne, first + kRowsPerBlock - 1);
        {
            const TextGrid::Walk walk(forces);
            for (int m = first; m <= last; ++m) {
                const auto& row = printed.member[static_cast<std::size_t>(m - 1)];
                // The forces first and the length last, as the table has
                // always been walked.
                for (int c = 2; c <= 7; ++c) forces.writeCell(m, c, row[static_cast<std::size_t>(c - 1)]);
                forces.writeCell(m, 1, row[0]);
            }
        }
        blockWritten(last - first + 1);
    }
    TextGrid& disp = tables_.dispGrid;
    const int np = static_cast<int>(printed.displacement.size());
    {
        const TextGrid::Walk walk(disp);
        clearRowsBeyond(disp, np, dispRowsShown_);
    }
    for (int first = 1; first <= np; first += kRowsPerBlock) {
        const int last = std::min(np, first + kRowsPerBlock - 1);
        {
            const TextGrid::Walk walk(disp);
            for (int k = first; k <= last; ++k) {
                const auto& row = printed.displacement[static_cast<std::size_t>(k - 1)];
                for (int c = 1; c <= 3; ++c) disp.writeCell(k, c, row[static_cast<std::size_t>(c - 1)]);
            }
        }
        blockWritten(last - first + 1);
    }
    writeSpanTable();
}

void RunStages::writeSpanTable() {
    if (!solution_) return;
    const std::vector<PrintedResults::SpanCells>& span = solution_->printed.span;
    TextGrid& grid = tables_.spanGrid;
    const int rows = static_cast<int>(span.size());
    int shown = lastRowWithText(grid);
    clearRowsBeyond(grid, rows, shown);
    for (int r = 1; r <= rows && r < grid.rowCount(); ++r) {
        const PrintedResults::SpanCells& row = span[static_cast<std::size_t>(r - 1)];
        grid.writeCell(r, 1, std::to_string(row.member));
        for (int c = 2; c <= 4; ++c) grid.writeCell(r, c, row.cells[static_cast<std::size_t>(c - 2)]);
    }
}

std::vector<CellFault> RunStages::runFaults() const {
    std::vector<CellFault> out;
    for (const RunRefusal& r : refusals_) {
        if (r.why == RunRefusal::Why::InputError && r.cell) out.push_back(*r.cell);
    }
    return out;
}

}  // namespace pf

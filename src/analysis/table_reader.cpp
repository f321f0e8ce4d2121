#include "analysis/table_reader.h"

#include <cmath>
#include <string_view>

#include "tables/cell_value.h"
#include "tables/failure.h"
#include "tables/table_layouts.h"

namespace pf {

bool blankCell(std::string_view text) {
    // The ideographic space is a blank to the cell grammar too.
    std::string_view s = text;
    for (;;) {
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string_view::npos) return true;
        s.remove_prefix(first);
        if (s.substr(0, 3) != "\u3000") return false;
        s.remove_prefix(3);
    }
}

namespace {

std::optional<double> realOf(std::string_view text) {
    try {
        return realCellValue(text);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The grid headings without their padding: "荷重 Y", "E(kN/cm2)".
std::string heading(std::string_view format, int col) {
    std::string_view s = format.substr(0, format.find(';'));
    for (int c = 0; c < col; ++c) {
        const auto bar = s.find('|');
        if (bar == std::string_view::npos) return {};
        s.remove_prefix(bar + 1);
    }
    s = s.substr(0, s.find('|'));
    // The padding sets the column's width; in a sentence one blank will do
    // ("A  (cm2)" reads "A (cm2)").
    std::string out;
    for (const char ch : s) {
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += ch;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

CellFault::Why unreadable(std::string_view text) {
    return blankCell(text) ? CellFault::Why::Empty : CellFault::Why::NotANumber;
}

}  // namespace

std::string describe(const CellFault& f) {
    using Why = CellFault::Why;
    const bool nodes = f.table == CellFault::Table::Nodes;
    const std::string table = nodes ? "節点" : "部材";
    const std::string quoted = "「" + f.text + "」";
    if (f.row == 0) {
        const std::string count = table + "数";
        switch (f.why) {
            case Why::Empty: return count + "が空欄です";
            case Why::CountRange: {
                const std::optional<double> v = realOf(f.text);
                const std::string limit = std::to_string(tableLimit(f.table));
                if (v && *v > 0) return count + quoted + "は上限の " + limit + " を超えています";
                return count + quoted + "は 0〜" + limit + " の範囲外です";
            }
            default: return count + quoted + "が読めません";
        }
    }
    const std::string row = table + " " + std::to_string(f.row);
    const std::string col = heading(nodes ? nodeGridFormat() : memberGridFormat(), f.col);
    switch (f.why) {
        case Why::Empty: return row + " の " + col + " が空欄です";
        case Why::EmptyRow: return row + " が空欄です";
        case Why::TooLarge: return row + " の " + col + quoted + "は大きすぎます";
        case Why::NotACode: return row + " の " + col + quoted + "は 0 でも 1 でもありません";
        case Why::NoSuchNode: {
            std::string line = row + " の " + col + ": 節点 " + f.text + " はありません";
            if (f.nodeCount > 0) line += "（節点数 " + std::to_string(f.nodeCount) + "）";
            return line;
        }
        case Why::ZeroLength:
            if (f.ni == f.nj) return row + " の両端が同じ節点 " + std::to_string(f.ni) + " です";
            return row + " の両端（節点 " + std::to_string(f.ni) + " と節点 " + std::to_string(f.nj) +
                   "）が同じ位置にあります";
        default: return row + " の " + col + quoted + "が読めません";
    }
}

CountRead readCount(CellFault::Table table, const std::string& text) {
    CountRead read;
    const auto fault = [&](CellFault::Why why) { return CellFault{table, 0, 0, why, text}; };
    const std::optional<double> v = realOf(text);
    if (!v) {
        read.fault = fault(unreadable(text));
        return read;
    }
    // A count the tables cannot hold is said to be that, whether or not it
    // also fits the whole numbers the count is stored as.
    try {
        read.value = wholeCellValue(text);
    } catch (const Failure&) {
    }
    const double n = roundHalfEven(*v);
    if (n < 0 || n > tableLimit(table)) read.fault = fault(CellFault::Why::CountRange);
    return read;
}

int tableLimit(CellFault::Table table) { return table == CellFault::Table::Nodes ? kMaxNodes : kMaxMembers; }

std::optional<int> nodesInTable(const Tables& tables) {
    const CountRead count = readCount(CellFault::Table::Nodes, tables.nodeCountText.text());
    if (!count.value || count.fault) return std::nullopt;
    return count.value;
}

TableReader::TableReader(TextGrid& grid, CellFault::Table table, std::vector<CellFault>& faults)
    : grid_(grid), walked_(&grid), table_(table), faults_(faults) {}

TableReader::TableReader(const TextGrid& grid, CellFault::Table table, std::vector<CellFault>& faults)
    : grid_(grid), walked_(nullptr), table_(table), faults_(faults) {}

const std::string& TableReader::cell(int row, int col) {
    return walked_ ? walked_->readCell(row, col) : grid_.cell(row, col);
}

bool TableReader::refuse(int row, int col, CellFault::Why why, const std::string& text, int nodeCount) {
    CellFault f{table_, row, col, why, text};
    f.nodeCount = nodeCount;
    faults_.push_back(std::move(f));
    return !walked_;
}

// A real cell times scale (m to cm, kN·m to kN·cm); a product that
// overflows is as much a fault of the cell as text that does not read.
std::optional<double> TableReader::real(int row, int col, double scale) {
    const std::string& text = cell(row, col);
    const std::optional<double> v = realOf(text);
    if (!v) {
        refuse(row, col, unreadable(text), text);
        return std::nullopt;
    }
    const double scaled = *v * scale;
    if (!std::isfinite(scaled)) {
        refuse(row, col, CellFault::Why::TooLarge, text);
        return std::nullopt;
    }
    return scaled;
}

// Support and end codes are 0 (free, pinned) or 1 (fixed, rigid), read as
// whole values: 0.9 is 1. Anything else would be numbered as free and fixed
// at once and end the run as an unstable frame, or quietly make a member a
// bar.
std::optional<int> TableReader::code(int row, int col) {
    const std::string& text = cell(row, col);
    const std::optional<double> v = realOf(text);
    if (!v) {
        refuse(row, col, unreadable(text), text);
        return std::nullopt;
    }
    const double c = roundHalfEven(*v);
    if (c != 0 && c != 1) {
        refuse(row, col, CellFault::Why::NotACode, text);
        return std::nullopt;
    }
    return static_cast<int>(c);
}

// A node number, whole; one the node table does not hold (or, when the
// node count is unknown, one outside the whole numbers) names no node.
std::optional<int> TableReader::endNode(int row, int col, std::optional<int> nodeCount) {
    const std::string& text = cell(row, col);
    const std::optional<double> v = realOf(text);
    if (!v) {
        refuse(row, col, unreadable(text), text);
        return std::nullopt;
    }
    // The whole value as wholeCellValue() gives it, from the value just
    // read rather than from the text read again.
    std::optional<int> k;
    if (const double r = roundHalfEven(*v); r >= -32768.0 && r <= 32767.0) k = static_cast<int>(r);
    if (!k || (nodeCount && (*k < 1 || *k > *nodeCount))) {
        refuse(row, col, CellFault::Why::NoSuchNode, text, nodeCount.value_or(0));
        return std::nullopt;
    }
    return k;
}

bool TableReader::nodePlace(int k, NodeInput& node) {
    const std::size_t before = faults_.size();
    const auto stop = [&] { return walked_ && faults_.size() > before; };
    if (const auto x = real(k, 1, 100)) {
        node.x = *x;
        node.xText = grid_.cell(k, 1);
    }
    if (stop()) return false;
    if (const auto y = real(k, 2, 100)) {
        node.y = *y;
        node.yText = grid_.cell(k, 2);
    }
    if (stop()) return false;
    for (int d = 0; d < 3; ++d) {
        if (const auto c = code(k, 3 + d)) node.support[static_cast<std::size_t>(d)] = *c;
        if (stop()) return false;
    }
    return faults_.size() == before;
}

bool TableReader::nodeLoads(int k, NodeInput& node) {
    const std::size_t before = faults_.size();
    for (int d = 0; d < 3; ++d) {
        const auto p = real(k, 6 + d, d == 2 ? 100 : 1);  // kN·m to kN·cm
        if (p) {
            node.load[static_cast<std::size_t>(d)] = *p;
            node.loadText[static_cast<std::size_t>(d)] = grid_.cell(k, 6 + d);
        }
        if (walked_ && faults_.size() > before) return false;
    }
    return faults_.size() == before;
}

// E, A and I are real numbers as engineers have them (A = 1.5 cm²,
// I = 118,000 cm⁴); node numbers and end codes stay whole.
bool TableReader::member(int m, MemberInput& mi, std::optional<int> nodeCount) {
    const std::size_t before = faults_.size();
    const auto stop = [&] { return walked_ && faults_.size() > before; };
    const std::optional<int> ni = endNode(m, 1, nodeCount);
    if (ni) mi.ni = *ni;
    if (stop()) return false;
    const std::optional<int> nj = endNode(m, 2, nodeCount);
    if (nj) mi.nj = *nj;
    if (stop()) return false;
    const std::optional<int> ci = code(m, 3);
    if (stop()) return false;
    const std::optional<int> cj = code(m, 4);
    if (stop()) return false;
    if (ci && cj) mi.ends = endConditionOf(*ci, *cj);
    double* const values[3] = {&mi.E, &mi.A, &mi.I};
    std::string* const texts[3] = {&mi.eText, &mi.aText, &mi.iText};
    for (int c = 0; c < 3; ++c) {
        if (const auto v = real(m, 5 + c, 1)) {
            *values[c] = *v;
            *texts[c] = grid_.cell(m, 5 + c);
        }
        if (stop()) return false;
    }
    return faults_.size() == before;
}

}  // namespace pf

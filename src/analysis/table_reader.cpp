#include "analysis/table_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "tables/cell_value.h"
#include "tables/failure.h"
#include "tables/float_chars.h"
#include "tables/number_format.h"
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

namespace {

const char* tableName(CellFault::Table table) {
    switch (table) {
        case CellFault::Table::Nodes: return "節点";
        case CellFault::Table::Members: return "部材";
        case CellFault::Table::Loads: return "部材荷重";
    }
    return "";
}

const char* countName(CellFault::Table table) {
    switch (table) {
        case CellFault::Table::Nodes: return "節点数";
        case CellFault::Table::Members: return "部材数";
        case CellFault::Table::Loads: return "荷重数";
    }
    return "";
}

std::string formatOf(CellFault::Table table) {
    switch (table) {
        case CellFault::Table::Nodes: return nodeGridFormat();
        case CellFault::Table::Members: return memberGridFormat();
        case CellFault::Table::Loads: return memberLoadGridFormat();
    }
    return {};
}

// The load table's columns.
constexpr int kLoadMember = 1, kLoadKind = 2, kLoadDirection = 3, kLoadValue1 = 4, kLoadValue2 = 5, kLoadA = 6;

}  // namespace

std::string describe(const CellFault& f) {
    using Why = CellFault::Why;
    const bool loads = f.table == CellFault::Table::Loads;
    const std::string table = tableName(f.table);
    const std::string quoted = "「" + f.text + "」";
    if (f.row == 0) {
        const std::string count = countName(f.table);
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
    const std::string col = heading(formatOf(f.table), f.col);
    switch (f.why) {
        case Why::Empty: return row + " の " + col + " が空欄です";
        case Why::EmptyRow: return row + " が空欄です";
        case Why::TooLarge: return row + " の " + col + quoted + "は大きすぎます";
        case Why::NotACode:
            if (loads) {
                const char* codes = f.col == kLoadKind ? "1〜4" : "1〜3";
                return row + " の " + col + quoted + "は " + codes + " のどれでもありません";
            }
            return row + " の " + col + quoted + "は 0 でも 1 でもありません";
        case Why::NoSuchNode: {
            std::string line = row + " の " + col + ": 節点 " + f.text + " はありません";
            if (f.nodeCount > 0) line += "（節点数 " + std::to_string(f.nodeCount) + "）";
            return line;
        }
        case Why::NoSuchMember: {
            std::string line = row + " の " + col + ": 部材 " + f.text + " はありません";
            if (f.memberCount > 0) line += "（部材数 " + std::to_string(f.memberCount) + "）";
            return line;
        }
        case Why::NotUsed:
            if (f.col == kLoadA) return row + " の " + col + quoted + "は 集中（種類 2）にしか使えません";
            return row + " の " + col + quoted + "は 台形（種類 3）にしか使えません";
        case Why::PointOutside: {
            const std::optional<double> a = realOf(f.text);
            if (a && *a < 0) return row + " の " + col + quoted + "が負です（I 端からの距離）";
            return row + " の " + col + quoted + "は部材 " + std::to_string(f.member) + " の長さ " + f.lengthText +
                   " m を超えています";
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
    // Most models carry no member loads: the box is left as it opens.
    if (table == CellFault::Table::Loads && blankCell(text)) {
        read.value = 0;
        return read;
    }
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
    // The load table's 40,000 rows lie beyond the 16-bit whole numbers of
    // the other cells: a count within its table is its value.
    if (!read.value && n >= 0 && n <= tableLimit(table)) read.value = static_cast<int>(n);
    if (n < 0 || n > tableLimit(table)) read.fault = fault(CellFault::Why::CountRange);
    return read;
}

int tableLimit(CellFault::Table table) {
    switch (table) {
        case CellFault::Table::Nodes: return kMaxNodes;
        case CellFault::Table::Members: return kMaxMembers;
        case CellFault::Table::Loads: return kMaxMemberLoads;
    }
    return 0;
}

std::optional<int> nodesInTable(const Tables& tables) {
    const CountRead count = readCount(CellFault::Table::Nodes, tables.nodeCountText.text());
    if (!count.value || count.fault) return std::nullopt;
    return count.value;
}

std::optional<int> membersInTable(const Tables& tables) {
    const CountRead count = readCount(CellFault::Table::Members, tables.memberCountText.text());
    if (!count.value || count.fault) return std::nullopt;
    return count.value;
}

namespace {

// A whole number as the readers take node and member numbers: rounded half
// to even, within the 16-bit range they have always had.
std::optional<int> wholeNumber(double v) {
    if (const double r = roundHalfEven(v); r >= -32768.0 && r <= 32767.0) return static_cast<int>(r);
    return std::nullopt;
}

// The node a member end names, read in place; nothing when it does not read
// or names no node.
std::optional<int> endNodeInPlace(const Tables& tables, int m, int col, int nodeCount) {
    const std::optional<double> v = realOf(tables.memberGrid.cell(m, col));
    if (!v) return std::nullopt;
    const std::optional<int> k = wholeNumber(*v);
    if (!k || *k < 1 || *k > nodeCount) return std::nullopt;
    return k;
}

// A non-negative value with `decimals` (2 or more) decimals, written by the
// tables' own formatter rather than printf, which follows the process
// locale: Qt takes it from the environment, and a German one would write
// the length 6,00.
std::string fixedText(double v, int decimals) {
    std::string s = formatFixed2Shifted(v, decimals - 2);
    s.erase(s.find('.'), 1);
    const std::size_t places = static_cast<std::size_t>(decimals);
    if (s.size() <= places) s.insert(0, places + 1 - s.size(), '0');
    s.insert(s.size() - places, 1, '.');
    return s;
}

// The length in m as the member table prints it, with more decimals when
// two would make a point just beyond it seem on it (5.999 against 6).
std::string lengthText(const ExactDecimal& squared, double a) {
    double length = std::sqrt(squared.toDouble());
    // A square beyond the doubles (a member over 1.3e154 m, which only the
    // figure's reading of a refused node table can meet) is taken in two
    // steps; the formatter refuses what is not finite.
    if (!std::isfinite(length)) length = std::sqrt(squared.timesPowerOfTen(-400).toDouble()) * 1e200;
    if (!std::isfinite(length)) return "∞";
    std::string text;
    for (int decimals = 2; decimals <= 6; ++decimals) {
        text = fixedText(length, decimals);
        double shown = 0;
        fromChars(text.data(), text.data() + text.size(), shown);
        if (shown < a) break;
    }
    return text;
}

}  // namespace

std::optional<ExactDecimal> squaredLength(const Tables& tables, int m) {
    const std::optional<int> nodes = nodesInTable(tables);
    const std::optional<int> members = membersInTable(tables);
    if (!nodes || !members || m < 1 || m > std::min(*members, kMaxMembers)) return std::nullopt;
    const std::optional<int> ni = endNodeInPlace(tables, m, 1, std::min(*nodes, kMaxNodes));
    const std::optional<int> nj = endNodeInPlace(tables, m, 2, std::min(*nodes, kMaxNodes));
    if (!ni || !nj) return std::nullopt;
    const auto coordinate = [&](int k, int col) { return ExactDecimal::parse(tables.nodeGrid.cell(k, col)); };
    const std::optional<ExactDecimal> xi = coordinate(*ni, 1), yi = coordinate(*ni, 2);
    const std::optional<ExactDecimal> xj = coordinate(*nj, 1), yj = coordinate(*nj, 2);
    if (!xi || !yi || !xj || !yj) return std::nullopt;
    const ExactDecimal dx = *xj - *xi;
    const ExactDecimal dy = *yj - *yi;
    return dx * dx + dy * dy;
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
    const std::optional<int> k = wholeNumber(*v);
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

// A kind (1-4) or a direction (1-3), whole like the other codes.
std::optional<int> TableReader::loadCode(int row, int col, int last) {
    const std::string& text = cell(row, col);
    const std::optional<double> v = realOf(text);
    if (!v) {
        refuse(row, col, unreadable(text), text);
        return std::nullopt;
    }
    const double c = roundHalfEven(*v);
    if (c < 1 || c > last) {
        refuse(row, col, CellFault::Why::NotACode, text);
        return std::nullopt;
    }
    return static_cast<int>(c);
}

std::optional<int> TableReader::loadedMember(int row, int col, std::optional<int> memberCount) {
    const std::string& text = cell(row, col);
    const std::optional<double> v = realOf(text);
    if (!v) {
        refuse(row, col, unreadable(text), text);
        return std::nullopt;
    }
    const std::optional<int> m = wholeNumber(*v);
    if (!m || *m < 1 || (memberCount && *m > *memberCount)) {
        CellFault f{table_, row, col, CellFault::Why::NoSuchMember, text};
        f.memberCount = memberCount.value_or(0);
        faults_.push_back(std::move(f));
        return std::nullopt;
    }
    return m;
}

// 値2 of a load that is not 台形, a of one that is not 集中: a value there
// was meant for another kind (w2 typed with 種類 1 left from the row
// above), and the load it was meant for is not the one that would be
// solved.
bool TableReader::unused(int row, int col, std::string& text) {
    text = cell(row, col);
    if (blankCell(text)) {
        text.clear();
        return true;
    }
    const std::optional<double> v = realOf(text);
    if (!v) {
        refuse(row, col, CellFault::Why::NotANumber, text);
        return false;
    }
    if (*v != 0) {
        refuse(row, col, CellFault::Why::NotUsed, text);
        return false;
    }
    return true;
}

// Loads are typed per metre (kN/m), unit weights per cubic metre (kN/m³)
// and the point's place in m; the analysis has them per cm and cm³.
bool TableReader::memberLoad(int r, MemberLoadInput& load, const Tables& tables) {
    const std::size_t before = faults_.size();
    const auto stop = [&] { return walked_ && faults_.size() > before; };
    const std::optional<int> m = loadedMember(r, kLoadMember, membersInTable(tables));
    if (m) load.member = *m;
    if (stop()) return false;
    const std::optional<int> kindCode = loadCode(r, kLoadKind, 4);
    if (stop()) return false;
    const MemberLoadKind kind = kindCode ? static_cast<MemberLoadKind>(*kindCode) : MemberLoadKind::Uniform;
    if (kindCode) load.kind = kind;
    if (kind == MemberLoadKind::SelfWeight) {
        // Self-weight acts in −Y whatever the cell says.
        if (kindCode) load.direction = MemberLoadDirection::GlobalY;
    } else if (const std::optional<int> d = loadCode(r, kLoadDirection, 3)) {
        load.direction = static_cast<MemberLoadDirection>(*d);
    }
    if (stop()) return false;

    // Divided rather than multiplied by 0.01: -10 kN/m is then the double
    // nearest -0.1 kN/cm, as the decimal typed means.
    const double per = kind == MemberLoadKind::Point ? 1 : kind == MemberLoadKind::SelfWeight ? 1e6 : 100;
    if (const auto v = real(r, kLoadValue1, 1)) {
        load.value1 = *v / per;
        load.value1Text = grid_.cell(r, kLoadValue1);
    }
    if (stop()) return false;

    if (kind == MemberLoadKind::Trapezoid) {
        if (const auto v = real(r, kLoadValue2, 1)) {
            load.value2 = *v / 100;
            load.value2Text = grid_.cell(r, kLoadValue2);
        }
    } else if (unused(r, kLoadValue2, load.value2Text)) {
        load.value2 = 0;
    }
    if (stop()) return false;

    if (kind != MemberLoadKind::Point) {
        if (unused(r, kLoadA, load.aText)) load.a = 0;
        return faults_.size() == before;
    }
    const std::optional<double> a = real(r, kLoadA, 100);
    if (!a) return false;
    const std::string& text = grid_.cell(r, kLoadA);
    // Beyond the member only when the typed decimals say so: a² against
    // dx² + dy², both exact.
    bool outside = *a < 0;
    std::string length;
    if (!outside && m) {
        if (const std::optional<ExactDecimal> squared = squaredLength(tables, *m)) {
            if (const std::optional<ExactDecimal> typed = ExactDecimal::parse(text)) {
                outside = compare(*typed * *typed, *squared) > 0;
                if (outside) length = lengthText(*squared, *a / 100);
            }
        }
    }
    if (outside) {
        CellFault f{table_, r, kLoadA, CellFault::Why::PointOutside, text};
        f.member = m.value_or(0);
        f.lengthText = length;
        faults_.push_back(std::move(f));
        return false;
    }
    load.a = *a;
    load.aText = text;
    return faults_.size() == before;
}

}  // namespace pf

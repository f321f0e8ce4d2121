#include "program/figure_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>

#include "program/program.h"
#include "tables/cell_value.h"
#include "tables/failure.h"
#include "tables/table_layouts.h"

namespace pf {

namespace {

// The columns a run reads: the node reader's X, Y and the three support
// codes, the loads (read by the solve), the member reader's seven columns.
constexpr int kNodePlaceCols = 5;
constexpr int kNodeLoadCols = 3;
constexpr int kMemberReadCols = 7;
constexpr int kLoadReadCols = 6;  // 部材, 種類, 方向, 値1, 値2, a

int lastTypedRow(const TextGrid& grid, int lastCol) {
    for (int r = grid.rowsInUse(); r >= 1; --r) {
        for (int c = 1; c <= lastCol; ++c) {
            if (!blankCell(grid.cell(r, c))) return r;
        }
    }
    return 0;
}

// The rows a table holds: its count when that reads and lies within its limit,
// else (listed) the rows up to the last one typed. An empty count of an
// empty table is an empty model, nothing to list.
int rowsOf(const TextBox& count, const TextGrid& grid, int lastCol, UnreadCell::Table table,
           std::vector<UnreadCell>& unread) {
    const std::string& text = count.text();
    const int typed = lastTypedRow(grid, lastCol);
    if (blankCell(text) && typed == 0) return 0;
    const CountRead read = readCount(table, text);
    if (read.fault) {
        unread.push_back(*read.fault);
        return typed;
    }
    return *read.value;
}

bool rowIsBlank(const TextGrid& grid, int row, int lastCol) {
    for (int c = 1; c <= lastCol; ++c) {
        if (!blankCell(grid.cell(row, c))) return false;
    }
    return true;
}

// Nodes by row; a row left out stays empty.
using NodesByRow = std::vector<std::optional<NodeResult>>;

NodesByRow readNodes(const Tables& tables, std::vector<UnreadCell>& unread) {
    const auto T = UnreadCell::Table::Nodes;
    const TextGrid& g = tables.nodeGrid;
    const int rows = rowsOf(tables.nodeCountText, g, kNodePlaceCols + kNodeLoadCols, T, unread);
    NodesByRow nodes(static_cast<std::size_t>(rows));
    TableReader reader(g, T, unread);
    for (int k = 1; k <= rows; ++k) {
        if (rowIsBlank(g, k, kNodePlaceCols + kNodeLoadCols)) {
            unread.push_back({T, k, 0, UnreadCell::Why::EmptyRow, ""});
            continue;
        }
        NodeInput in;
        const bool placed = reader.nodePlace(k, in);
        // A load that does not read costs the node only that load: the run
        // reads loads apart from the node rows, and the node's place and
        // supports are worth seeing while the loads are still being typed.
        reader.nodeLoads(k, in);
        if (!placed) continue;
        NodeResult n;
        n.number = k;
        n.x = in.x;
        n.y = in.y;
        n.support = in.support;
        n.load = in.load;
        nodes[static_cast<std::size_t>(k - 1)] = n;
    }
    return nodes;
}

std::vector<MemberResult> readMembers(const Tables& tables, const NodesByRow& nodes, std::vector<UnreadCell>& unread) {
    const auto T = UnreadCell::Table::Members;
    const TextGrid& g = tables.memberGrid;
    const int rows = rowsOf(tables.memberCountText, g, kMemberReadCols, T, unread);
    TableReader reader(g, T, unread);
    std::vector<MemberResult> members;
    for (int e = 1; e <= rows; ++e) {
        if (rowIsBlank(g, e, kMemberReadCols)) {
            unread.push_back({T, e, 0, UnreadCell::Why::EmptyRow, ""});
            continue;
        }
        MemberInput in;
        if (!reader.member(e, in, static_cast<int>(nodes.size()))) continue;
        const auto& a = nodes[static_cast<std::size_t>(in.ni - 1)];
        const auto& b = nodes[static_cast<std::size_t>(in.nj - 1)];
        if (!a || !b) continue;  // the node's own row is listed

        MemberResult m;
        m.number = e;
        m.ni = in.ni;
        m.nj = in.nj;
        m.ends = in.ends;
        const double dx = b->x - a->x;
        const double dy = b->y - a->y;
        m.length = std::hypot(dx, dy);
        if (!(m.length > 0) || !std::isfinite(m.length)) {
            UnreadCell zero{T, e, 0, UnreadCell::Why::ZeroLength, ""};
            zero.ni = in.ni;
            zero.nj = in.nj;
            unread.push_back(zero);
            continue;
        }
        m.c = dx / m.length;
        m.s = dy / m.length;
        m.area = in.A;  // a self-weight's load
        members.push_back(m);
    }
    return members;
}

// The 部材荷重 rows as a run would read them, row k at k − 1; a row that
// does not read is listed and stays empty (member 0), so that its member is
// drawn without it while the others' loads show.
std::vector<MemberLoadInput> readMemberLoads(const Tables& tables, std::vector<UnreadCell>& unread) {
    const auto T = UnreadCell::Table::Loads;
    const TextGrid& g = tables.memberLoadGrid;
    const int rows = rowsOf(tables.loadCountText, g, kLoadReadCols, T, unread);
    std::vector<MemberLoadInput> loads(static_cast<std::size_t>(std::max(rows, 0)));
    TableReader reader(g, T, unread);
    for (int r = 1; r <= rows; ++r) {
        if (rowIsBlank(g, r, kLoadReadCols)) {
            unread.push_back({T, r, 0, UnreadCell::Why::EmptyRow, ""});
            continue;
        }
        MemberLoadInput in;
        if (reader.memberLoad(r, in, tables)) loads[static_cast<std::size_t>(r - 1)] = in;
    }
    return loads;
}

const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// A table as it stands: trimmed headings of every column, then rows
// 1..rows with their label.
ReportTable tableOf(std::string title, const TextGrid& grid, int rows, int lastCol) {
    ReportTable t;
    t.title = std::move(title);
    for (int c = 0; c <= lastCol; ++c) t.headings.push_back(trimmed(grid.cell(0, c)));
    for (int r = 1; r <= rows; ++r) {
        std::vector<std::string> row{trimmed(grid.cell(r, 0))};
        for (int c = 1; c <= lastCol; ++c) row.push_back(grid.cell(r, c));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The rows a report shows of a model table: the count when it reads,
// else the rows typed.
int reportRows(const TextBox& count, const TextGrid& grid, int lastCol) {
    std::vector<UnreadCell> ignored;
    return rowsOf(count, grid, lastCol, UnreadCell::Table::Nodes, ignored);
}

// A result table of the run: the grid's trimmed headings of columns
// 0..lastCol, and row by row its label and the run's printed cells, the
// texts the result grids, the files and the figure show.
ReportTable resultTable(std::string title, const TextGrid& grid, int lastCol,
                        const std::vector<std::vector<std::string>>& cells) {
    ReportTable t;
    t.title = std::move(title);
    for (int c = 0; c <= lastCol; ++c) t.headings.push_back(trimmed(grid.cell(0, c)));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::vector<std::string> row{std::to_string(r + 1)};
        row.insert(row.end(), cells[r].begin(), cells[r].end());
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The displacements as the table shows them, but for the rotation, in
// 10⁻³ rad: a rotation of -0.00137 rad is 0.00 in the table's rad and
// -1.37 here (the run's rotationMilli cell).
ReportTable displacementTable(const TextGrid& grid, const PrintedResults& printed) {
    std::vector<std::vector<std::string>> cells;
    for (std::size_t k = 0; k < printed.displacement.size() && k < printed.rotationMilli.size(); ++k) {
        const auto& d = printed.displacement[k];
        cells.push_back({d[0], d[1], printed.rotationMilli[k]});
    }
    ReportTable t = resultTable("節点変位", grid, kDispCols - 2, cells);
    t.headings.push_back("θ (10⁻³ rad)");
    return t;
}

ReportTable forceTable(const TextGrid& grid, const PrintedResults& printed) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : printed.member) cells.emplace_back(row.begin(), row.end());
    ReportTable t = resultTable("部材端力", grid, kForceCols - 1, cells);
    t.note = kForceSignNote;
    return t;
}

// The values along the loaded members, a row each, labelled by member:
// the span grid's headings, the run's printed cells.
ReportTable spanTable(const TextGrid& grid, const PrintedResults& printed) {
    ReportTable t;
    t.title = "部材途中の曲げモーメント";
    for (int c = 1; c < kSpanCols; ++c) t.headings.push_back(trimmed(grid.cell(0, c)));
    for (const PrintedResults::SpanCells& s : printed.span) {
        t.rows.push_back({std::to_string(s.member), s.cells[0], s.cells[1], s.cells[2]});
    }
    t.note = "最大M位置は I端からの距離、最大M は部材内で |M| が最大の値、中央M は部材中央の値です。";
    return t;
}

ReportTable reactionsTable(const FrameResult& frame, const std::vector<Reaction>& reactions) {
    ReportTable t;
    t.title = "支点反力";
    t.headings = {"節点", "反力 X (kN)", "反力 Y (kN)", "反力 M (kN・m)"};
    for (const Reaction& r : reactions) t.rows.push_back({std::to_string(r.node), r.cells[0], r.cells[1], r.cells[2]});
    const std::array<std::string, 3>& total = frame.printed.reactionTotal;
    t.rows.push_back({"合計", total[0], total[1], total[2]});
    return t;
}

// Why the load panel stands alone, in one line.
const char* const kMechanismNote = "不安定架構です。破線は動く節点の動き（大きさは任意）を示します。";

std::string aloneNote(ResultsState state) {
    switch (state) {
        case ResultsState::NoRun: return "計算前です。計算 > 実行 の後に変形図・M図・Q図・N図を描きます。";
        case ResultsState::Failed: return "前回の計算は失敗しました。荷重図のみを描いています。";
        case ResultsState::Edited: return "計算後に入力が変わりました。もう一度 計算 > 実行 すると結果の図を描きます。";
        case ResultsState::Current: break;
    }
    return "計算結果を図にできません。荷重図のみを描いています。";
}

// Why a printed report holds no results: what the page shows and why,
// never what to do (a page on a desk has no menu to choose from).
std::string reportNote(ResultsState state) {
    switch (state) {
        case ResultsState::NoRun: return "計算前の入力です。計算結果はありません。";
        case ResultsState::Failed: return "計算が失敗したため、計算結果は載せていません。";
        case ResultsState::Edited: return "計算後に入力が変更されたため、計算結果は載せていません。";
        case ResultsState::Current: break;
    }
    return "計算結果を載せられません。";
}

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

TypedModel typedModel(const Tables& tables) {
    TypedModel model;
    const NodesByRow nodes = readNodes(tables, model.unread);
    model.frame.members = readMembers(tables, nodes, model.unread);
    addMemberLoads(model.frame, readMemberLoads(tables, model.unread));
    for (const auto& n : nodes) {
        if (n) model.frame.nodes.push_back(*n);
    }
    return model;
}

// The one place that gathers the run's frame for the figure and the
// report.
std::optional<RunFigures> currentResults(const Program& program) {
    if (program.resultsState() != ResultsState::Current) return std::nullopt;
    try {
        const FrameSolution* solution = program.runCommand.solution();
        if (!solution) return std::nullopt;
        RunFigures r;
        r.frame = frameResult(program.runCommand.input(), *solution);
        r.reactions = supportReactions(r.frame);
        return r;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// A run refused as a mechanism: its motion, node k's at [k - 1], to be drawn
// dashed over the model while the model is still the one that was run. Empty
// when there is none to draw.
std::vector<std::array<double, 3>> mechanismMotion(const Program& program, const FrameResult& model) {
    std::vector<std::array<double, 3>> motion;
    if (program.resultsState() != ResultsState::Failed || program.editedSinceRun()) return motion;
    const std::vector<NodeMotion> moving = program.runCommand.mechanismMotion();
    if (moving.empty()) return motion;
    int last = 0;
    for (const NodeResult& n : model.nodes) last = std::max(last, n.number);
    motion.assign(static_cast<std::size_t>(last), {0, 0, 0});
    for (const NodeMotion& m : moving) {
        if (m.node >= 1 && m.node <= last) motion[static_cast<std::size_t>(m.node - 1)] = {m.dx, m.dy, m.rotation};
    }
    return motion;
}

FigureSheetInputs figureSheetInputs(const Program& program, const DiagramTitle& title) {
    FigureSheetInputs in;
    in.title = title;
    in.typed = typedModel(program.tables);
    if (std::optional<RunFigures> run = currentResults(program); run && !run->frame.nodes.empty()) {
        in.run = std::move(run);
        return in;
    }
    in.note = aloneNote(program.resultsState());
    in.printedNote = reportNote(program.resultsState());
    in.motion = mechanismMotion(program, in.typed.frame);
    if (!in.motion.empty()) in.note = in.printedNote = kMechanismNote;
    return in;
}

FigureSheet drawFigureSheet(const FigureSheetInputs& in) {
    FigureSheet sheet;
    for (const UnreadCell& cell : in.typed.unread) sheet.unread.push_back(describe(cell));
    if (in.run) {
        FrameDrawing drawing = frameDiagram(in.run->frame, in.run->reactions, in.title);
        sheet.svg = std::move(drawing.svg);
        sheet.texts = std::move(drawing.texts);
        sheet.withResults = true;
        return sheet;
    }
    sheet.note = in.note;
    sheet.printedNote = in.printedNote;
    if (!in.typed.frame.nodes.empty()) {
        FrameDrawing drawing = loadPanel(in.typed.frame, in.title, in.motion.empty() ? nullptr : &in.motion);
        sheet.svg = std::move(drawing.svg);
        sheet.texts = std::move(drawing.texts);
    }
    return sheet;
}

FigureSheet figureSheet(const Program& program, const DiagramTitle& title) {
    return drawFigureSheet(figureSheetInputs(program, title));
}

CalculationReport calculationReport(const Program& program, const DiagramTitle& title) {
    CalculationReport report;
    const Tables& t = program.tables;
    // The file named is the one last saved: tables edited since differ from
    // it, and the report says so rather than pass for the file's.
    std::string model = "モデル: " + (title.modelName.empty() ? std::string("(名前なし)") : title.modelName);
    if (title.unsaved) model += "（" + std::string(kUnsavedNote) + "）";
    report.titleBlock = {
        "平面骨組の計算書",
        model,
        "日付: " + title.date,
        "単位: 座標 m、変位 cm、回転 10⁻³ rad、力 kN、モーメント kN・m、E kN/cm2、A cm2、I cm4",
    };
    report.tables.push_back(
        tableOf("節点 (入力)", t.nodeGrid, reportRows(t.nodeCountText, t.nodeGrid, kNodeCols - 1), kNodeCols - 1));
    report.tables.push_back(tableOf("部材 (入力)", t.memberGrid,
                                    reportRows(t.memberCountText, t.memberGrid, kMemberCols - 1), kMemberCols - 1));
    if (const std::optional<RunFigures> run = currentResults(program)) {
        report.tables.push_back(displacementTable(t.dispGrid, run->frame.printed));
        report.tables.push_back(forceTable(t.forceGrid, run->frame.printed));
        if (!run->frame.printed.span.empty()) report.tables.push_back(spanTable(t.spanGrid, run->frame.printed));
        report.tables.push_back(reactionsTable(run->frame, run->reactions));
    } else {
        report.titleBlock.push_back(reportNote(program.resultsState()));
    }
    return report;
}

FileDialogSpec figureDialog() {
    return {DialogKind::Save, "図の保存",
            "PDF ファイル (*.pdf)|*.pdf|SVG ファイル (*.svg)|*.svg|PNG ファイル (*.png)|*.png|", "pdf"};
}

FigureFile figureFile(const std::string& chosen) {
    const auto slash = chosen.find_last_of('/');
    const auto dot = chosen.find_last_of('.');
    const std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : lower(chosen.substr(dot + 1));
    if (ext == "svg") return {chosen, FigureFormat::Svg};
    if (ext == "png") return {chosen, FigureFormat::Png};
    if (ext == "pdf") return {chosen, FigureFormat::Pdf};
    return {chosen + ".pdf", FigureFormat::Pdf};
}

bool saveFigure(Desktop& desktop, const FigureRenderer& render, FileSystem& fs) {
    const std::optional<std::string> chosen = desktop.askFile(DialogOwner::figure, figureDialog());
    if (!chosen) return false;
    try {
        const FigureFile file = figureFile(*chosen);
        // Opened before the drawing: a folder that cannot be written costs
        // no rendering, and a failed rendering leaves the old file alone.
        FileReplacement out(file.path, fs);
        out.commit(render(file));
        return true;
    } catch (const Failure&) {
    } catch (const std::bad_alloc&) {
    }
    desktop.showMessage(kWriteFailed, Icon::None);
    return false;
}

}  // namespace pf

// The batch runner's run (src/app/batch.cpp) without its files: the same
// stages in the same order, so that every byte a page offers is one the
// batch runner would have written for the same model, and every message one
// it would have printed. Where the batch runner names the model by its path,
// the page names it by the file's name, which is all a browser tells it.

#include "web/web_core.h"

#include <ctime>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "analysis/exact_geometry.h"
#include "files/model_file.h"
#include "files/results_file.h"
#include "platform/file_replacement.h"
#include "program/run_stages.h"
#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"
#include "tables/desktop.h"
#include "tables/failure.h"
#include "tables/tables.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define PF_WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define PF_WEB_EXPORT
#endif

namespace pf::web {
namespace {

const char* const kReadFailed = "ファイルの読み込みに失敗しました。";
// readWholeFile's words for the same refusal, so that a page says what the
// desktop program says of a file too large to be a model.
const char* const kTooLarge = "モデルファイルにしては大きすぎます";

void line(std::string& to, const std::string& text) {
    to += text;
    to += '\n';
}

// The model's bytes into the tables, as ファイル > 開く does; a failure's
// message and cause into messages.
bool openModel(std::string_view bytes, const std::string& name, Tables& tables, std::string& messages) {
    try {
        if (bytes.size() > kMaxModelFileBytes) throw FileFailure(name, kTooLarge);
        const auto texts = std::make_unique<ModelTexts>();
        try {
            parseModel(bytes, *texts);
        } catch (const Failure& f) {
            throw FileFailure(name, f.what());
        }
        putModel(*texts, tables);
        return true;
    } catch (const FileFailure& f) {
        line(messages, kReadFailed);
        line(messages, f.what());
    } catch (const Failure&) {
        line(messages, kReadFailed);
    }
    return false;
}

// A cell as one field of the tables' text: the three characters that shape
// the text, escaped. Cells are typed by users and read from files, so a tab
// or a line break in one is possible, if rare.
void appendCell(std::string& to, const std::string& cell) {
    for (const char c : cell) {
        switch (c) {
            case '\\': to += "\\\\"; break;
            case '\t': to += "\\t"; break;
            case '\n': to += "\\n"; break;
            case '\r': to += "\\r"; break;
            default: to += c;
        }
    }
}

void appendTable(std::string& to, const char* id, const std::string& count, const TextGrid& grid) {
    to += "#\t";
    to += id;
    to += '\t';
    appendCell(to, count);
    to += '\n';
    for (int r = 0; r <= grid.rowsInUse(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            if (c > 0) to += '\t';
            appendCell(to, grid.cell(r, c));
        }
        to += '\n';
    }
    to += '\n';
}

}  // namespace

// The tables, one block each, in this order: node, member, member-load,
// displacement, force, span. A block is
//   #<TAB>id<TAB>count            the table's count box ("" for the results)
//   heading cells                 row 0, as the grid's top row shows them
//   row 1 ... row N               N the last row that ever held text, so a
//                                 row a user emptied is still a row
//   (an empty line)
// with the cells of a row separated by tabs, and a backslash, tab, line feed
// or carriage return in a cell written \\, \t, \n, \r. Column 0 is each
// row's label (its number). The result tables are empty (heading only)
// until a run has gone through.
std::string tablesText(const Tables& tables) {
    std::string text;
    appendTable(text, "node", tables.nodeCountText.text(), tables.nodeGrid);
    appendTable(text, "member", tables.memberCountText.text(), tables.memberGrid);
    appendTable(text, "member-load", tables.loadCountText.text(), tables.memberLoadGrid);
    appendTable(text, "displacement", "", tables.dispGrid);
    appendTable(text, "force", "", tables.forceGrid);
    appendTable(text, "span", "", tables.spanGrid);
    return text;
}

RunOutputs runModel(std::string_view model, const std::string& modelName, const std::string& date,
                    const std::function<int()>& secondsNow) {
    RunOutputs out;
    std::string& messages = out.parts[PF_WEB_MESSAGES];
    // Large (the tables' texts): on the heap.
    const auto tables = std::make_unique<Tables>();
    if (!openModel(model, modelName, *tables, messages)) {
        out.status = PF_WEB_NOT_OPENED;
        return out;
    }
    const auto stages = std::make_unique<RunStages>(*tables);
    const int start = secondsNow();
    const std::vector<RunRefusal> refusals = stages->run();
    for (const RunRefusal& r : refusals) line(messages, messageText(r));
    if (!refusals.empty()) {
        const std::string moving = movingNodesLine(stages->movingNodes());
        if (!moving.empty()) line(messages, moving);
        out.status = PF_WEB_REFUSED;
        out.parts[PF_WEB_TABLES] = tablesText(*tables);
        return out;
    }
    line(messages, completionMessage(start, secondsNow()));

    // The outputs from the run's printed cells, as the batch runner makes
    // them: the result tables above were written from the same cells.
    const FrameSolution& solution = *stages->solution();
    const FrameResult frame = frameResult(stages->input(), solution);
    const std::vector<Reaction> reactions = supportReactions(frame);
    DiagramTitle title;
    title.modelName = modelName;
    title.date = date;
    out.parts[PF_WEB_TABLES] = tablesText(*tables);
    try {
        // Reactions and diagram first, then the results file, as the batch
        // runner prepares its reports before it writes the results.
        std::string reactionsBytes = reactionsFileBytes(reactions, frame.printed.reactionTotal);
        std::string diagram = frameDiagramSvg(frame, reactions, title);
        std::string results = resultsFileBytes(solution.printed);
        out.parts[PF_WEB_REACTIONS] = std::move(reactionsBytes);
        out.parts[PF_WEB_DIAGRAM] = std::move(diagram);
        out.parts[PF_WEB_RESULTS] = std::move(results);
    } catch (const Failure&) {
        // A printed cell the file's code page cannot hold: no file at all,
        // as the batch runner writes none after a failure.
        line(messages, "ファイルの書き込みに失敗しました。");
        out.status = PF_WEB_REFUSED;
        return out;
    }
    out.status = PF_WEB_RAN;
    return out;
}

}  // namespace pf::web

struct pf_web_run {
    pf::web::RunOutputs outputs;
};

namespace {

// The clock as the desktop's run reads it: seconds since local midnight.
int secondsSinceMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return pf::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec}.secondsSinceMidnight();
}

}  // namespace

extern "C" {

PF_WEB_EXPORT pf_web_run* pf_web_run_model(const char* model, size_t size, const char* model_name,
                                           const char* date) {
    try {
        auto run = std::make_unique<pf_web_run>();
        run->outputs = pf::web::runModel(std::string_view(model ? model : "", model ? size : 0),
                                         model_name ? model_name : "", date ? date : "", secondsSinceMidnight);
        return run.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

PF_WEB_EXPORT int pf_web_status(const pf_web_run* run) { return run ? run->outputs.status : PF_WEB_NOT_OPENED; }

PF_WEB_EXPORT const char* pf_web_data(const pf_web_run* run, int part) {
    if (!run || part < 0 || part >= static_cast<int>(run->outputs.parts.size())) return "";
    return run->outputs.parts[static_cast<std::size_t>(part)].data();
}

PF_WEB_EXPORT size_t pf_web_size(const pf_web_run* run, int part) {
    if (!run || part < 0 || part >= static_cast<int>(run->outputs.parts.size())) return 0;
    return run->outputs.parts[static_cast<std::size_t>(part)].size();
}

PF_WEB_EXPORT void pf_web_free(pf_web_run* run) { delete run; }

}  // extern "C"

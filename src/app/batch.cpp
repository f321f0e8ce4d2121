// planeframe-batch: runs a saved model without a window and writes its
// results file, for engineers' scripts and for our own checks; on request
// also the support reactions and a diagram of the frame and its forces.
//
//   planeframe-batch [--diagram FRAME.svg] [--reactions REACTIONS.csv] MODEL.rix RESULTS.csv
//
// It runs the stages a user of the desktop program runs with ファイル > 開く
// on MODEL, 計算 > 実行, then 結果出力 with RESULTS, calling them directly
// (no desktop, no dialogs), so RESULTS holds the same bytes the desktop
// program would write. Every message box text goes to stderr, in order, each
// of its lines a line (the message, then the cell that caused it); a file
// that failed adds a line naming it and the cause.
//
// Output goes through stdio, not iostreams: a run takes a few milliseconds,
// and the stream objects' set-up is a measurable part of them.
//
// The run is a call (batch.h), so that a test can hand it the file system
// calls with a fault in them: a folder flush that fails after the renames is
// something no real disk does on demand. main() is batch_main.cpp.

#include "batch.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/exact_geometry.h"
#include "files/model_file.h"
#include "files/results_file.h"
#include "platform/file_replacement.h"
#include "program/run_reports.h"
#include "program/run_stages.h"
#include "tables/desktop.h"
#include "tables/failure.h"
#include "tables/tables.h"

namespace pf {
namespace {

constexpr const char* kUsage =
    "usage: planeframe-batch [--diagram FRAME.svg] [--reactions REACTIONS.csv] MODEL.rix RESULTS.csv";

constexpr const char* kHelp =
    "\n"
    "Opens the model file MODEL.rix, runs the analysis and writes both result\n"
    "tables to RESULTS.csv, as the desktop program's open, run and export do.\n"
    "Every message the desktop program would show is printed to standard error;\n"
    "a file that cannot be read or written adds a line\n"
    "  planeframe-batch: PATH: cause\n"
    "\n"
    "Options (each at most once):\n"
    "  --diagram FRAME.svg          also draw the frame: loads and reactions, the\n"
    "                               deformed shape, the M, Q and N diagrams (SVG)\n"
    "  --reactions REACTIONS.csv    also write the support reactions (Rx, Ry in kN,\n"
    "                               M in kN·m, one line per supported node, then\n"
    "                               合計), in the results file's form\n"
    "  -h, --help                   show this text\n"
    "\n"
    "No file is written after a failed run. Every file is written to a new file\n"
    "beside it, and all of them are flushed to disk before any replaces its old\n"
    "file, so one that cannot be written (a missing folder, a full disk, the\n"
    "file-size limit) leaves every file as it was, and a kill leaves each file\n"
    "either old or new. A file without any write permission bit is never\n"
    "replaced, whoever runs the program.\n"
    "\n"
    "Only where the folder may not be written to (or, in a sticky folder such\n"
    "as /tmp, the file is another user's) but the file may, is the file written\n"
    "in place instead: first the space for its new size is reserved and the\n"
    "file-size limit checked, so a full disk or the limit leaves it as it was;\n"
    "but a kill, a power cut or an I/O error during that write leaves it part\n"
    "new, part old.\n"
    "\n"
    "Should the renames themselves fail, or the folder's flush after them, the\n"
    "run fails with a line for every output saying whether it is new or as it\n"
    "was, and for a new one whether its rename is known to be on disk: a power\n"
    "cut before the folder is flushed may bring back the old file.\n"
    "\n"
    "Exit status: 0 when the run succeeded and every file was written; 1 when\n"
    "opening, the analysis or writing failed (the outputs are then as they\n"
    "were, unless the lines say which are new), and when this text could not\n"
    "be written; 2 for wrong arguments, among them an empty file name, an\n"
    "option given twice and an output file that names the model file or\n"
    "another output: nothing is read or written then.\n";

const char* const kReadFailed = "ファイルの読み込みに失敗しました。";
const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

// Where the run's lines go: stdout and stderr, a test's files.
struct Streams {
    std::FILE* out;
    std::FILE* err;
};

void line(std::FILE* err, const std::string& text) {
    std::fputs(text.c_str(), err);
    std::fputc('\n', err);
}

// Wrong arguments: the reason and the usage, exit status 2.
int refuse(std::FILE* err, const std::string& why) {
    line(err, "planeframe-batch: " + why);
    line(err, kUsage);
    return 2;
}

// The help text on stdout; a full disk or a closed pipe is a failure, not
// a help shown.
int help(const Streams& io) {
    std::fputs(kUsage, io.out);
    std::fputs("\n", io.out);
    std::fputs(kHelp, io.out);
    if (std::fflush(io.out) != 0 || std::ferror(io.out)) {
        const int err = errno;
        line(io.err, "planeframe-batch: ヘルプを書き出せません（" + systemCause(err) + "）");
        return 1;
    }
    return 0;
}

// A failure's message, then the file and the cause on a line of their own,
// as the desktop shows them as the message's detail.
void fileFailure(std::FILE* err, const char* message, const std::string& detail) {
    line(err, message);
    if (!detail.empty()) line(err, "planeframe-batch: " + detail);
}

// The clock as the desktop's run reads it: seconds since local midnight.
int secondsSinceMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec}.secondsSinceMidnight();
}

struct Arguments {
    std::string model, results;
    ReportPaths reports;
};

// The command line into arguments, or the exit status it ends with (help,
// wrong arguments). Nothing is read or written before it has passed.
std::optional<int> parseArguments(int argc, char** argv, Arguments& args, const Streams& io) {
    static const option kOptions[] = {
        {"diagram", required_argument, nullptr, 'd'},
        {"reactions", required_argument, nullptr, 'r'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // our own message, followed by the usage
    optind = 0;  // a fresh scan, also for a second run in one process
    for (;;) {
        const int opt = getopt_long(argc, argv, ":h", kOptions, nullptr);
        if (opt == -1) break;
        const std::string named = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        switch (opt) {
            case 'd':
            case 'r': {
                const std::string option = opt == 'd' ? "--diagram" : "--reactions";
                std::string& path = opt == 'd' ? args.reports.diagram : args.reports.reactions;
                // An empty name would quietly mean "no file": refused like a missing one.
                if (*optarg == '\0') return refuse(io.err, option + " のファイル名が空です");
                // Which of two would be meant is anyone's guess.
                if (!path.empty()) return refuse(io.err, option + " が 2 回指定されています");
                path = optarg;
                break;
            }
            case 'h': return help(io);
            case ':': return refuse(io.err, named + " にファイル名がありません");
            default:
                // --help=x is reported by getopt as the option 'h' that took
                // an argument it does not have.
                if (optopt == 'h') return refuse(io.err, "--help は引数を取りません");
                if (optopt != 0) {
                    return refuse(io.err,
                                  std::string("-") + static_cast<char>(optopt) + " というオプションはありません");
                }
                return refuse(io.err, named + " というオプションはありません");
        }
    }
    const int files = argc - optind;
    if (files == 0) return refuse(io.err, "モデルファイルと結果ファイルの名前がありません");
    if (files == 1) return refuse(io.err, "結果ファイルの名前がありません");
    if (files > 2) return refuse(io.err, std::string("余分な引数があります（") + argv[optind + 2] + "）");
    args.model = argv[optind];
    args.results = argv[optind + 1];
    // planeframe-batch m.rix '' would read and solve the model and only
    // then find that there is nowhere to put the results.
    if (args.model.empty()) return refuse(io.err, "モデルファイルの名前が空です");
    if (args.results.empty()) return refuse(io.err, "結果ファイルの名前が空です");

    // planeframe-batch --diagram m.rix m.rix out.csv would replace the model
    // with a picture of it; two outputs on one file would keep only the last.
    const std::string outputs[] = {args.results, args.reports.reactions, args.reports.diagram};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        if (outputs[i].empty()) continue;
        if (namesSameFile(args.model, outputs[i])) return refuse(io.err, outputs[i] + ": モデルファイルそのものです");
        for (std::size_t j = 0; j < i; ++j) {
            if (!outputs[j].empty() && namesSameFile(outputs[j], outputs[i])) {
                return refuse(io.err, outputs[i] + ": 2 つの出力に指定されています");
            }
        }
    }
    return std::nullopt;
}

// The model file into the tables, as ファイル > 開く does.
bool openModel(const std::string& path, Tables& tables, std::FILE* err) {
    try {
        const auto texts = std::make_unique<ModelTexts>();
        const std::string bytes = readWholeFile(path, kMaxModelFileBytes);
        try {
            parseModel(bytes, *texts);
        } catch (const Failure& f) {
            throw FileFailure(path, f.what());
        }
        putModel(*texts, tables);
        return true;
    } catch (const FileFailure& f) {
        fileFailure(err, kReadFailed, f.what());
    } catch (const Failure&) {
        fileFailure(err, kReadFailed, "");
    }
    return false;
}

// Read the tables and solve, as 計算 > 実行 does, with every message it
// would show as lines; the outputs are made from the solution's printed
// cells, so no result table is written. A mechanism adds the nodes that
// move under the message that refused it.
bool runAnalysis(RunStages& stages, std::FILE* err) {
    const int start = secondsSinceMidnight();
    const std::vector<RunRefusal> refusals = stages.readAndSolve();
    for (const RunRefusal& r : refusals) line(err, messageText(r));
    if (!refusals.empty()) {
        const std::string moving = movingNodesLine(stages.movingNodes());
        if (!moving.empty()) line(err, moving);
        return false;
    }
    line(err, completionMessage(start, secondsSinceMidnight()));
    return true;
}

// The reports wanted, built and written beside their files; nothing is
// replaced yet.
bool prepareReports(RunReports& reports, const ReportPaths& paths, const DiagramTitle& title, std::FILE* err) {
    try {
        reports.prepare(paths, title);
        return true;
    } catch (const FileFailure& f) {
        fileFailure(err, kWriteFailed, f.what());
    } catch (const Failure&) {
        fileFailure(err, kWriteFailed, "");
    }
    return false;
}

// After a failed commit, what each output holds, once any of them is new:
// the failure line alone would let a script take every file for old. A
// rename whose folder could not be flushed is on the file system but
// perhaps not on the disk, so a power cut may still bring back the old file.
void tellOutcomes(const FileGroup& files, std::FILE* err) {
    const auto outcomes = files.outcomes();
    const bool anyTouched = std::any_of(outcomes.begin(), outcomes.end(), [](const FileGroup::FileOutcome& o) {
        return o.outcome != FileGroup::Outcome::Kept;
    });
    if (!anyTouched) return;
    for (const auto& o : outcomes) {
        const char* state = "";
        switch (o.outcome) {
            case FileGroup::Outcome::Kept: state = "元のままです"; break;
            case FileGroup::Outcome::Replaced: state = "新しい内容に置き換えました"; break;
            case FileGroup::Outcome::ReplacedUnsure:
                state = "新しい内容に置き換えました（置き換えがディスクに残ったかは分かりません）";
                break;
            case FileGroup::Outcome::Mixed: state = "途中まで新しい内容に書き換わっています"; break;
        }
        line(err, "planeframe-batch: " + o.path + ": " + state);
    }
}

// The results file joins the reports' group, and the group is committed:
// every file written and flushed before any is renamed.
bool writeResults(const std::string& path, const RunStages& stages, RunReports& reports, std::FILE* err) {
    try {
        FileReplacement& file = reports.files().add(path);
        try {
            // The run's printed cells, which the reports print too.
            const FrameSolution* solution = stages.solution();
            if (!solution) throw Failure(FailureKind::OutsideArray, "the run left no solution");
            file.write(resultsFileBytes(solution->printed));
        } catch (const FileFailure&) {
            throw;
        } catch (const Failure& f) {
            throw FileFailure(path, f.what());
        }
        reports.commit();
        return true;
    } catch (const FileFailure& f) {
        fileFailure(err, kWriteFailed, f.what());
    } catch (const Failure&) {
        fileFailure(err, kWriteFailed, "");
    }
    tellOutcomes(reports.files(), err);
    return false;
}

// The diagram's title block: the model file as the user named it, without
// its folders, and the day of the run.
DiagramTitle diagramTitle(const std::string& modelPath) {
    DiagramTitle title;
    const std::size_t slash = modelPath.find_last_of('/');
    title.modelName = slash == std::string::npos ? modelPath : modelPath.substr(slash + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char day[16];
    if (localtime_r(&now, &local) && std::strftime(day, sizeof day, "%Y-%m-%d", &local) > 0) title.date = day;
    return title;
}

}  // namespace

int runBatch(int argc, char** argv, std::FILE* out, std::FILE* err, FileSystem& fs) {
    const Streams io{out, err};
    Arguments args;
    if (const auto status = parseArguments(argc, argv, args, io)) return *status;

    // Large (the tables' texts): on the heap.
    const auto tables = std::make_unique<Tables>();
    if (!openModel(args.model, *tables, err)) return 1;
    const auto stages = std::make_unique<RunStages>(*tables);
    if (!runAnalysis(*stages, err)) return 1;
    RunReports reports(stages->input(), *stages->solution(), fs);
    if (!prepareReports(reports, args.reports, diagramTitle(args.model), err)) return 1;
    return writeResults(args.results, *stages, reports, err) ? 0 : 1;
}

}  // namespace pf

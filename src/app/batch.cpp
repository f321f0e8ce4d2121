// planeframe-batch: runs a saved model without a window and writes its
// results file, for engineers' scripts and for our own checks; on request
// also the support reactions and a diagram of the frame and its forces.
//
//   planeframe-batch [--diagram FRAME.svg] [--reactions REACTIONS.csv] MODEL.rix RESULTS.csv
//
// It does what a user of the desktop program does: ファイル > 開く with MODEL,
// 計算 > 実行, then 結果出力 with RESULTS, through the same readers and writers
// of the files, so RESULTS holds the same bytes the desktop program would
// write. Every message box text goes to stderr, in order, each of its lines
// a line (the message, then the cell that caused it); a file
// that failed adds a line naming it and the cause.
//
// Output goes through stdio, not iostreams: a run takes a few milliseconds,
// and the stream objects' set-up is a measurable part of them.

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "analysis/module1.h"
#include "files/model_file.h"
#include "files/results_file.h"
#include "model/desktop.h"
#include "model/failure.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "report/run_reports.h"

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
    "Exit status: 0 when the run succeeded and every file was written; 1 when\n"
    "opening, the analysis or writing failed (RESULTS.csv and the other outputs\n"
    "are then left as they were), and when this text could not be written; 2\n"
    "for wrong arguments, among them an option given twice and an output file\n"
    "that names the model file or another output.\n";

const char* const kReadFailed = "ファイルの読み込みに失敗しました。";
const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

void line(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

// Wrong arguments: the reason and the usage, exit status 2.
int refuse(const std::string& why) {
    if (!why.empty()) line("planeframe-batch: " + why);
    line(kUsage);
    return 2;
}

// The help text on stdout; a full disk or a closed pipe is a failure, not
// a help shown.
int help() {
    std::fputs(kUsage, stdout);
    std::fputs("\n", stdout);
    std::fputs(kHelp, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        line(std::string("planeframe-batch: cannot write the help text: ") + std::strerror(err));
        return 1;
    }
    return 0;
}

// The desktop of a run without windows: message boxes become lines on
// stderr, a message's detail a line of its own after it. No dialog is ever
// asked (the files are opened directly) and there is no pointer to turn.
class BatchDesktop : public pf::Desktop {
public:
    void showMessage(const std::string& text, pf::Icon) override { line(text); }
    void showDetailedMessage(const std::string& text, pf::Icon icon, const std::string& detail) override {
        showMessage(text, icon);
        if (!detail.empty()) line("planeframe-batch: " + detail);
    }
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override {
        return std::nullopt;
    }
    pf::TimeOfDay clock() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return {local.tm_hour, local.tm_min, local.tm_sec};
    }
};

struct Arguments {
    std::string model, results;
    pf::ReportPaths reports;
};

// The command line into arguments, or the exit status it ends with (help,
// wrong arguments).
std::optional<int> parseArguments(int argc, char** argv, Arguments& args) {
    static const option kOptions[] = {
        {"diagram", required_argument, nullptr, 'd'},
        {"reactions", required_argument, nullptr, 'r'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // our own message, followed by the usage
    for (;;) {
        const int opt = getopt_long(argc, argv, ":h", kOptions, nullptr);
        if (opt == -1) break;
        const std::string named = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        switch (opt) {
            case 'd':
            case 'r': {
                const char* option = opt == 'd' ? "--diagram" : "--reactions";
                std::string& path = opt == 'd' ? args.reports.diagram : args.reports.reactions;
                // An empty name would quietly mean "no file": refused like a missing one.
                if (*optarg == '\0') return refuse(std::string(option) + " needs a file name");
                // Which of two would be meant is anyone's guess.
                if (!path.empty()) return refuse(std::string(option) + " is given twice");
                path = optarg;
                break;
            }
            case 'h': return help();
            case ':': return refuse(named + " needs a file name");
            default:
                // --help=x is reported by getopt as the option 'h' that took
                // an argument it does not have.
                if (optopt == 'h') return refuse("--help takes no argument");
                if (optopt != 0) return refuse(std::string("unknown option -") + static_cast<char>(optopt));
                return refuse("unknown option " + named);
        }
    }
    if (argc - optind != 2) return refuse("");
    args.model = argv[optind];
    args.results = argv[optind + 1];

    // planeframe-batch --diagram m.rix m.rix out.csv would replace the model
    // with a picture of it; two outputs on one file would keep only the last.
    const std::string outputs[] = {args.results, args.reports.reactions, args.reports.diagram};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        if (outputs[i].empty()) continue;
        if (pf::namesSameFile(args.model, outputs[i])) {
            line("planeframe-batch: " + outputs[i] + " is the model file itself; nothing was written");
            return 2;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (!outputs[j].empty() && pf::namesSameFile(outputs[j], outputs[i])) {
                line("planeframe-batch: " + outputs[i] + " is named for two outputs; nothing was written");
                return 2;
            }
        }
    }
    return std::nullopt;
}

// The model file into the tables, as ファイル > 開く does.
bool openModel(const std::string& path, pf::Tables& tables, pf::Desktop& desktop) {
    try {
        const auto texts = std::make_unique<pf::ModelTexts>();
        const std::string bytes = pf::readWholeFile(path, pf::kMaxModelFileBytes);
        try {
            pf::parseModel(bytes, *texts);
        } catch (const pf::Failure& f) {
            throw pf::FileFailure(path, f.what());
        }
        pf::putModel(*texts, tables);
        return true;
    } catch (const pf::FileFailure& f) {
        desktop.showDetailedMessage(kReadFailed, pf::Icon::None, f.what());
    } catch (const pf::Failure&) {
        desktop.showMessage(kReadFailed, pf::Icon::None);
    }
    return false;
}

// The results file joins the reports' group, and the group is committed:
// every file written and flushed before any is renamed.
bool writeResults(const std::string& path, const pf::Module1& module1, const pf::Tables& tables,
                  pf::RunReports& reports, pf::Desktop& desktop) {
    try {
        pf::FileReplacement& file = reports.files().add(path);
        try {
            file.write(pf::resultsFileBytes(tables, {module1.NP, module1.NE}));
        } catch (const pf::FileFailure&) {
            throw;
        } catch (const pf::Failure& f) {
            throw pf::FileFailure(path, f.what());
        }
        reports.files().commit();
        return true;
    } catch (const pf::FileFailure& f) {
        desktop.showDetailedMessage(kWriteFailed, pf::Icon::None, f.what());
    } catch (const pf::Failure&) {
        desktop.showMessage(kWriteFailed, pf::Icon::None);
    }
    return false;
}

// The diagram's title block: the model file as the user named it, without
// its folders, and the day of the run.
pf::DiagramTitle diagramTitle(const std::string& modelPath) {
    pf::DiagramTitle title;
    const std::size_t slash = modelPath.find_last_of('/');
    title.modelName = slash == std::string::npos ? modelPath : modelPath.substr(slash + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char day[16];
    if (localtime_r(&now, &local) && std::strftime(day, sizeof day, "%Y-%m-%d", &local) > 0) title.date = day;
    return title;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (const auto status = parseArguments(argc, argv, args)) return *status;

    BatchDesktop desktop;
    // Large (the analysis arrays): on the heap.
    const auto tables = std::make_unique<pf::Tables>();
    const auto module1 = std::make_unique<pf::Module1>(*tables, desktop);
    if (!openModel(args.model, *tables, desktop)) return 1;
    if (!module1->CALC_EXE()) {
        // A mechanism: the nodes that move, under the message that refused it.
        const std::string moving = pf::movingNodesLine(module1->movingNodes());
        if (!moving.empty()) desktop.showMessage(moving, pf::Icon::None);
        return 1;
    }
    pf::RunReports reports(module1->input(), *module1->solution(), desktop);
    if (!reports.prepare(args.reports, diagramTitle(args.model))) return 1;
    return writeResults(args.results, *module1, *tables, reports, desktop) ? 0 : 1;
}

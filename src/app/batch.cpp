// planeframe-batch: runs a saved model without a window and writes its
// results file, for engineers' scripts and for our own checks; on request
// also the support reactions and a diagram of the frame and its forces.
//
//   planeframe-batch [--diagram FRAME.svg] [--reactions REACTIONS.csv] MODEL.rix RESULTS.csv
//
// It does what a user of the desktop program does: ファイル > 開く with MODEL,
// 計算 > 実行, then 結果出力 with RESULTS, so RESULTS holds the same bytes the
// desktop program would write. Every message box text goes to stderr as one
// line, in order.

#include <getopt.h>

#include <ctime>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "files/file_io.h"
#include "model/desktop.h"
#include "program/program.h"
#include "report/run_reports.h"

namespace {

constexpr const char* kUsage =
    "usage: planeframe-batch [--diagram FRAME.svg] [--reactions REACTIONS.csv] MODEL.rix RESULTS.csv";

void printHelp() {
    std::cout << kUsage << "\n"
              << "\n"
              << "Opens the model file MODEL.rix, runs the analysis and writes both result\n"
              << "tables to RESULTS.csv, as the desktop program's open, run and export do.\n"
              << "Every message the desktop program would show is printed to standard error.\n"
              << "\n"
              << "Options:\n"
              << "  --diagram FRAME.svg          also draw the frame: loads and reactions, the\n"
              << "                               deformed shape, the M, Q and N diagrams (SVG)\n"
              << "  --reactions REACTIONS.csv    also write the support reactions (Rx, Ry in kN,\n"
              << "                               M in kN·m, one line per supported node, then\n"
              << "                               合計), in the results file's form\n"
              << "  -h, --help                   show this text\n"
              << "\n"
              << "Every file is written whole or not at all, and none after a failed run.\n"
              << "All of them are written and flushed to disk before any replaces its old\n"
              << "file, so one that cannot be written (a missing folder, a full disk) leaves\n"
              << "every file as it was.\n"
              << "\n"
              << "Exit status: 0 when the run succeeded and every file was written; 1 when\n"
              << "opening, the analysis or writing failed (RESULTS.csv is then left as it\n"
              << "was); 2 for wrong arguments, among them an output file that names the\n"
              << "model file or another output.\n";
}

// The desktop of a run without windows: the dialogs answer with the paths
// given on the command line, message boxes become lines on stderr, and there
// is no pointer to turn.
class BatchDesktop : public pf::Desktop {
public:
    BatchDesktop(std::string model, std::string results)
        : model_(std::move(model)), results_(std::move(results)) {}

    void showMessage(const std::string& text, pf::Icon) override {
        std::cerr << text << std::endl;
    }
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner owner, const pf::FileDialogSpec& spec) override {
        if (owner == pf::DialogOwner::MAIN && spec.kind == pf::DialogKind::Open) return model_;
        if (owner == pf::DialogOwner::main_exe && spec.kind == pf::DialogKind::Save) return results_;
        return std::nullopt;
    }
    pf::TimeOfDay clock() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return {local.tm_hour, local.tm_min, local.tm_sec};
    }

private:
    std::string model_;
    std::string results_;
};

}  // namespace

int main(int argc, char** argv) {
    static const option kOptions[] = {
        {"diagram", required_argument, nullptr, 'd'},
        {"reactions", required_argument, nullptr, 'r'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    pf::ReportPaths reports;
    opterr = 0;  // our own message, followed by the usage
    for (;;) {
        int opt = getopt_long(argc, argv, ":h", kOptions, nullptr);
        if (opt == -1) break;
        std::string named = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        // An empty name would quietly mean "no file": refused like a missing one.
        if ((opt == 'd' || opt == 'r') && *optarg == '\0') {
            named = opt == 'd' ? "--diagram" : "--reactions";
            opt = ':';
        }
        if (opt == '?' && optopt != 0) named = std::string("-") + static_cast<char>(optopt);
        switch (opt) {
            case 'd': reports.diagram = optarg; break;
            case 'r': reports.reactions = optarg; break;
            case 'h': printHelp(); return 0;
            case ':':
                std::cerr << "planeframe-batch: " << named << " needs a file name\n" << kUsage << std::endl;
                return 2;
            default:
                std::cerr << "planeframe-batch: unknown option " << named << "\n" << kUsage << std::endl;
                return 2;
        }
    }
    if (argc - optind != 2) {
        std::cerr << kUsage << std::endl;
        return 2;
    }
    const std::string model = argv[optind], results = argv[optind + 1];

    // planeframe-batch --diagram m.rix m.rix out.csv would replace the model
    // with a picture of it; two outputs on one file would keep only the last.
    const std::string outputs[] = {results, reports.reactions, reports.diagram};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        if (outputs[i].empty()) continue;
        if (pf::namesSameFile(model, outputs[i])) {
            std::cerr << "planeframe-batch: " << outputs[i] << " is the model file itself; nothing was written"
                      << std::endl;
            return 2;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (!outputs[j].empty() && pf::namesSameFile(outputs[j], outputs[i])) {
                std::cerr << "planeframe-batch: " << outputs[i] << " is named for two outputs; nothing was written"
                          << std::endl;
                return 2;
            }
        }
    }

    BatchDesktop desktop{model, results};
    // Large (the analysis arrays): on the heap.
    auto program = std::make_unique<pf::Program>(desktop);
    if (!program->files.F_OPEN()) return 1;
    if (!program->module1.CALC_EXE()) return 1;
    pf::RunReports extra(program->module1.input(), *program->module1.solution(), desktop);
    if (!extra.prepare(reports)) return 1;
    if (!program->files.exportResults(extra.files())) return 1;
    if (!extra.commit()) return 1;
    return 0;
}

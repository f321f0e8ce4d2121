// planeframe-batch: runs a saved model without a window and writes its
// results file, for engineers' scripts and for our own checks.
//
//   planeframe-batch MODEL.rix RESULTS.csv
//
// It does what a user of the desktop program does: ファイル > 開く with MODEL,
// 計算 > 実行, then 結果出力 with RESULTS, so RESULTS holds the same bytes the
// desktop program would write. Every message box text goes to stderr as one
// line, in order.

#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"
#include "model/desktop.h"
#include "program/program.h"

namespace {

constexpr const char* kUsage = "usage: planeframe-batch MODEL.rix RESULTS.csv";

void printHelp() {
    std::cout << kUsage << "\n"
              << "\n"
              << "Opens the model file MODEL.rix, runs the analysis and writes both result\n"
              << "tables to RESULTS.csv, as the desktop program's open, run and export do.\n"
              << "Every message the desktop program would show is printed to standard error.\n"
              << "\n"
              << "Exit status: 0 when the run succeeded and RESULTS.csv was written; 1 when\n"
              << "opening, the analysis or writing failed (RESULTS.csv is then left as it\n"
              << "was); 2 for wrong arguments, among them a RESULTS.csv that names the\n"
              << "model file itself.\n";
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
    std::vector<std::string_view> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            printHelp();
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "planeframe-batch: unknown option " << arg << "\n" << kUsage << std::endl;
            return 2;
        }
        paths.push_back(arg);
    }
    if (paths.size() != 2) {
        std::cerr << kUsage << std::endl;
        return 2;
    }

    if (pf::namesSameFile(std::string(paths[0]), std::string(paths[1]))) {
        std::cerr << "planeframe-batch: " << paths[1] << " is the model file itself; nothing was written"
                  << std::endl;
        return 2;
    }

    BatchDesktop desktop{std::string(paths[0]), std::string(paths[1])};
    // Large (the analysis arrays): on the heap.
    auto program = std::make_unique<pf::Program>(desktop);
    if (!program->files.F_OPEN()) return 1;
    if (!program->module1.CALC_EXE()) return 1;
    if (!program->files.exportResults()) return 1;
    return 0;
}

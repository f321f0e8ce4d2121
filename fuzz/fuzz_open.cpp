// Arbitrary bytes as a model file: ファイル > 開く, then 計算 > 実行. Whatever
// the bytes, neither may crash, hang or read outside an array. A file that
// opens must also survive a save and a second open unchanged, and the
// results must export.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "program/program.h"

namespace {

class FuzzDesktop : public pf::Desktop {
public:
    void showMessage(const std::string&, pf::Icon) override {}
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override { return path; }
    pf::TimeOfDay clock() override { return {12, 0, 0}; }
    std::string path;
};

// Saves and exports as they are, but without waiting for the disk: what is
// fuzzed is reading and writing the bytes, and on a busy disk each save's
// two flushes (the file, then its folder) can take longer than all the rest
// of an input.
class UnflushedFileSystem : public pf::FileSystem {
public:
    int fsync(int) override { return 0; }
};

const std::string& workDir() {
    static const std::string dir = [] {
        std::string templ = "/tmp/planeframe-fuzz-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr) abort();
        return templ;
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) abort();
    std::fclose(f);
}

// The model part of the tables: both count texts and every data cell.
std::string modelOf(const pf::Tables& t) {
    std::string s = t.NP_TEXT.text() + '\x01' + t.NE_TEXT.text() + '\x01';
    for (const pf::TextGrid* g : {&t.nodeGrid, &t.memberGrid}) {
        for (int r = 1; r < g->rowCount(); ++r) {
            for (int c = 1; c < g->colCount(); ++c) s += g->cell(r, c) + '\x01';
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string model = workDir() + "/model.rix";
    writeFile(model, data, size);

    static FuzzDesktop desktop;
    static UnflushedFileSystem unflushed;
    auto program = std::make_unique<pf::Program>(desktop);
    program->files.useFileSystem(unflushed);
    desktop.path = model;
    const bool opened = program->files.F_OPEN();
    program->module1.CALC_EXE();
    if (program->tables.flags.GRID_BUSY != 0) abort();
    if (!opened) return 0;

    desktop.path = workDir() + "/results.csv";
    if (!program->files.exportResults()) abort();

    // What opened is saved and opens again as the same model. A text that
    // CP932 folds (〜 to ～) cannot come from a file, so the save succeeds.
    desktop.path = workDir() + "/saved.rix";
    if (!program->files.F_SAVE()) abort();
    // An open replaces every model cell and both counts, so the program that
    // reads the file back can be kept from one input to the next.
    static const auto again = std::make_unique<pf::Program>(desktop);
    if (!again->files.F_OPEN()) abort();
    if (modelOf(again->tables) != modelOf(program->tables)) abort();
    return 0;
}

// Arbitrary bytes as a model file: what ファイル > 開く reads, then 計算 > 実行.
// Whatever the bytes, neither may crash, hang or read outside an array. A
// file that opens must also give a results file, and its model saved and
// read again must be the same model. Bytes in, bytes out: no file is
// written, so the fuzzer runs at the speed of the readers and writers.

#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/model_file.h"
#include "files/results_file.h"
#include "program/run_stages.h"
#include "tables/failure.h"

namespace {

// The model part of the tables: the count texts and every data cell. A
// 荷重数 that names no row is not saved (a model without member loads is
// written as before they existed), so it stands as an empty box.
std::string modelOf(const pf::Tables& t) {
    const std::string& nl = t.loadCountText.text();
    std::string s = t.nodeCountText.text() + '\x01' + t.memberCountText.text() + '\x01' +
                    (pf::loadRowBound(nl) >= 1 ? nl : std::string()) + '\x01';
    for (const pf::TextGrid* g : {&t.nodeGrid, &t.memberGrid, &t.memberLoadGrid}) {
        // The load table's 40,000 rows up to the last holding text: the
        // two programs' tables have held text in different rows before.
        const bool loads = g == &t.memberLoadGrid;
        const int rows = loads ? g->rowsInUse() + 1 : g->rowCount();
        std::size_t lastText = s.size();
        for (int r = 1; r < rows; ++r) {
            bool any = false;
            for (int c = 1; c < g->colCount(); ++c) {
                s += g->cell(r, c) + '\x01';
                any = any || !g->cell(r, c).empty();
            }
            if (any) lastText = s.size();
        }
        if (loads) s.resize(lastText);
        s += '\x02';
    }
    return s;
}

// The tables, the run's stages and the buffers of one program, kept from one
// input to the next as a program keeps them from one command to the next.
struct Program {
    pf::Tables tables;
    pf::RunStages stages{tables};
    pf::ModelTexts model;
    pf::ResultTexts results;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto program = std::make_unique<Program>();
    static const auto again = std::make_unique<Program>();
    Program& p = *program;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    try {
        pf::parseModel(bytes, p.model);
    } catch (const pf::Failure&) {
        return 0;
    }
    pf::putModel(p.model, p.tables);
    p.stages.run();

    // The results export; counts above 100 come only from a failed reader.
    const pf::ResultRows rows{p.stages.nodeCount(), p.stages.memberCount()};
    if (rows.np <= 100 && rows.ne <= 100) {
        pf::takeResults(p.tables, rows, p.results);
        try {
            pf::resultsFileBytes(p.results);
        } catch (const pf::Failure&) {
            abort();  // every text of a result table is one CP932 holds
        }
    }

    // What opened is saved and opens again as the same model. A text that
    // CP932 folds (〜 to ～) cannot come from a file, so the save succeeds.
    std::string saved;
    try {
        pf::takeModel(p.tables, p.model);
        saved = pf::modelFileBytes(p.model);
        pf::parseModel(saved, again->model);
    } catch (const pf::Failure&) {
        abort();
    }
    pf::putModel(again->model, again->tables);
    if (modelOf(again->tables) != modelOf(p.tables)) abort();
    return 0;
}

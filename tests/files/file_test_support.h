#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "program/program.h"
#include "support/recording_desktop.h"
#include "tables/tables.h"

namespace pf::test {

inline std::string fixture(const std::string& name) { return std::string(PLANEFRAME_FIXTURES) + "/" + name; }

// Everything a file command could change in the tables: every cell, the
// count texts and the current cells. Rows past a grid's rows in use are
// empty, so the cells up to them and that row say it all.
struct TablesSnapshot {
    std::vector<std::string> cells;    // the entry tables
    std::vector<std::string> results;  // the result tables
    std::string np, ne;
    std::vector<int> current;
    bool operator==(const TablesSnapshot&) const = default;
};

inline TablesSnapshot snapshot(const Tables& t) {
    TablesSnapshot s;
    for (const TextGrid* g : {&t.nodeGrid, &t.memberGrid, &t.dispGrid, &t.forceGrid}) {
        std::vector<std::string>& cells = g == &t.nodeGrid || g == &t.memberGrid ? s.cells : s.results;
        cells.push_back(std::to_string(g->rowsInUse()));
        for (int r = 0; r <= g->rowsInUse(); ++r) {
            for (int c = 0; c < g->colCount(); ++c) cells.push_back(g->cell(r, c));
        }
        s.current.push_back(g->row());
        s.current.push_back(g->col());
    }
    s.np = t.nodeCountText.text();
    s.ne = t.memberCountText.text();
    return s;
}

// A program on a recording desktop, on the heap (the analysis arrays).
struct ProgramUnderTest {
    RecordingDesktop desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;
    FileCommands& files = program->files;
};

}  // namespace pf::test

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

#include "tables/tables.h"
#include "platform/temp_folder.h"
#include "program/program.h"
#include "support/recording_desktop.h"

namespace pf::test {

inline std::string fixture(const std::string& name) { return std::string(PLANEFRAME_FIXTURES) + "/" + name; }

// Everything a file command could change in the tables: every cell, the
// count texts and the current cells.
struct TablesSnapshot {
    std::vector<std::string> cells;
    std::string np, ne;
    std::vector<int> current;
    bool operator==(const TablesSnapshot&) const = default;
};

inline TablesSnapshot snapshot(const Tables& t) {
    TablesSnapshot s;
    for (const TextGrid* g : {&t.nodeGrid, &t.memberGrid, &t.dispGrid, &t.forceGrid}) {
        for (int r = 0; r < g->rowCount(); ++r) {
            for (int c = 0; c < g->colCount(); ++c) s.cells.push_back(g->cell(r, c));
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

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

#include "model/tables.h"
#include "program/program.h"
#include "support/recording_desktop.h"

namespace pf::test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Every name in a folder but . and .., in the order the folder lists them.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        ::closedir(d);
    }
    return out;
}

inline std::string fixture(const std::string& name) { return std::string(PLANEFRAME_FIXTURES) + "/" + name; }

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::string templ = ::testing::TempDir() + "planeframe-files-XXXXXX";
        path_ = ::mkdtemp(templ.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Every name in the folder, so a test sees a temporary file left behind.
    std::vector<std::string> names() const { return namesIn(path_); }

private:
    std::string path_;
};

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
    s.np = t.NP_TEXT.text();
    s.ne = t.NE_TEXT.text();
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

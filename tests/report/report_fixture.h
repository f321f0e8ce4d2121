#pragma once

#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "program/program.h"
#include "report/frame_result.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"

namespace pf::test {

// A program on a recording desktop after a run: the tables, the run
// and what the reports gather from them.
struct FinishedRun {
    RecordingDesktop desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Tables& tables = program->tables;
    RunCommand& command = program->runCommand;

    explicit FinishedRun(const WorkedExample& ex) { typeModel(tables, ex); }
    FinishedRun(const std::string& np, const Rows& nodes, const std::string& ne, const Rows& members) {
        typeModel(tables, np, nodes, ne, members);
    }
    // Opens a model file through ファイル > 開く.
    static std::unique_ptr<FinishedRun> open(const std::string& path) {
        auto r = std::make_unique<FinishedRun>("0", Rows{}, "0", Rows{});
        r->desktop.dialogAnswers.push_back(path);
        if (!r->program->files.openModel()) return nullptr;
        return r;
    }
    bool run() { return command.run(); }
    // The frame of the last successful run.
    FrameResult frame() const {
        if (!command.solution()) throw std::runtime_error("the run gave no solution");
        return frameResult(command.input(), *command.solution());
    }
};

// A random frame: nodes on a jittered grid of 2 to 6 column lines and 1 to 5
// levels above fixed or pinned bases, loads of every kind on random nodes
// (at a base some fall on fixed DOFs). The first column line is fixed at its
// base and rigid, and so is the first bay's beam, so every storey resists
// sway; other members take any end condition, which now and then leaves a
// node that cannot turn and the run reports a mechanism.
inline WorkedExample randomFrame(std::mt19937& rng) {
    auto real = [&](double lo, double hi) {
        return std::to_string(std::round(std::uniform_real_distribution(lo, hi)(rng) * 100) / 100);
    };
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int lines = 2 + pick(5), levels = 1 + pick(5);
    WorkedExample ex;
    ex.name = "random";
    auto number = [&](int line, int level) { return level * lines + line + 1; };
    for (int level = 0; level <= levels; ++level) {
        for (int line = 0; line < lines; ++line) {
            std::vector<std::string> row{real(line * 5.0, line * 5.0 + 1.0), real(level * 3.5, level * 3.5 + 0.5)};
            if (level == 0) {
                row.insert(row.end(), {"1", "1", line == 0 || pick(2) ? "1" : "0"});
            } else {
                row.insert(row.end(), {"0", "0", "0"});
            }
            const bool loaded = pick(3) == 0;
            row.push_back(loaded ? real(-40, 40) : "0");
            row.push_back(loaded ? real(-60, 20) : "0");
            row.push_back(loaded ? real(-15, 15) : "0");
            ex.nodeRows.push_back(row);
        }
    }
    const char* const codes[][2] = {{"1", "1"}, {"1", "0"}, {"0", "1"}, {"0", "0"}};
    auto member = [&](int a, int b, bool rigid) {
        const auto* c = codes[rigid || pick(10) < 7 ? 0 : 1 + pick(3)];
        ex.memberRows.push_back({std::to_string(a), std::to_string(b), c[0], c[1], std::to_string(1000 + pick(29000)),
                                 std::to_string(10 + pick(400)), std::to_string(100 + pick(30000))});
    };
    for (int level = 1; level <= levels; ++level) {
        for (int line = 0; line < lines; ++line) {
            // Drawn up or down, rigid for the first column line.
            if (pick(2)) {
                member(number(line, level - 1), number(line, level), line == 0);
            } else {
                member(number(line, level), number(line, level - 1), line == 0);
            }
            if (line > 0) member(number(line - 1, level), number(line, level), line == 1);
        }
    }
    ex.npText = std::to_string(ex.nodeRows.size());
    ex.neText = std::to_string(ex.memberRows.size());
    return ex;
}

}  // namespace pf::test

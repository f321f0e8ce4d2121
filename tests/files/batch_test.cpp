#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "files/cp932.h"
#include "support/worked_examples.h"

extern char** environ;

namespace pf::test {
namespace {

const char* const kUsage =
    "usage: planeframe-batch [--diagram FRAME.svg] [--reactions REACTIONS.csv] MODEL.rix RESULTS.csv";

struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs the built planeframe-batch with args, capturing stdout and stderr.
RunResult runBatch(const TempDir& dir, const std::vector<std::string>& args) {
    const std::string outPath = dir.file("stdout.txt");
    const std::string errPath = dir.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {PLANEFRAME_BATCH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, PLANEFRAME_BATCH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << PLANEFRAME_BATCH;
    if (rc != 0) return r;
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = readBytes(outPath);
    r.err = readBytes(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return r;
}

// Saves a typed model through the desktop program's save command.
void saveModel(const WorkedExample& ex, const std::string& path) {
    ProgramUnderTest p;
    typeModel(p.tables, ex);
    p.desktop.dialogAnswers.push_back(path);
    ASSERT_TRUE(p.files.F_SAVE());
}

// The results file of a worked example, built from its expected texts.
std::string expectedCsv(const WorkedExample& ex) {
    const Tables t;  // headings and row labels as the grids hold them
    std::string text;
    auto line = [&](const std::vector<std::string>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ",\"" : "\"") + items[i] + "\"";
        text += "\r\n";
    };
    auto table = [&](const TextGrid& grid, const Rows& rows) {
        std::vector<std::string> heading;
        for (int c = 0; c < grid.colCount(); ++c) heading.push_back(grid.cell(0, c));
        // The member-force headings are the file's own, whatever the grid shows.
        if (&grid == &t.forceGrid) heading.assign(forceFileHeadings().begin(), forceFileHeadings().end());
        line(heading);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::string> items = {grid.cell(static_cast<int>(r) + 1, 0)};
            items.insert(items.end(), rows[r].begin(), rows[r].end());
            line(items);
        }
    };
    table(t.dispGrid, ex.dispRows);
    table(t.forceGrid, ex.forceRows);
    return encodeCp932(text);
}

// stderr as its lines, with the run's completion message (whose seconds
// vary) replaced by "<completion>".
std::vector<std::string> messageLines(const std::string& err) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < err.size()) {
        std::size_t end = err.find('\n', begin);
        if (end == std::string::npos) end = err.size();
        std::string line = err.substr(begin, end - begin);
        const std::string head = "計算時間 ", tail = "秒  正常終了しました。";
        if (line.rfind(head, 0) == 0 && line.size() > head.size() + tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            const std::string middle = line.substr(head.size(), line.size() - head.size() - tail.size());
            const auto minutes = middle.find("分");
            auto digits = [](const std::string& s) {
                return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
            };
            if (minutes != std::string::npos && digits(middle.substr(0, minutes)) &&
                digits(middle.substr(minutes + std::string("分").size()))) {
                line = "<completion>";
            }
        }
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(Batch, ReproducesTheResultsOfEveryWorkedExample) {
    TempDir dir;
    for (const auto& ex : workedExamples()) {
        saveModel(ex, dir.file(ex.name + ".rix"));
        const RunResult r = runBatch(dir, {dir.file(ex.name + ".rix"), dir.file(ex.name + ".csv")});
        EXPECT_EQ(r.status, 0) << ex.name << ": " << r.err;
        EXPECT_EQ(messageLines(r.err), Lines{"<completion>"}) << ex.name;
        EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n') << ex.name;
        EXPECT_EQ(r.out, "");
        const std::string written = readBytes(dir.file(ex.name + ".csv"));
        EXPECT_EQ(written, expectedCsv(ex)) << ex.name;

        // The desktop program writes the same bytes after the same run.
        ProgramUnderTest p;
        typeModel(p.tables, ex);
        p.program->module1.CALC_EXE();
        p.desktop.dialogAnswers.push_back(dir.file(ex.name + "-desktop.csv"));
        ASSERT_TRUE(p.files.exportResults());
        EXPECT_EQ(readBytes(dir.file(ex.name + "-desktop.csv")), written) << ex.name;
    }
    EXPECT_EQ(readBytes(dir.file("PortalFrame.csv")), readBytes(fixture("portal_frame.csv")));
}

TEST(Batch, FailuresExitWithOneAndLeaveTheResultsFile) {
    TempDir dir;
    const std::string old = "\"old\"\r\n";
    saveModel(workedExamples()[0], dir.file("good.rix"));
    // A cantilever with a pinned-pinned member is a mechanism.
    WorkedExample mechanism = workedExamples()[0];
    mechanism.memberRows[0][2] = "0";
    mechanism.memberRows[0][3] = "0";
    saveModel(mechanism, dir.file("mechanism.rix"));
    // Typing errors the run refuses as it reads them, each named under the
    // message as the desktop program's box names it.
    WorkedExample badCode = workedExamples()[0];
    badCode.nodeRows[1][2] = "2";
    saveModel(badCode, dir.file("code.rix"));
    WorkedExample badLoad = workedExamples()[0];
    badLoad.nodeRows[1][6] = "-10kN";
    saveModel(badLoad, dir.file("load.rix"));

    struct Case {
        const char* name;
        std::string model, results;
        Lines err;  // every message in order, one line each
    };
    const std::vector<Case> cases = {
        {"missing model", dir.file("missing.rix"), dir.file("out.csv"),
         {"ファイルの読み込みに失敗しました。",
          "planeframe-batch: " + dir.file("missing.rix") + ": 開けません（ファイルまたはフォルダがありません）"}},
        {"analysis fails", dir.file("mechanism.rix"), dir.file("out.csv"), {"不安定架構です。", "節点 2 が動きます"}},
        {"support code 2", dir.file("code.rix"), dir.file("out.csv"),
         {"入力に誤りがあります。", "節点 2 の 支持 X「2」は 0 でも 1 でもありません。"}},
        {"load with its unit", dir.file("load.rix"), dir.file("out.csv"),
         {"入力に誤りがあります。", "節点 2 の 荷重 Y「-10kN」が読めません。"}},
        {"results cannot be written", dir.file("good.rix"), dir.file("no/such/out.csv"),
         {"<completion>", "ファイルの書き込みに失敗しました。",
          "planeframe-batch: " + dir.file("no/such/out.csv") + ": フォルダを開けません（ファイルまたはフォルダがありません）"}},
    };
    for (const auto& c : cases) {
        writeBytes(dir.file("out.csv"), old);
        const RunResult r = runBatch(dir, {c.model, c.results});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(messageLines(r.err), c.err) << c.name;
        EXPECT_EQ(readBytes(dir.file("out.csv")), old) << c.name;
    }
    EXPECT_FALSE(fileExists(dir.file("no")));
}

// The extra outputs come with the same run; options may follow the files.
TEST(Batch, WritesTheReactionsAndTheDiagramOnRequest) {
    TempDir dir;
    const WorkedExample& portal = workedExamples()[5];
    ASSERT_EQ(portal.name, "PortalFrame");
    saveModel(portal, dir.file("portal.rix"));
    const RunResult r = runBatch(dir, {"--reactions", dir.file("r.csv"), dir.file("portal.rix"), dir.file("out.csv"),
                                       "--diagram=" + dir.file("frame.svg")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(messageLines(r.err), Lines{"<completion>"});
    EXPECT_EQ(readBytes(dir.file("out.csv")), expectedCsv(portal));
    EXPECT_EQ(readBytes(dir.file("r.csv")),
              encodeCp932("\" 節点 \",\" 反力 X (kN) \",\" 反力 Y (kN) \",\" 反力 M (kN・m) \"\r\n"
                          "\" 1 \",\"-10.02\",\"-6.13\",\"17.78\"\r\n"
                          "\" 4 \",\"-9.98\",\"6.13\",\"17.70\"\r\n"
                          "\" 合計 \",\"-20.00\",\"0.00\",\"35.48\"\r\n"));
    const std::string svg = readBytes(dir.file("frame.svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // The title block names the model file, not the folder it was found in.
    EXPECT_NE(svg.find(">モデル portal.rix<"), std::string::npos);
    EXPECT_EQ(svg.find(dir.path()), std::string::npos);
}

// Nothing is written after a failed run; an output that cannot be written
// fails the run with the write message and leaves every file as it was.
TEST(Batch, ExtraOutputsFollowOnlyASuccessfulRun) {
    TempDir dir;
    saveModel(workedExamples()[0], dir.file("good.rix"));
    WorkedExample mechanism = workedExamples()[0];
    mechanism.memberRows[0][2] = "0";
    mechanism.memberRows[0][3] = "0";
    saveModel(mechanism, dir.file("mechanism.rix"));
    const std::string old = "\"old\"\r\n";

    struct Case {
        const char* name;
        std::string model, results, diagram;
        int status;
        Lines err;
    };
    const std::vector<Case> cases = {
        {"analysis fails", dir.file("mechanism.rix"), dir.file("out.csv"), dir.file("frame.svg"), 1,
         {"不安定架構です。", "節点 2 が動きます"}},
        {"results cannot be written", dir.file("good.rix"), dir.file("no/out.csv"), dir.file("frame.svg"), 1,
         {"<completion>", "ファイルの書き込みに失敗しました。",
          "planeframe-batch: " + dir.file("no/out.csv") + ": フォルダを開けません（ファイルまたはフォルダがありません）"}},
        {"diagram cannot be written", dir.file("good.rix"), dir.file("out.csv"), dir.file("no/frame.svg"), 1,
         {"<completion>", "ファイルの書き込みに失敗しました。",
          "planeframe-batch: " + dir.file("no/frame.svg") + ": フォルダを開けません（ファイルまたはフォルダがありません）"}},
    };
    for (const auto& c : cases) {
        for (const char* f : {"out.csv", "r.csv", "frame.svg"}) writeBytes(dir.file(f), old);
        const RunResult r = runBatch(dir, {"--diagram", c.diagram, "--reactions", dir.file("r.csv"), c.model, c.results});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(messageLines(r.err), c.err) << c.name;
        for (const char* f : {"out.csv", "r.csv", "frame.svg"}) EXPECT_EQ(readBytes(dir.file(f)), old) << c.name << " " << f;
    }
    // Nothing left behind in the folder either.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"frame.svg", "good.rix", "mechanism.rix", "out.csv", "r.csv"}));
    EXPECT_FALSE(fileExists(dir.file("no")));
}

// planeframe-batch m.rix m.rix would replace the model with its results.
TEST(Batch, AResultsPathNamingTheModelIsRefused) {
    TempDir dir;
    saveModel(workedExamples()[0], dir.file("m.rix"));
    const std::string model = readBytes(dir.file("m.rix"));
    ASSERT_EQ(::link(dir.file("m.rix").c_str(), dir.file("hard.csv").c_str()), 0);
    ASSERT_EQ(::symlink("m.rix", dir.file("soft.csv").c_str()), 0);
    struct Case {
        const char* name;
        std::string results;
    };
    const std::vector<Case> cases = {
        {"the same path", dir.file("m.rix")},
        {"another spelling of it", dir.path() + "/./m.rix"},
        {"a hard link to it", dir.file("hard.csv")},
        {"a symbolic link to it", dir.file("soft.csv")},
    };
    for (const auto& c : cases) {
        const RunResult r = runBatch(dir, {dir.file("m.rix"), c.results});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "planeframe-batch: " + c.results + " is the model file itself; nothing was written\n")
            << c.name;
        EXPECT_EQ(readBytes(dir.file("m.rix")), model) << c.name;
    }
}

// An extra output naming the model, the results file or the other output
// is refused before anything is read or written.
TEST(Batch, AnOutputNamingAnotherFileOfTheRunIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    saveModel(workedExamples()[0], dir.file("m.rix"));
    const std::string model = readBytes(dir.file("m.rix"));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--diagram", dir.file("m.rix"), dir.file("m.rix"), dir.file("out.csv")},
         dir.file("m.rix") + " is the model file itself"},
        {{"--reactions", dir.file("out.csv"), dir.file("m.rix"), dir.file("out.csv")},
         dir.file("out.csv") + " is named for two outputs"},
        {{"--reactions", dir.file("x"), "--diagram", dir.file("x"), dir.file("m.rix"), dir.file("out.csv")},
         dir.file("x") + " is named for two outputs"},
        // Files not there yet, spelt two ways.
        {{"--reactions", dir.file("x"), "--diagram", dir.path() + "/./x", dir.file("m.rix"), dir.file("out.csv")},
         dir.path() + "/./x is named for two outputs"},
        {{"--diagram", dir.file("x"), dir.file("m.rix"), dir.path() + "/sub/../x"},
         dir.file("x") + " is named for two outputs"},
    };
    for (const auto& c : cases) {
        const RunResult r = runBatch(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, "planeframe-batch: " + c.err + "; nothing was written\n");
        EXPECT_EQ(readBytes(dir.file("m.rix")), model) << c.err;
        EXPECT_FALSE(fileExists(dir.file("out.csv"))) << c.err;
        EXPECT_FALSE(fileExists(dir.file("x"))) << c.err;
    }
}

TEST(Batch, WrongArgumentsExitWithTwoAndTheUsage) {
    TempDir dir;
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"model.rix"}, {"a.rix", "b.csv", "c"}, {"--frobnicate", "a.rix", "b.csv"},
        {"a.rix", "b.csv", "--diagram"}, {"--reactions", "", "a.rix", "b.csv"}, {"-x", "a.rix", "b.csv"}};
    for (const auto& args : wrong) {
        const RunResult r = runBatch(dir, args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find(kUsage), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const RunResult help = runBatch(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string(kUsage) + "\n", 0), 0u) << help.out;
    for (const char* option : {"--diagram FRAME.svg", "--reactions REACTIONS.csv", "--help"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.err, "");
}

// Each refusal names what was wrong; a help that cannot be written is a
// failure, not a help shown.
TEST(Batch, OptionsAreTakenOnceAndHelpTakesNoArgument) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"--help=1"}, "--help takes no argument"},
        {{"--help=", "a.rix", "b.csv"}, "--help takes no argument"},
        {{"--diagram", "a.svg", "--diagram", "b.svg", "m.rix", "out.csv"}, "--diagram is given twice"},
        {{"--reactions=a.csv", "m.rix", "out.csv", "--reactions", "b.csv"}, "--reactions is given twice"},
        {{"--frobnicate", "a.rix", "b.csv"}, "unknown option --frobnicate"},
        {{"-x", "a.rix", "b.csv"}, "unknown option -x"},
    };
    for (const auto& c : cases) {
        const RunResult r = runBatch(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.reason;
        EXPECT_EQ(r.err, "planeframe-batch: " + c.reason + "\n" + kUsage + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fileExists(dir.file("out.csv")));

    // /dev/full takes no byte: every write fails with ENOSPC.
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string exe = PLANEFRAME_BATCH, option = "--help";
    char* argv[] = {exe.data(), option.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid, PLANEFRAME_BATCH, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(readBytes(dir.file("err.txt")), "planeframe-batch: cannot write the help text: No space left on device\n");
}

}  // namespace
}  // namespace pf::test

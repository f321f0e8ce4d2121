#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch.h"
#include "file_test_support.h"
#include "files/cp932.h"
#include "platform/file_replacement.h"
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
    ASSERT_TRUE(p.files.saveModelAs());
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

// The names in a folder, sorted.
Lines sortedNames(const TempDir& dir) {
    Lines names = dir.names();
    std::sort(names.begin(), names.end());
    return names;
}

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
        p.program->runCommand.run();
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
    // The cantilever's file with a member-load part whose point lies past
    // the member's tip.
    writeBytes(dir.file("member_load.rix"), readBytes(dir.file("good.rix")) +
                                                "\"1\"\r\n\"1\",\"2\",\"3\",\"-5\",\"\",\"2.5\",\"\"\r\n");

    struct Case {
        const char* name;
        std::string model, results;
        Lines err;  // every message in order, one line each
    };
    const std::vector<Case> cases = {
        {"missing model",
         dir.file("missing.rix"),
         dir.file("out.csv"),
         {"ファイルの読み込みに失敗しました。",
          "planeframe-batch: " + dir.file("missing.rix") + ": 開けません（ファイルまたはフォルダがありません）"}},
        {"analysis fails", dir.file("mechanism.rix"), dir.file("out.csv"), {"不安定架構です。", "節点 2 が動きます"}},
        {"support code 2",
         dir.file("code.rix"),
         dir.file("out.csv"),
         {"入力に誤りがあります。", "節点 2 の 支持 X「2」は 0 でも 1 でもありません。"}},
        {"load with its unit",
         dir.file("load.rix"),
         dir.file("out.csv"),
         {"入力に誤りがあります。", "節点 2 の 荷重 Y「-10kN」が読めません。"}},
        {"point past its member",
         dir.file("member_load.rix"),
         dir.file("out.csv"),
         {"入力に誤りがあります。", "部材荷重 1 の a (m)「2.5」は部材 1 の長さ 2.00 m を超えています。"}},
        {"results cannot be written",
         dir.file("good.rix"),
         dir.file("no/such/out.csv"),
         {"<completion>", "ファイルの書き込みに失敗しました。",
          "planeframe-batch: " + dir.file("no/such/out.csv") +
              ": フォルダを開けません（ファイルまたはフォルダがありません）"}},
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
        {"analysis fails",
         dir.file("mechanism.rix"),
         dir.file("out.csv"),
         dir.file("frame.svg"),
         1,
         {"不安定架構です。", "節点 2 が動きます"}},
        {"results cannot be written",
         dir.file("good.rix"),
         dir.file("no/out.csv"),
         dir.file("frame.svg"),
         1,
         {"<completion>", "ファイルの書き込みに失敗しました。",
          "planeframe-batch: " + dir.file("no/out.csv") +
              ": フォルダを開けません（ファイルまたはフォルダがありません）"}},
        {"diagram cannot be written",
         dir.file("good.rix"),
         dir.file("out.csv"),
         dir.file("no/frame.svg"),
         1,
         {"<completion>", "ファイルの書き込みに失敗しました。",
          "planeframe-batch: " + dir.file("no/frame.svg") +
              ": フォルダを開けません（ファイルまたはフォルダがありません）"}},
    };
    for (const auto& c : cases) {
        for (const char* f : {"out.csv", "r.csv", "frame.svg"}) writeBytes(dir.file(f), old);
        const RunResult r =
            runBatch(dir, {"--diagram", c.diagram, "--reactions", dir.file("r.csv"), c.model, c.results});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(messageLines(r.err), c.err) << c.name;
        for (const char* f : {"out.csv", "r.csv", "frame.svg"})
            EXPECT_EQ(readBytes(dir.file(f)), old) << c.name << " " << f;
    }
    // Nothing left behind in the folder either.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"frame.svg", "good.rix", "mechanism.rix", "out.csv", "r.csv"}));
    EXPECT_FALSE(fileExists(dir.file("no")));
}

// Every wrong command line is refused with exit status 2, the reason and
// the usage line, before the model is read: the model here is a good one,
// so a run would add its completion message and, with nowhere to write,
// a write failure and exit status 1. Nothing is written either.
TEST(Batch, WrongArgumentsAreRefusedBeforeAnythingIsRead) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    saveModel(workedExamples()[0], dir.file("m.rix"));
    const std::string model = readBytes(dir.file("m.rix"));
    ASSERT_EQ(::link(dir.file("m.rix").c_str(), dir.file("hard.csv").c_str()), 0);
    ASSERT_EQ(::symlink("m.rix", dir.file("soft.csv").c_str()), 0);
    const std::string m = dir.file("m.rix"), out = dir.file("out.csv"), x = dir.file("x");
    struct Case {
        std::vector<std::string> args;
        std::string reason;  // the line before the usage, after "planeframe-batch: "
    };
    const std::vector<Case> cases = {
        // The files: both, each named, no more.
        {{}, "モデルファイルと結果ファイルの名前がありません"},
        {{m}, "結果ファイルの名前がありません"},
        {{m, out, "c"}, "余分な引数があります（c）"},
        {{m, ""}, "結果ファイルの名前が空です"},
        {{"", out}, "モデルファイルの名前が空です"},
        {{"--diagram", dir.file("frame.svg"), m, ""}, "結果ファイルの名前が空です"},
        // The options: known, each once, with its file name.
        {{"--frobnicate", m, out}, "--frobnicate というオプションはありません"},
        {{"-x", m, out}, "-x というオプションはありません"},
        {{m, out, "--diagram"}, "--diagram にファイル名がありません"},
        {{"--reactions", "", m, out}, "--reactions のファイル名が空です"},
        {{"--diagram=", m, out}, "--diagram のファイル名が空です"},
        {{"--diagram", x, "--diagram", dir.file("y"), m, out}, "--diagram が 2 回指定されています"},
        {{"--reactions=" + x, m, out, "--reactions", dir.file("y")}, "--reactions が 2 回指定されています"},
        {{"--help=1"}, "--help は引数を取りません"},
        {{"--help=", m, out}, "--help は引数を取りません"},
        // An output naming the model: the results would replace it.
        {{m, m}, m + ": モデルファイルそのものです"},
        {{m, dir.path() + "/./m.rix"}, dir.path() + "/./m.rix: モデルファイルそのものです"},
        {{m, dir.file("hard.csv")}, dir.file("hard.csv") + ": モデルファイルそのものです"},
        {{m, dir.file("soft.csv")}, dir.file("soft.csv") + ": モデルファイルそのものです"},
        {{"--diagram", m, m, out}, m + ": モデルファイルそのものです"},
        // Two outputs on one file would keep only the last; files not
        // there yet are compared by their resolved folder and name.
        {{"--reactions", out, m, out}, out + ": 2 つの出力に指定されています"},
        {{"--reactions", x, "--diagram", x, m, out}, x + ": 2 つの出力に指定されています"},
        {{"--reactions", x, "--diagram", dir.path() + "/./x", m, out},
         dir.path() + "/./x: 2 つの出力に指定されています"},
        {{"--diagram", x, m, dir.path() + "/sub/../x"}, x + ": 2 つの出力に指定されています"},
    };
    for (const auto& c : cases) {
        const RunResult r = runBatch(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.reason;
        EXPECT_EQ(r.err, "planeframe-batch: " + c.reason + "\n" + kUsage + "\n");
        EXPECT_EQ(r.out, "") << c.reason;
        EXPECT_EQ(readBytes(m), model) << c.reason;
        EXPECT_EQ(sortedNames(dir), (Lines{"hard.csv", "m.rix", "soft.csv", "sub"})) << c.reason;
    }
}

// The help goes to stdout; a help that cannot be written is a failure, not
// a help shown.
TEST(Batch, HelpIsTheUsageAndTheOptions) {
    TempDir dir;
    const RunResult help = runBatch(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string(kUsage) + "\n", 0), 0u) << help.out;
    for (const char* option : {"--diagram FRAME.svg", "--reactions REACTIONS.csv", "--help"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.err, "");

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
    EXPECT_EQ(readBytes(dir.file("err.txt")),
              "planeframe-batch: ヘルプを書き出せません（ディスクに空きがありません）\n");
}

// The real calls, but a folder's flush (the nth and later) or the nth
// rename fails with EIO: what no real disk does on demand.
class FaultAfterTheWrites : public FileSystem {
public:
    FaultAfterTheWrites(int folderFlush, int rename) : folderFlush_(folderFlush), rename_(rename) {}
    int fsync(int fd) override {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && ++folderFlushes_ >= folderFlush_ && folderFlush_ > 0) {
            errno = EIO;
            return -1;
        }
        return FileSystem::fsync(fd);
    }
    int renameat(int fromDir, const char* from, int toDir, const char* to) override {
        if (++renames_ == rename_) {
            errno = EIO;
            return -1;
        }
        return FileSystem::renameat(fromDir, from, toDir, to);
    }

private:
    int folderFlush_, rename_;
    int folderFlushes_ = 0, renames_ = 0;
};

// planeframe-batch in this process, on the given file system calls.
RunResult runBatchOn(FileSystem& fs, std::vector<std::string> args) {
    args.insert(args.begin(), "planeframe-batch");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunResult r;
    r.status = pf::runBatch(static_cast<int>(args.size()), argv.data(), out, err, fs);
    for (auto [file, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        std::rewind(file);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) text->append(buf, n);
        std::fclose(file);
    }
    return r;
}

// Once the renames have begun, a failure leaves some outputs new: the run
// fails and says, file by file, which are new and which as they were, and
// that a rename whose folder was not flushed may not be on the disk.
TEST(Batch, AFailureAfterTheRenamesSaysWhichFilesAreNew) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    const WorkedExample& portal = workedExamples()[5];
    ASSERT_EQ(portal.name, "PortalFrame");
    saveModel(portal, dir.file("portal.rix"));
    const std::string old = "\"old\"\r\n";
    // In the order the run adds them to its group: reactions, diagram, results.
    const std::string reactions = dir.file("r.csv"), diagram = dir.file("sub/frame.svg"), results = dir.file("out.csv");
    const std::string unsure = "新しい内容に置き換えました（置き換えがディスクに残ったかは分かりません）";
    const std::string failed = "ファイルの書き込みに失敗しました。";

    struct Case {
        const char* name;
        int folderFlush, rename;  // which fails (0: none)
        Lines err;
        std::vector<bool> isNew;  // reactions, diagram, results
    };
    const std::vector<Case> cases = {
        {"every folder flush fails",
         1,
         0,
         {"<completion>", failed,
          "planeframe-batch: " + reactions + ": フォルダをディスクに書き出せません（ディスクの読み書きに失敗しました）",
          "planeframe-batch: " + reactions + ": " + unsure, "planeframe-batch: " + diagram + ": " + unsure,
          "planeframe-batch: " + results + ": " + unsure},
         {true, true, true}},
        // The folder of the reactions and the results is flushed once, for
        // both; then the diagram's fails.
        {"the second folder's flush fails",
         2,
         0,
         {"<completion>", failed,
          "planeframe-batch: " + diagram + ": フォルダをディスクに書き出せません（ディスクの読み書きに失敗しました）",
          "planeframe-batch: " + reactions + ": 新しい内容に置き換えました",
          "planeframe-batch: " + diagram + ": " + unsure,
          "planeframe-batch: " + results + ": 新しい内容に置き換えました"},
         {true, true, true}},
        {"the second rename fails",
         0,
         2,
         {"<completion>", failed,
          "planeframe-batch: " + diagram + ": 元のファイルと置き換えられません（ディスクの読み書きに失敗しました）",
          "planeframe-batch: " + reactions + ": " + unsure, "planeframe-batch: " + diagram + ": 元のままです",
          "planeframe-batch: " + results + ": 元のままです"},
         {true, false, false}},
        {"the first rename fails: every file as it was",
         0,
         1,
         {"<completion>", failed,
          "planeframe-batch: " + reactions + ": 元のファイルと置き換えられません（ディスクの読み書きに失敗しました）"},
         {false, false, false}},
        {"nothing fails", 0, 0, {"<completion>"}, {true, true, true}},
    };
    for (const auto& c : cases) {
        for (const auto& f : {reactions, diagram, results}) writeBytes(f, old);
        FaultAfterTheWrites fs(c.folderFlush, c.rename);
        const RunResult r =
            runBatchOn(fs, {"--reactions", reactions, "--diagram", diagram, dir.file("portal.rix"), results});
        const bool fails = c.folderFlush > 0 || c.rename > 0;
        EXPECT_EQ(r.status, fails ? 1 : 0) << c.name;
        EXPECT_EQ(messageLines(r.err), c.err) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(readBytes(results) == expectedCsv(portal), c.isNew[2]) << c.name;
        EXPECT_EQ(readBytes(reactions) != old, c.isNew[0]) << c.name;
        EXPECT_EQ(readBytes(diagram).rfind("<?xml", 0) == 0, c.isNew[1]) << c.name;
        EXPECT_EQ(sortedNames(dir), (Lines{"out.csv", "portal.rix", "r.csv", "sub"})) << c.name;
        EXPECT_EQ(namesIn(dir.file("sub")), Lines{"frame.svg"}) << c.name;
    }
}

}  // namespace
}  // namespace pf::test

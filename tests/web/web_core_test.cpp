#include "web/web_core.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "program/run_stages.h"

extern char** environ;

namespace pf::test {
namespace {

// What the batch runner wrote for a model: every file and its stderr.
struct BatchRun {
    int status = -1;
    std::string results, reactions, diagram, messages;
};

// The built planeframe-batch on model, with both reports; its stderr as the
// web core says it: a file is named without its folders and without the
// runner's own name.
BatchRun runBatch(const TempDir& dir, const std::string& model) {
    const std::string results = dir.file("results.csv");
    const std::string reactions = dir.file("reactions.csv");
    const std::string diagram = dir.file("frame.svg");
    const std::string errPath = dir.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {PLANEFRAME_BATCH, "--diagram", diagram, "--reactions", reactions, model, results};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    BatchRun r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, PLANEFRAME_BATCH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << PLANEFRAME_BATCH;
    if (rc != 0) return r;
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.results = readBytes(results);
    r.reactions = readBytes(reactions);
    r.diagram = readBytes(diagram);
    r.messages = readBytes(errPath);
    const std::string folder = "planeframe-batch: " + std::filesystem::path(model).parent_path().string() + "/";
    for (std::size_t at; (at = r.messages.find(folder)) != std::string::npos;) r.messages.erase(at, folder.size());
    // A run that happened to cross a second on the clock says so; the web
    // core's run below reads a clock that stands still.
    const std::string late = completionMessage(0, 1), onTime = completionMessage(0, 0);
    if (const std::size_t at = r.messages.find(late); at != std::string::npos) r.messages.replace(at, late.size(), onTime);
    return r;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char day[16] = "";
    localtime_r(&now, &local);
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

// The web core and the batch runner on the same bytes: the same status,
// the same messages and the same bytes in every file.
void expectSameAsBatch(const std::string& model, const std::string& label) {
    SCOPED_TRACE(label);
    TempDir dir;
    const std::string date = today();
    const BatchRun batch = runBatch(dir, model);
    if (today() != date) GTEST_SKIP() << "the day changed during the run";
    const std::string name = std::filesystem::path(model).filename().string();
    const web::RunOutputs web = web::runModel(readBytes(model), name, date, [] { return 0; });
    EXPECT_EQ(web.status == PF_WEB_RAN, batch.status == 0) << batch.messages;
    EXPECT_EQ(web.parts[PF_WEB_MESSAGES], batch.messages);
    EXPECT_EQ(web.parts[PF_WEB_RESULTS], batch.results);
    EXPECT_EQ(web.parts[PF_WEB_REACTIONS], batch.reactions);
    EXPECT_EQ(web.parts[PF_WEB_DIAGRAM], batch.diagram);
}

std::vector<std::string> modelsIn(const std::string& folder) {
    std::vector<std::string> models;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() == ".rix") models.push_back(e.path().string());
    }
    std::sort(models.begin(), models.end());
    return models;
}

// Every model the project keeps (the benchmarks' and the fixtures, member
// loads among them) gives the batch runner's bytes.
TEST(WebCore, KeptModelsGiveTheBatchRunnersBytes) {
    std::vector<std::string> models = modelsIn(PLANEFRAME_BENCH_MODELS);
    const std::vector<std::string> fixtures = modelsIn(PLANEFRAME_FIXTURES);
    models.insert(models.end(), fixtures.begin(), fixtures.end());
    ASSERT_GE(models.size(), 5u);
    for (const std::string& model : models) expectSameAsBatch(model, model);
}

// The refusals, each with the messages the batch runner prints: bytes that
// are no model, a cell that does not read, a frame that moves.
TEST(WebCore, RefusalsSayWhatTheBatchRunnerSays) {
    const std::string portal = readBytes(std::string(PLANEFRAME_FIXTURES) + "/member_loads.rix");
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string bytes = portal;
        for (std::size_t at; (at = bytes.find(from)) != std::string::npos;) bytes.replace(at, from.size(), to);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        int status;
    } cases[] = {
        {"not a model", "\"3\"\r\n\"1\",\"2\"\r\n", PF_WEB_NOT_OPENED},
        {"a load that does not read", edited("\"0\",\"10\",\"0\"", "\"0\",\"1O\",\"0\""), PF_WEB_REFUSED},
        {"rollers only: a mechanism", edited("\"1\",\"1\",\"1\"", "\"0\",\"1\",\"0\""), PF_WEB_REFUSED},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string model = dir.file("bad model.rix");
        writeBytes(model, c.bytes);
        const web::RunOutputs web = web::runModel(c.bytes, "bad model.rix", "2026-01-01", [] { return 0; });
        EXPECT_EQ(web.status, c.status) << c.what;
        EXPECT_NE(web.parts[PF_WEB_MESSAGES], "") << c.what;
        EXPECT_EQ(web.parts[PF_WEB_RESULTS], "") << c.what;
        EXPECT_EQ(web.parts[PF_WEB_DIAGRAM], "") << c.what;
        // A model that opened is shown, so that a page can point at the cell to blame.
        EXPECT_EQ(web.parts[PF_WEB_TABLES].rfind("#\tnode\t4\n", 0) == 0, c.status == PF_WEB_REFUSED) << c.what;
        expectSameAsBatch(model, c.what);
    }
}

// The tables' text: a block per table, a cell's tab and line break escaped,
// so that a page splits it back into the very cells.
TEST(WebCore, TablesTextKeepsEveryCell) {
    std::string model = readBytes(std::string(PLANEFRAME_FIXTURES) + "/member_loads.rix");
    // Node 1's remark (CP932 bytes) becomes one with a tab and a backslash.
    const std::string node1 = "\"0\",\"0\",\"1\",\"1\",\"1\",\"0\",\"0\",\"0\",\"";
    const std::size_t remark = model.find(node1) + node1.size();
    model.replace(remark, model.find('"', remark) - remark, "a\tb\\c");
    const web::RunOutputs web = web::runModel(model, "m.rix", "2026-01-01", [] { return 0; });
    ASSERT_EQ(web.status, PF_WEB_RAN) << web.parts[PF_WEB_MESSAGES];
    const std::string& text = web.parts[PF_WEB_TABLES];
    EXPECT_NE(text.find("#\tnode\t4\n"), std::string::npos);
    EXPECT_NE(text.find("\n 1 \t0\t0\t1\t1\t1\t0\t0\t0\ta\\tb\\\\c\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("#\tmember\t3\n"), std::string::npos);
    EXPECT_NE(text.find("#\tmember-load\t5\n"), std::string::npos);
    // The results were written: a displacement row per node.
    const std::size_t disp = text.find("#\tdisplacement\t\n");
    const std::size_t force = text.find("#\tforce\t\n");
    ASSERT_NE(disp, std::string::npos);
    ASSERT_NE(force, std::string::npos);
    EXPECT_NE(text.find("\n 4 \t", disp), std::string::npos);
    EXPECT_LT(text.find("\n 4 \t", disp), force);
    EXPECT_NE(text.find("#\tspan\t\n"), std::string::npos);
}

// The C calls hand out the run's bytes, sizes included (a CP932 file has
// no terminating zero to rely on), and take an unknown part or null.
TEST(WebCore, CInterfaceHandsOutTheRunsBytes) {
    const std::string model = readBytes(std::string(PLANEFRAME_FIXTURES) + "/member_loads.rix");
    pf_web_run* run = pf_web_run_model(model.data(), model.size(), "m.rix", "2026-01-01");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(pf_web_status(run), PF_WEB_RAN);
    const web::RunOutputs direct = web::runModel(model, "m.rix", "2026-01-01", [] { return 0; });
    for (int part : {PF_WEB_RESULTS, PF_WEB_REACTIONS, PF_WEB_DIAGRAM, PF_WEB_TABLES}) {
        EXPECT_EQ(std::string(pf_web_data(run, part), pf_web_size(run, part)), direct.parts[part]) << part;
    }
    EXPECT_EQ(pf_web_size(run, 5), 0u);
    EXPECT_EQ(pf_web_size(run, -1), 0u);
    pf_web_free(run);
    pf_web_free(nullptr);

    pf_web_run* empty = pf_web_run_model(nullptr, 0, nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(pf_web_status(empty), PF_WEB_NOT_OPENED);
    EXPECT_NE(pf_web_size(empty, PF_WEB_MESSAGES), 0u);
    pf_web_free(empty);
}

}  // namespace
}  // namespace pf::test

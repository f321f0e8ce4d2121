// What the batch runner's --reactions and --diagram add to a run, on the
// largest model: gathering the results, the reactions file and the diagram
// (no file written; the whole-process figure with hyperfine is in the README).
//
//   build/bench/report/report_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "program/program.h"
#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"

namespace pf {
namespace {

class OpenOnly : public Desktop {
public:
    void showMessage(const std::string&, Icon) override {}
    void setBusyPointer(WindowName, bool) override {}
    std::optional<std::string> askFile(DialogOwner, const FileDialogSpec&) override { return PLANEFRAME_LARGEST_MODEL; }
    TimeOfDay clock() override { return {}; }
};

struct Solved {
    OpenOnly desktop;
    std::unique_ptr<Program> program = std::make_unique<Program>(desktop);
    Solved() {
        if (!program->files.F_OPEN() || !program->module1.CALC_EXE()) throw std::runtime_error("largest model failed");
    }
};

void BM_ReactionsFile(benchmark::State& state) {
    Solved s;
    for (auto _ : state) {
        const FrameResult f = frameResult(s.program->module1.input(), *s.program->module1.solution());
        const std::vector<Reaction> reactions = supportReactions(f);
        benchmark::DoNotOptimize(reactionsFileBytes(reactions, f.printed.reactionTotal));
    }
}
BENCHMARK(BM_ReactionsFile)->Unit(benchmark::kMillisecond);

void BM_Diagram(benchmark::State& state) {
    Solved s;
    for (auto _ : state) {
        const FrameResult f = frameResult(s.program->module1.input(), *s.program->module1.solution());
        benchmark::DoNotOptimize(frameDiagramSvg(f, supportReactions(f)));
    }
}
BENCHMARK(BM_Diagram)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf

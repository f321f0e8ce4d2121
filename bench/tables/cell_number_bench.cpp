// Numbers in and out on the largest model: converting every cell a run
// reads (the two counts, 8 cells a node, 7 a member: 1,502 texts) and
// formatting the member-force table's 700 values (each member's length as a
// float and its six end forces), each by the routine in use and by the one
// it replaced (strtod_l; the digitwise layout of the shortest form).
//
//   build/bench/tables/model_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
//
// The lengths are the model's own; the end forces are drawn with a fixed
// seed over the magnitudes of a frame's results (0.01 to 1000 kN, either
// sign), since a solve here would tie the benchmark to the analysis layer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/cell_value.h"
#include "tables/number_format.h"

namespace pf {
namespace {

// The quoted items of each line of the model file; the numeric cells are
// ASCII, so the file's CP932 remarks need no decoding here.
std::vector<std::vector<std::string>> modelLines() {
    std::ifstream in(PLANEFRAME_LARGEST_MODEL, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " PLANEFRAME_LARGEST_MODEL);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> items;
        std::stringstream ss(line);
        std::string item;
        while (std::getline(ss, item, ',')) {
            if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
            items.push_back(item);
        }
        lines.push_back(items);
    }
    return lines;
}

struct Model {
    std::vector<std::string> cells;  // as a run reads them
    std::vector<float> lengths;      // m, one per member
};

Model largestModel() {
    const auto lines = modelLines();
    Model m;
    std::size_t l = 0;
    const int np = static_cast<int>(realCellValue(lines.at(l).at(0)));
    m.cells.push_back(lines.at(l++).at(0));
    std::vector<double> x, y;
    for (int k = 0; k < np; ++k, ++l) {
        for (int c = 0; c < 8; ++c) m.cells.push_back(lines.at(l).at(static_cast<std::size_t>(c)));
        x.push_back(realCellValue(lines.at(l).at(0)) * 100);
        y.push_back(realCellValue(lines.at(l).at(1)) * 100);
    }
    const int ne = static_cast<int>(realCellValue(lines.at(l).at(0)));
    m.cells.push_back(lines.at(l++).at(0));
    for (int e = 0; e < ne; ++e, ++l) {
        for (int c = 0; c < 7; ++c) m.cells.push_back(lines.at(l).at(static_cast<std::size_t>(c)));
        const auto i = static_cast<std::size_t>(wholeCellValue(lines.at(l).at(0)) - 1);
        const auto j = static_cast<std::size_t>(wholeCellValue(lines.at(l).at(1)) - 1);
        m.lengths.push_back(static_cast<float>(std::hypot(x.at(j) - x.at(i), y.at(j) - y.at(i))) / 100.0f);
    }
    return m;
}

const Model& model() {
    static const Model m = largestModel();
    return m;
}

std::vector<double> endForces(std::size_t count) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-2.0, 3.0);
    std::vector<double> v;
    for (std::size_t i = 0; i < count; ++i) {
        const double f = std::pow(10.0, exponent(rng));
        v.push_back((rng() & 1) ? f : -f);
    }
    return v;
}

template <double (*Convert)(std::string_view)>
void convertCells(benchmark::State& state) {
    const auto& cells = model().cells;
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& c : cells) sum += Convert(c);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
void BM_ConvertCells_FromChars(benchmark::State& state) { convertCells<realCellValue>(state); }
void BM_ConvertCells_Strtod(benchmark::State& state) { convertCells<realCellValueStrtod>(state); }
BENCHMARK(BM_ConvertCells_FromChars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertCells_Strtod)->Unit(benchmark::kMicrosecond);

template <bool Fast>
void formatForces(benchmark::State& state) {
    const auto& lengths = model().lengths;
    const std::vector<double> forces = endForces(lengths.size() * 6);
    for (auto _ : state) {
        std::size_t chars = 0;
        for (std::size_t m = 0; m < lengths.size(); ++m) {
            chars += (Fast ? formatFixed2(lengths[m]) : formatFixed2Digitwise(lengths[m])).size();
            for (std::size_t p = 0; p < 6; ++p) {
                const double f = forces[m * 6 + p];
                chars += (Fast ? formatFixed2(f) : formatFixed2Digitwise(f)).size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    state.counters["values"] = static_cast<double>(lengths.size() * 7);
}
void BM_FormatForceTable_Integer(benchmark::State& state) { formatForces<true>(state); }
void BM_FormatForceTable_Digitwise(benchmark::State& state) { formatForces<false>(state); }
BENCHMARK(BM_FormatForceTable_Integer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatForceTable_Digitwise)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf

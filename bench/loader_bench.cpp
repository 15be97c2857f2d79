// The design loader on generated designs of three sizes (1/8, 1 and 8 times
// the benchmark design) in both shapes (nets beside their parts, and nets
// across sheets), side by side with a simdjson DOM parse of the same text.
// Arguments: the size in eighths, then the shape (1: across sheets).
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "design/design_loader.h"
#include "large_design.h"

namespace {

// The text of the last size and shape asked for (an x8 text is 650 MB: one
// at a time).
const std::string& DesignText(const benchmark::State& state) {
  static std::int64_t eighths = -1, cross = -1;
  static std::string text;
  if (state.range(0) != eighths || state.range(1) != cross) {
    text.clear();
    text.shrink_to_fit();
    eighths = state.range(0);
    cross = state.range(1);
    text = bench::GenerateLargeDesign(bench::ScaledDesign(static_cast<double>(eighths) / 8.0, cross != 0));
  }
  return text;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int eighths : {1, 8, 64})
    for (int cross : {0, 1}) b->Args({eighths, cross});
  b->ArgNames({"eighths", "cross"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

void BM_Load(benchmark::State& state) {
  const std::string& text = DesignText(state);
  std::size_t objects = 0;
  for (auto _ : state) {
    auto design = refhost::LoadDesignText(text, "large.json");
    objects = design->schematic->ObjectCount();
    benchmark::DoNotOptimize(design.get());
    state.PauseTiming();  // dropping the design is not loading it
    design.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["sch_objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_Load)->Apply(Sizes);

// The yardstick: a DOM parse of the same text, with the parser's buffers
// made by a first parse before the timing (as simdjson is meant to be used,
// and so that a single x8 iteration does not time their allocation).
void BM_SimdjsonParse(benchmark::State& state) {
  const simdjson::padded_string text(DesignText(state));
  simdjson::dom::parser parser;
  if (parser.parse(text).error()) state.SkipWithError("simdjson refused the text");
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root)) state.SkipWithError("simdjson refused the text");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonParse)->Apply(Sizes);

// The benchmark design from a file, as kivo-host loads it.
void BM_LoadFile(benchmark::State& state) {
  const std::string& text = DesignText(state);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("loader-bench-" + std::to_string(getpid()) + ".json");
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  for (auto _ : state) {
    auto design = refhost::LoadDesignFile(path.string());
    benchmark::DoNotOptimize(design.get());
    state.PauseTiming();
    design.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadFile)->Args({8, 0})->ArgNames({"eighths", "cross"})->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_GenerateLargeDesign(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = bench::GenerateLargeDesign(bench::LargeDesignSize{});
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_GenerateLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

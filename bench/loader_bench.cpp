// The design loader on a large design: throughput of LoadDesignText and of
// LoadDesignFile, and the peak memory of the process (which holds the text
// and one loaded design; while loading the file, also the file's text).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "design/design_loader.h"
#include "large_design.h"

namespace {

const std::string& LargeDesignText() {
  static const std::string text = bench::GenerateLargeDesign(bench::LargeDesignSize{});
  return text;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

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

void BM_LoadLargeDesign(benchmark::State& state) {
  const std::string& text = LargeDesignText();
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
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_LoadLargeDesign)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same design from a file, as kivo-host loads it: one read into a buffer
// of the file's size, parsed where it lies.
void BM_LoadLargeDesignFile(benchmark::State& state) {
  const std::string& text = LargeDesignText();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("loader-bench-" + std::to_string(getpid()) + ".json");
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  std::size_t objects = 0;
  for (auto _ : state) {
    auto design = refhost::LoadDesignFile(path.string());
    objects = design->schematic->ObjectCount();
    benchmark::DoNotOptimize(design.get());
    state.PauseTiming();
    design.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["sch_objects"] = static_cast<double>(objects);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_LoadLargeDesignFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// Exports of a large design: the whole call of the entry point, as the host
// makes it, on the design the loader benchmark uses.  Reports the time per
// export and the process's peak memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "design/design_loader.h"
#include "entry/export_interface.h"
#include "host/host_binding.h"
#include "large_design.h"
#include "model/host.h"

namespace {

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One large design installed in the reference host for all runs.
void InstallLargeDesign() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const std::string text = bench::GenerateLargeDesign(bench::LargeDesignSize{});
  refhost::Host::Get().Install(refhost::LoadDesignText(text, "large.json"));
  morix::BindHost();
}

void BM_ExportLargeDesign(benchmark::State& state) {
  InstallLargeDesign();
  char folder[] = "/tmp/morix-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("cannot create a scratch folder");
    return;
  }
  const std::string output = std::string(folder) + "/large.sch";
  const std::string params = "FileName=" + output + "|FileType=SCH";
  for (auto _ : state) Morix16Saver(params.c_str());
  std::error_code ec;
  state.counters["output_MB"] = static_cast<double>(std::filesystem::file_size(output, ec)) / 1e6;
  state.counters["peak_RSS_MB"] = PeakResidentMegabytes();
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ExportLargeDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

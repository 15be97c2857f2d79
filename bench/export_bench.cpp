// Exports of a large design: the whole call of the entry point, as the host
// makes it, on the design the loader benchmark uses.  Reports the time per
// export and the process's peak memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "design/design_loader.h"
#include "design/design_state.h"
#include "design/netlist.h"
#include "design/wiring.h"
#include "entry/export_interface.h"
#include "format/records.h"
#include "format/sink.h"
#include "host/host_binding.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "large_design.h"
#include "model/host.h"
#include "sheet/placed_objects.h"
#include "writer/writer_state.h"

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

// The per-sheet passes on the installed design: the netlist once (it names
// the power ports), then every sheet's wires, buses, ports, placed parts and
// power ports in each iteration.
void RunSheetPasses(benchmark::State& state, int sheets) {
  morix::TStringSink sink;
  morix::TRecordWriter out(sink);
  morix::TSchWriterState w(out);
  kivo::Ref<kivo::IProject> project = morix::Workspace()->CurrentProject();
  morix::TDesignState d(project);
  for (int i = 0; i < project->GetDocumentCount(); ++i) {
    kivo::Ref<kivo::IDocument> document = project->GetDocument(i);
    kivo::Ref<kivo::ISch_Document> sheet = morix::SchServer()->GetSchDocument(document->GetFileName());
    if (sheet && sheet->GetObjectKind() == kivo::eSheet) d.ExportedSheets.push_back(sheet);
  }
  kivo::Ref<kivo::IDocument> flattened = project->GetFlattenedDocument();

  // Processor time, as the iterations are timed: a shared machine's load
  // does not count.
  const std::clock_t netlistStart = std::clock();
  morix::WriteNetlist(w, d);
  const std::clock_t indexStart = std::clock();
  morix::WritePorts(w, d, *flattened, *d.ExportedSheets.front());  // builds the index by sheet
  const std::clock_t indexEnd = std::clock();
  sink.Clear();

  for (auto _ : state) {
    for (const auto& sheet : d.ExportedSheets) {
      morix::WriteWires(w, d, *flattened, *sheet);
      morix::WriteBuses(w, *sheet);
      morix::WritePorts(w, d, *flattened, *sheet);
      morix::ForEachObject(*sheet, morix::Kinds({kivo::eComponent, kivo::ePowerObject}),
                           [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
                             if (object->GetObjectKind() == kivo::ePowerObject)
                               morix::ConvertPowerObject(w, object.get(), sheet.get());
                             else
                               morix::ConvertComponent(w, object.get());
                           });
      sink.Clear();
    }
  }
  const auto ms = [](std::clock_t t) { return 1000.0 * static_cast<double>(t) / CLOCKS_PER_SEC; };
  state.counters["netlist_ms"] = ms(indexStart - netlistStart);
  state.counters["index_ms"] = ms(indexEnd - indexStart);
  state.counters["sheet_time"] =
      benchmark::Counter(sheets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Designs of 25 to 200 sheets with the same content per sheet (200 placed
// parts, 300 nets).  The time per sheet ("sheet_time") stays the same
// whatever the number of other sheets; the index of the flattened design by
// sheet, built once per export, and the netlist are reported on their own.
void BM_SheetPasses(benchmark::State& state) {
  const int sheets = static_cast<int>(state.range(0));
  bench::LargeDesignSize size;
  size.sheets = sheets;
  size.parts = 200 * sheets;
  size.nets = 300 * sheets;
  refhost::Host::Get().Install(refhost::LoadDesignText(bench::GenerateLargeDesign(size), "sheets.json"));
  morix::BindHost();
  RunSheetPasses(state, sheets);
  refhost::Host::Get().Clear();
}
BENCHMARK(BM_SheetPasses)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

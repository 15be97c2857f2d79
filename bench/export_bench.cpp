// Exports of a large design: the whole call of the entry point, as the host
// makes it, on the design the loader benchmark generates, in both branches of
// the design export and as a library; and the per-sheet passes of designs of
// growing size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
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
#include "runtime/runtime.h"
#include "sheet/placed_objects.h"
#include "writer/writer_state.h"

namespace {

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

constexpr const wchar_t* kLargeLibraryPath = L"C:\\Designs\\Large\\Large.SchLib";

// Installs the generated design `scale` times the benchmark's size, with or
// without the project's library document.
void InstallLargeDesign(double scale, bool projectLibrary) {
  bench::LargeDesignSize size = bench::ScaledDesign(scale, false);
  size.projectLibrary = projectLibrary;
  refhost::Host::Get().Install(refhost::LoadDesignText(bench::GenerateLargeDesign(size), "large.json"));
  morix::BindHost();
}

// Processor seconds to write `text` again with one write call per line (a
// record or one line of one): what any exporter of these bytes must spend.
double WriteFloorSeconds(const std::string& text, const std::string& path) {
  const std::clock_t start = std::clock();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::fwrite(text.data() + at, 1, end - at, file);
    at = end;
  }
  std::fclose(file);
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// A whole export through the entry point, as the host makes it: "SCH" of the
// project (its library branch with the library document, the design branch
// without) or "LIA" of its library.  Reports processor time against the
// floor of writing the same bytes, the output's size and peak memory.
void BM_Export(benchmark::State& state, double scale, bool projectLibrary, const char* type) {
  InstallLargeDesign(scale, projectLibrary);
  char folder[] = "/tmp/morix-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("cannot create a scratch folder");
    return;
  }
  const std::string output = std::string(folder) + (std::string(type) == "LIA" ? "/large.lia" : "/large.sch");
  if (std::string(type) == "LIA") {
    // The library export finds its library under the output path.
    refhost::Host& host = refhost::Host::Get();
    host.HoldDocumentAs(*host.FindDocument(kLargeLibraryPath), refhost::Widen(output));
  }
  const std::string params = "FileName=" + output + "|FileType=" + type;
  double cpu = 0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    Morix16Saver(params.c_str());
    cpu += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  }
  std::ifstream in(output, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double floor = WriteFloorSeconds(text, std::string(folder) + "/floor.txt");
  const double perExport = cpu / static_cast<double>(state.iterations());
  state.counters["export_ms"] = 1000 * perExport;
  state.counters["floor_ms"] = 1000 * floor;
  state.counters["x_floor"] = floor > 0 ? perExport / floor : 0;
  state.counters["output_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["peak_RSS_MB"] = PeakResidentMegabytes();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  refhost::Host::Get().Clear();
}
BENCHMARK_CAPTURE(BM_Export, design_with_library, 1.0, true, "SCH")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, design_without_library, 1.0, false, "SCH")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, library, 1.0, true, "LIA")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, design_with_library_x8, 8.0, true, "SCH")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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

// kivo-host: loads a design, loads the export plug-in by name as the design
// environment would, and calls its entry point.
#include <dlfcn.h>
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "cli/terminal_display.h"
#include "design/design_loader.h"
#include "kicad/kicad_loader.h"
#include "model/host.h"
#include "runtime/runtime.h"

namespace {

// Exit statuses.
enum ExitStatus : int {
  kExportRan = 0,
  kUsage = 2,
  kDesignNotLoaded = 3,
  kPluginNotLoaded = 4,
  kExportRaised = 5,
};

constexpr const char* kEntryPoint = "Morix16Saver";
constexpr const char* kDefaultPlugin = "libmorix16.so";

const char* kHelp = R"(Usage: kivo-host [OPTIONS] DESIGN.json

Loads a design file into the reference host, loads the export plug-in and
calls its entry point Morix16Saver with a parameter string, the way the KIVO
design environment does.

Parameters of the export:
  -o, --output FILE       the file to write ("FileName")
  -t, --type TYPE         "SCH" (the current project as a design file, the
                          default) or "LIA" (a schematic library as a library
                          file) ("FileType")
  -p, --project FILE      "ProjectFileName" (default: the current project's
                          path in the design)
      --params TEXT       pass TEXT as the parameter string instead of the
                          three options above
  -l, --library PATH      for "LIA": the schematic library document of the
                          design to export (default: the first one); the host
                          holds it under the output path before the call

Host options:
      --plugin FILE       the plug-in library (default: libmorix16.so beside
                          this program); a name without '/' is searched like
                          any shared library
      --trace FILE        write one line per thing the plug-in did to the host
                          (status codes, cursor, message boxes, message-list
                          entries, documents added or opened); "-" for
                          standard error
      --fault PLAN        make host calls fail: "call=N" (the N-th host call
                          of the export) or "op=NAME" (every call of the
                          operation NAME, e.g. IClient.GetStatusBar), followed
                          by ",once" (default) or ",always".  The environment
                          variable KIVO_FAULT is read when this is not given.
      --no-kicad-library  for a KiCad project (.kicad_pro, .kicad_sch): leave
                          out the library document of its symbol definitions
  -h, --help              show this text

The status text and a progress bar go to standard error (plain lines when it
is not a terminal); message boxes are printed to standard output as
"[Caption] text".

Exit status:
  0  the export ran (its own outcome is in the log beside the output)
  2  the command line is wrong
  3  the design could not be loaded
  4  the plug-in could not be loaded or has no entry point Morix16Saver
  5  the export raised an error (printed on standard error)
)";

std::string ProgramFolder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "kivo-host: %s\nTry 'kivo-host --help'.\n", message.c_str());
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, type = "SCH", project, params, library, plugin, traceFile, fault;
  refhost::TKicadOptions kicadOptions;
  bool haveParams = false, haveProject = false;
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},  {"type", required_argument, nullptr, 't'},
      {"project", required_argument, nullptr, 'p'}, {"params", required_argument, nullptr, 'P'},
      {"library", required_argument, nullptr, 'l'}, {"plugin", required_argument, nullptr, 'L'},
      {"trace", required_argument, nullptr, 'T'},   {"fault", required_argument, nullptr, 'F'},
      {"help", no_argument, nullptr, 'h'},          {"no-kicad-library", no_argument, nullptr, 'K'},
      {nullptr, 0, nullptr, 0}};
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":o:t:p:l:h", kOptions, nullptr)) != -1) {
    switch (c) {
      case 'o':
        output = optarg;
        break;
      case 't':
        type = optarg;
        break;
      case 'p':
        project = optarg;
        haveProject = true;
        break;
      case 'P':
        params = optarg;
        haveParams = true;
        break;
      case 'l':
        library = optarg;
        break;
      case 'L':
        plugin = optarg;
        break;
      case 'T':
        traceFile = optarg;
        break;
      case 'F':
        fault = optarg;
        break;
      case 'K':
        kicadOptions.libraryDocument = false;
        break;
      case 'h':
        std::fputs(kHelp, stdout);
        return kExportRan;
      case ':':
        return Usage(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        return Usage(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  if (optind != argc - 1) return Usage("expected one design file");
  const std::string designPath = argv[optind];
  if (!haveParams && output.empty()) return Usage("expected --output FILE (or --params TEXT)");

  refhost::Runtime& runtime = refhost::Runtime::Get();
  if (fault.empty())
    if (const char* env = std::getenv("KIVO_FAULT")) fault = env;
  refhost::FaultPlan plan;
  if (!fault.empty()) {
    std::string error;
    auto parsed = refhost::FaultPlan::Parse(fault, error);
    if (!parsed) return Usage("bad fault " + fault + ": " + error);
    plan = *parsed;
  }

  refhost::Host& host = refhost::Host::Get();
  try {
    host.Install(refhost::LoadAnyDesign(designPath, kicadOptions, stderr));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivo-host: %s\n", e.what());
    return kDesignNotLoaded;
  }

  if (!haveProject) {
    auto& ws = host.workspace;
    if (ws.currentProject >= 0 && static_cast<std::size_t>(ws.currentProject) < ws.projects.size())
      project = refhost::Narrow(ws.projects[static_cast<std::size_t>(ws.currentProject)]->path);
  }
  if (!haveParams) params = "FileName=" + output + "|FileType=" + type + "|ProjectFileName=" + project;

  if (type == "LIA" && !haveParams) {
    refhost::HostDocument* chosen = nullptr;
    if (!library.empty()) {
      chosen = host.FindDocument(refhost::Widen(library));
      if (!chosen) {
        std::fprintf(stderr, "kivo-host: %s: no document %s in the design\n", designPath.c_str(), library.c_str());
        return kDesignNotLoaded;
      }
    } else {
      for (auto& doc : host.Design().documents)
        if (refhost::PathKey(doc->kind) == L"SCHLIB") {
          chosen = doc.get();
          break;
        }
      if (!chosen) {
        std::fprintf(stderr, "kivo-host: %s: the design has no schematic library document\n", designPath.c_str());
        return kDesignNotLoaded;
      }
    }
    chosen->open = true;
    host.HoldDocumentAs(*chosen, refhost::Widen(output));
  }

  std::ofstream traceOut;
  if (traceFile == "-") {
    static std::ostream& err = std::cerr;
    runtime.SetTrace(&err);
  } else if (!traceFile.empty()) {
    traceOut.open(traceFile, std::ios::binary | std::ios::trunc);
    if (!traceOut) return Usage("cannot write the trace file " + traceFile);
    runtime.SetTrace(&traceOut);
  }
  refhost::TerminalDisplay display(stderr, stdout, ::isatty(STDERR_FILENO) != 0);
  runtime.SetDisplay(&display);

  if (plugin.empty()) plugin = ProgramFolder() + kDefaultPlugin;
  void* module = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "kivo-host: cannot load the plug-in: %s\n", dlerror());
    return kPluginNotLoaded;
  }
  using Entry = std::int32_t (*)(const char*);
  auto entry = reinterpret_cast<Entry>(dlsym(module, kEntryPoint));
  if (!entry) {
    std::fprintf(stderr, "kivo-host: %s has no entry point %s\n", plugin.c_str(), kEntryPoint);
    return kPluginNotLoaded;
  }

  runtime.SetFaultPlan(plan);
  int status = kExportRan;
  try {
    entry(params.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\nkivo-host: the export raised an error: %s\n", e.what());
    status = kExportRaised;
  } catch (...) {
    std::fprintf(stderr, "\nkivo-host: the export raised an unknown error\n");
    status = kExportRaised;
  }
  runtime.SetFaultPlan({});
  runtime.SetDisplay(nullptr);
  runtime.SetTrace(nullptr);
  return status;
}

// kivo-host: loads a design, loads the export plug-in by name as the design
// environment would, and calls its entry point.  The exit status tells a
// script whether the export wrote its file and its log says so.
#include <dlfcn.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/terminal_display.h"
#include "design/design_loader.h"
#include "kicad/kicad_loader.h"
#include "model/host.h"
#include "runtime/runtime.h"

namespace {

// Exit statuses.
enum ExitStatus : int {
  kExported = 0,
  kTestModeError = 1,  // set by the plug-in itself (platform.md)
  kUsage = 2,
  kDesignNotLoaded = 3,
  kPluginNotLoaded = 4,
  kExportRaised = 5,
  kExportFailed = 6,
};

constexpr const char* kHostVersion = "1.1.0";
constexpr const char* kEntryPoint = "Morix16Saver";
constexpr const char* kVersionEntry = "Morix16Version";
constexpr const char* kDefaultPlugin = "libmorix16.so";

const char* kHelp = R"(Usage: kivo-host [OPTIONS] DESIGN

Loads a design (a JSON design file, or a KiCad project: its .kicad_pro or
root .kicad_sch) into the reference host, loads the export plug-in and calls
its entry point Morix16Saver with a parameter string, the way the KIVO design
environment does.

Parameters of the export:
  -o, --output FILE       the file to write ("FileName"); its log is written
                          beside it with the extension .log
  -t, --type TYPE         "SCH" (the current project as a design file, the
                          default) or "LIA" (a schematic library as a library
                          file) ("FileType")
  -p, --project FILE      "ProjectFileName" (default: the current project's
                          path in the design)
      --params TEXT       pass TEXT as the parameter string instead of the
                          three options above (not together with them)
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
      --list-operations   list the names "op=NAME" takes, one per line
      --no-kicad-library  for a KiCad project (.kicad_pro, .kicad_sch): leave
                          out the library document of its symbol definitions
  -h, --help              show this text
      --version           show the versions of this program and the plug-in

The status text and a progress bar go to standard error (plain lines when it
is not a terminal); message boxes are printed to standard output as
"[Caption] text".

Exit status:
  0  the export wrote its file and its log, and the log reports no error
  1  the plug-in ended the process in its test mode (an error was logged)
  2  the command line is wrong (also: an output, log or trace that would
     overwrite the design file or each other)
  3  the design could not be loaded, or lacks what the export needs (a
     current project for SCH, a schematic library for LIA)
  4  the plug-in could not be loaded or has no entry point Morix16Saver
  5  the export raised an error (printed on standard error)
  6  the export ran but reported errors or wrote no output (the reason,
     with the path and the system's error text, on standard error)
)";

struct Options {
  std::string output, type = "SCH", project, params, library, plugin, traceFile, fault, design;
  bool haveOutput = false, haveType = false, haveProject = false, haveParams = false, haveLibrary = false;
  bool haveFault = false, faultFromEnvironment = false;
  bool help = false, version = false, listOperations = false;
  refhost::TKicadOptions kicad;
};

int Usage(const std::string& message) {
  std::fprintf(stderr, "kivo-host: %s\nTry 'kivo-host --help'.\n", message.c_str());
  return kUsage;
}

int Failure(int status, const std::string& message) {
  std::fprintf(stderr, "kivo-host: %s\n", message.c_str());
  return status;
}

std::string ProgramFolder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- Paths ------------------------------------------------------------------

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The export log's path for `output`, as the plug-in forms it.
std::string LogPathOf(const std::string& output) {
  std::size_t start = output.size();
  while (start > 0 && !IsSeparator(output[start - 1])) --start;
  std::size_t dot = output.rfind('.');
  return (dot == std::string::npos || dot < start ? output : output.substr(0, dot)) + ".log";
}

// Both paths name one file: the same existing file, or the same path once
// links and "." and ".." are resolved.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    bool same = std::filesystem::equivalent(a, b, ec);
    if (!ec) return same;
  }
  auto ca = std::filesystem::weakly_canonical(a, ec);
  if (ec) return a == b;
  auto cb = std::filesystem::weakly_canonical(b, ec);
  return ec ? a == b : ca == cb;
}

// What identifies the file at `path` now ("" when there is none): a replaced
// file is a new inode with a new change time.
std::string Identity(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec) + ":" + std::to_string(st.st_size);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A value of the parameter string, as the plug-in reads it: names without
// letter case of a-z, surrounding blanks and control characters trimmed, the
// first match.
std::string ParameterValue(const std::string& params, const std::string& name) {
  auto trim = [](std::string s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
  };
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  std::istringstream pairs(params);
  for (std::string pair; std::getline(pairs, pair, '|');) {
    std::size_t eq = pair.find('=');
    if (eq != std::string::npos && upper(trim(pair.substr(0, eq))) == upper(name)) return trim(pair.substr(eq + 1));
  }
  return {};
}

// ---- Steps of main ----------------------------------------------------------

// Reads the options; a status when the program ends here.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  static const option kOptions[] = {{"output", required_argument, nullptr, 'o'},
                                    {"type", required_argument, nullptr, 't'},
                                    {"project", required_argument, nullptr, 'p'},
                                    {"params", required_argument, nullptr, 'P'},
                                    {"library", required_argument, nullptr, 'l'},
                                    {"plugin", required_argument, nullptr, 'L'},
                                    {"trace", required_argument, nullptr, 'T'},
                                    {"fault", required_argument, nullptr, 'F'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {"no-kicad-library", no_argument, nullptr, 'K'},
                                    {"list-operations", no_argument, nullptr, 'O'},
                                    {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, ":o:t:p:l:h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'o':
        o.output = optarg;
        o.haveOutput = true;
        break;
      case 't':
        o.type = optarg;
        o.haveType = true;
        break;
      case 'p':
        o.project = optarg;
        o.haveProject = true;
        break;
      case 'P':
        o.params = optarg;
        o.haveParams = true;
        break;
      case 'l':
        o.library = optarg;
        o.haveLibrary = true;
        break;
      case 'L':
        o.plugin = optarg;
        break;
      case 'T':
        o.traceFile = optarg;
        break;
      case 'F':
        o.fault = optarg;
        o.haveFault = true;
        break;
      case 'h':
        o.help = true;
        break;
      case 'V':
        o.version = true;
        break;
      case 'K':
        o.kicad.libraryDocument = false;
        break;
      case 'O':
        o.listOperations = true;
        break;
      case ':':
        return Usage(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        // A short option is named by its letter (it may share its word with
        // others); a long one by the word, which may also be an ambiguous
        // abbreviation.
        if (optopt != 0) return Usage(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        return Usage(std::string("unknown or ambiguous option '") + argv[optind - 1] + "'");
    }
  }
  if (o.plugin.empty()) o.plugin = ProgramFolder() + kDefaultPlugin;
  if (o.help || o.version || o.listOperations) return std::nullopt;
  if (optind != argc - 1) return Usage("expected one design file");
  o.design = argv[optind];
  if (!o.haveFault)
    if (const char* env = std::getenv("KIVO_FAULT"); env && *env) {
      o.fault = env;
      o.faultFromEnvironment = true;
    }
  return std::nullopt;
}

// Options that contradict each other or name nothing the export knows.
std::optional<int> CheckOptions(Options& o) {
  if (o.haveParams) {
    if (o.params.empty()) return Usage("--params needs a non-empty parameter string");
    if (o.haveOutput || o.haveType || o.haveProject)
      return Usage("--params replaces --output, --type and --project; give either");
    if (o.haveLibrary) return Usage("--library needs --type LIA, not --params");
    o.output = ParameterValue(o.params, "FileName");
    o.type = ParameterValue(o.params, "FileType");
    return std::nullopt;
  }
  if (o.output.empty()) return Usage("expected --output FILE (or --params TEXT)");
  // The plug-in reads the values back from the parameter string: split at
  // '|' and trimmed.  A value it would read otherwise would name another file.
  for (const auto& [name, value] : {std::pair{"--output", &o.output}, std::pair{"--project", &o.project}}) {
    if (value->find('|') != std::string::npos)
      return Usage(std::string(name) + " '" + *value + "' holds a '|', which the parameter string cannot carry");
    if (!value->empty() &&
        (static_cast<unsigned char>(value->front()) <= 32 || static_cast<unsigned char>(value->back()) <= 32))
      return Usage(std::string(name) + " '" + *value +
                   "' begins or ends with a blank, which the plug-in would trim off");
  }
  if (o.type != "SCH" && o.type != "LIA") return Usage("unknown --type '" + o.type + "' (expected SCH or LIA)");
  if (o.haveLibrary && o.type != "LIA") return Usage("--library needs --type LIA");
  if (o.haveLibrary && o.library.empty()) return Usage("--library needs the path of a document");
  return std::nullopt;
}

std::optional<int> ParseFault(const Options& o, refhost::FaultPlan& plan) {
  if (o.fault.empty()) return std::nullopt;
  std::string error;
  auto parsed = refhost::FaultPlan::Parse(o.fault, error);
  if (!parsed)
    return Usage("bad fault plan '" + o.fault + "'" + (o.faultFromEnvironment ? " (from KIVO_FAULT)" : "") + ": " +
                 error);
  plan = *parsed;
  return std::nullopt;
}

// No file this run writes may be one it reads or runs, and none may be
// another it writes.  An output that is its own log is the plug-in's to
// refuse, as any host may ask for one.
struct NamedPath {
  std::string what, path;
};

std::optional<int> Clash(const NamedPath& written, const std::vector<NamedPath>& others) {
  for (const NamedPath& other : others)
    if (SameFile(written.path, other.path))
      return Usage(written.what + " " + written.path + " would overwrite " + other.what + " " + other.path);
  return std::nullopt;
}

// Every file this process runs: the program and the libraries mapped now.
std::vector<NamedPath> FilesRun() {
  std::vector<NamedPath> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos || line.ends_with(" (deleted)")) continue;
    std::string path = line.substr(slash);
    if (files.empty() || files.back().path != path) files.push_back({"the running file", std::move(path)});
  }
  return files;
}

// The output, its log and the trace must not be any of `kept`, nor (the
// trace) the output or its log.
std::optional<int> CheckWrittenAgainst(const Options& o, std::vector<NamedPath> kept) {
  const NamedPath output{"the output", o.output};
  const NamedPath log{"the export log", o.output.empty() ? std::string() : LogPathOf(o.output)};
  if (auto status = Clash(output, kept)) return status;
  if (auto status = Clash(log, kept)) return status;
  kept.insert(kept.end(), {output, log});
  if (!o.traceFile.empty() && o.traceFile != "-")
    if (auto status = Clash({"the trace file", o.traceFile}, kept)) return status;
  return std::nullopt;
}

std::optional<int> CheckPaths(const Options& o) {
  std::vector<NamedPath> kept{{"the design file", o.design}, {"kivo-host itself", ProgramFolder() + "kivo-host"}};
  // A plug-in named without a folder is searched for; it and every other
  // library the process runs are checked once it is loaded (main).
  if (o.plugin.find('/') != std::string::npos) kept.push_back({"the plug-in", o.plugin});
  return CheckWrittenAgainst(o, std::move(kept));
}

std::optional<int> LoadDesign(Options& o) {
  refhost::Host& host = refhost::Host::Get();
  std::vector<std::string> filesRead;
  o.kicad.filesRead = &filesRead;
  try {
    host.Install(refhost::LoadAnyDesign(o.design, o.kicad, stderr));
  } catch (const std::exception& e) {
    o.kicad.filesRead = nullptr;
    std::fprintf(stderr, "kivo-host: %s\n", e.what());
    return kDesignNotLoaded;
  }
  o.kicad.filesRead = nullptr;
  // The sheets of a KiCad project are read too.
  std::vector<NamedPath> kept;
  for (std::string& file : filesRead) kept.push_back({"a file of the design", std::move(file)});
  return CheckWrittenAgainst(o, std::move(kept));
}

refhost::ProjectObject* CurrentProject() {
  auto& ws = refhost::Host::Get().workspace;
  if (ws.currentProject < 0 || static_cast<std::size_t>(ws.currentProject) >= ws.projects.size()) return nullptr;
  return ws.projects[static_cast<std::size_t>(ws.currentProject)].get();
}

// What the chosen export needs from the design; the parameter string.
std::optional<int> PrepareExport(Options& o) {
  refhost::Host& host = refhost::Host::Get();
  refhost::ProjectObject* project = CurrentProject();
  // A raw parameter string goes to the plug-in whatever the design holds,
  // as the design environment would pass it.
  if (o.haveParams) return std::nullopt;
  if (o.type == "SCH" && !project)
    return Failure(kDesignNotLoaded, o.design + ": the design has no current project to export");
  if (!o.haveProject && project) o.project = refhost::Narrow(project->path);
  o.params = "FileName=" + o.output + "|FileType=" + o.type + "|ProjectFileName=" + o.project;
  if (o.type != "LIA") return std::nullopt;

  refhost::HostDocument* chosen = nullptr;
  if (o.haveLibrary) {
    chosen = host.FindDocument(refhost::Widen(o.library));
    if (!chosen) return Failure(kDesignNotLoaded, o.design + ": no document " + o.library + " in the design");
  } else {
    for (auto& doc : host.Design().documents)
      if (refhost::PathKey(doc->kind) == L"SCHLIB") {
        chosen = doc.get();
        break;
      }
    if (!chosen) return Failure(kDesignNotLoaded, o.design + ": the design has no schematic library document");
  }
  chosen->open = true;
  // Held under the path the plug-in will ask for: the parameter string's
  // bytes read as Windows-1252.
  host.HoldDocumentAs(*chosen, refhost::WidenWindows1252(o.output));
  return std::nullopt;
}

std::optional<int> OpenTrace(const Options& o, std::ofstream& traceOut) {
  refhost::Runtime& runtime = refhost::Runtime::Get();
  if (o.traceFile == "-") {
    static std::ostream& err = std::cerr;
    runtime.SetTrace(&err);
  } else if (!o.traceFile.empty()) {
    traceOut.open(o.traceFile, std::ios::binary | std::ios::trunc);
    if (!traceOut) return Usage("cannot write the trace file " + o.traceFile);
    runtime.SetTrace(&traceOut);
  }
  return std::nullopt;
}

using Entry = std::int32_t (*)(const char*);

std::optional<int> LoadPlugin(const std::string& plugin, void*& module) {
  module = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return Failure(kPluginNotLoaded, std::string("cannot load the plug-in: ") + dlerror());
  if (!dlsym(module, kEntryPoint)) return Failure(kPluginNotLoaded, plugin + " has no entry point " + kEntryPoint);
  return std::nullopt;
}

int ShowVersion(const Options& o) {
  std::printf("kivo-host %s\n", kHostVersion);
  void* module = nullptr;
  if (auto status = LoadPlugin(o.plugin, module)) return *status;
  using VersionEntry = const char* (*)();
  auto version = reinterpret_cast<VersionEntry>(dlsym(module, kVersionEntry));
  std::printf("%s: Morix16 %s\n", o.plugin.c_str(), version ? version() : "(version unknown)");
  return kExported;
}

// Shows what the host displays and keeps the texts of error boxes.
class WatchingDisplay final : public refhost::Display {
 public:
  explicit WatchingDisplay(refhost::Display& shown) : shown_(shown) {}
  void StatusState(int code, const std::string& text) override { shown_.StatusState(code, text); }
  void Cursor(const std::string& shape) override { shown_.Cursor(shape); }
  void MessageBox(const std::string& kind, const std::string& caption, const std::string& text) override {
    shown_.MessageBox(kind, caption, text);
    if (kind == "error") errors.push_back(text);
  }
  std::vector<std::string> errors;

 private:
  refhost::Display& shown_;
};

// The files as they were before the export, to tell this run's from earlier ones.
struct Before {
  std::string output, log;
};

// Calls the entry point; kExportRaised when it raised, with the reason in
// `raised`.  `faultFired` tells whether the fault plan made a call fail.
int CallEntry(Entry entry, const std::string& params, const refhost::FaultPlan& plan, bool& faultFired,
              std::string& raised) {
  refhost::Runtime& runtime = refhost::Runtime::Get();
  runtime.SetFaultPlan(plan);
  int status = kExported;
  try {
    entry(params.c_str());
  } catch (const std::exception& e) {
    raised = std::string("the export raised an error: ") + e.what();
    status = kExportRaised;
  } catch (...) {
    raised = "the export raised an unknown error";
    status = kExportRaised;
  }
  faultFired = runtime.FaultFired();
  runtime.SetFaultPlan({});
  return status;
}

std::string OneLine(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? ' ' : c;
  }
  return out;
}

// Whether the export wrote its file and a log of this run that reports no
// error; otherwise prints why and returns kExportFailed.
int Verdict(const Options& o, const Before& before, const std::vector<std::string>& errorBoxes) {
  const std::string log = o.output.empty() ? std::string() : LogPathOf(o.output);
  const std::string outputNow = Identity(o.output), logNow = Identity(log);
  const bool wroteOutput = !outputNow.empty() && outputNow != before.output;
  const bool wroteLog = !logNow.empty() && logNow != before.log;
  std::vector<std::string> logErrors;
  bool logComplete = false;
  if (wroteLog) {
    std::istringstream lines(ReadAll(log));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      constexpr std::string_view kErrorLine = "      Error :       ";
      if (line.starts_with(kErrorLine)) logErrors.push_back(line.substr(kErrorLine.size()));
      logComplete = line == "EndLog";
    }
  }
  if (wroteOutput && wroteLog && logComplete && logErrors.empty() && errorBoxes.empty()) return kExported;

  std::string what = o.output.empty() ? std::string("the parameters name no output file (FileName)")
                     : wroteOutput    ? o.output + " was written, but the export reported errors"
                                      : "no output was written to " + o.output;
  std::fprintf(stderr, "kivo-host: %s\n", what.c_str());
  for (const std::string& box : errorBoxes) std::fprintf(stderr, "kivo-host: %s\n", OneLine(box).c_str());
  for (std::size_t i = 0; i < logErrors.size() && i < 5; ++i)
    std::fprintf(stderr, "kivo-host: %s: %s\n", log.c_str(), logErrors[i].c_str());
  if (!o.output.empty() && !wroteLog) {
    if (logNow.empty())
      std::fprintf(stderr, "kivo-host: no export log was written (%s)\n", log.c_str());
    else
      std::fprintf(stderr, "kivo-host: %s is an earlier log, not this export's\n", log.c_str());
  } else if (wroteLog && !logComplete) {
    std::fprintf(stderr, "kivo-host: %s is incomplete (it does not end with EndLog)\n", log.c_str());
  }
  if (errorBoxes.empty() && logErrors.empty() && !o.output.empty() && !wroteOutput)
    std::fprintf(stderr, "kivo-host: the plug-in did nothing with the parameters \"%s\"\n", o.params.c_str());
  return kExportFailed;
}

// Runs the export through the loaded plug-in and judges its outcome.
int Export(const Options& o, void* module, const refhost::FaultPlan& plan) {
  refhost::Runtime& runtime = refhost::Runtime::Get();
  // A trace on standard error gets plain status lines between its own.
  refhost::TerminalDisplay terminal(stderr, stdout, ::isatty(STDERR_FILENO) != 0 && o.traceFile != "-");
  WatchingDisplay display(terminal);
  runtime.SetDisplay(&display);
  const Before before{Identity(o.output), o.output.empty() ? std::string() : Identity(LogPathOf(o.output))};
  bool faultFired = false;
  std::string raised;
  int status = CallEntry(reinterpret_cast<Entry>(dlsym(module, kEntryPoint)), o.params, plan, faultFired, raised);
  terminal.EndLine();
  if (status == kExportRaised) std::fprintf(stderr, "kivo-host: %s\n", raised.c_str());
  if (status == kExported) status = Verdict(o, before, display.errors);
  if (!plan.Empty() && !faultFired)
    std::fprintf(stderr, "kivo-host: note: the fault plan %s never fired\n", o.fault.c_str());
  runtime.SetDisplay(nullptr);
  runtime.SetTrace(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  refhost::FaultPlan plan;
  std::ofstream trace;
  if (auto status = ParseCommandLine(argc, argv, options)) return *status;
  if (options.help) return std::fputs(kHelp, stdout), kExported;
  if (options.version) return ShowVersion(options);
  if (options.listOperations) {
    for (std::string_view name : refhost::HostOperations())
      std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
    return kExported;
  }
  if (auto status = CheckOptions(options)) return *status;
  if (auto status = ParseFault(options, plan)) return *status;
  if (auto status = CheckPaths(options)) return *status;
  if (auto status = LoadDesign(options)) return *status;
  if (auto status = PrepareExport(options)) return *status;
  // Loaded before anything is written, so that no file the plug-in brings
  // in (wherever the search found it) is written over.
  void* module = nullptr;
  if (auto status = LoadPlugin(options.plugin, module)) return *status;
  if (auto status = CheckWrittenAgainst(options, FilesRun())) return *status;
  if (auto status = OpenTrace(options, trace)) return *status;
  const int status = Export(options, module, plan);
  // A trace that could not be written is no failure of the export, but the
  // user asked for it.
  if (trace.is_open() && !(trace.flush() && trace))
    std::fprintf(stderr, "kivo-host: warning: the trace file %s could not be written\n", options.traceFile.c_str());
  return status;
}

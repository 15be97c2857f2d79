#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "design/design_loader.h"
#include "entry/export_interface.h"
#include "log/export_log.h"
#include "platform/platform.h"
#include "plugin/plugin_fixture.h"

namespace {

using morixtest::PluginTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

class ExportEntryTest : public PluginTest {
 protected:
  std::string Params(const std::string& type, const std::string& file) {
    return "FileName=" + file + "|FileType=" + type + "|ProjectFileName=C:\\p\\Design1.prj";
  }
  bool Exists(const std::string& path) { return morix::platform::FileExists(path); }
  // A library with one part, held under the output path as the host does.
  void InstallLibraryHeldAs(const std::string& target) {
    Install(refhost::LoadDesignText(R"json({
      "documents": [{"path": "C:\\D\\Lib1.SchLib", "kind": "SCHLIB", "open": true,
        "objects": [{"type": "component", "libraryName": "R", "designator": {"text": "R?"}}]}],
      "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\Lib1.SchLib"]}]}
    })json",
                                    "library.json"));
    auto& host = refhost::Host::Get();
    host.HoldDocumentAs(*host.FindDocument(L"C:\\D\\Lib1.SchLib"), refhost::Widen(target));
  }
};

TEST_F(ExportEntryTest, AProjectExportWritesTheHeaderAndTheLogAndShowsTheStatus) {
  std::ostringstream trace;
  refhost::Runtime::Get().SetTrace(&trace);
  EXPECT_EQ(Morix16Saver(Params("SCH", Output("design.sch")).c_str()), 0);
  const std::string out = ReadFile(Output("design.sch"));
  EXPECT_EQ(out.substr(0, out.find("(timeStamp")),
            "MORIX_ASCII \"" + Output("design.sch") + "\"\r\n\r\n(asciiHeader\r\n  (asciiVersion 3 0)\r\n  ");
  // SOURCE_DATE_EPOCH=1700000000 is 2023-11-14 22:13:20 UTC.
  EXPECT_NE(out.find("  (timeStamp 2023 11 14 22 13 20)\r\n  (program \"Sanor KIVO\" \"7.2.90\")\r\n"),
            std::string::npos);
  // An empty project still runs its definitions passes and writes its netlist
  // section, which log their steps.
  EXPECT_EQ(ReadFile(Output("design.log")),
            "Velt Schematic ASCII File Export Log :\r\n"
            "      Information : Start export of symbol definitions for parts\r\n"
            "      Information : End export of symbol definitions for part\r\n"
            "      Information : Start exporting the symbol definitions for power ports\r\n"
            "      Warning :     End exporting the symbol defintions for power ports\r\n"
            "      Information : Start exporting component definitions\r\n"
            "      Information : End exporting component definitions\r\n"
            "      Information : Start exporting component definitions for power ports\r\n"
            "      Warning :     End exporting component definitions for powerports\r\n"
            "      Information : Start export of netlist\r\n"
            "      Information : Start export of component instances\r\n"
            "      Information : End export of component instances\r\n"
            "      Information : Start export of nets\r\n"
            "      Information : End export of nets\r\n"
            "      Information : End export of netlist\r\n"
            "EndLog\r\n");
  EXPECT_EQ(display_.cursors, (std::vector<std::string>{"wait", "arrow"}));
  // The writer's font walk shows its own progress before the export status;
  // the three definitions walks show theirs.
  EXPECT_EQ(display_.Codes(),
            (std::vector<int>{-3, -5, -6, -4, -3, 2, 2, -3, -5, -6, -4, -3, -5, -6, -4, -3, -5, -6, -4, -4}));
  EXPECT_EQ(display_.statuses[1].text, "Processing fonts");
  EXPECT_EQ(display_.statuses[5].text, "Exporting as Velt V16 ASCII design");
  EXPECT_EQ(display_.statuses[6].text, "design.log");
  ASSERT_EQ(display_.boxes.size(), 1u);
  // Every design export ends its power-port passes with a warning.
  EXPECT_EQ(display_.boxes[0].rfind("warning|", 0), 0u);
  EXPECT_TRUE(TempEntries().empty());
  EXPECT_EQ(refhost::Host::Get().workspace.projects[0]->prepareCount, 1);
  EXPECT_EQ(refhost::Runtime::Get().OutstandingRefs(), 0);
}

TEST_F(ExportEntryTest, TheClientRecordGivesVersionAndCopyright) {
  auto design = BasicDesign();
  design->clientInfo = std::make_unique<refhost::ServerInfoObject>();
  design->clientInfo->version = L"9.1.0 \x20AC";
  design->clientInfo->copyright = L"(c) \"Sanor\"";
  Install(std::move(design));
  Morix16Saver(Params("SCH", Output("design.sch")).c_str());
  const std::string out = ReadFile(Output("design.sch"));
  // One byte per character (Windows-1252), and the quotes stay well-formed.
  EXPECT_NE(out.find("  (program \"Sanor KIVO\" \"9.1.0 \x80\")\r\n  (copyright \"(c) \\\"Sanor\\\"\")\r\n"),
            std::string::npos);
}

// SOURCE_DATE_EPOCH fixes the header's moment when it is a whole number of
// seconds a header can carry; anything else leaves the clock's time.
TEST_F(ExportEntryTest, TheFixedMomentIsTakenOnlyFromAWholeNumberOfSeconds) {
  struct Case {
    const char* epoch;
    morix::platform::LocalTime fixed;  // year 0: the clock's
  };
  for (const Case& c :
       {Case{"1700000000", {2023, 11, 14, 22, 13, 20}}, Case{"0", {1970, 1, 1, 0, 0, 0}},
        Case{"253402300799", {9999, 12, 31, 23, 59, 59}}, Case{"253402300800", {}}, Case{"99999999999999999999", {}},
        Case{"-5", {}}, Case{"1e9", {}}, Case{"abc", {}}, Case{"12 ", {}}, Case{"", {}}}) {
    SCOPED_TRACE(c.epoch);
    testsupport::ScopedEnv epoch("SOURCE_DATE_EPOCH", c.epoch);
    const morix::platform::LocalTime t = morix::platform::GetLocalTime();
    if (c.fixed.year != 0) {
      EXPECT_EQ(
          std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
          std::vector<int>({c.fixed.year, c.fixed.month, c.fixed.day, c.fixed.hour, c.fixed.minute, c.fixed.second}));
    } else {
      EXPECT_GE(t.year, 2024);
      EXPECT_LE(t.year, 9999);
    }
  }
}

struct NothingCase {
  const char* params;
  bool cursor;  // a file type was given: the wait cursor shows, and goes
};
class NothingIsDoneTest : public ExportEntryTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingIsDoneTest, NoFileNoMessage) {
  std::string params = GetParam().params;
  for (std::size_t at; (at = params.find("OUT")) != std::string::npos;) params.replace(at, 3, Output("a.sch"));
  morix::platform::SetDecimalSeparator(',');
  EXPECT_EQ(Morix16Saver(params.c_str()), 0);
  EXPECT_EQ(morix::platform::DecimalSeparator(), ',');
  morix::platform::SetDecimalSeparator('.');
  EXPECT_TRUE(Outputs().Entries().empty());
  EXPECT_TRUE(display_.boxes.empty());
  const std::vector<std::string> cursors =
      GetParam().cursor ? std::vector<std::string>{"wait", "arrow"} : std::vector<std::string>{};
  EXPECT_EQ(display_.cursors, cursors);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingIsDoneTest,
                         ::testing::Values(NothingCase{"FileName=OUT|FileType=sch", true},
                                           NothingCase{"FileName=OUT|FileType=PCB", true},
                                           NothingCase{"FileType=SCH", false}, NothingCase{"FileName=OUT", false},
                                           NothingCase{"FileName=OUT|FileType=", false}, NothingCase{"", false}));

// Outputs the entry refuses before anything is written: one error box with the
// path and the reason, and every file as it was.
struct RefusalCase {
  const char* output;
  const char* box;  // "@OUT@" is the outputs folder
};
class RefusalTest : public ExportEntryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, OneErrorBoxAndNoFileTouched) {
  WriteFile(Output("x.log"), "earlier x.log");
  WriteFile(Output("link.log"), "earlier link.log");
  std::filesystem::create_symlink("link.log", Output("link.sch"));
  std::filesystem::create_directory(Output("dir.sch"));
  WriteFile(Output("ro.sch"), "earlier ro.sch");
  WriteFile(Output("ro.log"), "earlier ro.log");
  std::filesystem::permissions(Output("ro.log"), std::filesystem::perms(0444));
  const std::vector<std::string> before = Outputs().Entries();
  for (const char* type : {"SCH", "LIA"}) {
    display_ = {};
    EXPECT_EQ(Morix16Saver(Params(type, Output(GetParam().output)).c_str()), 0);
    std::string box = std::string("error|Error|") + GetParam().box;
    for (std::size_t at; (at = box.find("@OUT@")) != std::string::npos;) box.replace(at, 5, Outputs().Path().string());
    EXPECT_EQ(display_.boxes, std::vector<std::string>{box});
    EXPECT_TRUE(display_.cursors.empty());
  }
  EXPECT_EQ(Outputs().Entries(), before);
  EXPECT_EQ(ReadFile(Output("x.log")), "earlier x.log");
  EXPECT_EQ(ReadFile(Output("link.log")), "earlier link.log");
  EXPECT_EQ(ReadFile(Output("ro.log")), "earlier ro.log");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"x.log",
                                  "Cannot export to [@OUT@/x.log]: its export log [@OUT@/x.log] would take its place. "
                                  "Choose an output name without the extension .log."},
                      RefusalCase{"link.sch",
                                  "Cannot export to [@OUT@/link.sch]: its export log [@OUT@/link.log] would take its "
                                  "place. Choose an output name without the extension .log."},
                      RefusalCase{"dir.sch", "Cannot write [@OUT@/dir.sch]: Is a directory"},
                      RefusalCase{"missing/a.sch", "Cannot write [@OUT@/missing/a.sch]: No such file or directory"},
                      RefusalCase{"ro.sch", "Cannot write [@OUT@/ro.log]: Read-only file"}));

TEST_F(ExportEntryTest, NullParametersAndNoClient) {
  EXPECT_EQ(Morix16Saver(nullptr), 0);
  EXPECT_TRUE(display_.cursors.empty());
}

TEST_F(ExportEntryTest, NoCurrentProjectExportsNothing) {
  auto design = BasicDesign();
  design->currentProject = -1;
  Install(std::move(design));
  EXPECT_EQ(Morix16Saver(Params("SCH", Output("a.sch")).c_str()), 0);
  EXPECT_TRUE(Outputs().Entries().empty());
  EXPECT_EQ(display_.cursors, (std::vector<std::string>{"wait", "arrow"}));
}

TEST_F(ExportEntryTest, TheDecimalSeparatorComesBackAlsoWhenTheExportRaises) {
  morix::platform::SetDecimalSeparator(',');
  Morix16Saver(Params("SCH", Output("a.sch")).c_str());
  EXPECT_EQ(morix::platform::DecimalSeparator(), ',');
  refhost::FaultPlan plan;
  plan.operation = "IProject.PrepareProject";
  refhost::Runtime::Get().SetFaultPlan(plan);
  EXPECT_THROW(Morix16Saver(Params("SCH", Output("b.sch")).c_str()), kivo::EHostError);
  EXPECT_EQ(morix::platform::DecimalSeparator(), ',');
  EXPECT_EQ(display_.cursors.back(), "arrow");
  morix::platform::SetDecimalSeparator('.');
}

// A library file is written only from a schematic library document.
TEST_F(ExportEntryTest, ALibraryExportWithoutALibraryDocumentFailsAndWritesNothing) {
  EXPECT_EQ(Morix16Saver(Params("LIA", Output("Lib1.lia")).c_str()), 0);
  EXPECT_FALSE(Exists(Output("Lib1.lia")));
  const std::string log = ReadFile(Output("Lib1.log"));
  EXPECT_NE(log.find("      Error :       Invalid schematic library\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("      Error :       Unable to export the [Lib1.SchLib] KIVO library file to Velt ASCII\r\n"),
            std::string::npos)
      << log;
}

// An object of a walked kind that lacks the kind's interface is a broken host
// answer: the export stops with the reason in the log, and the earlier
// output stays.  Sheets are walked for buses (19), placed components (24)
// and power ports (37), a sheet-only component for its parameters (25); a
// library for its components (24).
TEST_F(ExportEntryTest, AnObjectWithoutTheInterfaceOfItsKindStopsTheExport) {
  struct Run {
    const char* type;
    const char* target;
    int kind;
    bool insideSheetComponent;
  };
  for (const Run& run :
       {Run{"SCH", "design.sch", 19, false}, Run{"SCH", "design.sch", 24, false}, Run{"SCH", "design.sch", 37, false},
        Run{"SCH", "design.sch", 25, true}, Run{"LIA", "Lib1.lia", 24, false}}) {
    const std::string kind = std::to_string(run.kind);
    SCOPED_TRACE(std::string(run.type) + " kind " + kind);
    std::string other = R"({"type": "other", "kind": )" + kind + "}";
    if (run.insideSheetComponent)
      other = R"({"type": "component", "libraryName": "J", "componentKind": 2, "designator": {"text": "J1"},
                  "objects": [)" +
              other + "]}";
    const bool library = std::string(run.type) == "LIA";
    Install(refhost::LoadDesignText(
        R"json({"documents": [
          {"path": "C:\\D\\Lib1.SchLib", "kind": "SCHLIB", "open": true, "objects": [
            {"type": "component", "libraryName": "R", "designator": {"text": "R?"}})json" +
            (library ? ", " + other : std::string()) + R"json(]},
          {"path": "C:\\D\\Main.SchDoc", "kind": "SCH", "open": true, "objects": [)json" +
            (library ? std::string() : other) + R"json(]}],
        "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb",
          "documents": ["C:\\D\\Lib1.SchLib", "C:\\D\\Main.SchDoc"]}]}})json",
        "design.json"));
    const std::string target = Output(run.target);
    if (library) {
      auto& host = refhost::Host::Get();
      host.HoldDocumentAs(*host.FindDocument(L"C:\\D\\Lib1.SchLib"), refhost::Widen(target));
    }
    WriteFile(target, "old");
    EXPECT_THROW(Morix16Saver(Params(run.type, target).c_str()), kivo::EHostError);
    EXPECT_EQ(ReadFile(target), "old");
    const std::string log = ReadFile(morix::platform::ChangeFileExt(target, ".log"));
    EXPECT_NE(log.find("      Error :       Export stopped by an error [Host object of kind " + kind +
                       " does not offer the interface of its kind]\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(refhost::Host::Get().Design().schematic->LiveIterators(), 0);
  }
}

// Parts and display modes are walked one by one; a count no component has
// ends the export like a broken host answer instead of a walk that would not
// end, in a library and for a placed part.
TEST_F(ExportEntryTest, ACountNoComponentHasStopsTheExport) {
  struct Run {
    const char* type;
    const char* field;
    const char* what;
  };
  for (const Run& run : {Run{"LIA", "partCount", "parts"}, Run{"LIA", "displayModeCount", "display modes"},
                         Run{"SCH", "partCount", "parts"}}) {
    SCOPED_TRACE(std::string(run.type) + " " + run.field);
    const bool library = std::string(run.type) == "LIA";
    const std::string component = std::string(R"({"type": "component", "libraryName": "U", ")") + run.field +
                                  R"(": 2147483647, "designator": {"text": "U1"}})";
    Install(refhost::LoadDesignText(
        R"json({"documents": [
          {"path": "C:\\D\\Lib1.SchLib", "kind": "SCHLIB", "open": true, "objects": [)json" +
            (library ? component : std::string()) + R"json(]},
          {"path": "C:\\D\\Main.SchDoc", "kind": "SCH", "open": true, "objects": [)json" +
            (library ? std::string() : component) + R"json(]}],
        "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\Main.SchDoc"]}]}})json",
        "design.json"));
    const std::string target = Output(library ? "Lib1.lia" : "design.sch");
    if (library) {
      auto& host = refhost::Host::Get();
      host.HoldDocumentAs(*host.FindDocument(L"C:\\D\\Lib1.SchLib"), refhost::Widen(target));
    }
    EXPECT_THROW(Morix16Saver(Params(run.type, target).c_str()), kivo::EHostError);
    EXPECT_FALSE(Exists(target));
    const std::string log = ReadFile(morix::platform::ChangeFileExt(target, ".log"));
    EXPECT_NE(log.find(std::string("Export stopped by an error [Host component reports 2147483647 ") + run.what +
                       "; at most 65535 can be exported]\r\n"),
              std::string::npos)
        << log;
  }
}

// Leaves the process exactly `free` free file descriptors while it lives.
class FreeDescriptors {
 public:
  explicit FreeDescriptors(int free) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
      highest = std::max(highest, std::stoi(e.path().filename().string()));
    // Room above the highest open descriptor, so the count does not depend
    // on how many gaps the process happened to inherit below it.
    rlimit tight = saved_;
    tight.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(highest + 1 + free), saved_.rlim_max);
    setrlimit(RLIMIT_NOFILE, &tight);
    // Fill every free number below the limit, then give some back.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers_.push_back(fd);
    for (; free > 0 && !fillers_.empty(); --free) {
      ::close(fillers_.back());
      fillers_.pop_back();
    }
  }
  ~FreeDescriptors() {
    for (int fd : fillers_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> fillers_;
};

// However few descriptors are left, an export either replaces its target
// completely or leaves it as it was, with nothing else left in the folder;
// and somewhere between too few for the log and enough for both, the writer
// cannot create its output and the log says so. The counts a file system
// needs differ (unnamed files or named ones, links or copies), so the test
// walks the counts instead of assuming one.
TEST_F(ExportEntryTest, AWriterThatCannotOpenItsOutputLogsTheFailure) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime needs file descriptors of its own";
#endif
  struct Run {
    std::string type, target, message;
  };
  for (const Run& run :
       {Run{"SCH", "Design1.sch", "Unable to export [Design1.prj] KIVO project file to Velt ASCII"},
        Run{"LIA", "Lib1.lia", "Unable to export the [Lib1.SchLib] KIVO library file to Velt ASCII"}}) {
    SCOPED_TRACE(run.type);
    const std::string target = Output(run.target);
    const std::string logPath = morix::platform::ChangeFileExt(target, ".log");
    const std::string params = Params(run.type, target);
    if (run.type == "LIA") InstallLibraryHeldAs(target);
    Morix16Saver(params.c_str());
    const std::string complete = ReadFile(target);
    bool writerFailureLogged = false;
    bool completedAtTheTop = false;
    for (int free = 0; free <= 16; ++free) {
      SCOPED_TRACE("free descriptors: " + std::to_string(free));
      WriteFile(target, "old");
      std::filesystem::remove(logPath);
      try {
        FreeDescriptors limit(free);
        Morix16Saver(params.c_str());
      } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Error creating Document!");
      }
      const std::string now = ReadFile(target);
      EXPECT_TRUE(now == "old" || now == complete);
      for (const std::string& entry : Outputs().Entries())
        EXPECT_TRUE(entry == run.target || entry == morix::platform::ExtractFileName(logPath)) << entry;
      EXPECT_TRUE(TempEntries().empty());
      const std::string log = morix::platform::FileExists(logPath) ? ReadFile(logPath) : std::string();
      if (now == "old" && log.find("      Error :       " + run.message + "\r\n") != std::string::npos)
        writerFailureLogged = true;
      completedAtTheTop = now == complete;
    }
    EXPECT_TRUE(writerFailureLogged);
    EXPECT_TRUE(completedAtTheTop);
    std::filesystem::remove(target);
    std::filesystem::remove(logPath);
  }
}

TEST_F(ExportEntryTest, AFailedWriteNeverReplacesTheTarget) {
  WriteFile(Output("design.sch"), "old");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 1024;  // the output does not fit; the log's few lines do
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  Morix16Saver(Params("SCH", Output("design.sch")).c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(ReadFile(Output("design.sch")), "old");
  const std::string log = ReadFile(Output("design.log"));
  EXPECT_NE(log.find("      Error :       Unable to write the Velt ASCII file [" + Output("design.sch") +
                     "]: File too large\r\n"),
            std::string::npos)
      << log;
  ASSERT_EQ(display_.boxes.size(), 1u);
  EXPECT_EQ(display_.boxes[0].rfind("error|Error|There were Warnings and Errors.", 0), 0u);
  EXPECT_TRUE(TempEntries().empty());
}

// Whatever host call fails, once or from then on, in either branch: the
// earlier output stays whole or the complete new one is in place, no
// temporary file is left, the exception reaches the host, cursor and
// separator come back, and the log, the summary and the outcome agree.
struct SweepCase {
  const char* type;
  const char* output;
  bool once;
};
class FaultSweepTest : public ExportEntryTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(FaultSweepTest, AFailureAtAnyHostCallLosesNothingAndIsToldAlike) {
  const SweepCase& c = GetParam();
  const std::string target = Output(c.output);
  if (std::string(c.type) == "LIA") InstallLibraryHeldAs(target);
  const std::string logPath = morix::platform::ChangeFileExt(target, ".log");
  const std::string params = Params(c.type, target);
  Morix16Saver(params.c_str());
  const auto total = refhost::Runtime::Get().CallCount();
  const std::string complete = ReadFile(target);
  const std::string completeLog = ReadFile(logPath);
  ASSERT_GT(total, 3);

  for (std::int64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    WriteFile(target, "old output");
    WriteFile(logPath, "old log");
    display_ = {};
    refhost::FaultPlan plan;
    plan.atCall = n;
    plan.once = c.once;
    refhost::Runtime::Get().SetFaultPlan(plan);
    morix::platform::SetDecimalSeparator(',');
    bool raised = false;
    try {
      Morix16Saver(params.c_str());
    } catch (const kivo::EHostError&) {
      raised = true;
    }
    EXPECT_EQ(raised, refhost::Runtime::Get().FaultFired());
    EXPECT_EQ(morix::platform::DecimalSeparator(), ',');
    morix::platform::SetDecimalSeparator('.');
    if (!display_.cursors.empty()) {
      EXPECT_EQ(display_.cursors.back(), "arrow");
    }
    const std::string out = ReadFile(target);
    const std::string log = ReadFile(logPath);
    EXPECT_TRUE(out == "old output" || out == complete);
    const bool errorBox = display_.boxes.size() == 1 && display_.boxes[0].rfind("error|", 0) == 0;
    EXPECT_LE(display_.boxes.size(), 1u);
    if (!raised && !errorBox) {
      // Told success: it is one.
      EXPECT_EQ(out, complete);
      EXPECT_EQ(log, completeLog);
    } else if (errorBox) {
      // Told failure: the log is this run's and says so, or the summary says
      // it could not be written.
      if (log == "old log") {
        EXPECT_NE(display_.boxes[0].find("could not be written"), std::string::npos) << display_.boxes[0];
      } else {
        EXPECT_NE(log.find("      Error :       "), std::string::npos) << log;
        EXPECT_EQ(log.substr(log.size() - 8), "EndLog\r\n");
      }
    } else {
      // Raised before any log was started: nothing was written.
      EXPECT_EQ(out, "old output");
      EXPECT_EQ(log, "old log");
    }
    EXPECT_TRUE(TempEntries().empty());
    std::vector<std::string> both{morix::platform::ExtractFileName(logPath), c.output};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(Outputs().Entries(), both);
    EXPECT_EQ(refhost::Runtime::Get().OutstandingRefs(), 0);
    EXPECT_EQ(morix::ExportLog, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultSweepTest,
                         ::testing::Values(SweepCase{"SCH", "design.sch", true}, SweepCase{"SCH", "design.sch", false},
                                           SweepCase{"LIA", "Lib1.lia", true}, SweepCase{"LIA", "Lib1.lia", false}));

}  // namespace

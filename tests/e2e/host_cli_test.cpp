// The command-line host end to end: the plug-in loaded at run time, the
// bytes of what it writes, the trace, and the exit statuses.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "large_design.h"
#include "run_process.h"
#include "support/scratch.h"
#include "velt_checker.h"

namespace {

using testsupport::ProcessResult;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::ScratchDir;

const std::string kHost = KIVO_HOST_PATH;
const std::string kGolden = GOLDEN_DIR;
const std::string kExamples = EXAMPLES_DIR;
const std::string kDocs = DOCS_DIR;

// Fixed time and a private temporary folder: the outputs are reproducible.
std::map<std::string, std::string> Env(const ScratchDir& temp) {
  return {{"SOURCE_DATE_EPOCH", "1700000000"}, {"TMPDIR", temp.Path().string()}, {"KIVO_FAULT", ""}};
}

std::string Normalised(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "@OUT@");
  return text;
}

// Compares `actual` with the golden file `name`, or rewrites the golden file
// when MORIX_UPDATE_GOLDEN is set (scripts/update-golden.sh).
void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = kGolden + "/" + name;
  if (std::getenv("MORIX_UPDATE_GOLDEN")) {
    testsupport::WriteFile(path, actual);
    return;
  }
  EXPECT_EQ(actual, ReadFile(path)) << "differs from " << name << "; see scripts/update-golden.sh";
}

class HostCliTest : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), kHost);
    return RunProcess(args, Env(temp_));
  }
  std::string Out(const std::string& name) const { return outputs_.File(name); }
  std::string Read(const std::string& name) const { return Normalised(ReadFile(Out(name)), outputs_.Path().string()); }

  ScratchDir temp_;
  ScratchDir outputs_;
};

// The golden exports: the small designs with their host-call traces, the
// bundled examples (a project with a schematic library, its library, and a
// project without one) with their logs.
struct GoldenExport {
  const char* what;
  std::string design;
  std::vector<std::string> options;
  std::string output;  // also the golden file's name; the log is beside it
  bool trace;
};

TEST_F(HostCliTest, ExportsByteForByte) {
  const GoldenExport exports[] = {
      {"small design", kGolden + "/small-design.json", {}, "small-design.sch", true},
      {"small library",
       kGolden + "/small-design.json",
       {"--type", "LIA", "--library", "C:/Demo/parts.schlib"},
       "small-library.lia",
       true},
      {"example design", kExamples + "/example-design.json", {}, "example-design.sch", false},
      {"example library",
       kExamples + "/example-design.json",
       {"--type", "LIA", "--library", "C:\\Designs\\Demo\\Demo.SchLib"},
       "example-library.lia",
       false},
      {"design without a library", kExamples + "/design-without-library.json", {}, "design-without-library.sch", false},
  };
  for (const GoldenExport& e : exports) {
    std::vector<std::string> args = {"--output", Out(e.output)};
    args.insert(args.end(), e.options.begin(), e.options.end());
    if (e.trace) args.insert(args.end(), {"--trace", Out("trace.txt")});
    args.push_back(e.design);
    ProcessResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << e.what << "\n" << r.err;
    const std::string log = e.output.substr(0, e.output.rfind('.')) + ".log";
    ExpectGolden(e.output, Read(e.output));
    ExpectGolden(log, Read(log));
    if (e.trace) ExpectGolden(e.output.substr(0, e.output.rfind('.')) + ".trace", Read("trace.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(temp_.Path())) << e.what;
  }
}

// Every file of a folder (name, bytes and permissions), links as links.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    const auto perms = std::to_string(static_cast<int>(e.symlink_status().permissions()));
    if (e.is_symlink()) {
      files[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      files[name] = perms + " " + ReadFile(e.path().string());
    } else {
      files[name] = perms + " folder";
    }
  }
  return files;
}

struct ExitCase {
  std::vector<std::string> args;  // "@DESIGN@" is the small design, "@OUT@" the output folder
  int exitCode;
  const char* errorText;  // expected on standard error
};

class HostCliExitTest : public HostCliTest, public ::testing::WithParamInterface<ExitCase> {
 protected:
  // Earlier outputs and logs, a copy of the design, a folder in place of an
  // output, a read-only folder holding a target and its log, a read-only target.
  void SetUp() override {
    const std::string design = ReadFile(kGolden + "/small-design.json");
    testsupport::WriteFile(Out("broken.json"), "{\n  \"documents\": [\n    {\"path\" \"x\"}\n  ]\n}\n");
    testsupport::WriteFile(Out("wrong.json"), "{\"documents\": [{\"path\": \"a\", \"kind\": 5}]}");
    testsupport::WriteFile(Out("no-project.json"), "{}");
    testsupport::WriteFile(Out("design.json"), design);
    testsupport::WriteFile(Out("d.log"), design);
    testsupport::WriteFile(Out("a.sch"), "earlier a.sch");
    testsupport::WriteFile(Out("a.log"), "earlier a.log");
    testsupport::WriteFile(Out("x.log"), "earlier x.log");
    std::filesystem::create_directory(Out("dir.sch"));
    std::filesystem::create_directory(Out("ro"));
    testsupport::WriteFile(Out("ro/t.sch"), "earlier t.sch");
    testsupport::WriteFile(Out("ro/t.log"), "earlier t.log");
    std::filesystem::permissions(Out("ro"), std::filesystem::perms(0555));
    testsupport::WriteFile(Out("locked.sch"), "earlier locked.sch");
    std::filesystem::permissions(Out("locked.sch"), std::filesystem::perms(0444));
  }
  void TearDown() override { std::filesystem::permissions(Out("ro"), std::filesystem::perms(0755)); }
};

// A refused or failed run says why, with its own status, and changes no file.
TEST_P(HostCliExitTest, StatusMessageAndUntouchedFiles) {
  std::vector<std::string> args = GetParam().args;
  for (auto& a : args) {
    for (std::size_t at; (at = a.find("@DESIGN@")) != std::string::npos;)
      a.replace(at, 8, kGolden + "/small-design.json");
    for (std::size_t at; (at = a.find("@OUT@")) != std::string::npos;) a.replace(at, 5, outputs_.Path().string());
  }
  const auto before = Snapshot(outputs_.Path());
  ProcessResult r = Run(args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(Normalised(r.err, outputs_.Path().string()).find(GetParam().errorText), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(outputs_.Path()), before);
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCliExitTest,
    ::testing::Values(
        ExitCase{{"--help"}, 0, ""}, ExitCase{{"@DESIGN@"}, 2, "expected --output FILE"},
        ExitCase{{"-o", "@OUT@/a.sch"}, 2, "expected one design file"},
        ExitCase{{"--bogus", "@DESIGN@"}, 2, "unknown or ambiguous option '--bogus'"},
        ExitCase{{"-o", "@OUT@/a.sch", "--fault", "call=0", "@DESIGN@"}, 2, "bad fault plan 'call=0'"},
        ExitCase{{"-o", "@OUT@/a.sch", "-zh", "@DESIGN@"}, 2, "unknown option '-z'"},
        ExitCase{{"-o", "@OUT@/a.sch", "--li", "x", "@DESIGN@"}, 2, "unknown or ambiguous option '--li'"},
        // The plug-in would read these values back as other paths.
        ExitCase{{"-o", "@OUT@/a.sch|b.sch", "@DESIGN@"}, 2, "holds a '|', which the parameter string cannot carry"},
        ExitCase{{"-o", " @OUT@/a.sch", "@DESIGN@"}, 2, "begins or ends with a blank"},
        ExitCase{
            {"-o", "@OUT@/a.lia", "-t", "LIA", "--library=", "@DESIGN@"}, 2, "--library needs the path of a document"},
        ExitCase{
            {"-o", "@OUT@/b.sch", "--trace", KIVO_WORKSPACE_PATH, "@DESIGN@"}, 2, "would overwrite the running file"},
        ExitCase{{"-o", "@OUT@/a.sch", "--fault", "op=IClient.GetStatusbar", "@DESIGN@"},
                 2,
                 "no host operation is called \"IClient.GetStatusbar\""},
        ExitCase{{"-o", "@OUT@/a.sch", "-t", "PCB", "@DESIGN@"}, 2, "unknown --type 'PCB'"},
        ExitCase{{"-o", "@OUT@/a.sch", "-t", "sch", "@DESIGN@"}, 2, "unknown --type 'sch'"},
        ExitCase{{"--params", "", "@DESIGN@"}, 2, "--params needs a non-empty parameter string"},
        ExitCase{{"--params", "FileType=SCH|FileName=@OUT@/a.sch", "-o", "@OUT@/a.sch", "@DESIGN@"},
                 2,
                 "--params replaces --output, --type and --project"},
        ExitCase{{"-o", "@OUT@/a.sch", "-l", "C:/Demo/parts.schlib", "@DESIGN@"}, 2, "--library needs --type LIA"},
        ExitCase{{"-o", "@OUT@/design.json", "@OUT@/design.json"},
                 2,
                 "the output @OUT@/design.json would overwrite the design file @OUT@/design.json"},
        ExitCase{{"-o", "@OUT@/./design.json", "@OUT@/design.json"}, 2, "would overwrite the design file"},
        ExitCase{{"-o", "@OUT@/d.sch", "@OUT@/d.log"}, 2, "the export log @OUT@/d.log would overwrite the design file"},
        ExitCase{{"-o", "@OUT@/b.sch", "--trace", "@OUT@/design.json", "@OUT@/design.json"},
                 2,
                 "the trace file @OUT@/design.json would overwrite the design file @OUT@/design.json"},
        ExitCase{{"-o", "@OUT@/b.sch", "--trace", "@OUT@/b.log", "@DESIGN@"},
                 2,
                 "the trace file @OUT@/b.log would overwrite the export log @OUT@/b.log"},
        ExitCase{{"-o", "@OUT@/p.so", "--plugin", "@OUT@/p.so", "@DESIGN@"},
                 2,
                 "the output @OUT@/p.so would overwrite the plug-in @OUT@/p.so"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/broken.json"}, 3, "@OUT@/broken.json:3:13: syntax error"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/wrong.json"}, 3, "$.documents[0].kind: expected"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/missing.json"}, 3, "missing.json"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/no-project.json"}, 3, "the design has no current project to export"},
        // Passed as it is: the plug-in finds no project and writes nothing.
        ExitCase{
            {"--params", "FileType=SCH|FileName=@OUT@/a.sch", "@OUT@/no-project.json"}, 6, "no output was written"},
        ExitCase{{"-o", "@OUT@/a.lia", "-t", "LIA", "-l", "C:\\Nope.SchLib", "@DESIGN@"}, 3, "no document"},
        ExitCase{{"-o", "@OUT@/a.sch", "--plugin", "@OUT@/none.so", "@DESIGN@"}, 4, "cannot load the plug-in"},
        ExitCase{{"-o", "@OUT@/a.sch", "--plugin", KIVO_WORKSPACE_PATH, "@DESIGN@"}, 4, "has no entry point"},
        ExitCase{{"-o", "@OUT@/a.sch", "--fault", "op=IWorkspace.CurrentProject", "@DESIGN@"},
                 5,
                 "the export raised an error: Host operation IWorkspace.CurrentProject failed"},
        ExitCase{{"-o", "@OUT@/x.log", "@DESIGN@"}, 6, "its export log [@OUT@/x.log] would take its place"},
        ExitCase{{"-o", "@OUT@/missing/a.sch", "@DESIGN@"},
                 6,
                 "Cannot write [@OUT@/missing/a.sch]: No such file or directory"},
        ExitCase{{"-o", "@OUT@/ro/t.sch", "@DESIGN@"}, 6, "Cannot write [@OUT@/ro/t.sch]: Read-only folder"},
        ExitCase{{"-o", "@OUT@/locked.sch", "@DESIGN@"}, 6, "Cannot write [@OUT@/locked.sch]: Read-only file"},
        ExitCase{{"-o", "@OUT@/dir.sch", "@DESIGN@"}, 6, "Cannot write [@OUT@/dir.sch]: Is a directory"},
        ExitCase{{"--params", "FileType=sch|FileName=@OUT@/lower.sch", "@DESIGN@"},
                 6,
                 "no output was written to @OUT@/lower.sch"}));

// Whoever copies the design format's JSON examples gets designs that export,
// as a design and as a library, to files whose every reference resolves.
TEST_F(HostCliTest, TheDocumentedExamplesExportToCompleteFiles) {
  const std::string text = ReadFile(kDocs + "/design-format.md");
  int examples = 0;
  for (std::size_t at = 0; (at = text.find("```json\n", at)) != std::string::npos;) {
    at += 8;
    const std::size_t end = text.find("```", at);
    ASSERT_NE(end, std::string::npos);
    const std::string design = Out("example" + std::to_string(++examples) + ".json");
    testsupport::WriteFile(design, text.substr(at, end - at));
    for (const std::string type : {"SCH", "LIA"}) {
      SCOPED_TRACE("example " + std::to_string(examples) + " " + type);
      const std::string output = Out("example." + type);
      const ProcessResult run = Run({"--type", type, "--output", output, design});
      EXPECT_EQ(run.exitCode, 0) << run.err;
      const veltcheck::TReport report = veltcheck::CheckText(ReadFile(output));
      EXPECT_TRUE(report.Ok()) << veltcheck::FormatReport(report, output);
    }
  }
  EXPECT_GT(examples, 0);
}

// A library export to a path outside ASCII finds the library the host holds
// there, as the plug-in reads the path (Windows-1252).
TEST_F(HostCliTest, ALibraryExportsToAPathOutsideAscii) {
  const std::string output = Out("\xC3\xA4 lib.lia");
  const ProcessResult run =
      Run({"--type", "LIA", "--output", output, "--library", "C:/Demo/parts.schlib", kGolden + "/small-design.json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFile(output).substr(0, 13), "MORIX_ASCII \"");
}

// Only a log line that is an error counts as one: a name that holds
// "Error :" is no error of the export.
TEST_F(HostCliTest, ATextHoldingErrorIsNoErrorOfTheLog) {
  std::string design = ReadFile(kGolden + "/small-design.json");
  const std::string name = "\"libraryName\": \"RES\"";
  for (std::size_t at; (at = design.find(name)) != std::string::npos;)
    design.replace(at, name.size(), "\"libraryName\": \"Error : RES\"");
  testsupport::WriteFile(Out("design.json"), design);
  const ProcessResult run = Run({"--output", Out("d.sch"), Out("design.json")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadFile(Out("d.log")).find("Error : "), std::string::npos);
}

TEST_F(HostCliTest, AFaultLeavesTheEarlierOutputAndSaysSoInTheLog) {
  testsupport::WriteFile(Out("a.sch"), "earlier");
  ProcessResult r = Run({"-o", Out("a.sch"), "--fault", "op=ISch_Server.GetFontManager,always", "--trace",
                         Out("trace.txt"), kGolden + "/small-design.json"});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(ReadFile(Out("a.sch")), "earlier");
  EXPECT_NE(ReadFile(Out("trace.txt")).find("fault ISch_Server.GetFontManager call "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
}

TEST_F(HostCliTest, TheRawParameterStringIsPassedAsItIs) {
  ProcessResult r = Run({"--params", "FileType=SCH|FileName=" + Out("raw.sch"), kGolden + "/small-design.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(Out("raw.sch")));
}

TEST_F(HostCliTest, HelpListsEveryExitStatusAndVersionNamesBothPrograms) {
  ProcessResult help = Run({"--help"});
  for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  "})
    EXPECT_NE(help.out.find(status), std::string::npos) << status;
  ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("kivo-host ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find(": Morix16 "), std::string::npos) << version.out;
}

// A client that offers no schematic server: the design file has the fixed
// text styles without their TrueType fonts and no sheet, and a library
// export finds no library.
TEST_F(HostCliTest, WithoutASchematicServerNothingOfTheSchematicsIsReached) {
  std::string design = ReadFile(kGolden + "/small-design.json");
  design.insert(design.find('{') + 1, "\"schematicServer\": false,");
  testsupport::WriteFile(Out("no-server.json"), design);
  ProcessResult sch = Run({"-o", Out("n.sch"), Out("no-server.json")});
  ASSERT_EQ(sch.exitCode, 0) << sch.err;
  const std::string out = ReadFile(Out("n.sch"));
  EXPECT_EQ(out.find("TrueType"), std::string::npos);
  EXPECT_NE(out.find("(textStyleDef \"(PinStyle)\""), std::string::npos);
  EXPECT_EQ(out.find("(sheet "), std::string::npos);
  ProcessResult lia = Run({"-o", Out("n.lia"), "-t", "LIA", Out("no-server.json")});
  EXPECT_EQ(lia.exitCode, 6) << lia.err;
  EXPECT_NE(ReadFile(Out("n.log")).find("Error :       Invalid schematic library\r\n"), std::string::npos);
}

// A client without a workspace: a library export has the six fixed text
// styles only (no project, so no fonts of its sheets), and a project export
// passed as a raw parameter string does nothing.
TEST_F(HostCliTest, WithoutAWorkspaceOnlyTheLibraryExports) {
  testsupport::WriteFile(Out("no-workspace.json"), R"({"workspace": null, "documents": [
      {"path": "C:\\L\\Parts.SchLib", "kind": "SCHLIB", "open": true,
       "objects": [{"type": "component", "libraryName": "R", "objects": [{"type": "pin", "ownerPart": 1}]}]}]})");
  ProcessResult lia = Run({"-o", Out("w.lia"), "-t", "LIA", Out("no-workspace.json")});
  ASSERT_EQ(lia.exitCode, 0) << lia.err;
  const std::string out = ReadFile(Out("w.lia"));
  std::size_t styles = 0;
  for (std::size_t at = 0; (at = out.find("(textStyleDef ", at)) != std::string::npos; ++at) ++styles;
  EXPECT_EQ(styles, 6u);
  EXPECT_EQ(Run({"--params", "FileType=SCH|FileName=" + Out("w.sch"), Out("no-workspace.json")}).exitCode, 6);
  EXPECT_FALSE(std::filesystem::exists(Out("w.sch")));
}

// The listed operation names are the ones a fault plan takes, sorted; the
// shared ones carry the interface that declares them.
TEST_F(HostCliTest, ListedOperationsAreTheFaultPlansNames) {
  ProcessResult r = Run({"--list-operations"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> names;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  ASSERT_GT(names.size(), 100u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"IClient.GetStatusBar", "ISch_Label.GetText", "ISch_Polygon.GetVertexCount"})
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
  // The first, the last and one between are accepted (the design is then
  // refused for another reason), a name not listed is not.
  for (const std::string& name : {names.front(), names[names.size() / 2], names.back()})
    EXPECT_EQ(Run({"-o", Out("a.sch"), "--fault", "op=" + name, Out("missing.json")}).exitCode, 3) << name;
  EXPECT_EQ(Run({"-o", Out("a.sch"), "--fault", "op=ISch_Parameter.GetText", Out("missing.json")}).exitCode, 2);
}

// A replaced output and log keep their permissions, and a link to the output
// is written through and stays a link.
TEST_F(HostCliTest, APrivateTargetStaysPrivateAndALinkStaysALink) {
  namespace fs = std::filesystem;
  fs::create_directory(Out("real"));
  testsupport::WriteFile(Out("real/design.sch"), "earlier");
  fs::permissions(Out("real/design.sch"), fs::perms(0600));
  fs::create_symlink("real/design.sch", Out("design.sch"));
  testsupport::WriteFile(Out("design.log"), "earlier");
  fs::permissions(Out("design.log"), fs::perms(0640));
  ProcessResult r = Run({"-o", Out("design.sch"), kGolden + "/small-design.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(Out("design.sch")));
  EXPECT_EQ(ReadFile(Out("real/design.sch")).rfind("MORIX_ASCII", 0), 0u);
  EXPECT_EQ(fs::status(Out("real/design.sch")).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(Out("design.log")).permissions(), fs::perms(0640));
  EXPECT_EQ(outputs_.Entries(), (std::vector<std::string>{"design.log", "design.sch", "real"}));
}

}  // namespace

namespace {

// Every host call of a whole run through kivo-host fails in turn, once or from
// then on, for both export types: the exit status, the summary box and the
// log tell the same story, and no file is lost or left behind.
struct SweepCase {
  std::vector<std::string> args;
  const char* output;
  bool once;
};
class HostCliSweepTest : public HostCliTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(HostCliSweepTest, StatusSummaryAndLogAgree) {
  const SweepCase& c = GetParam();
  const std::string target = Out(c.output), logPath = target.substr(0, target.rfind('.')) + ".log";
  auto args = [&](const std::string& fault) {
    std::vector<std::string> a = c.args;
    a.insert(a.end(), {"-o", target, "--trace", Out("trace.txt"), kGolden + "/small-design.json"});
    if (!fault.empty()) a.insert(a.end(), {"--fault", fault});
    return a;
  };
  ASSERT_EQ(Run(args("")).exitCode, 0);
  const std::string complete = ReadFile(target), completeLog = ReadFile(logPath);
  const auto expectedEntries = outputs_.Entries();
  bool fired = true;
  for (int n = 1; fired && n < 2000; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    testsupport::WriteFile(target, "old output");
    testsupport::WriteFile(logPath, "old log");
    ProcessResult r = Run(args("call=" + std::to_string(n) + (c.once ? ",once" : ",always")));
    fired = ("\n" + ReadFile(Out("trace.txt"))).find("\nfault ") != std::string::npos;
    const std::string out = ReadFile(target), log = ReadFile(logPath);
    const bool errorBox = r.out.find("[Error] ") != std::string::npos;
    EXPECT_TRUE(out == "old output" || out == complete);
    if (log != "old log") {
      EXPECT_EQ(log.substr(log.size() - 8), "EndLog\r\n");
    }
    switch (r.exitCode) {
      case 0:
        EXPECT_FALSE(fired);
        EXPECT_EQ(out, complete);
        EXPECT_EQ(log, completeLog);
        EXPECT_FALSE(errorBox) << r.out;
        break;
      case 5:
      case 6:
        EXPECT_TRUE(r.exitCode == 5 || errorBox) << r.out;
        if (log != "old log") {
          EXPECT_NE(log.find("      Error :       "), std::string::npos) << log;
        } else if (errorBox) {
          EXPECT_NE(r.out.find("could not be written"), std::string::npos) << r.out;
        } else {
          EXPECT_EQ(out, "old output");
        }
        break;
      default:
        ADD_FAILURE() << "exit status " << r.exitCode << "\n" << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
    EXPECT_EQ(outputs_.Entries(), expectedEntries);
  }
  EXPECT_FALSE(fired) << "the sweep did not reach the end of the run";
}

const std::vector<std::string> kLibrary{"-t", "LIA", "-l", "C:/Demo/parts.schlib"};
INSTANTIATE_TEST_SUITE_P(Cases, HostCliSweepTest,
                         ::testing::Values(SweepCase{{}, "design.sch", true}, SweepCase{{}, "design.sch", false},
                                           SweepCase{kLibrary, "library.lia", true},
                                           SweepCase{kLibrary, "library.lia", false}));

}  // namespace

namespace {

// SIGKILL at random moments of a large export: the target and its log are
// always the old or the complete new file, and no temporary file remains in
// the temporary folder.  Beside the target a kill can leave at most the link
// made for the final rename, named after the killed process; the next export
// that runs removes it.
TEST_F(HostCliTest, AnExportKilledAtAnyMomentLeavesTheOldOrTheNewFileAndNoTemporaryFile) {
  bench::LargeDesignSize size;
  size.sheets = 20;
  size.parts = 4000;
  size.nets = 6000;
  size.libraryComponents = 10;
  testsupport::WriteFile(Out("large.json"), bench::GenerateLargeDesign(size));
  const std::vector<std::string> args{"-o", Out("large.sch"), Out("large.json")};
  // The fastest of three whole runs: a kill before that moment finds every
  // run still going, however busy the machine is.
  long whole = 0;
  for (int i = 0; i < 3; ++i) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(args).exitCode, 0);
    const long run = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
    whole = i == 0 ? run : std::min(whole, run);
  }
  const std::string complete = ReadFile(Out("large.sch")), completeLog = ReadFile(Out("large.log"));

  std::mt19937 random(20240601);
  // Mostly late in the run, where the export writes and replaces its files.
  std::uniform_int_distribution<long> moment(whole / 2, whole);
  std::vector<std::string> fullArgs = args;
  fullArgs.insert(fullArgs.begin(), kHost);
  int killed = 0;
  for (int i = 0; i < 16; ++i) {
    testsupport::WriteFile(Out("large.sch"), "old output");
    testsupport::WriteFile(Out("large.log"), "old log");
    const long at = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(at) + " us");
    ProcessResult r = RunProcess(fullArgs, Env(temp_), at);
    killed += r.exitCode == -1;
    const std::string out = ReadFile(Out("large.sch")), log = ReadFile(Out("large.log"));
    EXPECT_TRUE(out == "old output" || out == complete);
    EXPECT_TRUE(log == "old log" || log == completeLog);
    for (const std::string& name : outputs_.Entries()) {
      if (name != "large.json" && name != "large.log" && name != "large.sch") {
        EXPECT_EQ(name.rfind(".VLT-", 0), 0u) << name;
      }
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
  }
  EXPECT_GT(killed, 0);
  ASSERT_EQ(Run(args).exitCode, 0);
  EXPECT_EQ(outputs_.Entries(), (std::vector<std::string>{"large.json", "large.log", "large.sch"}));
}

}  // namespace

namespace {

// Sets the file-size limit of this process and the programs it starts, with
// SIGXFSZ ignored, so a write past it fails as on a full file system.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tight = saved_;
    tight.rlim_cur = bytes;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

TEST_F(HostCliTest, AWriteThatFailsIsAFailedExportWithTheSystemsReason) {
  testsupport::WriteFile(Out("full.sch"), "earlier");
  ProcessResult r;
  {
    FileSizeLimit limit(4096);  // the output (6043 bytes) does not fit; its log does
    r = Run({"-o", Out("full.sch"), kGolden + "/small-design.json"});
  }
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_EQ(ReadFile(Out("full.sch")), "earlier");
  EXPECT_NE(
      ReadFile(Out("full.log")).find("Unable to write the Velt ASCII file [" + Out("full.sch") + "]: File too large"),
      std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
}

}  // namespace

// The command-line host end to end: the plug-in loaded at run time, the
// bytes of what it writes, the trace, and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "run_process.h"
#include "support/scratch.h"

namespace {

using testsupport::ProcessResult;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::ScratchDir;

const std::string kHost = KIVO_HOST_PATH;
const std::string kGolden = GOLDEN_DIR;
const std::string kExamples = EXAMPLES_DIR;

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

TEST_F(HostCliTest, ExportsTheSmallDesignByteForByte) {
  ProcessResult r =
      Run({"--output", Out("small-design.sch"), "--trace", Out("trace.txt"), kGolden + "/small-design.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectGolden("small-design.sch", Read("small-design.sch"));
  ExpectGolden("small-design.log", Read("small-design.log"));
  ExpectGolden("small-design.trace", Read("trace.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
}

TEST_F(HostCliTest, ExportsTheSmallLibraryByteForByte) {
  ProcessResult r = Run({"--output", Out("small-library.lia"), "--type", "LIA", "--library", "C:/Demo/parts.schlib",
                         "--trace", Out("trace.txt"), kGolden + "/small-design.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectGolden("small-library.lia", Read("small-library.lia"));
  ExpectGolden("small-library.log", Read("small-library.log"));
  ExpectGolden("small-library.trace", Read("trace.txt"));
}

TEST_F(HostCliTest, TheBundledExampleExports) {
  for (const char* type : {"SCH", "LIA"}) {
    ProcessResult r = Run({"-o", Out(std::string("example.") + type), "-t", type, kExamples + "/example-design.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(Out(std::string("example.") + type)).rfind("MORIX_ASCII \"", 0), 0u);
  }
}

struct ExitCase {
  std::vector<std::string> args;  // "@DESIGN@" is the small design, "@OUT@" the output folder
  int exitCode;
  const char* errorText;  // expected on standard error
};

class HostCliExitTest : public HostCliTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(HostCliExitTest, StatusAndMessage) {
  std::vector<std::string> args = GetParam().args;
  testsupport::WriteFile(Out("broken.json"), "{\n  \"documents\": [\n    {\"path\" \"x\"}\n  ]\n}\n");
  testsupport::WriteFile(Out("wrong.json"), "{\"documents\": [{\"path\": \"a\", \"kind\": 5}]}");
  for (auto& a : args) {
    for (std::size_t at; (at = a.find("@DESIGN@")) != std::string::npos;)
      a.replace(at, 8, kGolden + "/small-design.json");
    for (std::size_t at; (at = a.find("@OUT@")) != std::string::npos;) a.replace(at, 5, outputs_.Path().string());
  }
  ProcessResult r = Run(args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(Normalised(r.err, outputs_.Path().string()).find(GetParam().errorText), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCliExitTest,
    ::testing::Values(
        ExitCase{{"--help"}, 0, ""}, ExitCase{{"@DESIGN@"}, 2, "expected --output FILE"},
        ExitCase{{"-o", "@OUT@/a.sch"}, 2, "expected one design file"},
        ExitCase{{"--bogus", "@DESIGN@"}, 2, "unknown option '--bogus'"},
        ExitCase{{"-o", "@OUT@/a.sch", "--fault", "call=0", "@DESIGN@"}, 2, "bad fault call=0"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/broken.json"}, 3, "@OUT@/broken.json:3:13: syntax error"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/wrong.json"}, 3, "$.documents[0].kind: expected"},
        ExitCase{{"-o", "@OUT@/a.sch", "@OUT@/missing.json"}, 3, "missing.json"},
        ExitCase{{"-o", "@OUT@/a.lia", "-t", "LIA", "-l", "C:\\Nope.SchLib", "@DESIGN@"}, 3, "no document"},
        ExitCase{{"-o", "@OUT@/a.sch", "--plugin", "@OUT@/none.so", "@DESIGN@"}, 4, "cannot load the plug-in"},
        ExitCase{{"-o", "@OUT@/a.sch", "--plugin", KIVO_WORKSPACE_PATH, "@DESIGN@"}, 4, "has no entry point"},
        ExitCase{{"-o", "@OUT@/a.sch", "--fault", "op=IWorkspace.CurrentProject", "@DESIGN@"},
                 5,
                 "the export raised an error: Host operation IWorkspace.CurrentProject failed"}));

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
  r = Run({"--params", "FileType=sch|FileName=" + Out("lower.sch"), kGolden + "/small-design.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Out("lower.sch")));
}

}  // namespace

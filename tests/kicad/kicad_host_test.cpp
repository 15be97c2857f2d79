// kivo-host with KiCad projects end to end: the demo projects of Debian's
// kicad-demos package export as designs and as libraries, warnings reach
// standard error, and a project that cannot be loaded stops the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/run_process.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunProcess;
using testsupport::ScratchDir;

const std::string kHost = KIVO_HOST_PATH;

testsupport::ProcessResult Host(const ScratchDir& temp, std::vector<std::string> args) {
  args.insert(args.begin(), kHost);
  return RunProcess(args, {{"SOURCE_DATE_EPOCH", "1700000000"}, {"TMPDIR", temp.Path().string()}, {"KIVO_FAULT", ""}});
}

TEST(KicadHost, EveryDemoProjectExportsAsDesignAndLibrary) {
  std::vector<fs::path> projects;
  std::error_code ec;
  if (fs::is_directory(KICAD_DEMOS_DIR, ec))
    for (const auto& e : fs::recursive_directory_iterator(KICAD_DEMOS_DIR))
      if (e.path().extension() == ".kicad_pro" && fs::exists(fs::path(e.path()).replace_extension(".kicad_sch")))
        projects.push_back(e.path());
  if (projects.empty()) GTEST_SKIP() << "the kicad-demos package is not installed (no " << KICAD_DEMOS_DIR << ")";
  std::sort(projects.begin(), projects.end());
  ScratchDir temp, out;
  for (const fs::path& pro : projects) {
    const std::string name = pro.stem().string();
    auto sch = Host(temp, {"--output", out.File(name + ".sch"), pro.string()});
    EXPECT_EQ(sch.exitCode, 0) << pro << "\n" << sch.err;
    EXPECT_GT(fs::file_size(out.File(name + ".sch"), ec), 0u) << pro;
    auto lia = Host(temp, {"--type", "LIA", "--output", out.File(name + ".lia"), pro.string()});
    EXPECT_EQ(lia.exitCode, 0) << pro << "\n" << lia.err;
    EXPECT_GT(fs::file_size(out.File(name + ".lia"), ec), 0u) << pro;
  }
}

TEST(KicadHost, WarningsOnStandardErrorAndErrorsStopTheExport) {
  ScratchDir temp, out;
  auto ok = Host(temp, {"--output", out.File("flat.sch"), std::string(KICAD_FIXTURES_DIR) + "/flat.kicad_sch"});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_NE(ok.err.find("kivo-host: warning: "), std::string::npos) << ok.err;
  EXPECT_NE(ok.err.find("flat.kicad_sch:"), std::string::npos) << ok.err;

  // Without the library document there is no library to export.
  auto noLib = Host(temp, {"--no-kicad-library", "--type", "LIA", "--output", out.File("flat.lia"),
                           std::string(KICAD_FIXTURES_DIR) + "/flat.kicad_sch"});
  EXPECT_EQ(noLib.exitCode, 3) << noLib.err;

  testsupport::WriteFile(out.File("broken.kicad_sch"), "(kicad_sch (version 20211123)\n  (junction (at 1 x)))");
  auto bad = Host(temp, {"--output", out.File("broken.sch"), out.File("broken.kicad_sch")});
  EXPECT_EQ(bad.exitCode, 3);
  EXPECT_NE(bad.err.find("broken.kicad_sch:2:19: expected a length in millimetres, found \"x\""), std::string::npos)
      << bad.err;
  EXPECT_FALSE(fs::exists(out.File("broken.sch")));
}

// The sheets of a project are files the host reads: no output, log or trace
// of the run may be one of them, and they stay as they were.
TEST(KicadHost, NoFileOfTheRunOverwritesASheetOfTheProject) {
  ScratchDir temp, out;
  for (const char* name : {"hier.kicad_pro", "hier.kicad_sch", "sub.kicad_sch"})
    fs::copy_file(std::string(KICAD_FIXTURES_DIR) + "/" + name, out.File(name));
  const std::string sub = testsupport::ReadFile(out.File("sub.kicad_sch"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--output", out.File("sub.kicad_sch")},
        std::vector<std::string>{"--output", out.File("x.sch"), "--trace", out.File("sub.kicad_sch")}}) {
    std::vector<std::string> run = args;
    run.push_back(out.File("hier.kicad_pro"));
    auto refused = Host(temp, run);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("would overwrite a file of the design " + out.File("sub.kicad_sch")), std::string::npos)
        << refused.err;
    EXPECT_EQ(testsupport::ReadFile(out.File("sub.kicad_sch")), sub);
  }
}

}  // namespace

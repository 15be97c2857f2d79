// The output checker: what it calls well-formed, what it calls a dangling
// reference, and the golden outputs of the exporter, which must pass it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "velt_checker.h"

namespace {

const std::string kHead = "MORIX_ASCII \"x.sch\"\r\n\r\n";

TEST(VeltCheckTest, WellFormedFilesAndTheirFaults) {
  const struct {
    const char* name;
    std::string text;
    const char* problem;  // nullptr: passes
  } cases[] = {
      {"definitions and references that resolve",
       kHead + "(library \"L\"\r\n  (textStyleDef \"(Default)\")\r\n  (symbolDef \"A\\\"B_1_N\"\r\n"
               "    (text  (pt 0 0) \"x\" (textStyleRef \"(Default)\") )\r\n  )\r\n"
               "  (compDef \"A\" (attachedSymbol (partNum 1) (symbolName \"A\\\"B_1_N\") ))\r\n)\r\n"
               "(netlist \"N\" (compInst \"R1\") (net \"VCC\" (node \"R1\" \"1\")))\r\n"
               "(schematicDesign \"S\" (fieldSet \"(Default)\") (sheet \"s\" (fieldSetRef \"(Default)\")\r\n"
               "  (symbol (symbolRef \"A\\\"B_1_N\") (refDesRef \"R1\"))))\r\n",
       nullptr},
      {"no magic first line", "(library \"L\")\r\n", "the file does not start with MORIX_ASCII \""},
      {"a bare line feed", kHead + "(library \"L\")\n", "CR LF expected"},
      {"a lone carriage return", kHead + "(library \"L\")\r", "a carriage return without a line feed"},
      {"an unclosed string", kHead + "(library \"L)\r\n", "a string that is not closed on its line"},
      {"a quote that ends a name early", kHead + "(library \"a\"b\")\r\n", "a string that is not closed"},
      {"an unclosed record", kHead + "(library \"L\"\r\n", "a record that is never closed"},
      {"a stray parenthesis", kHead + "(library \"L\"))\r\n", "a ')' that closes no record"},
      {"a dangling style", kHead + "(library \"L\" (text (textStyleRef \"S\")))\r\n",
       "textStyleRef \"S\" names no text style of the file"},
      {"a dangling symbol", kHead + "(x (symbol (symbolRef \"GND_1_N\")))\r\n",
       "symbolRef \"GND_1_N\" names no symbol of the file"},
      {"a node without its instance", kHead + "(netlist \"N\" (net \"A\" (node \"U9\" \"1\")))\r\n",
       "node \"U9\" names no component instance of the file"},
  };
  for (const auto& c : cases) {
    const veltcheck::TReport report = veltcheck::CheckText(c.text);
    if (!c.problem) {
      EXPECT_TRUE(report.Ok()) << c.name << "\n" << veltcheck::FormatReport(report, "x.sch");
      continue;
    }
    ASSERT_FALSE(report.Ok()) << c.name;
    EXPECT_NE(report.problems.front().message.find(c.problem), std::string::npos)
        << c.name << ": " << report.problems.front().message;
  }
}

// Every golden output of the exporter is well-formed and resolves.
//
// Known gap: the design writer's definitions passes do not yet write the
// symbols of the placed components and power ports, so the small design's
// two placed symbols refer to nothing.  These are the only problems allowed,
// and exactly these: once the symbols are written, this test fails until the
// entry is removed.
TEST(VeltCheckTest, TheGoldenOutputsPass) {
  // References the exporter leaves dangling by design, by file.
  const std::map<std::string, std::vector<std::string>> knownGaps = {};
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MORIX_GOLDEN_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".sch" && ext != ".lia") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const veltcheck::TReport report = veltcheck::CheckText(text);
    const std::string name = entry.path().filename().string();
    const auto gap = knownGaps.find(name);
    if (gap != knownGaps.end()) {
      std::vector<std::string> messages;
      for (const auto& problem : report.problems) messages.push_back(problem.message);
      EXPECT_EQ(messages, gap->second) << veltcheck::FormatReport(report, name);
    } else {
      EXPECT_TRUE(report.Ok()) << veltcheck::FormatReport(report, name);
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

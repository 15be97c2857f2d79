// The output checker: what it calls well-formed, what it calls a dangling
// reference, and the golden outputs of the exporter, which must pass it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "velt_checker.h"

namespace {

// The magic line and a blank line, each ending in CR LF. It prefixes every case except the one
// that leaves the magic line out.
const std::string kHead = "MORIX_ASCII \"x.sch\"\r\n\r\n";

// The passing case also resolves a symbol name containing an escaped quote. Each failing case only
// checks that its first reported problem contains the expected text.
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
    // Because this is an ASSERT, the test stops if a faulty case passes, so front() is never read
    // from an empty list.
    ASSERT_FALSE(report.Ok()) << c.name;
    EXPECT_NE(report.problems.front().message.find(c.problem), std::string::npos)
        << c.name << ": " << report.problems.front().message;
  }
}

// Every golden output of the exporter is well-formed and every reference in
// it resolves.
TEST(VeltCheckTest, TheGoldenOutputsPass) {
  int checked = 0;
  // Only .sch and .lia files in the folder named by MORIX_GOLDEN_DIR are checked. They are read in
  // binary, so their CR LF endings reach the checker unchanged.
  for (const auto& entry : std::filesystem::directory_iterator(MORIX_GOLDEN_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".sch" && ext != ".lia") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const veltcheck::TReport report = veltcheck::CheckText(text);
    EXPECT_TRUE(report.Ok()) << veltcheck::FormatReport(report, entry.path().filename().string());
    ++checked;
  }
  // An empty or wrong folder checks nothing. This makes the test fail instead of passing with no
  // files checked.
  EXPECT_GT(checked, 0);
}

}  // namespace

// The power ports' symbols and component definitions of a design file.
#include "design/power_ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "design/design_state.h"
#include "plugin/writer_fixture.h"

namespace {

using morixtest::WriterTest;

// Two sheets with the given power objects (JSON list bodies).
std::string TwoSheets(const std::string& first, const std::string& second) {
  // Builds a JSON design of two open schematic sheets, A and B, both listed in one project; each
  // argument is pasted inside a sheet's objects list, so an empty string gives a sheet with no
  // objects.
  return R"({"documents": [
      {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         first + R"(]},
      {"path": "C:\\D\\B.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         second + R"(]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc", "C:\\D\\B.SchDoc"]}]}})";
}

// The exact component-definition text expected for one power port: a one-pin Power component whose
// name is also its original name and pin name, attached to the given symbol, with every line ended
// by CR LF.
std::string CompDef(const std::string& name, const std::string& symbol) {
  return "  (compDef \"" + name + "\"\r\n    (originalName \"" + name +
         "\")\r\n    (compHeader\r\n      (sourceLibrary \"\")\r\n      (compType Power)\r\n      (numPins 1)\r\n"
         "      (numParts 1)\r\n      (refDesPrefix \"P\")\r\n    )\r\n    (compPin \"1\" (pinName \"" +
         name +
         "\") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 0) (pinType Power))\r\n"
         "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"" +
         symbol + "\") )\r\n  )\r\n";
}

class PowerPortsTest : public WriterTest {
 protected:
  // Both passes over the two sheets: the symbols' names in order of their
  // symbolDef lines, and the component definitions' text.
  void Run(const std::string& first, const std::string& second) {
    Load(TwoSheets(first, second));
    // Exports sheet A before sheet B, so the first sheet's power objects are met first and decide
    // the order and drawing.
    design_.ExportedSheets = {Document(L"C:\\D\\A.SchDoc"), Document(L"C:\\D\\B.SchDoc")};
    morix::WritePowerPortSymbols(state_, design_);
    symbols_ = Text();
    // Clears the captured text between the passes so compDefs_ holds only the second pass's
    // output.
    ClearText();
    morix::WritePowerPortCompDefs(state_);
    compDefs_ = Text();
  }
  // The quoted names of the symbolDef lines written.
  std::string SymbolNames() const {
    std::string names;
    for (std::size_t at = 0; (at = symbols_.find("  (symbolDef ", at)) != std::string::npos;) {
      // Skips the 13 characters of the "  (symbolDef " prefix so the name starts at its opening
      // quote.
      at += 13;
      // The name ends at the line end or, for a symbol whose head is written on one line, at the
      // originalName clause, whichever comes first.
      const std::size_t end = std::min(symbols_.find("\r\n", at), symbols_.find("    (originalName", at));
      names += symbols_.substr(at, end - at) + ";";
    }
    return names;
  }

  // Run sets only the exported sheets before each pass.
  morix::TDesignState design_{nullptr};
  std::string symbols_, compDefs_;
};

TEST_F(PowerPortsTest, OneSymbolAndOneDefinitionPerTextIgnoringCase) {
  Run(R"({"type": "powerObject", "text": "VCC", "style": "bar"}, {"type": "powerObject", "text": "+5V"})",
      R"({"type": "powerObject", "text": "VCC", "style": "circle"}, {"type": "powerObject", "text": "Vcc"},
         {"type": "powerObject", "text": "GND", "style": "earth"})");
  // VCC, Vcc and the second sheet's VCC share one symbol because case is ignored; the first
  // spelling and first appearance are kept, and each name gains the suffix _1_N.
  EXPECT_EQ(SymbolNames(), "\"VCC_1_N\";\"+5V_1_N\";\"GND_1_N\";");
  // The first VCC's style decides the drawing.
  EXPECT_NE(
      symbols_.find("  (symbolDef \"VCC_1_N\"\r\n    (originalName \"VCC_1_N\")\r\n    (pin (pinNum 1)  (pt 100 0)"),
      std::string::npos);
  // The earth-style GND writes symbolDef and originalName on one line, unlike the bar-style VCC
  // above.
  EXPECT_NE(symbols_.find("  (symbolDef \"GND_1_N\"    (originalName \"GND_1_N\")\r\n"), std::string::npos);
  // The definitions follow the same order as the symbols, one per distinct text.
  EXPECT_EQ(compDefs_, CompDef("VCC", "VCC_1_N") + CompDef("+5V", "+5V_1_N") + CompDef("GND", "GND_1_N"));
  EXPECT_EQ(LogText(),
            "      Information : Start exporting the symbol definitions for power ports\r\n"
            "      Warning :     End exporting the symbol defintions for power ports\r\n"
            "      Information : Start exporting component definitions for power ports\r\n"
            "      Warning :     End exporting component definitions for powerports\r\n");
  // Three definitions of a total of four steps.
  EXPECT_EQ(display_.Count(kivo::kProgressStep), 75);
}

TEST_F(PowerPortsTest, NamesAreEscapedWhereTheyMustBeAndUpperCased) {
  Run(R"({"type": "powerObject", "text": "a\"b"})", "");
  // The definition's name escaped and upper-cased; the symbol name kept, but
  // never standing bare inside its quotes.
  EXPECT_EQ(SymbolNames(), "\"a\\\"b_1_N\";");
  // The symbol reference in the definition is the escaped name exactly as the symbol pass wrote
  // it, in its original case.
  EXPECT_EQ(compDefs_, CompDef("A\\\"B", "a\\\"b_1_N"));
}

TEST_F(PowerPortsTest, ALibrarySymbolOfTheSameNameIsUsed) {
  // Marks GND_1_N as already written, as a library pass would, so the symbol pass skips it while
  // the definition still refers to it.
  state_.WrittenSymbolNames.Add("GND_1_N");
  Run(R"({"type": "powerObject", "text": "GND", "style": "powerGround"})", "");
  EXPECT_EQ(symbols_, "");
  EXPECT_EQ(compDefs_, CompDef("GND", "GND_1_N"));
}

TEST_F(PowerPortsTest, ALibrarySymbolIsFoundByItsNameAsWritten) {
  // The library pass records the escaped name it wrote.
  state_.WrittenSymbolNames.Add("Q\\\"T_1_N");
  // The match uses the escaped form Q\"T_1_N recorded above; the raw text with a bare quote would
  // not match.
  Run(R"({"type": "powerObject", "text": "Q\"T"})", "");
  EXPECT_EQ(symbols_, "");
  EXPECT_EQ(compDefs_, CompDef("Q\\\"T", "Q\\\"T_1_N"));
}

TEST_F(PowerPortsTest, AStyleWithoutADrawingStillGetsItsDefinition) {
  // Style 9 has no drawing, so no symbolDef is written, yet the definition is still written and
  // names X_1_N.
  Run(R"({"type": "powerObject", "text": "X", "style": 9})", "");
  EXPECT_EQ(symbols_, "");
  EXPECT_EQ(compDefs_, CompDef("X", "X_1_N"));
}

TEST_F(PowerPortsTest, NoPowerPortsWriteOnlyTheLogLines) {
  // With no power objects, both passes still write their start and end log lines.
  Run("", "");
  EXPECT_EQ(symbols_ + compDefs_, "");
  EXPECT_EQ(LogText(),
            "      Information : Start exporting the symbol definitions for power ports\r\n"
            "      Warning :     End exporting the symbol defintions for power ports\r\n"
            "      Information : Start exporting component definitions for power ports\r\n"
            "      Warning :     End exporting component definitions for powerports\r\n");
}

}  // namespace

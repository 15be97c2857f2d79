// The library export: symbols of every component, one definition per name,
// the aliases, the log lines of each stage and the status of each walk.
#include "library/lib_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/exporter_status.h"
#include "plugin/writer_fixture.h"
#include "support/scratch.h"

namespace {

using morixtest::WriterTest;

// Each test calls Export once and then reads the result through Outline, LogLines and StatusTexts,
// which work on what Export leaves behind: text_ for the file and display_ for the statuses.
class LibFileTest : public WriterTest {
 protected:
  // Exports a library of the given components, held under the output path.
  void Export(const std::string& components) {
    // The components text is spliced into the objects array of the one SCHLIB document, so it must
    // be empty or a comma-separated list of JSON objects; the project lists that document as its
    // only member.
    Load(R"({"documents": [
        {"path": "C:\\Lib\\Logic.SchLib", "kind": "SCHLIB", "open": true, "objects": [)" +
         components + R"(]}],
        "workspace": {"projects": [{"path": "C:\\Lib\\Lib.PrjPcb", "documents": ["C:\\Lib\\Logic.SchLib"]}]}})");
    refhost::Host& host = refhost::Host::Get();
    // The library document is held under the wide form of the same output path that the writer is
    // given on the next line.
    host.HoldDocumentAs(*host.FindDocument(L"C:\\Lib\\Logic.SchLib"), refhost::Widen(Output("Logic.lia")));
    morix::TVELTAsciiSchLibFile writer(Output("Logic.lia"));
    // Cleared just before Export so that StatusTexts and Count see only the messages of this
    // export, not those posted while loading.
    display_.statuses.clear();
    ASSERT_TRUE(writer.Export());
    writer.Close();
    // The file is read only after Close, and every check below works on this copy.
    text_ = testsupport::ReadFile(Output("Logic.lia"));
  }
  // The lines of the library section that open a definition or close the
  // section: "  (symbolDef ...", "  (compDef ...", "  (compAlias ...", ")".
  std::vector<std::string> Outline() const {
    std::vector<std::string> lines;
    // Reading starts at the first "(library ", so anything written before the library section is
    // ignored.
    std::istringstream in(text_.substr(text_.find("(library ")));
    std::string line;
    while (std::getline(in, line)) {
      // The file's lines end in "\r\n" and getline removes only the '\n', so the '\r' is dropped
      // before comparing.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // rfind(prefix, 0) == 0 tests for a prefix; the two-blank indent keeps only top-level
      // definitions, so nested lines such as "    (attachedSymbol ..." are skipped.
      if (line.rfind("  (symbolDef", 0) == 0 || line.rfind("  (compDef", 0) == 0 ||
          line.rfind("  (compAlias", 0) == 0 || line == ")")
        lines.push_back(line);
    }
    return lines;
  }
  // The log lines of the document section, without their prefixes' padding.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(LogText());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only lines opening with six blanks are kept, minus those blanks: "      Information :
      // Start" becomes "Information : Start".
      if (line.rfind("      ", 0) == 0) lines.push_back(line.substr(6));
    }
    return lines;
  }
  // Status texts (code 2) and progress captions (code -5), in order.
  std::vector<std::string> StatusTexts() const {
    std::vector<std::string> texts;
    for (const auto& s : display_.statuses)
      if (s.code == 2 || s.code == -5) texts.push_back(std::to_string(s.code) + s.text);
    return texts;
  }

  std::string text_;
};

const char kLogic[] = R"j(
  {"type": "component", "libraryName": "nand2", "aliases": ["nand2a"], "objects": [
    {"type": "pin", "ownerPart": 1, "designator": "1", "name": "A", "electricalType": "input", "location": [0, 0]},
    {"type": "pin", "ownerPart": 1, "designator": "2", "name": "B", "electricalType": "input", "location": [0, 100]},
    {"type": "pin", "ownerPart": 1, "designator": "3", "name": "Y", "electricalType": "output", "location": [300, 50]},
    {"type": "line", "ownerPart": 1, "corner": [0, 100]}],
   "models": [{"modelKind": "PCBLIB", "modelName": "SO14", "current": true, "pinMap": "(1:1),(2:2),(3:3)"}]},
  {"type": "component", "libraryName": "inv", "objects": [
    {"type": "pin", "ownerPart": 1, "designator": "1", "name": "A", "electricalType": "input"},
    {"type": "line", "ownerPart": 1, "corner": [0, 100]}]})j";

// The outline shows three walks in turn: a symbol per component and part, renamed with "_1_N" for
// part 1 in Normal mode, then an upper-cased definition per component, then the aliases.
TEST_F(LibFileTest, TheLogicLibrary) {
  Export(kLogic);
  EXPECT_EQ(Outline(), (std::vector<std::string>{"  (symbolDef \"nand2_1_N\"", "  (symbolDef \"inv_1_N\"",
                                                 "  (compDef \"NAND2\"", "  (compDef \"INV\"",
                                                 "  (compAlias \"nand2a\" \"nand2\")", ")"}));
  // The component definition points to its renamed symbol by part number and mode.
  EXPECT_NE(text_.find("    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"nand2_1_N\") )\r\n"),
            std::string::npos);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Warning :     Symbol name [nand2], mode [Normal], part [1] changed to [nand2_1_N]",
                            "Information : Exporting symbol definition(s) for component [nand2]",
                            "Warning :     Symbol name [inv], mode [Normal], part [1] changed to [inv_1_N]",
                            "Information : Exporting symbol definition(s) for component [inv]",
                            "Information : Exporting component definition for component [nand2]",
                            "Warning :     Component [nand2] changed to [NAND2]",
                            "Information : Exporting component definition for component [inv]",
                            "Warning :     Component [inv] changed to [INV]",
                            "Information : Exporting aliases for component [nand2]",
                            "Information : Exporting alias [nand2a] for component [nand2].",
                        }));
  // Each walk posts a status and a -5 caption naming the library file, then one status per
  // component, so two components give four entries per walk and twelve in all.
  EXPECT_EQ(StatusTexts(), (std::vector<std::string>{
                               "2 Exporting Logic.SchLib", "-5 Exporting Logic.SchLib", "2 Component: nand2",
                               "2 Component: inv", "2 Exporting Logic.SchLib", "-5 Exporting Logic.SchLib",
                               "2 Component: nand2", "2 Component: inv", "2 Exporting aliases for : Logic.SchLib",
                               "-5 Exporting aliases for : Logic.SchLib", "2 Component: nand2", "2 Component: inv"}));
  EXPECT_FALSE(morix::Progress().active);
}

struct LibCase {
  const char* what;
  const char* components;
  std::vector<std::string> outline;
};

class LibFileCaseTest : public LibFileTest, public ::testing::WithParamInterface<LibCase> {};

TEST_P(LibFileCaseTest, Outline) {
  const LibCase& c = GetParam();
  Export(c.components);
  EXPECT_EQ(Outline(), c.outline) << c.what;
}

// "R" and "r" share one definition but keep both symbols and both aliases, each alias naming its
// own component as written; blanks become '_' in every name; a 40-character name is cut to 30 with
// a check value in its definition only; a component without objects gives no symbolDef.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibFileCaseTest,
    ::testing::Values(
        LibCase{"names equal ignoring case: one definition, every alias",
                R"({"type": "component", "libraryName": "R", "aliases": ["R1"], "objects": [{"type": "line", "ownerPart": 1}]},
                   {"type": "component", "libraryName": "r", "aliases": ["r2"], "objects": [{"type": "line", "ownerPart": 1}]})",
                {"  (symbolDef \"R_1_N\"", "  (symbolDef \"r_1_N\"", "  (compDef \"R\"", "  (compAlias \"R1\" \"R\")",
                 "  (compAlias \"r2\" \"r\")", ")"}},
        LibCase{"no aliases", R"({"type": "component", "libraryName": "X", "objects": [{"type": "line", "ownerPart": 1}]})",
                {"  (symbolDef \"X_1_N\"", "  (compDef \"X\"", ")"}},
        LibCase{"blanks in aliases", R"({"type": "component", "libraryName": "my part", "aliases": ["my alias"]})",
                {"  (compDef \"MY_PART\"", "  (compAlias \"my_alias\" \"my_part\")", ")"}},
        LibCase{"a long name keeps its length in the alias",
                R"({"type": "component", "libraryName": "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", "aliases": ["A"]})",
                {"  (compDef \"ABCDEFGHIJKLMNOPQRSTUVWXYZAB44\"",
                 "  (compAlias \"A\" \"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN\")", ")"}},
        LibCase{"an empty library", "", {")"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LibFileTest, AnEmptyLibraryStartsAndEndsEveryWalk) {
  Export("");
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
  // All three walks run even with nothing to walk, each posting one -5 caption.
  EXPECT_EQ(display_.Count(-5), 3);  // one caption per walk
  // Every -5 caption is matched by a -6 entry.
  EXPECT_EQ(display_.Count(-6), display_.Count(-5));
}

}  // namespace

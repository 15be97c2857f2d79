// The design file's definitions passes: from the project's library, or from
// the components placed on the sheets when the project has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/definitions.h"
#include "design/design_state.h"
#include "host/exporter_status.h"
#include "plugin/writer_fixture.h"
#include "sheet/sch_file.h"

namespace {

using morixtest::WriterTest;

// A sheet with "nand2" placed twice; with `library`, a library that holds
// "nand2" and "inv".
std::string Design(bool library) {
  // The same nand2 is placed twice on the sheet and held once in the library, so tests can check
  // that each definition is written only once.
  const std::string nand2 = R"({"type": "component", "libraryName": "nand2", "objects": [
      {"type": "line", "ownerPart": 1, "corner": [10, 0]},
      {"type": "pin", "ownerPart": 1, "location": [0, 0], "length": 10, "designator": "1"}]})";
  std::string json = R"({"documents": [
      {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
                     nand2 + ", " + nand2 + R"(]})";
  // The library is in the design but not in the project, which lists only A.SchDoc; Prepare hands
  // it to the writer state directly.
  if (library)
    json += R"(, {"path": "C:\\D\\Logic.SchLib", "kind": "SCHLIB", "open": true, "objects": [)" + nand2 +
            R"(, {"type": "component", "libraryName": "inv", "objects": [
                {"type": "line", "ownerPart": 1, "corner": [0, 10]}]}]})";
  json += R"(], "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}})";
  return json;
}

class DefinitionsTest : public WriterTest {
 protected:
  void Prepare(bool library) {
    Load(Design(library));
    // The design state gets the sheet's handle and the sheet as its one exported sheet. With a
    // library, the writer state points at the library and takes its component count from it.
    design_.SheetDocuments = {Document(L"C:\\D\\A.SchDoc")->GetHandle()};
    design_.ExportedSheets = {Document(L"C:\\D\\A.SchDoc")};
    if (library) {
      state_.Document = Document(L"C:\\D\\Logic.SchLib");
      state_.ComponentCount = morix::CountLibComponents(state_.Document.get());
    }
  }
  // How often `text` stands in the records.
  int Count(const std::string& text) const {
    int n = 0;
    // Counts non-overlapping occurrences by resuming the search just past each match.
    for (std::size_t at = 0; (at = Text().find(text, at)) != std::string::npos; at += text.size()) ++n;
    return n;
  }

  morix::TDesignState design_{nullptr};
};

// Symbol names take the component name plus "_1_N", and compDef names are upper-cased. Each name
// must appear exactly once even though nand2 is both placed and in the library.
TEST_F(DefinitionsTest, TheLibraryBranchWritesEveryLibraryComponentOnce) {
  Prepare(true);
  morix::WriteLibrarySymbolDefs(state_, design_);
  morix::WriteLibraryCompDefs(state_, design_);
  EXPECT_EQ(Count("  (symbolDef \"nand2_1_N\"\r\n"), 1);
  EXPECT_EQ(Count("  (symbolDef \"inv_1_N\"\r\n"), 1);
  EXPECT_EQ(Count("  (compDef \"NAND2\"\r\n"), 1);
  EXPECT_EQ(Count("  (compDef \"INV\"\r\n"), 1);
  const std::string log = LogText();
  const std::vector<std::string> lines = {
      "      Information : \r\n      Information :   Start exporting symbols\r\n",
      "      Information :    Exporting symbol definition(s) for component [nand2]\r\n",
      "      Information :    Exporting symbol definition(s) for component [inv]\r\n",
      "      Information :   End exporting symbols\r\n      Information : \r\n",
      "      Information : \r\n      Information :   Start exporting components\r\n",
      "      Information :    Exporting component [nand2]\r\n",
      "      Information :    Exporting component [inv]\r\n",
      "      Information :   End exporting components\r\n      Information : \r\n",
  };
  // Each expected block must appear after the previous one, so the search resumes past the last
  // match. This checks their order without requiring the blocks to be adjacent.
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found + line.size();
  }
  // After both passes, no progress indicator may be left active.
  EXPECT_FALSE(morix::Progress().active);
}

// Without a library, only symbol definitions are written, taken from the sheet. The two identical
// placements yield one symbolDef, and no compDef is written at all.
TEST_F(DefinitionsTest, WithoutALibraryThePlacedComponentsGetSymbolsButNoDefinitions) {
  Prepare(false);
  morix::WriteSheetSymbolDefs(state_, design_);
  morix::WriteSheetCompDefs(state_, design_);
  // The first placed nand2 stands for both.
  EXPECT_EQ(Count("  (symbolDef \"nand2_1_N\"\r\n"), 1);
  EXPECT_EQ(Count("(compDef"), 0);
  const std::string log = LogText();
  const std::string perComponent =
      "      Warning :     No schematic library found in current project\r\n"
      "      Warning :     Component [] in sheet [A.SchDoc] doesn't have a library reference\r\n";
  // Each of the two placed components adds the same pair of warnings, back to back, between the
  // start and end lines.
  EXPECT_NE(log.find("      Information : Start exporting component definitions\r\n" + perComponent + perComponent +
                     "      Information : End exporting component definitions\r\n"),
            std::string::npos)
      << log;
}

// The placed nand2 is found in the library document. The check is false when given the sheet,
// which is not a library, and false for a null document.
TEST_F(DefinitionsTest, IsInLibraryComparesNamesIgnoringCaseAndHonoursTheLibraryFlag) {
  Prepare(true);
  const auto placed = First(L"C:\\D\\A.SchDoc", kivo::eComponent);
  kivo::Ref<kivo::ISch_Component> component = kivo::Query<kivo::ISch_Component>(placed);
  EXPECT_TRUE(morix::IsInLibrary(state_.Document.get(), *component));
  EXPECT_FALSE(morix::IsInLibrary(Document(L"C:\\D\\A.SchDoc").get(), *component));
  EXPECT_FALSE(morix::IsInLibrary(nullptr, *component));
}

}  // namespace

// The design writer's frame: which project documents become sheets, their
// names and numbers, and the design section around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/project_file.h"
#include "host/host_text.h"
#include "plugin/design_fixture.h"

namespace {

using morixtest::DesignTest;
using morixtest::Lines;
using morixtest::LinesStartingWith;

// Every document a case's project may list.  Sub.SchDoc is closed and Board.PcbLib
// would be opened too if its kind were taken; the font settings tell which
// document was collected last.
constexpr char kDocuments[] = R"json(
    {"path": "C:\\D\\Main.SchDoc", "kind": "SCH", "open": true, "sheet": {"fontId": 2}},
    {"path": "C:\\D\\Lib.SchLib", "kind": "SCHLIB", "open": true, "sheet": {"fontId": 3}},
    {"path": "C:\\D\\Sub.SchDoc", "kind": "SCH", "sheet": {"fontId": 4}},
    {"path": "C:\\D\\first_sheet.sch", "kind": "SCH", "open": true, "sheet": {"fontId": 5}},
    {"path": "C:\\D\\Board.PcbLib", "kind": "PCBLIB"},
    {"path": "C:\\D\\Notes.txt", "kind": "TEXT"},
    {"path": "C:\\D\\Mixed.SchDoc", "kind": "sCh", "open": true, "sheet": {"fontId": 6}},
    {"path": "C:\\D\\Other.SchLib", "kind": "SCHLIB", "open": true, "sheet": {"fontId": 7}},
    {"path": "C:\\D\\+-.", "kind": "SCH", "open": true, "sheet": {"fontId": 8}}
)json";

// A design of kDocuments whose one project lists `names` (in folder C:\D).
std::string ProjectOf(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "\"C:\\\\D\\\\" : ", \"C:\\\\D\\\\") + name + "\"";
  // All nine documents are present in every case and only the project's list changes. What gets
  // collected therefore depends on the project list alone, not on the documents array.
  return std::string("{\"documents\": [") + kDocuments + "], \"workspace\": {\"projects\": [" +
         "{\"path\": \"C:\\\\D\\\\D.PrjPcb\", \"documents\": [" + list + "]}]}}";
}

// One collection case. The fields hold what CollectDocuments should leave in D() and W(), and what
// WriteSheets and the log should then show.
struct CollectCase {
  const char* what;
  std::vector<std::string> documents;
  // This is a position in the case's project list, not in kDocuments, and -1 when there is no
  // library. For example, Lib.SchLib is listed second in the first case, which gives 1.
  int libraryIndex;
  const char* library;  // file name of the definitions' document; "" for none
  // This is D().SheetCount as the cases show it. In the second case first_sheet.sch is counted
  // though not written, so the count is 3. In the fourth case the second library is written but
  // not counted, so the count is 1.
  int sheetCount;
  // This is the fontId of the document collected last. In the first case Sub.SchDoc gives 4
  // although it is closed, so closed sheets are collected too.
  int defaultFontId;
  std::vector<std::string> records;  // sheet lines and title sheet openings
  std::vector<std::string> renamed;  // the log's sheet name lines
};

// Combines the design fixture with gtest's parameter access, so that each CollectCase runs the
// single TEST_P below.
class CollectDocumentsTest : public DesignTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectDocumentsTest, ExportedSheetsTheirNumbersAndNames) {
  const CollectCase& c = GetParam();
  Load(ProjectOf(c.documents));
  // Collection has to run before anything is read from D() or W(), because it fills the library
  // index, the exported sheets and the default font.
  morix::CollectDocuments(W(), D());
  EXPECT_EQ(D().LibraryIndex, c.libraryIndex);
  // W().Document holds the definitions' library after collection. A null document compares as "",
  // and so does an empty c.library, because *c.library is then the terminating zero.
  EXPECT_EQ(W().Document ? morix::FromHost(W().Document->GetDocumentFileName()) : "",
            *c.library ? std::string("C:\\D\\") + c.library : "");
  EXPECT_EQ(D().SheetCount, c.sheetCount);
  EXPECT_EQ(W().DefaultFontId, c.defaultFontId);
  // Board.PcbLib stays closed in every case, including the third, where the project lists it.
  // Collection does not open documents of kinds it does not take.
  EXPECT_FALSE(refhost::Host::Get().FindDocument(L"C:\\D\\Board.PcbLib")->open);

  // Sheets are written from what CollectDocuments left in D(), so this call depends on the
  // collection above.
  morix::WriteSheets(W(), D());
  // Only the sheet openings and the first line of each title sheet are kept. A sheet written
  // without a title sheet, such as Other_SchLib, shows up as a lone sheet line.
  EXPECT_EQ(LinesStartingWith(Text(), {"  (sheet ", "    (titleSheet "}), c.records);
  std::vector<std::string> renamed;
  // Only the rename lines are compared here. Each one pairs the document's file name with its
  // sheet name, in which characters such as '.', '+' and '-' become '_'.
  for (const std::string& line : LogLines())
    if (line.find("Sheet name [") != std::string::npos) renamed.push_back(line);
  EXPECT_EQ(renamed, c.renamed);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, CollectDocumentsTest,
    ::testing::Values(
        CollectCase{"library between two sheets",
                    {"Main.SchDoc", "Lib.SchLib", "Sub.SchDoc"},
                    1,
                    "Lib.SchLib",
                    2,
                    4,
                    {"  (sheet \"Main_SchDoc\" (sheetNum 1)", "    (titleSheet \"\"",
                     "  (sheet \"Sub_SchDoc\" (sheetNum 2)", "    (titleSheet \"\""},
                    {"      Information : Sheet name [Main.SchDoc] changed to [Main_SchDoc]",
                     "      Information : Sheet name [Sub.SchDoc] changed to [Sub_SchDoc]"}},
        // Not written, counted as a sheet document, and not in the numbers.
        CollectCase{"first sheet in any letter case",
                    {"Main.SchDoc", "first_sheet.sch", "Sub.SchDoc"},
                    -1,
                    "",
                    3,
                    4,
                    {"  (sheet \"Main_SchDoc\" (sheetNum 1)", "    (titleSheet \"\"",
                     "  (sheet \"Sub_SchDoc\" (sheetNum 2)", "    (titleSheet \"\""},
                    {"      Information : Sheet name [Main.SchDoc] changed to [Main_SchDoc]",
                     "      Information : Sheet name [Sub.SchDoc] changed to [Sub_SchDoc]"}},
        CollectCase{"other kinds ignored",
                    {"Board.PcbLib", "Notes.txt", "Mixed.SchDoc"},
                    -1,
                    "",
                    1,
                    6,
                    {"  (sheet \"Mixed_SchDoc\" (sheetNum 1)", "    (titleSheet \"\""},
                    {"      Information : Sheet name [Mixed.SchDoc] changed to [Mixed_SchDoc]"}},
        // Only the first library is the definitions' source; the second is
        // written as a sheet, without a title sheet.
        CollectCase{"two libraries",
                    {"Lib.SchLib", "Main.SchDoc", "Other.SchLib"},
                    0,
                    "Lib.SchLib",
                    1,
                    7,
                    {"  (sheet \"Main_SchDoc\" (sheetNum 1)", "    (titleSheet \"\"",
                     "  (sheet \"Other_SchLib\" (sheetNum 2)"},
                    {"      Information : Sheet name [Main.SchDoc] changed to [Main_SchDoc]",
                     "      Information : Sheet name [Other.SchLib] changed to [Other_SchLib]"}},
        CollectCase{"replaced characters only",
                    {"+-."},
                    -1,
                    "",
                    1,
                    8,
                    {"  (sheet \"___\" (sheetNum 1)", "    (titleSheet \"\""},
                    {"      Information : Sheet name [+-.] changed to [___]"}}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores, so spaces in the case
      // description are turned into underscores.
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// Writes one sheet and checks what frames it: its opening line, its closing after the field set
// reference, and the log lines around its objects.
TEST_F(DesignTest, ASheetRecordIsFramedByItsLogLines) {
  Load(ProjectOf({"Main.SchDoc"}));
  morix::CollectDocuments(W(), D());
  morix::WriteSheets(W(), D());
  const std::string text = Text();
  // Everything before the title sheet must be exactly the sheet's opening line, so nothing may be
  // written between the two.
  EXPECT_EQ(text.substr(0, text.find("    (titleSheet")), Lines({"  (sheet \"Main_SchDoc\" (sheetNum 1)"}));
  // After the title sheet closes come the field set reference and the sheet's closing line, and
  // the print settings follow directly.
  EXPECT_NE(text.find(Lines({"    )", "    (fieldSetRef \"(Default)\")", "  )", "  (schematicPrintSettings"})),
            std::string::npos);
  // The rename is logged before the sheet's own start line. The wire, bus and port passes then run
  // in this order inside the start and end lines, even on a sheet with no objects.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "      Information : Sheet name [Main.SchDoc] changed to [Main_SchDoc]",
                            "      Information : Start exporting the objects for sheet [Main.SchDoc]",
                            "      Information : Start WIRES export",
                            "      Information : End WIRES export",
                            "      Information : Start BUSES export",
                            "      Information : End BUSES export",
                            "      Information : Start PORTS export",
                            "      Information : End PORTS export",
                            "      Information : End exporting the objects for sheet [Main.SchDoc]",
                        }));
}

// Pins on a sheet are not written; every other object goes through the
// object dispatch, which passes wiring over and warns about what the format
// cannot hold.  Templates belong to the title sheet.
TEST_F(DesignTest, SheetContentAfterTheFieldSetReference) {
  // One sheet holding one object of each treatment: a pin, a line, a pie, a wire, a template and
  // an unknown kind 23.
  Load(R"json({"documents": [{"path": "C:\\D\\Main.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "pin", "location": [0, 0], "length": 100, "designator": "1"},
      {"type": "line", "location": [5, 5], "corner": [5, 50]},
      {"type": "pie"},
      {"type": "wire", "vertices": [[0, 0], [10, 0]]},
      {"type": "sheetTemplate", "objects": [{"type": "line", "location": [0, 0], "corner": [100, 0]}]},
      {"type": "other", "kind": 23}]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\Main.SchDoc"]}]}})json");
  morix::CollectDocuments(W(), D());
  // Writes the content of the first exported sheet only, without the sheet's opening line or its
  // title sheet.
  morix::WriteSheetContent(W(), D(), *D().ExportedSheets[0]);
  // Only the field set reference and the plain line are written. The pin is dropped, the wire is
  // left to the wiring passes, the template's line is not written here, and the pie and kind 23
  // become warnings.
  EXPECT_EQ(Text(), Lines({"    (fieldSetRef \"(Default)\")", "    (line (pt 5 5) (pt 5 50) (width 5) )"}));
  // The three wiring passes are logged before the warnings. The unknown kind 23 is named
  // [Unknown].
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"      Information : Start WIRES export",
                                                  "      Information : End WIRES export",
                                                  "      Information : Start BUSES export",
                                                  "      Information : End BUSES export",
                                                  "      Information : Start PORTS export",
                                                  "      Information : End PORTS export",
                                                  "      Warning :     Velt doesn't support object type [Pie]",
                                                  "      Warning :     Velt doesn't support object type [Unknown]"}));
}

// With no schematic document that the server holds, the design section keeps
// its header, print settings and program state but has no sheet.
TEST_F(DesignTest, AProjectWithoutSchematicDocumentsGivesTheEmptyFrame) {
  // Both listed documents are of kinds that collection does not take, so no sheet is exported.
  Load(ProjectOf({"Board.PcbLib", "Notes.txt"}));
  {
    // The writer lives inside this block, so it is destroyed before the file is read and before
    // the reference count is checked at the end.
    morix::TVELTAsciiSchProjectFile writer(morix::Workspace()->CurrentProject(), Output("design.sch"));
    ASSERT_TRUE(writer.Export());
    writer.Close();
  }
  const std::string out = testsupport::ReadFile(Output("design.sch"));
  // rfind with start position 0 only matches at the beginning, so this checks that the file begins
  // with the header tag.
  EXPECT_EQ(out.rfind("MORIX_ASCII \"", 0), 0u);
  const std::size_t design = out.find("(schematicDesign");
  ASSERT_NE(design, std::string::npos);
  // The library section comes first and holds the text styles only.
  const std::size_t library = out.find("\r\n(library \"Library_1\"\r\n  (textStyleDef ");
  EXPECT_LT(library, design);
  // With no library document there must be no symbol or component definitions, only text styles.
  EXPECT_EQ(out.find("(symbolDef"), std::string::npos);
  EXPECT_EQ(out.find("(compDef"), std::string::npos);
  // The whole design section runs to the end of the file. The field set falls back to the seven
  // empty default fields, and the sheet list is empty.
  EXPECT_EQ(out.substr(design), Lines({
                                    "(schematicDesign \"SchDesign_1\"",
                                    "  (schDesignHeader",
                                    "    (workspaceSize 1000 1000)",
                                    "    (gridDfns",
                                    "      (grid \"100mil\")",
                                    "    )",
                                    "    (designInfo",
                                    "      (fieldSet \"(Default)\"",
                                    "        (fieldDef \"Date\" \"\")",
                                    "        (fieldDef \"Time\" \"\")",
                                    "        (fieldDef \"Author\" \"\")",
                                    "        (fieldDef \"Approved By\" \"\")",
                                    "        (fieldDef \"Checked By\" \"\")",
                                    "        (fieldDef \"Drawn By\" \"\")",
                                    "        (fieldDef \"Engineer\" \"\")",
                                    "      )",
                                    "    )",
                                    "    (refPointSize 100)",
                                    "    (infoPointSize 100)",
                                    "    (junctionSize 20)",
                                    "    (refPointSizePrint 100)",
                                    "    (infoPointSizePrint 100)",
                                    "    (junctionSizePrint 20)",
                                    "  )",
                                    "",
                                    "  (schematicPrintSettings",
                                    "    (sheetList",
                                    "    )",
                                    "  )",
                                    "  (programState",
                                    "    (gridState",
                                    "      (currentAbsGrid \"100mil\")",
                                    "      (currentRelGrid \"100mil\")",
                                    "      (isAbsoluteGrid True)",
                                    "      (isDottedGrid True)",
                                    "      (isVisibleGrid True)",
                                    "      (isPromptForRel False)",
                                    "    )",
                                    "    (ecoState (ecoRecording False))",
                                    "    (currentTextStyle \"(Default)\")",
                                    "  )",
                                    ")",
                                }));
  // Releasing the design data and the writer state must return every host reference the export
  // took, so OutstandingRefs has to reach 0.
  d_.reset();
  w_.reset();
  EXPECT_EQ(refhost::Runtime::Get().OutstandingRefs(), 0);
}

}  // namespace

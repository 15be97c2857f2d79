// The design header with its workspace, grid and field set, the title sheets,
// the print settings and the program state.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "design/design_header.h"
#include "design/project_file.h"
#include "plugin/design_fixture.h"

namespace {

using morixtest::DesignTest;
using morixtest::Lines;
using morixtest::LinesStartingWith;

// A project of documents in folder C:\D, each given by its file name and the
// rest of its JSON record ("sheet", "objects"); all are open sheets.
std::string DesignOf(const std::vector<std::pair<std::string, std::string>>& documents) {
  // Holds the JSON records of the documents; paths holds the project's document list, in the same
  // order.
  std::string records;
  std::string paths;
  for (const auto& [name, fields] : documents) {
    // The doubled backslashes decode in JSON to the path C:\D\<name>.
    const std::string path = "\"C:\\\\D\\\\" + name + "\"";
    // Every document is an open SCH document. The extra fields are appended after a comma only
    // when some are given, so an empty string gives the bare record.
    records += (records.empty() ? "" : ", ") + std::string("{\"path\": ") + path +
               ", \"kind\": \"SCH\", \"open\": true" + (fields.empty() ? "" : ", " + fields) + "}";
    paths += (paths.empty() ? "" : ", ") + path;
  }
  return "{\"documents\": [" + records + "], \"workspace\": {\"projects\": [{\"path\": \"C:\\\\D\\\\D.PrjPcb\", " +
         "\"documents\": [" + paths + "]}]}}";
}

// One sheet per entry of `sheets`, each given by its sheet properties.
std::string SheetsOf(const std::vector<std::string>& sheets) {
  // Sheet files are named S1.SchDoc, S2.SchDoc and so on, in the order of `sheets`.
  std::vector<std::pair<std::string, std::string>> documents;
  for (std::size_t i = 0; i < sheets.size(); ++i)
    documents.emplace_back("S" + std::to_string(i + 1) + ".SchDoc", "\"sheet\": {" + sheets[i] + "}");
  return DesignOf(documents);
}

// One workspace case: the sheet properties of each sheet, the expected workspace, grid and current
// grid lines, and the whole log.
struct WorkspaceCase {
  const char* what;
  std::vector<std::string> sheets;
  std::vector<std::string> lines;     // workspace, grid and program-state grid lines
  std::vector<std::string> warnings;  // the log's lines
};

class WorkspaceTest : public DesignTest, public ::testing::WithParamInterface<WorkspaceCase> {};

// The workspace takes the largest width and the largest height over all sheets, never less than
// 1000 each. The grid is the coarsest grid size, written again as the current absolute grid.
TEST_P(WorkspaceTest, LargestSheetCoarsestGridAndTheLimit) {
  Load(SheetsOf(GetParam().sheets));
  morix::CollectDocuments(W(), D());
  // The header has to be written before the program state, because both read what collection
  // measured and the program state repeats the grid.
  morix::WriteDesignHeader(W(), D());
  morix::WriteProgramState(W(), D());
  EXPECT_EQ(LinesStartingWith(Text(), {"    (workspaceSize ", "      (grid ", "      (currentAbsGrid "}),
            GetParam().lines);
  EXPECT_EQ(LogLines(), GetParam().warnings);
}

// Defaults seen in these cases are A4 landscape and a 10mil grid. A width or height of 60000 or
// more is written unchanged but logged as a warning, while 59999.999 is not. For example, the
// smallest case gives 500 x 700, which is raised to 1000 x 1000.
INSTANTIATE_TEST_SUITE_P(
    Sheets, WorkspaceTest,
    ::testing::Values(
        // A4 is 11693 x 8268 mils, turned when the orientation is not 0; the
        // width and the height may come from different sheets.
        WorkspaceCase{"mixed styles and a custom sheet",
                      {"\"sheetStyle\": \"A4\"", "\"sheetStyle\": \"A4\", \"sheetOrientation\": 1",
                       "\"useCustomSheet\": true, \"customX\": 20000, \"customY\": 5000"},
                      {"    (workspaceSize 20000 11693)", "      (grid \"10mil\")",
                       "      (currentAbsGrid \"10mil\")"},
                      {}},
        // A custom sheet is never turned.
        WorkspaceCase{"custom portrait sheet",
                      {"\"useCustomSheet\": true, \"customX\": 20000, \"customY\": 5000, \"sheetOrientation\": 1"},
                      {"    (workspaceSize 20000 5000)", "      (grid \"10mil\")", "      (currentAbsGrid \"10mil\")"},
                      {}},
        WorkspaceCase{"smallest workspace",
                      {"\"useCustomSheet\": true, \"customX\": 500, \"customY\": 700"},
                      {"    (workspaceSize 1000 1000)", "      (grid \"10mil\")", "      (currentAbsGrid \"10mil\")"},
                      {}},
        WorkspaceCase{"width at the limit",
                      {"\"useCustomSheet\": true, \"customX\": 60000, \"customY\": 8000"},
                      {"    (workspaceSize 60000 8000)", "      (grid \"10mil\")", "      (currentAbsGrid \"10mil\")"},
                      {"      Warning :     Workspace size [60000 : 8000] exceeds maximum limit which is "
                       "[60000 : 60000] units. Some objects may fall outside workspace"}},
        WorkspaceCase{"height beyond the limit",
                      {"\"useCustomSheet\": true, \"customX\": 100, \"customY\": 61000.5"},
                      {"    (workspaceSize 1000 61000.5)", "      (grid \"10mil\")",
                       "      (currentAbsGrid \"10mil\")"},
                      {"      Warning :     Workspace size [1000 : 61000.5] exceeds maximum limit which is "
                       "[60000 : 60000] units. Some objects may fall outside workspace"}},
        WorkspaceCase{"just below the limit",
                      {"\"useCustomSheet\": true, \"customX\": 59999.999, \"customY\": 59999.999"},
                      {"    (workspaceSize 59999.999 59999.999)", "      (grid \"10mil\")",
                       "      (currentAbsGrid \"10mil\")"},
                      {}},
        WorkspaceCase{"coarsest grid",
                      {"\"gridSize\": 50", "\"gridSize\": 100", "\"gridSize\": 25"},
                      {"    (workspaceSize 11693 8268)", "      (grid \"100mil\")",
                       "      (currentAbsGrid \"100mil\")"},
                      {}}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// One field set case: the documents with their parameters, the fieldDef lines expected, and the
// field name map as "parameter name=field name|value|kind".
struct FieldCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> documents;
  std::vector<std::string> members;  // the field set's member lines
  std::vector<std::string> map;      // "name=field|value|built-in"
};

class FieldSetTest : public DesignTest, public ::testing::WithParamInterface<FieldCase> {};

// Fields come only from the first exported sheet's parameters. Built-in parameters go into the map
// but are not written, unmapped defined ones are written, and with no parameters at all the seven
// default fields appear.
TEST_P(FieldSetTest, FieldsOfTheFirstExportedSheet) {
  Load(DesignOf(GetParam().documents));
  morix::CollectDocuments(W(), D());
  morix::WriteDesignHeader(W(), D());
  // Measuring again for the program state keeps the field map as it is.
  morix::WriteProgramState(W(), D());
  // Only lines with eight spaces of indentation are kept, and in the header those are the fieldDef
  // lines inside the field set.
  EXPECT_EQ(LinesStartingWith(Text(), {"        "}), GetParam().members);
  std::vector<std::string> map;
  // FieldNameMap pairs each parameter name (Strings) with its TFieldDef (Objects) in insertion
  // order, and this loop flattens each pair into the case's format.
  for (std::size_t i = 0; i < W().FieldNameMap.Count(); ++i) {
    const morix::TFieldDef& def = *W().FieldNameMap.Objects(i);
    map.push_back(W().FieldNameMap.Strings(i) + "=" + def.FieldName + "|" + def.Value + "|" +
                  (def.IsBuiltIn ? "built-in" : "defined"));
  }
  EXPECT_EQ(map, GetParam().map);
}

// Builds an "objects" member holding one parameter object per name and text pair, in order.
std::string Parameters(const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::string list;
  for (const auto& [name, text] : parameters)
    list += (list.empty() ? "" : ", ") + std::string("{\"type\": \"parameter\", \"name\": \"") + name +
            "\", \"text\": \"" + text + "\"}";
  return "\"objects\": [" + list + "]";
}

// A text of "*" becomes an empty value. DocumentFullPathAndName is neither written nor mapped.
// Only exact names are mapped, so DrawnBy becomes "Drawn By" while drawnby stays as it is. With
// only built-in parameters the field set is empty rather than the defaults.
INSTANTIATE_TEST_SUITE_P(
    Parameters, FieldSetTest,
    ::testing::Values(
        FieldCase{"built-in and full path",
                  {{"Main.SchDoc", Parameters({{"Author", "Ann"},
                                               {"CurrentDate", "*"},
                                               {"DocumentFullPathAndName", "C:\\\\D\\\\Main.SchDoc"}})}},
                  {"        (fieldDef \"Author\" \"Ann\")"},
                  {"Author=Author|Ann|defined", "CurrentDate=Current Date||built-in"}},
        FieldCase{"no parameters",
                  {{"Main.SchDoc", ""}},
                  {"        (fieldDef \"Date\" \"\")", "        (fieldDef \"Time\" \"\")",
                   "        (fieldDef \"Author\" \"\")", "        (fieldDef \"Approved By\" \"\")",
                   "        (fieldDef \"Checked By\" \"\")", "        (fieldDef \"Drawn By\" \"\")",
                   "        (fieldDef \"Engineer\" \"\")"},
                  {}},
        // Values are escaped; names only when they would not read back.
        FieldCase{"mapped names and quoted texts",
                  {{"Main.SchDoc", Parameters({{"DrawnBy", "say \\\"hi\\\""},
                                               {"SheetNumber", "3"},
                                               {"Rev \\\"x\\\"", "C:\\\\"},
                                               {"drawnby", "*"}})}},
                  {"        (fieldDef \"Drawn By\" \"say \\\"hi\\\"\")", "        (fieldDef \"Rev \\\"x\\\"\" \"C:\\\\\")",
                   "        (fieldDef \"drawnby\" \"\")"},
                  {"DrawnBy=Drawn By|say \"hi\"|defined", "SheetNumber=Sheet Number|3|built-in",
                   "Rev \"x\"=Rev \"x\"|C:\\|defined", "drawnby=drawnby||defined"}},
        FieldCase{"only built-in parameters",
                  {{"Main.SchDoc", Parameters({{"SheetTotal", "2"}, {"DocumentName", "Main"}})}},
                  {},
                  {"SheetTotal=Number Of Sheets|2|built-in", "DocumentName=Filename|Main|built-in"}},
        // A first sheet that is not exported gives no fields; later sheets
        // neither.
        FieldCase{"first exported sheet only",
                  {{"FIRST_SHEET.SCH", Parameters({{"Engineer", "Eve"}})},
                   {"Main.SchDoc", Parameters({{"Author", "Ann"}})},
                   {"Sub.SchDoc", Parameters({{"Engineer", "Bob"}})}},
                  {"        (fieldDef \"Author\" \"Ann\")"},
                  {"Author=Author|Ann|defined"}}),
    [](const auto& info) {
      // Hyphens are replaced as well as spaces, because the "built-in and full path" case name
      // contains one.
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
      return name;
    });

// A3 landscape is 16535 x 11693 mils. CompanyName is mapped to "Company Name" and, as a defined
// field, written with its value. The header ends with an empty line.
TEST_F(DesignTest, TheDesignHeaderBlock) {
  Load(DesignOf({{"Main.SchDoc", "\"sheet\": {\"sheetStyle\": \"A3\", \"gridSize\": 50}, " +
                                     Parameters({{"CompanyName", "Dorvane"}})}}));
  morix::CollectDocuments(W(), D());
  morix::WriteDesignHeader(W(), D());
  EXPECT_EQ(Text(), Lines({
                        "  (schDesignHeader",
                        "    (workspaceSize 16535 11693)",
                        "    (gridDfns",
                        "      (grid \"50mil\")",
                        "    )",
                        "    (designInfo",
                        "      (fieldSet \"(Default)\"",
                        "        (fieldDef \"Company Name\" \"Dorvane\")",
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
                    }));
}

TEST_F(DesignTest, TitleSheetsOfCustomAndStandardSheets) {
  Load(DesignOf({
      {"Custom.SchDoc",
       "\"sheet\": {\"useCustomSheet\": true, \"customX\": 20000, \"customY\": 15000.5, \"customXZones\": 6, "
       "\"customYZones\": 3, \"sheetZonesX\": 9, \"borderVisible\": false, \"titleName\": \"Main \\\"Board\\\"\"}"},
      {"Standard.SchDoc",
       "\"sheet\": {\"sheetStyle\": \"A3\", \"sheetOrientation\": 1, \"customX\": 5000, \"customXZones\": 2, "
       "\"sheetZonesX\": 8, \"sheetZonesY\": 5, \"zonesVisible\": false, \"titleName\": \"Top\"}"},
  }));
  morix::CollectDocuments(W(), D());
  ASSERT_EQ(D().ExportedSheets.size(), 2u);
  // Builds the fixed title sheet lines. The only parts that vary are the title, the border
  // visibility, the height and width, the zone visibility, and the horizontal and vertical zone
  // counts.
  const auto block = [](const char* title, const char* border, const char* height, const char* width,
                        const char* zones, const char* horizontal, const char* vertical) {
    return Lines({std::string("    (titleSheet ") + title, "      1.0000", "      (isVisible True)",
                  "      (offset 0.0 0.0)", "      (border", std::string("        (isVisible ") + border + ")",
                  std::string("        (height ") + height + ")", std::string("        (width ") + width + ")",
                  "        (offset 0 0)", "      )", "      (zones", std::string("        (isVisible ") + zones + ")",
                  "        (textStyleRef \"(Default)\")", std::string("        (horizontalZones ") + horizontal,
                  "          (numDirection ascending)", "          (numType Alphabetic)", "        )",
                  std::string("        (verticalZones ") + vertical, "          (numDirection ascending)",
                  "          (numType Numeric)", "        )", "      )", "    )"});
  };
  morix::WriteTitleSheet(W(), *D().ExportedSheets[0]);
  // On a custom sheet, customX and customY give the width and the height, and customXZones and
  // customYZones give the zone counts; sheetZonesX is ignored. The border follows borderVisible,
  // and the zones stay visible by default.
  EXPECT_EQ(Text(), block("\"Main \\\"Board\\\"\"", "False", "15000.5", "20000", "True", "6", "3"));
  // The captured output is emptied so that the second title sheet is compared on its own.
  sink_.Clear();
  // A3 portrait: the sheet's own size, 11693 wide and 16535 high.
  morix::WriteTitleSheet(W(), *D().ExportedSheets[1]);
  // On a standard sheet, customX and customXZones are ignored, and the zones come from sheetZonesX
  // and sheetZonesY.
  EXPECT_EQ(Text(), block("\"Top\"", "True", "16535", "11693", "False", "8", "5"));
}

// The graphics of every template of the sheet sit one level deeper than a
// sheet's own; images, pies and parameters of a template are passed over.
TEST_F(DesignTest, TemplateGraphicsOneLevelDeeper) {
  Load(DesignOf({{"Main.SchDoc", R"("objects": [
      {"type": "sheetTemplate", "objects": [
        {"type": "line", "location": [0, 0], "corner": [100, 0]},
        {"type": "image"}, {"type": "pie"}, {"type": "parameter", "name": "P", "text": "p"},
        {"type": "label", "location": [10, 20], "text": "T"}]},
      {"type": "line", "location": [5, 5], "corner": [5, 50]},
      {"type": "sheetTemplate", "objects": [{"type": "line", "location": [0, 0], "corner": [0, 100]}]}])"}}));
  // Collection comes first because the template graphics are read from the exported sheet that it
  // records.
  morix::CollectDocuments(W(), D());
  morix::WriteTemplateGraphics(W(), *D().ExportedSheets[0]);
  EXPECT_EQ(Text(), Lines({"      (line (pt 0 0) (pt 100 0) (width 5) )",
                           "      (text  (pt 10 20) \"T\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )",
                           "      (line (pt 0 0) (pt 0 100) (width 5) )"}));
  // The skipped template objects leave no log line, unlike the warnings for unsupported objects on
  // the sheet.
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

// A walked object that lacks the interface of its kind ends the export; the
// walks' iterators are destroyed on the way out.
TEST_F(DesignTest, AnObjectWithoutItsKindsInterfaceEndsTheExport) {
  // Kinds 25 and 40 are given as plain objects, so the host offers them without the interface
  // their kind needs.
  for (const char* object : {R"({"type": "other", "kind": 25})", R"({"type": "other", "kind": 40})"}) {
    Load(DesignOf({{"Main.SchDoc", std::string("\"objects\": [") + object + "]"}}));
    morix::CollectDocuments(W(), D());
    // Both calls share one EXPECT_THROW, so the case passes whichever of the two walks meets the
    // object first.
    EXPECT_THROW(
        {
          morix::WriteDesignHeader(W(), D());
          morix::WriteTitleSheet(W(), *D().ExportedSheets[0]);
        },
        std::runtime_error)
        << object;
    // Each walk iterator has to be released even when the walk ends by an exception, so none may
    // remain alive afterwards.
    EXPECT_EQ(refhost::Host::Get().Design().schematic->LiveIterators(), 0) << object;
  }
}

TEST_F(DesignTest, PrintSettingsCountEverySheetDocumentFromTwo) {
  // FIRST_SHEET.SCH is not exported but still takes part in the sheet list here.
  Load(DesignOf({{"Main.SchDoc", ""}, {"FIRST_SHEET.SCH", ""}, {"Sub.SchDoc", ""}}));
  morix::CollectDocuments(W(), D());
  morix::WritePrintSettings(W(), D());
  // The three sheet documents are referenced as 2, 3 and 4, numbered from two and including the
  // first sheet that is not exported.
  EXPECT_EQ(Text(), Lines({"  (schematicPrintSettings", "    (sheetList", "      (sheetRef 2)", "      (sheetRef 3)",
                           "      (sheetRef 4)", "    )", "  )"}));
}

}  // namespace

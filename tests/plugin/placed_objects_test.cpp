// Objects placed on a sheet: components as symbol instances with their
// attributes, power ports as instances of their power-port symbol, sheet
// symbols as boxes with two texts.
#include "sheet/placed_objects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "format/names.h"
#include "host/host_binding.h"
#include "plugin/record_output.h"
#include "plugin/writer_fixture.h"

namespace {

using morixtest::Lines;

using morixtest::WriterTest;

// Wide paths of the two project sheets. They match the paths in Design so that Document and
// OnSheet can find them.
constexpr wchar_t kSheetA[] = L"C:\\D\\A.SchDoc";
constexpr wchar_t kSheetB[] = L"C:\\D\\B.SchDoc";

// A project of sheets A and B and two further sheet documents that sheet
// symbols may name; sheet C lies outside every project.
std::string Design(const std::string& objectsA, const std::string& objectsB = "", const std::string& objectsC = "") {
  // Sheets A, B and C carry the given objects. Sub and Lib1_SchLib have no objects and serve only
  // as names for sheet symbols to resolve to. The project lists A, B, Sub and Lib1_SchLib plus a
  // null entry, but nothing under C:\E.
  return R"({"documents": [
      {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         objectsA + R"(]},
      {"path": "C:\\D\\B.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         objectsB + R"(]},
      {"path": "C:\\E\\C.SchDoc", "kind": "SCH", "open": true, "objects": [)" +
         objectsC + R"(]},
      {"path": "C:\\D\\Sub.SchDoc", "kind": "SCH"},
      {"path": "C:\\D\\Lib1_SchLib.SchDoc", "kind": "SCH"}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents":
      ["C:\\D\\A.SchDoc", "C:\\D\\B.SchDoc", null, "C:\\D\\Sub.SchDoc", "C:\\D\\Lib1_SchLib.SchDoc"]}]}})";
}

// Uses WriterTest's Load, Document, Children and state_, and its two outputs: Text for the records
// and LogText for the warnings.
class PlacedObjectsTest : public WriterTest {
 protected:
  // The children of sheet A of one kind.
  std::vector<kivo::Ref<kivo::ISch_BasicContainer>> OnSheet(const wchar_t* sheet, int kind) {
    // Children come back in the order of the JSON objects, which the tests rely on when they index
    // the result.
    return Children(*Document(sheet), kivo::KindBit(kind));
  }
  // Only the record text is cleared, so LogText collects the warnings of every conversion in a
  // test, as the power port test shows with its six lines.
  std::string Convert(void (*convert)(morix::TSchWriterState&, kivo::ISch_BasicContainer*),
                      const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    ClearText();
    convert(state_, object.get());
    return Text();
  }
  // A gate group list for a library name: part lists and normal names.
  void AddGateEq(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> groups) {
    // Each group maps a part list such as "1,2" to the symbol name of those parts. The list is
    // registered in state_.GateEqByComponent under the library name, which ConvertComponent
    // matches exactly.
    auto gateEq = std::make_unique<morix::TCompGateEq>();
    // The builders keep the component's library name, the base of the name
    // of a part in no group.
    gateEq->BaseName = name;
    for (const auto& [parts, normalName] : groups) {
      auto names = std::make_unique<morix::TSymbolNamesEq>();
      names->NormalName = normalName;
      gateEq->Groups.Add(parts, std::move(names));
    }
    state_.GateEqByComponent.Add(name, std::move(gateEq));
  }
};

// Orientation 1 prints rotation 90.0. The designator at (1000, 600) is written relative to the
// component as (pt 0 100), while the Value parameter at the component's own place has no pt
// clause. Part 1 is in group "1", so the symbol is RES_1_N.
TEST_F(PlacedObjectsTest, TheResistorExample) {
  Load(Design(R"({"type": "component", "libraryName": "RES", "location": [1000, 500], "orientation": 1,
                  "designator": {"text": "R1", "location": [1000, 600]},
                  "parameters": [{"name": "Value", "text": "10k", "location": [1000, 500]}]})"));
  AddGateEq("RES", {{"1", "RES_1_N"}});
  EXPECT_EQ(
      Convert(morix::ConvertComponent, OnSheet(kSheetA, kivo::eComponent)[0]),
      Lines({
          "    (symbol (symbolRef \"RES_1_N\") (refDesRef \"R1\") (partNum 1) (pt 1000 500) (rotation 90.0)",
          "      (attr \"RefDes\" \"R1\" (pt 0 100) (isVisible true) (textStyleRef \"(PartStyle)\") "
          "(constraintUnits string) )",
          "      (attr \"Value\" \"10k\" (isVisible true) (textStyleRef \"(PartStyle)\") (constraintUnits string) )",
          "    )",
      }));
  // An ordinary component produces no warning.
  EXPECT_EQ(LogText(), "");
}

// The first line of the symbol record: its symbol, alternate type, place,
// rotation and mirroring.
TEST_F(PlacedObjectsTest, SymbolReferenceAndPlacement) {
  // Without gate groups, the symbol name is the library name with spaces as '_', then the part
  // number and a mode letter: display mode 1 gives _I with altType IEEE, mode 2 gives _D with
  // DeMorgan, and no mode gives _N. The 36-character name comes out cut to 30 characters with no
  // suffix, and a quote stays as an escaped quote.
  const struct {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"("libraryName": "OP AMP", "currentPart": 2, "displayMode": 1, "designator": {"text": "U1"})",
       R"((symbol (symbolRef "OP_AMP_2_I") (refDesRef "U1") (partNum 2) (altType IEEE) (pt 0 0))"},
      {R"("libraryName": "X", "displayMode": 2, "designator": {"text": "U2"})",
       R"((symbol (symbolRef "X_1_D") (refDesRef "U2") (partNum 1) (altType DeMorgan) (pt 0 0))"},
      {R"("libraryName": "X", "location": [10, 20], "orientation": 2, "mirrored": true, "designator": {"text": "U3"})",
       R"((symbol (symbolRef "X_1_N") (refDesRef "U3") (partNum 1) (pt 10 20) (rotation 180.0) (isFlipped True))"},
      // Not a quarter turn: the orientation is not 0, so the clause is written.
      {R"("libraryName": "X", "orientation": 5, "designator": {"text": "U6"})",
       R"((symbol (symbolRef "X_1_N") (refDesRef "U6") (partNum 1) (pt 0 0) (rotation 0.0))"},
      // The gate groups of exactly this name, not those of "gate".
      {R"("libraryName": "GATE", "currentPart": 2, "designator": {"text": "U4"})",
       R"((symbol (symbolRef "UPPER_1_N") (refDesRef "U4") (partNum 2) (pt 0 0))"},
      // A part in no group: the name it would have without groups.
      {R"("libraryName": "GATE", "currentPart": 3, "designator": {"text": "U5"})",
       R"((symbol (symbolRef "GATE_3_N") (refDesRef "U5") (partNum 3) (pt 0 0))"},
      {R"("libraryName": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")",
       R"((symbol (symbolRef "ABCDEFGHIJKLMNOPQRSTUVWXYZ0172") (refDesRef "") (partNum 1) (pt 0 0))"},
      {R"("libraryName": "A\"B", "designator": {"text": "Q\"1"})",
       R"((symbol (symbolRef "A\"B_1_N") (refDesRef "Q\"1") (partNum 1) (pt 0 0))"},
  };
  // All components go on sheet A in case order, so components[i] is the one built from cases[i].
  std::string objects;
  for (const auto& c : cases)
    objects += std::string(objects.empty() ? "" : ", ") + R"({"type": "component", )" + c.component + "}";
  Load(Design(objects));
  // These two lists differ only in case. The GATE components use the second one, and the spaces in
  // its normal name print as '_'. Part 3 is in no group, so U5 falls back to GATE_3_N, built from
  // the BaseName.
  AddGateEq("gate", {{"1,2", "LOWER_1_N"}});
  AddGateEq("GATE", {{"1,2", "UPPER 1 N"}});
  const auto components = OnSheet(kSheetA, kivo::eComponent);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string text = Convert(morix::ConvertComponent, components[i]);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string("    ") + cases[i].expected) << cases[i].component;
  }
  EXPECT_EQ(LogText(), "");
}

// Display mode 3 is written as the normal symbol of the gate list, and one warning is logged
// naming the mode the component had.
TEST_F(PlacedObjectsTest, AnInstanceShownInAnotherModeIsPlacedAsItsNormalSymbol) {
  Load(Design(R"({"type": "component", "libraryName": "X", "displayMode": 3, "designator": {"text": "U7"}})"));
  AddGateEq("X", {{"1", "X_GATE_1_N"}});
  const std::string text = Convert(morix::ConvertComponent, OnSheet(kSheetA, kivo::eComponent)[0]);
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "    (symbol (symbolRef \"X_GATE_1_N\") (refDesRef \"U7\") (partNum 1) (pt 0 0)");
  EXPECT_EQ(LogText(),
            "      Warning :     Component [U7] shown in display mode [3] exported in display mode [Normal]\r\n");
}

// Designator mirroring prints isFlipped true. The hidden parameter loses its isVisible clause but
// keeps its offset (150 - 100 = 50) and its orientation 3, written as 270.0. Star with "*" and
// Empty with "" are left out, and the long name is cut to 20 characters. Orientation 4 adds no
// rotation clause, and an offset of 10 down prints as (pt 0 -10). The comment parameter prints
// like any other.
TEST_F(PlacedObjectsTest, AttributeLinesOfTheDesignatorAndTheParameters) {
  Load(Design(R"({"type": "component", "libraryName": "X", "location": [100, 100],
    "designator": {"text": "U9", "location": [100, 100], "mirrored": true},
    "parameters": [
      {"name": "Hidden", "text": "h", "hidden": true, "location": [150, 100], "orientation": 3,
       "justification": "center"},
      {"name": "Star", "text": "*"},
      {"name": "Empty", "text": ""},
      {"name": "A very long parameter name", "text": "v", "location": [100, 100], "justification": "topLeft"},
      {"name": "Q\"x", "text": "v\"w\\", "location": [100, 90], "orientation": 4},
      {"name": "Comment", "text": "cmt", "isComment": true, "location": [100, 100]}]})"));
  EXPECT_EQ(Convert(morix::ConvertComponent, OnSheet(kSheetA, kivo::eComponent)[0]),
            Lines({
                "    (symbol (symbolRef \"X_1_N\") (refDesRef \"U9\") (partNum 1) (pt 100 100)",
                "      (attr \"RefDes\" \"U9\" (isFlipped true) (isVisible true) (textStyleRef \"(PartStyle)\") "
                "(constraintUnits string) )",
                "      (attr \"Hidden\" \"h\" (pt 50 0) (rotation 270.0) (justify Center) (textStyleRef "
                "\"(PartStyle)\") (constraintUnits string) )",
                "      (attr \"A very long parame1D\" \"v\" (isVisible true) (justify UpperLeft) (textStyleRef "
                "\"(PartStyle)\") (constraintUnits string) )",
                "      (attr \"Q_\\\"x\" \"v\\\"w\\\\\" (pt 0 -10) (isVisible true) (textStyleRef \"(PartStyle)\") "
                "(constraintUnits string) )",
                "      (attr \"Comment\" \"cmt\" (isVisible true) (textStyleRef \"(PartStyle)\") "
                "(constraintUnits string) )",
                "    )",
            }));
}

// A power port becomes a symbol instance whose designator comes from state_.PowerObjectRegistry:
// the entry with the same place, the same text and the sheet passed in. The registry stores places
// in host units, hence 200 * kivo::kUnitsPerMil for the 200 mil port.
TEST_F(PlacedObjectsTest, PowerPortsTakeTheirNameFromTheRegistry) {
  Load(Design(R"({"type": "powerObject", "location": [200, 300], "text": "VCC", "orientation": 1},
                 {"type": "powerObject", "location": [400, 300], "text": "VDD"},
                 {"type": "powerObject", "location": [200, 300], "text": "vcc", "orientation": 3})",
              R"({"type": "powerObject", "location": [200, 300], "text": "VCC", "orientation": 2})"));
  const auto sheetA = Document(kSheetA);
  const auto sheetB = Document(kSheetB);
  const auto onA = OnSheet(kSheetA, kivo::ePowerObject);
  const auto onB = OnSheet(kSheetB, kivo::ePowerObject);
  const kivo::Coord x = 200 * kivo::kUnitsPerMil;
  const kivo::Coord y = 300 * kivo::kUnitsPerMil;
  // Two entries with the same place and text, told apart only by their sheet.
  state_.PowerObjectRegistry.Add("PVCC1", std::make_unique<morix::TPowerObjectData>(x, y, "VCC", sheetA));
  state_.PowerObjectRegistry.Add("PVCC2", std::make_unique<morix::TPowerObjectData>(x, y, "VCC", sheetB));

  // The sheet is passed separately from the object, so nullptr can test the lookup without a
  // sheet.
  const auto convert = [&](const kivo::Ref<kivo::ISch_BasicContainer>& object, kivo::ISch_Document* sheet) {
    ClearText();
    morix::ConvertPowerObject(state_, object.get(), sheet);
    return Text();
  };
  EXPECT_EQ(convert(onA[0], sheetA.get()),
            "    (symbol (symbolRef \"VCC_1_N\") (refDesRef \"PVCC1\") (partNum 1) (pt 200 300) (rotation 90.0) )\r\n");
  EXPECT_EQ(
      convert(onB[0], sheetB.get()),
      "    (symbol (symbolRef \"VCC_1_N\") (refDesRef \"PVCC2\") (partNum 1) (pt 200 300) (rotation 180.0) )\r\n");
  // Without a sheet the first entry of that place and text decides.
  EXPECT_EQ(
      convert(onB[0], nullptr),
      "    (symbol (symbolRef \"VCC_1_N\") (refDesRef \"PVCC1\") (partNum 1) (pt 200 300) (rotation 180.0) )\r\n");
  // Texts are compared exactly; an unregistered port stands for ground.
  EXPECT_EQ(convert(onA[2], sheetA.get()),
            "    (symbol (symbolRef \"GND_1_N\") (refDesRef \"GND\") (partNum 1) (pt 200 300) (rotation 270.0) )\r\n");
  // VDD is not registered yet, so this port falls back to GND.
  EXPECT_EQ(convert(onA[1], sheetA.get()),
            "    (symbol (symbolRef \"GND_1_N\") (refDesRef \"GND\") (partNum 1) (pt 400 300) (rotation 0.0) )\r\n");
  // Entries added after a lookup are found too.
  state_.PowerObjectRegistry.Add("PVDD1",
                                 std::make_unique<morix::TPowerObjectData>(400 * kivo::kUnitsPerMil, y, "VDD", sheetA));
  // The same port as two calls before; only the registry has changed.
  EXPECT_EQ(convert(onA[1], sheetA.get()),
            "    (symbol (symbolRef \"VDD_1_N\") (refDesRef \"PVDD1\") (partNum 1) (pt 400 300) (rotation 0.0) )\r\n");

  // One warning per conversion, in call order, giving the place in mils and the designator chosen.
  EXPECT_EQ(LogText(), Lines({
                           "      Warning :     Exporting powerport at [200mil : 300mil] as component with designator "
                           "[PVCC1]",
                           "      Warning :     Exporting powerport at [200mil : 300mil] as component with designator "
                           "[PVCC2]",
                           "      Warning :     Exporting powerport at [200mil : 300mil] as component with designator "
                           "[PVCC1]",
                           "      Warning :     Exporting powerport at [200mil : 300mil] as component with designator "
                           "[GND]",
                           "      Warning :     Exporting powerport at [400mil : 300mil] as component with designator "
                           "[GND]",
                           "      Warning :     Exporting powerport at [400mil : 300mil] as component with designator "
                           "[PVDD1]",
                       }));
}

// The box starts at the location and runs xSize to the right and ySize down, so (1000, 2000) with
// 500 by 300 spans to (1500, 1700) and is drawn as four width-10 lines. The file name resolves to
// the project's Lib1_SchLib.SchDoc. The name and the file name become plain texts with their own
// place, rotation and justification.
TEST_F(PlacedObjectsTest, ASheetSymbolIsABoxWithTwoTexts) {
  Load(Design(R"({"type": "sheetSymbol", "location": [1000, 2000], "xSize": 500, "ySize": 300,
                  "sheetName": {"text": "Sub", "location": [1000, 2050]},
                  "fileName": {"text": "Lib1.SchLib", "location": [1000, 1650], "orientation": 1,
                               "justification": "center"}})",
              "",
              R"({"type": "sheetSymbol", "location": [0, 0], "xSize": 10, "ySize": 0,
                  "fileName": {"text": "Lib1.SchLib"}},
                 {"type": "sheetSymbol", "location": [214700, -214700], "xSize": 100, "ySize": 100})"));
  EXPECT_EQ(Convert(morix::ConvertSheetSymbol, OnSheet(kSheetA, kivo::eSheetSymbol)[0]),
            Lines({
                "    (line (pt 1000 2000) (pt 1000 1700) (width 10) )",
                "    (line (pt 1000 2000) (pt 1500 2000) (width 10) )",
                "    (line (pt 1000 1700) (pt 1500 1700) (width 10) )",
                "    (line (pt 1500 1700) (pt 1500 2000) (width 10) )",
                "    (text  (pt 1000 2050) \"Sub\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )",
                "    (text  (pt 1000 1650) \"Lib1_SchLib.SchDoc\" (textStyleRef \"(DefaultTTF)\") (rotation 90.0) "
                "(justify Center) (extent 0.0 0.0) )",
            }));
  // Outside every project the file name stays as it is; a flat box loses its
  // zero-length sides; without a name object there is no name text.
  EXPECT_EQ(Convert(morix::ConvertSheetSymbol, OnSheet(L"C:\\E\\C.SchDoc", kivo::eSheetSymbol)[0]),
            Lines({
                "    (line (pt 0 0) (pt 10 0) (width 10) )",
                "    (line (pt 0 0) (pt 10 0) (width 10) )",
                "    (text  (pt 0 0) \"Lib1.SchLib\" (textStyleRef \"(DefaultTTF)\") (extent 0.0 0.0) )",
            }));
  // Each box logs its corners, and each text logs its content, with the file name as resolved.
  EXPECT_EQ(LogText(), Lines({
                           "      Warning :     SheetSymbol [1000mil : 2000mil]-[1500mil : 1700mil] exported as lines",
                           "      Warning :     SheetSymbol name [Sub] exported as Text",
                           "      Warning :     SheetSymbol filename [Lib1_SchLib.SchDoc] exported as Text",
                           "      Warning :     SheetSymbol [0mil : 0mil]-[10mil : 0mil] exported as lines",
                           "      Warning :     SheetSymbol filename [Lib1.SchLib] exported as Text",
                       }));

  // A box reaching beyond the coordinate range ends at its edge.
  ClearText();
  // This box would end at 214800 mil and -214800 mil, which is 2148000000 and -2148000000 host
  // units, outside the int32 range; both ends stop at ±214748.365 mil, the int32 limits expressed
  // in mils.
  morix::ConvertSheetSymbol(state_, OnSheet(L"C:\\E\\C.SchDoc", kivo::eSheetSymbol)[1].get());
  EXPECT_EQ(Text().substr(0, Text().find("\r\n")),
            "    (line (pt 214700 -214700) (pt 214700 -214748.365) (width 10) )");
  EXPECT_NE(LogText().find("SheetSymbol [214700mil : -214700mil]-[214748.365mil : -214748.365mil] exported as lines"),
            std::string::npos);
}

// With a project, Sub.SchDoc and sub.schdoc stay as written, the bare name Sub gains .SchDoc, and
// Lib1.SchLib becomes the project's Lib1_SchLib.SchDoc. Names with no match, or with ';', stay as
// given. With no project, every name stays as given.
TEST_F(PlacedObjectsTest, SheetFileNames) {
  Load(Design(""));
  const kivo::Ref<kivo::IProject> project = morix::Workspace()->CurrentProject();
  const struct {
    const char* name;
    const char* resolved;
  } resolved[] = {
      {"Sub.SchDoc", "Sub.SchDoc"},     {"sub.schdoc", "sub.schdoc"}, {"Lib1.SchLib", "Lib1_SchLib.SchDoc"},
      {"Other.SchLib", "Other.SchLib"}, {"Sub", "Sub.SchDoc"},        {"x;Lib1.SchLib", "x;Lib1.SchLib"},
  };
  // One TProjectFileNames object is passed to every call, both with and without a project.
  morix::TProjectFileNames files;
  for (const auto& r : resolved) {
    EXPECT_EQ(morix::ResolveSheetFileName(r.name, project.get(), files), r.resolved) << r.name;
    EXPECT_EQ(morix::ResolveSheetFileName(r.name, nullptr, files), r.name) << r.name;
  }

  // For SCH, a .SchDoc name is kept whatever the case of its letters, and a name without an
  // extension gets .SchDoc appended. Any other extension is folded into the name with '_' before
  // .SchDoc is added, and a name with ';' stays as given. For PCBLIB, the extension becomes
  // .PcbLib and the folder part is kept.
  const struct {
    const char* fileName;
    const char* kind;
    const char* result;
  } forKind[] = {
      {"C:\\X\\Lib1.SchLib", "SCH", "C:\\X\\Lib1_SchLib.SchDoc"},
      {"C:\\X\\A.SchDoc", "SCH", "C:\\X\\A.SchDoc"},
      {"C:\\X\\A.schdoc", "sch", "C:\\X\\A.schdoc"},
      {"a;b.SchLib", "SCH", "a;b.SchLib"},
      {"Board.PcbDoc", "SCH", "Board_PcbDoc.SchDoc"},
      {"Noext", "SCH", "Noext.SchDoc"},
      {"Part.PcbLib", "PCBLIB", "Part.PcbLib"},
      {"D:/y/Part.Txt", "PCBLIB", "D:/y/Part.PcbLib"},
  };
  for (const auto& f : forKind) EXPECT_EQ(morix::SheetFileNameForKind(f.fileName, f.kind), f.result) << f.fileName;
}

}  // namespace

// The netlist section: component instances of the flattened design, power
// ports with their generated names, the kind-2 components of the sheets, and
// the nets with their nodes.
#include "design/netlist.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "design/design_state.h"
#include "host/host_binding.h"
#include "plugin/record_output.h"
#include "plugin/writer_fixture.h"

namespace {

using morixtest::Lines;

using morixtest::WriterTest;

// Netlist loads the design, builds a TDesignState for the current project, marks the given sheets
// as exported and writes the netlist into state_; design_ stays alive afterwards so tests can read
// its counters.
class NetlistTest : public WriterTest {
 protected:
  // Installs the design and writes the netlist of its current project with
  // the given sheets exported.
  std::string Netlist(const std::string& json, std::initializer_list<const wchar_t*> sheets) {
    Load(json);
    design_ = std::make_unique<morix::TDesignState>(morix::Workspace()->CurrentProject());
    // The order of these sheets sets the order in which their power ports are named: with A then B
    // the VCC on B becomes PVCC3, while with B alone it is PVCC1.
    for (const wchar_t* sheet : sheets) design_->ExportedSheets.push_back(Document(sheet));
    morix::WriteNetlist(state_, *design_);
    return Text();
  }
  ~NetlistTest() override { design_.reset(); }

  std::unique_ptr<morix::TDesignState> design_;
};

// The Value parameter becomes compValue instead of an attr; Tolerance, which has no place on the
// sheet, gives an attr without pt or justify; the VCC power port becomes instance PVCC1 and joins
// net VCC as pin "1" after the component's own pin.
TEST_F(NetlistTest, TheExampleSection) {
  const std::string text = Netlist(R"json({
    "documents": [{"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "component", "id": "R1", "libraryName": "Res_1k", "location": [1000, 1000],
       "designator": {"text": "R1"},
       "parameters": [{"id": "R1.value", "name": "Value", "text": "1k", "location": [1000, 900]},
                      {"id": "R1.tol", "name": "Tolerance", "text": "5%"}]},
      {"type": "wire", "id": "W", "vertices": [[0, 0], [10, 0]]},
      {"type": "powerObject", "location": [300, 300], "text": "VCC"}]}],
    "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc"],
      "flattened": {
        "components": [{"designator": "R1", "libraryReference": "Res_1k", "footprint": "AXIAL-0.4", "sch": "R1",
                        "parameters": [{"name": "Value", "value": "1k", "sch": "R1.value"},
                                       {"name": "Tolerance", "value": "5%", "sch": "R1.tol"}]}],
        "nets": [{"name": "VCC", "wires": [{"document": "C:\\D\\A.SchDoc", "sch": "W"}],
                  "pins": [{"partDesignator": "R1", "pinNumber": "1"}]}]}}]}
  })json",
                                   {L"C:\\D\\A.SchDoc"});
  EXPECT_EQ(text, Lines({
                      "(netlist \"Netlist_1\"",
                      "  (compInst \"R1\"",
                      "    (compRef \"RES_1K\")",
                      "    (originalName \"Res_1k\")",
                      "    (compValue \"1k\")",
                      "    (patternName \"AXIAL-0.4\")",
                      "    (attr \"Tolerance\" \"5%\" (textStyleRef \"(Default)\") (constraintUnits string))",
                      "  )",
                      "  (compInst \"PVCC1\"",
                      "    (compRef \"VCC\")",
                      "    (originalName \"VCC\")",
                      "  )",
                      "  (net \"VCC\"",
                      "    (node \"R1\" \"1\")",
                      "    (node \"PVCC1\" \"1\")",
                      "  )",
                      ")",
                      "",
                  }));
  // Each stage logs a start and an end line, with instances before nets.
  EXPECT_EQ(LogText(), Lines({
                           "      Information : Start export of netlist",
                           "      Information : Start export of component instances",
                           "      Information : End export of component instances",
                           "      Information : Start export of nets",
                           "      Information : End export of nets",
                           "      Information : End export of netlist",
                       }));
}

// Sheet A: a placed part U1 with parameters at every kind of place, power
// ports of many texts and a kind-2 component; sheet B: another VCC and GND.
constexpr char kDesign[] = R"json({
  "documents": [
    {"path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "component", "id": "U1", "libraryName": "My Resistor", "location": [1000, 1000],
       "designator": {"text": "U1"},
       "parameters": [
         {"id": "U1.v1", "name": "Value", "text": ""},
         {"id": "U1.v2", "name": "Value", "text": "10k"},
         {"id": "U1.zero", "name": "AtZero", "location": [0, 0]},
         {"id": "U1.neg", "name": "Negative", "location": [-100, -200]},
         {"id": "U1.on", "name": "OnPart", "location": [1000, 1000]},
         {"id": "U1.above", "name": "Above", "location": [1000, 1100]},
         {"id": "U1.tl", "name": "TopLeft", "location": [900, 1000], "justification": "topLeft"},
         {"id": "U1.mixed", "name": "Mixed", "location": [-50, 1200]},
         {"id": "U1.c", "name": "Comment", "location": [5, 5]}]},
      {"type": "powerObject", "id": "pA", "location": [100, 100], "text": "VCC"},
      {"type": "powerObject", "location": [200, 100], "text": "Vcc"},
      {"type": "powerObject", "location": [300, 100], "text": "+5V"},
      {"type": "powerObject", "location": [400, 100], "text": "GND"},
      {"type": "powerObject", "location": [500, 100], "text": "AGND"},
      {"type": "powerObject", "location": [600, 100], "text": ""},
      {"type": "powerObject", "location": [700, 100], "text": "clk"},
      {"type": "powerObject", "location": [800, 100], "text": "d0"},
      {"type": "component", "libraryName": "Sheet Connector", "componentKind": 2, "location": [2000, 2000],
       "designator": {"text": "SC1"},
       "parameters": [{"name": "Value", "text": "v"}, {"name": "Note", "text": "a\"b", "location": [2000, 2100]}],
       "models": [{"modelKind": "PCBLIB", "modelName": "old", "current": false},
                  {"modelKind": "VeltLib", "modelName": "conn-1", "current": true},
                  {"modelKind": "PCBLIB", "modelName": "later", "current": true}]},
      {"type": "component", "libraryName": "Unlisted", "location": [1, 1]}]},
    {"path": "C:\\D\\B.SchDoc", "kind": "SCH", "open": true, "objects": [
      {"type": "powerObject", "id": "pB", "location": [100, 100], "text": "VCC", "orientation": 1},
      {"type": "powerObject", "location": [400, 100], "text": "GND"}]}],
  "workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb", "documents": ["C:\\D\\A.SchDoc", "C:\\D\\B.SchDoc"],
    "flattened": {
      "components": [
        {"designator": "U1", "libraryReference": "My Resistor", "footprint": "so-8", "sch": "U1",
         "parameters": [{"name": "Value", "value": "", "sch": "U1.v1"}, {"name": "Value", "value": "10k", "sch": "U1.v2"},
                        {"name": "AtZero", "value": "a", "sch": "U1.zero"},
                        {"name": "Negative", "value": "b", "sch": "U1.neg"},
                        {"name": "OnPart", "value": "c", "sch": "U1.on"},
                        {"name": "Above", "value": "d", "sch": "U1.above"},
                        {"name": "TopLeft", "value": "e", "sch": "U1.tl"},
                        {"name": "Mixed", "value": "m", "sch": "U1.mixed"},
                        {"name": "Comment", "value": "x", "sch": "U1.c"},
                        {"name": "NoObject", "value": "y"}]},
        {"designator": "P1", "libraryReference": "VCC", "sch": "pA"},
        {"designator": "Z1", "libraryReference": "Z"}],
      "nets": [
        {"name": "D0", "wires": [{}], "pins": [{"partDesignator": "U1", "pinNumber": "1"}]},
        {"name": "Clk", "wires": [{}], "pins": [{"partDesignator": "U1", "pinNumber": "2"}]},
        {"name": "CLK", "wires": [{}], "pins": [{"partDesignator": "U1", "pinNumber": "3"}]},
        {"name": "D0", "wires": [{}], "pins": [{"partDesignator": "U2", "pinNumber": "3"}]},
        {"name": "VCC", "memberCount": 2, "pins": [{"partDesignator": "U1", "pinNumber": "4"}],
         "otherPins": [{"otherKey": "k", "otherDesignator": "X1", "pinNumber": "7"},
                       {"otherKey": "", "otherDesignator": "X2", "pinNumber": "8"}]},
        {"name": "single", "pins": [{"partDesignator": "U1", "pinNumber": "5"}]},
        {"name": "one wire", "wires": [{}]},
        {"name": "flagged", "flag2": true, "pins": [{"partDesignator": "U1", "pinNumber": "6"},
                                                     {"partDesignator": "U2", "pinNumber": "6"}]},
        {"name": "wires2", "wires": [{}, {}]},
        {"name": "ab", "memberCount": 2},
        {"name": "B", "memberCount": 2},
        {"name": "a_b", "memberCount": 2},
        {"name": "R\\S\\", "memberCount": 2, "pins": [{"partDesignator": "U\"9", "pinNumber": "1\\"},
                                                      {"partDesignator": "U9", "pinNumber": "2"}]}]}}]}
})json";

// Of the three flattened components only U1 is written; then come the power ports of the exported
// sheets in sheet and placement order, then kind-2 components such as SC1. "Unlisted", absent from
// the flattened list and not kind 2, is not written.
TEST_F(NetlistTest, InstancesInThreeGroupsAndNetsInDictionaryOrder) {
  // GND and AGND take no 'P' prefix while other port texts do, cleaned like net names: "+5V" gives
  // PP5V1 and an empty text PUNDEFINED1. Counters ignore case, so VCC, Vcc and the VCC on B are
  // numbered 1, 2 and 3.
  const std::string text = Netlist(kDesign, {L"C:\\D\\A.SchDoc", L"C:\\D\\B.SchDoc"});
  // Builds the four lines of a power port instance, whose compRef and originalName are both the
  // port's text.
  const auto power = [](std::string_view name, std::string_view text) {
    const std::string t(text);
    return Lines({"  (compInst \"" + std::string(name) + "\"", "    (compRef \"" + t + "\")",
                  "    (originalName \"" + t + "\")", "  )"});
  };
  // Of U1's two Value parameters the non-empty one gives compValue. Parameters at (0, 0), at
  // negative x and y, or on the component's own point have no pt; others give their offset from
  // the component, e.g. Mixed at (-50, 1200) minus (1000, 1000) is (-1050, 200). Comment and
  // NoObject give no attr. Blanks in names become '_', and compRef and the footprint are
  // upper-cased. SC1 takes its pattern from the first current model, CONN-1, not the later PCBLIB
  // one.
  const std::string expected =
      Lines({
          "(netlist \"Netlist_1\"",
          "  (compInst \"U1\"",
          "    (compRef \"MY_RESISTOR\")",
          "    (originalName \"My_Resistor\")",
          "    (compValue \"10k\")",
          "    (patternName \"SO-8\")",
          "    (attr \"AtZero\" \"a\" (textStyleRef \"(Default)\") (constraintUnits string))",
          "    (attr \"Negative\" \"b\" (textStyleRef \"(Default)\") (constraintUnits string))",
          "    (attr \"OnPart\" \"c\" (textStyleRef \"(Default)\") (constraintUnits string))",
          "    (attr \"Above\" \"d\" (pt 0 100) (justify LowerLeft) (textStyleRef \"(Default)\") (constraintUnits "
          "string))",
          "    (attr \"TopLeft\" \"e\" (pt -100 0) (justify UpperLeft) (textStyleRef \"(Default)\") "
          "(constraintUnits string))",
          "    (attr \"Mixed\" \"m\" (pt -1050 200) (justify LowerLeft) (textStyleRef \"(Default)\") "
          "(constraintUnits string))",
          "  )",
      }) +
      power("PVCC1", "VCC") + power("PVcc2", "Vcc") + power("PP5V1", "+5V") + power("GND1", "GND") +
      power("AGND1", "AGND") + power("PUNDEFINED1", "") + power("Pclk1", "clk") + power("Pd01", "d0") +
      power("PVCC3", "VCC") + power("GND2", "GND") +
      Lines({
          "  (compInst \"SC1\"",
          "    (compRef \"SHEET_CONNECTOR\")",
          "    (originalName \"Sheet_Connector\")",
          "    (compValue \"v\")",
          "    (patternName \"CONN-1\")",
          "    (attr \"Note\" \"a\\\"b\" (pt 0 100) (justify LowerLeft) (textStyleRef \"(Default)\") "
          "(constraintUnits string))",
          "  )",
          "  (net \"a_b\"",
          "  )",
          "  (net \"ab\"",
          "  )",
          "  (net \"B\"",
          "  )",
          "  (net \"Clk\"",
          "    (node \"U1\" \"2\")",
          "    (node \"Pclk1\" \"1\")",
          "  )",
          "  (net \"CLK\"",
          "    (node \"U1\" \"3\")",
          "    (node \"Pclk1\" \"1\")",
          "  )",
          "  (net \"D0\"",
          "    (node \"U1\" \"1\")",
          "    (node \"Pd01\" \"1\")",
          "    (node \"U2\" \"3\")",
          "  )",
          // Values that would end their quotes early are escaped.
          "  (net \"~RS\"",
          "    (node \"U\\\"9\" \"1\\\\\")",
          "    (node \"U9\" \"2\")",
          "  )",
          "  (net \"VCC\"",
          "    (node \"U1\" \"4\")",
          "    (node \"X1\" \"7\")",
          "    (node \"PVCC1\" \"1\")",
          "    (node \"PVcc2\" \"1\")",
          "    (node \"PVCC3\" \"1\")",
          "  )",
          "  (net \"wires2\"",
          "  )",
          ")",
          "",
      });
  // Nets are ordered by their source names ignoring case, '_' before letters, so "R\S\" sorts
  // under R yet prints as "~RS"; Clk and CLK keep their input order, and the two D0 entries merge
  // into one. A power port whose text matches a net name ignoring case joins it as pin "1", so
  // Pclk1 appears in both Clk and CLK. Nets single, one wire and flagged are left out, as is the
  // other pin X2 with its empty key.
  EXPECT_EQ(text, expected);

  // The registry names every power port of the exported sheets, in order,
  // with its place, its text and its sheet.
  const auto& registry = state_.PowerObjectRegistry;
  // Ten entries: eight ports on A and two on B, indexed in naming order.
  ASSERT_EQ(registry.Count(), 10u);
  // Index 8 is the ninth port named, the VCC on sheet B.
  EXPECT_EQ(registry.Strings(8), "PVCC3");
  const morix::TPowerObjectData& last = *registry.Objects(8);
  // A sheet location of 100 is stored as 100 * kUnitsPerMil.
  EXPECT_EQ(last.X, 100 * kivo::kUnitsPerMil);
  EXPECT_EQ(last.Y, 100 * kivo::kUnitsPerMil);
  EXPECT_EQ(last.NetText, "VCC");
  EXPECT_EQ(last.Sheet, Document(L"C:\\D\\B.SchDoc"));
  // Entry 5 is the port with an empty text; the registry keeps the text empty although the port is
  // named PUNDEFINED1.
  EXPECT_EQ(registry.Objects(5)->NetText, "");
  // One counter under the lower-cased name serves VCC, Vcc and the VCC on B.
  EXPECT_EQ(design_->PowerInstanceCounters.Find("pvcc")->Count, 3);
}

// With sheet B alone its ports are numbered from 1, and A's kind-2 component SC1 is not written.
TEST_F(NetlistTest, OnlyTheExportedSheetsGivePowerPortsAndSheetComponents) {
  const std::string text = Netlist(kDesign, {L"C:\\D\\B.SchDoc"});
  EXPECT_NE(text.find("  (compInst \"PVCC1\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("  (compInst \"GND1\"\r\n"), std::string::npos);
  EXPECT_EQ(text.find("SC1"), std::string::npos);
  EXPECT_EQ(state_.PowerObjectRegistry.Count(), 2u);
}

// A project without documents, components or nets still gives the opening and closing lines of the
// section.
TEST_F(NetlistTest, ADesignWithoutNetsOrComponents) {
  EXPECT_EQ(Netlist(R"json({"workspace": {"projects": [{"path": "C:\\D\\D.PrjPcb"}]}})json", {}),
            Lines({"(netlist \"Netlist_1\"", ")", ""}));
}

}  // namespace

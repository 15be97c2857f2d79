// Symbol definitions of components.
#include "sheet/symbol_defs.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "format/names.h"
#include "plugin/component_fixture.h"

namespace {

using morixtest::ComponentTest;
using morixtest::CrLf;

// Fixture with helpers to write one library component's symbols and to read back the symbolDef
// names.
class SymbolDefsTest : public ComponentTest {
 protected:
  // Writes the symbols of the first library component under its name.
  void WriteFirst(const std::string& name) {
    kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
    // Writes through the shared state_, which also gathers the written names, display-mode flags,
    // gate groups and pin numbering that the tests inspect.
    morix::WriteComponentSymbols(state_, name, *component);
  }
  // The names of the written symbolDef records, in order.
  std::vector<std::string> SymbolNames() const {
    std::vector<std::string> names;
    // A symbolDef record starts two spaces in, at the very start of the text or after a newline;
    // the group captures the quoted name.
    const std::regex re("\n?  \\(symbolDef \"([^\"]*)\"");
    for (std::sregex_iterator it(Text().begin(), Text().end(), re), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
  }
};

TEST_F(SymbolDefsTest, AOnePartComponent) {
  // Parameter names repeating ignoring case get a running number from the second on: Value,
  // value2, Value3. Each pin's number sits at the middle of the pin: pin 2 at x 200 with length
  // 100 gets it at 250, and pin 1, turned to 180.0, at -150.
  LoadLibrary(R"({"type": "component", "libraryName": "74LS04",
      "designator": {"text": "U?", "location": [0, 200], "justification": "bottomRight"},
      "parameters": [{"name": "Comment", "text": "74LS04", "isComment": true, "location": [0, -200]},
                     {"name": "Value", "text": "a\"b"}, {"name": "value", "text": "2"}, {"name": "Value", "text": "3"}],
      "objects": [
        {"type": "pin", "ownerPart": 1, "designator": "1", "name": "A", "location": [-100, 0], "orientation": 2,
         "length": 100},
        {"type": "pin", "ownerPart": 1, "designator": "2", "name": "Y", "location": [200, 0], "length": 100},
        {"type": "line", "ownerPart": 1, "location": [0, -50], "corner": [0, 50]},
        {"type": "label", "ownerPart": 1, "ownerDisplayMode": 1, "text": "other mode"}]})");
  WriteFirst("74LS04");
  EXPECT_EQ(Text(),
            CrLf({"  (symbolDef \"74LS04_1_N\"",
                  "    (originalName \"74LS04_1_N\")",
                  "    (pin (pinNum 1)  (pt -100 0) (rotation 180.0) (isFlipped False) (pinLength 100)",
                  "      (pinDisplay (dispPinDes True) (dispPinName True) )",
                  "      (pinDes    (text  (pt -150 0) \"1\" (textStyleRef \"(PinStyle)\") (rotation 180.0) "
                  "(justify UpperCenter) (extent 0.0 0.0) )",
                  "      )",
                  "      (pinName    (text  (pt -100 0) \"A\" (textStyleRef \"(PinStyle)\") (rotation 180.0) "
                  "(justify Right) (extent 0.0 0.0) )",
                  "      )",
                  "    )",
                  "    (pin (pinNum 2)  (pt 200 0) (rotation 0.0) (isFlipped False) (pinLength 100)",
                  "      (pinDisplay (dispPinDes True) (dispPinName True) )",
                  "      (pinDes    (text  (pt 250 0) \"2\" (textStyleRef \"(PinStyle)\") (justify LowerCenter) "
                  "(extent 0.0 0.0) )",
                  "      )",
                  "      (pinName    (text  (pt 200 0) \"Y\" (textStyleRef \"(PinStyle)\") (justify Right) "
                  "(extent 0.0 0.0) )",
                  "      )",
                  "    )",
                  "    (line (pt 0 -50) (pt 0 50) (width 5) )",
                  "    (attr \"RefDes\" \"\"  (pt 0 200) (isVisible True) (justify LowerRight) "
                  "(textStyleRef \"(PartStyle)\") )",
                  "    (attr \"Type\" \"\"  (pt 0 -200) (isVisible False) (justify LowerLeft) "
                  "(textStyleRef \"(PartStyle)\") )",
                  "    (attr \"Value\" \"a\\\"b\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )",
                  "    (attr \"value2\" \"2\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )",
                  "    (attr \"Value3\" \"3\"  (pt 0.0 0.0) (isVisible False) (textStyleRef \"(Default)\") )",
                  "  )"}));
  // The library name changed to the _1_N form, part 1 in Normal mode, is logged as a warning.
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"W: Symbol name [74LS04], mode [Normal], part [1] changed to [74LS04_1_N]"}));
  EXPECT_TRUE(state_.WrittenSymbolNames.Contains("74LS04_1_N"));
  // Found by the lowercase 74ls04, so this lookup ignores case.
  ASSERT_NE(state_.AltModesByComponent.Find("74ls04"), nullptr);
  EXPECT_FALSE(state_.AltModesByComponent.Find("74ls04")->HasIeee);
  // One part grouped by its pins: the gate groups are kept.
  ASSERT_NE(state_.GateEqByComponent.Find("74LS04"), nullptr);
  EXPECT_EQ(state_.PinNumber, 1);
}

TEST_F(SymbolDefsTest, NoDesignatorNoCommentAndALibraryNameWithABlank) {
  // The blank in the library name becomes an underscore; with no designator or comment, RefDes and
  // Type sit at (0 0) justified LowerLeft.
  LoadLibrary(R"({"type": "component", "libraryName": "OP AMP", "objects": [{"type": "line", "ownerPart": 1}]})");
  WriteFirst("OP AMP");
  EXPECT_EQ(Text(), CrLf({"  (symbolDef \"OP_AMP_1_N\"", "    (originalName \"OP_AMP_1_N\")",
                          "    (attr \"RefDes\" \"\"  (pt 0 0) (isVisible True) (justify LowerLeft) "
                          "(textStyleRef \"(PartStyle)\") )",
                          "    (attr \"Type\" \"\"  (pt 0 0) (isVisible False) (justify LowerLeft) "
                          "(textStyleRef \"(PartStyle)\") )",
                          "  )"}));
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"W: Symbol name [OP AMP], mode [Normal], part [1] changed to [OP_AMP_1_N]"}));
  // No pins, no groups.
  EXPECT_EQ(state_.GateEqByComponent.Count(), 0u);
}

TEST_F(SymbolDefsTest, FourEqualGatesShareOneSymbolPerMode) {
  // Four parts times two display modes, each with one pin in swap group 1 and a line; pin
  // designators are part*10+mode, e.g. 31 for part 3 in mode 1.
  std::string objects;
  for (int part = 1; part <= 4; ++part)
    for (int mode = 0; mode <= 1; ++mode) {
      const std::string common =
          R"(, "ownerPart": )" + std::to_string(part) + R"(, "ownerDisplayMode": )" + std::to_string(mode);
      objects += R"({"type": "pin", "partSwapId": "1", "pinSwapId": "A", "designator": ")" +
                 std::to_string(part * 10 + mode) + "\"" + common + "},";
      objects += R"({"type": "line")" + common + "},";
    }
  // Drops the trailing comma left by the last object.
  objects.pop_back();
  LoadLibrary(R"({"type": "component", "libraryName": "74HC00", "partCount": 4, "displayModeCount": 2,
      "objects": [)" +
              objects + "]}");
  WriteFirst("74HC00");
  // Parts in one swap group share a symbol per mode, so only part 1 is written: _N for mode 0 and
  // _I for mode 1.
  EXPECT_EQ(SymbolNames(), (std::vector<std::string>{"74HC00_1_N", "74HC00_1_I"}));
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"W: Symbol name [74HC00], mode [Normal], part [1] changed to [74HC00_1_N]",
                                      "W: Symbol name [74HC00], mode [IEEE], part [1] changed to [74HC00_1_I]"}));
  const morix::TAltModes* alt = state_.AltModesByComponent.Find("74HC00");
  ASSERT_NE(alt, nullptr);
  EXPECT_TRUE(alt->HasIeee);
  EXPECT_FALSE(alt->HasDeMorgan);
  const morix::TCompGateEq* gateEq = state_.GateEqByComponent.Find("74HC00");
  ASSERT_NE(gateEq, nullptr);
  // The gate group lists all four parts by number.
  EXPECT_EQ(gateEq->Groups.Strings(0), "1,2,3,4");
  // Part 1's own pin only, numbered 1.
  EXPECT_NE(Text().find("(pin (pinNum 1)"), std::string::npos);
  // Pins are numbered per symbol, so part 1's single pin is pin 1 and no pin 2 is written.
  EXPECT_EQ(Text().find("(pin (pinNum 2)"), std::string::npos);
}

TEST_F(SymbolDefsTest, FourDisplayModesAndPartsWithoutObjects) {
  // Part 2 has only common objects in mode 0 and nothing in mode 3.
  LoadLibrary(R"({"type": "component", "libraryName": "U", "partCount": 2, "displayModeCount": 4, "objects": [
      {"type": "line", "ownerPart": 0, "corner": [10, 10]},
      {"type": "line", "ownerPart": 1, "corner": [0, 10]},
      {"type": "line", "ownerPart": 1, "ownerDisplayMode": 1}, {"type": "line", "ownerPart": 2, "ownerDisplayMode": 1},
      {"type": "line", "ownerPart": 1, "ownerDisplayMode": 2}, {"type": "line", "ownerPart": 2, "ownerDisplayMode": 2},
      {"type": "line", "ownerPart": 1, "ownerDisplayMode": 3}]})");
  WriteFirst("U");
  EXPECT_EQ(SymbolNames(), (std::vector<std::string>{"U_1_N", "U_1_I", "U_2_I", "U_1_D", "U_2_D"}));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "W: Symbol name [U], mode [Normal], part [1] changed to [U_1_N]",
                            "W: No data found for DisplayMode [Normal] & PartNum [2]",
                            "W: Symbol name [U], mode [IEEE], part [1] changed to [U_1_I]",
                            "W: Symbol name [U], mode [IEEE], part [2] changed to [U_2_I]",
                            "W: Symbol name [U], mode [DeMorgan], part [1] changed to [U_1_D]",
                            "W: Symbol name [U], mode [DeMorgan], part [2] changed to [U_2_D]",
                            "W: Only 3 display modes can be exported to Velt. The display mode Mode[3] will not be "
                            "exported.",
                        }));
  const morix::TAltModes* alt = state_.AltModesByComponent.Find("U");
  ASSERT_NE(alt, nullptr);
  EXPECT_TRUE(alt->HasIeee);
  EXPECT_TRUE(alt->HasDeMorgan);
  // The common line is drawn in part 1's normal symbol, with its own line.
  const std::string first = Text().substr(0, Text().find("  (symbolDef \"U_1_I\""));
  EXPECT_NE(first.find("(line (pt 0 0) (pt 10 10)"), std::string::npos);
  EXPECT_NE(first.find("(line (pt 0 0) (pt 0 10)"), std::string::npos);
}

TEST_F(SymbolDefsTest, ModeNameOfAPartWithoutDataBeyondMode2) {
  LoadLibrary(R"({"type": "component", "libraryName": "U", "partCount": 1, "displayModeCount": 4, "objects": [
      {"type": "line", "ownerPart": 1}]})");
  WriteFirst("U");
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  // A mode beyond 2 appears as Mode[n] in the warning, here Mode[3] for part 1, which has no
  // objects there.
  EXPECT_EQ(lines[3], "W: No data found for DisplayMode [Mode[3]] & PartNum [1]");
}

TEST_F(SymbolDefsTest, APartInNoGroupGetsTheNameItWouldHaveWithoutGroups) {
  // Groups come from the pins: part 2 has none and so no group.
  LoadLibrary(R"({"type": "component", "libraryName": "U", "partCount": 2, "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1"}, {"type": "line", "ownerPart": 2}]})");
  WriteFirst("U");
  // Part 2 has no pins and so no group, yet is still named U_2_N, as it would be without groups.
  EXPECT_EQ(SymbolNames(), (std::vector<std::string>{"U_1_N", "U_2_N"}));
  // GetSymbolName(part, mode) answers the same name the write used.
  EXPECT_EQ(state_.GateEqByComponent.Find("U")->GetSymbolName(2, 0), "U_2_N");
}

TEST_F(SymbolDefsTest, APartInNoGroupNeverTakesTheNameOfAGroup) {
  // Part 3 makes the second group, "X_2_N"; part 2, between them, has no pins.
  LoadLibrary(R"({"type": "component", "libraryName": "X", "partCount": 3, "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1", "partSwapId": "A"},
      {"type": "line", "ownerPart": 2, "corner": [10, 0]},
      {"type": "pin", "ownerPart": 3, "designator": "3", "partSwapId": "B"}]})");
  WriteFirst("X");
  // Part 1 makes group 1 (X_1_N) and part 3 group 2 (X_2_N); the name part 2 would get from its
  // number belongs to group 2, so it takes X_P2_N.
  EXPECT_EQ(SymbolNames(), (std::vector<std::string>{"X_1_N", "X_P2_N", "X_2_N"}));
  EXPECT_EQ(state_.GateEqByComponent.Find("X")->GetSymbolName(2, 0), "X_P2_N");
}

TEST_F(SymbolDefsTest, APartInNoGroupNeverTakesAGroupsNameAlsoWhenNamesAreCut) {
  // Cut to 28 characters and a check value, "…_P2_N" loses its "P" and here
  // meets group 1's name; the part then counts on.
  const std::string base = "LONGCOMPONENTNAMEFORTESTINGPQ";
  LoadLibrary(R"({"type": "component", "libraryName": ")" + base + R"(", "partCount": 3, "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1", "partSwapId": "K"},
      {"type": "line", "ownerPart": 2, "corner": [100, 0]},
      {"type": "pin", "ownerPart": 3, "designator": "3", "location": [0, 300]}]})");
  WriteFirst(base);
  const std::vector<std::string> names = SymbolNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(morix::ShortenName(base + "_P2_N", 30), names[0]);  // the clash this guards against
  // Part 2 moves on to the next candidate, base_P2_2_N, shortened the same way.
  EXPECT_EQ(names[1], morix::ShortenName(base + "_P2_2_N", 30));
  EXPECT_NE(names[1], names[0]);
  EXPECT_NE(names[1], names[2]);
}

// A common pin's swap ids and whether part 1's symbol is expected to hold it.
struct CommonPinCase {
  const char* pinSwap;
  const char* partSwap;
  bool written;
};

class CommonPinTest : public SymbolDefsTest, public ::testing::WithParamInterface<CommonPinCase> {};

TEST_P(CommonPinTest, ACommonPinIsWrittenByItsSwapIds) {
  const CommonPinCase& c = GetParam();
  LoadLibrary(std::string(R"({"type": "component", "libraryName": "U", "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1"},
      {"type": "pin", "ownerPart": 0, "designator": "C", "pinSwapId": ")") +
              c.pinSwap + R"(", "partSwapId": ")" + c.partSwap + R"("}]})");
  WriteFirst("U");
  // The common pin comes first, before the part's own.
  EXPECT_EQ(Text().find("\"C\" (textStyleRef") != std::string::npos, c.written) << c.pinSwap << "/" << c.partSwap;
  // A second pin number appears only when the common pin is written as well as the part's own.
  EXPECT_EQ(Text().find("(pinNum 2)") != std::string::npos, c.written);
}

// The pin is written for pinSwapId 1 with partSwapId 0 or a letter; an empty partSwapId,
// partSwapId 2, or pinSwapId 0, x or -1 keeps it out.
INSTANTIATE_TEST_SUITE_P(Cases, CommonPinTest,
                         ::testing::Values(CommonPinCase{"1", "0", true}, CommonPinCase{"1", "A", true},
                                           CommonPinCase{"1", "", false}, CommonPinCase{"1", "2", false},
                                           CommonPinCase{"0", "0", false}, CommonPinCase{"x", "0", false},
                                           CommonPinCase{"-1", "0", false}));

TEST_F(SymbolDefsTest, AHiddenPowerPinIsNotAmongThePartsOwnPins) {
  LoadLibrary(R"({"type": "component", "libraryName": "U", "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1"},
      {"type": "pin", "ownerPart": 0, "designator": "V", "hidden": true, "hiddenNetName": "VCC",
       "electricalType": "power"}]})");
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  // Writes part 1 in mode 0 directly; the hidden power pin V of part 0 is left out while the
  // part's own pin 1 is written.
  morix::WriteSymbolPins(state_, *component, 1, 0);
  EXPECT_EQ(Text().find("\"V\""), std::string::npos);
  EXPECT_NE(Text().find("(pinNum 1)"), std::string::npos);
}

TEST_F(SymbolDefsTest, TheRecordsAreKeptWhenAHostCallFails) {
  LoadLibrary(R"({"type": "component", "libraryName": "U", "partCount": 2, "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1"}, {"type": "pin", "ownerPart": 2, "designator": "2"}],
      "designator": {"text": "U?"}})");
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  refhost::FaultPlan plan;
  // Makes the label-justification host call fail so the write throws partway; the mode flags, gate
  // groups and pin number gathered before stay in state_.
  plan.operation = "ISch_Label.GetJustification";
  refhost::Runtime::Get().SetFaultPlan(plan);
  EXPECT_THROW(morix::WriteComponentSymbols(state_, "U", *component), kivo::EHostError);
  refhost::Runtime::Get().SetFaultPlan({});
  EXPECT_NE(state_.AltModesByComponent.Find("U"), nullptr);
  EXPECT_NE(state_.GateEqByComponent.Find("U"), nullptr);
  EXPECT_EQ(state_.PinNumber, 1);
}

}  // namespace

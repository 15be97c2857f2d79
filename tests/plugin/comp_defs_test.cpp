// Component definitions and their footprint blocks.
#include "components/comp_defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/pad_map.h"
#include "plugin/component_fixture.h"
#include "sheet/symbol_defs.h"

namespace {

using morixtest::ComponentTest;
using morixtest::CrLf;

// ---- Pad maps -----------------------------------------------------------------

struct ParseCase {
  // Pad map text as it would appear in a model's pinMap member, passed unchanged to
  // ParsePadPinMap.
  const char* text;
  // What ParsePadPinMap returns; the only case expecting false, with a letter in the pin
  // reference, also expects an empty list and "|0".
  bool ok;
  // Each parsed entry written as PinRef:PadNum plus a trailing space, then "|" and the maxPad
  // result; for example "(1:1),(2:3),(3:2)" gives "1:1 2:3 3:2 |3".
  const char* entries;  // "ref:pad ..." then "|max"
};

// One parameterised suite, so each pad map string becomes its own instance of the same
// parse-and-compare check.
class ParsePadPinMapTest : public ::testing::TestWithParam<ParseCase> {};

// Parses the text, compares the return value, rebuilds the entries in ParseCase form and checks
// both the entries and the largest pad against the case.
TEST_P(ParsePadPinMapTest, EntriesAndLargestPad) {
  const ParseCase& c = GetParam();
  morix::TPadPinMapList map;
  int maxPad = 0;
  EXPECT_EQ(morix::ParsePadPinMap(c.text, &map, maxPad), c.ok) << c.text;
  std::string entries;
  for (std::size_t i = 0; i < map.Count(); ++i) {
    // Whatever pin reference an entry holds, its string key is its 1-based position; "(:2),(7)" is
    // keyed "1" and "2" even though both references are empty.
    EXPECT_EQ(map.Strings(i), std::to_string(i + 1));
    // The space after every entry, including the last, is why the expected strings read like "1:1
    // |1" rather than "1:1|1".
    entries += map.Objects(i)->PinRef + ":" + std::to_string(map.Objects(i)->PadNum) + " ";
  }
  // The pad count is checked apart from the entries: "(1:1),(2:4)" stores 1:1 and 2:2 while maxPad
  // reports 4, the largest pad written.
  EXPECT_EQ(entries + "|" + std::to_string(maxPad), c.entries) << c.text;
}

// Cases that fix the parser's leniency. "(1:1)(2:2)" without a comma keeps one entry. "(1:1"
// without ")" keeps one entry with an empty ref and pad 0. "(1:+)" yields pad 0 and "(2:-3)" keeps
// -3, with maxPad staying 0. "(:2),(7)" yields pads 1 and 2 but maxPad 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePadPinMapTest,
    ::testing::Values(ParseCase{"(1:1),(2:3),(3:2)", true, "1:1 2:3 3:2 |3"},
                      ParseCase{"(1:1),(2:4)", true, "1:1 2:2 |4"},  // 4 > two entries: positions
                      ParseCase{"", true, "|0"}, ParseCase{"(A1:1),(B1:2)", false, "|0"},
                      ParseCase{"(1:1)(2:2)", true, "1:1 |1"},  // no separator: the next "(" is lost
                      ParseCase{"(1:1", true, ":0 |0"},          // no ")": the first character goes
                      ParseCase{"(:2),(7)", true, ":1 :2 |7"}, ParseCase{"(1:+),(2:-3)", true, "1:0 2:-3 |0"},
                      ParseCase{")(1:1)", true, ":0 |0"}));

TEST(ParsePadPinMapTest, NoMapIsRefused) {
  int maxPad = 0;
  // A null list is refused even for a well-formed map; maxPad is a reference, so a variable is
  // still passed.
  EXPECT_FALSE(morix::ParsePadPinMap("(1:1)", nullptr, maxPad));
}

struct PatternCase {
  // Label shown with a failing comparison.
  const char* what;
  // JSON model objects spliced between the brackets of the component's models array.
  const char* models;
  // Pins to create; at most three, since the test names them "1", "2" and "3" from a fixed array.
  int pins;
  // Expected lines without line endings; the test appends CRLF to each, so an empty block means
  // the writer produced no text at all.
  std::vector<std::string> block;
};

// Uses the component fixture's library loading and text capture, with PatternCase parameters.
class AttachedPatternTest : public ComponentTest, public ::testing::WithParamInterface<PatternCase> {};

// Builds a one-part component with c.pins pins and the given models, writes its attached pattern
// from the collected library pins and compares the captured text.
TEST_P(AttachedPatternTest, Block) {
  const PatternCase& c = GetParam();
  std::string pins;
  const char* designators[] = {"1", "2", "3"};
  for (int i = 0; i < c.pins; ++i)
    pins += std::string(i ? "," : "") + R"({"type": "pin", "ownerPart": 1, "designator": ")" + designators[i] + "\"}";
  LoadLibrary(R"({"type": "component", "libraryName": "U", "objects": [)" + pins + R"(], "models": [)" + c.models +
              "]}");
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  // PinNumber is set to 7, yet every expected numPads equals the pin count, so the block does not
  // take its pad count from this field.
  state_.PinNumber = 7;
  morix::WriteAttachedPattern(state_, *component, morix::CollectLibraryPins(*component));
  std::string expected;
  for (const std::string& line : c.block) expected += line + "\r\n";
  EXPECT_EQ(Text(), expected) << c.what;
}

// Shared opening of each expected block. The pattern number is always 1 and the name follows it in
// upper case ("so-14" becomes "SO-14", "first" becomes "FIRST").
const std::string kHead = "    (attachedPattern (patternNum 1) (patternName ";

// Only a model marked current and of a kind the writer accepts is used. Lowercase "pcblib" and
// "SIM" are skipped, while the first qualifying link wins, VELTLIB before PCBLIB. An invalid map,
// or one naming pads beyond its entries, falls back to pin order. Entries beyond the pins are
// dropped, and a model without a map writes an empty padPinMap. The lambda names instances Case0,
// Case1 and so on, because the descriptions are not valid test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttachedPatternTest,
    ::testing::Values(
        PatternCase{"no current footprint link",
                    R"j({"modelKind": "PCBLIB", "modelName": "SO14"}, {"modelKind": "SIM", "modelName": "X",
                        "current": true}, {"modelKind": "pcblib", "modelName": "SO8", "current": true})j",
                    1,
                    {}},
        PatternCase{"the first of two current links",
                    R"j({"modelKind": "VELTLIB", "modelName": "first", "current": true, "pinMap": "(1:1)"},
                       {"modelKind": "PCBLIB", "modelName": "second", "current": true})j",
                    1,
                    {kHead + "\"FIRST\")", "      (numPads 1)", "      (padPinMap",
                     "        (padNum  1) (compPinRef \"1\")", "      )", "    )"}},
        PatternCase{"pads as mapped",
                    R"j({"modelKind": "PCBLIB", "modelName": "so-14", "current": true, "pinMap": "(1:1),(2:3),(3:2)"})j",
                    3,
                    {kHead + "\"SO-14\")", "      (numPads 3)", "      (padPinMap", "        (padNum  1) (compPinRef \"1\")",
                     "        (padNum  3) (compPinRef \"2\")", "        (padNum  2) (compPinRef \"3\")", "      )",
                     "    )"}},
        PatternCase{"a pad beyond the entries",
                    R"j({"modelKind": "PCBLIB", "modelName": "P", "current": true, "pinMap": "(1:1),(2:4)"})j",
                    2,
                    {kHead + "\"P\")", "      (numPads 2)", "      (padPinMap", "        (padNum  1) (compPinRef \"1\")",
                     "        (padNum  2) (compPinRef \"2\")", "      )", "    )"}},
        PatternCase{"more entries than pins",
                    R"j({"modelKind": "PCBLIB", "modelName": "P", "current": true,
                        "pinMap": "(1:1),(2:2),(3:3),(4:4)"})j",
                    3,
                    {kHead + "\"P\")", "      (numPads 3)", "      (padPinMap", "        (padNum  1) (compPinRef \"1\")",
                     "        (padNum  2) (compPinRef \"2\")", "        (padNum  3) (compPinRef \"3\")", "      )",
                     "    )"}},
        PatternCase{"a letter in the map: pads in pin order",
                    R"j({"modelKind": "PCBLIB", "modelName": "P", "current": true, "pinMap": "(A1:1),(A2:2)"})j",
                    3,
                    {kHead + "\"P\")", "      (numPads 3)", "      (padPinMap", "        (padNum  1) (compPinRef \"1\")",
                     "        (padNum  2) (compPinRef \"2\")", "        (padNum  3) (compPinRef \"3\")", "      )",
                     "    )"}},
        PatternCase{"an empty map",
                    R"j({"modelKind": "PCBLIB", "modelName": "P", "current": true})j",
                    2,
                    {kHead + "\"P\")", "      (numPads 2)", "      (padPinMap", "      )", "    )"}},
        PatternCase{"no pins",
                    R"j({"modelKind": "PCBLIB", "modelName": "P", "current": true, "pinMap": "(1:1)"})j",
                    0,
                    {kHead + "\"P\")", "      (numPads 0)", "      (padPinMap", "      )", "    )"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- Component definitions -------------------------------------------------------

class CompDefTest : public ComponentTest {
 protected:
  // The symbols first, as the library writer does, then the definition.
  std::string Definition(const std::string& name, bool symbolsFirst = true) {
    // Always takes the first component loaded by the test.
    kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
    // Writing the symbols first fills the state with the symbol names that the attachedSymbol
    // lines then refer to.
    if (symbolsFirst) morix::WriteComponentSymbols(state_, name, *component);
    // Drops the symbol text, so Text() below returns only the compDef block.
    sink_.Clear();
    // The result is discarded; the later LogLines checks expect only what WriteCompDef logs, such
    // as the rename warning.
    LogLines();
    morix::WriteCompDef(state_, name, *component);
    return Text();
  }
};

// The complete expected definition of a one-part, three-pin gate with a current PCBLIB link and an
// identity pin map.
TEST_F(CompDefTest, TheNand2Example) {
  LoadLibrary(R"j({"type": "component", "libraryName": "nand2", "objects": [
      {"type": "pin", "ownerPart": 1, "designator": "1", "name": "A", "electricalType": "input"},
      {"type": "pin", "ownerPart": 1, "designator": "2", "name": "B", "electricalType": "input"},
      {"type": "pin", "ownerPart": 1, "designator": "3", "name": "Y", "electricalType": "output"}],
      "models": [{"modelKind": "PCBLIB", "modelName": "SO14", "current": true, "pinMap": "(1:1),(2:2),(3:3)"}]})j");
  // The name goes upper case. Pins keep their order, with symPinNum counting within the part. The
  // attached symbol keeps the original lowercase name from the symbol writer, with the part number
  // and N for normal appended.
  EXPECT_EQ(Definition("nand2"),
            CrLf({"  (compDef \"NAND2\"",
                  "    (originalName \"NAND2\")",
                  "    (compHeader",
                  "      (sourceLibrary \"\")",
                  "      (compType Normal)",
                  "      (numPins 3)",
                  "      (numParts 1)",
                  "      (composition Homogeneous)",
                  "      (alts (ieeeAlt False) (deMorganAlt False) )",
                  "      (refDesPrefix \"U\")",
                  "    )",
                  "    (compPin \"1\" (pinName \"A\") (partNum 1) (symPinNum 1) (gateEq 0) (pinEq 0) (pinType Input) )",
                  "    (compPin \"2\" (pinName \"B\") (partNum 1) (symPinNum 2) (gateEq 0) (pinEq 0) (pinType Input) )",
                  "    (compPin \"3\" (pinName \"Y\") (partNum 1) (symPinNum 3) (gateEq 0) (pinEq 0) (pinType Output) )",
                  "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"nand2_1_N\") )",
                  "    (attachedPattern (patternNum 1) (patternName \"SO14\")",
                  "      (numPads 3)",
                  "      (padPinMap",
                  "        (padNum  1) (compPinRef \"1\")",
                  "        (padNum  2) (compPinRef \"2\")",
                  "        (padNum  3) (compPinRef \"3\")",
                  "      )",
                  "    )",
                  "  )"}));
  // The case change is reported once, with the old and the new name.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"W: Component [nand2] changed to [NAND2]"}));
}

// The cut turns the escaping backslash into '_'; the quote it leaves bare is
// escaped again, as in the netlist's compRef that refers to the definition.
TEST_F(CompDefTest, ANameWithADoubleQuoteStaysWellFormed) {
  // The JSON escape gives the library name a"b with a real double quote in it.
  LoadLibrary(R"({"type": "component", "libraryName": "a\"b", "objects": []})");
  const std::string text = Definition("a\"b");
  // Compared only up to the header. The quote appears escaped in both compDef and originalName, so
  // the quoted string still closes where it should.
  EXPECT_EQ(text.substr(0, text.find("    (compHeader")), CrLf({"  (compDef \"A_\\\"B\"", "    (originalName \"A_\\\"B\")"}));
  // The log shows the names unescaped, with the quote bare.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"W: Component [a\"b] changed to [A_\"B]"}));
}

struct HeaderCase {
  // Label shown on failure.
  const char* what;
  // Spliced after "libraryName", so it must begin with a comma-free member list and needs no
  // leading comma.
  const char* component;  // JSON members after the library name
  const char* name;
  // Each must appear as a whole line, ending in CRLF; an entry with inner CRLFs also fixes the
  // order of several lines.
  std::vector<std::string> expected;  // lines that must be in the definition
  // Substrings that must not appear anywhere in the definition.
  std::vector<std::string> absent;    // texts that must not be
  // The exact warnings expected, in order; an empty list means no warning at all.
  std::vector<std::string> log;
  // Symbol names taken as written instead of writing the symbols first.
  std::vector<std::string> written = {};
};

// Adds HeaderCase parameters to the definition helper.
class CompDefHeaderTest : public CompDefTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CompDefHeaderTest, Definition) {
  const HeaderCase& c = GetParam();
  LoadLibrary(std::string(R"({"type": "component", "libraryName": ")") + c.name + "\", " + c.component + "}");
  // Records these names as already written, so the attachedSymbol lines can be checked without
  // running the symbol writer.
  for (const std::string& name : c.written) state_.WrittenSymbolNames.Add(name);
  // Symbols are written first only when the case lists no names of its own, so the two sources
  // never mix.
  const std::string text = Definition(c.name, /*symbolsFirst=*/c.written.empty());
  // Appending CRLF stops a line from matching as the prefix of a longer one.
  for (const std::string& line : c.expected) EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << c.what << ": " << line << "\n" << text;
  for (const std::string& part : c.absent) EXPECT_EQ(text.find(part), std::string::npos) << c.what << ": " << part;
  EXPECT_EQ(LogLines(), c.log) << c.what;
}

// A 40-character name is cut to the 30 characters shown. For kind 2, one pin gives SheetConnector,
// several give Power and none gives Normal. Swap groups that differ only in case ("A" and "a")
// list no compPin lines at all, though numPins and numPads still count 2. Common pins come first:
// a power pin gets part 0 and the others -1, a backslash in a pin name becomes "~", and pins
// sharing a swap group get gateEq 1. A pin of a missing part counts in numPins but gets no compPin
// and a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompDefHeaderTest,
    ::testing::Values(
        HeaderCase{"a name with a blank", R"("objects": [{"type": "line", "ownerPart": 1}])", "my part",
                   {"  (compDef \"MY_PART\"", "    (originalName \"MY_PART\")",
                    "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"my_part_1_N\") )"},
                   {},
                   {"W: Component [my part] changed to [MY_PART]"}},
        HeaderCase{"a name of 40 characters", R"("objects": [])", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN",
                   {"  (compDef \"ABCDEFGHIJKLMNOPQRSTUVWXYZAB44\""},
                   {},
                   {"W: Component [abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN] changed to "
                    "[ABCDEFGHIJKLMNOPQRSTUVWXYZAB44]"}},
        HeaderCase{"kind 2, one pin", R"("componentKind": 2, "objects": [{"type": "pin", "ownerPart": 1}])", "C",
                   {"      (compType SheetConnector)", "      (numPins 1)"},
                   {},
                   {}},
        HeaderCase{"kind 2, three pins", R"("componentKind": 2, )" "\"objects\": [{\"type\": \"pin\"}, "
                   "{\"type\": \"pin\"}, {\"type\": \"pin\"}]", "C",
                   {"      (compType Power)", "      (numPins 3)"},
                   {},
                   {}},
        HeaderCase{"kind 2, no pins", R"("componentKind": 2)", "C", {"      (compType Normal)", "      (numPins 0)"}, {}, {}},
        HeaderCase{"two parts, a pin each",
                   R"("partCount": 2, "objects": [{"type": "pin", "ownerPart": 1, "designator": "1"},
                       {"type": "pin", "ownerPart": 2, "designator": "2"}])",
                   "U",
                   {"      (numParts 2)", "      (composition Heterogeneous)",
                    "    (compPin \"1\" (partNum 1) (symPinNum 1) (gateEq 0) (pinEq 0) (pinType Passive) )",
                    "    (compPin \"2\" (partNum 2) (symPinNum 1) (gateEq 0) (pinEq 0) (pinType Passive) )",
                    "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"U_1_N\") )",
                    "    (attachedSymbol (partNum 2) (altType Normal) (symbolName \"U_2_N\") )"},
                   {},
                   {}},
        HeaderCase{"no alternate record and three display modes", R"("displayModeCount": 3)", "U",
                   {"      (alts (ieeeAlt True) (deMorganAlt True) )",
                    "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"U_1_N\") )",
                    "    (attachedSymbol (partNum 1) (altType IEEE) (symbolName \"U_1_I\") )",
                    "    (attachedSymbol (partNum 1) (altType DeMorgan) (symbolName \"U_1_D\") )"},
                   {},
                   {},
                   {"U_1_N", "U_1_I", "U_1_D"}},
        HeaderCase{"no display modes: mode 0 still attached", R"("displayModeCount": 0)", "U",
                   {"      (alts (ieeeAlt False) (deMorganAlt False) )",
                    "    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"U_1_N\") )"},
                   {"altType IEEE"},
                   {},
                   {"U_1_N"}},
        // The attached symbols follow the parts, also one that got no symbol.
        HeaderCase{"a part without a symbol is still attached",
                   R"("partCount": 2, "objects": [{"type": "line", "ownerPart": 2}])", "U",
                   {"    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"U_1_N\") )",
                    "    (attachedSymbol (partNum 2) (altType Normal) (symbolName \"U_2_N\") )"},
                   {},
                   {}},
        HeaderCase{"swap groups that fail: no pins listed",
                   R"("partCount": 2, "objects": [{"type": "pin", "ownerPart": 1, "partSwapId": "A", "pinSwapId": "1"},
                       {"type": "pin", "ownerPart": 2, "partSwapId": "a", "pinSwapId": "1"}],
                       "models": [{"modelKind": "PCBLIB", "modelName": "P", "current": true}])",
                   "U",
                   {"      (numPins 2)", "    (attachedSymbol (partNum 2) (altType Normal) (symbolName \"U_2_N\") )",
                    "      (numPads 2)"},
                   {"compPin"},
                   {}},
        HeaderCase{"common pins first, power with part 0, others -1; swap groups numbered",
                   R"("partCount": 2, "objects": [
                       {"type": "pin", "ownerPart": 1, "designator": "1", "name": "A", "partSwapId": "G",
                        "pinSwapId": "1", "electricalType": "input"},
                       {"type": "pin", "ownerPart": 2, "designator": "2", "name": "A", "partSwapId": "G",
                        "pinSwapId": "1", "electricalType": "input"},
                       {"type": "pin", "ownerPart": 0, "designator": "14", "name": "VCC", "electricalType": "power"},
                       {"type": "pin", "ownerPart": 0, "designator": "7", "name": "N\\C", "electricalType": 9}])",
                   "U",
                   {"    (compPin \"14\" (pinName \"VCC\") (partNum 0) (symPinNum 0) (gateEq 0) (pinEq 0) "
                    "(pinType Power) )\r\n"
                    "    (compPin \"7\" (pinName \"~N~C\") (partNum -1) (symPinNum 0) (gateEq 0) (pinEq 0) (pinType ) )\r\n"
                    "    (compPin \"1\" (pinName \"A\") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 0) (pinType Input) )\r\n"
                    "    (compPin \"2\" (pinName \"A\") (partNum 2) (symPinNum 1) (gateEq 1) (pinEq 0) (pinType Input) )"},
                   {},
                   {}},
        HeaderCase{"a designator that would not read back is escaped",
                   R"("objects": [{"type": "pin", "ownerPart": 1, "designator": "1\""}])", "U",
                   {"    (compPin \"1\\\"\" (partNum 1) (symPinNum 1) (gateEq 0) (pinEq 0) (pinType Passive) )"},
                   {},
                   {}},
        HeaderCase{"a pin of a part the component lacks",
                   R"("objects": [{"type": "pin", "ownerPart": 1, "designator": "1"},
                                  {"type": "pin", "ownerPart": 3, "designator": "9"}])",
                   "U",
                   {"      (numPins 2)", "    (compPin \"1\" (partNum 1) (symPinNum 1) (gateEq 0) (pinEq 0) (pinType Passive) )"},
                   {"compPin \"9\""},
                   {"W: Pin [9] of component [U] belongs to part [3], which the component does not have"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Definition is called without writing symbols, so only the registered power port symbol can make
// the type Power.
TEST_F(CompDefTest, APowerPortSymbolOfTheSameNameMakesItAPowerComponent) {
  LoadLibrary(R"({"type": "component", "libraryName": "VCC"})");
  // Registered in lower case against the component "VCC", so the match between the two names
  // ignores case.
  state_.PowerPortSymbols.Add("vcc", std::make_unique<morix::TPPSymbolDef>());
  EXPECT_NE(Definition("VCC", false).find("      (compType Power)\r\n"), std::string::npos);
}

// Two parts share the swap group "1", and only display mode 1 has drawings. This checks that both
// parts attach to the symbols named after part 1, and that only Normal and IEEE are attached.
TEST_F(CompDefTest, AttachedSymbolsFollowTheSymbolsWritten) {
  // Equal gates share the symbol named after their group; only the modes that
  // got symbols are attached.
  LoadLibrary(R"({"type": "component", "libraryName": "74HC00", "partCount": 2, "displayModeCount": 3, "objects": [
      {"type": "pin", "ownerPart": 1, "partSwapId": "1", "pinSwapId": "A", "designator": "1"},
      {"type": "pin", "ownerPart": 2, "partSwapId": "1", "pinSwapId": "A", "designator": "2"},
      {"type": "line", "ownerPart": 1, "ownerDisplayMode": 1}, {"type": "line", "ownerPart": 2, "ownerDisplayMode": 1}]})");
  const std::string text = Definition("74HC00");
  // displayModeCount is 3, but only mode 1 got items, so ieeeAlt is True and deMorganAlt False.
  EXPECT_NE(text.find(CrLf({"      (alts (ieeeAlt True) (deMorganAlt False) )"})), std::string::npos);
  // Part 2 reuses the part 1 names "74HC00_1_N" and "74HC00_1_I", and no DeMorgan symbol is
  // attached to either part.
  EXPECT_NE(text.find(CrLf({"    (attachedSymbol (partNum 1) (altType Normal) (symbolName \"74HC00_1_N\") )",
                            "    (attachedSymbol (partNum 1) (altType IEEE) (symbolName \"74HC00_1_I\") )",
                            "    (attachedSymbol (partNum 2) (altType Normal) (symbolName \"74HC00_1_N\") )",
                            "    (attachedSymbol (partNum 2) (altType IEEE) (symbolName \"74HC00_1_I\") )"})),
            std::string::npos)
      << text;
}

}  // namespace

// Component model records: part lists, swap data, pin numbers,
// the pins of one display mode.
#include "components/component_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_text.h"
#include "host/sch_server.h"
#include "plugin/component_fixture.h"

namespace {

using morixtest::ComponentTest;

// One pin of the generated component: owner part, part and pin swap ids, and designator (the pin
// name becomes "N" plus the designator). It also holds location and electrical type; the type
// defaults to 4.
struct PinSpec {
  int part;
  const char* partSwap;
  const char* pinSwap;
  const char* des;
  int x = 0, y = 0;
  int type = 4;
};

// A library component with the given pins.
std::string ComponentJson(const std::string& name, int partCount, const std::vector<PinSpec>& pins) {
  // Pins become nested objects joined by commas, so an empty pin vector gives "objects": [].
  std::string json = R"({"type": "component", "libraryName": ")" + name +
                     R"(", "partCount": )" + std::to_string(partCount) + R"(, "objects": [)";
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const PinSpec& p = pins[i];
    if (i) json += ",";
    json += R"({"type": "pin", "ownerPart": )" + std::to_string(p.part) + R"(, "partSwapId": ")" + p.partSwap +
            R"(", "pinSwapId": ")" + p.pinSwap + R"(", "designator": ")" + p.des + R"(", "name": "N)" + p.des +
            R"(", "location": [)" + std::to_string(p.x) + "," + std::to_string(p.y) +
            R"(], "electricalType": )" + std::to_string(p.type) + "}";
  }
  return json + "]}";
}

// The part list after collecting, checking and numbering:
// "ok|0:[]|1:[G] 1/1/1/1/t1 ..." with designator/PartNum/SymPinNum/GateEq/type.
std::string Summary(bool ok, const morix::TPartList& list) {
  // Entry i is written as "|i:[SwapGroup]" followed by its pins in list order. Entry 0, which
  // holds the part-0 (common) pins, therefore always appears, even when it is empty.
  std::string text = ok ? "ok" : "failed";
  for (std::size_t i = 0; i < list.size(); ++i) {
    text += "|" + std::to_string(i) + ":[" + list[i]->SwapGroup + "]";
    for (const auto& pin : list[i]->Pins)
      text += " " + pin->Designator + "/" + std::to_string(pin->PartNum) + "/" + std::to_string(pin->SymPinNum) +
              "/" + std::to_string(pin->GateEq) + "/t" + std::to_string(pin->PinType);
  }
  return text;
}

// what labels the case in failure messages; expected is the exact Summary string.
struct SwapCase {
  const char* what;
  int partCount;
  std::vector<PinSpec> pins;
  const char* expected;
};

class SwapDataTest : public ComponentTest, public ::testing::WithParamInterface<SwapCase> {};

// The order under test: a part list sized by the component's part count, pins collected into it,
// swap data checked, and numbering only when the check passes. In the failing cases PartNum is set
// but SymPinNum and GateEq stay 0. No case may write to the log.
TEST_P(SwapDataTest, CollectCheckAndNumber) {
  const SwapCase& c = GetParam();
  LoadLibrary(ComponentJson("U", c.partCount, c.pins));
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  morix::TPartList list = morix::MakePartList(component->GetPartCount());
  morix::CollectComponentPins(list, *component);
  const bool ok = morix::CheckSwapData(list);
  if (ok) morix::AssignPinNumbers(list);
  EXPECT_EQ(Summary(ok, list), c.expected) << c.what;
  EXPECT_TRUE(LogLines().empty());
}

// GateEq numbers each distinct swap group in part order, so groups G, H, G give 1, 2, 1. SymPinNum
// counts pins within a part from 1. In the re-ordering case, part 2's pins are put in part 1's pin
// swap id order X, Y, so designator 4 comes before 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapDataTest,
    ::testing::Values(
        SwapCase{"no swap data", 2, {{1, "", "", "1"}, {2, "", "", "2"}}, "ok|0:[]|1:[] 1/1/1/0/t1|2:[] 2/2/1/0/t1"},
        SwapCase{"\"0\" reads as empty", 2, {{1, "0", "", "1"}, {2, "0", "", "2"}},
                 "ok|0:[]|1:[] 1/1/1/0/t1|2:[] 2/2/1/0/t1"},
        SwapCase{"groups pair up ignoring case, match exactly", 2, {{1, "A", "X", "1"}, {2, "a", "X", "2"}},
                 "failed|0:[]|1:[A] 1/1/0/0/t1|2:[a] 2/2/0/0/t1"},
        SwapCase{"re-ordered to the first part's pin swap ids",
                 2,
                 {{1, "G", "X", "1"}, {1, "G", "Y", "2"}, {2, "G", "Y", "3"}, {2, "G", "X", "4"}},
                 "ok|0:[]|1:[G] 1/1/1/1/t1 2/1/2/1/t1|2:[G] 4/2/1/1/t1 3/2/2/1/t1"},
        SwapCase{"a pin without pin swap id in a group", 1, {{1, "G", "X", "1"}, {1, "G", "", "2"}},
                 "failed|0:[]|1:[G] 1/1/0/0/t1 2/1/0/0/t1"},
        SwapCase{"pins of one part in two groups", 1, {{1, "G", "X", "1"}, {1, "H", "Y", "2"}},
                 "failed|0:[]|1:[G] 1/1/0/0/t1 2/1/0/0/t1"},
        SwapCase{"groups G, H, G", 3, {{1, "G", "1", "1"}, {2, "H", "1", "2"}, {3, "G", "1", "3"}},
                 "ok|0:[]|1:[G] 1/1/1/1/t1|2:[H] 2/2/1/2/t1|3:[G] 3/3/1/1/t1"},
        SwapCase{"unequal pin counts in a group", 2, {{1, "G", "1", "1"}, {2, "G", "1", "2"}, {2, "G", "2", "3"}},
                 "failed|0:[]|1:[G] 1/1/0/0/t1|2:[G] 2/2/0/0/t1 3/2/0/0/t1"},
        SwapCase{"a re-ordering before a failure stays",
                 3,
                 {{1, "G", "X", "1"}, {1, "G", "Y", "2"}, {2, "G", "Y", "3"}, {2, "G", "X", "4"}, {3, "G", "Z", "5"},
                  {3, "G", "Y", "6"}},
                 "failed|0:[]|1:[G] 1/1/0/0/t1 2/1/0/0/t1|2:[G] 4/2/0/0/t1 3/2/0/0/t1|3:[G] 5/3/0/0/t1 6/3/0/0/t1"},
        SwapCase{"electrical types",
                 1,
                 {{1, "", "", "a", 0, 0, 0},
                  {1, "", "", "b", 0, 0, 1},
                  {1, "", "", "c", 0, 0, 2},
                  {1, "", "", "d", 0, 0, 3},
                  {1, "", "", "e", 0, 0, 4},
                  {1, "", "", "f", 0, 0, 5},
                  {1, "", "", "g", 0, 0, 6},
                  {1, "", "", "h", 0, 0, 7},
                  {1, "", "", "i", 0, 0, 9}},
                 "ok|0:[]|1:[] a/1/1/0/t2 b/1/2/0/t4 c/1/3/0/t3 d/1/4/0/t5 e/1/5/0/t1 f/1/6/0/t9 g/1/7/0/t6 "
                 "h/1/8/0/t10 i/1/9/0/t0"},
        SwapCase{"common pins: power 0, other -1, never numbered",
                 1,
                 {{0, "", "", "V", 0, 0, 7}, {0, "", "", "C", 0, 0, 4}, {1, "", "", "1"}},
                 "ok|0:[] V/0/0/0/t10 C/-1/0/0/t1|1:[] 1/1/1/0/t1"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// With a part count of 1, pins owned by parts 2 and -1 fall outside the list and are left out.
// Because reportStrayPins is set, each of them produces a warning naming the pin, the component
// and the part.
TEST_F(ComponentTest, APinOfAPartTheComponentDoesNotHaveStaysOut) {
  LoadLibrary(ComponentJson("U", 1, {{1, "", "", "1"}, {2, "", "", "2"}, {-1, "", "", "3"}}));
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  morix::TPartList list = morix::MakePartList(1);
  morix::CollectComponentPins(list, *component, /*reportStrayPins=*/true);
  EXPECT_EQ(Summary(morix::CheckSwapData(list), list), "ok|0:[]|1:[] 1/1/0/0/t1");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "W: Pin [2] of component [U] belongs to part [2], which the component does not have",
                            "W: Pin [3] of component [U] belongs to part [-1], which the component does not have"}));
  // Unreported by default.
  morix::TPartList again = morix::MakePartList(1);
  // Without the flag, the same stray pins are dropped without a warning.
  morix::CollectComponentPins(again, *component);
  // LogLines opened a fresh log, so this call sees only what the second collection wrote.
  EXPECT_TRUE(LogLines().empty());
}

// The component is placed on the sheet, not held in the library. Both collectors find no pins
// there, so every entry of the two-part list stays empty.
TEST_F(ComponentTest, AComponentOutsideALibraryHasNoPins) {
  LoadLibrary("", ComponentJson("U", 2, {{1, "G", "1", "1"}, {2, "H", "1", "2"}}));
  kivo::Ref<kivo::ISch_Component> component = SheetComponent(0);
  EXPECT_TRUE(morix::CollectLibraryPins(*component).empty());
  morix::TPartList list = morix::MakePartList(2);
  morix::CollectComponentPins(list, *component);
  EXPECT_EQ(Summary(morix::CheckSwapData(list), list), "ok|0:[]|1:[]|2:[]");
}

// The first call succeeds and leaves both display flags false. Then a fault plan makes the host's
// iterator FirstObject call throw, and the flags must still read false afterwards. The plan is
// reset to an empty one right after the throw.
TEST_F(ComponentTest, DisplayFlagsAreRestoredAlsoWhenTheWalkFails) {
  LoadLibrary(ComponentJson("U", 1, {{1, "", "", "1"}}));
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  kivo::Ref<kivo::ISch_Lib> library = Library();
  EXPECT_EQ(morix::CollectLibraryPins(*component).size(), 1u);
  EXPECT_FALSE(library->GetLibraryDisplayFlag());
  EXPECT_FALSE(component->GetPinDisplayFlag());
  refhost::FaultPlan plan;
  plan.operation = "ISch_Iterator.FirstObject";
  refhost::Runtime::Get().SetFaultPlan(plan);
  EXPECT_THROW(morix::CollectLibraryPins(*component), kivo::EHostError);
  refhost::Runtime::Get().SetFaultPlan({});
  EXPECT_FALSE(library->GetLibraryDisplayFlag());
  EXPECT_FALSE(component->GetPinDisplayFlag());
}

// Five objects: two lines, a pin, a rectangle and the designator. Part 1, mode 0 counts its line,
// rectangle and designator (3). The pin counts only for mode 1, the part-0 line only when part 0
// is asked for, and a null list gives 0.
TEST_F(ComponentTest, CountPartObjectsCountsOnlyThePartAndMode) {
  LoadLibrary(R"({"type": "component", "libraryName": "U", "partCount": 2, "objects": [
      {"type": "line", "ownerPart": 1}, {"type": "line", "ownerPart": 0},
      {"type": "pin", "ownerPart": 1, "ownerDisplayMode": 1}, {"type": "rectangle", "ownerPart": 1}],
      "designator": {"text": "U?", "ownerPart": 1}})");
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  const morix::THandleList objects = morix::CollectComponentObjects(*component);
  EXPECT_EQ(objects.size(), 5u);  // the designator is a graphic object too
  EXPECT_EQ(morix::CountPartObjects(1, 0, &objects), 3);
  EXPECT_EQ(morix::CountPartObjects(1, 1, &objects), 1);
  EXPECT_EQ(morix::CountPartObjects(2, 0, &objects), 0);
  EXPECT_EQ(morix::CountPartObjects(0, 0, &objects), 1);
  EXPECT_EQ(morix::CountPartObjects(1, 0, nullptr), 0);
}

// Five pins belong to mode 0 (p4 is mode 1). p2 is dropped as a repeat of p1, leaving p1, p3, p5
// and p6 in that order; p3 stays because its length differs from p1's.
TEST_F(ComponentTest, PinListOfAModeDropsDuplicatesAndMarksSkips) {
  LoadLibrary(R"({"type": "component", "libraryName": "U", "partCount": 2, "objects": [
      {"type": "pin", "id": "p1", "designator": "1", "ownerPart": 1, "location": [0, 0], "length": 20},
      {"type": "pin", "id": "p2", "designator": "1", "ownerPart": 2, "location": [0, 0], "length": 20},
      {"type": "pin", "id": "p3", "designator": "1", "ownerPart": 1, "location": [0, 0], "length": 30},
      {"type": "pin", "id": "p4", "designator": "2", "ownerPart": 1, "ownerDisplayMode": 1},
      {"type": "pin", "id": "p5", "designator": "V", "ownerPart": 0, "hidden": true, "hiddenNetName": "VCC",
       "electricalType": "power"},
      {"type": "pin", "id": "p6", "designator": "G", "ownerPart": 0, "hidden": true, "hiddenNetName": "",
       "electricalType": "power"}]})");
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  morix::TPinListEx list(component, 0);
  ASSERT_EQ(list.Count(), 4);
  std::string text;
  for (int i = 0; i < list.Count(); ++i)
    text += list.Pins.Strings(static_cast<std::size_t>(i)) + "/" + std::to_string(list.OwnerPartAt(i)) + "/" +
            (list.WrapperAt(i)->Skip ? "skip" : "write") + " ";
  // p2 repeats p1 (same designator, place, length, orientation, hidden
  // settings): it is dropped, and p1 is marked.
  EXPECT_EQ(text, "1/1/skip 1/1/write V/0/skip G/0/write ");
  // Out-of-range indexes on either side give 0, a null wrapper or owner part -1 rather than
  // failing.
  EXPECT_EQ(list.PinHandleAt(4), 0);
  EXPECT_EQ(list.WrapperAt(-1), nullptr);
  EXPECT_EQ(list.OwnerPartAt(4), -1);
  // Display mode 1 holds only p4.
  morix::TPinListEx ieee(component, 1);
  EXPECT_EQ(ieee.Count(), 1);
}

// Only whole decimal text with at most one leading sign is read. Empty text, spaces, fractions,
// stray characters, a bare or doubled sign, the 11-digit value and "0" itself all give 0, so 0
// also serves as the failure result.
TEST(IntegerValueTest, WholeDecimalTextsOnly) {
  EXPECT_EQ(morix::IntegerValue("12"), 12);
  EXPECT_EQ(morix::IntegerValue("-3"), -3);
  EXPECT_EQ(morix::IntegerValue("+4"), 4);
  for (const char* text : {"", "0", "x1", "1x", "1.5", " 2", "+", "-", "+-1", "99999999999"})
    EXPECT_EQ(morix::IntegerValue(text), 0) << text;
}

}  // namespace

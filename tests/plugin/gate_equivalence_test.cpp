// Gate equivalence groups.
#include "components/gate_equivalence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sch_server.h"
#include "plugin/component_fixture.h"

namespace {

using morixtest::ComponentTest;

// One pin: its owning part, the swap-group and pin-swap keys, its location, and its length and
// electrical type, which default to 10 and 4 so most rows give only the first five values.
struct GatePin {
  int part;
  const char* partSwap;
  const char* pinSwap;
  int x, y;
  int length = 10;
  int type = 4;
};

// Builds the library JSON of one component; pins get designators "1", "2" and so on in list order.
std::string ComponentJson(const std::string& name, int partCount, const std::vector<GatePin>& pins) {
  std::string json = R"({"type": "component", "libraryName": ")" + name + R"(", "partCount": )" +
                     std::to_string(partCount) + R"(, "objects": [)";
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const GatePin& p = pins[i];
    // A comma only between items, never before the first.
    if (i) json += ",";
    json += R"({"type": "pin", "designator": ")" + std::to_string(i + 1) + R"(", "ownerPart": )" +
            std::to_string(p.part) + R"(, "partSwapId": ")" + p.partSwap + R"(", "pinSwapId": ")" + p.pinSwap +
            R"(", "location": [)" + std::to_string(p.x) + "," + std::to_string(p.y) + R"(], "length": )" +
            std::to_string(p.length) + R"(, "electricalType": )" + std::to_string(p.type) + "}";
  }
  // Closes the objects list and the component object.
  return json + "]}";
}

// "1,2=U_1_N/U_1_I/U_1_D; 3=..."
std::string Groups(const morix::TCompGateEq& gateEq) {
  std::string text;
  for (std::size_t i = 0; i < gateEq.Groups.Count(); ++i) {
    // Objects(i) pairs with Strings(i): the group's parts as text and its three symbol names.
    const morix::TSymbolNamesEq* names = gateEq.Groups.Objects(i);
    if (i) text += "; ";
    text += gateEq.Groups.Strings(i) + "=" + names->NormalName + "/" + names->IeeeName + "/" + names->DeMorganName;
  }
  return text;
}

// Which of the two builders a row exercises.
enum class Builder { SwapGroups, Geometry };

// One row: a label, the builder, the component's name, part count and pins, the builder's expected
// return and the expected text of Groups.
struct GateCase {
  const char* what;
  Builder builder;
  std::string name;
  int partCount;
  std::vector<GatePin> pins;
  bool built;
  const char* groups;
};

class GateEqTest : public ComponentTest, public ::testing::WithParamInterface<GateCase> {};

// Each row loads its component into a library and checks both the builder's result and the groups
// it leaves.
TEST_P(GateEqTest, Groups) {
  const GateCase& c = GetParam();
  LoadLibrary(ComponentJson(c.name, c.partCount, c.pins));
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  morix::TCompGateEq gateEq;
  bool built = false;
  // The swap-group builder needs a part list filled from the component's pins and accepted by
  // CheckSwapData first; a rejection stops the row before building.
  if (c.builder == Builder::SwapGroups) {
    morix::TPartList list = morix::MakePartList(c.partCount);
    morix::CollectComponentPins(list, *component);
    ASSERT_TRUE(morix::CheckSwapData(list)) << c.what;
    built = morix::BuildGateEqFromSwapGroups(component.get(), list, gateEq);
  } else {
    // The geometry builder works from handles of the component's objects instead of a part list.
    const morix::THandleList objects = morix::CollectComponentObjects(*component);
    built = morix::BuildGateEqFromGeometry(component.get(), &objects, gateEq);
  }
  EXPECT_EQ(built, c.built) << c.what;
  EXPECT_EQ(Groups(gateEq), c.groups) << c.what;
}

const std::string kLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 characters

// Groups are numbered from 1 in the order they are made, and that number, not a part number, goes
// into the names: "10,11" is named U_1. Swap-group rows join the parts of one group only when
// their pins also line up, in any order: part 3 of 74HC00 lists B before A and still joins, while
// moved pins keep the parts of "U" apart. Geometry rows join on equal non-negative keys wherever
// the pins are, compared exactly; empty keys join when a pin matches in location, length and
// electrical type.
INSTANTIATE_TEST_SUITE_P(
    Cases, GateEqTest,
    ::testing::Values(
        GateCase{"four equal gates",
                 Builder::SwapGroups,
                 "74HC00",
                 4,
                 {{1, "1", "A", 0, 0},
                  {1, "1", "B", 0, 100},
                  {2, "1", "A", 0, 0},
                  {2, "1", "B", 0, 100},
                  {3, "1", "B", 0, 100},
                  {3, "1", "A", 0, 0},
                  {4, "1", "A", 0, 0},
                  {4, "1", "B", 0, 100}},
                 true,
                 "1,2,3,4=74HC00_1_N/74HC00_1_I/74HC00_1_D"},
        GateCase{"no swap data", Builder::SwapGroups, "U", 2, {{1, "", "", 0, 0}, {2, "", "", 0, 0}}, true,
                 "1=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"same group, part 2's pins moved",
                 Builder::SwapGroups,
                 "U",
                 2,
                 {{1, "1", "A", 0, 0}, {2, "1", "A", 0, 100}},
                 true,
                 "1=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"groups G, H, G",
                 Builder::SwapGroups,
                 "U",
                 3,
                 {{1, "G", "A", 0, 0}, {2, "H", "A", 0, 0}, {3, "G", "A", 0, 0}},
                 true,
                 "1,3=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"long library names are shortened", Builder::SwapGroups, kLong, 1, {{1, "", "", 0, 0}}, true,
                 "1=ABCDEFGHIJKLMNOPQRSTUVWXYZab35/ABCDEFGHIJKLMNOPQRSTUVWXYZab32/ABCDEFGHIJKLMNOPQRSTUVWXYZab3F"},
        GateCase{"one part, empty keys", Builder::Geometry, "U", 1, {{1, "", "", 0, 0}, {1, "", "", 0, 100}}, true,
                 "1=U_1_N/U_1_I/U_1_D"},
        GateCase{"key 2 on parts 1 and 3, wherever the pins are",
                 Builder::Geometry,
                 "U",
                 3,
                 {{1, "2", "", 0, 0}, {2, "", "", 0, 0}, {3, "2", "", 500, 500}},
                 true,
                 "1,3=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"empty key, part 2's pin matches a pin of part 1",
                 Builder::Geometry,
                 "U",
                 2,
                 {{1, "", "", 0, 0}, {2, "", "", 0, 0}},
                 true,
                 "1,2=U_1_N/U_1_I/U_1_D"},
        GateCase{"empty key, another length", Builder::Geometry, "U", 2, {{1, "", "", 0, 0}, {2, "", "", 0, 0, 20}},
                 true, "1=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"empty key, another electrical type",
                 Builder::Geometry,
                 "U",
                 2,
                 {{1, "", "", 0, 0}, {2, "", "", 0, 0, 10, 0}},
                 true,
                 "1=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"negative key never joins", Builder::Geometry, "U", 2, {{1, "-1", "", 0, 0}, {2, "-1", "", 0, 0}},
                 true, "1=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"keys compare exactly", Builder::Geometry, "U", 2, {{1, "a", "", 0, 0}, {2, "A", "", 0, 0}}, true,
                 "1=U_1_N/U_1_I/U_1_D; 2=U_2_N/U_2_I/U_2_D"},
        GateCase{"parts 10 and 11", Builder::Geometry, "U", 11, {{10, "5", "", 0, 0}, {11, "5", "", 0, 0}}, true,
                 "10,11=U_1_N/U_1_I/U_1_D"},
        GateCase{"no pins", Builder::Geometry, "U", 1, {}, false, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ComponentTest, LookupsUseWholeElementsAndTheFirstGroup) {
  morix::TCompGateEq gateEq;
  gateEq.BaseName = "OP AMP";
  auto names = std::make_unique<morix::TSymbolNamesEq>();
  names->NormalName = "G1_N";
  names->IeeeName = "G1_I";
  names->DeMorganName = "G1_D";
  gateEq.Groups.Add("10,11", std::move(names));
  names = std::make_unique<morix::TSymbolNamesEq>();
  names->NormalName = "G2_N";
  gateEq.Groups.Add("11,2", std::move(names));
  EXPECT_EQ(gateEq.GetSymbolName(11, 0), "G1_N");
  EXPECT_EQ(gateEq.GetSymbolName(2, 0), "G2_N");
  EXPECT_EQ(gateEq.GetSymbolName(10, 2), "G1_D");
  EXPECT_EQ(gateEq.GetSymbolName(10, 3), "");
  // Decision: a part in no group gets the name it would have without gate
  // equivalence (blanks are replaced by the users of the name).
  EXPECT_EQ(gateEq.GetSymbolName(1, 0), "OP AMP_1_N");
  EXPECT_EQ(gateEq.GetSymbolName(1, 1), "OP AMP_1_I");
  EXPECT_EQ(gateEq.GetSymbolName(1, 3), "");
  // Marking goes by group: a part in no group is never marked, and marking part 11 marks only its
  // first group, "10,11", and only the index given.
  EXPECT_FALSE(gateEq.IsSymbolWritten(1, 0));
  gateEq.MarkSymbolWritten(1, 0);
  EXPECT_FALSE(gateEq.IsSymbolWritten(1, 0));
  gateEq.MarkSymbolWritten(11, 1);
  EXPECT_TRUE(gateEq.IsSymbolWritten(10, 1));
  EXPECT_FALSE(gateEq.IsSymbolWritten(10, 0));
  EXPECT_FALSE(gateEq.IsSymbolWritten(2, 1));
  // Index 3 names no symbol, so marking it has no effect.
  gateEq.MarkSymbolWritten(10, 3);
  EXPECT_FALSE(gateEq.IsSymbolWritten(10, 3));
}

// Part 1 has pins at (0, 0) and (0, 100), part 2 at (0, 0) and (5, 5), part 3 only at (0, 0); the
// handle list keeps this order.
TEST_F(ComponentTest, PinCountsAndMatchingPins) {
  LoadLibrary(ComponentJson("U", 3, {{1, "", "", 0, 0}, {1, "", "", 0, 100}, {2, "", "", 0, 0}, {2, "", "", 5, 5},
                                     {3, "", "", 0, 0}}));
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  const morix::THandleList objects = morix::CollectComponentObjects(*component);
  EXPECT_EQ(morix::CountPartPins(1, objects), 2);
  EXPECT_EQ(morix::CountPartPins(3, objects), 1);
  // A part without pins, such as 4, counts 0.
  EXPECT_EQ(morix::CountPartPins(4, objects), 0);
  kivo::Ref<kivo::ISch_Pin> q = kivo::Query<kivo::ISch_Pin>(morix::ObjectFromHandle(objects[2]));  // part 2 at (0, 0)
  ASSERT_TRUE(q);
  // Parts 1 and 3 each have a pin matching part 2's first pin at (0, 0).
  EXPECT_TRUE(morix::PartHasMatchingPin(*q, 1, objects));
  EXPECT_TRUE(morix::PartHasMatchingPin(*q, 3, objects));
  // Part 1 has as many pins as part 2 and a matching one; part 3 has fewer.
  EXPECT_TRUE(morix::PinFitsGroup(*component, objects, *q, "1"));
  EXPECT_FALSE(morix::PinFitsGroup(*component, objects, *q, "3"));
  // A group holding only the pin's own part 2 does not fit either, nor "10", a part the component
  // lacks.
  EXPECT_FALSE(morix::PinFitsGroup(*component, objects, *q, "2"));
  EXPECT_FALSE(morix::PinFitsGroup(*component, objects, *q, "10"));
}

// Both builders return false on a null component, and the geometry builder also on an empty or
// null handle list; none of these refusals adds a group.
TEST_F(ComponentTest, BuildersRefuseWhatIsNoComponent) {
  morix::TCompGateEq gateEq;
  morix::TPartList list = morix::MakePartList(1);
  EXPECT_FALSE(morix::BuildGateEqFromSwapGroups(nullptr, list, gateEq));
  EXPECT_FALSE(morix::BuildGateEqFromGeometry(nullptr, nullptr, gateEq));
  LoadLibrary(ComponentJson("U", 1, {{1, "", "", 0, 0}}));
  kivo::Ref<kivo::ISch_Component> component = LibComponent(0);
  const morix::THandleList none;
  EXPECT_FALSE(morix::BuildGateEqFromGeometry(component.get(), &none, gateEq));
  EXPECT_FALSE(morix::BuildGateEqFromGeometry(component.get(), nullptr, gateEq));
  EXPECT_EQ(gateEq.Groups.Count(), 0u);
}

}  // namespace

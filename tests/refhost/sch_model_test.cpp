// The schematic model's iterators and host-call gate, on small designs.
#include <gtest/gtest.h>

#include "refhost_testing.h"

namespace refhost {
namespace {

using namespace testing;
using kivo::Query;
using kivo::Ref;

// One sheet: a component with a pin and a parameter, a sheet symbol, and
// objects of kinds outside the filter range.
constexpr std::string_view kSmallDesign = R"({
  "documents": [{
    "path": "C:\\D\\A.SchDoc", "kind": "SCH", "open": true,
    "objects": [
      {"type": "component", "id": "U1", "libraryName": "X",
       "designator": {"text": "U1"},
       "parameters": [{"name": "Value", "text": "1k"}],
       "objects": [{"type": "pin", "id": "U1.1", "designator": "1", "name": "IN"}],
       "models": [{"modelKind": "PCBLIB", "modelName": "SO8", "current": true}]},
      {"type": "sheetSymbol", "sheetName": {"text": "Sub"}, "fileName": {"text": "Sub.SchDoc"}},
      {"type": "other", "kind": 70},
      {"type": "other", "kind": -3},
      {"type": "wire", "id": "W", "vertices": [[0, 0], [100, 0]]}
    ]}],
  "workspace": {"projects": [{"path": "C:\\D\\P.PrjPcb", "documents": ["C:\\D\\A.SchDoc"]}]}
})";

// Each test starts from kSmallDesign installed fresh in SetUp. TearDown turns off any fault plan
// and operation recording a test switched on, then clears the host, so no plan, recording or
// design carries over into the next test.
class SchModel : public ::testing::Test {
 protected:
  // server_ is the schematic server of the design just installed; the LiveIterators and
  // CreatedIterators counts read in the tests come from it.
  void SetUp() override { server_ = &Install(kSmallDesign); }
  void TearDown() override {
    Runtime::Get().SetFaultPlan(FaultPlan{});
    Runtime::Get().SetRecordOperations(false);
    Host::Get().Clear();
  }
  Ref<kivo::ISch_Document> Sheet() { return SchDocument(L"C:\\D\\A.SchDoc"); }
  // The first object of an unfiltered sheet walk is U1, because the component is the first entry
  // of the sheet's objects; at(0) throws std::out_of_range if the walk is empty.
  Ref<kivo::ISch_Component> Component() { return Query<kivo::ISch_Component>(Walk(Sheet()).at(0)); }

  SchematicServer* server_ = nullptr;
};

// The unfiltered order follows the sheet's objects: the component (24) and the sheet symbol (39),
// then 28 and 29, the two "other" kinds 70 and -3, and the wire (18). Kinds 70 and -3 have no bit
// in a 64-bit KindSet.
TEST_F(SchModel, KindFilters) {
  Ref<kivo::ISch_Document> sheet = Sheet();
  // Without a filter every kind passes, those a filter cannot name too.
  EXPECT_EQ(KindsOf(Walk(sheet)), (std::vector<int>{24, 39, 28, 29, 70, -3, 18}));
  // The filter keeps walk order rather than bit order, so 24 still comes before 18.
  EXPECT_EQ(KindsOf(Walk(sheet, Kinds({18, 24}))), (std::vector<int>{24, 18}));
  // An all-zero filter passes nothing; it is not read as "no filter".
  EXPECT_TRUE(Walk(sheet, kivo::KindSet{0}).empty());
  // Every bit is set except those of the five nameable kinds on the sheet. An empty result shows
  // that no bit matches 70 or -3.
  EXPECT_TRUE(Walk(sheet, ~kivo::KindSet{0} & ~Kinds({24, 39, 28, 29, 18})).empty());
  // Bit 63 is the last kind a filter can name.
  EXPECT_TRUE(Walk(sheet, kivo::KindBit(63)).empty());
}

// The component's children come in the order 23, 25, 35, 44, and 35 is the pin. A pin walk has no
// children, a child's owner document is the sheet, and the sheet itself has no owner.
TEST_F(SchModel, ComponentAndLeafWalks) {
  Ref<kivo::ISch_Component> c = Component();
  EXPECT_EQ(KindsOf(Walk(c)), (std::vector<int>{23, 25, 35, 44}));
  Ref<kivo::ISch_BasicContainer> pin = Walk(c, Kinds({35})).at(0);
  EXPECT_TRUE(Walk(pin).empty());
  EXPECT_EQ(Query<kivo::ISch_Document>(pin->GetOwnerDocument()), Sheet());
  EXPECT_FALSE(Sheet()->GetOwnerDocument());
}

// After the last match, NextObject keeps returning null. FirstObject restarts from the beginning
// and keeps the kind filter set earlier.
TEST_F(SchModel, IteratorStepsAndRestarts) {
  Ref<kivo::ISch_Document> sheet = Sheet();
  Ref<kivo::ISch_Iterator> it = sheet->CreateIterator();
  it->SetKindFilter(Kinds({18, 24}));
  EXPECT_EQ(it->FirstObject()->GetObjectKind(), 24);
  EXPECT_EQ(it->NextObject()->GetObjectKind(), 18);
  EXPECT_FALSE(it->NextObject());
  EXPECT_FALSE(it->NextObject());  // stays at the end
  EXPECT_EQ(it->FirstObject()->GetObjectKind(), 24);
  // The option is recorded; walks see every part and display mode anyway.
  it->SetIteratorOption(1);
  // Mode 0, the one Walk sets, is accepted; mode 2 is refused with EHostError.
  EXPECT_THROW(it->SetIteratorMode(2), kivo::EHostError);
  sheet->DestroyIterator(it);
}

// Each refused destroy, whether from the wrong container or with a null iterator, throws and
// leaves both iterators live, as the unchanged count shows.
TEST_F(SchModel, DestroyIteratorRules) {
  Ref<kivo::ISch_Document> sheet = Sheet();
  Ref<kivo::ISch_Component> component = Component();
  Ref<kivo::ISch_Iterator> it = sheet->CreateIterator();
  Ref<kivo::ISch_Iterator> nested = component->CreateIterator();
  EXPECT_EQ(server_->LiveIterators(), 2);

  // Only the container that created an iterator destroys it.
  EXPECT_THROW(component->DestroyIterator(it), kivo::EHostError);
  EXPECT_THROW(sheet->DestroyIterator(nested), kivo::EHostError);
  EXPECT_THROW(sheet->DestroyIterator(nullptr), kivo::EHostError);
  EXPECT_EQ(server_->LiveIterators(), 2);

  component->DestroyIterator(nested);
  sheet->DestroyIterator(it);
  EXPECT_EQ(server_->LiveIterators(), 0);
  // A destroyed iterator can neither walk nor be destroyed again.
  EXPECT_THROW(it->FirstObject(), kivo::EHostError);
  EXPECT_THROW(it->NextObject(), kivo::EHostError);
  EXPECT_THROW(sheet->DestroyIterator(it), kivo::EHostError);
}

// Installing this design replaces the fixture's. The server is therefore read again from the host
// instead of using server_.
TEST_F(SchModel, LibraryIteratorIsDestroyedByTheLibrary) {
  Install(R"({"documents": [{"path": "L.SchLib", "kind": "SchLib", "open": true,
              "objects": [{"type": "component", "libraryName": "A"}, {"type": "component", "libraryName": "B"}]}]})");
  SchematicServer& server = *Host::Get().Design().schematic;
  Ref<kivo::ISch_Lib> lib = Query<kivo::ISch_Lib>(SchDocument(L"L.SchLib"));
  ASSERT_TRUE(lib);
  // A library iterator is counted by the server and destroyed through the library like any other
  // iterator.
  Ref<kivo::ISch_Iterator> it = lib->CreateLibraryIterator();
  it->SetKindFilter(Kinds({24}));
  EXPECT_EQ(Query<kivo::ISch_Component>(it->FirstObject())->GetLibraryName(), L"A");
  EXPECT_EQ(Query<kivo::ISch_Component>(it->NextObject())->GetLibraryName(), L"B");
  EXPECT_EQ(server.LiveIterators(), 1);
  lib->DestroyIterator(it);
  EXPECT_EQ(server.LiveIterators(), 0);

  // EndLibraryWalk throws unless PrepareLibraryWalk came first. After a successful
  // PrepareLibraryWalk, EndLibraryWalk succeeds.
  EXPECT_THROW(lib->EndLibraryWalk(), kivo::EHostError);
  EXPECT_TRUE(lib->PrepareLibraryWalk());
  lib->EndLibraryWalk();
}

// The Ref is released inside the block, and only the raw pointer is kept for comparison. The next
// CreateIterator hands back that same object, yet CreatedIterators still counts two creations.
TEST_F(SchModel, IteratorsAreReusedOnceReleased) {
  Ref<kivo::ISch_Document> sheet = Sheet();
  kivo::ISch_Iterator* first = nullptr;
  {
    Ref<kivo::ISch_Iterator> it = sheet->CreateIterator();
    first = it.get();
    sheet->DestroyIterator(it);
  }
  Ref<kivo::ISch_Iterator> again = sheet->CreateIterator();
  EXPECT_EQ(again.get(), first);
  // A reused iterator starts unfiltered.
  int count = 0;
  for (auto o = again->FirstObject(); o; o = again->NextObject()) ++count;
  // Seven objects: all those of the unfiltered sheet walk.
  EXPECT_EQ(count, 7);
  sheet->DestroyIterator(again);
  EXPECT_EQ(server_->CreatedIterators(), 2);
}

// The flattened document has one component, built from U1. Its library reference is libraryName X,
// its footprint is the current PCBLIB model's name SO8, and its handle points back to the
// schematic component. It has no nets, although the sheet has a wire.
TEST_F(SchModel, FlattenedDesignDerivedFromPlacedComponents) {
  Ref<kivo::IDocument> flat = Host::Get().workspace.CurrentProject()->GetFlattenedDocument();
  ASSERT_EQ(flat->GetComponentCount(), 1);
  Ref<kivo::IComponent> u1 = flat->GetComponent(0);
  EXPECT_EQ(u1->GetDesignator(), L"U1");
  EXPECT_EQ(u1->GetLibraryReference(), L"X");
  EXPECT_EQ(u1->GetFootprint(), L"SO8");
  EXPECT_EQ(u1->GetSchHandle(), Component()->GetHandle());
  ASSERT_EQ(u1->GetParameterCount(), 1);
  EXPECT_EQ(u1->GetParameter(0)->GetName(), L"Value");
  EXPECT_EQ(u1->GetParameter(0)->GetValue(), L"1k");
  EXPECT_EQ(flat->GetNetCount(), 0);
}

// Each call is recorded under the interface that declares its method, for example GetLocation
// under ISch_GraphicalObject. Walk(pin) records CreateIterator, SetIteratorMode, a single
// FirstObject (which returns null, so no NextObject follows) and DestroyIterator; there is no
// SetKindFilter because Walk gets no kinds.
TEST_F(SchModel, EveryOperationPassesTheGate) {
  Ref<kivo::ISch_Component> component = Component();
  Ref<kivo::ISch_Pin> pin = Query<kivo::ISch_Pin>(Walk(component, Kinds({35})).at(0));
  Runtime::Get().SetRecordOperations(true);
  Runtime::Get().SetFaultPlan(FaultPlan{});
  pin->GetLocation();
  pin->GetName();
  pin->GetObjectKind();
  component->GetDesignatorObject()->GetText();
  Walk(pin);
  EXPECT_EQ(Runtime::Get().RecordedOperations(),
            (std::vector<std::string>{
                "ISch_GraphicalObject.GetLocation", "ISch_Pin.GetName", "ISch_BasicContainer.GetObjectKind",
                "ISch_Component.GetDesignatorObject", "ISch_Label.GetText", "ISch_BasicContainer.CreateIterator",
                "ISch_Iterator.SetIteratorMode", "ISch_Iterator.FirstObject", "ISch_BasicContainer.DestroyIterator"}));
}

// atCall counts calls from the moment the plan is set: with atCall 3 and any operation, the third
// GetName fails. once limits the failure to that call, while otherwise every later call fails too.
// With atCall 0, the named operation fails on its first call, or on all calls when once is false.
// Naming another operation fails nothing. The error text names the failing operation.
TEST_F(SchModel, FaultPlans) {
  Ref<kivo::ISch_Pin> pin = Query<kivo::ISch_Pin>(Walk(Component(), Kinds({35})).at(0));
  struct Case {
    std::int64_t atCall;
    const char* operation;
    bool once;
    std::vector<bool> fails;  // for four GetName calls
  };
  const Case cases[] = {
      {3, "", true, {false, false, true, false}},
      {3, "", false, {false, false, true, true}},
      {0, "ISch_Pin.GetName", true, {true, false, false, false}},
      {0, "ISch_Pin.GetName", false, {true, true, true, true}},
      {0, "ISch_Pin.GetDesignator", false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    FaultPlan plan;
    plan.atCall = c.atCall;
    plan.operation = c.operation;
    plan.once = c.once;
    Runtime::Get().SetFaultPlan(plan);
    std::vector<bool> fails;
    for (int i = 0; i < 4; ++i) {
      try {
        EXPECT_EQ(pin->GetName(), L"IN");
        fails.push_back(false);
      } catch (const kivo::EHostError& e) {
        EXPECT_NE(std::string(e.what()).find("ISch_Pin.GetName"), std::string::npos) << e.what();
        fails.push_back(true);
      }
    }
    EXPECT_EQ(fails, c.fails) << "call " << c.atCall << " operation " << c.operation << (c.once ? " once" : " always");
  }
}

// Only the first NextObject fails. The exception leaves the iterator live and owned by the sheet,
// which can still destroy it afterwards.
TEST_F(SchModel, FaultInTheMiddleOfAWalkLeavesTheIteratorToItsContainer) {
  Ref<kivo::ISch_Document> sheet = Sheet();
  Runtime::Get().SetFaultPlan(FaultPlan{0, "ISch_Iterator.NextObject", true});
  Ref<kivo::ISch_Iterator> it = sheet->CreateIterator();
  EXPECT_TRUE(it->FirstObject());
  EXPECT_THROW(it->NextObject(), kivo::EHostError);
  EXPECT_EQ(server_->LiveIterators(), 1);
  sheet->DestroyIterator(it);
  EXPECT_EQ(server_->LiveIterators(), 0);
}

}  // namespace
}  // namespace refhost

// The bundled example design, read back through the host interfaces.
#include <gtest/gtest.h>

#include <set>

#include "refhost_testing.h"

namespace refhost {
namespace {

using namespace testing;
using kivo::Query;
using kivo::Ref;

// The four paths name documents of the example design's project. Tests reach them through
// SchDocument, which ServerHoldsOpenDocumentsOnly shows matching a path whatever its letter case
// and separator.
const std::wstring kMain = L"C:\\Designs\\Demo\\Main.SchDoc";
const std::wstring kPower = L"C:\\Designs\\Demo\\Power.SchDoc";
const std::wstring kIo = L"C:\\Designs\\Demo\\IO.SchDoc";
const std::wstring kLib = L"C:\\Designs\\Demo\\Demo.SchLib";

// Scales a length in mils by kUnitsPerMil into host coordinates. Taking a double lets fractional
// mils be expressed, and being constexpr it can build expected values anywhere.
constexpr kivo::Coord Mils(double mils) { return static_cast<kivo::Coord>(mils * kivo::kUnitsPerMil); }

// Each test installs a fresh copy of the example design and clears the host afterwards. Opening
// IO.SchDoc, changing preferences or creating iterators in one test therefore never carries into
// the next.
class ExampleDesign : public ::testing::Test {
 protected:
  void SetUp() override { Host::Get().Install(LoadDesignFile(KIVO_EXAMPLE_DESIGN)); }
  void TearDown() override { Host::Get().Clear(); }

  // Host-side server behind the interfaces, used for counts the interfaces do not offer
  // (ObjectCount, iterator counters). It dereferences the installed design, so it is only usable
  // between SetUp and TearDown.
  SchematicServer& Server() { return *Host::Get().Design().schematic; }
};

TEST_F(ExampleDesign, ClientAndWorkspace) {
  ClientObject& client = Host::Get().client;
  Ref<kivo::IServerInfo> info = client.GetServerInfo(L"Client");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetVersionText(), L"7.2.90.1104");
  EXPECT_TRUE(client.GetStatusBar());

  Ref<kivo::IProject> project = Host::Get().workspace.CurrentProject();
  ASSERT_TRUE(project);
  EXPECT_EQ(project->GetProjectFullPath(), L"C:\\Designs\\Demo\\Demo.PrjPcb");
  // The count of 7 includes position 2, which holds no document, so positions are slots rather
  // than a packed list.
  ASSERT_EQ(project->GetDocumentCount(), 7);
  EXPECT_FALSE(project->GetDocument(2));  // an empty position
  EXPECT_EQ(project->GetDocument(4)->GetDocumentKind(), L"SCHLIB");
  EXPECT_EQ(project->GetDocument(5)->GetDocumentKind(), L"PCBLIB");
  EXPECT_EQ(project->GetDocument(0)->GetOwnerProject(), project);
}

// SchDocument finds only schematic documents the server holds open. An unknown path and a document
// of another kind (a PCB library) both give a null Ref.
TEST_F(ExampleDesign, ServerHoldsOpenDocumentsOnly) {
  EXPECT_EQ(SchDocument(kMain)->GetObjectKind(), kivo::eSheet);
  // Any letter case and either separator name the same document.
  EXPECT_EQ(SchDocument(L"c:/designs/demo/MAIN.schdoc"), SchDocument(kMain));
  EXPECT_FALSE(SchDocument(L"C:\\Designs\\Demo\\Missing.SchDoc"));
  EXPECT_FALSE(SchDocument(L"C:\\Designs\\Demo\\Demo.PcbLib"));

  // IO.SchDoc is not open until the workspace opens it.
  EXPECT_FALSE(SchDocument(kIo));
  // Position 3 of the project is IO.SchDoc. Opening it through its workspace document is what
  // makes the schematic server hold it; only after that does the lookup succeed and report the
  // full path.
  Ref<kivo::IDocument> io = Host::Get().workspace.CurrentProject()->GetDocument(3);
  EXPECT_FALSE(io->GetIsOpen());
  io->Open();
  ASSERT_TRUE(SchDocument(kIo));
  EXPECT_EQ(SchDocument(kIo)->GetDocumentFileName(), kIo);
}

TEST_F(ExampleDesign, SheetPropertiesAndStyleSizes) {
  Ref<kivo::ISch_Preferences> prefs = SchServer()->GetPreferences();
  EXPECT_TRUE(prefs->GetSingleBackslashOverbar());
  // A4 is overridden by the design; Letter keeps the standard size; style 20
  // is the design's own, half a mil included.
  EXPECT_EQ(prefs->GetSheetStyleWidth(0), Mils(11500));
  EXPECT_EQ(prefs->GetSheetStyleHeight(0), Mils(7600));
  EXPECT_EQ(prefs->GetSheetStyleWidth(10), Mils(11000));
  EXPECT_EQ(prefs->GetSheetStyleWidth(20), 600005000);
  // Style 77 is not a style the preferences know, so the lookup throws EHostError rather than
  // returning a size.
  EXPECT_THROW(prefs->GetSheetStyleWidth(77), kivo::EHostError);

  Ref<kivo::ISch_Document> main = SchDocument(kMain);
  // Main uses style 0 without a custom sheet, so its sheet width is the design's overridden
  // style-0 width of 11500 mils checked above.
  EXPECT_EQ(main->GetSheetStyle(), 0);
  EXPECT_FALSE(main->GetUseCustomSheet());
  EXPECT_EQ(main->GetSheetSizeX(), Mils(11500));
  EXPECT_EQ(main->GetSheetZonesX(), 6);
  EXPECT_EQ(main->GetGridSize(), Mils(10));
  EXPECT_EQ(main->GetTitleName(), L"Standard");

  Ref<kivo::ISch_Document> power = SchDocument(kPower);
  // With a custom sheet, the custom size and zone counts describe Power.SchDoc instead of a style.
  EXPECT_TRUE(power->GetUseCustomSheet());
  EXPECT_EQ(power->GetCustomX(), Mils(15000));
  EXPECT_EQ(power->GetCustomYZones(), 5);
  EXPECT_FALSE(power->GetBorderVisible());
  EXPECT_EQ(power->GetDocumentFontSetting(), 2);

  Host::Get().workspace.CurrentProject()->GetDocument(3)->Open();
  Ref<kivo::ISch_Document> io = SchDocument(kIo);
  // Letter in portrait: the default sheet size is turned.
  EXPECT_EQ(io->GetSheetStyle(), 10);
  EXPECT_EQ(io->GetSheetOrientation(), 1);
  EXPECT_EQ(io->GetSheetSizeX(), Mils(8500));
  EXPECT_EQ(io->GetSheetSizeY(), Mils(11000));
}

TEST_F(ExampleDesign, FontManager) {
  Ref<kivo::ISch_FontManager> fonts = SchServer()->GetFontManager();
  int size = 0, rotation = 0;
  bool underline = false, italic = false, bold = false, strikeOut = false;
  kivo::HostText face;
  // GetFontSpec writes every output through references. Font 2 reuses the same variables, so only
  // bold and face are asserted again for it, and id 6 throws as unknown.
  fonts->GetFontSpec(3, size, rotation, underline, italic, bold, strikeOut, face);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(rotation, 90);
  EXPECT_TRUE(underline);
  EXPECT_TRUE(italic);
  EXPECT_FALSE(bold);
  EXPECT_FALSE(strikeOut);
  EXPECT_EQ(face, L"Microsoft Sans Serif");
  fonts->GetFontSpec(2, size, rotation, underline, italic, bold, strikeOut, face);
  EXPECT_TRUE(bold);
  EXPECT_EQ(face, L"Arial");
  EXPECT_THROW(fonts->GetFontSpec(6, size, rotation, underline, italic, bold, strikeOut, face), kivo::EHostError);
}

TEST_F(ExampleDesign, LibraryComponentsPartsModesAndPins) {
  Ref<kivo::ISch_Lib> lib = Query<kivo::ISch_Lib>(SchDocument(kLib));
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->GetObjectKind(), kivo::eSchLib);

  // The manual form of a walk: create the iterator, set mode and kind filter, call FirstObject
  // then NextObject until null, then DestroyIterator. The last test counts live iterators, so each
  // one created must be destroyed.
  Ref<kivo::ISch_Iterator> it = lib->CreateLibraryIterator();
  it->SetIteratorMode(0);
  it->SetKindFilter(Kinds({kivo::eComponent}));
  std::vector<std::wstring> names;
  for (auto o = it->FirstObject(); o; o = it->NextObject())
    names.push_back(Query<kivo::ISch_Component>(o)->GetLibraryName());
  lib->DestroyIterator(it);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"74HC00", L"RES", L"CAP", L"HEADER 2", L"OFFSHEET"}));

  // Walk returns the objects in the same order as the loop above, so components[0] is 74HC00,
  // components[2] CAP and components[4] OFFSHEET.
  auto components = Walk(lib, Kinds({kivo::eComponent}));
  Ref<kivo::ISch_Component> nand = Query<kivo::ISch_Component>(components[0]);
  EXPECT_EQ(nand->GetPartCount(), 4);
  EXPECT_EQ(nand->GetDisplayModeCount(), 3);
  EXPECT_EQ(nand->GetAliasCount(), 2);
  EXPECT_EQ(nand->GetAlias(1), L"74LS00");
  // Alias indexes are zero-based: with a count of 2, index 1 is the last valid one and index 2
  // throws.
  EXPECT_THROW(nand->GetAlias(2), kivo::EHostError);
  EXPECT_EQ(Query<kivo::ISch_Lib>(nand->GetOwnerDocument()), lib);
  EXPECT_EQ(Query<kivo::ISch_Component>(components[4])->GetComponentKind(), 2);

  // Pins of every part and display mode, the common power pins last.
  auto pins = Walk(nand, Kinds({kivo::ePin}));
  // 38 pins spread over 13 (part, display mode) pairs: 4 parts times 3 modes gives 12, plus part
  // 0, which owns the common pins.
  ASSERT_EQ(pins.size(), 38u);
  std::set<std::pair<int, int>> partModes;
  for (const auto& p : pins) {
    Ref<kivo::ISch_Pin> pin = Query<kivo::ISch_Pin>(p);
    partModes.insert({pin->GetOwnerPart(), pin->GetOwnerDisplayMode()});
  }
  // The set removes duplicate pairs, so its size counts distinct owners, not pins.
  EXPECT_EQ(partModes.size(), 13u);  // 4 parts x 3 modes, and part 0
  // Index 36 is the first of the common pins that come last; it is hidden and connects to the net
  // VCC.
  Ref<kivo::ISch_Pin> vcc = Query<kivo::ISch_Pin>(pins[36]);
  EXPECT_EQ(vcc->GetOwnerPart(), 0);
  EXPECT_EQ(vcc->GetElectricalType(), 7);
  EXPECT_TRUE(vcc->GetHiddenFlag());
  EXPECT_EQ(vcc->GetHiddenNetName(), L"VCC");
  Ref<kivo::ISch_Pin> first = Query<kivo::ISch_Pin>(pins[0]);
  EXPECT_EQ(first->GetPartSwapId(), L"1");
  EXPECT_EQ(first->GetPinSwapId(), L"A");
  EXPECT_EQ(first->GetLocation(), (kivo::TLocation{Mils(-100), Mils(-50)}));
  EXPECT_EQ(first->GetPinLength(), Mils(100));

  // IEEE pins carry an inner symbol, DeMorgan pins an outer-edge dot.
  for (const auto& p : pins) {
    Ref<kivo::ISch_Pin> pin = Query<kivo::ISch_Pin>(p);
    // Only pins of electrical type 0 are checked. For them, display mode 1 must carry inner symbol
    // 13, mode 2 an outer-edge value of 1, and every other mode 0 for both.
    if (pin->GetElectricalType() != 0) continue;
    EXPECT_EQ(pin->GetSymbolInside(), pin->GetOwnerDisplayMode() == 1 ? 13 : 0);
    EXPECT_EQ(pin->GetSymbolOuterEdge(), pin->GetOwnerDisplayMode() == 2 ? 1 : 0);
  }
}

TEST_F(ExampleDesign, ComponentDesignatorCommentAndModels) {
  auto components = Walk(Query<kivo::ISch_Lib>(SchDocument(kLib)), Kinds({kivo::eComponent}));
  Ref<kivo::ISch_Component> nand = Query<kivo::ISch_Component>(components[0]);

  Ref<kivo::ISch_Parameter> designator = nand->GetDesignatorObject();
  ASSERT_TRUE(designator);
  EXPECT_EQ(designator->GetObjectKind(), kivo::eDesignator);
  EXPECT_EQ(designator->GetText(), L"U?");

  // The comment object is the parameter named Comment, met by the walk too.
  auto parameters = Walk(nand, Kinds({kivo::eParameter}));
  ASSERT_EQ(parameters.size(), 2u);
  Ref<kivo::ISch_Parameter> comment = nand->GetCommentObject();
  ASSERT_TRUE(comment);
  // Handles are compared to show that the comment object and the first walked parameter are one
  // object, not two with equal contents.
  EXPECT_EQ(comment->GetHandle(), parameters[0]->GetHandle());
  EXPECT_EQ(comment->GetName(), L"Comment");
  EXPECT_TRUE(Query<kivo::ISch_Parameter>(parameters[1])->GetIsHidden());

  auto models = Walk(nand, Kinds({kivo::eModelLink}));
  ASSERT_EQ(models.size(), 3u);
  Ref<kivo::ISch_ModelLink> footprint = Query<kivo::ISch_ModelLink>(models[0]);
  EXPECT_EQ(footprint->GetModelKind(), L"PCBLIB");
  EXPECT_TRUE(footprint->GetIsCurrent());
  EXPECT_EQ(footprint->GetModelName(), L"DIP14");
  // Only the start of the pin map is checked, enough to fix its "(pin:pin)," format.
  EXPECT_EQ(footprint->GetPinMapText().substr(0, 12), L"(1:1),(2:2),");
  // Model links are not graphical objects.
  EXPECT_FALSE(kivo::Supports<kivo::ISch_GraphicalObject>(models[0]));

  // Child order: designator, parameters, pins and drawings, model links.
  std::vector<int> kinds = KindsOf(Walk(nand));
  EXPECT_EQ(kinds.front(), kivo::eDesignator);
  EXPECT_EQ(kinds[1], kivo::eParameter);
  EXPECT_EQ(kinds.back(), kivo::eModelLink);

  // A component without a comment object.
  EXPECT_FALSE(Query<kivo::ISch_Component>(components[2])->GetCommentObject());
}

// A sheet walk yields only the sheet's direct children. Parameters of the template and of
// components are not among its 8, and filtering for designators and pins finds nothing.
TEST_F(ExampleDesign, SheetWalkIsFirstLevelOnly) {
  Ref<kivo::ISch_Document> main = SchDocument(kMain);
  // Sheet parameters only: the template's and the components' parameters
  // belong to their containers.
  auto parameters = Walk(main, Kinds({kivo::eParameter}));
  ASSERT_EQ(parameters.size(), 8u);
  EXPECT_EQ(Query<kivo::ISch_Parameter>(parameters[0])->GetName(), L"Title");
  EXPECT_TRUE(Walk(main, Kinds({kivo::eDesignator, kivo::ePin})).empty());

  // Sheet-symbol texts are met by the sheet walk, right after their symbol.
  auto symbolsAndTexts = Walk(main, Kinds({kivo::eSheetSymbol, kivo::eSheetName, kivo::eSheetFileName}));
  // Two sheet symbols, each followed at once by its name text and then its file-name text.
  EXPECT_EQ(KindsOf(symbolsAndTexts), (std::vector<int>{39, 28, 29, 39, 28, 29}));
  Ref<kivo::ISch_SheetSymbol> symbol = Query<kivo::ISch_SheetSymbol>(symbolsAndTexts[0]);
  EXPECT_EQ(symbol->GetXSize(), Mils(1200));
  EXPECT_EQ(symbol->GetSheetNameObject()->GetText(), L"Power");
  // The name object reached through the symbol has the handle of the one the walk met, so both
  // routes lead to the same object.
  EXPECT_EQ(symbol->GetSheetNameObject()->GetHandle(), symbolsAndTexts[1]->GetHandle());
  EXPECT_EQ(symbol->GetSheetFileNameObject()->GetText(), L"Power.SchDoc");

  // The template is a container of its own drawings.
  auto templates = Walk(main, Kinds({kivo::eSheetTemplate}));
  ASSERT_EQ(templates.size(), 1u);
  EXPECT_EQ(Query<kivo::ISch_SheetTemplate>(templates[0])->GetFileName(), L"C:\\Templates\\A4.SchDot");
  // Walking the template object itself yields its eight drawings, which the sheet walk did not.
  EXPECT_EQ(KindsOf(Walk(templates[0])), (std::vector<int>{4, 5, 5, 21, 21, 25, 11, 13}));
}

TEST_F(ExampleDesign, DrawingObjects) {
  Ref<kivo::ISch_Document> main = SchDocument(kMain);
  auto ellipses = Walk(main, Kinds({kivo::eEllipse}));
  ASSERT_EQ(ellipses.size(), 2u);
  Ref<kivo::ISch_Ellipse> circle = Query<kivo::ISch_Ellipse>(ellipses[0]);
  // The first ellipse gives no secondary radius, so it reports its radius. The second has an
  // explicit 150 mils.
  EXPECT_EQ(circle->GetSecondaryRadius(), circle->GetRadius());  // defaults to the radius
  EXPECT_EQ(Query<kivo::ISch_Ellipse>(ellipses[1])->GetSecondaryRadius(), Mils(150));

  auto arcs = Walk(main, Kinds({kivo::eEllipticalArc}));
  // at() is used so a design with fewer arcs fails with an exception instead of reading past the
  // end.
  Ref<kivo::ISch_EllipticalArc> arc = Query<kivo::ISch_EllipticalArc>(arcs.at(1));
  EXPECT_EQ(arc->GetStartAngle(), 45.0);
  EXPECT_EQ(arc->GetEndAngle(), 315.5);
  EXPECT_TRUE(kivo::Supports<kivo::ISch_Arc>(arc));

  auto frames = Walk(main, Kinds({kivo::eTextFrame}));
  // The text keeps both line-break forms, the quotes and the backslash exactly as stored.
  EXPECT_EQ(Query<kivo::ISch_TextFrame>(frames.at(0))->GetText(),
            L"Notes:\r\n1. All resistors 1%.\n2. \"Demo\" only \\ not for production.");

  auto polygons = Walk(main, Kinds({kivo::ePolygon}));
  Ref<kivo::ISch_Polygon> outline = Query<kivo::ISch_Polygon>(polygons.at(0));
  EXPECT_FALSE(outline->GetIsSolid());
  EXPECT_EQ(outline->GetLineWidth(), 3);
  // Vertices are numbered from 1, so a count of 3 allows indexes 1 to 3, and both 0 and 4 throw.
  EXPECT_EQ(outline->GetVertexCount(), 3);
  EXPECT_EQ(outline->GetVertex(3), (kivo::TLocation{Mils(7200), Mils(2900)}));
  EXPECT_THROW(outline->GetVertex(0), kivo::EHostError);
  EXPECT_THROW(outline->GetVertex(4), kivo::EHostError);

  Ref<kivo::ISch_Line> dotted = Query<kivo::ISch_Line>(Walk(main, Kinds({kivo::eLine})).at(0));
  EXPECT_EQ(dotted->GetLineStyle(), 2);
  EXPECT_EQ(dotted->GetCorner(), (kivo::TLocation{Mils(6700), Mils(3700)}));
  EXPECT_EQ(Query<kivo::ISch_Polyline>(Walk(main, Kinds({kivo::ePolyline})).at(0))->GetLineStyle(), 1);
  // A bezier object found by its kind still answers to the polyline interface.
  EXPECT_TRUE(Query<kivo::ISch_Polyline>(Walk(main, Kinds({kivo::eBezier})).at(0)));
}

TEST_F(ExampleDesign, GenericObjectsOfferOnlyTheGraphicalInterface) {
  auto all = Walk(SchDocument(kMain));
  std::set<int> generic;
  for (const auto& o : all) {
    int kind = o->GetObjectKind();
    // For each listed kind, the object offers the graphical interface but not the label one. The
    // set comparison below also requires each kind to appear at least once on Main.
    if (kind == 11 || kind == 12 || kind == 15 || kind == 32 || kind == 34 || kind == 38 || kind == 99) {
      generic.insert(kind);
      EXPECT_TRUE(kivo::Supports<kivo::ISch_GraphicalObject>(o));
      EXPECT_FALSE(kivo::Supports<kivo::ISch_Label>(o));
    }
  }
  EXPECT_EQ(generic, (std::set<int>{11, 12, 15, 32, 34, 38, 99}));
  // Every object of the component kind is a component.
  auto kind24 = Walk(SchDocument(kMain), Kinds({kivo::eComponent}));
  // Main holds four component objects, and each of them offers the component interface.
  ASSERT_EQ(kind24.size(), 4u);
  for (const auto& o : kind24) EXPECT_TRUE(kivo::Supports<kivo::ISch_Component>(o));
}

TEST_F(ExampleDesign, LabelsResolveSheetParametersWhileAsked) {
  Ref<kivo::ISch_Document> main = SchDocument(kMain);
  auto labels = Walk(main, Kinds({kivo::eLabel}));
  ASSERT_GE(labels.size(), 4u);
  Ref<kivo::ISch_Label> title = Query<kivo::ISch_Label>(labels[0]);
  Ref<kivo::ISch_Label> revision = Query<kivo::ISch_Label>(labels[1]);
  Ref<kivo::ISch_Label> unknown = Query<kivo::ISch_Label>(labels[3]);
  Ref<kivo::ISch_Preferences> prefs = SchServer()->GetPreferences();
  // Label text starting with "=" names a sheet parameter. Resolution is applied on each GetText
  // while the preference is on: known names give the parameter's value, unknown ones keep the raw
  // text, and switching it off brings the raw text back.
  EXPECT_EQ(title->GetText(), L"=Title");
  prefs->SetResolveReferences(true);
  EXPECT_EQ(title->GetText(), L"Demo controller");
  EXPECT_EQ(revision->GetText(), L"B");
  EXPECT_EQ(unknown->GetText(), L"=Checker");
  prefs->SetResolveReferences(false);
  EXPECT_EQ(title->GetText(), L"=Title");
  EXPECT_EQ(revision->GetJustification(), 3);
}

TEST_F(ExampleDesign, PowerObjectsAndPorts) {
  // IO.SchDoc must be opened first, because its ports, bus entries and buses are walked below.
  Host::Get().workspace.CurrentProject()->GetDocument(3)->Open();
  auto power = Walk(SchDocument(kPower), Kinds({kivo::ePowerObject}));
  ASSERT_EQ(power.size(), 7u);
  // The seven power objects come in walk order with styles 0 to 6, one of each.
  for (int style = 0; style < 7; ++style)
    EXPECT_EQ(Query<kivo::ISch_PowerObject>(power[static_cast<std::size_t>(style)])->GetStyle(), style);
  EXPECT_EQ(Query<kivo::ISch_PowerObject>(power[4])->GetText(), L"GND");

  auto ports = Walk(SchDocument(kIo), Kinds({kivo::ePort}));
  std::vector<std::pair<int, int>> styles;
  for (const auto& p : ports) {
    Ref<kivo::ISch_Port> port = Query<kivo::ISch_Port>(p);
    styles.push_back({port->GetStyle(), port->GetIOType()});
  }
  // Each port's (style, IO type) pair in walk order. Style 8 does not occur, and style 9 pairs
  // with IO type 7.
  EXPECT_EQ(styles,
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 2}, {6, 3}, {7, 0}, {9, 7}}));

  auto entries = Walk(SchDocument(kIo), Kinds({kivo::eBusEntry}));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(Query<kivo::ISch_BusEntry>(entries[0])->GetCorner(), (kivo::TLocation{Mils(2100), Mils(3700)}));
  auto buses = Walk(SchDocument(kIo), Kinds({kivo::eBus}));
  EXPECT_EQ(Query<kivo::ISch_Bus>(buses.at(0))->GetVertexCount(), 3);
}

TEST_F(ExampleDesign, HandlesRoundTripAndAreUnique) {
  Ref<kivo::ISch_Server> server = SchServer();
  std::set<kivo::ObjectHandle> seen;
  // Explicit depth-first traversal from Main and the library, using a stack of containers. Each
  // child returned by Walk is pushed and later walked in turn.
  std::vector<Ref<kivo::ISch_BasicContainer>> pending{Query<kivo::ISch_BasicContainer>(SchDocument(kMain)),
                                                      Query<kivo::ISch_BasicContainer>(SchDocument(kLib))};
  while (!pending.empty()) {
    Ref<kivo::ISch_BasicContainer> o = pending.back();
    pending.pop_back();
    kivo::ObjectHandle h = o->GetHandle();
    EXPECT_GT(h, 0);
    // The duplicate check also keeps the traversal from walking the same container twice.
    if (!seen.insert(h).second) continue;  // sheet-symbol texts are met twice
    // ObjectFromHandle must return the very object that gave the handle.
    EXPECT_EQ(server->ObjectFromHandle(h), o);
    for (const auto& child : Walk(o)) pending.push_back(child);
  }
  // Every handle of the design stands for the object that gives it.
  for (kivo::ObjectHandle h = 1; h <= static_cast<kivo::ObjectHandle>(Server().ObjectCount()); ++h)
    EXPECT_EQ(server->ObjectFromHandle(h)->GetHandle(), h);
  EXPECT_FALSE(server->ObjectFromHandle(0));
  EXPECT_FALSE(server->ObjectFromHandle(-1));
  EXPECT_FALSE(server->ObjectFromHandle(static_cast<kivo::ObjectHandle>(Server().ObjectCount()) + 1));
}

TEST_F(ExampleDesign, FlattenedDesignRefersToSchematicObjects) {
  Ref<kivo::IDocument> flat = Host::Get().workspace.CurrentProject()->GetFlattenedDocument();
  Ref<kivo::ISch_Server> server = SchServer();
  ASSERT_EQ(flat->GetComponentCount(), 8);
  Ref<kivo::IComponent> r1 = flat->GetComponent(1);
  EXPECT_EQ(r1->GetDesignator(), L"R1");
  EXPECT_EQ(r1->GetFootprint(), L"AXIAL-0.4");
  // Flattened components and parameters carry schematic handles that ObjectFromHandle turns back
  // into the sheet objects they came from.
  Ref<kivo::ISch_Component> r1Sch = Query<kivo::ISch_Component>(server->ObjectFromHandle(r1->GetSchHandle()));
  ASSERT_TRUE(r1Sch);
  EXPECT_EQ(r1Sch->GetDesignatorObject()->GetText(), L"R1");
  Ref<kivo::IParameter> value = r1->GetParameter(0);
  EXPECT_EQ(Query<kivo::ISch_Parameter>(server->ObjectFromHandle(value->GetSchHandle()))->GetText(), L"4k7");
  // X1 stands on an object of kind 24 without the component interface.
  EXPECT_FALSE(kivo::Supports<kivo::ISch_Component>(server->ObjectFromHandle(flat->GetComponent(7)->GetSchHandle())));

  Ref<kivo::INet> vcc = flat->GetNet(0);
  EXPECT_EQ(vcc->GetNetName(), L"VCC");
  EXPECT_EQ(vcc->GetWireCount(), 3);
  EXPECT_EQ(vcc->GetPinCount(), 3);
  EXPECT_EQ(vcc->GetOtherPinCount(), 2);
  EXPECT_EQ(vcc->GetMemberCount(), 3);
  Ref<kivo::INetItem> wire = vcc->GetWire(1);
  EXPECT_EQ(wire->GetKindName(), L"Wire");
  EXPECT_EQ(wire->GetOwnerDocument()->GetFileName(), kPower);
  Ref<kivo::ISch_Wire> wireSch = Query<kivo::ISch_Wire>(server->ObjectFromHandle(wire->GetSchHandle()));
  ASSERT_TRUE(wireSch);
  EXPECT_EQ(wireSch->GetVertex(1), (kivo::TLocation{Mils(1000), Mils(3000)}));
  EXPECT_EQ(vcc->GetOtherPin(0)->GetOtherKey(), L"U1-14");
  EXPECT_EQ(vcc->GetPort(0)->GetKindName(), L"Port");
  EXPECT_TRUE(kivo::Supports<kivo::ISch_Port>(server->ObjectFromHandle(vcc->GetPort(0)->GetSchHandle())));

  // Net defaults and flags.
  Ref<kivo::INet> netR1 = flat->GetNet(2);
  // This net gives no member count, so the count is computed as pins plus other pins.
  EXPECT_EQ(netR1->GetMemberCount(), 2);  // pins + other pins when not given
  EXPECT_TRUE(netR1->GetNetFlag1());
  EXPECT_FALSE(netR1->GetNetFlag2());
  Ref<kivo::INet> d3 = flat->GetNet(9);
  EXPECT_EQ(d3->GetNetName(), L"D3");
  EXPECT_FALSE(d3->GetNetFlag1());
  EXPECT_TRUE(d3->GetNetFlag2());
  EXPECT_TRUE(d3->GetNetFlag3());

  Ref<kivo::INet> off = flat->GetNet(10);
  EXPECT_TRUE(off->GetItem(0)->GetItemFlag());
  // Item 1 of this net has no owner document and schematic handle 0, which resolves to nothing.
  EXPECT_FALSE(off->GetItem(1)->GetOwnerDocument());
  EXPECT_EQ(off->GetItem(1)->GetSchHandle(), 0);
  Ref<kivo::INet> unrouted = flat->GetNet(11);
  // A handle of 999999 is outside the design's range, so the server returns null for it rather
  // than failing.
  EXPECT_EQ(unrouted->GetItem(0)->GetSchHandle(), 999999);
  EXPECT_FALSE(server->ObjectFromHandle(999999));
}

TEST_F(ExampleDesign, EveryWalkOfTheTestsDestroyedItsIterator) {
  Walk(SchDocument(kMain));
  Walk(Query<kivo::ISch_Lib>(SchDocument(kLib)), Kinds({kivo::eComponent}));
  // An expected creation count of 2 means the counters cover only this test's two walks. Zero live
  // iterators shows that Walk destroyed both.
  EXPECT_EQ(Server().LiveIterators(), 0);
  EXPECT_EQ(Server().CreatedIterators(), 2);
}

}  // namespace
}  // namespace refhost

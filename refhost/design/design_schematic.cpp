// Schematic documents and their objects.
#include <array>
#include <limits>
#include <stdexcept>

#include "design/design_context.h"

namespace refhost::design {

// One entry for each way CreateObject builds an object. Generic covers the kinds carried in the
// type table, and Other takes its kind from the object's own "kind" field.
enum class ObjectType {
  Rectangle,
  Line,
  BusEntry,
  Arc,
  EllipticalArc,
  RoundRectangle,
  TextFrame,
  Ellipse,
  Polygon,
  Polyline,
  Bezier,
  Wire,
  Bus,
  Label,
  NetLabel,
  Parameter,
  Component,
  NoErc,
  Pin,
  Port,
  PowerObject,
  SheetSymbol,
  SheetTemplate,
  Generic,
  Other,
};

// Each entry pairs a type word of the file with the object type it selects.
struct TypeWord {
  std::string_view word;
  ObjectType type;
  int kind;  // the kind of a generic object
};

namespace {

// Used where any int is allowed, so the range check only rejects values outside int.
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// Each array maps the words a file may use to the integer codes stored in the model. Enum also
// takes any whole number, so a code with no word here can still be written as a number.
constexpr std::array<EnumWord, 4> kLineWidths{{{"smallest", 0}, {"small", 1}, {"medium", 2}, {"large", 3}}};
constexpr std::array<EnumWord, 3> kLineStyles{{{"solid", 0}, {"dashed", 1}, {"dotted", 2}}};
constexpr std::array<EnumWord, 9> kJustifications{{{"bottomLeft", 0},
                                                   {"bottomCenter", 1},
                                                   {"bottomRight", 2},
                                                   {"centerLeft", 3},
                                                   {"center", 4},
                                                   {"centerRight", 5},
                                                   {"topLeft", 6},
                                                   {"topCenter", 7},
                                                   {"topRight", 8}}};
constexpr std::array<EnumWord, 8> kElectricalTypes{{{"input", 0},
                                                    {"inputOutput", 1},
                                                    {"output", 2},
                                                    {"openCollector", 3},
                                                    {"passive", 4},
                                                    {"hiZ", 5},
                                                    {"openEmitter", 6},
                                                    {"power", 7}}};
// The pin-symbol code space, shared by the four positions of a pin.
constexpr std::array<EnumWord, 22> kPinSymbols{
    {{"none", 0},       {"dot", 1},          {"flowIn", 2},      {"clock", 3},        {"polarityIn", 4},
     {"analog", 5},     {"nonLogic", 6},     {"postponed", 8},   {"openLow", 9},      {"threeState", 10},
     {"amplifier", 11}, {"generator", 12},   {"hysteresis", 13}, {"polarityOut", 17}, {"passiveUp", 22},
     {"openHigh", 23},  {"passiveDown", 24}, {"digital", 25},    {"shift", 30},       {"open", 32},
     {"flowOut", 33},   {"flowBi", 34}}};
constexpr std::array<EnumWord, 7> kPowerStyles{
    {{"circle", 0}, {"arrow", 1}, {"bar", 2}, {"wave", 3}, {"powerGround", 4}, {"signalGround", 5}, {"earth", 6}}};
constexpr std::array<EnumWord, 8> kPortStyles{{{"horizontal", 0},
                                               {"left", 1},
                                               {"right", 2},
                                               {"leftRight", 3},
                                               {"vertical", 4},
                                               {"top", 5},
                                               {"bottom", 6},
                                               {"topBottom", 7}}};
constexpr std::array<EnumWord, 4> kPortIoTypes{{{"unspecified", 0}, {"output", 1}, {"input", 2}, {"bidirectional", 3}}};

// Matched by FindType with an exact, case-sensitive comparison, unlike the enum words, so
// "Rectangle" is an unknown type. TypeList prints the words in this order in the error message.
constexpr std::array<TypeWord, 31> kTypes{{
    {"rectangle", ObjectType::Rectangle, 0},
    {"line", ObjectType::Line, 0},
    {"busEntry", ObjectType::BusEntry, 0},
    {"arc", ObjectType::Arc, 0},
    {"ellipticalArc", ObjectType::EllipticalArc, 0},
    {"roundRectangle", ObjectType::RoundRectangle, 0},
    {"textFrame", ObjectType::TextFrame, 0},
    {"ellipse", ObjectType::Ellipse, 0},
    {"polygon", ObjectType::Polygon, 0},
    {"polyline", ObjectType::Polyline, 0},
    {"bezier", ObjectType::Bezier, 0},
    {"wire", ObjectType::Wire, 0},
    {"bus", ObjectType::Bus, 0},
    {"label", ObjectType::Label, 0},
    {"netLabel", ObjectType::NetLabel, 0},
    {"parameter", ObjectType::Parameter, 0},
    {"component", ObjectType::Component, 0},
    {"noErc", ObjectType::NoErc, 0},
    {"pin", ObjectType::Pin, 0},
    {"port", ObjectType::Port, 0},
    {"powerObject", ObjectType::PowerObject, 0},
    {"sheetSymbol", ObjectType::SheetSymbol, 0},
    {"sheetTemplate", ObjectType::SheetTemplate, 0},
    {"image", ObjectType::Generic, kivo::eImage},
    {"pie", ObjectType::Generic, kivo::ePie},
    {"junction", ObjectType::Generic, kivo::eJunction},
    {"parameterSet", ObjectType::Generic, kivo::eParameterSet},
    {"symbol", ObjectType::Generic, kivo::eSymbol},
    {"errorMarker", ObjectType::Generic, kivo::eErrorMarker},
    {"sheetEntry", ObjectType::Generic, kivo::eSheetEntry},
    {"other", ObjectType::Other, 0},
}};

// Linear search over the table; an unknown word gives nullptr, which ReadObjectType reports.
const TypeWord* FindType(std::string_view word) {
  for (const auto& t : kTypes)
    if (word == t.word) return &t;
  return nullptr;
}

std::string TypeList() {
  std::string list;
  for (const auto& t : kTypes) {
    if (!list.empty()) list += ", ";
    list += t.word;
  }
  return list;
}

}  // namespace

// Built once, on the first call, from the standard sheet styles, so sheet styles read through Enum
// with names or numeric codes. The function-local static is initialised only once even with
// concurrent callers.
const std::vector<EnumWord>& SheetStyleWords() {
  static const std::vector<EnumWord> words = [] {
    std::vector<EnumWord> out;
    for (const auto& s : StandardSheetStyles()) out.push_back({s.name, s.code});
    return out;
  }();
  return words;
}

// ---- documents --------------------------------------------------------------------

void Loader::ReadSheetProperties(Value node, SheetProperties& sheet) {
  // Sizes default to the style's size in the sheet's orientation (0 for a
  // style the preferences do not know).
  auto applyStyleSize = [&] {
    // Looks the chosen style up in the preferences already loaded. A style they do not know gives
    // the zero SheetStyleSize.
    auto style = server_->preferences.sheetStyles.find(sheet.sheetStyle);
    SheetStyleSize size = style == server_->preferences.sheetStyles.end() ? SheetStyleSize{} : style->second;
    // Any nonzero orientation swaps width and height. A style of width W and height H then gives
    // sheetSizeX = H and sheetSizeY = W.
    if (sheet.sheetOrientation != 0) std::swap(size.width, size.height);
    sheet.sheetSizeX = sheet.customX = size.width;
    sheet.sheetSizeY = sheet.customY = size.height;
  };
  // With no sheet properties at all, the sheet still gets the size of its default style.
  if (!node) {
    applyStyleSize();
    return;
  }
  Fields f(r_, node, "sheet properties (object)");
  if (Value n = f.Get("fontId")) sheet.fontId = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("useCustomSheet")) sheet.useCustomSheet = r_.Bool(n);
  if (Value n = f.Get("sheetStyle")) sheet.sheetStyle = r_.Enum(n, SheetStyleWords(), "sheet style");
  if (Value n = f.Get("sheetOrientation")) sheet.sheetOrientation = r_.Int(n, kIntMin, kIntMax);
  // Runs after sheetStyle and sheetOrientation are read and before the explicit sizes, so the
  // style size is the default and any size written in the file overrides it.
  applyStyleSize();
  if (Value n = f.Get("customX")) sheet.customX = r_.NonNegativeLength(n);
  if (Value n = f.Get("customY")) sheet.customY = r_.NonNegativeLength(n);
  if (Value n = f.Get("customXZones")) sheet.customXZones = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("customYZones")) sheet.customYZones = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("sheetSizeX")) sheet.sheetSizeX = r_.NonNegativeLength(n);
  if (Value n = f.Get("sheetSizeY")) sheet.sheetSizeY = r_.NonNegativeLength(n);
  if (Value n = f.Get("sheetZonesX")) sheet.sheetZonesX = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("sheetZonesY")) sheet.sheetZonesY = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("gridSize")) sheet.gridSize = r_.NonNegativeLength(n);
  if (Value n = f.Get("borderVisible")) sheet.borderVisible = r_.Bool(n);
  if (Value n = f.Get("zonesVisible")) sheet.zonesVisible = r_.Bool(n);
  if (Value n = f.Get("titleName")) sheet.titleName = r_.Copy(n, A());
  // Every field above has been asked for by now, so anything else in the object is reported as
  // unknown.
  f.Finish();
}

void Loader::ReadLibraryProperties(Value node, SchLibObject& library) {
  Fields f(r_, node, "library properties (object)");
  if (Value n = f.Get("displayFlag")) library.libraryDisplayFlag = r_.Bool(n);
  if (Value n = f.Get("libraryFlag")) library.libraryFlag = r_.Bool(n);
  f.Finish();
}

// ---- objects ------------------------------------------------------------------------

void Loader::ReadObjects(Value list, SchNode& container, SchNode& document, Place place) {
  // Space is reserved for the listed objects on top of what the container already holds.
  // Sheet-symbol texts pushed below can still grow the list past that.
  auto elements = r_.Array(list, "a list of objects");
  container.children.Reserve(A(), container.children.size() + r_.Count(list));
  for (Value c : elements) {
    SchNode& object = ReadObject(c, document, place);
    // Each object is created and fully read, nested objects included, before it joins the
    // container, so children come in file order.
    container.children.PushBack(A(), &object);
    // A sheet symbol's texts are listed by its container too, right after it.
    if (object.kind == kivo::eSheetSymbol)
      for (SchNode* text : object.children) container.children.PushBack(A(), text);
  }
}

// The id is optional. When present it must be non-empty and unique across the whole load, and ids_
// maps it to the object's handle.
void Loader::ReadId(Fields& f, SchNode& object) {
  Value n = f.Get("id");
  if (!n) return;
  std::string_view id = r_.Utf8(n);
  if (id.empty()) r_.Fail(n, "an id must not be empty");
  // The table keeps a view of a long id: one decoded from escapes needs a
  // home of its own.
  if (!r_.InText(id) && id.size() > IdTable::kCopiedLength) id = decodedIds_.emplace_back(id);
  if (!ids_.Add(id, object.handle, n.offset)) r_.Fail(n, "duplicate id " + json::Excerpt(id, 60));
}

// Reads the placement fields shared by all objects and by the parameter and sheet-symbol text
// records. Any of them left out keeps the value the new object was created with.
void Loader::ReadGraphic(Fields& f, SchNode& object) {
  if (Value n = f.Get("location")) object.location = r_.Location(n);
  if (Value n = f.Get("ownerPart")) object.ownerPart = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("ownerDisplayMode")) object.ownerDisplayMode = r_.Int(n, kIntMin, kIntMax);
}

// Reads the text fields shared by labels, parameters, power objects and sheet-symbol texts. Text
// is copied into the arena, so it outlives the scratch buffer.
void Loader::ReadTextProperties(Fields& f, TextProperties& text) {
  if (Value n = f.Get("text")) text.text = r_.Copy(n, A());
  if (Value n = f.Get("fontId")) text.fontId = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("orientation")) text.orientation = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("justification")) text.justification = r_.Enum(n, kJustifications, "justification");
}

// Reads one designator or parameter record. A designator starts with the standard designator name,
// which a "name" field in the file replaces. The record is not added to any list here; the caller
// does that.
SchParameterObject& Loader::ReadParameterRecord(Value node, SchNode& document, int kind, Value* isComment) {
  Fields f(r_, node, kind == kivo::eDesignator ? "a designator (object)" : "a parameter (object)");
  auto& p = server_->Create<SchParameterObject>(kind);
  p.ownerDocument = &document;
  if (kind == kivo::eDesignator) p.name = words_.designator;
  ReadId(f, p);
  ReadGraphic(f, p);
  ReadTextProperties(f, p.label);
  if (Value n = f.Get("name")) p.name = r_.Copy(n, A());
  if (Value n = f.Get("hidden")) p.hidden = r_.Bool(n);
  if (Value n = f.Get("mirrored")) p.mirrored = r_.Bool(n);
  // Asking for "isComment" marks it used so Finish accepts it. Its Value stays a handle to the
  // document node and remains readable after this Fields is gone, so the component can check it.
  if (isComment) *isComment = f.Get("isComment");  // for the component to read
  f.Finish();
  return p;
}

// Reads a sheet symbol's name or file-name text as a label of the given kind, with placement and
// text fields only.
SchLabelObject& Loader::ReadSheetSymbolText(Value node, SchNode& document, int kind) {
  Fields f(r_, node, "a sheet symbol text (object)");
  auto& label = server_->Create<SchLabelObject>(kind);
  label.ownerDocument = &document;
  ReadId(f, label);
  ReadGraphic(f, label);
  ReadTextProperties(f, label.label);
  f.Finish();
  return label;
}

// Reads a model link, which has an id but no placement fields.
SchModelLinkObject& Loader::ReadModelLink(Value node, SchNode& document) {
  Fields f(r_, node, "a model link (object)");
  auto& link = server_->Create<SchModelLinkObject>();
  link.ownerDocument = &document;
  ReadId(f, link);
  if (Value n = f.Get("modelKind")) link.modelKind = r_.Copy(n, A());
  if (Value n = f.Get("modelName")) link.modelName = r_.Copy(n, A());
  if (Value n = f.Get("current")) link.current = r_.Bool(n);
  if (Value n = f.Get("pinMap")) link.pinMap = r_.Copy(n, A());
  f.Finish();
  return link;
}

// Children are added in a fixed order: the designator, then the parameters, then the nested
// objects, then the model links.
void Loader::ReadComponent(Fields& f, SchComponentObject& c, SchNode& document) {
  if (Value n = f.Get("libraryName")) c.libraryName = r_.Copy(n, A());
  if (Value n = f.Get("partCount")) c.partCount = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("displayModeCount")) c.displayModeCount = r_.Int(n, 0, kIntMax);
  if (Value n = f.Get("currentPart")) c.currentPartId = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("displayMode")) c.displayMode = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("orientation")) c.orientation = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("mirrored")) c.mirrored = r_.Bool(n);
  if (Value n = f.Get("componentKind")) c.componentKind = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("pinDisplayFlag")) c.pinDisplayFlag = r_.Bool(n);
  if (Value n = f.Get("aliases")) {
    // CountIfArray reserves nothing for a non-array, and Array on the next line then reports its
    // type.
    c.aliases.Reserve(A(), r_.CountIfArray(n));
    for (Value a : r_.Array(n, "a list of alias names")) c.aliases.PushBack(A(), r_.Copy(a, A()));
  }
  // A null designator counts as none, the same as a missing field.
  if (Value n = f.Get("designator"); n && !r_.IsNull(n)) {
    c.designator = &ReadParameterRecord(n, document, kivo::eDesignator, nullptr);
    c.children.PushBack(A(), c.designator);
  }
  if (Value n = f.Get("parameters")) {
    for (Value p : r_.Array(n, "a list of parameters")) {
      Value k;
      SchParameterObject& parameter = ReadParameterRecord(p, document, kivo::eParameter, &k);
      c.children.PushBack(A(), &parameter);
      // At most one parameter may be marked as the comment. A second true fails on its own
      // "isComment" value, while false and a missing flag are both fine.
      if (k && r_.Bool(k)) {
        if (c.comment) r_.Fail(k, "a component has one comment object; another parameter is it already");
        c.comment = &parameter;
      }
    }
  }
  // Place::Component makes ReadObjectType reject a component or sheet template nested here.
  if (Value n = f.Get("objects")) ReadObjects(n, c, document, Place::Component);
  if (Value n = f.Get("models")) {
    for (Value m : r_.Array(n, "a list of model links")) c.children.PushBack(A(), &ReadModelLink(m, document));
  }
}

// Every pin field is optional, and the four symbol positions share one code table.
void Loader::ReadPin(Fields& f, SchPinObject& pin) {
  if (Value n = f.Get("name")) pin.name = r_.Copy(n, A());
  if (Value n = f.Get("designator")) pin.designator = r_.Copy(n, A());
  if (Value n = f.Get("orientation")) pin.orientation = r_.Int(n, kIntMin, kIntMax);
  if (Value n = f.Get("length")) pin.length = r_.NonNegativeLength(n);
  if (Value n = f.Get("showName")) pin.showName = r_.Bool(n);
  if (Value n = f.Get("showDesignator")) pin.showDesignator = r_.Bool(n);
  if (Value n = f.Get("symbolInside")) pin.symbolInside = r_.Enum(n, kPinSymbols, "pin symbol");
  if (Value n = f.Get("symbolOutside")) pin.symbolOutside = r_.Enum(n, kPinSymbols, "pin symbol");
  if (Value n = f.Get("symbolInnerEdge")) pin.symbolInnerEdge = r_.Enum(n, kPinSymbols, "pin symbol");
  if (Value n = f.Get("symbolOuterEdge")) pin.symbolOuterEdge = r_.Enum(n, kPinSymbols, "pin symbol");
  if (Value n = f.Get("electricalType")) pin.electricalType = r_.Enum(n, kElectricalTypes, "electrical type");
  if (Value n = f.Get("partSwapId")) pin.partSwapId = r_.Copy(n, A());
  if (Value n = f.Get("pinSwapId")) pin.pinSwapId = r_.Copy(n, A());
  if (Value n = f.Get("hidden")) pin.hidden = r_.Bool(n);
  if (Value n = f.Get("hiddenNetName")) pin.hiddenNetName = r_.Copy(n, A());
}

namespace {
template <class T>
void ReadCorner(const Reader& r, Fields& f, T& object) {
  if (Value n = f.Get("corner")) object.corner = r.Location(n);
}

// An object as the class CreateObject made it of.
template <class T>
T& As(SchNode& object) {
  return static_cast<T&>(object);
}

template <class T>
void ReadArc(const Reader& r, Fields& f, T& object) {
  if (Value n = f.Get("radius")) object.radius = r.NonNegativeLength(n);
  if (Value n = f.Get("startAngle")) object.startAngle = r.Angle(n);
  if (Value n = f.Get("endAngle")) object.endAngle = r.Angle(n);
}

template <class T>
void ReadPoly(const Reader& r, Fields& f, T& object, bool withStyle) {
  if (Value n = f.Get("vertices")) r.Vertices(n, object.server->arena, object.vertices);
  if (Value n = f.Get("solid")) object.solid = r.Bool(n);
  if (Value n = f.Get("lineWidth")) object.lineWidth = r.Enum(n, kLineWidths, "line width");
  if constexpr (requires { object.lineStyle; })
    if (withStyle)
      if (Value n = f.Get("lineStyle")) object.lineStyle = r.Enum(n, kLineStyles, "line style");
}
}  // namespace

// An object: its type, a new object of that type, the fields every object
// has, then those of its type.
SchNode& Loader::ReadObject(Value node, SchNode& document, Place place) {
  // The order matters. The type decides the class to create, an Other object needs its "kind"
  // before creation, and Finish must come after every field its type accepts has been asked for.
  Fields f(r_, node, "an object");
  const TypeWord& type = ReadObjectType(f, place);
  SchNode& object = CreateObject(f, type);
  object.ownerDocument = &document;
  ReadId(f, object);
  ReadGraphic(f, object);
  ReadObjectFields(f, type, object, document);
  f.Finish();
  return object;
}

const TypeWord& Loader::ReadObjectType(Fields& f, Place place) {
  // A missing "type" fails with a missing-field error on the object. A non-string fails in Utf8.
  Value typeNode = f.Require("type");
  const TypeWord* type = FindType(r_.Utf8(typeNode));
  if (!type)
    r_.Fail(typeNode, "unknown object type " + r_.Doc().Describe(typeNode) + " (expected one of " + TypeList() + ")");
  // Components and sheet templates are accepted only directly in a document. For example, a
  // component inside a component's "objects" fails with "a component cannot lie inside a
  // component".
  if (place != Place::Document && (type->type == ObjectType::Component || type->type == ObjectType::SheetTemplate))
    r_.Fail(typeNode, "a " + std::string(type->word) + " cannot lie inside a " +
                          (place == Place::Component ? "component" : "sheet template"));
  return *type;
}

// Builds the model object through the server, so it gets its handle and kind from there. Polyline
// and Bezier share one class, as do Label and NetLabel, and differ only in the kind passed.
SchNode& Loader::CreateObject(Fields& f, const TypeWord& type) {
  switch (type.type) {
    case ObjectType::Rectangle:
      return server_->Create<SchRectangleObject>();
    case ObjectType::RoundRectangle:
      return server_->Create<SchRoundRectangleObject>();
    case ObjectType::BusEntry:
      return server_->Create<SchBusEntryObject>();
    case ObjectType::Line:
      return server_->Create<SchLineObject>();
    case ObjectType::Arc:
      return server_->Create<SchArcObject>();
    case ObjectType::EllipticalArc:
      return server_->Create<SchEllipticalArcObject>();
    case ObjectType::Ellipse:
      return server_->Create<SchEllipseObject>();
    case ObjectType::TextFrame:
      return server_->Create<SchTextFrameObject>();
    case ObjectType::Polygon:
      return server_->Create<SchPolygonObject>();
    case ObjectType::Polyline:
      return server_->Create<SchPolylineObject>(kivo::ePolyline);
    case ObjectType::Bezier:
      return server_->Create<SchPolylineObject>(kivo::eBezier);
    case ObjectType::Wire:
      return server_->Create<SchWireObject>();
    case ObjectType::Bus:
      return server_->Create<SchBusObject>();
    case ObjectType::Label:
      return server_->Create<SchLabelObject>(kivo::eLabel);
    case ObjectType::NetLabel:
      return server_->Create<SchLabelObject>(kivo::eNetLabel);
    case ObjectType::Parameter:
      return server_->Create<SchParameterObject>(kivo::eParameter);
    case ObjectType::PowerObject:
      return server_->Create<SchPowerObject>();
    case ObjectType::Component:
      return server_->Create<SchComponentObject>();
    case ObjectType::Pin:
      return server_->Create<SchPinObject>();
    case ObjectType::NoErc:
      return server_->Create<SchNoERCObject>();
    case ObjectType::Port:
      return server_->Create<SchPortObject>();
    case ObjectType::SheetSymbol:
      return server_->Create<SchSheetSymbolObject>();
    case ObjectType::SheetTemplate:
      return server_->Create<SchSheetTemplateObject>();
    case ObjectType::Generic:
      return server_->Create<SchGenericObject>(type.kind);
    case ObjectType::Other:
      // The kind is the object's own: read before anything else of it.
      return server_->Create<SchGenericObject>(r_.Int(f.Require("kind"), kIntMin, kIntMax));
  }
  // Reached only if an object type has no case in the switch.
  throw std::logic_error("an object type without a class");
}

// Each case asks for exactly the fields its type accepts. Any other field left in the object fails
// in ReadObject's Finish.
void Loader::ReadObjectFields(Fields& f, const TypeWord& type, SchNode& object, SchNode& document) {
  // `object` was made by CreateObject for this type.
  switch (type.type) {
    case ObjectType::Rectangle:
      return ReadCorner(r_, f, As<SchRectangleObject>(object));
    case ObjectType::RoundRectangle:
      return ReadCorner(r_, f, As<SchRoundRectangleObject>(object));
    case ObjectType::BusEntry:
      return ReadCorner(r_, f, As<SchBusEntryObject>(object));
    // A line reads its width and style directly rather than through ReadPoly, since it has a
    // corner and no vertices.
    case ObjectType::Line: {
      auto& o = As<SchLineObject>(object);
      ReadCorner(r_, f, o);
      if (Value n = f.Get("lineWidth")) o.lineWidth = r_.Enum(n, kLineWidths, "line width");
      if (Value n = f.Get("lineStyle")) o.lineStyle = r_.Enum(n, kLineStyles, "line style");
      return;
    }
    case ObjectType::Arc:
      return ReadArc(r_, f, As<SchArcObject>(object));
    case ObjectType::EllipticalArc: {
      auto& o = As<SchEllipticalArcObject>(object);
      ReadArc(r_, f, o);
      // Set after ReadArc so that, when "secondaryRadius" is left out, it equals the radius just
      // read. For example, a radius of 10 mils gives 100000 host units for both.
      o.secondaryRadius = o.radius;
      if (Value n = f.Get("secondaryRadius")) o.secondaryRadius = r_.NonNegativeLength(n);
      return;
    }
    case ObjectType::Ellipse: {
      auto& o = As<SchEllipseObject>(object);
      if (Value n = f.Get("radius")) o.radius = r_.NonNegativeLength(n);
      // Same default as the elliptical arc. Here the radius is read without ReadArc, since an
      // ellipse has no angles.
      o.secondaryRadius = o.radius;
      if (Value n = f.Get("secondaryRadius")) o.secondaryRadius = r_.NonNegativeLength(n);
      return;
    }
    case ObjectType::TextFrame: {
      auto& o = As<SchTextFrameObject>(object);
      ReadCorner(r_, f, o);
      if (Value n = f.Get("text")) o.text = r_.Copy(n, A());
      if (Value n = f.Get("fontId")) o.fontId = r_.Int(n, kIntMin, kIntMax);
      return;
    }
    case ObjectType::Polygon:
      // false: a polygon takes no "lineStyle", so that field is reported as unknown on a polygon.
      return ReadPoly(r_, f, As<SchPolygonObject>(object), false);
    case ObjectType::Polyline:
    case ObjectType::Bezier:
      return ReadPoly(r_, f, As<SchPolylineObject>(object), true);
    case ObjectType::Wire:
      return ReadPoly(r_, f, As<SchWireObject>(object), true);
    case ObjectType::Bus:
      return ReadPoly(r_, f, As<SchBusObject>(object), true);
    case ObjectType::Label:
    case ObjectType::NetLabel:
      return ReadTextProperties(f, As<SchLabelObject>(object).label);
    case ObjectType::Parameter: {
      auto& o = As<SchParameterObject>(object);
      ReadTextProperties(f, o.label);
      if (Value n = f.Get("name")) o.name = r_.Copy(n, A());
      if (Value n = f.Get("hidden")) o.hidden = r_.Bool(n);
      if (Value n = f.Get("mirrored")) o.mirrored = r_.Bool(n);
      return;
    }
    case ObjectType::PowerObject: {
      auto& o = As<SchPowerObject>(object);
      ReadTextProperties(f, o.label);
      if (Value n = f.Get("style")) o.style = r_.Enum(n, kPowerStyles, "power object style");
      return;
    }
    case ObjectType::Component:
      // The document is passed through so the component's parameters, nested objects and model
      // links record the same owner document.
      return ReadComponent(f, As<SchComponentObject>(object), document);
    case ObjectType::Pin:
      return ReadPin(f, As<SchPinObject>(object));
    case ObjectType::Port: {
      auto& o = As<SchPortObject>(object);
      if (Value n = f.Get("name")) o.name = r_.Copy(n, A());
      if (Value n = f.Get("style")) o.style = r_.Enum(n, kPortStyles, "port style");
      if (Value n = f.Get("ioType")) o.ioType = r_.Enum(n, kPortIoTypes, "port I/O type");
      return;
    }
    case ObjectType::SheetSymbol:
      return ReadSheetSymbol(f, As<SchSheetSymbolObject>(object), document);
    case ObjectType::SheetTemplate: {
      auto& o = As<SchSheetTemplateObject>(object);
      if (Value n = f.Get("fileName")) o.fileName = r_.Copy(n, A());
      // Place::Template keeps components and further sheet templates out of a template's objects.
      if (Value n = f.Get("objects")) ReadObjects(n, o, document, Place::Template);
      return;
    }
    case ObjectType::NoErc:
    case ObjectType::Generic:
    case ObjectType::Other:
      // These accept only the common fields, and for Other its "kind" as well. Anything more in
      // them is an unknown field.
      return;  // nothing of their own
  }
}

// The sizes must not be negative. Null or missing texts leave sheetName and sheetFileName unset,
// and each text read is also added to the symbol's children.
void Loader::ReadSheetSymbol(Fields& f, SchSheetSymbolObject& o, SchNode& document) {
  if (Value n = f.Get("xSize")) o.xSize = r_.NonNegativeLength(n);
  if (Value n = f.Get("ySize")) o.ySize = r_.NonNegativeLength(n);
  if (Value n = f.Get("sheetName"); n && !r_.IsNull(n)) {
    o.sheetName = &ReadSheetSymbolText(n, document, kivo::eSheetName);
    o.children.PushBack(A(), o.sheetName);
  }
  if (Value n = f.Get("fileName"); n && !r_.IsNull(n)) {
    o.sheetFileName = &ReadSheetSymbolText(n, document, kivo::eSheetFileName);
    o.children.PushBack(A(), o.sheetFileName);
  }
}

}  // namespace refhost::design

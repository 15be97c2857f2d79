// Schematic documents and their objects.
#include <array>
#include <limits>

#include "design/design_context.h"

namespace refhost::design {

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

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

struct TypeWord {
  const char* word;
  ObjectType type;
  int kind;  // the kind of a generic object
};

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

const TypeWord* FindType(std::string_view word) {
  for (const auto& t : kTypes)
    if (word == t.word) return &t;
  return nullptr;
}

std::string TypeList() {
  std::string list;
  for (const auto& t : kTypes) list += std::string(list.empty() ? "" : ", ") + t.word;
  return list;
}

}  // namespace

const std::vector<EnumWord>& SheetStyleWords() {
  static const std::vector<EnumWord> words = [] {
    std::vector<EnumWord> out;
    for (const auto& s : StandardSheetStyles()) out.push_back({s.name, s.code});
    return out;
  }();
  return words;
}

// ---- documents --------------------------------------------------------------------

void Loader::ReadSheetProperties(NodeId node, SheetProperties& sheet) {
  // Sizes default to the style's size in the sheet's orientation (0 for a
  // style the preferences do not know).
  auto applyStyleSize = [&] {
    auto style = server_->preferences.sheetStyles.find(sheet.sheetStyle);
    SheetStyleSize size = style == server_->preferences.sheetStyles.end() ? SheetStyleSize{} : style->second;
    if (sheet.sheetOrientation != 0) std::swap(size.width, size.height);
    sheet.sheetSizeX = sheet.customX = size.width;
    sheet.sheetSizeY = sheet.customY = size.height;
  };
  if (node == kNoNode) {
    applyStyleSize();
    return;
  }
  Fields f(r_, node, "sheet properties (object)");
  if (NodeId n = f.Get("fontId"); n != kNoNode) sheet.fontId = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("useCustomSheet"); n != kNoNode) sheet.useCustomSheet = r_.Bool(n);
  if (NodeId n = f.Get("sheetStyle"); n != kNoNode) sheet.sheetStyle = r_.Enum(n, SheetStyleWords(), "sheet style");
  if (NodeId n = f.Get("sheetOrientation"); n != kNoNode) sheet.sheetOrientation = r_.Int(n, kIntMin, kIntMax);
  applyStyleSize();
  if (NodeId n = f.Get("customX"); n != kNoNode) sheet.customX = r_.NonNegativeLength(n);
  if (NodeId n = f.Get("customY"); n != kNoNode) sheet.customY = r_.NonNegativeLength(n);
  if (NodeId n = f.Get("customXZones"); n != kNoNode) sheet.customXZones = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("customYZones"); n != kNoNode) sheet.customYZones = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("sheetSizeX"); n != kNoNode) sheet.sheetSizeX = r_.NonNegativeLength(n);
  if (NodeId n = f.Get("sheetSizeY"); n != kNoNode) sheet.sheetSizeY = r_.NonNegativeLength(n);
  if (NodeId n = f.Get("sheetZonesX"); n != kNoNode) sheet.sheetZonesX = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("sheetZonesY"); n != kNoNode) sheet.sheetZonesY = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("gridSize"); n != kNoNode) sheet.gridSize = r_.NonNegativeLength(n);
  if (NodeId n = f.Get("borderVisible"); n != kNoNode) sheet.borderVisible = r_.Bool(n);
  if (NodeId n = f.Get("zonesVisible"); n != kNoNode) sheet.zonesVisible = r_.Bool(n);
  if (NodeId n = f.Get("titleName"); n != kNoNode) sheet.titleName = r_.Text(n);
  f.Finish();
}

void Loader::ReadLibraryProperties(NodeId node, SchLibObject& library) {
  Fields f(r_, node, "library properties (object)");
  if (NodeId n = f.Get("displayFlag"); n != kNoNode) library.libraryDisplayFlag = r_.Bool(n);
  if (NodeId n = f.Get("libraryFlag"); n != kNoNode) library.libraryFlag = r_.Bool(n);
  f.Finish();
}

// ---- objects ------------------------------------------------------------------------

void Loader::ReadObjects(NodeId list, SchNode& container, SchNode& document, Place place) {
  r_.Array(list, "a list of objects");
  const json::Tree& t = r_.Tree();
  container.children.reserve(container.children.size() + t.ChildCount(list));
  for (NodeId c = t.FirstChild(list); c < t.End(list); c = t.Next(c)) {
    SchNode& object = ReadObject(c, document, place);
    container.children.push_back(&object);
    // A sheet symbol's texts are listed by its container too, right after it.
    if (object.kind == kivo::eSheetSymbol)
      for (SchNode* text : object.children) container.children.push_back(text);
  }
}

void Loader::ReadId(Fields& f, SchNode& object) {
  NodeId n = f.Get("id");
  if (n == kNoNode) return;
  std::string_view id = r_.Utf8(n);
  if (id.empty()) r_.Fail(n, "an id must not be empty");
  if (!ids_.Insert(id, &object)) r_.Fail(n, "duplicate id \"" + std::string(id) + "\"");
}

void Loader::ReadGraphic(Fields& f, SchNode& object) {
  if (NodeId n = f.Get("location"); n != kNoNode) object.location = r_.Location(n);
  if (NodeId n = f.Get("ownerPart"); n != kNoNode) object.ownerPart = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("ownerDisplayMode"); n != kNoNode) object.ownerDisplayMode = r_.Int(n, kIntMin, kIntMax);
}

void Loader::ReadTextProperties(Fields& f, TextProperties& text) {
  if (NodeId n = f.Get("text"); n != kNoNode) text.text = r_.Text(n);
  if (NodeId n = f.Get("fontId"); n != kNoNode) text.fontId = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("orientation"); n != kNoNode) text.orientation = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("justification"); n != kNoNode)
    text.justification = r_.Enum(n, kJustifications, "justification");
}

SchParameterObject& Loader::ReadParameterRecord(NodeId node, SchNode& document, int kind, bool inComponent) {
  Fields f(r_, node, kind == kivo::eDesignator ? "a designator (object)" : "a parameter (object)");
  auto& p = server_->Adopt(std::make_unique<SchParameterObject>(kind));
  p.ownerDocument = &document;
  if (kind == kivo::eDesignator) p.name = L"Designator";
  ReadId(f, p);
  ReadGraphic(f, p);
  ReadTextProperties(f, p.label);
  if (NodeId n = f.Get("name"); n != kNoNode) p.name = r_.Text(n);
  if (NodeId n = f.Get("hidden"); n != kNoNode) p.hidden = r_.Bool(n);
  if (NodeId n = f.Get("mirrored"); n != kNoNode) p.mirrored = r_.Bool(n);
  if (inComponent) f.Get("isComment");  // read by the component
  f.Finish();
  return p;
}

SchLabelObject& Loader::ReadSheetSymbolText(NodeId node, SchNode& document, int kind) {
  Fields f(r_, node, "a sheet symbol text (object)");
  auto& label = server_->Adopt(std::make_unique<SchLabelObject>(kind));
  label.ownerDocument = &document;
  ReadId(f, label);
  ReadGraphic(f, label);
  ReadTextProperties(f, label.label);
  f.Finish();
  return label;
}

SchModelLinkObject& Loader::ReadModelLink(NodeId node, SchNode& document) {
  Fields f(r_, node, "a model link (object)");
  auto& link = server_->Adopt(std::make_unique<SchModelLinkObject>());
  link.ownerDocument = &document;
  ReadId(f, link);
  if (NodeId n = f.Get("modelKind"); n != kNoNode) link.modelKind = r_.Text(n);
  if (NodeId n = f.Get("modelName"); n != kNoNode) link.modelName = r_.Text(n);
  if (NodeId n = f.Get("current"); n != kNoNode) link.current = r_.Bool(n);
  if (NodeId n = f.Get("pinMap"); n != kNoNode) link.pinMap = r_.Text(n);
  f.Finish();
  return link;
}

void Loader::ReadComponent(Fields& f, SchComponentObject& c, SchNode& document) {
  const json::Tree& t = r_.Tree();
  if (NodeId n = f.Get("libraryName"); n != kNoNode) c.libraryName = r_.Text(n);
  if (NodeId n = f.Get("partCount"); n != kNoNode) c.partCount = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("displayModeCount"); n != kNoNode) c.displayModeCount = r_.Int(n, 0, kIntMax);
  if (NodeId n = f.Get("currentPart"); n != kNoNode) c.currentPartId = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("displayMode"); n != kNoNode) c.displayMode = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("orientation"); n != kNoNode) c.orientation = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("mirrored"); n != kNoNode) c.mirrored = r_.Bool(n);
  if (NodeId n = f.Get("componentKind"); n != kNoNode) c.componentKind = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("pinDisplayFlag"); n != kNoNode) c.pinDisplayFlag = r_.Bool(n);
  if (NodeId n = f.Get("aliases"); n != kNoNode) {
    r_.Array(n, "a list of alias names");
    for (NodeId a = t.FirstChild(n); a < t.End(n); a = t.Next(a)) c.aliases.push_back(r_.Text(a));
  }
  if (NodeId n = f.Get("designator"); n != kNoNode && !r_.IsNull(n)) {
    c.designator = &ReadParameterRecord(n, document, kivo::eDesignator, false);
    c.children.push_back(c.designator);
  }
  if (NodeId n = f.Get("parameters"); n != kNoNode) {
    r_.Array(n, "a list of parameters");
    for (NodeId p = t.FirstChild(n); p < t.End(n); p = t.Next(p)) {
      SchParameterObject& parameter = ReadParameterRecord(p, document, kivo::eParameter, true);
      c.children.push_back(&parameter);
      Fields pf(r_, p, "a parameter (object)");
      if (NodeId k = pf.Get("isComment"); k != kNoNode && r_.Bool(k)) {
        if (c.comment) r_.Fail(k, "a component has one comment object; another parameter is it already");
        c.comment = &parameter;
      }
    }
  }
  if (NodeId n = f.Get("objects"); n != kNoNode) ReadObjects(n, c, document, Place::Component);
  if (NodeId n = f.Get("models"); n != kNoNode) {
    r_.Array(n, "a list of model links");
    for (NodeId m = t.FirstChild(n); m < t.End(n); m = t.Next(m)) c.children.push_back(&ReadModelLink(m, document));
  }
}

void Loader::ReadPin(Fields& f, SchPinObject& pin) {
  if (NodeId n = f.Get("name"); n != kNoNode) pin.name = r_.Text(n);
  if (NodeId n = f.Get("designator"); n != kNoNode) pin.designator = r_.Text(n);
  if (NodeId n = f.Get("orientation"); n != kNoNode) pin.orientation = r_.Int(n, kIntMin, kIntMax);
  if (NodeId n = f.Get("length"); n != kNoNode) pin.length = r_.NonNegativeLength(n);
  if (NodeId n = f.Get("showName"); n != kNoNode) pin.showName = r_.Bool(n);
  if (NodeId n = f.Get("showDesignator"); n != kNoNode) pin.showDesignator = r_.Bool(n);
  if (NodeId n = f.Get("symbolInside"); n != kNoNode) pin.symbolInside = r_.Enum(n, kPinSymbols, "pin symbol");
  if (NodeId n = f.Get("symbolOutside"); n != kNoNode) pin.symbolOutside = r_.Enum(n, kPinSymbols, "pin symbol");
  if (NodeId n = f.Get("symbolInnerEdge"); n != kNoNode) pin.symbolInnerEdge = r_.Enum(n, kPinSymbols, "pin symbol");
  if (NodeId n = f.Get("symbolOuterEdge"); n != kNoNode) pin.symbolOuterEdge = r_.Enum(n, kPinSymbols, "pin symbol");
  if (NodeId n = f.Get("electricalType"); n != kNoNode)
    pin.electricalType = r_.Enum(n, kElectricalTypes, "electrical type");
  if (NodeId n = f.Get("partSwapId"); n != kNoNode) pin.partSwapId = r_.Text(n);
  if (NodeId n = f.Get("pinSwapId"); n != kNoNode) pin.pinSwapId = r_.Text(n);
  if (NodeId n = f.Get("hidden"); n != kNoNode) pin.hidden = r_.Bool(n);
  if (NodeId n = f.Get("hiddenNetName"); n != kNoNode) pin.hiddenNetName = r_.Text(n);
}

namespace {
template <class T>
void ReadCorner(const Reader& r, Fields& f, T& object) {
  if (NodeId n = f.Get("corner"); n != kNoNode) object.corner = r.Location(n);
}

template <class T>
void ReadPoly(const Reader& r, Fields& f, T& object, bool withStyle) {
  if (NodeId n = f.Get("vertices"); n != kNoNode) object.vertices = r.Vertices(n);
  if (NodeId n = f.Get("solid"); n != kNoNode) object.solid = r.Bool(n);
  if (NodeId n = f.Get("lineWidth"); n != kNoNode) object.lineWidth = r.Enum(n, kLineWidths, "line width");
  if constexpr (requires { object.lineStyle; })
    if (withStyle)
      if (NodeId n = f.Get("lineStyle"); n != kNoNode) object.lineStyle = r.Enum(n, kLineStyles, "line style");
}
}  // namespace

SchNode& Loader::ReadObject(NodeId node, SchNode& document, Place place) {
  Fields f(r_, node, "an object");
  NodeId typeNode = f.Require("type");
  const TypeWord* type = FindType(r_.Utf8(typeNode));
  if (!type)
    r_.Fail(typeNode, "unknown object type " + r_.Tree().Describe(typeNode) + " (expected one of " + TypeList() + ")");
  if (place != Place::Document && (type->type == ObjectType::Component || type->type == ObjectType::SheetTemplate))
    r_.Fail(typeNode, std::string("a ") + type->word + " cannot lie inside a " +
                          (place == Place::Component ? "component" : "sheet template"));

  SchNode* created = nullptr;
  auto make = [&](auto object) -> auto& {
    auto& ref = server_->Adopt(std::move(object));
    ref.ownerDocument = &document;
    created = &ref;
    ReadId(f, ref);
    ReadGraphic(f, ref);
    return ref;
  };

  switch (type->type) {
    case ObjectType::Rectangle:
      ReadCorner(r_, f, make(std::make_unique<SchRectangleObject>()));
      break;
    case ObjectType::RoundRectangle:
      ReadCorner(r_, f, make(std::make_unique<SchRoundRectangleObject>()));
      break;
    case ObjectType::BusEntry:
      ReadCorner(r_, f, make(std::make_unique<SchBusEntryObject>()));
      break;
    case ObjectType::Line: {
      auto& o = make(std::make_unique<SchLineObject>());
      ReadCorner(r_, f, o);
      if (NodeId n = f.Get("lineWidth"); n != kNoNode) o.lineWidth = r_.Enum(n, kLineWidths, "line width");
      if (NodeId n = f.Get("lineStyle"); n != kNoNode) o.lineStyle = r_.Enum(n, kLineStyles, "line style");
      break;
    }
    case ObjectType::Arc:
    case ObjectType::EllipticalArc: {
      auto read = [&](auto& o) {
        if (NodeId n = f.Get("radius"); n != kNoNode) o.radius = r_.NonNegativeLength(n);
        if (NodeId n = f.Get("startAngle"); n != kNoNode) o.startAngle = r_.Angle(n);
        if (NodeId n = f.Get("endAngle"); n != kNoNode) o.endAngle = r_.Angle(n);
      };
      if (type->type == ObjectType::Arc) {
        read(make(std::make_unique<SchArcObject>()));
      } else {
        auto& o = make(std::make_unique<SchEllipticalArcObject>());
        read(o);
        o.secondaryRadius = o.radius;
        if (NodeId n = f.Get("secondaryRadius"); n != kNoNode) o.secondaryRadius = r_.NonNegativeLength(n);
      }
      break;
    }
    case ObjectType::Ellipse: {
      auto& o = make(std::make_unique<SchEllipseObject>());
      if (NodeId n = f.Get("radius"); n != kNoNode) o.radius = r_.NonNegativeLength(n);
      o.secondaryRadius = o.radius;
      if (NodeId n = f.Get("secondaryRadius"); n != kNoNode) o.secondaryRadius = r_.NonNegativeLength(n);
      break;
    }
    case ObjectType::TextFrame: {
      auto& o = make(std::make_unique<SchTextFrameObject>());
      ReadCorner(r_, f, o);
      if (NodeId n = f.Get("text"); n != kNoNode) o.text = r_.Text(n);
      if (NodeId n = f.Get("fontId"); n != kNoNode) o.fontId = r_.Int(n, kIntMin, kIntMax);
      break;
    }
    case ObjectType::Polygon:
      ReadPoly(r_, f, make(std::make_unique<SchPolygonObject>()), false);
      break;
    case ObjectType::Polyline:
      ReadPoly(r_, f, make(std::make_unique<SchPolylineObject>(kivo::ePolyline)), true);
      break;
    case ObjectType::Bezier:
      ReadPoly(r_, f, make(std::make_unique<SchPolylineObject>(kivo::eBezier)), true);
      break;
    case ObjectType::Wire:
      ReadPoly(r_, f, make(std::make_unique<SchWireObject>()), true);
      break;
    case ObjectType::Bus:
      ReadPoly(r_, f, make(std::make_unique<SchBusObject>()), true);
      break;
    case ObjectType::Label:
    case ObjectType::NetLabel: {
      int kind = type->type == ObjectType::Label ? kivo::eLabel : kivo::eNetLabel;
      ReadTextProperties(f, make(std::make_unique<SchLabelObject>(kind)).label);
      break;
    }
    case ObjectType::Parameter: {
      auto& o = make(std::make_unique<SchParameterObject>(kivo::eParameter));
      ReadTextProperties(f, o.label);
      if (NodeId n = f.Get("name"); n != kNoNode) o.name = r_.Text(n);
      if (NodeId n = f.Get("hidden"); n != kNoNode) o.hidden = r_.Bool(n);
      if (NodeId n = f.Get("mirrored"); n != kNoNode) o.mirrored = r_.Bool(n);
      break;
    }
    case ObjectType::PowerObject: {
      auto& o = make(std::make_unique<SchPowerObject>());
      ReadTextProperties(f, o.label);
      if (NodeId n = f.Get("style"); n != kNoNode) o.style = r_.Enum(n, kPowerStyles, "power object style");
      break;
    }
    case ObjectType::Component:
      ReadComponent(f, make(std::make_unique<SchComponentObject>()), document);
      break;
    case ObjectType::Pin:
      ReadPin(f, make(std::make_unique<SchPinObject>()));
      break;
    case ObjectType::NoErc:
      make(std::make_unique<SchNoERCObject>());
      break;
    case ObjectType::Port: {
      auto& o = make(std::make_unique<SchPortObject>());
      if (NodeId n = f.Get("name"); n != kNoNode) o.name = r_.Text(n);
      if (NodeId n = f.Get("style"); n != kNoNode) o.style = r_.Enum(n, kPortStyles, "port style");
      if (NodeId n = f.Get("ioType"); n != kNoNode) o.ioType = r_.Enum(n, kPortIoTypes, "port I/O type");
      break;
    }
    case ObjectType::SheetSymbol: {
      auto& o = make(std::make_unique<SchSheetSymbolObject>());
      if (NodeId n = f.Get("xSize"); n != kNoNode) o.xSize = r_.NonNegativeLength(n);
      if (NodeId n = f.Get("ySize"); n != kNoNode) o.ySize = r_.NonNegativeLength(n);
      if (NodeId n = f.Get("sheetName"); n != kNoNode && !r_.IsNull(n)) {
        o.sheetName = &ReadSheetSymbolText(n, document, kivo::eSheetName);
        o.children.push_back(o.sheetName);
      }
      if (NodeId n = f.Get("fileName"); n != kNoNode && !r_.IsNull(n)) {
        o.sheetFileName = &ReadSheetSymbolText(n, document, kivo::eSheetFileName);
        o.children.push_back(o.sheetFileName);
      }
      break;
    }
    case ObjectType::SheetTemplate: {
      auto& o = make(std::make_unique<SchSheetTemplateObject>());
      if (NodeId n = f.Get("fileName"); n != kNoNode) o.fileName = r_.Text(n);
      if (NodeId n = f.Get("objects"); n != kNoNode) ReadObjects(n, o, document, Place::Template);
      break;
    }
    case ObjectType::Generic:
      make(std::make_unique<SchGenericObject>(type->kind));
      break;
    case ObjectType::Other: {
      NodeId n = f.Require("kind");
      make(std::make_unique<SchGenericObject>(r_.Int(n, kIntMin, kIntMax)));
      break;
    }
  }
  f.Finish();
  return *created;
}

}  // namespace refhost::design

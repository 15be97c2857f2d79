/*
 * Names host object kinds for messages and routes each host object to its converter by kind. The
 * kind is read through the ISch_GraphicalObject interface, and an object without it is skipped.
 * Kinds with a converter go to the functions of the graphic converters and placed objects. Kinds
 * written elsewhere return quietly, and every other kind gives one warning.
 */
#include "sheet/object_dispatch.h"

#include "host/sch_server.h"
#include "sheet/graphic_converters.h"
#include "sheet/placed_objects.h"

namespace morix {

// Kinds not listed here, such as those routed to the default warning without a name, come out as
// "Unknown"; note the spelling "PolyLine".
std::string ObjectKindName(int kind) {
  switch (kind) {
    case kivo::eRectangle:
      return "Rectangle";
    case kivo::eLine:
      return "Line";
    case kivo::eBusEntry:
      return "BusEntry";
    case kivo::eArc:
      return "Arc";
    case kivo::eEllipticalArc:
      return "EllipticalArc";
    case kivo::eRoundRectangle:
      return "RoundRectangle";
    case kivo::eImage:
      return "Image";
    case kivo::ePie:
      return "Pie";
    case kivo::eTextFrame:
      return "TextFrame";
    case kivo::eEllipse:
      return "Ellipse";
    case kivo::eJunction:
      return "Junction";
    case kivo::ePolygon:
      return "Polygon";
    case kivo::ePolyline:
      return "PolyLine";
    case kivo::eWire:
      return "Wire";
    case kivo::eBus:
      return "Bus";
    case kivo::eBezier:
      return "Bezier";
    case kivo::eLabel:
      return "Label";
    case kivo::eNetLabel:
      return "NetLabel";
    case kivo::eComponent:
      return "Component";
    case kivo::eParameter:
      return "Parameter";
    case kivo::eParameterSet:
      return "ParameterSet";
    case kivo::eSheetName:
      return "SheetName";
    case kivo::eSheetFileName:
      return "SheetFileName";
    case kivo::eSheet:
      return "Sheet";
    case kivo::eSymbol:
      return "Symbol";
    case kivo::eNoERC:
      return "NoERC";
    case kivo::eErrorMarker:
      return "ErrorMarker";
    case kivo::ePin:
      return "Pin";
    case kivo::ePort:
      return "Port";
    case kivo::ePowerObject:
      return "PowerObject";
    case kivo::eSheetEntry:
      return "SheetEntry";
    case kivo::eSheetSymbol:
      return "SheetSymbol";
    default:
      return "Unknown";
  }
}

void ConvertObject(TSchWriterState& w, kivo::ISch_BasicContainer* object) {
  // The kind is read from this interface, while the converters query their own interfaces on the
  // original object.
  kivo::Ref<kivo::ISch_GraphicalObject> graphic = kivo::Query<kivo::ISch_GraphicalObject>(object);
  if (!graphic) return;
  const int kind = graphic->GetObjectKind();
  switch (kind) {
    case kivo::eRectangle:
      return ConvertRectangle(w, object);
    case kivo::eLine:
      return ConvertLine(w, object);
    case kivo::eArc:
      return ConvertArc(w, object);
    case kivo::eEllipticalArc:
      return ConvertEllipticalArc(w, object);
    case kivo::eRoundRectangle:
      return ConvertRoundRectangle(w, object);
    case kivo::eTextFrame:
      return ConvertTextFrame(w, object);
    case kivo::eEllipse:
      return ConvertEllipse(w, object);
    case kivo::ePolygon:
      return ConvertPolygon(w, object);
    case kivo::ePolyline:
    // Beziers share the polyline converter, so they get its width and style mapping.
    case kivo::eBezier:
      return ConvertPolyline(w, object);
    case kivo::eLabel:
      return ConvertLabel(w, object);
    case kivo::eComponent:
      return ConvertComponent(w, object);
    case kivo::eNoERC:
      return ConvertNoErc(w, object);
    case kivo::ePin:
      return ConvertPin(w, object);
    case kivo::ePowerObject:
      // With no sheet given, the power registry is searched by place and text on any sheet.
      return ConvertPowerObject(w, object, nullptr);
    case kivo::eSheetSymbol:
      return ConvertSheetSymbol(w, object);
    // Wiring and ports are written by the design writer itself (bus entries
    // folded into the wires' end styles), the sheet symbol's texts by the
    // sheet symbol, and junctions and net labels not at all: the netlist
    // carries the connections.
    case kivo::eBusEntry:
    case kivo::eJunction:
    case kivo::eWire:
    case kivo::eBus:
    case kivo::eNetLabel:
    case kivo::eSheetName:
    case kivo::eSheetFileName:
    case kivo::ePort:
      return;
    default:
      // Reached for kinds such as Image, Pie, Parameter, ParameterSet, Sheet, Symbol, ErrorMarker
      // and SheetEntry.
      LogWarning("Velt doesn't support object type [" + ObjectKindName(kind) + "]");
      return;
  }
}

void ConvertObject(TSchWriterState& w, kivo::ObjectHandle handle) {
  kivo::Ref<kivo::ISch_BasicContainer> object = ObjectFromHandle(handle);
  ConvertObject(w, object.get());
}

}  // namespace morix

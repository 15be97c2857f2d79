// The schematic objects that lie in documents: components with their pins,
// parameters and model links; texts; drawing objects; wiring; power objects;
// sheet symbols and sheet templates; and generic objects of any other kind.
#pragma once

#include "model/sch_node.h"

namespace refhost {

// An object of a kind with no interface of its own here (junctions, images,
// pies, sheet entries, error markers, any unnamed kind number), or of a named
// kind deliberately built without that kind's interface.
class SchGenericObject final : public SchGraphic<kivo::ISch_GraphicalObject> {
 public:
  explicit SchGenericObject(int objectKind) { kind = objectKind; }
};

// ---- texts ------------------------------------------------------------------

struct TextProperties {
  Text text;
  int fontId = 1;
  int orientation = 0;
  int justification = 0;
};

// What a label (kind 21) shows while references are resolved: "=Name" names
// a parameter of the label's sheet (first match, letters compared without
// regard to case) and shows that parameter's text; anything else, or a name
// without a parameter, shows the text as it is.
kivo::HostText ResolvedLabelText(SchNode& label, const Text& text);

template <class I>
class SchLabelBase : public SchGraphic<I> {
 public:
  TextProperties label;

  kivo::HostText GetText() override {
    HostCall("ISch_Label.GetText");
    if (this->kind == kivo::eLabel && this->server->preferences.resolveReferences)
      return ResolvedLabelText(*this, label.text);
    return label.text;
  }
  int GetFontId() override {
    HostCall("ISch_Label.GetFontId");
    return label.fontId;
  }
  int GetOrientation() override {
    HostCall("ISch_Label.GetOrientation");
    return label.orientation;
  }
  int GetJustification() override {
    HostCall("ISch_Label.GetJustification");
    return label.justification;
  }
};

// Labels (21), net labels (22), sheet names (28) and sheet file names (29).
class SchLabelObject final : public SchLabelBase<kivo::ISch_Label> {
 public:
  explicit SchLabelObject(int objectKind) { kind = objectKind; }
};

// Parameters (25) and designators (23).
class SchParameterObject final : public SchLabelBase<kivo::ISch_Parameter> {
 public:
  explicit SchParameterObject(int objectKind) { kind = objectKind; }
  Text name;
  bool hidden = false;
  bool mirrored = false;
  kivo::HostText GetName() override;
  bool GetIsHidden() override;
  bool GetIsMirrored() override;
};

class SchPowerObject final : public SchLabelBase<kivo::ISch_PowerObject> {
 public:
  SchPowerObject() { kind = kivo::ePowerObject; }
  int style = 0;
  int GetStyle() override;
};

class SchTextFrameObject final : public SchGraphic<kivo::ISch_TextFrame> {
 public:
  SchTextFrameObject() { kind = kivo::eTextFrame; }
  Text text;
  int fontId = 1;
  kivo::TLocation corner;
  kivo::HostText GetText() override;
  int GetFontId() override;
  kivo::TLocation GetCorner() override;
};

// ---- components -------------------------------------------------------------

class SchModelLinkObject final : public SchBasic<kivo::ISch_ModelLink> {
 public:
  SchModelLinkObject() { kind = kivo::eModelLink; }
  Text modelKind, modelName, pinMap;
  bool current = false;
  kivo::HostText GetModelKind() override;
  bool GetIsCurrent() override;
  kivo::HostText GetModelName() override;
  kivo::HostText GetPinMapText() override;
};

// Children in host order: the designator, the parameters (the comment object
// among them), the pins and drawing objects, the model links.
class SchComponentObject final : public SchGraphic<kivo::ISch_Component> {
 public:
  SchComponentObject() { kind = kivo::eComponent; }
  int partCount = 1;
  int displayModeCount = 1;
  Text libraryName;
  SchParameterObject* designator = nullptr;
  SchParameterObject* comment = nullptr;
  int currentPartId = 1;
  int displayMode = 0;
  int orientation = 0;
  bool mirrored = false;
  int componentKind = 0;
  ArenaList<Text> aliases;
  bool pinDisplayFlag = false;

  int GetPartCount() override;
  int GetDisplayModeCount() override;
  kivo::HostText GetLibraryName() override;
  kivo::Ref<kivo::ISch_Parameter> GetDesignatorObject() override;
  kivo::Ref<kivo::ISch_Parameter> GetCommentObject() override;
  int GetCurrentPartId() override;
  int GetDisplayMode() override;
  int GetOrientation() override;
  bool GetIsMirrored() override;
  int GetComponentKind() override;
  int GetAliasCount() override;
  kivo::HostText GetAlias(int index) override;
  bool GetPinDisplayFlag() override;
  void SetPinDisplayFlag(bool value) override;
};

class SchPinObject final : public SchGraphic<kivo::ISch_Pin> {
 public:
  SchPinObject() { kind = kivo::ePin; }
  Text name, designator;
  int orientation = 0;
  kivo::Coord length = 0;
  bool showName = true;
  bool showDesignator = true;
  int symbolInside = 0, symbolOutside = 0, symbolInnerEdge = 0, symbolOuterEdge = 0;
  int electricalType = 4;
  Text partSwapId, pinSwapId;
  bool hidden = false;
  Text hiddenNetName;

  kivo::HostText GetName() override;
  kivo::HostText GetDesignator() override;
  int GetOrientation() override;
  kivo::Coord GetPinLength() override;
  bool GetShowName() override;
  bool GetShowDesignator() override;
  int GetSymbolInside() override;
  int GetSymbolOutside() override;
  int GetSymbolInnerEdge() override;
  int GetSymbolOuterEdge() override;
  int GetElectricalType() override;
  kivo::HostText GetPartSwapId() override;
  kivo::HostText GetPinSwapId() override;
  bool GetHiddenFlag() override;
  kivo::HostText GetHiddenNetName() override;
};

// ---- drawing objects ----------------------------------------------------------

class SchLineObject final : public SchGraphic<kivo::ISch_Line> {
 public:
  SchLineObject() { kind = kivo::eLine; }
  kivo::TLocation corner;
  int lineWidth = 0;
  int lineStyle = 0;
  kivo::TLocation GetCorner() override;
  int GetLineWidth() override;
  int GetLineStyle() override;
};

class SchRectangleObject final : public SchGraphic<kivo::ISch_Rectangle> {
 public:
  SchRectangleObject() { kind = kivo::eRectangle; }
  kivo::TLocation corner;
  kivo::TLocation GetCorner() override;
};

class SchRoundRectangleObject final : public SchGraphic<kivo::ISch_RoundRectangle> {
 public:
  SchRoundRectangleObject() { kind = kivo::eRoundRectangle; }
  kivo::TLocation corner;
  kivo::TLocation GetCorner() override;
};

template <class I>
class SchArcBase : public SchGraphic<I> {
 public:
  kivo::Coord radius = 0;
  double startAngle = 0.0;
  double endAngle = 360.0;
  kivo::Coord GetRadius() override {
    HostCall("ISch_Arc.GetRadius");
    return radius;
  }
  double GetStartAngle() override {
    HostCall("ISch_Arc.GetStartAngle");
    return startAngle;
  }
  double GetEndAngle() override {
    HostCall("ISch_Arc.GetEndAngle");
    return endAngle;
  }
};

class SchArcObject final : public SchArcBase<kivo::ISch_Arc> {
 public:
  SchArcObject() { kind = kivo::eArc; }
};

class SchEllipticalArcObject final : public SchArcBase<kivo::ISch_EllipticalArc> {
 public:
  SchEllipticalArcObject() { kind = kivo::eEllipticalArc; }
  kivo::Coord secondaryRadius = 0;
  kivo::Coord GetSecondaryRadius() override;
};

class SchEllipseObject final : public SchGraphic<kivo::ISch_Ellipse> {
 public:
  SchEllipseObject() { kind = kivo::eEllipse; }
  kivo::Coord radius = 0;
  kivo::Coord secondaryRadius = 0;
  kivo::Coord GetRadius() override;
  kivo::Coord GetSecondaryRadius() override;
};

// Vertices are numbered from 1; a number outside 1..count is a failing call.
kivo::TLocation VertexAt(const ArenaList<kivo::TLocation>& vertices, int index);

template <class I>
class SchPolygonBase : public SchGraphic<I> {
 public:
  bool solid = false;
  int lineWidth = 0;
  ArenaList<kivo::TLocation> vertices;
  bool GetIsSolid() override {
    HostCall("ISch_Polygon.GetIsSolid");
    return solid;
  }
  int GetLineWidth() override {
    HostCall("ISch_Polygon.GetLineWidth");
    return lineWidth;
  }
  int GetVertexCount() override {
    HostCall("ISch_Polygon.GetVertexCount");
    return static_cast<int>(vertices.size());
  }
  kivo::TLocation GetVertex(int index) override {
    HostCall("ISch_Polygon.GetVertex");
    return VertexAt(vertices, index);
  }
};

class SchPolygonObject final : public SchPolygonBase<kivo::ISch_Polygon> {
 public:
  SchPolygonObject() { kind = kivo::ePolygon; }
};

template <class I>
class SchPolylineBase : public SchPolygonBase<I> {
 public:
  int lineStyle = 0;
  int GetLineStyle() override {
    HostCall("ISch_Polyline.GetLineStyle");
    return lineStyle;
  }
};

// Polylines (17) and Beziers (20).
class SchPolylineObject final : public SchPolylineBase<kivo::ISch_Polyline> {
 public:
  explicit SchPolylineObject(int objectKind) { kind = objectKind; }
};

// ---- wiring -------------------------------------------------------------------

class SchWireObject final : public SchPolylineBase<kivo::ISch_Wire> {
 public:
  SchWireObject() { kind = kivo::eWire; }
};

class SchBusObject final : public SchPolylineBase<kivo::ISch_Bus> {
 public:
  SchBusObject() { kind = kivo::eBus; }
};

class SchBusEntryObject final : public SchGraphic<kivo::ISch_BusEntry> {
 public:
  SchBusEntryObject() { kind = kivo::eBusEntry; }
  kivo::TLocation corner;
  kivo::TLocation GetCorner() override;
};

class SchNoERCObject final : public SchGraphic<kivo::ISch_NoERC> {
 public:
  SchNoERCObject() { kind = kivo::eNoERC; }
};

class SchPortObject final : public SchGraphic<kivo::ISch_Port> {
 public:
  SchPortObject() { kind = kivo::ePort; }
  Text name;
  int style = 0;
  int ioType = 0;
  kivo::HostText GetName() override;
  int GetStyle() override;
  int GetIOType() override;
};

// ---- sheet structure ----------------------------------------------------------

// Its children are its name and file-name texts; the container that holds a
// sheet symbol lists those texts too, right after the symbol.
class SchSheetSymbolObject final : public SchGraphic<kivo::ISch_SheetSymbol> {
 public:
  SchSheetSymbolObject() { kind = kivo::eSheetSymbol; }
  kivo::Coord xSize = 0;
  kivo::Coord ySize = 0;
  SchLabelObject* sheetName = nullptr;
  SchLabelObject* sheetFileName = nullptr;
  kivo::Coord GetXSize() override;
  kivo::Coord GetYSize() override;
  kivo::Ref<kivo::ISch_Label> GetSheetNameObject() override;
  kivo::Ref<kivo::ISch_Label> GetSheetFileNameObject() override;
};

// A container of drawing objects.
class SchSheetTemplateObject final : public SchGraphic<kivo::ISch_SheetTemplate> {
 public:
  SchSheetTemplateObject() { kind = kivo::eSheetTemplate; }
  Text fileName;
  kivo::HostText GetFileName() override;
};

}  // namespace refhost

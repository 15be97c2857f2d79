// The schematic server and its object model.
//
// Interfaces form single chains (ISch_Parameter is a label, ISch_Wire a
// polyline, ...); an object offers every interface of its chain.  Object kinds
// are the numbers GetObjectKind returns; the named ones are in SchObjectKind.
#pragma once

#include "kivo/client.h"

namespace kivo {

// The object kinds with a name of their own.
enum SchObjectKind : int {
  eRectangle = 4,
  eLine = 5,
  eBusEntry = 7,
  eArc = 8,
  eEllipticalArc = 9,
  eRoundRectangle = 10,
  eImage = 11,
  ePie = 12,
  eTextFrame = 13,
  eEllipse = 14,
  eJunction = 15,
  ePolygon = 16,
  ePolyline = 17,
  eWire = 18,
  eBus = 19,
  eBezier = 20,
  eLabel = 21,
  eNetLabel = 22,
  eDesignator = 23,
  eComponent = 24,
  eParameter = 25,
  eParameterSet = 26,
  eSheetName = 28,
  eSheetFileName = 29,
  eSheet = 30,
  eSchLib = 31,
  eSymbol = 32,
  eNoERC = 33,
  eErrorMarker = 34,
  ePin = 35,
  ePort = 36,
  ePowerObject = 37,
  eSheetEntry = 38,
  eSheetSymbol = 39,
  eSheetTemplate = 40,
  eModelLink = 44,
};

class ISch_Document;
class ISch_Iterator;

// Any schematic object, documents included.  Every object can be walked as a
// container (most have no children).
class ISch_BasicContainer : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_BasicContainer;
  virtual int GetObjectKind() = 0;
  virtual ObjectHandle GetHandle() = 0;
  // The document the object lies in; none for a document itself.
  virtual Ref<ISch_Document> GetOwnerDocument() = 0;
  virtual Ref<ISch_Iterator> CreateIterator() = 0;
  virtual void DestroyIterator(const Ref<ISch_Iterator>& iterator) = 0;

 protected:
  ~ISch_BasicContainer() = default;
};

// Walks a container's children.  Mode 0 walks every child, in the host's order;
// the kind filter keeps the kinds whose bits are set.
class ISch_Iterator : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Iterator;
  virtual void SetIteratorMode(int mode) = 0;
  virtual void SetKindFilter(KindSet kinds) = 0;
  // Lets the walk see objects it would otherwise pass over (hidden pins of
  // other display modes, for example).
  virtual void SetIteratorOption(int option) = 0;
  virtual Ref<ISch_BasicContainer> FirstObject() = 0;
  virtual Ref<ISch_BasicContainer> NextObject() = 0;

 protected:
  ~ISch_Iterator() = default;
};

class ISch_GraphicalObject : public ISch_BasicContainer {
 public:
  using Parent = ISch_BasicContainer;
  static constexpr InterfaceId kIID = InterfaceId::Sch_GraphicalObject;
  virtual TLocation GetLocation() = 0;
  // 0: common to all parts; otherwise the part (1..part count).
  virtual int GetOwnerPart() = 0;
  // 0 normal, 1 and 2 the alternates (IEEE, DeMorgan).
  virtual int GetOwnerDisplayMode() = 0;

 protected:
  ~ISch_GraphicalObject() = default;
};

// A sheet (kind 30) or a schematic library (kind 31).  Sizes in host units.
class ISch_Document : public ISch_BasicContainer {
 public:
  using Parent = ISch_BasicContainer;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Document;
  virtual HostText GetDocumentFileName() = 0;
  virtual int GetDocumentFontSetting() = 0;
  virtual bool GetUseCustomSheet() = 0;
  virtual Coord GetCustomX() = 0;
  virtual Coord GetCustomY() = 0;
  virtual int GetCustomXZones() = 0;
  virtual int GetCustomYZones() = 0;
  virtual int GetSheetStyle() = 0;
  virtual int GetSheetOrientation() = 0;
  virtual Coord GetSheetSizeX() = 0;
  virtual Coord GetSheetSizeY() = 0;
  virtual int GetSheetZonesX() = 0;
  virtual int GetSheetZonesY() = 0;
  virtual Coord GetGridSize() = 0;
  virtual bool GetBorderVisible() = 0;
  virtual bool GetZonesVisible() = 0;
  virtual HostText GetTitleName() = 0;
  // Bracket a walk over a library's components.
  virtual bool PrepareLibraryWalk() = 0;
  virtual void EndLibraryWalk() = 0;

 protected:
  ~ISch_Document() = default;
};

class ISch_Lib : public ISch_Document {
 public:
  using Parent = ISch_Document;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Lib;
  // Walks the library's components (destroyed with DestroyIterator).
  virtual Ref<ISch_Iterator> CreateLibraryIterator() = 0;
  virtual bool GetLibraryDisplayFlag() = 0;
  virtual void SetLibraryDisplayFlag(bool value) = 0;
  virtual bool GetLibraryFlag() = 0;

 protected:
  ~ISch_Lib() = default;
};

class ISch_Preferences : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Preferences;
  // A leading backslash overbars the whole name.
  virtual bool GetSingleBackslashOverbar() = 0;
  virtual bool GetResolveReferences() = 0;
  virtual void SetResolveReferences(bool value) = 0;
  virtual Coord GetSheetStyleWidth(int style) = 0;
  virtual Coord GetSheetStyleHeight(int style) = 0;

 protected:
  ~ISch_Preferences() = default;
};

// Fonts are shared by every document of the server: an id means one font.
class ISch_FontManager : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_FontManager;
  virtual void GetFontSpec(int fontId, int& size, int& rotation, bool& underline, bool& italic, bool& bold,
                           bool& strikeOut, HostText& faceName) = 0;

 protected:
  ~ISch_FontManager() = default;
};

class ISch_Server : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Server;
  // The document the server holds under `path`, or none.
  virtual Ref<ISch_Document> GetSchDocument(const HostText& path) = 0;
  virtual Ref<ISch_Preferences> GetPreferences() = 0;
  virtual Ref<ISch_FontManager> GetFontManager() = 0;
  // The object a handle stands for, or none.
  virtual Ref<ISch_BasicContainer> ObjectFromHandle(ObjectHandle handle) = 0;

 protected:
  ~ISch_Server() = default;
};

// Texts with a font: labels (21), net labels (22), and through the derived
// interfaces designators (23), parameters (25), sheet names (28), sheet file
// names (29) and power objects (37).
class ISch_Label : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Label;
  virtual HostText GetText() = 0;
  virtual int GetFontId() = 0;
  // Quarter turns, 0..3.
  virtual int GetOrientation() = 0;
  // 0 bottom left .. 8 top right, row by row.
  virtual int GetJustification() = 0;

 protected:
  ~ISch_Label() = default;
};

// A parameter (25); a component's designator (23) and comment are parameters too.
class ISch_Parameter : public ISch_Label {
 public:
  using Parent = ISch_Label;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Parameter;
  virtual HostText GetName() = 0;
  virtual bool GetIsHidden() = 0;
  virtual bool GetIsMirrored() = 0;

 protected:
  ~ISch_Parameter() = default;
};

// Power ports (37).  Style: 0 circle, 1 arrow, 2 bar, 3 wave, 4 power ground,
// 5 signal ground, 6 earth.
class ISch_PowerObject : public ISch_Label {
 public:
  using Parent = ISch_Label;
  static constexpr InterfaceId kIID = InterfaceId::Sch_PowerObject;
  virtual int GetStyle() = 0;

 protected:
  ~ISch_PowerObject() = default;
};

class ISch_TextFrame : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_TextFrame;
  virtual HostText GetText() = 0;
  virtual int GetFontId() = 0;
  virtual TLocation GetCorner() = 0;

 protected:
  ~ISch_TextFrame() = default;
};

class ISch_ModelLink : public ISch_BasicContainer {
 public:
  using Parent = ISch_BasicContainer;
  static constexpr InterfaceId kIID = InterfaceId::Sch_ModelLink;
  // "PCBLIB" for footprints, "SIM", "SI", ...
  virtual HostText GetModelKind() = 0;
  virtual bool GetIsCurrent() = 0;
  virtual HostText GetModelName() = 0;
  // Pin-to-pad map: "(pin:pad)" entries, each followed by one separator.
  virtual HostText GetPinMapText() = 0;

 protected:
  ~ISch_ModelLink() = default;
};

class ISch_Component : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Component;
  virtual int GetPartCount() = 0;
  virtual int GetDisplayModeCount() = 0;
  virtual HostText GetLibraryName() = 0;
  virtual Ref<ISch_Parameter> GetDesignatorObject() = 0;
  virtual Ref<ISch_Parameter> GetCommentObject() = 0;
  virtual int GetCurrentPartId() = 0;
  virtual int GetDisplayMode() = 0;
  virtual int GetOrientation() = 0;
  virtual bool GetIsMirrored() = 0;
  // 0 normal; 2 a component that stands for a connection (sheet connector,
  // power symbol); other values are host kinds with no meaning here.
  virtual int GetComponentKind() = 0;
  virtual int GetAliasCount() = 0;
  virtual HostText GetAlias(int index) = 0;
  virtual bool GetPinDisplayFlag() = 0;
  virtual void SetPinDisplayFlag(bool value) = 0;

 protected:
  ~ISch_Component() = default;
};

// Pin symbol codes share one code space across the four positions; electrical
// types are 0 input, 1 I/O, 2 output, 3 open collector, 4 passive, 5 hi-Z,
// 6 open emitter, 7 power.
class ISch_Pin : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Pin;
  virtual HostText GetName() = 0;
  virtual HostText GetDesignator() = 0;
  virtual int GetOrientation() = 0;
  virtual Coord GetPinLength() = 0;
  virtual bool GetShowName() = 0;
  virtual bool GetShowDesignator() = 0;
  virtual int GetSymbolInside() = 0;
  virtual int GetSymbolOutside() = 0;
  virtual int GetSymbolInnerEdge() = 0;
  virtual int GetSymbolOuterEdge() = 0;
  virtual int GetElectricalType() = 0;
  virtual HostText GetPartSwapId() = 0;
  virtual HostText GetPinSwapId() = 0;
  virtual bool GetHiddenFlag() = 0;
  virtual HostText GetHiddenNetName() = 0;

 protected:
  ~ISch_Pin() = default;
};

// Line widths are classes: 0 smallest, 1 small, 2 medium, 3 large.
// Line styles: 0 solid, 1 dashed, 2 dotted.
class ISch_Line : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Line;
  virtual TLocation GetCorner() = 0;
  virtual int GetLineWidth() = 0;
  virtual int GetLineStyle() = 0;

 protected:
  ~ISch_Line() = default;
};

class ISch_Rectangle : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Rectangle;
  virtual TLocation GetCorner() = 0;

 protected:
  ~ISch_Rectangle() = default;
};

class ISch_RoundRectangle : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_RoundRectangle;
  virtual TLocation GetCorner() = 0;

 protected:
  ~ISch_RoundRectangle() = default;
};

// Angles in degrees, counter-clockwise from the positive X axis.
class ISch_Arc : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Arc;
  virtual Coord GetRadius() = 0;
  virtual double GetStartAngle() = 0;
  virtual double GetEndAngle() = 0;

 protected:
  ~ISch_Arc() = default;
};

// GetRadius is along X, GetSecondaryRadius along Y.
class ISch_EllipticalArc : public ISch_Arc {
 public:
  using Parent = ISch_Arc;
  static constexpr InterfaceId kIID = InterfaceId::Sch_EllipticalArc;
  virtual Coord GetSecondaryRadius() = 0;

 protected:
  ~ISch_EllipticalArc() = default;
};

class ISch_Ellipse : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Ellipse;
  virtual Coord GetRadius() = 0;
  virtual Coord GetSecondaryRadius() = 0;

 protected:
  ~ISch_Ellipse() = default;
};

// Vertices are numbered from 1.
class ISch_Polygon : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Polygon;
  virtual bool GetIsSolid() = 0;
  virtual int GetLineWidth() = 0;
  virtual int GetVertexCount() = 0;
  virtual TLocation GetVertex(int index) = 0;

 protected:
  ~ISch_Polygon() = default;
};

// Polylines (17) and Beziers (20, through their control points).
class ISch_Polyline : public ISch_Polygon {
 public:
  using Parent = ISch_Polygon;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Polyline;
  virtual int GetLineStyle() = 0;

 protected:
  ~ISch_Polyline() = default;
};

class ISch_Wire : public ISch_Polyline {
 public:
  using Parent = ISch_Polyline;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Wire;

 protected:
  ~ISch_Wire() = default;
};

class ISch_Bus : public ISch_Polyline {
 public:
  using Parent = ISch_Polyline;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Bus;

 protected:
  ~ISch_Bus() = default;
};

class ISch_BusEntry : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_BusEntry;
  virtual TLocation GetCorner() = 0;

 protected:
  ~ISch_BusEntry() = default;
};

class ISch_NoERC : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_NoERC;

 protected:
  ~ISch_NoERC() = default;
};

// Style 0..3 horizontal (none, left, right, both arrows), 4..7 the same
// vertical; I/O type 0 unspecified, 1 output, 2 input, 3 bidirectional.
class ISch_Port : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_Port;
  virtual HostText GetName() = 0;
  virtual int GetStyle() = 0;
  virtual int GetIOType() = 0;

 protected:
  ~ISch_Port() = default;
};

// The location is the top-left corner; the box extends right and down.
class ISch_SheetSymbol : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_SheetSymbol;
  virtual Coord GetXSize() = 0;
  virtual Coord GetYSize() = 0;
  virtual Ref<ISch_Label> GetSheetNameObject() = 0;
  virtual Ref<ISch_Label> GetSheetFileNameObject() = 0;

 protected:
  ~ISch_SheetSymbol() = default;
};

// A sheet's template (40): a container of drawing objects.
class ISch_SheetTemplate : public ISch_GraphicalObject {
 public:
  using Parent = ISch_GraphicalObject;
  static constexpr InterfaceId kIID = InterfaceId::Sch_SheetTemplate;
  virtual HostText GetFileName() = 0;

 protected:
  ~ISch_SheetTemplate() = default;
};

}  // namespace kivo

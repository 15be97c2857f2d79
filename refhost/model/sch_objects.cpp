/*
 * Implements the schematic object calls. Most methods pass through HostCall and return one stored
 * field, and Text fields are widened to host text on return. The exceptions are the lookups.
 * ResolvedLabelText replaces a label text that starts with '=' by the text of a parameter of the
 * owner document, using the name map that ParametersOf builds once per document. VertexAt and
 * GetAlias check their index and throw EHostError when it is out of range.
 */
#include "model/sch_objects.h"

#include <cwctype>

namespace refhost {

namespace {
// Folds to upper case so that parameter names match in any letter case: "vcc" and "Vcc" both give
// "VCC".
std::wstring Folded(std::wstring_view name) {
  std::wstring out(name);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}
}  // namespace

kivo::HostText ResolvedLabelText(SchNode& label, const Text& text) {
  // An empty text, a text not starting with '=', or a label with no owner document is returned
  // unchanged.
  if (text.empty() || text.View()[0] != '=' || !label.ownerDocument) return text;
  // The text is widened once, so that substr(1) below drops exactly the '=' character.
  const kivo::HostText wide = text;
  auto& byName = label.server->ParametersOf(*label.ownerDocument);
  auto found = byName.find(Folded(std::wstring_view(wide).substr(1)));
  // Example: "=Title" looks up "TITLE". If that parameter exists its label text is returned,
  // without resolving it a second time; otherwise "=Title" comes back as it was.
  return found == byName.end() ? wide : found->second->label.text;
}

const std::unordered_map<std::wstring, SchParameterObject*>& SchematicServer::ParametersOf(SchNode& document) {
  // The map is cached per document pointer and built only on the first call, so it lists the
  // document's parameter children as they were at that moment.
  auto [at, added] = parametersOf_.try_emplace(&document);
  if (added)
    for (SchNode* child : document.children) {
      // Only direct children are searched. The cheap kind test comes first, and the cast then
      // skips any node of that kind that is not a SchParameterObject.
      if (child->kind != kivo::eParameter) continue;
      if (auto* parameter = dynamic_cast<SchParameterObject*>(child))
        at->second.emplace(Folded(parameter->name.Wide()), parameter);  // the first of a name wins
    }
  return at->second;
}

kivo::TLocation VertexAt(const ArenaList<kivo::TLocation>& vertices, int index) {
  // Vertices are numbered from 1: with three vertices, 1 to 3 are valid, and 0 or 4 throws "vertex
  // 4 outside 1..3". An empty list rejects every index.
  if (index < 1 || static_cast<std::size_t>(index) > vertices.size())
    throw kivo::EHostError("ISch_Polygon.GetVertex: vertex " + std::to_string(index) + " outside 1.." +
                           std::to_string(vertices.size()));
  return vertices[static_cast<std::size_t>(index) - 1];
}

// ---- texts ----------------------------------------------------------------------

kivo::HostText SchParameterObject::GetName() {
  // The name is returned as stored. Only ParametersOf folds it, for lookup.
  HostCall("ISch_Parameter.GetName");
  return name;
}
bool SchParameterObject::GetIsHidden() {
  HostCall("ISch_Parameter.GetIsHidden");
  return hidden;
}
bool SchParameterObject::GetIsMirrored() {
  HostCall("ISch_Parameter.GetIsMirrored");
  return mirrored;
}

int SchPowerObject::GetStyle() {
  HostCall("ISch_PowerObject.GetStyle");
  return style;
}

// A text frame's text is returned as stored, with no '=' lookup through ResolvedLabelText.
kivo::HostText SchTextFrameObject::GetText() {
  HostCall("ISch_TextFrame.GetText");
  return text;
}
int SchTextFrameObject::GetFontId() {
  HostCall("ISch_TextFrame.GetFontId");
  return fontId;
}
kivo::TLocation SchTextFrameObject::GetCorner() {
  HostCall("ISch_TextFrame.GetCorner");
  return corner;
}

// ---- components -------------------------------------------------------------------

kivo::HostText SchModelLinkObject::GetModelKind() {
  HostCall("ISch_ModelLink.GetModelKind");
  return modelKind;
}
bool SchModelLinkObject::GetIsCurrent() {
  HostCall("ISch_ModelLink.GetIsCurrent");
  return current;
}
kivo::HostText SchModelLinkObject::GetModelName() {
  HostCall("ISch_ModelLink.GetModelName");
  return modelName;
}
kivo::HostText SchModelLinkObject::GetPinMapText() {
  HostCall("ISch_ModelLink.GetPinMapText");
  return pinMap;
}

int SchComponentObject::GetPartCount() {
  HostCall("ISch_Component.GetPartCount");
  return partCount;
}
int SchComponentObject::GetDisplayModeCount() {
  HostCall("ISch_Component.GetDisplayModeCount");
  return displayModeCount;
}
kivo::HostText SchComponentObject::GetLibraryName() {
  HostCall("ISch_Component.GetLibraryName");
  return libraryName;
}
kivo::Ref<kivo::ISch_Parameter> SchComponentObject::GetDesignatorObject() {
  HostCall("ISch_Component.GetDesignatorObject");
  // Wraps the stored designator pointer as it is. GetCommentObject does the same with the comment.
  return kivo::Ref<kivo::ISch_Parameter>(designator);
}
kivo::Ref<kivo::ISch_Parameter> SchComponentObject::GetCommentObject() {
  HostCall("ISch_Component.GetCommentObject");
  return kivo::Ref<kivo::ISch_Parameter>(comment);
}
int SchComponentObject::GetCurrentPartId() {
  HostCall("ISch_Component.GetCurrentPartId");
  return currentPartId;
}
int SchComponentObject::GetDisplayMode() {
  HostCall("ISch_Component.GetDisplayMode");
  return displayMode;
}
int SchComponentObject::GetOrientation() {
  HostCall("ISch_Component.GetOrientation");
  return orientation;
}
bool SchComponentObject::GetIsMirrored() {
  HostCall("ISch_Component.GetIsMirrored");
  return mirrored;
}
int SchComponentObject::GetComponentKind() {
  HostCall("ISch_Component.GetComponentKind");
  return componentKind;
}
int SchComponentObject::GetAliasCount() {
  HostCall("ISch_Component.GetAliasCount");
  // The list size is narrowed to int for the host interface.
  return static_cast<int>(aliases.size());
}
kivo::HostText SchComponentObject::GetAlias(int index) {
  HostCall("ISch_Component.GetAlias");
  // Aliases are numbered from 0, unlike vertices. The size is cast to long long before
  // subtracting, so an empty list reports "outside 0..-1" instead of a wrapped unsigned value.
  if (index < 0 || static_cast<std::size_t>(index) >= aliases.size())
    throw kivo::EHostError("ISch_Component.GetAlias: index " + std::to_string(index) + " outside 0.." +
                           std::to_string(static_cast<long long>(aliases.size()) - 1));
  return aliases[static_cast<std::size_t>(index)];
}
bool SchComponentObject::GetPinDisplayFlag() {
  HostCall("ISch_Component.GetPinDisplayFlag");
  return pinDisplayFlag;
}
void SchComponentObject::SetPinDisplayFlag(bool value) {
  HostCall("ISch_Component.SetPinDisplayFlag");
  // The only setter on a component; the other fields are read-only through these calls.
  pinDisplayFlag = value;
}

kivo::HostText SchPinObject::GetName() {
  HostCall("ISch_Pin.GetName");
  return name;
}
kivo::HostText SchPinObject::GetDesignator() {
  HostCall("ISch_Pin.GetDesignator");
  return designator;
}
int SchPinObject::GetOrientation() {
  HostCall("ISch_Pin.GetOrientation");
  return orientation;
}
kivo::Coord SchPinObject::GetPinLength() {
  HostCall("ISch_Pin.GetPinLength");
  // The pin length is in host units, like every Coord returned here.
  return length;
}
bool SchPinObject::GetShowName() {
  HostCall("ISch_Pin.GetShowName");
  return showName;
}
bool SchPinObject::GetShowDesignator() {
  HostCall("ISch_Pin.GetShowDesignator");
  return showDesignator;
}
int SchPinObject::GetSymbolInside() {
  HostCall("ISch_Pin.GetSymbolInside");
  return symbolInside;
}
int SchPinObject::GetSymbolOutside() {
  HostCall("ISch_Pin.GetSymbolOutside");
  return symbolOutside;
}
int SchPinObject::GetSymbolInnerEdge() {
  HostCall("ISch_Pin.GetSymbolInnerEdge");
  return symbolInnerEdge;
}
int SchPinObject::GetSymbolOuterEdge() {
  HostCall("ISch_Pin.GetSymbolOuterEdge");
  return symbolOuterEdge;
}
int SchPinObject::GetElectricalType() {
  HostCall("ISch_Pin.GetElectricalType");
  return electricalType;
}
kivo::HostText SchPinObject::GetPartSwapId() {
  HostCall("ISch_Pin.GetPartSwapId");
  // The swap ids are texts, not numbers, and are returned as stored.
  return partSwapId;
}
kivo::HostText SchPinObject::GetPinSwapId() {
  HostCall("ISch_Pin.GetPinSwapId");
  return pinSwapId;
}
bool SchPinObject::GetHiddenFlag() {
  HostCall("ISch_Pin.GetHiddenFlag");
  return hidden;
}
kivo::HostText SchPinObject::GetHiddenNetName() {
  HostCall("ISch_Pin.GetHiddenNetName");
  return hiddenNetName;
}

// ---- drawing objects --------------------------------------------------------------

kivo::TLocation SchLineObject::GetCorner() {
  HostCall("ISch_Line.GetCorner");
  // Each drawing object keeps its second point in its own corner field, next to the location that
  // SchGraphic reports.
  return corner;
}
int SchLineObject::GetLineWidth() {
  HostCall("ISch_Line.GetLineWidth");
  return lineWidth;
}
int SchLineObject::GetLineStyle() {
  HostCall("ISch_Line.GetLineStyle");
  return lineStyle;
}

kivo::TLocation SchRectangleObject::GetCorner() {
  HostCall("ISch_Rectangle.GetCorner");
  return corner;
}
kivo::TLocation SchRoundRectangleObject::GetCorner() {
  HostCall("ISch_RoundRectangle.GetCorner");
  return corner;
}

kivo::Coord SchEllipticalArcObject::GetSecondaryRadius() {
  HostCall("ISch_EllipticalArc.GetSecondaryRadius");
  // An elliptical arc reports only its secondary radius here, while an ellipse reports both of its
  // radii.
  return secondaryRadius;
}

kivo::Coord SchEllipseObject::GetRadius() {
  HostCall("ISch_Ellipse.GetRadius");
  return radius;
}
kivo::Coord SchEllipseObject::GetSecondaryRadius() {
  HostCall("ISch_Ellipse.GetSecondaryRadius");
  return secondaryRadius;
}

// ---- wiring -------------------------------------------------------------------------

kivo::TLocation SchBusEntryObject::GetCorner() {
  HostCall("ISch_BusEntry.GetCorner");
  return corner;
}

kivo::HostText SchPortObject::GetName() {
  // A port's name is returned as stored. Style and IO type are plain numbers passed through.
  HostCall("ISch_Port.GetName");
  return name;
}
int SchPortObject::GetStyle() {
  HostCall("ISch_Port.GetStyle");
  return style;
}
int SchPortObject::GetIOType() {
  HostCall("ISch_Port.GetIOType");
  return ioType;
}

// ---- sheet structure ----------------------------------------------------------------

kivo::Coord SchSheetSymbolObject::GetXSize() {
  HostCall("ISch_SheetSymbol.GetXSize");
  return xSize;
}
kivo::Coord SchSheetSymbolObject::GetYSize() {
  HostCall("ISch_SheetSymbol.GetYSize");
  return ySize;
}
kivo::Ref<kivo::ISch_Label> SchSheetSymbolObject::GetSheetNameObject() {
  HostCall("ISch_SheetSymbol.GetSheetNameObject");
  // Returns the sheet symbol's own label object for its sheet name, wrapped as an ISch_Label. The
  // file-name label works the same way.
  return kivo::Ref<kivo::ISch_Label>(sheetName);
}
kivo::Ref<kivo::ISch_Label> SchSheetSymbolObject::GetSheetFileNameObject() {
  HostCall("ISch_SheetSymbol.GetSheetFileNameObject");
  return kivo::Ref<kivo::ISch_Label>(sheetFileName);
}

kivo::HostText SchSheetTemplateObject::GetFileName() {
  // The template's file name is returned as stored, without folding or separator changes.
  HostCall("ISch_SheetTemplate.GetFileName");
  return fileName;
}

}  // namespace refhost

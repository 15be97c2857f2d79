// Schematic documents: sheets (kind 30) and schematic libraries (kind 31).
#pragma once

#include "model/sch_node.h"

namespace refhost {

// Sizes in host units.
struct SheetProperties {
  // Holds only numbers and a Text, so a document can live in the server's arena without its
  // destructor running.
  int fontId = 1;
  bool useCustomSheet = false;
  kivo::Coord customX = 0;
  kivo::Coord customY = 0;
  int customXZones = 4;
  int customYZones = 4;
  int sheetStyle = 0;
  int sheetOrientation = 0;
  kivo::Coord sheetSizeX = 0;
  kivo::Coord sheetSizeY = 0;
  int sheetZonesX = 4;
  int sheetZonesY = 4;
  // Ten mils, expressed in host units.
  kivo::Coord gridSize = 10 * kivo::kUnitsPerMil;
  bool borderVisible = true;
  bool zonesVisible = true;
  Text titleName;
};

template <class I>
class SchDocumentBase : public SchBasic<I> {
 public:
  // Lets a node's ownerDocument, held as a plain SchNode, be handed out as an ISch_Document by
  // GetOwnerDocument.
  kivo::ISch_Document* AsDocument() override { return this; }

  Text path;
  SheetProperties sheet;
  int openLibraryWalks = 0;  // PrepareLibraryWalk calls not yet ended

  kivo::HostText GetDocumentFileName() override {
    HostCall("ISch_Document.GetDocumentFileName");
    // The stored Text is widened on return through its HostText conversion, and an empty Text
    // gives an empty text.
    return path;
  }
  int GetDocumentFontSetting() override {
    HostCall("ISch_Document.GetDocumentFontSetting");
    return sheet.fontId;
  }
  bool GetUseCustomSheet() override {
    HostCall("ISch_Document.GetUseCustomSheet");
    return sheet.useCustomSheet;
  }
  kivo::Coord GetCustomX() override {
    HostCall("ISch_Document.GetCustomX");
    return sheet.customX;
  }
  kivo::Coord GetCustomY() override {
    HostCall("ISch_Document.GetCustomY");
    return sheet.customY;
  }
  int GetCustomXZones() override {
    HostCall("ISch_Document.GetCustomXZones");
    return sheet.customXZones;
  }
  int GetCustomYZones() override {
    HostCall("ISch_Document.GetCustomYZones");
    return sheet.customYZones;
  }
  int GetSheetStyle() override {
    HostCall("ISch_Document.GetSheetStyle");
    return sheet.sheetStyle;
  }
  int GetSheetOrientation() override {
    HostCall("ISch_Document.GetSheetOrientation");
    return sheet.sheetOrientation;
  }
  kivo::Coord GetSheetSizeX() override {
    HostCall("ISch_Document.GetSheetSizeX");
    return sheet.sheetSizeX;
  }
  kivo::Coord GetSheetSizeY() override {
    HostCall("ISch_Document.GetSheetSizeY");
    return sheet.sheetSizeY;
  }
  int GetSheetZonesX() override {
    HostCall("ISch_Document.GetSheetZonesX");
    return sheet.sheetZonesX;
  }
  int GetSheetZonesY() override {
    HostCall("ISch_Document.GetSheetZonesY");
    return sheet.sheetZonesY;
  }
  kivo::Coord GetGridSize() override {
    HostCall("ISch_Document.GetGridSize");
    return sheet.gridSize;
  }
  bool GetBorderVisible() override {
    HostCall("ISch_Document.GetBorderVisible");
    return sheet.borderVisible;
  }
  bool GetZonesVisible() override {
    HostCall("ISch_Document.GetZonesVisible");
    return sheet.zonesVisible;
  }
  kivo::HostText GetTitleName() override {
    HostCall("ISch_Document.GetTitleName");
    return sheet.titleName;
  }
  // Always succeeds. Walks may nest, and each one adds to the count that EndLibraryWalk takes
  // back.
  bool PrepareLibraryWalk() override {
    HostCall("ISch_Document.PrepareLibraryWalk");
    ++openLibraryWalks;
    return true;
  }
  // Ending a walk that was never prepared is a failing operation.
  void EndLibraryWalk() override {
    HostCall("ISch_Document.EndLibraryWalk");
    // The check comes before the decrement, so the count never drops below zero.
    if (openLibraryWalks <= 0) throw kivo::EHostError("ISch_Document.EndLibraryWalk: no library walk was prepared");
    --openLibraryWalks;
  }
};

class SchSheetObject final : public SchDocumentBase<kivo::ISch_Document> {
 public:
  // The kind is set at construction because a container records a child's kind when the child is
  // pushed, so it must already be right before the node is listed.
  SchSheetObject() { kind = kivo::eSheet; }
};

// A library's children are its components; its library walk is the same walk
// as its child walk, and either iterator is destroyed with DestroyIterator.
class SchLibObject final : public SchDocumentBase<kivo::ISch_Lib> {
 public:
  // As for sheets, the kind must be set before any container lists this object.
  SchLibObject() { kind = kivo::eSchLib; }
  bool libraryDisplayFlag = false;
  // libraryFlag has no setter among these calls, unlike libraryDisplayFlag.
  bool libraryFlag = false;

  kivo::Ref<kivo::ISch_Iterator> CreateLibraryIterator() override;
  bool GetLibraryDisplayFlag() override;
  void SetLibraryDisplayFlag(bool value) override;
  bool GetLibraryFlag() override;
};

}  // namespace refhost

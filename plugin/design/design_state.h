// The design writer's own fields: the project, the schematic documents it
// collected, which of them is the library, the power-port instance counters
// and the number of sheet documents.  The subjects of the design file (the
// netlist, the wiring, the header and settings, the power ports, the
// definitions passes) work on it together with the schematic writer's state.
#pragma once

#include <memory>
#include <vector>

#include "format/string_list.h"
#include "kivo/sch.h"
#include "kivo/workspace.h"

namespace morix {

// The running number of the power-port instances of one base name.
struct TPowerObjectCounter {
  explicit TPowerObjectCounter(int count) : Count(count) {}
  int Count;
};

struct TDesignState {
  explicit TDesignState(kivo::Ref<kivo::IProject> project) : Project(std::move(project)) {}

  kivo::Ref<kivo::IProject> Project;
  // The schematic documents of the project that the schematic server holds
  // (sheets and libraries), in the project's order, as handles.
  std::vector<kivo::ObjectHandle> SheetDocuments;
  // Position of the project's schematic library in SheetDocuments; -1: none.
  int LibraryIndex = -1;
  // Power-port base name -> its counter; letters compared ignoring case.
  TObjectList<TPowerObjectCounter> PowerInstanceCounters;
  // Collected documents that are sheets (kind 30), exported or not.
  int SheetCount = 0;
  // The exported sheets, in SheetDocuments order: every position but the
  // library's whose entry is a schematic document not named
  // "FIRST_SHEET.SCH".  Filled with SheetDocuments; every per-sheet pass
  // walks exactly these, in this order.
  std::vector<kivo::Ref<kivo::ISch_Document>> ExportedSheets;
  // The `sheetNum` of each exported sheet, parallel to ExportedSheets: its
  // position in SheetDocuments less the library and the skipped first
  // sheets before it, plus one.
  std::vector<int> ExportedSheetNumbers;
  // The field definitions have been taken from the first exported sheet.
  bool FieldDefsCollected = false;
  // The wiring of the flattened design sorted by sheet, built by the first
  // sheet that needs it, so that each sheet visits only its own wires and
  // ports (see design/wiring.cpp).
  std::shared_ptr<struct TSheetWiringIndex> WiringIndex;
};

}  // namespace morix

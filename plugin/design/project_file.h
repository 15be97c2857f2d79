// The design writer: a project with all of its sheets as one design file.
//
// The file's sections in order: the library section of the frame, the
// netlist, and the design section with its header, one sheet record per
// exported sheet, the print settings and the program state.  The steps are
// free functions on the writer's state and the design's own state, so each
// can be exercised on a state over a string sink; the writer class runs them
// on itself.
#pragma once

#include <string>

#include "design/design_state.h"
#include "kivo/sch.h"
#include "kivo/workspace.h"
#include "sheet/sch_file.h"
#include "writer/writer_state.h"

namespace morix {

// Collects the project's schematic documents that the schematic server
// holds; the first schematic library among them becomes the definitions'
// source (LibraryIndex, w.Document).  Sets the default font and the sheet
// count and lists the exported sheets with their numbers.
void CollectDocuments(TSchWriterState& w, TDesignState& d);

// The design section, from its opening line to its closing parenthesis.
void WriteDesign(TSchWriterState& w, TDesignState& d);
// The sheet records of the exported sheets, then the print settings.
void WriteSheets(TSchWriterState& w, TDesignState& d);
// One sheet record: name, number, title sheet and content.
void WriteSheet(TSchWriterState& w, TDesignState& d, kivo::ISch_Document& sheet, int sheetNumber);
// The field set reference, the wiring and every other object of the sheet.
void WriteSheetContent(TSchWriterState& w, TDesignState& d, kivo::ISch_Document& sheet);

// The name of a sheet record: every '/', '\', '.', ',', ':', ';', '+' and
// '-' of the sheet's file name becomes '_'.
std::string CleanSheetName(const std::string& name);

class TVELTAsciiSchProjectFile : public TVELTAsciiSchFile, public TDesignState {
 public:
  TVELTAsciiSchProjectFile(const kivo::Ref<kivo::IProject>& project, const std::string& targetFileName);

  // Collects the documents, writes the library section through the frame,
  // then the netlist and the design.
  void WriteBody() override;

  void CollectDocuments() { morix::CollectDocuments(*this, *this); }
  void WriteDesign() { morix::WriteDesign(*this, *this); }

 protected:
  // The definitions passes: the library branch with the project's schematic
  // library document, the design branch without one.
  void WriteLibrarySymbolDefs() override;
  void WriteLibraryCompDefs() override;
  void WriteDesignSymbolDefs() override;
  void WriteDesignCompDefs() override;
};

}  // namespace morix

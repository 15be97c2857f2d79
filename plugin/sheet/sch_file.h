// The schematic writer frame: the common base of the library and design
// writers.  It holds the writer's shared state, writes the file's `library`
// section through eight virtual operations that the two writers fill in, and
// dispatches host objects by kind to their converters (ConvertObject).
#pragma once

#include <string>

#include "kivo/sch.h"
#include "writer/ascii_file.h"
#include "writer/writer_state.h"

namespace morix {

class TVELTAsciiSchFile : public TVELTAsciiFile, public TSchWriterState {
 public:
  // Finds the document the schematic server holds under the output path,
  // then collects the fonts of the current project's sheets.
  explicit TVELTAsciiSchFile(const std::string& targetFileName);

  // Opens the output and writes the body.  False when the output could not
  // be created or the body abandoned it (then nothing replaces the target).
  bool Export();

  // ---- The frame's operations, in slot order ----------------------------------
  // 0: the body of the file; here the library section.
  virtual void WriteBody();
  // 1: the `library` section: text styles and definitions.
  virtual void WriteLibrarySection();
  // 2: the fixed text styles, then one style per font of the design.
  virtual void WriteTextStyles();
  // 3, 4: a definitions pass starts with no processed names.
  virtual void WriteLibrarySymbolDefs();
  virtual void WriteLibraryCompDefs();
  // 5: nothing.
  virtual void WriteLibraryCompAliases();
  // 6, 7: the definitions of a design without a library document.
  virtual void WriteDesignSymbolDefs() = 0;
  virtual void WriteDesignCompDefs() = 0;

 protected:
  // The body cannot produce this output: Export reports false and the target
  // stays as it was.
  void AbandonOutput() { abandoned_ = true; }

 private:
  bool abandoned_ = false;
};

// The number of components of a schematic library document; 0 for anything
// else (no document, another kind, no library interface).
int CountLibComponents(kivo::ISch_Document* document);

}  // namespace morix

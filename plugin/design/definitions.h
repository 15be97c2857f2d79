// The definitions passes of the design file's library section: with the
// project's schematic library document, the symbols and component
// definitions of every library component; without one, the symbols of the
// components placed on the exported sheets (component definitions only for
// the power ports).  Both branches end with the power ports' definitions.
#pragma once

#include "design/design_state.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// Library branch: every component of the library document.
void WriteLibrarySymbolDefs(TSchWriterState& w, TDesignState& d);
void WriteLibraryCompDefs(TSchWriterState& w, TDesignState& d);
// Design branch: the components placed on the exported sheets, the first
// placed component of each library name standing for all of that name.
void WriteSheetSymbolDefs(TSchWriterState& w, TDesignState& d);
void WriteSheetCompDefs(TSchWriterState& w, TDesignState& d);
// Whether a component of the same library name (letters compared ignoring
// case) is in `library`; false for no library, a document that is none, or a
// library whose library flag is set.
bool IsInLibrary(kivo::ISch_Document* library, kivo::ISch_Component& component);

}  // namespace morix

// The wiring of one sheet of the design file: its wires (found through the
// nets of the flattened design, bus entries folded into their end styles),
// its buses (named per sheet) and its ports.
#pragma once

#include "design/design_state.h"
#include "kivo/sch.h"
#include "kivo/workspace.h"
#include "writer/writer_state.h"

namespace morix {

void WriteWires(TSchWriterState& w, TDesignState& d, kivo::IDocument& flattened, kivo::ISch_Document& sheet);
void WriteBuses(TSchWriterState& w, kivo::ISch_Document& sheet);
void WritePorts(TSchWriterState& w, TDesignState& d, kivo::IDocument& flattened, kivo::ISch_Document& sheet);

}  // namespace morix

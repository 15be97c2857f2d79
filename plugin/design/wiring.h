// The wiring of one sheet of the design file: its wires (found through the
// nets of the flattened design, bus entries folded into their end styles),
// its buses (named per sheet) and its ports.
//
// Wires and ports are found through the nets of the flattened design.  The
// first sheet that asks builds TDesignState::WiringIndex: every net's wires
// and ports sorted by the sheet they lie on, with the per-net rules already
// applied (net flags, item flags, a wire written once per net), so that each
// sheet visits its own items only, in net order, and writes exactly what a
// walk over every net would write for it.
#pragma once

#include <string>

#include "design/design_state.h"
#include "kivo/sch.h"
#include "kivo/workspace.h"
#include "writer/writer_state.h"

namespace morix {

void WriteWires(TSchWriterState& w, TDesignState& d, kivo::IDocument& flattened, kivo::ISch_Document& sheet);
void WriteBuses(TSchWriterState& w, kivo::ISch_Document& sheet);
void WritePorts(TSchWriterState& w, TDesignState& d, kivo::IDocument& flattened, kivo::ISch_Document& sheet);

// "BUS" and the number in four digits ("BUS0000" .. "BUS9999"); "BUS" alone
// from 10000 on.
std::string BusName(int number);

// One port record on net `netName` (host overbar notation).
void WritePort(TSchWriterState& w, kivo::ISch_Port& port, const std::string& netName);

}  // namespace morix

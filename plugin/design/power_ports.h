// The power ports' definitions of the design file: one symbol per distinct
// power-port text (the built-in drawing of its style, or a symbol of the same
// name that the library pass already wrote) and one component definition of
// type Power for each.  The netlist's power-port instances and the power
// ports placed on the sheets refer to them.
#pragma once

#include "design/design_state.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// The symbols of the power ports of every exported sheet, in sheet order.
void WritePowerPortSymbols(TSchWriterState& w, TDesignState& d);
void WritePowerPortSymbol(TSchWriterState& w, kivo::ISch_PowerObject& powerObject);
// One component definition per registered power-port symbol.
void WritePowerPortCompDefs(TSchWriterState& w);

}  // namespace morix

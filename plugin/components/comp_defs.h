// Component definitions: the `compDef` block of a component with its header,
// its pins with part, symbol pin, gate and pin-type numbers, the symbols
// attached to its parts and modes, and its footprint block.
#pragma once

#include <string>

#include "components/component_records.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// `name` is the component's library name: the key of its alternate modes and
// gate groups that the symbol definitions left in the writer.
void WriteCompDef(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component);
// One `compPin` line.
void WriteCompPin(TSchWriterState& w, const TVELTCompPin& pin);
// One `attachedSymbol` line per part and exported display mode whose symbol
// was written.
void WriteAttachedSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component);

}  // namespace morix

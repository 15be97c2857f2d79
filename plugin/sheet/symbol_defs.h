// The symbol definitions of a component: one `symbolDef` per part and display
// mode (equal gates share one), holding the part's pins, its drawing and its
// attributes.  Writing them also records, for the component definition
// written later, which alternate modes got symbols and how parts share them.
#pragma once

#include <string>

#include "components/component_records.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// Writes every symbol definition of `component` under `name` (its library
// name) and appends its alternate modes (under the component's library name)
// and, when groups were made, its gate groups (under `name`) to the writer's
// lists, also when a host call fails on the way.
void WriteComponentSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component);

// The pins of one symbol: the qualifying common pins of the mode, then the
// part's own, numbered from 1.  PinNumber is 1 afterwards.
void WriteSymbolPins(TSchWriterState& w, kivo::ISch_Component& component, int partNum, int mode);

// RefDes, Type and one hidden attribute per parameter, parameter names made
// unique ("Value", "Value2", ...).
void WriteSymbolAttributes(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component);

// The handles of the component's parameter objects.
THandleList CollectComponentParameters(kivo::ISch_Component& component);

}  // namespace morix

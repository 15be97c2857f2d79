// The design file's netlist section: one component instance for every
// component of the flattened design and for every power port (named here,
// which fills the power-object registry), then one net record per net with
// its nodes.
#pragma once

#include "design/design_state.h"
#include "writer/writer_state.h"

namespace morix {

void WriteNetlist(TSchWriterState& w, TDesignState& d);

}  // namespace morix

// The design file's netlist section: one component instance for every
// component of the flattened design and for every power port (named here,
// which fills the power-object registry), then one net record per net with
// its nodes.
#pragma once

#include <string>

#include "design/design_state.h"
#include "writer/writer_state.h"

namespace morix {

// The node lines of one net, each formatted and ended by CR LF, in the order
// they were added.
struct TNetNodes {
  std::string Nodes;
};

void WriteNetlist(TSchWriterState& w, TDesignState& d);

}  // namespace morix

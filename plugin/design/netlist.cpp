#include "design/netlist.h"

namespace morix {

void WriteNetlist(TSchWriterState&, TDesignState&) {}

}  // namespace morix

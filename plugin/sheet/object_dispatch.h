// The one place where a host object is dispatched by its kind to the
// converter that writes it, or reported as a kind the format cannot hold.
#pragma once

#include <string>

#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// The name of an object kind for messages ("Rectangle", "Pie", ...);
// "Unknown" for kinds without a name.
std::string ObjectKindName(int kind);

// Writes one host object with the converter its kind calls for.  An object
// that is no graphical object is ignored; wiring, junctions, net labels, sheet
// names and ports are passed over (the design writer writes wiring itself);
// every other kind is not written and warned about.
void ConvertObject(TSchWriterState& w, kivo::ISch_BasicContainer* object);
// The same for the object a handle stands for.
void ConvertObject(TSchWriterState& w, kivo::ObjectHandle handle);

}  // namespace morix

// The footprint block of a component definition: the name of the component's
// current footprint and the map from footprint pads to component pins, read
// from the footprint's model link.
#pragma once

#include <cstdint>
#include <string>

#include "components/component_records.h"
#include "format/string_list.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// One entry of a pad map.
struct TPadPinMap {
  std::int32_t PadNum = 0;
  std::string PinRef;
};

// Entries under their 1-based positions ("1", "2", ...), in map-text order.
using TPadPinMapList = TObjectList<TPadPinMap>;

// The handles of the component's model links.
THandleList CollectModelLinks(kivo::ISch_Component& component);

// Writes the `attachedPattern` block of the first current footprint link
// ("PCBLIB" or "VELTLIB"); nothing when the component has none.  `pinHandles`
// are the component's library pins: their count is the number of pads, and
// they give the pads when the map text cannot be read.
void WriteAttachedPattern(TSchWriterState& w, kivo::ISch_Component& component, const THandleList& pinHandles);

// Reads a map text of entries "(" pin ":" pad ")", each followed by one
// separator character.  False, with `map` unchanged, for a text with an
// ASCII letter or without a map.  When the largest pad number exceeds the
// number of entries, the pads become the entries' positions.
bool ParsePadPinMap(const std::string& text, TPadPinMapList* map, int& maxPad);

}  // namespace morix

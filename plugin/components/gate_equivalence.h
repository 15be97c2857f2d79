// Gate equivalence groups: which parts of a component are equal
// gates that share one symbol definition, and the shared symbol names.  The
// group records TCompGateEq and TSymbolNamesEq live in writer/writer_state.h,
// with the writer list that keeps them.
#pragma once

#include "components/component_records.h"
#include "kivo/sch.h"
#include "writer/writer_state.h"

namespace morix {

// Whether B's pins sit where A's pins sit: equal counts, and every pin of B
// paired with a pin of A of equal location and orientation.
bool SamePinGeometry(const TVELTCompPart& a, const TVELTCompPart& b);

// Groups from swap data that passed CheckSwapData: parts of equal swap group
// (ignoring case) whose pins sit where the group's latest member's pins sit
// share a group; every other part gets a group of its own.  Entry 0 is never
// grouped.  True when at least one group was made.
bool BuildGateEqFromSwapGroups(kivo::ISch_Component* component, const TPartList& partList, TCompGateEq& gateEq);

// Groups from the pins among `objects`: pins of equal PartSwapId join their
// parts into one group when the id is a positive number, or, when it reads
// as 0, when the pin fits a pin of a member part of equal pin count.
bool BuildGateEqFromGeometry(kivo::ISch_Component* component, const THandleList* objects, TCompGateEq& gateEq);

// The pins among `objects` owned by part `part` (every display mode).
int CountPartPins(int part, const THandleList& objects);
// Whether some pin of part `part` among `objects` has Q's location, length
// and electrical type.
bool PartHasMatchingPin(kivo::ISch_Pin& q, int part, const THandleList& objects);
// Whether Q fits a member of `parts` other than its own part that has as
// many pins as Q's part.
bool PinFitsGroup(kivo::ISch_Component& component, const THandleList& objects, kivo::ISch_Pin& q,
                  const std::string& parts);

}  // namespace morix

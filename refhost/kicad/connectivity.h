// The flattened connectivity of a KiCad project, computed as KiCad does:
// items whose connection points meet (wire ends, pin ends, labels, sheet
// pins, junctions; a point lying on a wire joins it, two wires crossing do
// not), labels by name (local to a sheet instance, global across the design),
// power symbols and hidden power-input pins by name, hierarchical labels to
// the sheet pins of their instance, and bus members by name.
#pragma once

#include <string>
#include <vector>

#include "kicad/project.h"

namespace refhost::kicad {

struct TNetItem {
  enum Kind { kWire, kPin, kLabel, kSheetPin, kPower } kind;
  int instance;
  int index;    // wire, placed symbol, label or sheet of the instance's document
  int sub = 0;  // pin of the definition, pin of the sheet
};

struct TNet {
  std::string name;
  std::vector<TNetItem> items;
};

std::vector<TNet> ComputeNets(const TProject& project);

// The member names of a bus label: "D[0..3]" gives D0..D3, "{A B}" gives A
// and B, "X{A D[0..1]}" gives X.A, X.D0, X.D1.  A plain name gives nothing.
std::vector<std::string> BusMembers(const std::string& name);

// Whether a symbol is a global power symbol (a power symbol whose pins are
// power inputs): it joins the net named by its value.
bool IsGlobalPower(const TLibSymbol& def);

}  // namespace refhost::kicad

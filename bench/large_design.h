// A generator of large design files for benchmarks of the design loader and
// of exports: one project of many sheets full of placed parts, wires, labels,
// power ports, a bus with its entries and ports, a schematic library of
// two-part components with footprints, and an explicit flattened design whose
// nets connect the parts' pins and ports.
#pragma once

#include <string>

namespace bench {

struct LargeDesignSize {
  int sheets = 200;
  int parts = 40000;  // placed parts, three pins each, spread evenly over the sheets
  int nets = 60000;   // each net: a wire on one sheet and two pins
  int libraryComponents = 50;
  // Each net's second pin lies half the design away, mostly on another
  // sheet, instead of beside its first pin: the net items of one net then
  // name two documents.  The text is of about the same size.
  bool crossSheet = false;
  // Whether the project lists its schematic library document: without it the
  // export takes its symbols from the placed parts.
  bool projectLibrary = true;
};

// The benchmark design times `scale` (1/8, 1, 8, ...): sheets, parts and nets
// scaled, the library as it is.
LargeDesignSize ScaledDesign(double scale, bool crossSheet);

// The design as JSON text (the reference host's design-file format).  The
// same size always gives the same text.
std::string GenerateLargeDesign(const LargeDesignSize& size);

}  // namespace bench

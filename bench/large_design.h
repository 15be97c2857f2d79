// A generator of large design files for benchmarks of the design loader and
// of exports: one project of many sheets full of placed parts, wires and
// labels, a schematic library, and an explicit flattened design whose nets
// connect the parts' pins.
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
};

// The benchmark design times `scale` (1/8, 1, 8, ...): sheets, parts and nets
// scaled, the library as it is.
LargeDesignSize ScaledDesign(double scale, bool crossSheet);

// The design as JSON text (the reference host's design-file format).  The
// same size always gives the same text.
std::string GenerateLargeDesign(const LargeDesignSize& size);

}  // namespace bench

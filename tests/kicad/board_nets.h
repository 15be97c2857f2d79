// The pad nets of a KiCad board (.kicad_pcb), and how well the nets of a
// schematic project agree with them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kicad/project.h"

namespace kicadtest {

struct TPad {
  std::string reference, number, net;  // net "" for a pad on no net
};

std::vector<TPad> ReadBoardPads(const std::string& path);

struct TAgreement {
  int compared = 0;  // pads of footprints whose reference and pad number the design has
  int agreeing = 0;  // of them, those whose design net holds exactly their board net's pads
  int boardOnly = 0; // pads whose reference and number the design lacks
  std::vector<std::string> boardOnlyPads;  // "REF.NUMBER"
  std::vector<std::string> differences;  // "R1.2: board net X, design net Y"
};

// Compares the pin nets of a project (as the loader computes them) with the board's pad nets.
TAgreement CompareWithBoard(const refhost::kicad::TProject& project, const std::vector<TPad>& pads);

}  // namespace kicadtest

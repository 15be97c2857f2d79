// A KiCad project as a whole: its schematic documents (one per sheet file)
// and its sheet instances from the root down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kicad/schematic.h"

namespace refhost::kicad {

struct TDocument {
  std::unique_ptr<TSchematic> sch;
  std::string path;  // the file's path as reached from the root
  // The definition of each placed symbol (index as in sch->symbols).
  std::vector<const TLibSymbol*> defs;
};

struct TInstance {
  int doc = 0;
  int parent = -1;        // instance index, -1 for the root
  int sheet = -1;         // the sheet symbol in the parent's document
  std::string path;       // uuid path: "/" for the root, "/u1/u2" below
  std::string namePath;   // "/" for the root, "/name1/name2/" below
  int depth = 0;
  std::vector<int> children;
};

// A placed symbol of one instance: its reference and unit there.
struct TPlacement {
  std::string reference;
  int unit = 1;
};

struct TProject {
  std::string projectPath;  // .kicad_pro (or the root schematic when there is none)
  std::string name;         // file name without extension
  std::vector<TDocument> docs;  // docs[0] is the root
  std::vector<TInstance> instances;  // instances[0] is the root
  // placements[instance][symbol index of the instance's document]
  std::vector<std::vector<TPlacement>> placements;
};

// Reads the root schematic and every sheet file below it.
TProject ReadProject(const std::string& rootSchematic, const std::string& projectPath);

// A point of a symbol definition (Y up) placed on the sheet (Y down).
TPt Place(const TPlacedSymbol& s, TPt lib);
// A direction of a symbol definition (degrees, Y up) placed on the sheet (Y up).
int PlaceAngle(const TPlacedSymbol& s, int angle);

// Whether a definition's item belongs to the unit and body style placed.
inline bool InPlacement(int unit, int style, int placedUnit, int placedStyle) {
  return (unit == 0 || unit == placedUnit) && (style == 0 || style == placedStyle);
}

}  // namespace refhost::kicad

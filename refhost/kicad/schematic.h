// One KiCad schematic file (.kicad_sch) read into plain records.  Lengths are
// nanometres in the file's own frame: Y down on the sheet, Y up inside symbol
// definitions, as KiCad writes them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kicad/sexpr.h"

namespace refhost::kicad {

struct TPt {
  std::int64_t x = 0, y = 0;
  bool operator==(const TPt&) const = default;
};

// Versions (the file's `version` date) this reader accepts.
constexpr long kOldestVersion = 20210406;  // KiCad 6 (its late development files too)
constexpr long kNewestVersion = 20231120;  // KiCad 8

struct TText {
  std::string text;
  TPt at;
  int angle = 0;  // degrees
  bool hidden = false;
  std::string justify;  // the words of (justify ...), space separated
  TWhere where;
};

struct TProperty : TText {
  std::string name;
};

struct TLibPin {
  TPt at;
  int angle = 0;  // from the connection point towards the body
  std::int64_t length = 0;
  std::string type, shape, name, number;
  bool hidden = false;
  int unit = 0, style = 0;
  TWhere where;
};

struct TLibGraphic {
  std::string kind;      // polyline rectangle circle arc bezier text
  std::vector<TPt> pts;  // polyline/bezier points; rectangle start,end; arc start,mid,end; circle centre
  std::int64_t radius = 0;
  std::int64_t width = 0;
  bool filled = false;
  TText text;
  int unit = 0, style = 0;
  TWhere where;
};

struct TLibSymbol {
  std::string name;  // "library:symbol"
  std::string extends;
  bool power = false;
  bool hidePinNames = false, hidePinNumbers = false;
  int unitCount = 1;
  bool hasAlternate = false;
  std::vector<TProperty> properties;
  std::vector<TLibPin> pins;
  std::vector<TLibGraphic> graphics;
  TWhere where;
};

struct TInstanceData {
  std::string reference, value, footprint;
  int unit = 0;  // 0: not given
};

struct TPlacedSymbol {
  std::string libId;
  TPt at;
  int angle = 0;
  char mirror = 0;  // 0, 'x' or 'y'
  int unit = 1;
  bool unitGiven = false;
  int bodyStyle = 1;
  std::string uuid;
  std::vector<TProperty> properties;
  // KiCad 7 and later: the instance paths written in the symbol itself.
  std::map<std::string, TInstanceData> instances;
  TWhere where;
  const TProperty* Property(const std::string& name) const;
};

struct TLine {
  std::vector<TPt> pts;
  std::int64_t width = 0;
  std::string style;
  TWhere where;
};

struct TPoint {
  TPt at;
  TPt size;  // bus entries only
  TWhere where;
};

struct TLabel : TText {
  enum Kind { kLocal, kGlobal, kHierarchical } kind = kLocal;
  std::string shape;
};

struct TSheetPin : TText {
  std::string shape;
};

struct TSheet {
  TPt at, size;
  std::string uuid, name, file;
  TProperty nameField, fileField;
  std::vector<TSheetPin> pins;
  std::map<std::string, std::string> instancePages;  // KiCad 7 and later
  TWhere where;
};

struct TSchematic {
  std::string path;  // as given; every TWhere of the schematic points at it
  long version = 0;
  std::string uuid;
  std::string paper = "A4";
  bool portrait = false;
  std::int64_t paperWidth = 0, paperHeight = 0;                 // "User" paper
  TWhere paperWhere;                                            // its `paper` entry, when the file has one
  std::vector<std::pair<std::string, std::string>> titleBlock;  // field, text
  std::vector<TLibSymbol> libSymbols;
  std::vector<TPlacedSymbol> symbols;
  std::vector<TLine> wires, buses, polylines;
  std::vector<TPoint> busEntries, junctions, noConnects, images;
  std::vector<TLabel> labels;
  std::vector<TText> texts;
  std::vector<TSheet> sheets;
  // KiCad 6: instance data kept in the root file.
  std::map<std::string, std::string> sheetPages;
  std::map<std::string, TInstanceData> symbolInstances;
  // Constructs read but not held, by kind: count and first place.
  std::map<std::string, std::pair<int, TWhere>> skipped;
  TWhere where;

  const TLibSymbol* FindLib(const std::string& name) const;
};

// Reads a schematic from its text; `file` names it in errors.
std::unique_ptr<TSchematic> ReadSchematic(std::string_view text, const std::string& file);

}  // namespace refhost::kicad

/*
 * Builds the benchmark design as one JSON string appended through Writer. Layout derives all
 * placement from the size alone: parts fill contiguous ranges of sheets and each net joins two pin
 * slots, living on its first pin's sheet, so Sheet, Net, PinItem and Flattened compute matching
 * ids, paths and coordinates without storing objects. GenerateLargeDesign clamps the size, groups
 * nets by sheet, then writes the sheets, the library, the project's document list and the
 * flattened design in that order.
 */
#include "large_design.h"

#include <algorithm>
#include <vector>

namespace bench {

namespace {

// Paths are written as JSON text: a backslash is doubled.
std::string SheetPath(int sheet) {
  std::string path = "C:\\\\Designs\\\\Large\\\\Sheet";
  // Sheet 0 is Sheet1.SchDoc.
  path += std::to_string(sheet + 1);
  path += ".SchDoc";
  return path;
}

// "U" and the part's number.
std::string PartId(int part) {
  std::string id = "U";
  id += std::to_string(part + 1);
  return id;
}
const char* kLibraryPath = "C:\\\\Designs\\\\Large\\\\Large.SchLib";

class Writer {
 public:
  std::string text;
  Writer& operator<<(const std::string& s) {
    text += s;
    return *this;
  }
  Writer& operator<<(const char* s) {
    text += s;
    return *this;
  }
  Writer& operator<<(long long n) {
    text += std::to_string(n);
    return *this;
  }
  Writer& operator<<(int n) { return *this << static_cast<long long>(n); }
};

// Built from the clamped size, so sheets, parts and libraryComponents are at least 1.
struct Layout {
  LargeDesignSize size;
  int PinCount() const { return size.parts * 3; }
  // Parts [FirstPart(s), FirstPart(s + 1)) lie on sheet s.
  int FirstPart(int sheet) const {
    // Proportional split: 10 parts on 3 sheets start the sheets at 0, 3, 6 and 10, so they hold 3,
    // 3 and 4 parts.
    return static_cast<int>(static_cast<long long>(size.parts) * sheet / std::max(size.sheets, 1));
  }
  int SheetOfPart(int part) const {
    // Guesses by inverse proportion, then steps until FirstPart(s) <= part < FirstPart(s + 1): for
    // part 3 of that layout the guess 0 moves up to 1.
    int s = static_cast<int>(static_cast<long long>(part) * size.sheets / std::max(size.parts, 1));
    while (s + 1 < size.sheets && FirstPart(s + 1) <= part) ++s;
    while (s > 0 && FirstPart(s) > part) --s;
    return s;
  }
  // Net n joins pin slots 2n and 2n + 1 (slot k is pin k % 3 + 1 of part k / 3),
  // or, across sheets, 2n and 2n + 1 + half the pins.
  long long FirstSlot(int net) const { return 2LL * net; }
  // With 40000 parts (120000 slots) and crossSheet, net 0 joins slot 0, pin 1 of U1, and slot
  // 60001, pin 2 of U20001 on sheet index 100.
  long long SecondSlot(int net) const { return 2LL * net + 1 + (size.crossSheet ? PinCount() / 2 : 0); }
  // The modulo wraps slots past the last pin back to the first parts.
  int PartOfSlot(long long slot) const { return static_cast<int>((slot % PinCount()) / 3); }
  int PinOfSlot(long long slot) const { return static_cast<int>((slot % PinCount()) % 3) + 1; }
  // Wire, label and port go on the first pin's sheet even when the second pin lies elsewhere.
  int SheetOfNet(int net) const { return SheetOfPart(PartOfSlot(2LL * net)); }
};

void Part(Writer& w, const Layout& l, int part) {
  // Rows of 20 parts 500 apart, rows 400 apart, by index on the sheet: local part 25 sits at
  // (3000, 900).
  int local = part - l.FirstPart(l.SheetOfPart(part));
  int x = 500 + (local % 20) * 500;
  int y = 500 + (local / 20) * 400;
  std::string id = PartId(part);
  // Library name, value and footprint (SO8, SO14 or SO20) use the same formulas as Flattened, so
  // both descriptions agree.
  w << R"(
      {"type": "component", "id": ")"
    << id << R"(", "libraryName": "PART)" << part % l.size.libraryComponents << R"(", "location": [)" << x << ", " << y
    << R"(], "currentPart": 1, "partCount": 2,
       "designator": {"id": ")"
    << id << R"(.d", "text": ")" << id << R"(", "location": [)" << x << ", " << y + 150 << R"(], "fontId": 2},
       "parameters": [{"id": ")"
    << id << R"(.v", "name": "Value", "text": ")" << (part % 97) + 1 << R"(k", "location": [)" << x << ", " << y - 150
    << R"(]},
                      {"name": "Comment", "text": "*", "isComment": true, "hidden": true}],
       "objects": [)";
  // Pin ids such as U1.2 are what PinItem names as the net items' sch.
  for (int pin = 1; pin <= 3; ++pin) {
    w << (pin > 1 ? ",\n" : "\n") << R"(         {"type": "pin", "id": ")" << id << "." << pin
      << R"(", "ownerPart": 1, "location": [)" << x - 100 << ", " << y - 100 * pin
      << R"(], "orientation": 2, "length": 100, "name": "P)" << pin << R"(", "designator": ")" << pin
      << R"(", "electricalType": "passive"})";
  }
  w << R"(],
       "models": [{"modelKind": "PCBLIB", "modelName": "SO)"
    << 8 + (part % 3) * 6 << R"(", "current": true, "pinMap": "(1:1),(2:2),(3:3),"}]})";
}

// Where a net's wire starts on its sheet.
struct Point {
  int x, y;
};
Point WireStart(const Layout& l, int net) {
  const int part = l.PartOfSlot(2LL * net);
  const int local = part - l.FirstPart(l.SheetOfPart(part));
  // 100 left of the part and 100 + 100 * (net % 3) below it: the spot of pin net % 3 + 1.
  return {400 + (local % 20) * 500, 400 + (local / 20) * 400 - (net % 3) * 100};
}

// Every fifteenth net has a port where its wire starts.
bool HasPort(int net) { return net % 15 == 0; }

void Net(Writer& w, const Layout& l, int net) {
  const Point start = WireStart(l, net);
  const int x = start.x;
  const int y = start.y;
  // Runs 200 left, then 300 down; the id W<net + 1> is what Flattened lists for the net.
  w << R"(
      {"type": "wire", "id": "W)"
    << net + 1 << R"(", "lineWidth": "small", "vertices": [[)" << x << ", " << y << "], [" << x - 200 << ", " << y
    << "], [" << x - 200 << ", " << y - 300 << "]]}";
  if (net % 3 == 0)
    w << R"(,
      {"type": "netLabel", "location": [)"
      << x - 180 << ", " << y << R"(], "text": "N)" << net + 1 << R"(", "fontId": 1})";
  if (HasPort(net))
    w << R"(,
      {"type": "port", "id": "P)"
      << net + 1 << R"(", "location": [)" << x << ", " << y << R"(], "name": "N)" << net + 1 << R"(", "style": )"
      << net % 8 << R"(, "ioType": )" << net % 4 << "}";
}

void Sheet(Writer& w, const Layout& l, int sheet, const std::vector<std::vector<int>>& netsBySheet) {
  w << R"(
    {"path": ")"
    << SheetPath(sheet) << R"(", "kind": "SCH", "open": true,
     "sheet": {"fontId": 1, "sheetStyle": "A3", "gridSize": 10, "titleName": "Standard"},
     "objects": [
      {"type": "parameter", "name": "Title", "text": "Large design"},
      {"type": "parameter", "name": "SheetNumber", "text": ")"
    << sheet + 1 << R"("},
      {"type": "label", "location": [9000, 600], "text": "=Title", "fontId": 2},
      {"type": "powerObject", "location": [300, 9000], "text": "VCC", "style": "bar"},
      {"type": "powerObject", "location": [300, 300], "text": "GND", "style": "powerGround", "orientation": 3})";
  // The leading commas are valid because the fixed objects above always come first.
  for (int part = l.FirstPart(sheet); part < l.FirstPart(sheet + 1); ++part) {
    w << ",";
    Part(w, l, part);
  }
  for (int net : netsBySheet[static_cast<std::size_t>(sheet)]) {
    w << ",";
    Net(w, l, net);
  }
  // A bus down the sheet's left edge, and an entry where the sheet's first
  // wire ends, so that wire ends on the bus.
  w << R"(,
      {"type": "bus", "lineWidth": "small", "vertices": [[100, 100], [100, 9500]]})";
  const auto& nets = netsBySheet[static_cast<std::size_t>(sheet)];
  // A sheet holding no net's first pin gets the bus without an entry.
  if (!nets.empty()) {
    const Point start = WireStart(l, nets.front());
    w << R"(,
      {"type": "busEntry", "location": [)"
      << start.x - 200 << ", " << start.y - 300 << R"(], "corner": [)" << start.x - 300 << ", " << start.y - 200
      << "]}";
  }
  w << "\n    ]}";
}

void Library(Writer& w, const Layout& l) {
  w << R"(
    {"path": ")"
    << kLibraryPath << R"(", "kind": "SCHLIB", "open": true, "objects": [)";
  for (int c = 0; c < l.size.libraryComponents; ++c) {
    w << (c ? "," : "") << R"(
      {"type": "component", "libraryName": "PART)"
      << c << R"(", "partCount": 2, "displayModeCount": 2,
       "designator": {"text": "U?"}, "parameters": [{"name": "Value", "text": "*"}],
       "objects": [)";
    bool first = true;
    // Two parts times two display modes, each a rectangle then three pins: 16 objects per
    // component, with part 2's pins designated 4 to 6.
    for (int part = 1; part <= 2; ++part)
      for (int mode = 0; mode < 2; ++mode) {
        w << (first ? "" : ",") << R"(
         {"type": "rectangle", "ownerPart": )"
          << part << R"(, "ownerDisplayMode": )" << mode << R"(, "corner": [400, -400]})";
        first = false;
        for (int pin = 1; pin <= 3; ++pin)
          w << R"(,
         {"type": "pin", "ownerPart": )"
            << part << R"(, "ownerDisplayMode": )" << mode << R"(, "location": [-100, )" << -100 * pin
            << R"(], "orientation": 2, "length": 100, "name": "P)" << pin << R"(", "designator": ")"
            << pin + (part - 1) * 3 << R"(", "partSwapId": "1", "pinSwapId": ")" << pin << R"("})";
      }
    w << "]}";
  }
  w << "\n    ]}";
}

void PinItem(Writer& w, const Layout& l, long long slot) {
  int part = l.PartOfSlot(slot);
  int pin = l.PinOfSlot(slot);
  // The document is the sheet holding the part, and sch matches the pin id Part wrote.
  w << R"({"partDesignator": "U)" << part + 1 << R"(", "pinNumber": ")" << pin << R"(", "document": ")"
    << SheetPath(l.SheetOfPart(part)) << R"(", "sch": "U)" << part + 1 << "." << pin << R"("})";
}

void Flattened(Writer& w, const Layout& l) {
  w << R"(
      "flattened": {
        "components": [)";
  for (int part = 0; part < l.size.parts; ++part) {
    std::string id = PartId(part);
    // The ids U<n> and U<n>.v tie each entry back to the placed part and its value parameter.
    w << (part ? "," : "") << R"(
          {"designator": ")"
      << id << R"(", "libraryReference": "PART)" << part % l.size.libraryComponents << R"(", "footprint": "SO)"
      << 8 + (part % 3) * 6 << R"(", "sch": ")" << id << R"(", "parameters": [{"name": "Value", "value": ")"
      << (part % 97) + 1 << R"(k", "sch": ")" << id << R"(.v"}]})";
  }
  w << R"(],
        "nets": [)";
  for (int net = 0; net < l.size.nets; ++net) {
    w << (net ? "," : "") << R"(
          {"name": "N)"
      << net + 1 << R"(", "wires": [{"document": ")" << SheetPath(l.SheetOfNet(net)) << R"(", "sch": "W)" << net + 1
      << R"("}], "pins": [)";
    PinItem(w, l, l.FirstSlot(net));
    w << ", ";
    PinItem(w, l, l.SecondSlot(net));
    w << "]";
    // Ports are listed only for the nets where Net wrote one, on the same sheet.
    if (HasPort(net))
      w << R"(, "ports": [{"document": ")" << SheetPath(l.SheetOfNet(net)) << R"(", "sch": "P)" << net + 1
        << R"(", "kindName": "Port"}])";
    w << "}";
  }
  w << "]}";
}

}  // namespace

LargeDesignSize ScaledDesign(double scale, bool crossSheet) {
  LargeDesignSize size;
  // Rounds to nearest with a floor of 1: scale 1/8 gives 25 sheets, 5000 parts and 7500 nets; the
  // library keeps its default size.
  auto scaled = [&](int n) { return std::max(1, static_cast<int>(n * scale + 0.5)); };
  size.sheets = scaled(size.sheets);
  size.parts = scaled(size.parts);
  size.nets = scaled(size.nets);
  size.crossSheet = crossSheet;
  return size;
}

std::string GenerateLargeDesign(const LargeDesignSize& size) {
  Layout l{size};
  l.size.sheets = std::max(size.sheets, 1);
  l.size.parts = std::max(size.parts, 1);
  // Nets may be 0, leaving the sheets without wires and the net list empty.
  l.size.nets = std::max(size.nets, 0);
  l.size.libraryComponents = std::max(size.libraryComponents, 1);

  std::vector<std::vector<int>> netsBySheet(static_cast<std::size_t>(l.size.sheets));
  // Each net joins exactly one sheet's list, in increasing order.
  for (int net = 0; net < l.size.nets; ++net) netsBySheet[static_cast<std::size_t>(l.SheetOfNet(net))].push_back(net);

  Writer w;
  // Reserves an estimate of 1400 bytes per part and 500 per net to spare reallocations while
  // appending.
  w.text.reserve(static_cast<std::size_t>(l.size.parts) * 1400 + static_cast<std::size_t>(l.size.nets) * 500);
  w << R"({
  "client": {"version": "7.2.90.1104", "copyright": "Copyright (c) Sanor."},
  "fonts": [{"id": 1, "size": 10, "face": "Times New Roman"}, {"id": 2, "size": 12, "face": "Arial", "bold": true}],
  "documents": [)";
  for (int sheet = 0; sheet < l.size.sheets; ++sheet) {
    Sheet(w, l, sheet, netsBySheet);
    // The comma after the last sheet is answered by the library document, which is always written.
    w << ",";
  }
  Library(w, l);
  w << R"(
  ],
  "workspace": {
    "projects": [{
      "path": "C:\\Designs\\Large\\Large.PrjPcb",
      "documents": [)";
  for (int sheet = 0; sheet < l.size.sheets; ++sheet) w << (sheet ? ", " : "") << "\"" << SheetPath(sheet) << "\"";
  // Only the listing depends on projectLibrary; the library document itself was written above.
  if (size.projectLibrary) w << ", \"" << kLibraryPath << "\"";
  w << "],";
  Flattened(w, l);
  w << R"(
    }]
  }
}
)";
  return std::move(w.text);
}

}  // namespace bench

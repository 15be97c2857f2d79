/*
 * Turns a KiCad project into the host's design text, a JSON document built by string
 * concatenation. The entry points resolve the project and root schematic paths and read the
 * project. TBuilder::Run then writes one document per schematic, an optional shared library
 * document, and a flattened view of components and nets from ComputeNets. Coordinates go from
 * KiCad nanometres to host units and are printed as mils. Sheet Y is flipped, while library Y is
 * kept. Constructs the host cannot hold are gathered in TWarnings during the build and flushed
 * into the caller's list afterwards.
 */
#include "kicad/kicad_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>

#include "design/json_tree.h"
#include "kicad/connectivity.h"
#include "kicad/project.h"

namespace refhost {

namespace fs = std::filesystem;
using namespace kicad;

namespace {

// ---------------------------------------------------------------- numbers

// Nanometres to host units (10 000 per mil, 254 000 nm per 10 000 units):
// exact where the length is a whole number of units, otherwise rounded to
// the nearest unit, halves away from zero.
std::int64_t Units(std::int64_t nm) {
  // For example, 254000 nm (10 mil) gives 12700000 / 127 = 100000 units exactly.
  const std::int64_t num = nm * 50;  // units = nm * 50 / 127
  const std::int64_t q = num / 127, r = num % 127;
  // C++ division truncates toward zero, so the remainder carries the sign of num. For example, 2
  // nm gives num 100, remainder 100, rounding up to 1, and -2 nm gives -1.
  if (2 * std::llabs(r) >= 127) return q + (num < 0 ? -1 : 1);
  return q;
}

// Prints host units as mils without trailing zeros: 100000 gives "10", 15000 gives "1.5", 5 gives
// "0.0005", and -15000 gives "-1.5".
std::string Mils(std::int64_t units) {
  std::string s = units < 0 ? "-" : "";
  const std::uint64_t a = units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);
  s += std::to_string(a / 10000);
  std::uint64_t f = a % 10000;
  if (f) {
    std::string d = std::to_string(f);
    // Left-pads the fraction to four digits so that 5 becomes "0005" before the trailing zeros are
    // trimmed.
    d = std::string(4 - d.size(), '0') + d;
    while (d.back() == '0') d.pop_back();
    s += "." + d;
  }
  return s;
}

std::string Quote(const std::string& t) {
  std::string o = "\"";
  for (unsigned char c : t) {
    switch (c) {
      case '"':
        o += "\\\"";
        break;
      case '\\':
        o += "\\\\";
        break;
      case '\n':
        o += "\\n";
        break;
      case '\r':
        o += "\\r";
        break;
      case '\t':
        o += "\\t";
        break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          o += b;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o + "\"";
}

// A point of the sheet (Y down) or of a definition (Y up) in host units (Y up).
struct THostPt {
  std::int64_t x, y;
};
// Sheet coordinates have Y growing downward, so Y is negated. Library coordinates already have Y
// up and keep their sign.
THostPt FromSheet(TPt p) { return {Units(p.x), -Units(p.y)}; }
THostPt FromLib(TPt p) { return {Units(p.x), Units(p.y)}; }
std::string Loc(THostPt p) { return "[" + Mils(p.x) + "," + Mils(p.y) + "]"; }

// Rounds degrees to the nearest quarter turn and wraps to 0..3: 270 gives 3, -90 gives 3, 450
// gives 1, and 45 rounds half away from zero to 1.
int Quarter(int degrees) { return ((static_cast<int>(std::lround(degrees / 90.0)) % 4) + 4) % 4; }

// ---------------------------------------------------------------- warnings

class TWarnings {
 public:
  // One construct of a kind, counted once however many host objects it gives.
  void Add(const std::string& kind, const TWhere& where) {
    const std::string place = where.Text();
    // The kind together with its place is counted only once, so one KiCad item that yields several
    // host objects adds 1, not several.
    if (!counted_.insert(kind + '\x01' + place).second) return;
    Add(kind, place, 1);
  }
  void Add(const std::string& kind, const std::string& where, int count) {
    // The first place reported for a kind is kept for the message; later additions only raise its
    // count.
    auto [it, fresh] = seen_.try_emplace(kind, 0, where);
    if (fresh) order_.push_back(kind);
    it->second.first += count;
  }
  // Writes one line per kind, in the order the kinds were first seen, naming the first place and
  // the total count.
  void Flush(std::vector<std::string>& out) const {
    for (const std::string& k : order_) {
      const auto& [count, where] = seen_.at(k);
      out.push_back(where + ": not held by the host model: " + std::to_string(count) + " x " + k +
                    (count > 1 ? " (the first here)" : ""));
    }
  }

 private:
  std::map<std::string, std::pair<int, std::string>> seen_;
  std::set<std::string> counted_;
  std::vector<std::string> order_;
};

// ---------------------------------------------------------------- mapping tables

const char* PinType(const std::string& t, bool& exact) {
  // Returns the host's electrical type. exact is cleared for KiCad types without a counterpart,
  // which fall back to passive.
  exact = true;
  if (t == "input") return "input";
  if (t == "output") return "output";
  if (t == "bidirectional") return "inputOutput";
  if (t == "tri_state") return "hiZ";
  if (t == "passive") return "passive";
  if (t == "power_in" || t == "power_out") return "power";
  if (t == "open_collector") return "openCollector";
  if (t == "open_emitter") return "openEmitter";
  exact = false;  // unspecified, free, no_connect
  return "passive";
}

// Pin shapes as IEEE symbols: {inside, inner edge, outer edge, outside}.
struct TPinSymbols {
  const char* innerEdge = "none";
  const char* outerEdge = "none";
  const char* outside = "none";
  bool exact = true;
};
// An empty or "line" shape gives no symbols. Unknown shapes also give none but clear exact, as do
// falling-edge clocks.
TPinSymbols PinShape(const std::string& s) {
  TPinSymbols p;
  if (s == "line" || s.empty()) return p;
  if (s == "inverted")
    p.outerEdge = "dot";
  else if (s == "clock")
    p.innerEdge = "clock";
  else if (s == "inverted_clock")
    p.innerEdge = "clock", p.outerEdge = "dot";
  else if (s == "input_low")
    p.outerEdge = "polarityIn";
  else if (s == "clock_low")
    p.innerEdge = "clock", p.outerEdge = "polarityIn";
  else if (s == "output_low")
    p.outerEdge = "polarityOut";
  else if (s == "edge_clock_high")
    p.innerEdge = "clock", p.exact = false;
  else if (s == "non_logic")
    p.outside = "nonLogic";
  else
    p.exact = false;
  return p;
}

struct TPaper {
  const char* kicad;
  const char* host;
};
// Looked up by exact KiCad name; the three US sizes map to differently named host styles.
constexpr TPaper kPapers[] = {{"A4", "A4"},
                              {"A3", "A3"},
                              {"A2", "A2"},
                              {"A1", "A1"},
                              {"A0", "A0"},
                              {"A", "A"},
                              {"B", "B"},
                              {"C", "C"},
                              {"D", "D"},
                              {"E", "E"},
                              {"USLetter", "Letter"},
                              {"USLegal", "Legal"},
                              {"USLedger", "Tabloid"}};
// KiCad's sizes of the papers the host's table lacks (millimetres, landscape).
struct TPaperSize {
  const char* kicad;
  std::int64_t w, h;
};
// Sizes in nanometres, which are used when the sheet's own width and height are not given.
constexpr TPaperSize kOtherPapers[] = {{"A5", 210'000'000, 148'000'000}, {"GERBER", 812'800'000, 812'800'000}};

// Checks are made on an upper-cased copy, in order. Earth and chassis win first, so "GNDCHASSIS"
// is earth. Then come the exact ground names, and then any name containing GND or VSS, such as
// "AGND", is a signal ground. Everything else is drawn as a bar.
std::string PowerStyle(const std::string& name) {
  std::string n;
  for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n.find("EARTH") != std::string::npos || n.find("CHASSIS") != std::string::npos || n == "PE") return "earth";
  if (n == "GND" || n == "GROUND" || n == "VSS" || n == "0") return "powerGround";
  if (n.find("GND") != std::string::npos || n.find("VSS") != std::string::npos) return "signalGround";
  return "bar";
}

// KiCad's justification words to the host's code (centre by default).
int Justification(const std::string& words, bool labelDefault) {
  // Labels start at bottom-left and other texts at centre-centre. Words not listed, such as
  // "mirror", are ignored.
  int h = labelDefault ? 0 : 1, v = labelDefault ? 0 : 1;  // 0 left/bottom, 1 centre, 2 right/top
  for (std::size_t p = 0; p < words.size();) {
    std::size_t e = words.find(' ', p);
    if (e == std::string::npos) e = words.size();
    std::string w = words.substr(p, e - p);
    p = e + 1;
    if (w == "left")
      h = 0;
    else if (w == "right")
      h = 2;
    else if (w == "bottom")
      v = 0;
    else if (w == "top")
      v = 2;
  }
  // The code is 3 * vertical + horizontal. For example, "left top" gives v 2, h 0 and code 6;
  // centre by default gives 4.
  static const int code[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};  // [v][h]
  return code[v][h];
}

const char* LineStyle(const std::string& s) {
  if (s == "dash" || s == "dash_dot" || s == "dash_dot_dot") return "dashed";
  if (s == "dot") return "dotted";
  return "solid";
}

// Thresholds in nanometres: 10 mil and below is small, up to 20 mil is medium, and wider is large.
const char* LineWidth(std::int64_t nm) {
  if (nm <= 254'000) return "small";  // up to 10 mil, KiCad's default line
  if (nm <= 508'000) return "medium";
  return "large";
}

// ---------------------------------------------------------------- the builder

class TBuilder {
 public:
  TBuilder(const TProject& pr, const TKicadOptions& o, TWarnings& w) : pr_(pr), opt_(o), warn_(w) {}

  std::string Run();

 private:
  std::string Document(std::size_t d);
  std::string Component(const TDocument& doc, std::size_t d, std::size_t i, const std::string& reference);
  std::string Power(const TDocument& doc, std::size_t d, std::size_t i);
  std::string SymbolObjects(const TLibSymbol& def, const TPlacedSymbol* placed, const std::string& idPrefix,
                            bool& first);
  std::string Text(const TText& t, const std::string& type, const std::string& extra, bool sheetFrame,
                   bool labelDefault);
  std::string LibraryDocument(const std::string& path);
  std::string Flattened();
  // The quoted id of a document object, such as "d0w3" for a wire or "d1h2.0" for a sheet pin.
  // Flattened builds the same strings so its net items refer back to these objects.
  std::string Id(std::size_t d, const char* kind, std::size_t i, int sub = -1) const {
    return "\"d" + std::to_string(d) + kind + std::to_string(i) + (sub >= 0 ? "." + std::to_string(sub) : "") + "\"";
  }

  const TProject& pr_;
  const TKicadOptions& opt_;
  TWarnings& warn_;
};

std::string TBuilder::Text(const TText& t, const std::string& type, const std::string& extra, bool sheetFrame,
                           bool labelDefault) {
  THostPt at = sheetFrame ? FromSheet(t.at) : FromLib(t.at);
  // The extra text is pasted inside the object just before its closing brace, so it must begin
  // with a comma.
  std::string o = (type.empty() ? "{" : "{\"type\":\"" + type + "\",") + "\"location\":" + Loc(at) +
                  ",\"text\":" + Quote(t.text) + ",\"orientation\":" + std::to_string(Quarter(t.angle)) +
                  ",\"justification\":" + std::to_string(Justification(t.justify, labelDefault));
  return o + extra + "}";
}

// The pins and drawings of a definition; for a placed symbol only those of its
// unit and body style, placed on the sheet.
std::string TBuilder::SymbolObjects(const TLibSymbol& def, const TPlacedSymbol* placed, const std::string& idPrefix,
                                    bool& first) {
  std::string o;
  // Placed items go through the symbol's placement and then the sheet's Y flip; library items keep
  // their own frame.
  auto pt = [&](TPt p) { return placed ? FromSheet(Place(*placed, p)) : FromLib(p); };
  // Inserts a comma before every item except the first. The flag belongs to the caller, so the
  // list can continue in later calls.
  auto sep = [&]() -> std::string {
    if (first) {
      first = false;
      return "";
    }
    return ",";
  };
  // Display modes: body style 2 is the alternate mode (1); items common to
  // both styles are written for each mode of the library's symbol.
  auto modes = [&](int style) -> std::vector<int> {
    if (placed) return {placed->bodyStyle == 2 ? 1 : 0};
    if (style == 2) return {1};
    if (style == 0 && def.hasAlternate) return {0, 1};
    return {0};
  };
  // A symbol of one unit draws its body in unit 0 ("common"); the host's
  // one-part components own their drawing as part 1, so such items become
  // part 1's.  With several units, unit 0 stays common to all parts.
  auto owner = [&](int unit, int mode) {
    // For example, unit 0 in a one-unit symbol becomes part 1, while unit 0 in a three-unit symbol
    // stays 0.
    const int part = unit == 0 && def.unitCount <= 1 ? 1 : unit;
    return ",\"ownerPart\":" + std::to_string(part) + ",\"ownerDisplayMode\":" + std::to_string(mode);
  };
  for (std::size_t k = 0; k < def.pins.size(); ++k) {
    const TLibPin& p = def.pins[k];
    if (placed && !InPlacement(p.unit, p.style, placed->unit, placed->bodyStyle)) continue;
    bool exactType = true;
    const char* type = PinType(p.type, exactType);
    if (!exactType)
      warn_.Add("pin electrical types the host lacks (unspecified, free, no_connect), written as passive", p.where);
    TPinSymbols sym = PinShape(p.shape);
    if (!sym.exact) warn_.Add("pin shapes the host lacks (falling-edge clock), written as the nearest symbol", p.where);
    // Placed pins take the placement's rotation and mirroring; library pins keep their own angle.
    const int angle = placed ? PlaceAngle(*placed, p.angle) : p.angle;
    for (int mode : modes(p.style)) {
      const bool noName = p.name == "~" || p.name.empty();
      o += sep() + "{\"type\":\"pin\"";
      if (placed) o += ",\"id\":\"" + idPrefix + "p" + std::to_string(k) + "\"";
      // The host orientation is the KiCad pin angle turned half a turn, so angle 0 is written as
      // 2.
      o += ",\"location\":" + Loc(pt(p.at)) + ",\"orientation\":" + std::to_string(Quarter(angle + 180)) +
           ",\"length\":" + Mils(Units(p.length)) + ",\"name\":" + Quote(noName ? "" : p.name) +
           ",\"designator\":" + Quote(p.number) + ",\"electricalType\":\"" + type + "\"" + ",\"symbolInnerEdge\":\"" +
           sym.innerEdge + "\",\"symbolOuterEdge\":\"" + sym.outerEdge + "\",\"symbolOutside\":\"" + sym.outside +
           "\"" + (noName || def.hidePinNames ? ",\"showName\":false" : "") +
           (def.hidePinNumbers ? ",\"showDesignator\":false" : "") + (p.hidden ? ",\"hidden\":true" : "") +
           owner(p.unit, mode) + "}";
    }
  }
  for (const TLibGraphic& g : def.graphics) {
    if (placed && !InPlacement(g.unit, g.style, placed->unit, placed->bodyStyle)) continue;
    if (g.filled && (g.kind == "rectangle" || g.kind == "circle" || g.kind == "arc"))
      warn_.Add("fills of rectangles, circles and arcs (the host's shapes have no fill)", g.where);
    for (int mode : modes(g.style)) {
      std::string own = owner(g.unit, mode);
      std::string width = ",\"lineWidth\":\"" + std::string(LineWidth(g.width)) + "\"";
      auto vertices = [&]() {
        std::string v = "[";
        for (std::size_t k = 0; k < g.pts.size(); ++k) v += (k ? "," : "") + Loc(pt(g.pts[k]));
        return v + "]";
      };
      if (g.kind == "polyline") {
        o += sep() + "{\"type\":\"" + std::string(g.filled ? "polygon" : "polyline") + "\",\"vertices\":" + vertices() +
             (g.filled ? ",\"solid\":true" : "") + width + own + "}";
      } else if (g.kind == "bezier") {
        o += sep() + "{\"type\":\"bezier\",\"vertices\":" + vertices() + width + own + "}";
      } else if (g.kind == "rectangle") {
        // The two KiCad corners may come in any order, so the output uses the min corner as
        // location and the max as corner.
        THostPt a = pt(g.pts[0]), b = pt(g.pts[1]);
        o += sep() + "{\"type\":\"rectangle\",\"location\":" + Loc({std::min(a.x, b.x), std::min(a.y, b.y)}) +
             ",\"corner\":" + Loc({std::max(a.x, b.x), std::max(a.y, b.y)}) + own + "}";
      } else if (g.kind == "circle") {
        const std::string r = Mils(Units(g.radius));
        // A circle becomes an ellipse whose two radii are equal.
        o += sep() + "{\"type\":\"ellipse\",\"location\":" + Loc(pt(g.pts[0])) + ",\"radius\":" + r +
             ",\"secondaryRadius\":" + r + own + "}";
      } else if (g.kind == "arc") {
        // The circle through start, mid and end, in host units (Y up).
        THostPt s = pt(g.pts[0]), m = pt(g.pts[1]), e = pt(g.pts[2]);
        const double ax = static_cast<double>(s.x), ay = static_cast<double>(s.y), bx = static_cast<double>(m.x),
                     by = static_cast<double>(m.y), cx = static_cast<double>(e.x), cy = static_cast<double>(e.y);
        // Twice the signed area of the triangle start-mid-end; it is zero when the three points
        // are collinear.
        const double den = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        // Three collinear points have no circumcircle, so the arc is written as a straight line
        // from start to end.
        if (std::abs(den) < 1e-9) {
          o += sep() + "{\"type\":\"polyline\",\"vertices\":[" + Loc(s) + "," + Loc(e) + "]" + width + own + "}";
          continue;
        }
        const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / den;
        const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / den;
        const double r = std::hypot(ax - ux, ay - uy);
        auto deg = [&](double x, double y) {
          double d = std::atan2(y - uy, x - ux) * 180 / std::numbers::pi;
          return d < 0 ? d + 360 : d;
        };
        double as = deg(ax, ay), am = deg(bx, by), ae = deg(cx, cy);
        auto ccw = [](double from, double to) { return std::fmod(to - from + 360, 360); };
        // Host arcs run counter-clockwise from start to end. With centre (0,0) and start (1,0): a
        // mid at (0,1) gives 90 < 180 and no swap; a mid at (0,-1) gives 270 > 180, so the start
        // and end angles are swapped.
        if (ccw(as, am) > ccw(as, ae)) std::swap(as, ae);  // the sweep from start to end passes the mid point
        char buf[64];
        std::snprintf(buf, sizeof buf, ",\"startAngle\":%.6g,\"endAngle\":%.6g", as, ae);
        // The centre and radius are rounded to whole host units before being printed as mils.
        o += sep() + "{\"type\":\"arc\",\"location\":" + Loc({std::llround(ux), std::llround(uy)}) +
             ",\"radius\":" + Mils(std::llround(r)) + buf + own + "}";
      } else if (g.kind == "text") {
        TText t = g.text;
        // Placed symbol texts take the symbol's position and rotation and are then read in the
        // sheet frame.
        if (placed) {
          TPt p = Place(*placed, t.at);
          t.at = p;
          t.angle = PlaceAngle(*placed, t.angle);
          o += sep() + Text(t, "label", own, true, false);
        } else {
          o += sep() + Text(t, "label", own, false, false);
        }
      }
    }
  }
  return o;
}

// The component id "d{doc}s{symbol}" prefixes the ids of its fields and pins. The reference passed
// in replaces the property's own text.
std::string TBuilder::Component(const TDocument& doc, std::size_t d, std::size_t i, const std::string& reference) {
  const TPlacedSymbol& ps = doc.sch->symbols[i];
  const TLibSymbol& def = *doc.defs[i];
  const std::string id = "d" + std::to_string(d) + "s" + std::to_string(i);
  // Mirroring about the X axis is mirroring about Y turned half a turn.
  const int angle = ps.mirror == 'x' ? ps.angle + 180 : ps.angle;
  std::string o = "{\"type\":\"component\",\"id\":\"" + id + "\",\"libraryName\":" + Quote(ps.libId) +
                  ",\"location\":" + Loc(FromSheet(ps.at)) + ",\"partCount\":" + std::to_string(def.unitCount) +
                  ",\"displayModeCount\":" + std::string(def.hasAlternate ? "2" : "1") +
                  ",\"currentPart\":" + std::to_string(ps.unit) +
                  ",\"displayMode\":" + (ps.bodyStyle == 2 ? "1" : "0") +
                  ",\"orientation\":" + std::to_string(Quarter(angle)) + (ps.mirror ? ",\"mirrored\":true" : "") +
                  (def.power ? ",\"componentKind\":2" : "");
  std::string params, footprint;
  // k advances for every property, Reference included, so field ids keep the property's index and
  // match those Flattened writes.
  int k = 0;
  for (const TProperty& p : ps.properties) {
    const std::string extra = ",\"id\":\"" + id + "f" + std::to_string(k++) + "\",\"name\":" + Quote(p.name) +
                              (p.hidden ? ",\"hidden\":true" : "");
    // The Reference property becomes the designator rather than a parameter, using the instance's
    // reference.
    if (p.name == "Reference") {
      TProperty r = p;
      r.text = reference;
      o += ",\"designator\":" + Text(r, "", extra, true, false);
      continue;
    }
    // Footprint stays a parameter and also becomes the component's current model.
    if (p.name == "Footprint") footprint = p.text;
    params += (params.empty() ? "" : ",") +
              Text(p, "", extra + (p.name == "Value" ? ",\"isComment\":true" : ""), true, false);
  }
  o += ",\"parameters\":[" + params + "]";
  bool first = true;
  o += ",\"objects\":[" + SymbolObjects(def, &ps, id, first) + "]";
  if (!footprint.empty())
    o += ",\"models\":[{\"modelKind\":\"PCBLIB\",\"modelName\":" + Quote(footprint) + ",\"current\":true}]";
  return o + "}";
}

// Used only for global power symbols, whose definitions have at least one pin, so pins[0] below
// exists.
std::string TBuilder::Power(const TDocument& doc, std::size_t d, std::size_t i) {
  const TPlacedSymbol& ps = doc.sch->symbols[i];
  const TLibSymbol& def = *doc.defs[i];
  const TProperty* v = ps.Property("Value");
  const std::string name = v && !v->text.empty() ? v->text : def.pins[0].name;
  const std::string style = PowerStyle(name);
  // The symbol points up at angle 0 (grounds down); the host's power object
  // points along its orientation.
  const bool ground = style != "bar";
  // The style picks the base direction: grounds point down (270) and the others up (90). Placement
  // then rotates this direction.
  const int orientation = Quarter(PlaceAngle(ps, ground ? 270 : 90));
  const TLibPin* pin = nullptr;
  // Keeps the first pin that belongs to the placed unit and body style. Without one, the symbol's
  // own origin is used.
  for (const TLibPin& p : def.pins)
    if (InPlacement(p.unit, p.style, ps.unit, ps.bodyStyle)) pin = pin ? pin : &p;
  const TPt at = Place(ps, pin ? pin->at : TPt{});
  return "{\"type\":\"powerObject\",\"id\":\"d" + std::to_string(d) + "s" + std::to_string(i) +
         "\",\"location\":" + Loc(FromSheet(at)) + ",\"text\":" + Quote(name) + ",\"style\":\"" + style +
         "\",\"orientation\":" + std::to_string(orientation) + "}";
}

// References come from the first instance of this document, so every instance of a reused sheet
// shows that one's designators.
std::string TBuilder::Document(std::size_t d) {
  const TDocument& doc = pr_.docs[d];
  const TSchematic& s = *doc.sch;
  // The first instance of the document gives its placed references.
  std::size_t inst = 0;
  while (pr_.instances[inst].doc != static_cast<int>(d)) ++inst;

  std::string sheet;
  bool known = false;
  for (const TPaper& p : kPapers)
    if (s.paper == p.kicad) sheet = ",\"sheetStyle\":\"" + std::string(p.host) + "\"", known = true;
  if (!known) {
    std::int64_t w = s.paperWidth, h = s.paperHeight;
    for (const TPaperSize& p : kOtherPapers)
      if (s.paper == p.kicad) w = p.w, h = p.h;
    // Unknown papers need a size from the file or from kOtherPapers; otherwise conversion stops
    // with an error that quotes the paper name.
    if (w == 0 || h == 0)
      throw KicadError(s.paperWhere.file ? s.paperWhere : s.where, "unknown paper size " + json::Excerpt(s.paper, 80));
    if (s.portrait) std::swap(w, h);
    sheet = ",\"useCustomSheet\":true,\"customX\":" + Mils(Units(w)) + ",\"customY\":" + Mils(Units(h));
  }
  // The orientation flag is added for both named and custom sheets.
  if (s.portrait) sheet += ",\"sheetOrientation\":1";
  std::string objects;
  auto add = [&](const std::string& o) { objects += (objects.empty() ? "" : ",") + o; };
  for (const auto& [field, text] : s.titleBlock) {
    static const std::map<std::string, std::string> names = {
        {"title", "Title"}, {"date", "Date"}, {"rev", "Revision"}, {"company", "CompanyName"}};
    std::string name;
    if (auto it = names.find(field); it != names.end())
      name = it->second;
    else if (field.rfind("comment ", 0) == 0)
      name = "Comment" + field.substr(8);
    else
      continue;
    if (field == "title") sheet += ",\"titleName\":" + Quote(text);
    add("{\"type\":\"parameter\",\"name\":\"" + name + "\",\"text\":" + Quote(text) + ",\"hidden\":true}");
  }
  for (std::size_t i = 0; i < s.symbols.size(); ++i) {
    // Global power symbols become host power objects; all other symbols become components.
    if (IsGlobalPower(*doc.defs[i]))
      add(Power(doc, d, i));
    else
      add(Component(doc, d, i, pr_.placements[inst][i].reference));
  }
  auto vertices = [](const TLine& l) {
    std::string v = "[";
    for (std::size_t k = 0; k < l.pts.size(); ++k) v += (k ? "," : "") + Loc(FromSheet(l.pts[k]));
    return v + "]";
  };
  for (std::size_t i = 0; i < s.wires.size(); ++i)
    add("{\"type\":\"wire\",\"id\":" + Id(d, "w", i) + ",\"vertices\":" + vertices(s.wires[i]) + "}");
  for (std::size_t i = 0; i < s.buses.size(); ++i)
    add("{\"type\":\"bus\",\"id\":" + Id(d, "b", i) + ",\"vertices\":" + vertices(s.buses[i]) + "}");
  // A bus entry is given by its start point and size; the corner is their sum, flipped with the
  // rest of the sheet.
  for (const TPoint& e : s.busEntries)
    add("{\"type\":\"busEntry\",\"location\":" + Loc(FromSheet(e.at)) +
        ",\"corner\":" + Loc(FromSheet({e.at.x + e.size.x, e.at.y + e.size.y})) + "}");
  for (const TPoint& j : s.junctions) add("{\"type\":\"junction\",\"location\":" + Loc(FromSheet(j.at)) + "}");
  for (const TPoint& n : s.noConnects) add("{\"type\":\"noErc\",\"location\":" + Loc(FromSheet(n.at)) + "}");
  for (const TPoint& m : s.images) add("{\"type\":\"image\",\"location\":" + Loc(FromSheet(m.at)) + "}");
  for (std::size_t i = 0; i < s.labels.size(); ++i) {
    const TLabel& l = s.labels[i];
    if (l.kind == TLabel::kLocal) {
      add(Text(l, "netLabel", ",\"id\":" + Id(d, "l", i), true, true));
      continue;
    }
    // Global and hierarchical labels become ports. Their I/O type comes from the shape, with
    // tri_state treated as bidirectional.
    const char* io = l.shape == "input"                                       ? "input"
                     : l.shape == "output"                                    ? "output"
                     : (l.shape == "bidirectional" || l.shape == "tri_state") ? "bidirectional"
                                                                              : "unspecified";
    // The arrow: an input points at the connection point, an output away from it.
    const int a = Quarter(l.angle);  // 0: the text runs right of the point
    static const char* toward[4] = {"left", "bottom", "right", "top"};
    static const char* away[4] = {"right", "top", "left", "bottom"};
    static const char* both[4] = {"leftRight", "topBottom", "leftRight", "topBottom"};
    static const char* plain[4] = {"horizontal", "vertical", "horizontal", "vertical"};
    // The quarter of the label's angle picks the arrow direction. For example, an input label at
    // angle 0 points left, while an output label at angle 0 points right.
    const char* style = l.shape == "input"                                       ? toward[a]
                        : l.shape == "output"                                    ? away[a]
                        : (l.shape == "bidirectional" || l.shape == "tri_state") ? both[a]
                                                                                 : plain[a];
    add("{\"type\":\"port\",\"id\":" + Id(d, "l", i) + ",\"location\":" + Loc(FromSheet(l.at)) +
        ",\"name\":" + Quote(l.text) + ",\"style\":\"" + style + "\",\"ioType\":\"" + io + "\"}");
  }
  for (const TText& t : s.texts) add(Text(t, "label", "", true, true));
  for (const TLine& l : s.polylines) {
    const std::string style = ",\"lineStyle\":\"" + std::string(LineStyle(l.style)) + "\"";
    // A two-point graphic line becomes a host line; any other count becomes a polyline.
    if (l.pts.size() == 2)
      add("{\"type\":\"line\",\"location\":" + Loc(FromSheet(l.pts[0])) + ",\"corner\":" + Loc(FromSheet(l.pts[1])) +
          style + "}");
    else
      add("{\"type\":\"polyline\",\"vertices\":" + vertices(l) + style + "}");
  }
  // Each sheet pin becomes a sheet entry with id "d{doc}h{sheet}.{pin}". Its name and shape are
  // dropped, with a warning.
  for (std::size_t i = 0; i < s.sheets.size(); ++i) {
    const TSheet& sh = s.sheets[i];
    auto field = [&](const TProperty& p) { return Text(p, "", "", true, false); };
    add("{\"type\":\"sheetSymbol\",\"id\":" + Id(d, "h", i) + ",\"location\":" + Loc(FromSheet(sh.at)) +
        ",\"xSize\":" + Mils(Units(sh.size.x)) + ",\"ySize\":" + Mils(Units(sh.size.y)) +
        ",\"sheetName\":" + field(sh.nameField) + ",\"fileName\":" + field(sh.fileField) + "}");
    for (std::size_t k = 0; k < sh.pins.size(); ++k) {
      warn_.Add("sheet pin names and shapes (the host's sheet entry holds only its place)", sh.pins[k].where);
      add("{\"type\":\"sheetEntry\",\"id\":" + Id(d, "h", i, static_cast<int>(k)) +
          ",\"location\":" + Loc(FromSheet(sh.pins[k].at)) + "}");
    }
  }
  // Constructs the reader skipped arrive already counted, so they bypass the one-per-place
  // counting.
  for (const auto& [kind, place] : s.skipped) warn_.Add(kind, place.second.Text(), place.first);
  // Both paper branches begin the sheet text with a comma, which substr(1) removes.
  return "{\"path\":" + Quote(doc.path) + ",\"kind\":\"SCH\",\"open\":true,\"sheet\":{" + sheet.substr(1) +
         "},\"objects\":[" + objects + "]}";
}

// One library component for each distinct definition name across all documents; the first
// definition with a name wins.
std::string TBuilder::LibraryDocument(const std::string& path) {
  std::string objects;
  std::set<std::string> done;
  for (const TDocument& doc : pr_.docs)
    for (const TLibSymbol& def : doc.sch->libSymbols) {
      if (!done.insert(def.name).second) continue;
      std::string ref, params, footprint;
      for (const TProperty& p : def.properties) {
        if (p.name == "Reference")
          ref = p.text;
        else if (p.name == "Footprint")
          footprint = p.text;
        TText t = p;
        const std::string extra = ",\"name\":" + Quote(p.name) + (p.hidden ? ",\"hidden\":true" : "");
        if (p.name != "Reference")
          params += (params.empty() ? "" : ",") +
                    Text(t, "", extra + (p.name == "Value" ? ",\"isComment\":true" : ""), false, false);
      }
      bool first = true;
      // The designator shows the Reference prefix followed by "?". Unlike the parameters, it
      // carries no location.
      std::string o = "{\"type\":\"component\",\"libraryName\":" + Quote(def.name) +
                      ",\"partCount\":" + std::to_string(def.unitCount) +
                      ",\"displayModeCount\":" + (def.hasAlternate ? "2" : "1") +
                      (def.power ? ",\"componentKind\":2" : "") + ",\"designator\":{\"text\":" + Quote(ref + "?") +
                      "},\"parameters\":[" + params + "]" + ",\"objects\":[" + SymbolObjects(def, nullptr, "", first) +
                      "]";
      if (!footprint.empty())
        o += ",\"models\":[{\"modelKind\":\"PCBLIB\",\"modelName\":" + Quote(footprint) + ",\"current\":true}]";
      objects += (objects.empty() ? "" : ",") + o + "}";
    }
  return "{\"path\":" + Quote(path) + ",\"kind\":\"SCHLIB\",\"open\":true,\"objects\":[" + objects + "]}";
}

// Lists components by reference, then the nets, with each item pointing at the document object ids
// used above.
std::string TBuilder::Flattened() {
  std::string comps;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < pr_.instances.size(); ++i) {
    const std::size_t d = static_cast<std::size_t>(pr_.instances[i].doc);
    const TDocument& doc = pr_.docs[d];
    for (std::size_t k = 0; k < doc.sch->symbols.size(); ++k) {
      const std::string& ref = pr_.placements[i][k].reference;
      // Power definitions, empty and '#' references are skipped, as are references already listed.
      // Several units of one part, or repeats of a sheet, therefore give a single entry from the
      // first instance met.
      if (doc.defs[k]->power || ref.empty() || ref[0] == '#' || !seen.insert(ref).second) continue;
      const TPlacedSymbol& ps = doc.sch->symbols[k];
      const std::string id = "d" + std::to_string(d) + "s" + std::to_string(k);
      std::string params, footprint;
      int f = 0;
      for (const TProperty& p : ps.properties) {
        // n counts every property, Reference included, so the "sch" field ids match those written
        // by Component.
        const int n = f++;
        if (p.name == "Reference") continue;
        if (p.name == "Footprint") footprint = p.text;
        params += (params.empty() ? "" : ",") + std::string("{\"name\":") + Quote(p.name) +
                  ",\"value\":" + Quote(p.text) + ",\"sch\":\"" + id + "f" + std::to_string(n) + "\"}";
      }
      comps += (comps.empty() ? "" : ",") + std::string("{\"designator\":") + Quote(ref) +
               ",\"libraryReference\":" + Quote(ps.libId) + ",\"footprint\":" + Quote(footprint) + ",\"sch\":\"" + id +
               "\",\"parameters\":[" + params + "]}";
    }
  }
  std::string nets;
  // Items are split by kind: wires, real pins, non-local labels as ports, and the rest as typed
  // items.
  for (const TNet& n : ComputeNets(pr_)) {
    std::string wires, pins, ports, items;
    auto put = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; };
    for (const TNetItem& it : n.items) {
      const std::size_t d = static_cast<std::size_t>(pr_.instances[static_cast<std::size_t>(it.instance)].doc);
      const TDocument& doc = pr_.docs[d];
      const std::string docField = "\"document\":" + Quote(doc.path) + ",\"sch\":";
      switch (it.kind) {
        case TNetItem::kWire:
          put(wires, "{" + docField + Id(d, "w", static_cast<std::size_t>(it.index)) + "}");
          break;
        case TNetItem::kPin: {
          const std::string& ref =
              pr_.placements[static_cast<std::size_t>(it.instance)][static_cast<std::size_t>(it.index)].reference;
          // Pins of symbols with empty or '#' references are left out of the pin list, though they
          // stay in the net.
          if (ref.empty() || ref[0] == '#') break;
          const TLibPin& pin = doc.defs[static_cast<std::size_t>(it.index)]->pins[static_cast<std::size_t>(it.sub)];
          put(pins, "{\"partDesignator\":" + Quote(ref) + ",\"pinNumber\":" + Quote(pin.number) + "," + docField +
                        "\"d" + std::to_string(d) + "s" + std::to_string(it.index) + "p" + std::to_string(it.sub) +
                        "\"}");
          break;
        }
        case TNetItem::kLabel: {
          // Local labels were written as net labels; the others were written as ports, and are
          // listed to match.
          const bool local = doc.sch->labels[static_cast<std::size_t>(it.index)].kind == TLabel::kLocal;
          if (local)
            put(items, "{" + docField + Id(d, "l", static_cast<std::size_t>(it.index)) + ",\"kindName\":\"NetLabel\"}");
          else
            put(ports, "{" + docField + Id(d, "l", static_cast<std::size_t>(it.index)) + "}");
          break;
        }
        case TNetItem::kSheetPin:
          put(items, "{" + docField + Id(d, "h", static_cast<std::size_t>(it.index), it.sub) +
                         ",\"kindName\":\"SheetEntry\"}");
          break;
        case TNetItem::kPower:
          put(items, "{" + docField + "\"d" + std::to_string(d) + "s" + std::to_string(it.index) +
                         "\",\"kindName\":\"PowerObject\"}");
          break;
      }
    }
    put(nets, "{\"name\":" + Quote(n.name) + ",\"wires\":[" + wires + "],\"pins\":[" + pins + "],\"ports\":[" + ports +
                  "],\"items\":[" + items + "]}");
  }
  return "{\"components\":[" + comps + "],\"nets\":[" + nets + "]}";
}

// Documents are written first, so warnings from every document are gathered before Flattened runs.
// docPaths follows the same order as documents.
std::string TBuilder::Run() {
  std::string docs, docPaths;
  for (std::size_t d = 0; d < pr_.docs.size(); ++d) {
    docs += (d ? "," : "") + Document(d);
    docPaths += (d ? "," : "") + Quote(pr_.docs[d].path);
  }
  if (opt_.libraryDocument) {
    // The library document lies beside the project file, named after the project with a .SchLib
    // extension.
    const std::string lib = (fs::path(pr_.projectPath).parent_path() / (pr_.name + ".SchLib")).string();
    docs += "," + LibraryDocument(lib);
    docPaths += "," + Quote(lib);
  }
  return "{\"documents\":[" + docs + "],\"workspace\":{\"projects\":[{\"path\":" + Quote(pr_.projectPath) +
         ",\"documents\":[" + docPaths + "],\"flattened\":" + Flattened() + "}]}}";
}

}  // namespace

// Decides by extension alone; the file is not opened.
bool IsKicadPath(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext == ".kicad_pro" || ext == ".kicad_sch";
}

// Accepts either the project file, which must have a root schematic of the same stem beside it, or
// the root schematic itself.
std::string KicadProjectToDesignText(const std::string& path, const TKicadOptions& options,
                                     std::vector<std::string>& warnings) {
  fs::path p(path);
  std::string projectPath = path, root = path;
  if (p.extension() == ".kicad_pro") {
    root = fs::path(p).replace_extension(".kicad_sch").string();
    std::error_code ec;
    if (!fs::exists(path, ec)) throw KicadError(path + ": cannot read the project file");
    if (!fs::exists(root, ec)) throw KicadError(path + ": the project has no root schematic " + root);
  } else {
    // A root schematic: its project file is beside it when there is one.
    fs::path pro = fs::path(p).replace_extension(".kicad_pro");
    std::error_code ec;
    // Without a project file, projectPath stays the schematic's path, and the schematic is not
    // listed twice in filesRead.
    if (fs::exists(pro, ec)) projectPath = pro.string();
  }
  TProject project = ReadProject(root, projectPath);
  if (options.filesRead) {
    if (projectPath != root) options.filesRead->push_back(projectPath);
    for (const TDocument& document : project.docs) options.filesRead->push_back(document.path);
  }
  TWarnings warn;
  std::string text = TBuilder(project, options, warn).Run();
  // Warnings reach the caller only after the whole text is built, in first-seen order.
  warn.Flush(warnings);
  return text;
}

std::unique_ptr<DesignState> LoadKicadProject(const std::string& path, const TKicadOptions& options,
                                              std::vector<std::string>& warnings) {
  // The source name given to the loader is the KiCad path with " (as a design)" appended.
  const std::string text = KicadProjectToDesignText(path, options, warnings);
  return LoadDesignText(text, path + " (as a design)");
}

std::unique_ptr<DesignState> LoadAnyDesign(const std::string& path, const TKicadOptions& options,
                                           std::FILE* warningsOut) {
  // Non-KiCad paths are loaded as host design files and produce no warnings.
  if (!IsKicadPath(path)) {
    if (options.filesRead) options.filesRead->push_back(path);
    return LoadDesignFile(path);
  }
  std::vector<std::string> warnings;
  auto design = LoadKicadProject(path, options, warnings);
  // Warnings are printed only after loading returns; an exception from loading propagates before
  // any of them is printed.
  for (const std::string& w : warnings) std::fprintf(warningsOut, "kivo-host: warning: %s\n", w.c_str());
  return design;
}

}  // namespace refhost

/*
 * Turns the text of one schematic of versions kOldestVersion to kNewestVersion into a TSchematic.
 * ParseSexpr builds the node tree, and ReadSchematic checks its head and version, then hands each
 * top-level list to a reader for library definitions, placed symbols, lines, sheets, labels or
 * instance tables. A construct the host cannot hold is recorded through Skip, which counts it per
 * kind, rather than failing the load. Missing or malformed required items throw KicadError at the
 * node's place.
 */
#include "kicad/schematic.h"

#include <cmath>
#include <cstdlib>

#include "design/json_tree.h"

namespace refhost::kicad {

// Linear search. The first property with exactly that name wins, and nullptr means it is absent.
const TProperty* TPlacedSymbol::Property(const std::string& name) const {
  for (const TProperty& p : properties)
    if (p.name == name) return &p;
  return nullptr;
}

// Exact match on the full name as written in lib_symbols. The first of duplicate names wins.
const TLibSymbol* TSchematic::FindLib(const std::string& name) const {
  for (const TLibSymbol& s : libSymbols)
    if (s.name == name) return &s;
  return nullptr;
}

namespace {

// Items 1 and 2 of the list, the x and y that follow the head.
TPt At(const TNode& at) { return {at.Nm(1), at.Nm(2)}; }

// `(at x y [angle])`: the angle in whole degrees.
int Angle(const TNode& at) {
  // The head, x and y make three items, so a list without a fourth item has angle 0.
  if (at.items.size() < 4) return 0;
  // fmod keeps the sign, so -90 stays -90. Tenths such as 2700 pass through unchanged for the
  // division in ReadLibItems.
  const double a = std::fmod(at.Number(3), 3600.0);  // tenths of a degree at most (see texts of definitions)
  return static_cast<int>(std::lround(a));
}

// `hide` as a word (KiCad 6) or `(hide yes)` (KiCad 8).
bool Hidden(const TNode& n) {
  // `(hide no)` gives false, and a bare `(hide)` counts as hidden.
  if (n.HasWord("hide")) return true;
  if (const TNode* h = n.Find("hide")) return h->items.size() < 2 || h->items[1].text == "yes";
  return false;
}

// Hiding may come from the node itself or from its effects. Justify words are joined with spaces,
// so `(justify left bottom)` gives "left bottom". They are appended to whatever justify already
// holds.
void ReadTextCommon(const TNode& n, TText& t) {
  t.where = n.where;
  if (const TNode* at = n.Find("at")) {
    t.at = At(*at);
    t.angle = Angle(*at);
  }
  t.hidden = Hidden(n);
  if (const TNode* e = n.Find("effects")) {
    t.hidden = t.hidden || Hidden(*e);
    if (const TNode* j = e->Find("justify"))
      for (std::size_t i = 1; i < j->items.size(); ++i) t.justify += (i > 1 ? " " : "") + j->items[i].text;
  }
}

TProperty ReadProperty(const TNode& n) {
  TProperty p;
  p.name = n.Atom(1, "a property name");
  p.text = n.Atom(2, "a property value");
  ReadTextCommon(n, p);
  return p;
}

// Requires a `(pts ...)` child. Each `(xy x y)` in it becomes one point, in order.
std::vector<TPt> Points(const TNode& n) {
  std::vector<TPt> out;
  for (const TNode* xy : n.Need("pts").All("xy")) out.push_back(At(*xy));
  return out;
}

// The stroke's own width is preferred. A stroke without a width falls back to a bare `(width
// ...)`, and when neither is present the width is 0.
std::int64_t StrokeWidth(const TNode& n) {
  if (const TNode* s = n.Find("stroke"))
    if (const TNode* w = s->Find("width")) return w->Nm(1);
  if (const TNode* w = n.Find("width")) return w->Nm(1);
  return 0;
}

std::string StrokeStyle(const TNode& n) {
  if (const TNode* s = n.Find("stroke"))
    if (const TNode* t = s->Find("type")) return t->Atom(1, "a stroke type");
  return "default";
}

// A missing fill or fill type reads as unfilled. Any type other than "none" counts as filled.
bool Filled(const TNode& n) {
  if (const TNode* f = n.Find("fill"))
    if (const TNode* t = f->Find("type")) return t->Atom(1, "a fill type") != "none";
  return false;
}

// "NAME_U_S": the unit and body style a sub-symbol's items belong to.
void UnitAndStyle(const TNode& sub, int& unit, int& style) {
  const std::string& name = sub.Atom(1, "a sub-symbol name");
  // Splits at the last two underscores, so the name itself may contain underscores: "LM358_2_1"
  // gives unit 2 and style 1. b == 0 is rejected before b - 1 is taken.
  std::size_t b = name.rfind('_');
  std::size_t a = b == std::string::npos || b == 0 ? std::string::npos : name.rfind('_', b - 1);
  if (a == std::string::npos)
    throw KicadError(sub.items[1].where,
                     "expected a sub-symbol name NAME_UNIT_STYLE, found " + json::Excerpt(name, 80));
  try {
    // Each part must be a number in full. In "R_1x_1", stoi uses only one of two characters and
    // the part is refused. An empty or out-of-range part throws from stoi. All of these are caught
    // as logic_error and reported with the same message.
    std::size_t used = 0;
    unit = std::stoi(name.substr(a + 1, b - a - 1), &used);
    if (used != b - a - 1) throw std::invalid_argument("unit");
    style = std::stoi(name.substr(b + 1), &used);
    if (used != name.size() - b - 1) throw std::invalid_argument("style");
  } catch (const std::logic_error&) {
    throw KicadError(sub.items[1].where,
                     "expected a sub-symbol name NAME_UNIT_STYLE, found " + json::Excerpt(name, 80));
  }
}

void Skip(TSchematic& s, const std::string& kind, const TWhere& where) {
  // try_emplace leaves an existing entry alone, so the first place seen for a kind is kept while
  // its count rises on every call.
  auto [it, fresh] = s.skipped.try_emplace(kind, 0, where);
  ++it->second.first;
}

void ReadLibItems(TSchematic& s, const TNode& sub, TLibSymbol& sym, int unit, int style) {
  // Starts at 1 to pass the head. Lists with other heads are ignored, including the nested symbol
  // and property lists when this is called on a whole symbol, so sub-symbol items are not read
  // twice.
  for (std::size_t i = 1; i < sub.items.size(); ++i) {
    const TNode& n = sub.items[i];
    if (!n.isList) continue;
    std::string_view h = n.Head();
    if (h == "pin") {
      TLibPin p;
      p.where = n.where;
      p.type = n.Atom(1, "a pin's electrical type");
      p.shape = n.Atom(2, "a pin's graphic shape");
      const TNode& at = n.Need("at");
      p.at = At(at);
      p.angle = Angle(at);
      if (const TNode* l = n.Find("length")) p.length = l->SizeNm(1);
      p.hidden = Hidden(n);
      if (const TNode* nm = n.Find("name")) p.name = nm->Atom(1, "a pin name");
      if (const TNode* nb = n.Find("number")) p.number = nb->Atom(1, "a pin number");
      p.unit = unit;
      p.style = style;
      // Only the alternate functions are dropped and counted. The pin itself is kept with its
      // primary type.
      if (n.Find("alternate")) Skip(s, "alternate pin functions", n.where);
      sym.pins.push_back(std::move(p));
    } else if (h == "polyline" || h == "bezier" || h == "rectangle" || h == "circle" || h == "arc" || h == "text") {
      TLibGraphic g;
      g.kind = std::string(h);
      g.where = n.where;
      g.unit = unit;
      g.style = style;
      g.width = StrokeWidth(n);
      g.filled = Filled(n);
      if (h == "polyline" || h == "bezier") {
        g.pts = Points(n);
      } else if (h == "rectangle") {
        g.pts = {At(n.Need("start")), At(n.Need("end"))};
      } else if (h == "circle") {
        g.pts = {At(n.Need("center"))};
        g.radius = n.Need("radius").SizeNm(1);
      } else if (h == "arc") {
        if (n.Find("mid")) {
          g.pts = {At(n.Need("start")), At(n.Need("mid")), At(n.Need("end"))};
        } else {
          // Early KiCad 6 files: the centre, radius and angles; the mid point
          // lies at the mean of the two angles.
          const TNode& r = n.Need("radius");
          // Example: angles 0 and 90 with radius 1000 give a mid angle of 45 degrees, which puts
          // the mid point about (707, 707) from the centre.
          const TPt c = At(r.Need("at"));
          const double radius = static_cast<double>(r.Need("length").Nm(1));
          const TNode& angles = r.Need("angles");
          const double mid = (angles.Number(1) + angles.Number(2)) / 2 * 3.14159265358979323846 / 180;
          const TPt m{c.x + std::llround(radius * std::cos(mid)), c.y + std::llround(radius * std::sin(mid))};
          g.pts = {At(n.Need("start")), m, At(n.Need("end"))};
        }
      } else {
        g.text.text = n.Atom(1, "a text");
        ReadTextCommon(n, g.text);
        // KiCad 6 writes the angle of a definition's text in tenths of a
        // degree (900); later versions in degrees.  Only multiples of 90
        // occur, so anything beyond a full turn is in tenths.
        if (std::abs(g.text.angle) > 360) g.text.angle /= 10;
      }
      sym.graphics.push_back(std::move(g));
    } else if (h == "text_box") {
      Skip(s, "text boxes in symbols", n.where);
    }
  }
}

TLibSymbol ReadLibSymbol(TSchematic& s, const TNode& n) {
  TLibSymbol sym;
  sym.where = n.where;
  sym.name = n.Atom(1, "a symbol name");
  sym.power = n.Find("power") != nullptr;
  // The flags come from Hidden, not from the list's presence, because pin_names may appear without
  // hiding anything.
  if (const TNode* pn = n.Find("pin_names")) sym.hidePinNames = Hidden(*pn);
  if (const TNode* pn = n.Find("pin_numbers")) sym.hidePinNumbers = Hidden(*pn);
  if (const TNode* e = n.Find("extends")) sym.extends = e->Atom(1, "the name of the symbol extended");
  for (const TNode* p : n.All("property")) sym.properties.push_back(ReadProperty(*p));
  // A symbol whose sub-symbols are all unit 0, or that has none, has one unit. Otherwise the
  // highest unit counts: _0_1, _1_1 and _2_1 give 2. Style 2 marks an alternate body style.
  int units = 1;
  for (const TNode* sub : n.All("symbol")) {
    int unit = 0, style = 0;
    UnitAndStyle(*sub, unit, style);
    units = std::max(units, unit);
    if (style == 2) sym.hasAlternate = true;
    ReadLibItems(s, *sub, sym, unit, style);
  }
  // Unit and style 0 make these items belong to every unit and body style (see InPlacement).
  ReadLibItems(s, n, sym, 0, 0);  // items written directly in the symbol
  sym.unitCount = units;
  return sym;
}

// Fields missing from the path keep TInstanceData's defaults. ReadProject treats an empty
// reference or a unit of 0 or less as not given.
TInstanceData ReadInstanceData(const TNode& path) {
  TInstanceData d;
  if (const TNode* r = path.Find("reference")) d.reference = r->Atom(1, "a reference");
  if (const TNode* u = path.Find("unit")) d.unit = static_cast<int>(u->Integer(1));
  if (const TNode* v = path.Find("value")) d.value = v->Atom(1, "a value");
  if (const TNode* f = path.Find("footprint")) d.footprint = f->Atom(1, "a footprint");
  return d;
}

TPlacedSymbol ReadPlaced(const TNode& n) {
  TPlacedSymbol p;
  p.where = n.where;
  // lib_name is preferred over lib_id. The name taken must match a lib_symbols entry, which
  // ReadProject checks with FindLib.
  const TNode* lib = n.Find("lib_name");
  if (!lib) lib = &n.Need("lib_id");
  p.libId = lib->Atom(1, "a library symbol name");
  const TNode& at = n.Need("at");
  p.at = At(at);
  p.angle = Angle(at);
  if (const TNode* m = n.Find("mirror")) {
    const std::string& w = m->Atom(1, "x or y");
    if (w != "x" && w != "y") throw KicadError(m->items[1].where, "expected x or y, found " + json::Excerpt(w, 80));
    p.mirror = w[0];
  }
  // unitGiven lets ReadProject tell a written unit from the default, and fill the default from the
  // unit of the first instance.
  if (const TNode* u = n.Find("unit")) p.unit = static_cast<int>(u->Integer(1)), p.unitGiven = true;
  if (const TNode* c = n.Find("convert")) p.bodyStyle = static_cast<int>(c->Integer(1));
  // body_style is read after convert, so it wins when both are present.
  if (const TNode* c = n.Find("body_style")) p.bodyStyle = static_cast<int>(c->Integer(1));
  if (const TNode* u = n.Find("uuid")) p.uuid = u->Atom(1, "a uuid");
  for (const TNode* pr : n.All("property")) p.properties.push_back(ReadProperty(*pr));
  // Paths are gathered from every project block. The same path under two projects keeps the later
  // block's data.
  if (const TNode* inst = n.Find("instances"))
    for (const TNode* proj : inst->All("project"))
      for (const TNode* path : proj->All("path"))
        p.instances[path->Atom(1, "an instance path")] = ReadInstanceData(*path);
  return p;
}

TLine ReadLine(const TNode& n) {
  TLine l;
  l.where = n.where;
  l.pts = Points(n);
  // A wire, bus or polyline with fewer than two points has no segment, so it is refused.
  if (l.pts.size() < 2)
    throw KicadError(n.where, "expected at least two points in (" + std::string(n.Head()) + " ...)");
  l.width = StrokeWidth(n);
  l.style = StrokeStyle(n);
  return l;
}

TSheet ReadSheet(TSchematic& s, const TNode& n) {
  TSheet sh;
  sh.where = n.where;
  sh.at = At(n.Need("at"));
  const TNode& size = n.Need("size");
  sh.size = {size.SizeNm(1), size.SizeNm(2)};
  if (const TNode* u = n.Find("uuid")) sh.uuid = u->Atom(1, "a uuid");
  bool haveName = false, haveFile = false;
  // index counts properties in order and takes the place of a missing `(id ...)`, so the first two
  // properties act as fields 0 and 1. A match by name always sets the name or file. Id 0 or 1 sets
  // them only while they are still unset. Example: localized names with ids 0, 1 and 2 give the
  // name, the file and one skipped property.
  int index = 0;
  for (const TNode* pr : n.All("property")) {
    TProperty p = ReadProperty(*pr);
    // The name and file are the fields 0 and 1, whatever the language of their names.
    int id = index++;
    if (const TNode* i = pr->Find("id")) id = static_cast<int>(i->Integer(1));
    if (p.name == "Sheet name" || p.name == "Sheetname" || (id == 0 && !haveName)) {
      sh.name = p.text;
      sh.nameField = p;
      haveName = true;
    } else if (p.name == "Sheet file" || p.name == "Sheetfile" || (id == 1 && !haveFile)) {
      sh.file = p.text;
      sh.fileField = p;
      haveFile = true;
    } else {
      Skip(s, "sheet properties other than the sheet name and file", pr->where);
    }
  }
  if (!haveName || !haveFile)
    throw KicadError(n.where, "expected the properties \"Sheet name\" and \"Sheet file\" of a sheet");
  for (const TNode* pn : n.All("pin")) {
    TSheetPin p;
    p.text = pn->Atom(1, "a sheet pin name");
    p.shape = pn->Atom(2, "a sheet pin shape");
    ReadTextCommon(*pn, p);
    sh.pins.push_back(std::move(p));
  }
  if (const TNode* inst = n.Find("instances"))
    for (const TNode* proj : inst->All("project"))
      for (const TNode* path : proj->All("path")) {
        std::string page;
        // A path without a page maps to an empty page.
        if (const TNode* pg = path->Find("page")) page = pg->Atom(1, "a page");
        sh.instancePages[path->Atom(1, "an instance path")] = page;
      }
  return sh;
}

}  // namespace

std::unique_ptr<TSchematic> ReadSchematic(std::string_view text, const std::string& file) {
  // The schematic lives on the heap, so moving the returned pointer keeps s->path at the address
  // the places refer to.
  auto s = std::make_unique<TSchematic>();
  s->path = file;
  TNode root = ParseSexpr(text, s->path);  // places point at the schematic's own copy of the name
  s->where = root.where;
  if (root.Head() != "kicad_sch")
    throw KicadError(root.where, "expected (kicad_sch ...), a KiCad schematic, found " +
                                     (root.Head().empty() ? std::string("a list without a head")
                                                          : "(" + std::string(root.Head()) + " ...)"));
  const TNode& version = root.Need("version");
  s->version = version.Integer(1);
  if (s->version < kOldestVersion || s->version > kNewestVersion)
    throw KicadError(version.items[1].where,
                     "expected a schematic of KiCad 6 to 8 (version " + std::to_string(kOldestVersion) + " to " +
                         std::to_string(kNewestVersion) + "), found version " + std::to_string(s->version));
  for (std::size_t i = 1; i < root.items.size(); ++i) {
    const TNode& n = root.items[i];
    if (!n.isList) continue;
    std::string_view h = n.Head();
    // These lists carry nothing the model stores. version was already read above.
    if (h == "version" || h == "generator" || h == "generator_version" || h == "embedded_fonts") {
    } else if (h == "uuid") {
      s->uuid = n.Atom(1, "a uuid");
    } else if (h == "paper") {
      s->paper = n.Atom(1, "a paper size");
      s->paperWhere = n.where;
      // Only "User" paper gives its width and height, as items 2 and 3.
      if (s->paper == "User") {
        s->paperWidth = n.SizeNm(2, 1);
        s->paperHeight = n.SizeNm(3, 1);
      }
      s->portrait = n.HasWord("portrait");
    } else if (h == "title_block") {
      // The head atom fails the isList test. A comment is keyed by its number, so `(comment 2
      // "x")` becomes ("comment 2", "x"). Other fields keep their head as the key, in file order.
      for (const TNode& f : n.items) {
        if (!f.isList) continue;
        std::string key(f.Head());
        if (key == "comment")
          key += " " + f.Atom(1, "a comment number"), s->titleBlock.emplace_back(key, f.Atom(2, "a comment"));
        else
          s->titleBlock.emplace_back(key, f.Atom(1, "a title block text"));
      }
    } else if (h == "lib_symbols") {
      for (const TNode* sym : n.All("symbol")) s->libSymbols.push_back(ReadLibSymbol(*s, *sym));
      // A derived symbol draws as the symbol it extends, with its own properties.
      for (TLibSymbol& sym : s->libSymbols) {
        // Only a derived symbol with no pins and no graphics of its own copies the parent's. Its
        // properties always stay its own.
        if (sym.extends.empty() || !sym.pins.empty() || !sym.graphics.empty()) continue;
        // The parent is looked up in the same library: "Lib:Child" extending "Base" looks for
        // "Lib:Base". A name without a colon uses the extends name as written.
        const std::size_t colon = sym.name.find(':');
        const std::string parentName =
            colon == std::string::npos ? sym.extends : sym.name.substr(0, colon + 1) + sym.extends;
        const TLibSymbol* parent = s->FindLib(parentName);
        if (!parent)
          throw KicadError(sym.where, "the symbol " + json::Excerpt(sym.name, 80) + " extends " +
                                          json::Excerpt(sym.extends, 80) + ", which is not defined");
        sym.pins = parent->pins;
        sym.graphics = parent->graphics;
        sym.unitCount = parent->unitCount;
        sym.hasAlternate = parent->hasAlternate;
        sym.power = sym.power || parent->power;
      }
    } else if (h == "symbol") {
      s->symbols.push_back(ReadPlaced(n));
    } else if (h == "wire") {
      s->wires.push_back(ReadLine(n));
    } else if (h == "bus") {
      s->buses.push_back(ReadLine(n));
    } else if (h == "polyline") {
      s->polylines.push_back(ReadLine(n));
    } else if (h == "bus_entry") {
      // A bus entry reads its size. Junctions, no-connects and images store only their place, with
      // size left default.
      TPoint p{At(n.Need("at")), {}, n.where};
      const TNode& size = n.Need("size");
      p.size = {size.Nm(1), size.Nm(2)};
      s->busEntries.push_back(p);
    } else if (h == "junction" || h == "no_connect" || h == "image") {
      TPoint p{At(n.Need("at")), {}, n.where};
      (h == "junction" ? s->junctions : h == "no_connect" ? s->noConnects : s->images).push_back(p);
      // An image is kept as its place and is also reported through Skip.
      if (h == "image") Skip(*s, "images (the host's image holds only its place, not the picture)", n.where);
    } else if (h == "label" || h == "global_label" || h == "hierarchical_label") {
      TLabel l;
      l.kind = h == "label" ? TLabel::kLocal : h == "global_label" ? TLabel::kGlobal : TLabel::kHierarchical;
      l.text = n.Atom(1, "a label text");
      ReadTextCommon(n, l);
      if (const TNode* sh = n.Find("shape")) l.shape = sh->Atom(1, "a label shape");
      // The label is kept, and only its properties are counted as skipped.
      if (l.kind == TLabel::kGlobal && n.Find("property"))
        Skip(*s, "global label properties (intersheet references)", n.where);
      s->labels.push_back(std::move(l));
    } else if (h == "text") {
      TText t;
      t.text = n.Atom(1, "a text");
      ReadTextCommon(n, t);
      s->texts.push_back(std::move(t));
    } else if (h == "sheet") {
      s->sheets.push_back(ReadSheet(*s, n));
    } else if (h == "sheet_instances") {
      for (const TNode* p : n.All("path")) {
        std::string page;
        if (const TNode* pg = p->Find("page")) page = pg->Atom(1, "a page");
        s->sheetPages[p->Atom(1, "an instance path")] = page;
      }
    } else if (h == "symbol_instances") {
      for (const TNode* p : n.All("path")) s->symbolInstances[p->Atom(1, "an instance path")] = ReadInstanceData(*p);
    } else {
      // Each unknown head is its own kind, named by that head, with its own count and first place.
      Skip(*s, "(" + std::string(h) + " ...) items", n.where);
    }
  }
  return s;
}

}  // namespace refhost::kicad

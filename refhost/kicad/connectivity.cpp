/*
 * Computes the flattened nets of a KiCad project. Analyse runs once per schematic document. It
 * joins wires, buses, pins, labels, sheet pins and junctions wherever their points meet, using one
 * union-find and a uniform spatial grid for each of the two classes, then numbers the resulting
 * local groups densely. ComputeNets stacks the groups of every sheet instance into a second
 * union-find and adds one extra node for each distinct name key (local, hierarchical, global or
 * bus member). It joins groups through those keys, then gathers the non-bus elements of each root
 * into a net. Each net is named by its best driver, or else by its smallest pin.
 */
#include "kicad/connectivity.h"

#include <algorithm>
#include <unordered_map>

namespace refhost::kicad {

namespace {

// Disjoint sets over dense integer ids; Add returns the next id, which equals the number of ids
// already added.
struct TUnionFind {
  std::vector<int> up;
  int Add() {
    up.push_back(static_cast<int>(up.size()));
    return static_cast<int>(up.size() - 1);
  }
  // Path halving: each visited node is pointed at its grandparent, so later finds on the same
  // chain are shorter.
  int Find(int a) {
    while (up[static_cast<std::size_t>(a)] != a) {
      up[static_cast<std::size_t>(a)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(a)])];
      a = up[static_cast<std::size_t>(a)];
    }
    return a;
  }
  // The smaller root becomes the parent, so a set's root is always its earliest-added member,
  // whatever order the joins come in.
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a != b) up[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }
};

// Mixes x (scaled by a large odd constant) with y into one 64-bit value. Negative coordinates wrap
// through the unsigned cast but still hash consistently.
struct TPtHash {
  std::size_t operator()(const TPt& p) const {
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(p.x) * 1000003u ^ static_cast<std::uint64_t>(p.y));
  }
};

// True only when p is collinear with a-b (the cross product is computed in 128 bits so large
// coordinates cannot overflow) and lies inside the segment's bounding box, endpoints included.
bool OnSegment(TPt p, TPt a, TPt b) {
  const __int128 cross = static_cast<__int128>(b.x - a.x) * (p.y - a.y) - static_cast<__int128>(b.y - a.y) * (p.x - a.x);
  if (cross != 0) return false;
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}

// Points and segments of one class (wires or buses) with a uniform grid, so
// each lookup touches only the segments near the point.
class TSpatial {
 public:
  void AddPoint(TPt p, int element) { points_[p].push_back(element); }
  void AddSegment(TPt a, TPt b, int element) {
    segs_.push_back({a, b, element});
    // Index of this segment in segs_; the grid cells store these indices rather than copies.
    const int s = static_cast<int>(segs_.size() - 1);
    // Column by column, only the cells the segment passes through, so a
    // diagonal costs its length, not the area of its bounding box.
    if (a.x > b.x) std::swap(a, b);
    // Endpoints are ordered by x first, so the column range runs left to right; a vertical segment
    // visits a single column.
    for (std::int64_t cx = Cell(a.x); cx <= Cell(b.x); ++cx) {
      std::int64_t y0 = a.y, y1 = b.y;
      if (a.x != b.x) {
        // Clips the segment to this column's x span and interpolates y at both ends. For example,
        // a segment from (0,0) to (2k,k), with k = kCell, gives column 0 the y range 0..k/2 and
        // column 1 the range k/2..k.
        const std::int64_t x0 = std::max(a.x, cx * kCell), x1 = std::min(b.x, (cx + 1) * kCell);
        y0 = a.y + static_cast<std::int64_t>(static_cast<__int128>(b.y - a.y) * (x0 - a.x) / (b.x - a.x));
        y1 = a.y + static_cast<std::int64_t>(static_cast<__int128>(b.y - a.y) * (x1 - a.x) / (b.x - a.x));
      }
      // Registers the segment in every row cell between the clipped y values, so any point on it
      // can find it from its own cell.
      for (std::int64_t cy = Cell(std::min(y0, y1)); cy <= Cell(std::max(y0, y1)); ++cy) grid_[{cx, cy}].push_back(s);
    }
  }
  // Joins elements at the same point, and each point with the segments it lies on.
  void Connect(TUnionFind& uf) const {
    // Elements sharing an exact point are joined to the first one listed there. This is how wire
    // ends, pin ends, labels and junctions meet, and how two wires sharing an endpoint join.
    for (const auto& [p, elements] : points_) {
      for (std::size_t i = 1; i < elements.size(); ++i) uf.Join(elements[0], elements[i]);
      // Only the point's own cell is searched, because every segment passing through that cell was
      // registered in it by AddSegment.
      auto cell = grid_.find({Cell(p.x), Cell(p.y)});
      if (cell == grid_.end()) continue;
      for (int s : cell->second)
        if (OnSegment(p, segs_[static_cast<std::size_t>(s)].a, segs_[static_cast<std::size_t>(s)].b))
          uf.Join(elements[0], segs_[static_cast<std::size_t>(s)].element);
    }
  }

 private:
  static constexpr std::int64_t kCell = 10'160'000;  // 0.4 inch
  // Floor division, so negative coordinates fall in negative cells: Cell(-1) is -1, Cell(0) is 0
  // and Cell(kCell) is 1.
  static std::int64_t Cell(std::int64_t v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }
  struct TSeg {
    TPt a, b;
    int element;
  };
  std::vector<TSeg> segs_;
  std::unordered_map<TPt, std::vector<int>, TPtHash> points_;
  std::unordered_map<TPt, std::vector<int>, TPtHash> grid_;
};

// A name is a bus when BusMembers expands it to at least one member; plain names give an empty
// list.
bool IsBus(const std::string& name) { return !BusMembers(name).empty(); }

// Expands "PREFIX[a..b]" into its members; false when `t` is not a vector.
bool ExpandVector(const std::string& t, std::vector<std::string>& out) {
  // The text must contain '[' and end with ']', with ".." after the bracket. The numbers between
  // them must parse completely, or the result is false.
  std::size_t open = t.find('[');
  if (open == std::string::npos || t.empty() || t.back() != ']') return false;
  std::size_t dots = t.find("..", open);
  if (dots == std::string::npos) return false;
  try {
    std::size_t used = 0;
    std::string a = t.substr(open + 1, dots - open - 1), b = t.substr(dots + 2, t.size() - dots - 3);
    // std::stol throws invalid_argument or out_of_range, and both derive from std::logic_error,
    // which the catch below turns into false.
    long from = std::stol(a, &used);
    if (used != a.size()) return false;
    long to = std::stol(b, &used);
    // Ranges spanning more than 4096 steps are refused, capping one vector at 4097 members.
    if (used != b.size() || std::labs(to - from) > 4096) return false;
    const std::string prefix = t.substr(0, open);
    // Counts in either direction and includes both ends: "D[3..1]" gives D3, D2, D1, and "D[2..2]"
    // gives just D2.
    for (long k = from;; k += from <= to ? 1 : -1) {
      out.push_back(prefix + std::to_string(k));
      if (k == to) break;
    }
    return true;
  } catch (const std::logic_error&) {
    return false;
  }
}

}  // namespace

// A vector name returns directly. Otherwise the name must end in '}'. The text inside the braces
// is split on spaces and commas, and empty pieces from repeated separators are skipped. Each piece
// is expanded as a vector when possible and prefixed with the group name and a dot.
std::vector<std::string> BusMembers(const std::string& name) {
  std::vector<std::string> out;
  if (ExpandVector(name, out)) return out;
  std::size_t open = name.find('{');
  if (open == std::string::npos || name.back() != '}') return out;
  // The prefix is empty when '{' starts the name, so "{A B}" yields A and B, while "X{A}" yields
  // X.A.
  const std::string prefix = open == 0 ? "" : name.substr(0, open) + ".";
  std::string inner = name.substr(open + 1, name.size() - open - 2);
  std::size_t p = 0;
  while (p < inner.size()) {
    std::size_t e = inner.find_first_of(" ,", p);
    if (e == std::string::npos) e = inner.size();
    std::string part = inner.substr(p, e - p);
    p = e + 1;
    if (part.empty()) continue;
    std::vector<std::string> sub;
    if (ExpandVector(part, sub))
      for (auto& s : sub) out.push_back(prefix + s);
    else
      out.push_back(prefix + part);
  }
  return out;
}

// Requires the power flag, at least one pin, and every pin typed power_in; a single pin of any
// other type disqualifies the symbol.
bool IsGlobalPower(const TLibSymbol& def) {
  if (!def.power || def.pins.empty()) return false;
  for (const TLibPin& p : def.pins)
    if (p.type != "power_in") return false;
  return true;
}

namespace {

// One document's geometry: elements joined where they meet, in local groups.
struct TDocGroups {
  // kind and index say what the element is (index -1 for a junction). sub is the pin or sheet-pin
  // number, or 0/1 for wire/bus. bus picks the spatial class.
  struct TElement {
    TNetItem::Kind kind;
    int index, sub;
    bool bus;
  };
  std::vector<TElement> elements;
  std::vector<int> group;  // element -> local group
  int groupCount = 0;
};

// Element i of g.elements and node i of uf are created together by add, so element indices double
// as union-find ids until they are mapped to groups.
TDocGroups Analyse(const TDocument& d) {
  const TSchematic& s = *d.sch;
  TDocGroups g;
  TUnionFind uf;
  TSpatial wires, buses;
  auto add = [&](TNetItem::Kind k, int index, int sub, bool bus) {
    g.elements.push_back({k, index, sub, bus});
    return uf.Add();
  };
  // Wires (sub 0) and buses (sub 1), each line with its points and segments.
  auto addLines = [&](const std::vector<TLine>& lines, int sub, bool bus, TSpatial& spatial) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      int e = add(TNetItem::kWire, static_cast<int>(i), sub, bus);
      const auto& pts = lines[i].pts;
      for (std::size_t k = 0; k < pts.size(); ++k) {
        spatial.AddPoint(pts[k], e);
        if (k > 0) spatial.AddSegment(pts[k - 1], pts[k], e);
      }
    }
  };
  addLines(s.wires, 0, false, wires);
  addLines(s.buses, 1, true, buses);
  for (std::size_t i = 0; i < s.symbols.size(); ++i) {
    const TPlacedSymbol& ps = s.symbols[i];
    const TLibSymbol& def = *d.defs[i];
    const bool power = IsGlobalPower(def);
    for (std::size_t k = 0; k < def.pins.size(); ++k) {
      const TLibPin& pin = def.pins[k];
      if (!InPlacement(pin.unit, pin.style, ps.unit, ps.bodyStyle)) continue;
      // Pins are points of the wire class only. Those outside the placed unit and body style are
      // left out, so hidden units never connect.
      wires.AddPoint(Place(ps, pin.at), add(power ? TNetItem::kPower : TNetItem::kPin, static_cast<int>(i), static_cast<int>(k), false));
    }
  }
  for (std::size_t i = 0; i < s.labels.size(); ++i) {
    // A label whose text expands as a bus lives among the buses, so it meets bus lines and never
    // plain wires.
    const bool bus = IsBus(s.labels[i].text);
    (bus ? buses : wires).AddPoint(s.labels[i].at, add(TNetItem::kLabel, static_cast<int>(i), 0, bus));
  }
  for (std::size_t i = 0; i < s.sheets.size(); ++i)
    for (std::size_t k = 0; k < s.sheets[i].pins.size(); ++k) {
      const bool bus = IsBus(s.sheets[i].pins[k].text);
      (bus ? buses : wires).AddPoint(s.sheets[i].pins[k].at, add(TNetItem::kSheetPin, static_cast<int>(i), static_cast<int>(k), bus));
    }
  // A junction joins everything through its point, of either class.
  for (const TPoint& j : s.junctions) {
    // A junction adds one element to each class at its point. Both get index -1 so that net
    // gathering skips them.
    wires.AddPoint(j.at, add(TNetItem::kWire, -1, 0, false));
    buses.AddPoint(j.at, add(TNetItem::kWire, -1, 1, true));
  }
  // Both classes share the same union-find but only join within their own grid.
  wires.Connect(uf);
  buses.Connect(uf);
  std::unordered_map<int, int> groupOf;
  g.group.resize(g.elements.size());
  for (std::size_t e = 0; e < g.elements.size(); ++e) {
    // Groups are numbered densely, in the order their first element appears, so local group ids
    // run 0..groupCount-1.
    auto [it, fresh] = groupOf.try_emplace(uf.Find(static_cast<int>(e)), g.groupCount);
    if (fresh) ++g.groupCount;
    g.group[e] = it->second;
  }
  return g;
}

// A candidate net name; priority -1 means the node carries no name.
struct TDriver {
  int priority = -1;
  int depth = 0;
  std::string name;
  // Higher priority wins, then the shallower sheet depth, then the lexicographically smaller name,
  // so the choice does not depend on visiting order.
  bool Better(const TDriver& o) const {
    if (priority != o.priority) return priority > o.priority;
    if (depth != o.depth) return depth < o.depth;
    return name < o.name;
  }
};

// The larger value wins in TDriver::Better: a global label name beats a power name, which beats a
// local label, which beats a hierarchical one.
enum Priority { kSheetPinName = 2, kHierName = 3, kLocalName = 4, kPowerName = 5, kGlobalName = 6 };

}  // namespace

// Node layout: one block of group nodes per instance, starting at base[i], followed by one node
// per distinct key string, allocated on first use.
std::vector<TNet> ComputeNets(const TProject& pr) {
  std::vector<TDocGroups> docs;
  for (const TDocument& d : pr.docs) docs.push_back(Analyse(d));

  TUnionFind uf;
  std::vector<int> base(pr.instances.size());
  for (std::size_t i = 0; i < pr.instances.size(); ++i) {
    base[i] = static_cast<int>(uf.up.size());
    for (int k = 0; k < docs[static_cast<std::size_t>(pr.instances[i].doc)].groupCount; ++k) uf.Add();
  }
  std::unordered_map<std::string, int> keys;
  // drivers is indexed by union-find node. Group nodes start nameless, and key() pushes a driver
  // each time it adds a node, keeping both vectors the same length.
  std::vector<TDriver> drivers(uf.up.size());
  // Returns the node of a key string, creating it with driver d on first use. Later calls with the
  // same key reuse the node and ignore their driver.
  auto key = [&](const std::string& k, const TDriver& d) {
    auto [it, fresh] = keys.try_emplace(k, 0);
    if (fresh) {
      it->second = uf.Add();
      drivers.push_back(d);
    }
    return it->second;
  };
  auto local = [&](const TInstance& in, const std::string& n) {
    // Local names are scoped by the instance path, so the same label text in two instances of one
    // sheet gives two separate nodes.
    return key("L" + in.path + '\x01' + n, {kLocalName, in.depth, in.namePath + n});
  };
  // Global keys have no path, so one name meets across the whole design, and their driver depth is
  // 0.
  auto global = [&](const std::string& n, int priority) { return key(std::string("G\x01") + n, {priority, 0, n}); };
  auto hier = [&](const TInstance& in, const std::string& n) {
    // Hierarchical keys are scoped to the instance whose labels they name. The parent's sheet pin
    // reaches them through the child's path.
    return key("H" + in.path + '\x01' + n, {kHierName, in.depth, in.namePath + n});
  };
  // The first child of the instance created from the given sheet index, or null when there is
  // none.
  auto childOf = [&](std::size_t inst, int sheet) -> const TInstance* {
    for (int c : pr.instances[inst].children)
      if (pr.instances[static_cast<std::size_t>(c)].sheet == sheet) return &pr.instances[static_cast<std::size_t>(c)];
    return nullptr;
  };

  for (std::size_t i = 0; i < pr.instances.size(); ++i) {
    const TInstance& in = pr.instances[i];
    const TDocument& d = pr.docs[static_cast<std::size_t>(in.doc)];
    const TSchematic& s = *d.sch;
    const TDocGroups& g = docs[static_cast<std::size_t>(in.doc)];
    // Bus groups: their labels' members by position, for the sheet pins on them.
    std::unordered_map<int, std::vector<int>> busNames;  // group -> member nodes of its first label
    // First pass: names every group through its labels, power symbols and hidden power pins, and
    // records the member nodes of bus labels.
    for (std::size_t e = 0; e < g.elements.size(); ++e) {
      const auto& el = g.elements[e];
      const int node = base[i] + g.group[e];
      if (el.kind == TNetItem::kLabel) {
        const TLabel& l = s.labels[static_cast<std::size_t>(el.index)];
        if (!el.bus) {
          // A hierarchical label also joins the local key of its text, so it meets local labels of
          // the same name in its own instance.
          if (l.kind == TLabel::kLocal) uf.Join(node, local(in, l.text));
          else if (l.kind == TLabel::kGlobal) uf.Join(node, global(l.text, kGlobalName));
          else uf.Join(node, hier(in, l.text)), uf.Join(node, local(in, l.text));
        } else {
          // A bus label names its members in the sheet (or the whole design).
          std::vector<std::string> members = BusMembers(l.text);
          std::vector<int> names;
          for (const std::string& m : members) {
            // Global bus labels give global member names; local and hierarchical ones give local
            // members, and hierarchical members also join the matching hierarchical key.
            int k = l.kind == TLabel::kGlobal ? global(m, kGlobalName) : local(in, m);
            if (l.kind == TLabel::kHierarchical) uf.Join(k, hier(in, m));
            names.push_back(k);
          }
          // Only the first bus label met in a group supplies the member order that sheet pins use.
          busNames.try_emplace(g.group[e], names);
        }
      } else if (el.kind == TNetItem::kPower) {
        const TPlacedSymbol& ps = s.symbols[static_cast<std::size_t>(el.index)];
        const TProperty* v = ps.Property("Value");
        // The net name is the Value property when present and non-empty, and otherwise the pin's
        // own name.
        const std::string name = v && !v->text.empty() ? v->text : d.defs[static_cast<std::size_t>(el.index)]->pins[static_cast<std::size_t>(el.sub)].name;
        uf.Join(node, global(name, kPowerName));
      } else if (el.kind == TNetItem::kPin) {
        const TLibPin& pin = d.defs[static_cast<std::size_t>(el.index)]->pins[static_cast<std::size_t>(el.sub)];
        // A hidden power input of an ordinary symbol joins the power net of its name.
        if (pin.hidden && pin.type == "power_in" && !pin.name.empty()) uf.Join(node, global(pin.name, kPowerName));
      }
    }
    // A separate pass, so that busNames holds the labels of every group in this instance before
    // any sheet pin reads it.
    for (std::size_t e = 0; e < g.elements.size(); ++e) {
      const auto& el = g.elements[e];
      if (el.kind != TNetItem::kSheetPin) continue;
      const TInstance* child = childOf(i, el.index);
      if (!child) continue;
      const std::string& name = s.sheets[static_cast<std::size_t>(el.index)].pins[static_cast<std::size_t>(el.sub)].text;
      const int node = base[i] + g.group[e];
      if (!el.bus) {
        // A wire sheet pin joins the hierarchical label of the same text inside the child
        // instance.
        uf.Join(node, hier(*child, name));
        continue;
      }
      std::vector<std::string> members = BusMembers(name);
      auto named = busNames.find(g.group[e]);
      for (std::size_t k = 0; k < members.size(); ++k) {
        int inner = hier(*child, members[k]);
        // Members pair by position: a pin DATA[0..3] on a bus labelled D[0..3] joins the child's
        // DATA0 with this sheet's D0, and so on. Extra pin members beyond the label's count fall
        // to the unnamed key below.
        if (named != busNames.end() && k < named->second.size())
          uf.Join(inner, named->second[k]);
        else  // a bus with no label: its sheet pins meet member by member
          uf.Join(inner, key("B" + in.path + '\x01' + std::to_string(g.group[e]) + '\x01' + std::to_string(k), {}));
      }
    }
  }

  // Gather the nets.
  std::unordered_map<int, int> netOf;
  std::vector<TNet> nets;
  std::vector<TDriver> best;
  std::vector<std::pair<std::string, std::string>> firstPin;
  std::vector<int> pinCount;
  for (std::size_t i = 0; i < pr.instances.size(); ++i) {
    const TInstance& in = pr.instances[i];
    const TDocument& d = pr.docs[static_cast<std::size_t>(in.doc)];
    const TDocGroups& g = docs[static_cast<std::size_t>(in.doc)];
    for (std::size_t e = 0; e < g.elements.size(); ++e) {
      const auto& el = g.elements[e];
      // Bus elements and junctions (index -1) never become net items; only their joins matter.
      if (el.bus || el.index < 0) continue;
      const int root = uf.Find(base[i] + g.group[e]);
      auto [it, fresh] = netOf.try_emplace(root, static_cast<int>(nets.size()));
      if (fresh) {
        nets.emplace_back();
        best.emplace_back();
        firstPin.emplace_back();
        pinCount.push_back(0);
      }
      const std::size_t n = static_cast<std::size_t>(it->second);
      nets[n].items.push_back({el.kind, static_cast<int>(i), el.index, el.sub});
      if (el.kind == TNetItem::kPin) {
        const std::string& ref = pr.placements[i][static_cast<std::size_t>(el.index)].reference;
        if (!ref.empty() && ref[0] != '#') {
          std::pair<std::string, std::string> p{ref, d.defs[static_cast<std::size_t>(el.index)]->pins[static_cast<std::size_t>(el.sub)].number};
          // firstPin keeps the smallest (reference, pin number) pair by string comparison. For
          // example, pins (R2,"1") and (C1,"2") give (C1,"2"). Symbols whose reference starts with
          // '#' are neither counted nor considered.
          if (pinCount[n]++ == 0 || p < firstPin[n]) firstPin[n] = p;
        }
      }
    }
  }
  // Every named node votes for the net of its root; names whose root holds no gathered element are
  // dropped.
  for (std::size_t k = 0; k < uf.up.size(); ++k) {
    const TDriver& d = drivers[k];
    if (d.priority < 0) continue;
    auto it = netOf.find(uf.Find(static_cast<int>(k)));
    if (it == netOf.end()) continue;
    TDriver& b = best[static_cast<std::size_t>(it->second)];
    if (b.priority < 0 || d.Better(b)) b = d;
  }
  // Without a named driver, a net with one real pin is named "unconnected-(R1-Pad2)" and one with
  // several is named "Net-(R1-Pad2)". A net with neither keeps an empty name.
  for (std::size_t n = 0; n < nets.size(); ++n) {
    if (best[n].priority >= 0) nets[n].name = best[n].name;
    else if (pinCount[n] == 1) nets[n].name = "unconnected-(" + firstPin[n].first + "-Pad" + firstPin[n].second + ")";
    else if (pinCount[n] > 1) nets[n].name = "Net-(" + firstPin[n].first + "-Pad" + firstPin[n].second + ")";
  }
  // Keep the nets that join something: a pin, or a name.
  std::vector<TNet> out;
  // Nets with neither a counted pin nor a name, such as wires joined only to each other, are left
  // out of the result.
  for (std::size_t n = 0; n < nets.size(); ++n)
    if (pinCount[n] > 0 || best[n].priority >= 0) out.push_back(std::move(nets[n]));
  return out;
}

}  // namespace refhost::kicad

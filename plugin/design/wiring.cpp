#include "design/wiring.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "format/names.h"
#include "format/numbers.h"
#include "format/records.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "platform/ascii.h"
#include "sheet/graphic_converters.h"

namespace morix {

// The wires and ports of the flattened design, sorted by the sheet they lie
// on.  A sheet is known by its full path, compared exactly, as the items name
// it (their owner document's file name).  Within a sheet the items keep the
// order of a walk over every net: net by net, and within a net in the order
// the net lists them (for ports: its port list, then its general item list).
struct TSheetWiringIndex {
  struct TItem {
    std::size_t Net;  // position in NetNames
    kivo::ObjectHandle Handle;
  };
  struct TSheetItems {
    std::vector<TItem> Wires;
    std::vector<TItem> Ports;
  };

  std::vector<std::string> NetNames;
  std::unordered_map<kivo::HostText, TSheetItems> BySheet;

  const TSheetItems* Of(const kivo::HostText& sheetPath) const {
    auto it = BySheet.find(sheetPath);
    return it == BySheet.end() ? nullptr : &it->second;
  }
};

namespace {

// ---- The index ---------------------------------------------------------------

// The full path of an item's document.  Items of one document share its
// reference, so each document is asked for its name once.
class TOwnerPaths {
 public:
  // None for an item without a document: it lies on no sheet.
  const kivo::HostText* Of(kivo::INetItem& item) {
    kivo::Ref<kivo::IDocument> document = item.GetOwnerDocument();
    if (!document) return nullptr;
    auto it = paths_.find(document.get());
    if (it == paths_.end()) {
      it = paths_.emplace(document.get(), document->GetFileName()).first;
      // Held so that the address keeps standing for this document.
      held_.push_back(std::move(document));
    }
    return &it->second;
  }

 private:
  std::unordered_map<kivo::IDocument*, kivo::HostText> paths_;
  std::vector<kivo::Ref<kivo::IDocument>> held_;
};

// A net whose three flags read false, true, true has neither wires nor
// listed ports written.
bool NetIsSkipped(bool flag1, bool flag2, bool flag3) { return !flag1 && flag2 && flag3; }

void IndexNetWires(TSheetWiringIndex& index, std::size_t netIndex, kivo::INet& net, bool skipped, TOwnerPaths& paths) {
  const int count = net.GetWireCount();
  if (count <= 0 || skipped) return;
  // The wire objects already taken for this net, per sheet: one wire object
  // is written once per net.
  std::unordered_map<kivo::HostText, std::unordered_set<kivo::ObjectHandle>> done;
  for (int i = 0; i < count; ++i) {
    kivo::Ref<kivo::INetItem> item = net.GetWire(i);
    if (!item) continue;
    const kivo::HostText* path = paths.Of(*item);
    if (!path || item->GetItemFlag()) continue;
    const kivo::ObjectHandle handle = item->GetSchHandle();
    if (handle == 0 || !done[*path].insert(handle).second) continue;
    index.BySheet[*path].Wires.push_back({netIndex, handle});
  }
}

void IndexNetPorts(TSheetWiringIndex& index, std::size_t netIndex, kivo::INet& net, bool skipped, TOwnerPaths& paths) {
  const int portCount = net.GetPortCount();
  for (int i = 0; i < portCount; ++i) {
    kivo::Ref<kivo::INetItem> item = net.GetPort(i);
    if (!item) continue;
    const kivo::HostText* path = paths.Of(*item);
    if (!path || item->GetItemFlag()) continue;
    const kivo::ObjectHandle handle = item->GetSchHandle();
    if (handle != 0) index.BySheet[*path].Ports.push_back({netIndex, handle});
  }
  // Ports met in the general list too are not compared with those above: a
  // port the net lists in both is written twice.
  const int itemCount = net.GetItemCount();
  for (int i = 0; i < itemCount; ++i) {
    kivo::Ref<kivo::INetItem> item = net.GetItem(i);
    if (!item || !EqualsIgnoringAsciiCase(FromHost(item->GetKindName()), "Port")) continue;
    const kivo::HostText* path = paths.Of(*item);
    if (!path || item->GetItemFlag() || skipped) continue;
    const kivo::ObjectHandle handle = item->GetSchHandle();
    if (handle != 0) index.BySheet[*path].Ports.push_back({netIndex, handle});
  }
}

std::shared_ptr<TSheetWiringIndex> BuildWiringIndex(kivo::IDocument& flattened) {
  auto index = std::make_shared<TSheetWiringIndex>();
  TOwnerPaths paths;
  const int netCount = flattened.GetNetCount();
  index->NetNames.reserve(static_cast<std::size_t>(netCount > 0 ? netCount : 0));
  for (int i = 0; i < netCount; ++i) {
    kivo::Ref<kivo::INet> net = flattened.GetNet(i);
    const std::size_t netIndex = index->NetNames.size();
    index->NetNames.push_back(net ? FromHost(net->GetNetName()) : std::string());
    if (!net) continue;
    const bool skipped = NetIsSkipped(net->GetNetFlag1(), net->GetNetFlag2(), net->GetNetFlag3());
    IndexNetWires(*index, netIndex, *net, skipped, paths);
    IndexNetPorts(*index, netIndex, *net, skipped, paths);
  }
  return index;
}

const TSheetWiringIndex& WiringIndexOf(TDesignState& d, kivo::IDocument& flattened) {
  if (!d.WiringIndex) d.WiringIndex = BuildWiringIndex(flattened);
  return *d.WiringIndex;
}

// ---- Wires -------------------------------------------------------------------

struct TLocationHash {
  std::size_t operator()(const kivo::TLocation& p) const {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.X)) << 32) | static_cast<std::uint32_t>(p.Y);
    return std::hash<std::uint64_t>{}(key);
  }
};

// The bus entries of one sheet, in iterator order, with the first entry whose
// location, and the first whose corner, lies at each point.
class TBusEntries {
 public:
  void Add(kivo::TLocation location, kivo::TLocation corner) {
    const std::size_t position = entries_.size();
    entries_.push_back({location, corner});
    byLocation_.try_emplace(location, position);
    byCorner_.try_emplace(corner, position);
  }
  bool Empty() const { return entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }
  const std::pair<kivo::TLocation, kivo::TLocation>& Entry(std::size_t i) const { return entries_[i]; }
  // The first entry whose location (or corner) is `point`; Count() if none.
  std::size_t FirstAtLocation(kivo::TLocation point) const { return First(byLocation_, point); }
  std::size_t FirstAtCorner(kivo::TLocation point) const { return First(byCorner_, point); }

 private:
  using TPointIndex = std::unordered_map<kivo::TLocation, std::size_t, TLocationHash>;
  std::size_t First(const TPointIndex& index, kivo::TLocation point) const {
    auto it = index.find(point);
    return it == index.end() ? entries_.size() : it->second;
  }

  std::vector<std::pair<kivo::TLocation, kivo::TLocation>> entries_;
  TPointIndex byLocation_;
  TPointIndex byCorner_;
};

TBusEntries CollectBusEntries(kivo::ISch_Document& sheet) {
  TBusEntries entries;
  ForEachObject(sheet, Kinds({kivo::eBusEntry}), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    if (kivo::Ref<kivo::ISch_BusEntry> entry = kivo::Query<kivo::ISch_BusEntry>(object))
      entries.Add(entry->GetLocation(), entry->GetCorner());
  });
  return entries;
}

bool IsWireVertex(const std::vector<kivo::TLocation>& vertices, kivo::TLocation point) {
  if (vertices.size() < 2) return false;
  for (const kivo::TLocation& vertex : vertices)
    if (vertex == point) return true;
  return false;
}

// The bus entry a wire ends on: P its point on the wire, Q its other end.
struct TBusEntryHit {
  kivo::TLocation P;
  kivo::TLocation Q;
};

// The first bus entry, in iterator order, whose location or corner is a
// vertex of the wire; its location wins over its corner.  The point indexes
// answer for each vertex, so the cost follows the wire, not the sheet.
std::optional<TBusEntryHit> FindBusEntry(const TBusEntries& entries, const std::vector<kivo::TLocation>& vertices) {
  if (entries.Empty() || vertices.size() < 2) return std::nullopt;
  std::size_t first = entries.Count();
  for (const kivo::TLocation& vertex : vertices) {
    first = std::min(first, entries.FirstAtLocation(vertex));
    first = std::min(first, entries.FirstAtCorner(vertex));
  }
  if (first == entries.Count()) return std::nullopt;
  const auto& [location, corner] = entries.Entry(first);
  if (IsWireVertex(vertices, location)) return TBusEntryHit{location, corner};
  return TBusEntryHit{corner, location};
}

enum class TEndStyle { None, LeftLead, RightLead };

void AppendEndStyle(std::string& out, TEndStyle style) {
  if (style == TEndStyle::None) return;
  out += style == TEndStyle::RightLead ? " (endStyle RightLead)" : " (endStyle LeftLead)";
}

void WriteWireItem(TSchWriterState& w, const TBusEntries& busEntries, kivo::ObjectHandle handle,
                   const std::string& netName) {
  kivo::Ref<kivo::ISch_Wire> wire = kivo::Query<kivo::ISch_Wire>(ObjectFromHandle(handle));
  if (!wire) return;
  const std::string netRef = Quoted(ConvertOverbar(netName), TQuoting::Verbatim);
  const std::vector<kivo::TLocation> vertices = VerticesOf(*wire);
  const std::optional<TBusEntryHit> hit = FindBusEntry(busEntries, vertices);
  if (vertices.size() < 2) return;

  // Set once per wire: an end style one segment sets stays for the next.
  TEndStyle s1 = TEndStyle::None;
  TEndStyle s2 = TEndStyle::None;
  for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
    kivo::TLocation a = vertices[k];
    kivo::TLocation b = vertices[k + 1];
    const kivo::Coord width = LineWidthOf(wire->GetLineWidth());
    if (hit) {
      const kivo::TLocation& p = hit->P;
      const kivo::TLocation& q = hit->Q;
      const bool horizontal = a.Y == b.Y;
      if (a == p && horizontal) {
        a.X = q.X;
        s1 = a.Y < q.Y ? TEndStyle::RightLead : TEndStyle::LeftLead;
      } else if (b == p && horizontal) {
        b.X = q.X;
        s2 = b.Y >= q.Y ? TEndStyle::RightLead : TEndStyle::LeftLead;
      } else if (a == p) {
        a.Y = q.Y;
        s1 = a.X < q.X ? TEndStyle::RightLead : TEndStyle::LeftLead;
      } else if (b == p) {
        b.Y = q.Y;
        s2 = b.X >= q.X ? TEndStyle::RightLead : TEndStyle::LeftLead;
      }
    }
    std::string line = w.Out.Indentation();
    line += "    (wire (line ";
    line += w.Out.Point(a.X, a.Y);
    AppendEndStyle(line, s1);
    line += ' ';
    line += w.Out.Point(b.X, b.Y);
    AppendEndStyle(line, s2);
    line += " (width ";
    line += w.Out.Coord(width);
    line += ") (netNameRef ";
    line += netRef;
    line += ") )\r\n";
    line += w.Out.Indentation();
    line += "    )\r\n";
    w.Out.Put(line);
  }
}

}  // namespace

void WriteWires(TSchWriterState& w, TDesignState& d, kivo::IDocument& flattened, kivo::ISch_Document& sheet) {
  LogInformation("Start WIRES export");
  const TBusEntries busEntries = CollectBusEntries(sheet);
  const TSheetWiringIndex& index = WiringIndexOf(d, flattened);
  if (const TSheetWiringIndex::TSheetItems* items = index.Of(sheet.GetDocumentFileName())) {
    for (const TSheetWiringIndex::TItem& item : items->Wires)
      WriteWireItem(w, busEntries, item.Handle, index.NetNames[item.Net]);
  }
  LogInformation("End WIRES export");
}

// ---- Buses -------------------------------------------------------------------

std::string BusName(int number) {
  std::string name = "BUS";
  if (number < 0 || number >= 10000) return name;
  const std::string digits = FormatInt(number);
  name.append(4 - digits.size(), '0');
  name += digits;
  return name;
}

namespace {

void WriteBus(TSchWriterState& w, kivo::ISch_Bus& bus, int& busCounter) {
  const std::string name = Quoted(BusName(busCounter), TQuoting::Verbatim);
  ++busCounter;
  const std::vector<kivo::TLocation> vertices = VerticesOf(bus);
  if (vertices.size() < 2) return;
  std::string lines;
  for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
    lines += w.Out.Indentation();
    lines += "    (bus ";
    lines += name;
    lines += ' ';
    lines += w.Out.Point(vertices[k].X, vertices[k].Y);
    lines += ' ';
    lines += w.Out.Point(vertices[k + 1].X, vertices[k + 1].Y);
    lines += " )\r\n";
  }
  w.Out.Put(lines);
}

}  // namespace

void WriteBuses(TSchWriterState& w, kivo::ISch_Document& sheet) {
  LogInformation("Start BUSES export");
  // The numbering starts again on every sheet.
  int busCounter = 0;
  ForEachObject(sheet, Kinds({kivo::eBus}), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    WriteBus(w, *Required<kivo::ISch_Bus>(object), busCounter);
  });
  LogInformation("End BUSES export");
}

// ---- Ports -------------------------------------------------------------------

void WritePort(TSchWriterState& w, kivo::ISch_Port& port, const std::string& netName) {
  const std::string netRef = Quoted(ConvertOverbar(netName), TQuoting::Verbatim);
  const int ioType = port.GetIOType();
  const char* lines = ioType == 1 || ioType == 2 ? "Sgl" : "Dbl";
  const int style = port.GetStyle();
  const char* shape;
  switch (style) {
    case 0:
    case 4:
      shape = "NoAngle_";
      break;
    case 1:
    case 5:
      shape = "LeftAngle_";
      break;
    case 2:
    case 6:
      shape = "RightAngle_";
      break;
    default:
      shape = "BothAngle_";
      break;
  }
  // The vertical styles keep the horizontal keyword and are turned instead.
  const bool vertical = style >= 4 && style <= 7;
  const kivo::TLocation location = port.GetLocation();
  std::string line = w.Out.Indentation();
  line += "    (port ";
  line += w.Out.Point(location.X, location.Y);
  line += " (portType ";
  line += shape;
  line += lines;
  line += "_Horz) (portPinLength PortPinLong) (netNameRef ";
  line += netRef;
  line += vertical ? ") (rotation 90.0) )\r\n" : ") )\r\n";
  w.Out.Put(line);
}

void WritePorts(TSchWriterState& w, TDesignState& d, kivo::IDocument& flattened, kivo::ISch_Document& sheet) {
  LogInformation("Start PORTS export");
  const TSheetWiringIndex& index = WiringIndexOf(d, flattened);
  if (const TSheetWiringIndex::TSheetItems* items = index.Of(sheet.GetDocumentFileName())) {
    for (const TSheetWiringIndex::TItem& item : items->Ports) {
      if (kivo::Ref<kivo::ISch_Port> port = kivo::Query<kivo::ISch_Port>(ObjectFromHandle(item.Handle)))
        WritePort(w, *port, index.NetNames[item.Net]);
    }
  }
  LogInformation("End PORTS export");
}

}  // namespace morix

/*
 * Builds a component's gate equivalence groups in two ways: sets of parts that can share one
 * symbol definition. BuildGateEqFromSwapGroups walks the checked part list and joins parts of
 * equal swap group whose pins sit in the same places. BuildGateEqFromGeometry reads the pins of a
 * handle list once and joins parts through their pins' PartSwapId. Both keep a list of work
 * records, each holding a key and a comma list of part numbers. MakeGroups then turns each record,
 * in creation order, into one named group of `gateEq` under its part list. CountPartPins,
 * PartHasMatchingPin and PinFitsGroup give the same fit test by walking the handle list on every
 * call.
 */
#include "components/gate_equivalence.h"

#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "format/names.h"
#include "format/numbers.h"
#include "host/component_counts.h"
#include "host/host_text.h"
#include "host/sch_server.h"
#include "platform/ascii.h"

namespace morix {

namespace {

// A null reference when the handle's object is not a pin; every caller skips those.
kivo::Ref<kivo::ISch_Pin> PinOf(kivo::ObjectHandle handle) {
  return kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(handle));
}

// A group while a builder runs: its key, its part-number list and (swap
// groups only) the part that joined it last.
template <class Key>
struct TWorkEntry {
  Key key;
  // Part numbers joined by commas in join order, e.g. "1,3,4"; MakeGroups uses it as the group's
  // key in `gateEq.Groups`.
  std::string parts;
  // Each new candidate is compared with this part, not with the first member, so geometry is
  // checked against the latest part that joined.
  const TVELTCompPart* representative = nullptr;
};

// One TSymbolNamesEq per work entry, named after its position.
template <class Entry>
void MakeGroups(const std::vector<Entry>& work, const std::string& base, TCompGateEq& gateEq) {
  for (std::size_t k = 0; k < work.size(); ++k) {
    auto names = std::make_unique<TSymbolNamesEq>();
    // Positions count from 1: with base "NAND" the second entry's names are NAND_2_N, NAND_2_I and
    // NAND_2_D, each shortened to 30 characters.
    const std::string stem = base + "_" + FormatInt(static_cast<std::int64_t>(k + 1));
    names->NormalName = ShortenName(stem + "_N", 30);
    names->IeeeName = ShortenName(stem + "_I", 30);
    names->DeMorganName = ShortenName(stem + "_D", 30);
    gateEq.Groups.Add(work[k].parts, std::move(names));
  }
}

}  // namespace

bool SamePinGeometry(const TVELTCompPart& a, const TVELTCompPart& b) {
  if (a.Pins.size() != b.Pins.size()) return false;
  // B's pins by place and orientation, each place's pins in list order: a
  // pin of A takes the first one still free, as a walk over B's list would.
  using TPlace = std::tuple<kivo::Coord, kivo::Coord, int>;
  struct TPlaceHash {
    std::size_t operator()(const TPlace& p) const {
      std::size_t h = std::hash<kivo::Coord>()(std::get<0>(p));
      h ^= std::hash<kivo::Coord>()(std::get<1>(p)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h ^= std::hash<int>()(std::get<2>(p)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h;
    }
  };
  // Counts rather than lists: two pins of B at one place and orientation can be taken by two pins
  // of A there, but a third pin of A at that place finds a count of 0 and is passed over.
  std::unordered_map<TPlace, std::size_t, TPlaceHash> freeAt;  // place -> number of free pins there
  for (const auto& pb : b.Pins) {
    kivo::Ref<kivo::ISch_Pin> pin = PinOf(pb->PinHandle);
    // A handle that is no pin adds no place, so fewer pins of B can be taken than B has and the
    // result is false.
    if (!pin) continue;
    const kivo::TLocation l = pin->GetLocation();
    ++freeAt[TPlace{l.X, l.Y, pin->GetOrientation()}];
  }
  std::size_t takenCount = 0;
  for (const auto& pa : a.Pins) {
    kivo::Ref<kivo::ISch_Pin> pin = PinOf(pa->PinHandle);
    if (!pin) continue;
    const kivo::TLocation l = pin->GetLocation();
    auto it = freeAt.find(TPlace{l.X, l.Y, pin->GetOrientation()});
    if (it == freeAt.end() || it->second == 0) continue;
    --it->second;
    ++takenCount;
  }
  // Example: A at (0,0,0) and (0,10,0), B at (0,10,0) and (0,0,0): both are taken and 2 equals 2;
  // with both of B's pins at (0,0,0) only one is taken and the parts differ.
  return takenCount == b.Pins.size();
}

bool BuildGateEqFromSwapGroups(kivo::ISch_Component* component, const TPartList& partList, TCompGateEq& gateEq) {
  // False for no component or an object of another kind; `gateEq` is then untouched.
  if (!component || component->GetObjectKind() != kivo::eComponent) return false;
  std::vector<TWorkEntry<std::string>> work;
  for (std::size_t i = 1; i < partList.size(); ++i) {
    const TVELTCompPart& part = *partList[i];
    bool joined = false;
    for (auto& entry : work) {
      // A part with an empty swap group never joins, so each such part keeps a group of its own;
      // among several matching entries the first in creation order wins.
      if (!part.SwapGroup.empty() && EqualsIgnoringAsciiCase(entry.key, part.SwapGroup) &&
          SamePinGeometry(part, *entry.representative)) {
        entry.representative = &part;
        entry.parts += ',';
        entry.parts += FormatInt(static_cast<std::int64_t>(i));
        joined = true;
        break;
      }
    }
    // A new entry takes this part as key and representative, even when its swap group is empty.
    if (!joined) work.push_back({part.SwapGroup, FormatInt(static_cast<std::int64_t>(i)), &part});
  }
  gateEq.BaseName = FromHost(component->GetLibraryName());
  MakeGroups(work, gateEq.BaseName, gateEq);
  // True whenever the list has any part beyond entry 0.
  return !work.empty();
}

int CountPartPins(int part, const THandleList& objects) {
  int count = 0;
  for (kivo::ObjectHandle handle : objects) {
    kivo::Ref<kivo::ISch_Pin> pin = PinOf(handle);
    // Only the owner part is tested, so pins of every display mode are counted.
    if (pin && pin->GetOwnerPart() == part) ++count;
  }
  return count;
}

bool PartHasMatchingPin(kivo::ISch_Pin& q, int part, const THandleList& objects) {
  const kivo::TLocation lq = q.GetLocation();
  const kivo::Coord lengthQ = q.GetPinLength();
  const int typeQ = q.GetElectricalType();
  for (kivo::ObjectHandle handle : objects) {
    kivo::Ref<kivo::ISch_Pin> pin = PinOf(handle);
    if (!pin || pin->GetOwnerPart() != part) continue;
    const kivo::TLocation l = pin->GetLocation();
    // Orientation is not compared here, unlike in SamePinGeometry.
    if (l.X == lq.X && l.Y == lq.Y && pin->GetPinLength() == lengthQ && pin->GetElectricalType() == typeQ) return true;
  }
  return false;
}

bool PinFitsGroup(kivo::ISch_Component& component, const THandleList& objects, kivo::ISch_Pin& q,
                  const std::string& parts) {
  const int p = q.GetOwnerPart();
  const int n = CountPartPins(p, objects);
  const int partCount = PartCountOf(component);
  // Parts are tried from 1 to the host part count, Q's own part left out; a candidate must be
  // listed in `parts` and have exactly as many pins as Q's part.
  for (int i = 1; i <= partCount; ++i)
    if (i != p && PartListHolds(parts, i) && CountPartPins(i, objects) == n && PartHasMatchingPin(q, i, objects))
      return true;
  return false;
}

namespace {

// What the geometry builder reads of a pin, once.
struct TGeoPin {
  kivo::HostText key;
  int part = 0;
  kivo::TLocation location;
  kivo::Coord length = 0;
  int electricalType = 0;
};

// A pin's place, length and type within a part: PartHasMatchingPin's test.
struct TPinMatch {
  int part;
  kivo::Coord x, y, length;
  int electricalType;
  friend bool operator==(const TPinMatch&, const TPinMatch&) = default;
};

struct TPinMatchHash {
  std::size_t operator()(const TPinMatch& m) const {
    std::size_t h = std::hash<int>()(m.part);
    for (std::int64_t v :
         {std::int64_t{m.x}, std::int64_t{m.y}, std::int64_t{m.length}, std::int64_t{m.electricalType}})
      h ^= std::hash<std::int64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

// A group while the geometry builder runs, with its members as numbers.
struct TGeoEntry {
  kivo::HostText key;
  std::string parts;
  // The same part numbers as `parts`, for constant-time membership tests.
  std::unordered_set<int> members;
};

}  // namespace

bool BuildGateEqFromGeometry(kivo::ISch_Component* component, const THandleList* objects, TCompGateEq& gateEq) {
  // With objects but no pins, `work` stays empty and the result is false as well, though BaseName
  // is still set.
  if (!component || component->GetObjectKind() != kivo::eComponent || !objects || objects->empty()) return false;
  // Every pin is read once; the pin counts of the parts and the pins' places
  // are indexed, so each test gives the answer of a walk over all objects.
  std::vector<TGeoPin> pins;
  std::unordered_map<int, int> pinCount;
  std::unordered_set<TPinMatch, TPinMatchHash> places;
  for (kivo::ObjectHandle handle : *objects) {
    kivo::Ref<kivo::ISch_Pin> pin = PinOf(handle);
    if (!pin) continue;
    TGeoPin g;
    g.key = pin->GetPartSwapId();
    g.part = pin->GetOwnerPart();
    g.location = pin->GetLocation();
    g.length = pin->GetPinLength();
    g.electricalType = pin->GetElectricalType();
    ++pinCount[g.part];
    places.insert({g.part, g.location.X, g.location.Y, g.length, g.electricalType});
    pins.push_back(std::move(g));
  }
  // The host part count is only asked for when there are pins.
  const int partCount = pins.empty() ? 0 : PartCountOf(*component);
  auto countOf = [&](int part) {
    auto it = pinCount.find(part);
    return it == pinCount.end() ? 0 : it->second;
  };
  // PinFitsGroup: some other member part with as many pins has a matching pin.
  auto fits = [&](const TGeoPin& q, const TGeoEntry& entry) {
    const int n = countOf(q.part);
    // Members outside 1 .. part count are ignored, as PinFitsGroup's loop never reaches them; the
    // set's order does not matter since only a yes or no comes back.
    for (int i : entry.members)
      if (i >= 1 && i <= partCount && i != q.part && countOf(i) == n &&
          places.count({i, q.location.X, q.location.Y, q.length, q.electricalType}) != 0)
        return true;
    return false;
  };

  std::vector<TGeoEntry> work;
  // Key -> indexes into `work` of the entries made under that key, in creation order.
  std::unordered_map<kivo::HostText, std::vector<std::size_t>> byKey;
  for (const TGeoPin& q : pins) {
    bool placed = false;
    auto sameKey = byKey.find(q.key);
    if (sameKey != byKey.end()) {
      for (std::size_t index : sameKey->second) {
        TGeoEntry& entry = work[index];
        // Q's part is already in this entry, so no new entry is needed; the walk goes on, and the
        // part can still join a later entry of the same key.
        if (entry.members.count(q.part) != 0) {
          placed = true;
          continue;
        }
        // Positive ids join at once; an id reading as 0, as IntegerValue gives for "" and any
        // non-integer text, joins only through the fit test; a negative id never joins and starts
        // its own entry unless Q's part already sits in one.
        const int v = IntegerValue(FromHost(q.key));
        if (v > 0 || (v == 0 && fits(q, entry))) {
          entry.parts += ',';
          entry.parts += FormatInt(q.part);
          entry.members.insert(q.part);
          placed = true;
          break;
        }
      }
    }
    if (!placed) {
      // Example: pins of parts 1 and 2 with PartSwapId "3" give one entry "1,2"; a pin of part 3
      // with "-1" gets an entry "3" of its own.
      byKey[q.key].push_back(work.size());
      work.push_back({q.key, FormatInt(q.part), {q.part}});
    }
  }
  gateEq.BaseName = FromHost(component->GetLibraryName());
  MakeGroups(work, gateEq.BaseName, gateEq);
  return !work.empty();
}

}  // namespace morix

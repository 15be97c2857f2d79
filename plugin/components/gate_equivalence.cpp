#include "components/gate_equivalence.h"

#include <vector>

#include "format/names.h"
#include "format/numbers.h"
#include "host/host_text.h"
#include "host/sch_server.h"
#include "platform/ascii.h"

namespace morix {

namespace {

kivo::Ref<kivo::ISch_Pin> PinOf(kivo::ObjectHandle handle) { return kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(handle)); }

// A group while a builder runs: its key, its part-number list and (swap
// groups only) the part that joined it last.
template <class Key>
struct TWorkEntry {
  Key key;
  std::string parts;
  const TVELTCompPart* representative = nullptr;
};

// One TSymbolNamesEq per work entry, named after its position.
template <class Key>
void MakeGroups(const std::vector<TWorkEntry<Key>>& work, const std::string& base, TCompGateEq& gateEq) {
  for (std::size_t k = 0; k < work.size(); ++k) {
    auto names = std::make_unique<TSymbolNamesEq>();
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
  std::vector<bool> taken(b.Pins.size(), false);
  std::size_t takenCount = 0;
  for (const auto& pa : a.Pins) {
    kivo::Ref<kivo::ISch_Pin> pinA = PinOf(pa->PinHandle);
    for (std::size_t k = 0; k < b.Pins.size(); ++k) {
      if (taken[k]) continue;
      kivo::Ref<kivo::ISch_Pin> pinB = PinOf(b.Pins[k]->PinHandle);
      if (!pinA || !pinB) continue;
      const kivo::TLocation la = pinA->GetLocation();
      const kivo::TLocation lb = pinB->GetLocation();
      if (la.X == lb.X && la.Y == lb.Y && pinA->GetOrientation() == pinB->GetOrientation()) {
        taken[k] = true;
        ++takenCount;
        break;
      }
    }
  }
  return takenCount == b.Pins.size();
}

bool BuildGateEqFromSwapGroups(kivo::ISch_Component* component, const TPartList& partList, TCompGateEq& gateEq) {
  if (!component || component->GetObjectKind() != kivo::eComponent) return false;
  std::vector<TWorkEntry<std::string>> work;
  for (std::size_t i = 1; i < partList.size(); ++i) {
    const TVELTCompPart& part = *partList[i];
    bool joined = false;
    for (auto& entry : work) {
      if (!part.SwapGroup.empty() && EqualsIgnoringAsciiCase(entry.key, part.SwapGroup) &&
          SamePinGeometry(part, *entry.representative)) {
        entry.representative = &part;
        entry.parts += "," + FormatInt(static_cast<std::int64_t>(i));
        joined = true;
        break;
      }
    }
    if (!joined) work.push_back({part.SwapGroup, FormatInt(static_cast<std::int64_t>(i)), &part});
  }
  gateEq.BaseName = FromHost(component->GetLibraryName());
  MakeGroups(work, gateEq.BaseName, gateEq);
  return !work.empty();
}

int CountPartPins(int part, const THandleList& objects) {
  int count = 0;
  for (kivo::ObjectHandle handle : objects) {
    kivo::Ref<kivo::ISch_Pin> pin = PinOf(handle);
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
    if (l.X == lq.X && l.Y == lq.Y && pin->GetPinLength() == lengthQ && pin->GetElectricalType() == typeQ)
      return true;
  }
  return false;
}

bool PinFitsGroup(kivo::ISch_Component& component, const THandleList& objects, kivo::ISch_Pin& q,
                  const std::string& parts) {
  const int p = q.GetOwnerPart();
  const int n = CountPartPins(p, objects);
  const int partCount = component.GetPartCount();
  for (int i = 1; i <= partCount; ++i)
    if (i != p && PartListHolds(parts, i) && CountPartPins(i, objects) == n && PartHasMatchingPin(q, i, objects))
      return true;
  return false;
}

bool BuildGateEqFromGeometry(kivo::ISch_Component* component, const THandleList* objects, TCompGateEq& gateEq) {
  if (!component || component->GetObjectKind() != kivo::eComponent || !objects || objects->empty()) return false;
  std::vector<TWorkEntry<kivo::HostText>> work;
  for (kivo::ObjectHandle handle : *objects) {
    kivo::Ref<kivo::ISch_Pin> q = PinOf(handle);
    if (!q) continue;
    const kivo::HostText key = q->GetPartSwapId();
    const int p = q->GetOwnerPart();
    bool placed = false;
    for (auto& entry : work) {
      if (entry.key != key) continue;
      if (PartListHolds(entry.parts, p)) {
        placed = true;
        continue;
      }
      const int v = IntegerValue(FromHost(key));
      if (v > 0 || (v == 0 && PinFitsGroup(*component, *objects, *q, entry.parts))) {
        entry.parts += "," + FormatInt(p);
        placed = true;
        break;
      }
    }
    if (!placed) work.push_back({key, FormatInt(p), nullptr});
  }
  gateEq.BaseName = FromHost(component->GetLibraryName());
  MakeGroups(work, gateEq.BaseName, gateEq);
  return !work.empty();
}

}  // namespace morix

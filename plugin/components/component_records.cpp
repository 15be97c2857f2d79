/*
 * Gathers a component's pin data for its definition and symbol output. Library pins are read from
 * the host into TVELTCompPin records, held per part in a TPartList whose entry 0 holds the common
 * pins. CheckSwapData then validates each part's swap group and reorders swapped parts' pins into
 * matching order, and AssignPinNumbers numbers the pins and gives each swap group a gate number,
 * so the calls must run in that order. TPinListEx separately lists one display mode's pins, with
 * one wrapper per distinct pin place.
 */
#include "components/component_records.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "format/numbers.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "platform/ascii.h"
#include "writer/writer_state.h"

namespace morix {

namespace {

// The option that lets the pin walk see the pins of every part and mode.
constexpr int kAllPinsIteratorOption = 1;

// Runs `restore` and lets its failure leave only when nothing else is
// leaving already.
template <class Restore>
void RestoreQuietly(Restore&& restore) {
  // Failures while restoring are swallowed, so the exception that caused the restore is the one
  // that propagates.
  try {
    restore();
  } catch (...) {
  }
}

}  // namespace

int IntegerValue(std::string_view text) {
  if (text.empty()) return 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts no leading '+', so one is skipped by hand, and "+-5" is refused rather than
  // read as -5.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return 0;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // No digits, trailing characters or an int32 overflow all give 0: "12" gives 12, while "12a",
  // "+" and "99999999999" give 0.
  if (error != std::errc() || end != last) return 0;
  return value;
}

// Maps host electrical types to the pin-type codes that PinTypeKeyword names: input 0 gives 2, I/O
// 1 gives 4, output 2 gives 3, passive 4 gives 1, power 7 gives 10, and any unknown type gives 0,
// which has no keyword.
std::uint8_t PinTypeOfElectricalType(int electricalType) {
  switch (electricalType) {
    case 0:
      return 2;
    case 1:
      return 4;
    case 2:
      return 3;
    case 3:
      return 5;
    case 4:
      return 1;
    case 5:
      return 9;
    case 6:
      return 6;
    case 7:
      return 10;
    default:
      return 0;
  }
}

// ---- TVELTCompPart --------------------------------------------------------------

bool TVELTCompPart::CheckPartSwapGroup() {
  // An empty part passes and keeps its previous SwapGroup.
  if (Pins.empty()) return true;
  // The first pin's part swap id becomes the part's group; every pin must share that id and its
  // part number, and in a grouped part each pin needs a pin swap id.
  SwapGroup = Pins.front()->PartSwapId;
  const std::int32_t ref = Pins.front()->PartNum;
  for (const auto& pin : Pins) {
    if (!SwapGroup.empty() && pin->PinSwapId.empty()) return false;
    if (pin->PartSwapId != SwapGroup) return false;
    if (pin->PartNum != ref) return false;
  }
  return true;
}

bool TVELTCompPart::MatchSwappedPart(TVELTCompPart& second) const {
  if (SwapGroup.empty() || SwapGroup != second.SwapGroup) return false;
  if (Pins.size() != second.Pins.size()) return false;
  // Positions into second's pins still available, and the pairing found.
  std::vector<bool> taken(second.Pins.size(), false);
  std::vector<std::size_t> matched(Pins.size(), second.Pins.size());
  // Each of this part's pins claims the first unclaimed pin of `second` with the same pin swap id;
  // e.g. ids A,B against B,A give the matches 1,0.
  for (std::size_t i = 0; i < Pins.size(); ++i) {
    if (Pins[i]->PinSwapId.empty()) return false;
    for (std::size_t k = 0; k < second.Pins.size(); ++k) {
      if (!taken[k] && second.Pins[k]->PinSwapId == Pins[i]->PinSwapId) {
        taken[k] = true;
        matched[i] = k;
        break;
      }
    }
  }
  // Any pin without a partner fails the match before `second` is changed.
  for (std::size_t slot : matched)
    if (slot == second.Pins.size()) return false;
  // The pins of `second` are put in this part's order, so after numbering, equal positions carry
  // equal pin swap ids.
  std::vector<std::unique_ptr<TVELTCompPin>> reordered;
  reordered.reserve(matched.size());
  for (std::size_t slot : matched) reordered.push_back(std::move(second.Pins[slot]));
  second.Pins = std::move(reordered);
  return true;
}

void TVELTCompPart::NumberPartPins() {
  // Symbol pin numbers follow list order, starting from 1.
  for (std::size_t k = 0; k < Pins.size(); ++k) Pins[k]->SymPinNum = static_cast<std::int32_t>(k + 1);
}

// All pins of a part carry the same gate number, so the first pin speaks for the part; an empty
// part reads 0.
int TVELTCompPart::GetPartGateEq() const { return Pins.empty() ? 0 : Pins.front()->GateEq; }

void TVELTCompPart::SetPartGateEq(int value) {
  for (const auto& pin : Pins) pin->GateEq = value;
}

TPartList MakePartList(int partCount) {
  TPartList list;
  // The list has one entry per part plus entry 0 for common pins: a part count of 2 gives 3
  // entries, and a count of 0 or less still gives entry 0.
  const std::size_t entries = static_cast<std::size_t>(partCount > 0 ? partCount : 0) + 1;
  list.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) list.push_back(std::make_unique<TVELTCompPart>());
  return list;
}

// ---- Collecting from the host ----------------------------------------------------

THandleList CollectLibraryPins(kivo::ISch_Component& component) {
  THandleList handles;
  kivo::Ref<kivo::ISch_Document> owner = component.GetOwnerDocument();
  // Only components held in a schematic library are walked; any other component gives an empty
  // list.
  if (!owner || owner->GetObjectKind() != kivo::eSchLib) return handles;
  kivo::Ref<kivo::ISch_Lib> library = kivo::Query<kivo::ISch_Lib>(owner);
  if (!library) return handles;

  // Both display flags are forced on for the walk and restored afterwards, the pin flag first,
  // whether the walk ends normally or throws.
  const bool savedLibraryFlag = library->GetLibraryDisplayFlag();
  library->SetLibraryDisplayFlag(true);
  // The pin flag is restored only if reading it succeeded, since otherwise there is no saved value
  // to put back.
  bool haveSavedPinFlag = false;
  bool savedPinFlag = false;
  try {
    savedPinFlag = component.GetPinDisplayFlag();
    haveSavedPinFlag = true;
    component.SetPinDisplayFlag(true);
    // The all-pins option makes the walk return the pins of every part and display mode.
    ForEachObjectWithOption(
        component, kivo::KindBit(kivo::ePin), kAllPinsIteratorOption,
        [&](const kivo::Ref<kivo::ISch_BasicContainer>& pin) { handles.push_back(pin->GetHandle()); });
  } catch (...) {
    if (haveSavedPinFlag) RestoreQuietly([&] { component.SetPinDisplayFlag(savedPinFlag); });
    RestoreQuietly([&] { library->SetLibraryDisplayFlag(savedLibraryFlag); });
    throw;
  }
  // If restoring the pin flag throws, the library flag is still restored before rethrowing.
  try {
    component.SetPinDisplayFlag(savedPinFlag);
  } catch (...) {
    RestoreQuietly([&] { library->SetLibraryDisplayFlag(savedLibraryFlag); });
    throw;
  }
  library->SetLibraryDisplayFlag(savedLibraryFlag);
  return handles;
}

THandleList CollectComponentObjects(kivo::ISch_Component& component) {
  return CollectHandles(component, GraphicKinds());
}

int CountPartObjects(int partNum, int mode, const THandleList* objects) {
  // A null or empty list gives 0, and handles that no longer resolve to a graphical object are not
  // counted.
  if (!objects || objects->empty()) return 0;
  int count = 0;
  for (kivo::ObjectHandle handle : *objects) {
    kivo::Ref<kivo::ISch_GraphicalObject> object = kivo::Query<kivo::ISch_GraphicalObject>(ObjectFromHandle(handle));
    if (object && object->GetOwnerPart() == partNum && object->GetOwnerDisplayMode() == mode) ++count;
  }
  return count;
}

void CollectComponentPins(TPartList& partList, kivo::ISch_Component& component, bool reportStrayPins) {
  const THandleList handles = CollectLibraryPins(component);
  for (kivo::ObjectHandle handle : handles) {
    kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(handle));
    if (!pin) continue;
    auto record = std::make_unique<TVELTCompPin>();
    record->Designator = FromHost(pin->GetDesignator());
    record->PinName = FromHost(pin->GetName());
    const int owner = pin->GetOwnerPart();
    // A pin common to all parts gets part number 0 if it is a power pin and -1 otherwise; it still
    // goes to entry 0 of the list.
    if (owner != 0)
      record->PartNum = owner;
    else
      record->PartNum = pin->GetElectricalType() == 7 ? 0 : -1;
    record->PinType = PinTypeOfElectricalType(pin->GetElectricalType());
    record->PartSwapId = FromHost(pin->GetPartSwapId());
    // A part swap id of "0" counts as no swap group.
    if (record->PartSwapId == "0") record->PartSwapId.clear();
    record->PinSwapId = FromHost(pin->GetPinSwapId());
    record->PinHandle = pin->GetHandle();
    // With a part count of 2 the list has entries 0..2, so a pin of part 3 lands here; the warning
    // depends on the flag, but the pin is dropped either way.
    if (owner < 0 || static_cast<std::size_t>(owner) >= partList.size()) {
      // Decision: a pin of a part the component does not have stays out of
      // the part list (see docs/decisions.md).
      if (reportStrayPins)
        LogWarning("Pin [" + record->Designator + "] of component [" + FromHost(component.GetLibraryName()) +
                   "] belongs to part [" + FormatInt(owner) + "], which the component does not have");
      continue;
    }
    partList[static_cast<std::size_t>(owner)]->Pins.push_back(std::move(record));
  }
}

// Entry 0 is skipped, so common pins take no part in swapping. First every part must be consistent
// in itself, then each grouped part is matched against every later part of the same group, with
// group names compared ignoring ASCII case.
bool CheckSwapData(TPartList& partList) {
  for (std::size_t i = 1; i < partList.size(); ++i)
    if (!partList[i]->CheckPartSwapGroup()) return false;
  for (std::size_t i = 1; i < partList.size(); ++i) {
    if (partList[i]->SwapGroup.empty()) continue;
    // A later part can be reordered more than once, each time into the order of an earlier part of
    // its group.
    for (std::size_t j = i + 1; j < partList.size(); ++j)
      if (EqualsIgnoringAsciiCase(partList[j]->SwapGroup, partList[i]->SwapGroup) &&
          !partList[i]->MatchSwappedPart(*partList[j]))
        return false;
  }
  return true;
}

void AssignPinNumbers(TPartList& partList) {
  for (std::size_t i = 1; i < partList.size(); ++i) partList[i]->NumberPartPins();
  // Gate numbers are reset on every entry, entry 0 included, so common pins and parts without a
  // group keep 0.
  for (const auto& part : partList) part->SetPartGateEq(0);
  int next = 1;
  // Groups get numbers from 1 in the order they first appear, matched ignoring case; e.g. groups
  // G, G, none and H on parts 1..4 give 1, 1, 0 and 2.
  for (std::size_t i = 1; i < partList.size(); ++i) {
    // A nonzero gate number means an earlier part of the same group already claimed this part.
    if (partList[i]->SwapGroup.empty() || partList[i]->GetPartGateEq() != 0) continue;
    partList[i]->SetPartGateEq(next);
    for (std::size_t j = i + 1; j < partList.size(); ++j)
      if (EqualsIgnoringAsciiCase(partList[j]->SwapGroup, partList[i]->SwapGroup)) partList[j]->SetPartGateEq(next);
    ++next;
  }
}

// ---- TPinListEx ----------------------------------------------------------------

namespace {

// What the duplicate test compares of a pin.
struct TPinPlace {
  std::string Designator;
  kivo::TLocation Location;
  kivo::Coord Length = 0;
  int Orientation = 0;
  bool Hidden = false;
  kivo::HostText HiddenNetName;

  friend bool operator==(const TPinPlace&, const TPinPlace&) = default;
};

struct TPinPlaceHash {
  std::size_t operator()(const TPinPlace& p) const {
    std::size_t h = std::hash<std::string>()(p.Designator);
    // Each field's hash is folded into the designator's hash with the usual hash-combine step, so
    // places equal under operator== hash alike.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<kivo::Coord>()(p.Location.X));
    mix(std::hash<kivo::Coord>()(p.Location.Y));
    mix(std::hash<kivo::Coord>()(p.Length));
    mix(std::hash<int>()(p.Orientation));
    mix(std::hash<bool>()(p.Hidden));
    mix(std::hash<kivo::HostText>()(p.HiddenNetName));
    return h;
  }
};

TPinPlace PlaceOf(kivo::ISch_Pin& pin) {
  TPinPlace place;
  place.Designator = FromHost(pin.GetDesignator());
  place.Location = pin.GetLocation();
  place.Length = pin.GetPinLength();
  place.Orientation = pin.GetOrientation();
  place.Hidden = pin.GetHiddenFlag();
  place.HiddenNetName = pin.GetHiddenNetName();
  return place;
}

}  // namespace

TPinListEx::TPinListEx(kivo::Ref<kivo::ISch_Component> component, std::uint8_t displayMode)
    : Component(std::move(component)), DisplayMode(displayMode) {
  // The list is filled once, during construction.
  Collect();
}

void TPinListEx::Collect() {
  // A null component leaves the list empty.
  if (!Component) return;
  // The wrappers collected so far by their pin's place, which gives the
  // answer of a walk over the whole list: a pin equal to a collected one is
  // dropped, so each place has one wrapper.
  std::unordered_map<TPinPlace, TPinWrapper*, TPinPlaceHash> byPlace;
  // The walk sets no iterator option, so it sees only the pins the host walks by default; pins of
  // other display modes are then filtered out.
  ForEachObject(*Component, kivo::KindBit(kivo::ePin), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(object);
    if (!pin || pin->GetOwnerDisplayMode() != DisplayMode) return;
    TPinPlace place = PlaceOf(*pin);
    auto equal = byPlace.find(place);
    if (equal != byPlace.end()) {
      // The earlier pin at the same place is flagged Skip and the later pin gets no wrapper, so a
      // doubled pin ends up as one skipped entry.
      equal->second->Skip = true;
      return;
    }
    auto wrapper = std::make_unique<TPinWrapper>();
    wrapper->PinHandle = pin->GetHandle();
    // A hidden power pin common to all parts that is tied to a named hidden net starts out
    // skipped.
    wrapper->Skip = pin->GetHiddenFlag() && !pin->GetHiddenNetName().empty() && pin->GetElectricalType() == 7 &&
                    pin->GetOwnerPart() == 0;
    TPinWrapper* added = wrapper.get();
    // Wrappers are stored under the pin's designator in walk order; the map keeps a raw pointer,
    // which stays valid while Pins owns the wrapper.
    Pins.Add(place.Designator, std::move(wrapper));
    byPlace.emplace(std::move(place), added);
  });
}

kivo::ObjectHandle TPinListEx::PinHandleAt(int index) const {
  const TPinWrapper* wrapper = WrapperAt(index);
  return wrapper ? wrapper->PinHandle : 0;
}

TPinWrapper* TPinListEx::WrapperAt(int index) const {
  // An out-of-range index gives null, which PinHandleAt turns into handle 0 and OwnerPartAt into
  // -1.
  if (index < 0 || index >= Count()) return nullptr;
  return Pins.Objects(static_cast<std::size_t>(index));
}

int TPinListEx::OwnerPartAt(int index) const {
  const TPinWrapper* wrapper = WrapperAt(index);
  if (!wrapper) return -1;
  // A handle that no longer resolves to a pin also gives -1.
  kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(wrapper->PinHandle));
  return pin ? pin->GetOwnerPart() : -1;
}

}  // namespace morix

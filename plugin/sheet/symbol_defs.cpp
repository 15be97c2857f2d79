/*
 * Writes a component's symbol definitions, one per display mode and part, each holding pins,
 * drawing and attributes. WriteComponentSymbols first builds gate-equivalence data: from swap
 * groups when a multi-part component's swap data checks out, from geometry otherwise. WriteSymbols
 * then walks modes and parts, reading the graphic objects once into TSymbolObjects and each mode's
 * pins at most once into TModePins. Written symbol names, alternate-mode flags and gate groups go
 * into the shared writer state, and the last two are stored even when a host call throws.
 * PinNumber in the writer state is set to 1 before and after each symbol's pins.
 */
#include "sheet/symbol_defs.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "components/gate_equivalence.h"
#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/string_list.h"
#include "host/component_counts.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "sheet/graphic_converters.h"
#include "sheet/object_dispatch.h"

namespace morix {

namespace {

// PinNumber back at 1 however the pins of a symbol end.
class TPinNumberReset {
 public:
  // Set on construction too, so the first pin of a symbol starts from 1 whatever an earlier writer
  // left in PinNumber.
  explicit TPinNumberReset(TSchWriterState& w) : w_(w) { w_.PinNumber = 1; }
  TPinNumberReset(const TPinNumberReset&) = delete;
  TPinNumberReset& operator=(const TPinNumberReset&) = delete;
  ~TPinNumberReset() { w_.PinNumber = 1; }

 private:
  TSchWriterState& w_;
};

// The pins of one display mode, read once for all the symbols of the mode:
// the common pins whose swap ids put them into every symbol, and each pin's
// owner part.
class TModePins {
 public:
  TModePins(kivo::ISch_Component& component, int mode)
      : pins_(kivo::Ref<kivo::ISch_Component>(&component), static_cast<std::uint8_t>(mode)) {
    owners_.reserve(static_cast<std::size_t>(pins_.Count()));
    // Owner parts are cached in a vector parallel to the pin list, so Write's per-part filter and
    // the common-pin scan compare against the cache.
    for (int k = 0; k < pins_.Count(); ++k) owners_.push_back(pins_.OwnerPartAt(k));
    // A pin is common only when its owner part is 0, its pin swap id is a positive integer and its
    // part swap id is non-empty and equal to 0; e.g. owner 0, pin swap "3", part swap "0"
    // qualifies, while part swap "" or "1" does not.
    for (int k = 0; k < pins_.Count(); ++k) {
      if (owners_[static_cast<std::size_t>(k)] != 0) continue;
      const kivo::ObjectHandle handle = pins_.PinHandleAt(k);
      kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(handle));
      if (!pin || IntegerValue(FromHost(pin->GetPinSwapId())) <= 0) continue;
      const std::string partSwapId = FromHost(pin->GetPartSwapId());
      if (partSwapId.empty() || IntegerValue(partSwapId) != 0) continue;
      common_.push_back(handle);
    }
  }

  // The qualifying common pins, then the part's own pins not marked Skip,
  // numbered from 1.
  void Write(TSchWriterState& w, int partNum) const {
    // Restores PinNumber on scope exit as well, so it is 1 afterwards even when a conversion
    // throws.
    TPinNumberReset reset(w);
    // Common pins are converted before the part's own, in every part's symbol of the mode.
    for (kivo::ObjectHandle handle : common_) ConvertObject(w, handle);
    for (int k = 0; k < pins_.Count(); ++k)
      if (owners_[static_cast<std::size_t>(k)] == partNum && !pins_.WrapperAt(k)->Skip)
        ConvertObject(w, pins_.PinHandleAt(k));
  }

 private:
  TPinListEx pins_;
  std::vector<int> owners_;
  std::vector<kivo::ObjectHandle> common_;
};

// The component's graphic objects with their kind, owner part and display
// mode, read once, and the positions of the objects of each part and mode.
class TSymbolObjects {
 public:
  explicit TSymbolObjects(const THandleList& handles) {
    for (kivo::ObjectHandle handle : handles) {
      kivo::Ref<kivo::ISch_GraphicalObject> object = kivo::Query<kivo::ISch_GraphicalObject>(ObjectFromHandle(handle));
      if (!object) continue;
      const int kind = object->GetObjectKind();
      const int part = object->GetOwnerPart();
      const int mode = object->GetOwnerDisplayMode();
      // The index is taken before push_back, so it is the entry's position in objects_ and each
      // bucket holds ascending indices in the component's order.
      byPartAndMode_[Key(part, mode)].push_back(objects_.size());
      objects_.push_back({object, kind});
    }
  }

  // The objects owned by exactly `part` in `mode`.
  int Count(int part, int mode) const { return static_cast<int>(Bucket(part, mode).size()); }

  // The drawing of the symbol of `part` in `mode`: the objects of that part
  // or common to all parts, in the component's order, without the designator,
  // parameters and pins.
  template <class Visit>
  void ForEachDrawingObject(int part, int mode, Visit&& visit) const {
    const std::vector<std::size_t>& own = Bucket(part, mode);
    // For part 0 the own bucket already is the common bucket, so merging it again would visit each
    // object twice.
    const std::vector<std::size_t>& common = part == 0 ? kNone : Bucket(0, mode);
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < own.size() || b < common.size()) {
      // Two-way merge of ascending index lists keeps the component's order; e.g. own {2,7} and
      // common {0,5} visit 0, 2, 5, 7.
      const std::size_t next = b >= common.size() || (a < own.size() && own[a] < common[b]) ? own[a++] : common[b++];
      const TEntry& entry = objects_[next];
      // Designator, parameters and pins are skipped here because the pins come from TModePins and
      // the attributes from WriteSymbolAttributes.
      if (entry.kind == kivo::eDesignator || entry.kind == kivo::eParameter || entry.kind == kivo::ePin) continue;
      visit(entry.object.get());
    }
  }

 private:
  struct TEntry {
    kivo::Ref<kivo::ISch_GraphicalObject> object;
    int kind;
  };
  static std::uint64_t Key(int part, int mode) {
    // Part in the high 32 bits and mode in the low; casting through uint32_t keeps a negative mode
    // from sign-extending over the part.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(part)) << 32) | static_cast<std::uint32_t>(mode);
  }
  const std::vector<std::size_t>& Bucket(int part, int mode) const {
    auto it = byPartAndMode_.find(Key(part, mode));
    return it == byPartAndMode_.end() ? kNone : it->second;
  }

  // Shared empty bucket returned for missing keys, so Bucket stays const and never inserts into
  // the map.
  static inline const std::vector<std::size_t> kNone{};
  std::vector<TEntry> objects_;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> byPartAndMode_;
};

// The symbols of one component, mode by mode and part by part.
void WriteSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component, int partCount,
                  const THandleList& handles, bool haveGateEq, TCompGateEq& gateEq, TAltModes& altModes) {
  const TSymbolObjects objects(handles);
  const int modeCount = DisplayModeCountOf(component);
  for (int mode = 0; mode < modeCount; ++mode) {
    // Pins are read at the first part of the mode that writes a symbol and reused for later parts;
    // a mode whose parts are all skipped never reads them.
    std::optional<TModePins> pins;
    for (int part = 1; part <= partCount; ++part) {
      // Common part-0 objects alone do not make a symbol: a part needs objects of its own in the
      // mode.
      if (objects.Count(part, mode) == 0) {
        LogWarning("No data found for DisplayMode [" + ModeName(mode) + "] & PartNum [" + FormatInt(part) + "]");
        continue;
      }
      if (haveGateEq) {
        // A part that shares an already written symbol writes nothing.
        if (gateEq.IsSymbolWritten(part, mode)) continue;
        gateEq.MarkSymbolWritten(part, mode);
      }
      if (mode == 1) altModes.HasIeee = true;
      if (mode == 2) altModes.HasDeMorgan = true;
      if (mode > kMaxExportedMode) {
        LogWarning("Only 3 display modes can be exported to Velt. The display mode Mode[" + FormatInt(mode) +
                   "] will not be exported.");
        // Ends this mode's parts after one warning; the outer loop still goes on to later modes,
        // which warn the same way.
        break;
      }
      // Without gate groups the name is the component name, an underscore, the part number and the
      // mode suffix, cut to 30 characters; e.g. "U" part 2 gives "U_2" followed by the mode's
      // suffix.
      const std::string symbolName =
          BlanksToUnderscores(haveGateEq ? gateEq.GetSymbolName(part, mode)
                                         : ShortenName(name + "_" + FormatInt(part) + ModeSuffix(mode), 30));
      if (symbolName != name)
        LogWarning("Symbol name [" + name + "], mode [" + ModeName(mode) + "], part [" + FormatInt(part) +
                   "] changed to [" + symbolName + "]");
      // Escaped once and passed as pre-escaped to both lines; the escaped form is what
      // WrittenSymbolNames records.
      const std::string escaped = EscapeQuoted(symbolName);
      w.Out.PutLine("  (symbolDef " + Quoted(escaped, TQuoting::PreEscaped));
      w.Out.PutLine("    (originalName " + Quoted(escaped, TQuoting::PreEscaped) + ")");
      w.WrittenSymbolNames.Add(escaped);
      if (!pins) pins.emplace(component, mode);
      pins->Write(w, part);
      objects.ForEachDrawingObject(part, mode, [&](kivo::ISch_GraphicalObject* object) { ConvertObject(w, object); });
      WriteSymbolAttributes(w, name, component);
      w.Out.PutLine("  )");
    }
  }
}

}  // namespace

void WriteComponentSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component) {
  // Heap-held so store can move them into the writer's lists; gateEq is reset after the move.
  auto altModes = std::make_unique<TAltModes>();
  auto gateEq = std::make_unique<TCompGateEq>();
  bool haveGateEq = false;
  TPartList partList;
  // Stores what was learnt about the component, whether the symbols were
  // all written or a host call failed.
  auto store = [&] {
    partList.clear();
    // Gate groups are kept under `name` only when a builder succeeded; alternate modes are always
    // kept, under the component's library name.
    if (haveGateEq) w.GateEqByComponent.Add(name, std::move(gateEq));
    gateEq.reset();
    w.AltModesByComponent.Add(FromHost(component.GetLibraryName()), std::move(altModes));
  };
  try {
    // At least one part, so a component reporting 0 parts still writes part 1.
    const int partCount = std::max(PartCountOf(component), 1);
    const THandleList objects = CollectComponentObjects(component);
    bool swapOk = false;
    // Swap data is collected and checked only for multi-part components; otherwise geometry
    // decides the gate groups.
    if (partCount > 1) {
      partList = MakePartList(PartCountOf(component));
      CollectComponentPins(partList, component);
      swapOk = CheckSwapData(partList);
    }
    haveGateEq = swapOk ? BuildGateEqFromSwapGroups(&component, partList, *gateEq)
                        : BuildGateEqFromGeometry(&component, &objects, *gateEq);
    WriteSymbols(w, name, component, partCount, objects, haveGateEq, *gateEq, *altModes);
  } catch (...) {
    // Partial results are stored before rethrowing; a failure inside store is swallowed so the
    // original exception propagates.
    try {
      store();
    } catch (...) {
      // The failure that ended the symbols is the one to report.
    }
    throw;
  }
  // Reached only when no exception was thrown, so store runs exactly once on either path.
  store();
}

void WriteSymbolPins(TSchWriterState& w, kivo::ISch_Component& component, int partNum, int mode) {
  TModePins(component, mode).Write(w, partNum);
}

void WriteSymbolAttributes(TSchWriterState& w, const std::string& /*name*/, kivo::ISch_Component& component) {
  // Sorted, case-insensitive list of names already used, so UniqueName treats "value" as clashing
  // with an earlier "Value".
  TStringList names(TListOrder::Sorted, TListCase::Insensitive);
  kivo::Ref<kivo::ISch_Parameter> designator = component.GetDesignatorObject();
  // A designator object of another kind is treated as missing: RefDes then goes at the origin,
  // lower-left.
  if (designator && designator->GetObjectKind() == kivo::eDesignator) {
    const kivo::TLocation l = designator->GetLocation();
    w.Out.WriteAttr("RefDes", "", kPartStyle, l.X, l.Y, HostJustifyToIndex(designator->GetJustification()), true);
  } else {
    w.Out.WriteAttr("RefDes", "", kPartStyle, 0, 0, kLowerLeft, true);
  }
  kivo::Ref<kivo::ISch_Parameter> comment = component.GetCommentObject();
  kivo::ObjectHandle commentHandle = 0;
  if (comment && comment->GetObjectKind() == kivo::eParameter) {
    const kivo::TLocation l = comment->GetLocation();
    w.Out.WriteAttr("Type", "", kPartStyle, l.X, l.Y, HostJustifyToIndex(comment->GetJustification()), false);
  } else {
    w.Out.WriteAttr("Type", "", kPartStyle, 0, 0, kLowerLeft, false);
  }
  // The handle is taken whenever a comment object exists, even of another kind, so that object is
  // still left out of the hidden attributes.
  if (comment) commentHandle = comment->GetHandle();
  for (kivo::ObjectHandle handle : CollectComponentParameters(component)) {
    kivo::Ref<kivo::ISch_Parameter> parameter = kivo::Query<kivo::ISch_Parameter>(ObjectFromHandle(handle));
    if (!parameter || (comment && handle == commentHandle)) continue;
    // Made unique against the names so far and then added, so a third "Value" gets a different
    // suffix from the second.
    const std::string attrName = UniqueName(FromHost(parameter->GetName()), &names);
    w.Out.WriteHiddenAttr(attrName, FromHost(parameter->GetText()));
    names.Add(attrName);
  }
}

THandleList CollectComponentParameters(kivo::ISch_Component& component) {
  return CollectHandles(component, kivo::KindBit(kivo::eParameter));
}

}  // namespace morix

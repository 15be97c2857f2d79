#include "sheet/symbol_defs.h"

#include <algorithm>
#include <memory>

#include "components/gate_equivalence.h"
#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/string_list.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "sheet/graphic_converters.h"
#include "sheet/object_dispatch.h"

namespace morix {

namespace {

std::string BlanksToUnderscores(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

// PinNumber back at 1 however the pins of a symbol end.
class TPinNumberReset {
 public:
  explicit TPinNumberReset(TSchWriterState& w) : w_(w) { w_.PinNumber = 1; }
  TPinNumberReset(const TPinNumberReset&) = delete;
  TPinNumberReset& operator=(const TPinNumberReset&) = delete;
  ~TPinNumberReset() { w_.PinNumber = 1; }

 private:
  TSchWriterState& w_;
};

// The symbols of one component, mode by mode and part by part.
void WriteSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component, int partCount,
                  const THandleList& objects, bool haveGateEq, TCompGateEq& gateEq, TAltModes& altModes) {
  const int modeCount = component.GetDisplayModeCount();
  for (int mode = 0; mode < modeCount; ++mode) {
    for (int part = 1; part <= partCount; ++part) {
      if (CountPartObjects(part, mode, &objects) == 0) {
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
        break;
      }
      const std::string symbolName = BlanksToUnderscores(
          haveGateEq ? gateEq.GetSymbolName(part, mode)
                     : ShortenName(name + "_" + FormatInt(part) + ModeSuffix(mode), 30));
      if (symbolName != name)
        LogWarning("Symbol name [" + name + "], mode [" + ModeName(mode) + "], part [" + FormatInt(part) +
                   "] changed to [" + symbolName + "]");
      const std::string escaped = EscapeQuoted(symbolName);
      w.Out.PutLine("  (symbolDef " + Quoted(escaped, TQuoting::PreEscaped));
      w.Out.PutLine("    (originalName " + Quoted(escaped, TQuoting::PreEscaped) + ")");
      w.WrittenSymbolNames.Add(escaped);
      WriteSymbolPins(w, component, part, mode);
      for (kivo::ObjectHandle handle : objects) {
        kivo::Ref<kivo::ISch_GraphicalObject> object =
            kivo::Query<kivo::ISch_GraphicalObject>(ObjectFromHandle(handle));
        if (!object) continue;
        const int kind = object->GetObjectKind();
        if (kind == kivo::eDesignator || kind == kivo::eParameter) continue;
        if (object->GetOwnerDisplayMode() != mode) continue;
        const int owner = object->GetOwnerPart();
        if (owner != part && owner != 0) continue;
        if (kind == kivo::ePin) continue;
        ConvertObject(w, object.get());
      }
      WriteSymbolAttributes(w, name, component);
      w.Out.PutLine("  )");
    }
  }
}

}  // namespace

void WriteComponentSymbols(TSchWriterState& w, const std::string& name, kivo::ISch_Component& component) {
  auto altModes = std::make_unique<TAltModes>();
  auto gateEq = std::make_unique<TCompGateEq>();
  bool haveGateEq = false;
  TPartList partList;
  // Stores what was learnt about the component, whether the symbols were
  // all written or a host call failed.
  auto store = [&] {
    partList.clear();
    if (haveGateEq) w.GateEqByComponent.Add(name, std::move(gateEq));
    gateEq.reset();
    w.AltModesByComponent.Add(FromHost(component.GetLibraryName()), std::move(altModes));
  };
  try {
    const int partCount = std::max(component.GetPartCount(), 1);
    const THandleList objects = CollectComponentObjects(component);
    bool swapOk = false;
    if (partCount > 1) {
      partList = MakePartList(component.GetPartCount());
      CollectComponentPins(partList, component);
      swapOk = CheckSwapData(partList);
    }
    haveGateEq = swapOk ? BuildGateEqFromSwapGroups(&component, partList, *gateEq)
                        : BuildGateEqFromGeometry(&component, &objects, *gateEq);
    WriteSymbols(w, name, component, partCount, objects, haveGateEq, *gateEq, *altModes);
  } catch (...) {
    try {
      store();
    } catch (...) {
      // The failure that ended the symbols is the one to report.
    }
    throw;
  }
  store();
}

void WriteSymbolPins(TSchWriterState& w, kivo::ISch_Component& component, int partNum, int mode) {
  TPinNumberReset reset(w);
  const TPinListEx pins(kivo::Ref<kivo::ISch_Component>(&component), static_cast<std::uint8_t>(mode));
  // Common pins that carry swap data of the common kind first ...
  for (int k = 0; k < pins.Count(); ++k) {
    if (pins.OwnerPartAt(k) != 0) continue;
    const kivo::ObjectHandle handle = pins.PinHandleAt(k);
    kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(handle));
    if (!pin || IntegerValue(FromHost(pin->GetPinSwapId())) <= 0) continue;
    const std::string partSwapId = FromHost(pin->GetPartSwapId());
    if (partSwapId.empty() || IntegerValue(partSwapId) != 0) continue;
    ConvertObject(w, handle);
  }
  // ... then the part's own pins.
  for (int k = 0; k < pins.Count(); ++k)
    if (pins.OwnerPartAt(k) == partNum && !pins.WrapperAt(k)->Skip) ConvertObject(w, pins.PinHandleAt(k));
}

void WriteSymbolAttributes(TSchWriterState& w, const std::string& /*name*/, kivo::ISch_Component& component) {
  TStringList names(TListOrder::Sorted, TListCase::Insensitive);
  kivo::Ref<kivo::ISch_Parameter> designator = component.GetDesignatorObject();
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
  if (comment) commentHandle = comment->GetHandle();
  for (kivo::ObjectHandle handle : CollectComponentParameters(component)) {
    kivo::Ref<kivo::ISch_Parameter> parameter = kivo::Query<kivo::ISch_Parameter>(ObjectFromHandle(handle));
    if (!parameter || (comment && handle == commentHandle)) continue;
    const std::string attrName = UniqueName(FromHost(parameter->GetName()), &names);
    w.Out.WriteHiddenAttr(attrName, FromHost(parameter->GetText()));
    names.Add(attrName);
  }
}

THandleList CollectComponentParameters(kivo::ISch_Component& component) {
  return CollectHandles(component, kivo::KindBit(kivo::eParameter));
}

}  // namespace morix

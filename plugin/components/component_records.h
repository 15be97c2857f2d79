// The records of one component while it is written: its parts with
// their pins and swap data, the pin numbers and gate numbers its component
// definition writes, and the pins of one display mode as a symbol holds them.
// The alternate-mode record TAltModes lives in writer/writer_state.h, with the
// writer lists that keep it.
//
// Every host call that fails raises; the operations report nothing
// themselves, except a pin whose owner part the component does not have (see
// CollectComponentPins).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/string_list.h"
#include "kivo/sch.h"

namespace morix {

// A list of host object handles, in the host's order.
using THandleList = std::vector<kivo::ObjectHandle>;

// The integer a text reads as: an optional sign and decimal digits, the whole
// text, within 32 bits; 0 for anything else ("", "x1", "1.5", " 2").
int IntegerValue(std::string_view text);

// Host electrical type -> pin type code: 0 Input 2, 1 I/O 4, 2 Output 3,
// 3 open collector 5, 4 Passive 1, 5 hi-Z 9, 6 open emitter 6, 7 Power 10;
// any other 0.
std::uint8_t PinTypeOfElectricalType(int electricalType);

// One pin of a component as the component definition sees it.
class TVELTCompPin {
 public:
  std::string PinSwapId;
  std::string PartSwapId;  // empty when the host says "0"
  std::string Designator;
  std::string PinName;
  std::int32_t PartNum = 0;    // owner part; for part 0: 0 for power pins, else -1
  std::int32_t SymPinNum = 0;  // 1-based position in its part; 0 in entry 0
  std::int32_t GateEq = 0;
  std::int32_t PinEq = 0;  // always 0
  std::uint8_t PinType = 0;
  kivo::ObjectHandle PinHandle = 0;
};

// One part (gate) of a component with its pins.
class TVELTCompPart {
 public:
  // The PartSwapId of the first pin, once CheckPartSwapGroup ran.
  std::string SwapGroup;
  std::vector<std::unique_ptr<TVELTCompPin>> Pins;

  // Takes the swap group from the first pin; false when the pins disagree
  // (a pin without PinSwapId in a group, another PartSwapId or PartNum).
  bool CheckPartSwapGroup();
  // Re-orders `second`'s pins so that its k-th pin has the PinSwapId of this
  // part's k-th pin; false, with `second` unchanged, when they cannot pair up.
  bool MatchSwappedPart(TVELTCompPart& second) const;
  // SymPinNum 1, 2, 3 ... in list order.
  void NumberPartPins();
  // The first pin's GateEq; 0 without pins.
  int GetPartGateEq() const;
  void SetPartGateEq(int value);
};

// Entry n holds the pins of host owner part n; entry 0 the common pins.
using TPartList = std::vector<std::unique_ptr<TVELTCompPart>>;
// partCount + 1 empty parts (one, entry 0, for a count of 0 or less).
TPartList MakePartList(int partCount);

// The pins of a component that sits in a schematic library document (none
// for any other component).  The library's and the component's display flags
// are set while the pins are walked and restored afterwards, also when the
// walk fails.
THandleList CollectLibraryPins(kivo::ISch_Component& component);
// The handles of all the component's child graphic objects.
THandleList CollectComponentObjects(kivo::ISch_Component& component);
// The objects owned by exactly part `partNum` in display mode `mode`.
int CountPartObjects(int partNum, int mode, const THandleList* objects);
// Fills the part list with the component's library pins.  A pin whose owner
// part is negative or beyond the list is left out; with `reportStrayPins` the
// log gets a warning for it.
void CollectComponentPins(TPartList& partList, kivo::ISch_Component& component, bool reportStrayPins = false);
// Checks every part's swap group and pairs up the parts of equal groups;
// re-orderings made before a failure stay.
bool CheckSwapData(TPartList& partList);
// Symbol pin numbers and gate equivalence numbers of every pin.
void AssignPinNumbers(TPartList& partList);

// One collected symbol pin.
struct TPinWrapper {
  kivo::ObjectHandle PinHandle = 0;
  bool Skip = false;
};

// The pins of one component for one display mode, duplicates dropped.
class TPinListEx {
 public:
  TPinListEx(kivo::Ref<kivo::ISch_Component> component, std::uint8_t displayMode);
  TPinListEx(const TPinListEx&) = delete;
  TPinListEx& operator=(const TPinListEx&) = delete;

  kivo::Ref<kivo::ISch_Component> Component;
  std::uint8_t DisplayMode;
  // String: the pin's designator; object: its wrapper.
  TObjectList<TPinWrapper> Pins{TListOrder::Insertion, TListCase::Sensitive};

  int Count() const { return static_cast<int>(Pins.Count()); }
  // 0 outside 0 .. Count - 1.
  kivo::ObjectHandle PinHandleAt(int index) const;
  // None outside 0 .. Count - 1.
  TPinWrapper* WrapperAt(int index) const;
  // The pin's owner part; -1 outside the list or when the handle is no pin.
  int OwnerPartAt(int index) const;

 private:
  void Collect();
};

}  // namespace morix

/*
 * Writes the footprint block of a component definition. The first current footprint model link
 * gives the pattern name and, through ParsePadPinMap, the pad-to-pin entries. When the map text
 * does not parse, the pads are numbered 1, 2, ... over the pins the caller passes, using the
 * writer's shared PinNumber counter.
 */
#include "components/pad_map.h"

#include <algorithm>
#include <memory>

#include "format/names.h"
#include "format/numbers.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "platform/ascii.h"

namespace morix {

namespace {

bool HasAsciiLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string PadLine(int padNum, const std::string& pinRef) {
  return "        (padNum  " + FormatInt(padNum) + ") (compPinRef " + Quoted(pinRef, TQuoting::Verbatim) + ")";
}

}  // namespace

THandleList CollectModelLinks(kivo::ISch_Component& component) {
  return CollectHandles(component, kivo::KindBit(kivo::eModelLink));
}

bool ParsePadPinMap(const std::string& text, TPadPinMapList* map, int& maxPad) {
  // `maxPad` is a running maximum that starts from the caller's value; a rejected text leaves it
  // and `map` unchanged.
  if (HasAsciiLetter(text) || !map) return false;
  std::string rest = text;
  int count = 0;
  // Positions below count from 1, as the map text is described; 0 stands for
  // "not found".
  for (std::size_t open = rest.find('('); open != std::string::npos; open = rest.find('(')) {
    const std::size_t a = open + 1;
    const std::size_t close = rest.find(')');
    const std::size_t b = close == std::string::npos ? 0 : close + 1;
    // Example: rest "(1:3),(2:1)" gives open 0, a 1, close 4, b 5 and inner "1:3", the text
    // between the brackets; no ")" or a ")" before the "(" gives an empty inner.
    const std::string inner = b >= a + 2 ? rest.substr(a, b - a - 1) : std::string();
    const std::size_t colon = inner.find(':');
    const std::size_t c = colon == std::string::npos ? 0 : colon + 1;
    const std::string left = c > 1 ? inner.substr(0, c - 1) : std::string();
    // Text before the colon is the pin and text after it the pad; without a colon the whole inner
    // is the pad and the pin is empty, e.g. "1:3" gives pin "1", pad 3.
    const std::string right = c == 0 ? inner : inner.substr(c);
    const int value = IntegerValue(right);
    ++count;
    auto entry = std::make_unique<TPadPinMap>();
    entry->PadNum = value;
    entry->PinRef = left;
    map->Add(FormatInt(count), std::move(entry));
    // The ")" and the separator after it go; without a ")" the first
    // character does.
    const std::size_t from = b + 1;
    // In the example from is 6, so rest becomes "(2:1)"; the loop ends once no "(" remains.
    rest = from < rest.size() ? rest.substr(from) : std::string();
    if (value > maxPad) maxPad = value;
  }
  // In the example maxPad 3 exceeds the 2 entries, so the pads become 1 and 2 in place of 3 and 1.
  if (maxPad > count)
    for (std::size_t i = 0; i < map->Count(); ++i) map->Objects(i)->PadNum = static_cast<std::int32_t>(i + 1);
  return true;
}

void WriteAttachedPattern(TSchWriterState& w, kivo::ISch_Component& component, const THandleList& pinHandles) {
  const THandleList links = CollectModelLinks(component);
  std::string pattern;
  kivo::Ref<kivo::ISch_ModelLink> chosen;
  for (kivo::ObjectHandle handle : links) {
    kivo::Ref<kivo::ISch_ModelLink> link = kivo::Query<kivo::ISch_ModelLink>(ObjectFromHandle(handle));
    if (!link) continue;
    const std::string kind = FromHost(link->GetModelKind());
    // Only a current link of one of these two kinds counts, and the first such link in child order
    // wins.
    if ((kind == "PCBLIB" || kind == "VELTLIB") && link->GetIsCurrent()) {
      pattern = ShortenName(FromHost(link->GetModelName()), 30);
      chosen = link;
      break;
    }
  }
  // Also returns when the chosen link's model name is empty.
  if (pattern.empty()) return;

  const std::size_t numPins = pinHandles.size();
  TPadPinMapList map;
  int maxPad = 0;
  const bool ok = ParsePadPinMap(FromHost(chosen->GetPinMapText()), &map, maxPad);
  std::string head = "    (attachedPattern (patternNum 1) (patternName ";
  head += Quoted(AsciiUpperCase(EscapeQuoted(pattern)), TQuoting::PreEscaped);
  head += ")\r\n      (numPads " + FormatInt(static_cast<std::int64_t>(numPins)) + ")\r\n      (padPinMap";
  w.Out.PutLine(head);
  if (ok) {
    // At most one line per pin: map entries beyond the pin count are dropped, and a parsed empty
    // map writes no pad lines.
    for (std::size_t i = 0; i < map.Count() && i < numPins; ++i)
      w.Out.PutLine(PadLine(map.Objects(i)->PadNum, map.Objects(i)->PinRef));
  } else {
    // PinNumber is shared writer state and is left at one past the last pad written; handles that
    // are no pin take no number.
    w.PinNumber = 1;
    for (kivo::ObjectHandle handle : pinHandles) {
      kivo::Ref<kivo::ISch_Pin> pin = kivo::Query<kivo::ISch_Pin>(ObjectFromHandle(handle));
      if (!pin) continue;
      w.Out.PutLine(PadLine(w.PinNumber, FromHost(pin->GetDesignator())));
      ++w.PinNumber;
    }
  }
  w.Out.PutLine("      )\r\n    )");
}

}  // namespace morix

// A component's part and display-mode counts as the writers read them.
//
// The writers walk the parts and modes one by one, with a line, a symbol or a
// list entry for each.  A count beyond any real component's is a broken host
// answer: it ends the export like a failing host call, where walking it would
// not end or would run out of memory.
#pragma once

#include <string>

#include "kivo/sch.h"

namespace morix {

constexpr int kMaxComponentCount = 65535;

namespace detail {
inline int CheckedCount(int count, const char* what) {
  if (count > kMaxComponentCount)
    throw kivo::EHostError("Host component reports " + std::to_string(count) + " " + what + "; at most " +
                           std::to_string(kMaxComponentCount) + " can be exported");
  return count;
}
}  // namespace detail

inline int PartCountOf(kivo::ISch_Component& component) {
  return detail::CheckedCount(component.GetPartCount(), "parts");
}

inline int DisplayModeCountOf(kivo::ISch_Component& component) {
  return detail::CheckedCount(component.GetDisplayModeCount(), "display modes");
}

}  // namespace morix

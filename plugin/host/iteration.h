// Walking the children of a host container: create its iterator, set mode 0,
// restrict it to a set of kinds, visit every object from FirstObject through
// NextObject, and destroy the iterator on the container also when the walk
// ends by an exception (the walk's own exception is the one that leaves).
#pragma once

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kivo/sch.h"

namespace morix {

namespace detail {
template <class Container, class Create, class Visit>
void Walk(Container& container, Create&& create, kivo::KindSet kinds, const int* option, Visit&& visit) {
  kivo::Ref<kivo::ISch_Iterator> iterator = create();
  if (!iterator) return;
  try {
    iterator->SetIteratorMode(0);
    iterator->SetKindFilter(kinds);
    if (option) iterator->SetIteratorOption(*option);
    for (kivo::Ref<kivo::ISch_BasicContainer> object = iterator->FirstObject(); object;
         object = iterator->NextObject()) {
      if constexpr (std::is_same_v<decltype(visit(object)), bool>) {
        if (!visit(object)) break;
      } else {
        visit(object);
      }
    }
  } catch (...) {
    try {
      container.DestroyIterator(iterator);
    } catch (...) {
      // The walk's own failure is the one to report.
    }
    throw;
  }
  container.DestroyIterator(iterator);
}
}  // namespace detail

// visit(const kivo::Ref<kivo::ISch_BasicContainer>&) for each child of a kind
// in `kinds`, in the host's order.  A visitor that returns bool ends the walk
// by returning false.
template <class Visit>
void ForEachObject(kivo::ISch_BasicContainer& container, kivo::KindSet kinds, Visit&& visit) {
  detail::Walk(
      container, [&] { return container.CreateIterator(); }, kinds, nullptr, std::forward<Visit>(visit));
}

// The same walk with SetIteratorOption(option) before the first object.
template <class Visit>
void ForEachObjectWithOption(kivo::ISch_BasicContainer& container, kivo::KindSet kinds, int option, Visit&& visit) {
  detail::Walk(
      container, [&] { return container.CreateIterator(); }, kinds, &option, std::forward<Visit>(visit));
}

// A schematic library's component walk (CreateLibraryIterator).
template <class Visit>
void ForEachLibraryObject(kivo::ISch_Lib& library, kivo::KindSet kinds, Visit&& visit) {
  detail::Walk(
      library, [&] { return library.CreateLibraryIterator(); }, kinds, nullptr, std::forward<Visit>(visit));
}

// An object met by a walk of kind K must offer the interface K stands for;
// one that does not is a broken host answer and ends the export like a
// failing host call.
template <class T>
kivo::Ref<T> Required(const kivo::Ref<kivo::ISch_BasicContainer>& object) {
  kivo::Ref<T> typed = kivo::Query<T>(object);
  if (!typed)
    throw kivo::EHostError("Host object of kind " + std::to_string(object->GetObjectKind()) +
                           " does not offer the interface of its kind");
  return typed;
}

// The handles (GetHandle) of the children of the given kinds, in order.
inline std::vector<kivo::ObjectHandle> CollectHandles(kivo::ISch_BasicContainer& container, kivo::KindSet kinds) {
  std::vector<kivo::ObjectHandle> handles;
  ForEachObject(container, kinds,
                [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) { handles.push_back(object->GetHandle()); });
  return handles;
}

// A kind set from a list of kinds.
constexpr kivo::KindSet Kinds(std::initializer_list<int> kinds) {
  kivo::KindSet set = 0;
  for (int kind : kinds) set |= kivo::KindBit(kind);
  return set;
}

// The kinds a walk over the graphic objects of a sheet or a component takes:
// 2, 3, 4, 5, 7-26, 28, 29, 30, 32-39, 41, 46-57, 59.
constexpr kivo::KindSet GraphicKinds() {
  kivo::KindSet set = Kinds({2, 3, 4, 5, 28, 29, 30, 41, 59});
  for (int k = 7; k <= 26; ++k) set |= kivo::KindBit(k);
  for (int k = 32; k <= 39; ++k) set |= kivo::KindBit(k);
  for (int k = 46; k <= 57; ++k) set |= kivo::KindBit(k);
  return set;
}

}  // namespace morix

// Functions for tests that load a design into the reference host and read it
// back through the host interfaces, as a plug-in would.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_loader.h"
#include "kivo/sch.h"
#include "model/host.h"

namespace refhost::testing {

// Loads `json` as the host's design; returns the schematic server.
inline SchematicServer& Install(std::string_view json) {
  Host::Get().Install(LoadDesignText(json, "test.json"));
  return *Host::Get().Design().schematic;
}

inline kivo::Ref<kivo::ISch_Server> SchServer() {
  return kivo::Query<kivo::ISch_Server>(Host::Get().client.GetServerModule(L"SCH"));
}

inline kivo::Ref<kivo::ISch_Document> SchDocument(const std::wstring& path) {
  return SchServer()->GetSchDocument(path);
}

// Every object a walk of `container` meets (mode 0, optional kind filter).
template <class Container>
std::vector<kivo::Ref<kivo::ISch_BasicContainer>> Walk(const kivo::Ref<Container>& container,
                                                       std::optional<kivo::KindSet> kinds = std::nullopt) {
  kivo::Ref<kivo::ISch_Iterator> it = container->CreateIterator();
  it->SetIteratorMode(0);
  if (kinds) it->SetKindFilter(*kinds);
  std::vector<kivo::Ref<kivo::ISch_BasicContainer>> out;
  for (auto o = it->FirstObject(); o; o = it->NextObject()) out.push_back(o);
  container->DestroyIterator(it);
  return out;
}

inline std::vector<int> KindsOf(const std::vector<kivo::Ref<kivo::ISch_BasicContainer>>& objects) {
  std::vector<int> kinds;
  for (const auto& o : objects) kinds.push_back(o->GetObjectKind());
  return kinds;
}

inline kivo::KindSet Kinds(std::initializer_list<int> kinds) {
  kivo::KindSet set = 0;
  for (int k : kinds) set |= kivo::KindBit(k);
  return set;
}

}  // namespace refhost::testing

// The base of every reference-host object: reference counting and
// QueryInterface over the interfaces an object implements (each with its
// chain of parent interfaces).
#pragma once

#include <tuple>
#include <type_traits>

#include "kivo/core.h"
#include "runtime/runtime.h"

namespace refhost {

namespace detail {
template <class Self, class I>
void* MatchChain(Self* self, kivo::InterfaceId id) {
  // The root is answered by the object itself: with several chains it is an
  // ambiguous base.
  if constexpr (std::is_void_v<I> || std::is_same_v<I, kivo::IHostObject>) {
    return nullptr;
  } else {
    if (I::kIID == id) return static_cast<I*>(self);
    return MatchChain<Self, typename I::Parent>(self, id);
  }
}
}  // namespace detail

// Objects belong to the design that loaded them; the count only tells how many
// references a plug-in still holds (see Runtime::OutstandingRefs), which tests
// use to show that no host reference outlives an export.
template <class... Interfaces>
class HostObject : public Interfaces... {
 public:
  HostObject() = default;
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;
  virtual ~HostObject() = default;

  void AddRef() override {
    ++refs_;
    ++Runtime::Get().OutstandingRefs();
  }
  void Release() override {
    --refs_;
    --Runtime::Get().OutstandingRefs();
  }
  void* QueryInterface(kivo::InterfaceId id) override {
    if (id == kivo::InterfaceId::HostObject) return static_cast<kivo::IHostObject*>(static_cast<First*>(this));
    void* found = nullptr;
    ((found = found ? found : detail::MatchChain<HostObject, Interfaces>(this, id)), ...);
    return found;
  }
  int RefCount() const { return refs_; }

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  int refs_ = 0;
};

// Gate for a host operation: counts the call and applies the fault plan.
inline void HostCall(const char* operation) { Runtime::Get().Call(operation); }

}  // namespace refhost

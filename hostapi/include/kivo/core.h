// The host's object interfaces: the common ground.
//
// The plug-in and the host meet only through the headers of this folder.
// Every host object is reached through a counted reference to an abstract
// interface; an untyped reference is asked for another interface with
// QueryInterface and an interface id, which works across the shared-library
// boundary without relying on RTTI being merged between modules.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace kivo {

// Host texts are wide strings.
using HostText = std::wstring;
// Coordinates and lengths: signed 32-bit host units, 10000 per mil.
using Coord = std::int32_t;
inline constexpr Coord kUnitsPerMil = 10000;
// A set of object kinds: bit n stands for kind n.
using KindSet = std::uint64_t;
// An integer that stands for a host object during one export.
using ObjectHandle = std::int64_t;
// Colours are 0x00BBGGRR.
using Color = std::uint32_t;

struct TLocation {
  Coord X = 0;
  Coord Y = 0;
  friend bool operator==(const TLocation&, const TLocation&) = default;
};

constexpr KindSet KindBit(int kind) { return kind >= 0 && kind < 64 ? KindSet{1} << kind : 0; }

// Raised by every host operation that fails.  The host's message says which
// operation failed and why.
class EHostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class InterfaceId : std::uint32_t {
  HostObject = 1,
  // client, workspace, project
  Client,
  ServerInfo,
  StatusBar,
  ServerDocument,
  MessageList,
  ServerModule,
  Workspace,
  Project,
  Document,
  // the flattened design
  Component,
  Parameter,
  Net,
  NetItem,
  // schematic server
  Sch_Server,
  Sch_Preferences,
  Sch_FontManager,
  // schematic objects
  Sch_BasicContainer,
  Sch_GraphicalObject,
  Sch_Iterator,
  Sch_Document,
  Sch_Lib,
  Sch_Component,
  Sch_Pin,
  Sch_Parameter,
  Sch_ModelLink,
  Sch_Line,
  Sch_Rectangle,
  Sch_RoundRectangle,
  Sch_Arc,
  Sch_EllipticalArc,
  Sch_Ellipse,
  Sch_Polygon,
  Sch_Polyline,
  Sch_Label,
  Sch_TextFrame,
  Sch_NoERC,
  Sch_PowerObject,
  Sch_SheetSymbol,
  Sch_Wire,
  Sch_Bus,
  Sch_BusEntry,
  Sch_Port,
  Sch_SheetTemplate,
};

// The root of every host interface.  Objects are counted: AddRef and Release
// pair up through Ref<T>; QueryInterface returns the object seen through
// another interface (not counted), or null when the object does not offer it.
class IHostObject {
 public:
  using Parent = void;
  static constexpr InterfaceId kIID = InterfaceId::HostObject;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual void* QueryInterface(InterfaceId id) = 0;

 protected:
  ~IHostObject() = default;
};

// A counted reference to a host object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // Only an up-cast converts implicitly (a pin is a graphical object); the
  // other way goes through Query<T>, which asks the object.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

// The object `o` seen through interface T, or none.
template <class T, class U>
Ref<T> Query(U* o) {
  if (!o) return {};
  return Ref<T>(static_cast<T*>(o->QueryInterface(T::kIID)));
}
template <class T, class U>
Ref<T> Query(const Ref<U>& o) {
  return Query<T>(o.get());
}
template <class T, class U>
bool Supports(U* o) {
  return o && o->QueryInterface(T::kIID) != nullptr;
}
template <class T, class U>
bool Supports(const Ref<U>& o) {
  return Supports<T>(o.get());
}

}  // namespace kivo

// The memory of a loaded design: its objects, texts and lists are carved out
// of a few large blocks that the design frees all at once.
//
// A design of a large project holds hundreds of thousands of objects, each
// with a few texts and lists.  Given one heap allocation each they cost
// millions of allocations to build and as many to free, and most of the time
// a host spends on a large design goes there.  In an arena an object costs a
// pointer increment, and dropping the design frees a few dozen blocks.
//
// What lies in an arena is never destroyed one by one: an object made with
// Arena::New must hold nothing that needs its destructor (no std::string, no
// std::vector, no std::map), only numbers, pointers, Text and ArenaList,
// which keep their contents in the same arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kivo/core.h"

namespace refhost {

class Text;

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // `size` bytes aligned to `align` (a power of two), uninitialised.
  void* Allocate(std::size_t size, std::size_t align) {
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(next_) + align - 1) & ~(align - 1);
    if (!next_ || at + size > reinterpret_cast<std::uintptr_t>(end_)) return Grow(size, align);
    next_ = reinterpret_cast<char*>(at + size);
    return reinterpret_cast<void*>(at);
  }
  // An object that lives as long as the arena (see above for what it may hold).
  template <class T, class... Args>
  T& New(Args&&... args) {
    return *::new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }
  // Room for `count` values of a trivially copyable type, uninitialised.
  template <class T>
  T* Array(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    return static_cast<T*>(Allocate(sizeof(T) * (count ? count : 1), alignof(T)));
  }
  // A copy of UTF-8 text, for as long as the arena lives.
  Text Copy(std::string_view utf8);

  // Bytes held in blocks.
  std::size_t Reserved() const { return reserved_; }

 private:
  void* Grow(std::size_t size, std::size_t align);

  struct Block {
    char* data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t nextBlock_ = std::size_t{64} << 10;  // doubles up to kLargestBlock
  std::size_t reserved_ = 0;
};

// A text of the model: UTF-8 in an arena, its length in the four bytes
// before it.  One pointer, where a std::wstring takes 32 bytes and, past
// three characters, a heap block of four bytes per character.  The host
// interfaces hand texts out wide: a Text converts to kivo::HostText when
// asked.  Made by Arena::Copy; the empty text is a null pointer.
class Text {
 public:
  constexpr Text() = default;

  std::string_view View() const {
    if (!data_) return {};
    std::uint32_t size;
    std::memcpy(&size, data_ - sizeof size, sizeof size);
    return {data_, size};
  }
  bool empty() const { return !data_; }
  std::size_t size() const { return View().size(); }
  // The text as the host interfaces give it.
  kivo::HostText Wide() const;
  operator kivo::HostText() const { return Wide(); }
  bool operator==(const Text& other) const { return View() == other.View(); }

 private:
  friend class Arena;
  const char* data_ = nullptr;
};

inline Text Arena::Copy(std::string_view utf8) {
  Text t;
  if (utf8.empty()) return t;
  const auto size = static_cast<std::uint32_t>(utf8.size());
  char* room = Array<char>(sizeof size + utf8.size());
  std::memcpy(room, &size, sizeof size);
  std::memcpy(room + sizeof size, utf8.data(), utf8.size());
  t.data_ = room + sizeof size;
  return t;
}

// A list in an arena: pointers or other trivially copyable values.  It grows
// by moving to a larger room of the same arena (the old room stays unused
// until the arena goes), so a reader that knows the count reserves it first.
template <class T>
class ArenaList {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() const { return data_; }
  T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) const { return data_[i]; }
  T& back() const { return data_[size_ - 1]; }

  void Reserve(Arena& arena, std::size_t count) {
    if (count <= capacity_) return;
    T* room = arena.Array<T>(count);
    for (std::uint32_t i = 0; i < size_; ++i) room[i] = data_[i];
    data_ = room;
    capacity_ = static_cast<std::uint32_t>(count);
  }
  void PushBack(Arena& arena, T value) {
    if (size_ == capacity_) Reserve(arena, capacity_ ? std::size_t{capacity_} * 2 : 4);
    data_[size_++] = value;
  }
  void Assign(Arena& arena, std::initializer_list<T> values) {
    size_ = 0;
    Reserve(arena, values.size());
    for (const T& v : values) data_[size_++] = v;
  }

 private:
  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace refhost

#include "model/arena.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace refhost {

namespace {
// Blocks double from 64 KB up to this size: a small design takes little, a
// large one a few dozen blocks.
constexpr std::size_t kLargestBlock = std::size_t{16} << 20;
}  // namespace

void* Arena::Grow(std::size_t size, std::size_t align) {
  const std::size_t bytes = std::max(nextBlock_, size + align);
  // Not cleared: pages are touched only as objects are placed in them.
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
  reserved_ += bytes;
  nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
  next_ = blocks_.back().get();
  end_ = next_ + bytes;
  return Allocate(size, align);
}

kivo::HostText Text::Wide() const {
  kivo::HostText out(size_, L'\0');
  for (std::uint32_t i = 0; i < size_; ++i) {
    auto c = static_cast<unsigned char>(data_[i]);
    if (c >= 0x80) return Widen(View());
    out[i] = static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace refhost

#include "model/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "runtime/runtime.h"

namespace refhost {

namespace {
// Blocks double from 64 KB up to this size: a small design takes little, a
// large one a few dozen blocks.
constexpr std::size_t kLargestBlock = std::size_t{16} << 20;
}  // namespace

Arena::~Arena() {
  for (const Block& b : blocks_) ::munmap(b.data, b.size);
}

void* Arena::Grow(std::size_t size, std::size_t align) {
  constexpr std::size_t kGranule = std::size_t{64} << 10;
  const std::size_t bytes = (std::max(nextBlock_, size + align) + kGranule - 1) / kGranule * kGranule;
  // Straight from the kernel and returned to it whole: pages are touched
  // only as objects are placed in them.  (Huge pages were tried: on a busy
  // machine the kernel's compaction for them cost more than the faults.)
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  blocks_.push_back({static_cast<char*>(at), bytes});
  reserved_ += bytes;
  nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
  next_ = static_cast<char*>(at);
  end_ = next_ + bytes;
  return Allocate(size, align);
}

kivo::HostText Text::Wide() const {
  const std::string_view utf8 = View();
  kivo::HostText out(utf8.size(), L'\0');
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) return Widen(utf8);
    out[i] = static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace refhost

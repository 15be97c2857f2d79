#include "format/sink.h"

#include <cerrno>

namespace morix {

namespace {
// Records are collected in a large buffer: an unfinished output is discarded
// whole, so flushing each record would only cost time.
constexpr std::size_t kFileBuffer = 1 << 20;
}  // namespace

TFileSink::~TFileSink() {
  if (file_) std::fclose(file_);
}

bool TFileSink::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  // The sink buffers: the stream's own buffer would only copy once more.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.clear();
  buffer_.reserve(kFileBuffer);
  failed_ = false;
  error_ = 0;
  return true;
}

void TFileSink::Put(std::string_view text) {
  if (!file_ || failed_) return;
  if (buffer_.size() + text.size() > kFileBuffer) {
    Flush();
    if (failed_) return;
  }
  buffer_.append(text);
}

void TFileSink::Flush() {
  if (buffer_.empty() || failed_) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
    error_ = errno;
  }
  buffer_.clear();
}

bool TFileSink::Close() {
  if (!file_) return !failed_;
  Flush();
  bool ok = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  return !failed_;
}

}  // namespace morix

// The one place the writers' text goes: a sink with a nesting level.
//
// A record starts its first line with two spaces per nesting level (the
// graphics of a title sheet's template sit one level deeper than those of a
// symbol); the inner lines of a multi-line record keep their own fixed
// indentation.  The file sink writes the output through a large buffer; the
// string sink collects the text in memory, for tests and for records that are
// built before they are written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace morix {

class TSink {
 public:
  TSink() = default;
  TSink(const TSink&) = delete;
  TSink& operator=(const TSink&) = delete;
  virtual ~TSink() = default;

  // Appends text as it stands.
  virtual void Put(std::string_view text) = 0;

  int Nesting() const { return nesting_; }

  // One nesting level deeper while the guard lives.
  class TNest {
   public:
    explicit TNest(TSink& sink) : sink_(sink) { ++sink_.nesting_; }
    TNest(const TNest&) = delete;
    TNest& operator=(const TNest&) = delete;
    ~TNest() { --sink_.nesting_; }

   private:
    TSink& sink_;
  };

 private:
  int nesting_ = 0;
};

class TStringSink final : public TSink {
 public:
  void Put(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// Writes into a file.  A write that fails is remembered, not raised: the
// caller decides at Close what an incomplete file means.  Text is gathered in
// a buffer of its own and handed to the file a megabyte at a time: records
// are many and short, and a locked library call per record costs more than
// the copy.
class TFileSink final : public TSink {
 public:
  TFileSink() = default;
  ~TFileSink() override;

  // Creates (or truncates) the file.  False when it cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Put(std::string_view text) override;
  // Flushes and closes.  False when any write, the flush or the close failed.
  bool Close();
  bool Failed() const { return failed_; }
  // The system's error number of the first failure (0: none known).
  int Error() const { return error_; }

 private:
  // Hands the buffer to the file.
  void Flush();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace morix

// Records written by a record writer over a string sink.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "format/records.h"
#include "format/sink.h"

namespace morixtest {

// Each line followed by CR LF.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The text `write(TRecordWriter&)` writes, at the given nesting level.
template <class Write>
std::string RecordsOf(Write&& write, int nesting = 0) {
  morix::TStringSink sink;
  morix::TRecordWriter out(sink);
  std::vector<std::unique_ptr<morix::TSink::TNest>> levels;
  for (int i = 0; i < nesting; ++i) levels.push_back(std::make_unique<morix::TSink::TNest>(sink));
  std::forward<Write>(write)(out);
  return sink.Text();
}

}  // namespace morixtest

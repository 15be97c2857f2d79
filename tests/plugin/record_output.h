// Records written into a finished output file, read back without the file's
// first line and header.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/scratch.h"
#include "writer/ascii_file.h"

namespace morixtest {

// Opens `file`, lets `write` add records, finishes the file and answers the
// bytes after the header block.
template <class File, class Write>
std::string RecordsOf(File& file, Write&& write) {
  EXPECT_TRUE(file.OpenOutput());
  std::forward<Write>(write)(file);
  file.MarkComplete();
  file.Close();
  const std::string text = testsupport::ReadFile(file.TargetFileName());
  // The header block ends in the first line that is a lone ")".
  const std::string headerEnd = "\r\n)\r\n";
  const std::size_t end = text.find(headerEnd);
  EXPECT_NE(end, std::string::npos);
  return end == std::string::npos ? text : text.substr(end + headerEnd.size());
}

}  // namespace morixtest

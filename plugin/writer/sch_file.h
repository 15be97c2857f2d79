// The schematic writer: the common frame of the library and design writers.
#pragma once

#include <string>

#include "kivo/sch.h"
#include "writer/ascii_file.h"

namespace morix {

class TVELTAsciiSchFile : public TVELTAsciiFile {
 public:
  explicit TVELTAsciiSchFile(const std::string& targetFileName);

  // Opens the output and writes the body; false when the output could not be
  // created.
  bool Export();

  // The frame's operations, in the order of their slots.
  virtual void WriteBody();

 protected:
  // The document being exported: the one the schematic server holds under the
  // output path, if any.
  kivo::Ref<kivo::ISch_Document> Document;
  int DefaultFontId = 0;
};

// The schematic server, or none.
kivo::Ref<kivo::ISch_Server> SchServer();

}  // namespace morix

// The library writer: one schematic library as one Velt ASCII library file.
#pragma once

#include "kivo/sch.h"
#include "sheet/sch_file.h"

namespace morix {

class TVELTAsciiSchLibFile : public TVELTAsciiSchFile {
 public:
  explicit TVELTAsciiSchLibFile(const std::string& targetFileName);

 protected:
  // The document as a schematic library; none when it is not one.
  kivo::Ref<kivo::ISch_Lib> Library;
};

}  // namespace morix

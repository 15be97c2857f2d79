// The library writer: one schematic library as one Velt ASCII library file.
#pragma once

#include "kivo/sch.h"
#include "sheet/sch_file.h"

namespace morix {

class TVELTAsciiSchLibFile : public TVELTAsciiSchFile {
 public:
  explicit TVELTAsciiSchLibFile(const std::string& targetFileName);

 protected:
  // A library file is written only from a schematic library document: when
  // the output path names none, the frame's design branch ends here with the
  // error "Invalid schematic library" and the output is abandoned.
  void WriteDesignSymbolDefs() override;
  void WriteDesignCompDefs() override;

  // The document as a schematic library; none when it is not one.
  kivo::Ref<kivo::ISch_Lib> Library;
};

}  // namespace morix

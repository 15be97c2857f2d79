// The design writer: a project with all of its sheets as one design file.
#pragma once

#include "kivo/workspace.h"
#include "sheet/sch_file.h"

namespace morix {

class TVELTAsciiSchProjectFile : public TVELTAsciiSchFile {
 public:
  TVELTAsciiSchProjectFile(const kivo::Ref<kivo::IProject>& project, const std::string& targetFileName);

  void WriteBody() override;

 protected:
  void WriteDesignSymbolDefs() override;
  void WriteDesignCompDefs() override;

  kivo::Ref<kivo::IProject> Project;
};

}  // namespace morix

// The library writer: one schematic library as one Velt ASCII library file,
// with the symbol definitions of every component, one component definition
// per distinct component name and the components' aliases.
#pragma once

#include <string>

#include "kivo/sch.h"
#include "sheet/sch_file.h"

namespace morix {

class TVELTAsciiSchLibFile : public TVELTAsciiSchFile {
 public:
  explicit TVELTAsciiSchLibFile(const std::string& targetFileName);

  // One `compAlias` line; blanks of both names become '_'.
  void WriteCompAlias(const std::string& componentName, const std::string& alias);

 protected:
  // Every component's symbols, also of components that share a name.
  void WriteLibrarySymbolDefs() override;
  // One definition per component name (names compared ignoring case).
  void WriteLibraryCompDefs() override;
  // Every component's aliases.
  void WriteLibraryCompAliases() override;

  // A library file is written only from a schematic library document: when
  // the output path names none, the frame's design branch ends here with the
  // error "Invalid schematic library" and the output is abandoned.
  void WriteDesignSymbolDefs() override;
  void WriteDesignCompDefs() override;

  // The document as a schematic library; none when it is not one.
  kivo::Ref<kivo::ISch_Lib> Library;

 private:
  // Shows `caption` and starts a progress over the library's components.
  void StartStatus(const std::string& caption);
  // The file name of the library document, without its folder.
  std::string LibraryFileName();
  // visit(name, component) for every component of the library, in library
  // order, with a progress step and the component's status text first.
  template <class Visit>
  void ForEachComponent(Visit&& visit);
};

}  // namespace morix

#include "design/project_file.h"

namespace morix {

TVELTAsciiSchProjectFile::TVELTAsciiSchProjectFile(const kivo::Ref<kivo::IProject>& project,
                                                   const std::string& targetFileName)
    : TVELTAsciiSchFile(targetFileName), Project(project) {}

void TVELTAsciiSchProjectFile::WriteBody() { TVELTAsciiSchFile::WriteBody(); }

void TVELTAsciiSchProjectFile::WriteDesignSymbolDefs() { TVELTAsciiSchFile::WriteLibrarySymbolDefs(); }

void TVELTAsciiSchProjectFile::WriteDesignCompDefs() { TVELTAsciiSchFile::WriteLibraryCompDefs(); }

}  // namespace morix

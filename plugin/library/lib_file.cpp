#include "library/lib_file.h"

namespace morix {

TVELTAsciiSchLibFile::TVELTAsciiSchLibFile(const std::string& targetFileName) : TVELTAsciiSchFile(targetFileName) {
  if (Document) {
    DefaultFontId = Document->GetDocumentFontSetting();
    Library = kivo::Query<kivo::ISch_Lib>(Document);
  }
}

void TVELTAsciiSchLibFile::WriteDesignSymbolDefs() {
  LogError("Invalid schematic library");
  AbandonOutput();
}

void TVELTAsciiSchLibFile::WriteDesignCompDefs() {}

}  // namespace morix

#include "sheet/placed_objects.h"

namespace morix {

void ConvertComponent(TSchWriterState&, kivo::ISch_BasicContainer*) {}
void ConvertPowerObject(TSchWriterState&, kivo::ISch_BasicContainer*, kivo::ISch_Document*) {}
void ConvertSheetSymbol(TSchWriterState&, kivo::ISch_BasicContainer*) {}
kivo::Ref<kivo::IProject> ProjectOfObject(kivo::ISch_BasicContainer*) { return {}; }
std::string ResolveSheetFileName(const std::string& name, kivo::IProject*) { return name; }
std::string SheetFileNameForKind(const std::string& fileName, const std::string&) { return fileName; }

}  // namespace morix

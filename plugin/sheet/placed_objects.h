// Objects placed on a sheet: components as symbol instances with their
// designator and parameters as attributes, power ports as instances of their
// power-port symbol, and sheet symbols, which the format cannot hold, as a box
// of lines with two texts.
#pragma once

#include <string>

#include "kivo/sch.h"
#include "kivo/workspace.h"
#include "writer/writer_state.h"

namespace morix {

void ConvertComponent(TSchWriterState& w, kivo::ISch_BasicContainer* object);
// `sheet` narrows the power-object registry to the sheet being written; none
// when the object is met outside a sheet's own walk.
void ConvertPowerObject(TSchWriterState& w, kivo::ISch_BasicContainer* object, kivo::ISch_Document* sheet = nullptr);
void ConvertSheetSymbol(TSchWriterState& w, kivo::ISch_BasicContainer* object);

// The project that holds the object's document, or none.
kivo::Ref<kivo::IProject> ProjectOfObject(kivo::ISch_BasicContainer* object);
// The sheet file name a sheet symbol shows: as given, or with the sheet
// kind's default extension when only that names a project document.
std::string ResolveSheetFileName(const std::string& name, kivo::IProject* project);
// `fileName` with the default extension of document kind `kind`.
std::string SheetFileNameForKind(const std::string& fileName, const std::string& kind);

}  // namespace morix

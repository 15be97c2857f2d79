// Objects placed on a sheet: components as symbol instances with their
// designator and parameters as attributes, power ports as instances of their
// power-port symbol, and sheet symbols, which the format cannot hold, as a box
// of lines with two texts.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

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

// The file names (without folder) of projects' documents, letters a-z
// folded.  A project's documents are read the first time it is asked about,
// so each sheet symbol is a lookup, not a walk of the project.
class TProjectFileNames {
 public:
  // Whether a document of the project has this file name, letters a-z
  // compared ignoring case.
  bool Has(kivo::IProject& project, const std::string& fileName);

 private:
  std::unordered_map<const kivo::IProject*, std::unordered_set<std::string>> names_;
};

// The sheet file name a sheet symbol shows: as given, or with the sheet
// kind's default extension when only that names a project document.
std::string ResolveSheetFileName(const std::string& name, kivo::IProject* project, TProjectFileNames& files);
// `fileName` with the default extension of document kind `kind`.
std::string SheetFileNameForKind(const std::string& fileName, const std::string& kind);

}  // namespace morix

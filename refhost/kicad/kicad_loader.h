// Loading a KiCad schematic project into the reference host: the project's
// sheets are read, their hierarchy resolved and their connectivity computed,
// and the result is described in the host's JSON design format and loaded
// with LoadDesignText.  See docs/kicad-projects.md.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "design/design_loader.h"
#include "model/host.h"

namespace refhost {

struct TKicadOptions {
  // Add the project's symbol definitions as one schematic library document.
  bool libraryDocument = true;
  // When set, receives the path of every file the load read.
  std::vector<std::string>* filesRead = nullptr;
};

// Loads a project from its .kicad_pro or its root .kicad_sch.  Throws
// DesignError (naming file, line and column) when it cannot be loaded.
// `warnings` receives one line per kind of KiCad construct the host model
// cannot hold, with its count and its first place.
std::unique_ptr<DesignState> LoadKicadProject(const std::string& path, const TKicadOptions& options,
                                              std::vector<std::string>& warnings);

// The design description LoadKicadProject hands to LoadDesignText.
std::string KicadProjectToDesignText(const std::string& path, const TKicadOptions& options,
                                     std::vector<std::string>& warnings);

// Whether a path names a KiCad project or schematic (by its extension).
bool IsKicadPath(const std::string& path);

// kivo-host's loader: a KiCad project (warnings on `warningsOut`) or a JSON
// design file; the files read go to `options.filesRead` when it is set.
std::unique_ptr<DesignState> LoadAnyDesign(const std::string& path, const TKicadOptions& options,
                                           std::FILE* warningsOut);

}  // namespace refhost

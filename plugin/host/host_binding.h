// The plug-in's binding to its host: the functions it looks up by name when
// the library is loaded, and the references it keeps.
#pragma once

#include <string>

#include "kivo/workspace.h"

namespace morix {

// Looks up the host's exported functions and fetches the client.  Called once
// when the library is loaded; a missing function leaves the binding empty.
void BindHost();

// The host client, or null when the host offered none.
kivo::IClient* Client();

// The workspace from the host's workspace manager library, looked up on first
// use and cached; null when the library or its function is missing.
kivo::IWorkspace* Workspace();

// The file name of `path` (without folder) as the host's file-name service
// gives it; empty when the host does not offer the service.
std::string ExtractFileNameFromPath(const std::string& path);

}  // namespace morix

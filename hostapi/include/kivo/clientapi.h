// The functions a plug-in looks up by name at load time.
//
// The host executable exports the "ClientAPI_" functions; the workspace
// manager is a library of its own that the host has loaded before any
// plug-in, and exports GetWorkspace.
#pragma once

#include <cstddef>

#include "kivo/workspace.h"

extern "C" {
// The host client, or null.  Not counted: the client lives as long as the host.
typedef kivo::IClient* (*ClientAPI_GetClientInterface_t)();
// Writes the file name of `path` (without folder), zero-terminated, into
// `buffer` of `size` bytes; both '/' and '\' separate folders.
typedef void (*ClientAPI_ExtractFileNameFromPath_t)(const char* path, char* buffer, std::size_t size);
// The workspace, or null.  Not counted.
typedef kivo::IWorkspace* (*GetWorkspace_t)();
}

namespace kivo {
inline constexpr const char* kGetClientInterfaceName = "ClientAPI_GetClientInterface";
inline constexpr const char* kExtractFileNameFromPathName = "ClientAPI_ExtractFileNameFromPath";
inline constexpr const char* kGetWorkspaceName = "GetWorkspace";
// The workspace manager library's file name.
inline constexpr const char* kWorkspaceManagerLibrary = "libkivo-workspace.so";
}  // namespace kivo

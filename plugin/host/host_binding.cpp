#include "host/host_binding.h"

#include <dlfcn.h>

#include <vector>

#include "kivo/clientapi.h"

namespace morix {

namespace {
kivo::IClient* gClient = nullptr;
ClientAPI_ExtractFileNameFromPath_t gExtractFileName = nullptr;
GetWorkspace_t gGetWorkspace = nullptr;
bool gWorkspaceLookedUp = false;

template <class F>
F LookUp(void* module, const char* name) {
  return reinterpret_cast<F>(dlsym(module, name));
}
}  // namespace

void BindHost() {
  // The host executable's exports are visible in the global scope.
  auto getClient = LookUp<ClientAPI_GetClientInterface_t>(RTLD_DEFAULT, kivo::kGetClientInterfaceName);
  gExtractFileName = LookUp<ClientAPI_ExtractFileNameFromPath_t>(RTLD_DEFAULT, kivo::kExtractFileNameFromPathName);
  gClient = getClient ? getClient() : nullptr;
  gGetWorkspace = nullptr;
  gWorkspaceLookedUp = false;
}

kivo::IClient* Client() { return gClient; }

kivo::IWorkspace* Workspace() {
  if (!gWorkspaceLookedUp) {
    gWorkspaceLookedUp = true;
    // Only a library the host has loaded already counts; never load it here.
    if (void* module = dlopen(kivo::kWorkspaceManagerLibrary, RTLD_LAZY | RTLD_NOLOAD)) {
      gGetWorkspace = LookUp<GetWorkspace_t>(module, kivo::kGetWorkspaceName);
      dlclose(module);  // drops only the count RTLD_NOLOAD added
    }
  }
  return gGetWorkspace ? gGetWorkspace() : nullptr;
}

std::string ExtractFileNameFromPath(const std::string& path) {
  if (!gExtractFileName) return {};
  std::vector<char> buffer(4096, '\0');
  gExtractFileName(path.c_str(), buffer.data(), buffer.size());
  buffer.back() = '\0';
  return std::string(buffer.data());
}

}  // namespace morix

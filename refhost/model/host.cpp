/*
 * Holds the process-wide host and the C functions that plug-ins call. Install empties the client
 * and workspace and takes ownership of a design. It moves the design's client record, projects and
 * module choices into those permanent objects and indexes its documents by PathKey for
 * FindDocument. The exported functions return the permanent objects, so a plug-in's pointers stay
 * valid across installs.
 */
#include "model/host.h"

#include <cstring>

#include "kivo/clientapi.h"

namespace refhost {

Host& Host::Get() {
  static Host host;
  return host;
}

// Installing an empty design at construction means Design() always has a design to return.
Host::Host() { Clear(); }

void Host::Install(std::unique_ptr<DesignState> design) {
  // The old design's client and workspace state is dropped before the assignment below frees that
  // design.
  client.openDocuments.clear();
  client.schematicLoaded = false;
  workspace.projects.clear();
  workspace.Reindex();
  workspace.messageList.messages.clear();
  byPath_.clear();
  design_ = std::move(design);
  client.clientInfo = std::move(design_->clientInfo);
  client.hasStatusBar = design_->hasStatusBar;
  // A design without a schematic server still gets one, so Design().schematic is never null after
  // Install.
  if (!design_->schematic) design_->schematic = std::make_unique<SchematicServer>();
  client.schematicModule = design_->offersSchematicServer ? design_->schematic.get() : nullptr;
  workspaceOffered = design_->offersWorkspace;
  workspace.projects = std::move(design_->projects);
  workspace.currentProject = design_->currentProject;
  workspace.Reindex();
  for (auto& doc : design_->documents) {
    // emplace keeps the first document under a key, while HoldDocumentAs overwrites.
    byPath_.emplace(PathKey(doc->path), doc.get());
    if (!doc->server) {
      doc->server = std::make_unique<ServerDocumentObject>();
      doc->server->path = doc->path;
      doc->server->kind = doc->kind;
    }
  }
}

HostDocument* Host::FindDocument(const kivo::HostText& path) const {
  auto it = byPath_.find(PathKey(path));
  return it == byPath_.end() ? nullptr : it->second;
}

void Host::HoldDocumentAs(HostDocument& document, const kivo::HostText& path) { byPath_[PathKey(path)] = &document; }

}  // namespace refhost

// The functions the host executable exports for its plug-ins.
extern "C" {

__attribute__((visibility("default"))) kivo::IClient* ClientAPI_GetClientInterface() {
  return &refhost::Host::Get().client;
}

__attribute__((visibility("default"))) void ClientAPI_ExtractFileNameFromPath(const char* path, char* buffer,
                                                                              std::size_t size) {
  // Nothing is written when there is no room even for the terminator. Otherwise the buffer always
  // ends terminated, and empty for a null path.
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  if (!path) return;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  std::size_t n = std::strlen(name);
  // Truncates to fit: "dir/report.txt" with size 5 gives "repo".
  if (n >= size) n = size - 1;
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
}

// The workspace manager library forwards GetWorkspace here.
__attribute__((visibility("default"))) kivo::IWorkspace* KivoHost_Workspace() {
  refhost::Host& host = refhost::Host::Get();
  return host.workspaceOffered ? &host.workspace : nullptr;
}
}

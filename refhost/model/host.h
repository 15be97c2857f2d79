// The reference host's process-wide state.  The client and the workspace are
// permanent objects (a plug-in keeps them from its load on); loading a design
// fills them, and installing another design replaces their contents.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/client_model.h"
#include "model/sch_server.h"
#include "model/workspace_model.h"

namespace refhost {

// Everything a design file describes.
struct DesignState {
  // The flattened designs' objects (declared first: it goes last).
  Arena arena;
  std::unique_ptr<ServerInfoObject> clientInfo;  // none: no "Client" record
  bool hasStatusBar = true;
  bool offersSchematicServer = true;  // false: GetServerModule("SCH") gives none
  bool offersWorkspace = true;        // false: GetWorkspace gives none
  std::vector<std::unique_ptr<HostDocument>> documents;
  std::vector<std::unique_ptr<ProjectObject>> projects;
  int currentProject = -1;
  std::unique_ptr<SchematicServer> schematic;
};

class Host {
 public:
  static Host& Get();

  // Takes over a loaded design; the previous one is dropped.
  void Install(std::unique_ptr<DesignState> design);
  void Clear() { Install(std::make_unique<DesignState>()); }

  // The document file at `path` (any letter case, either separator), or null.
  HostDocument* FindDocument(const kivo::HostText& path) const;
  // Makes `path` a second name of `document` (the schematic server then holds
  // it under that path too).
  void HoldDocumentAs(HostDocument& document, const kivo::HostText& path);

  ClientObject client;
  WorkspaceObject workspace;
  bool workspaceOffered = true;  // what GetWorkspace gives: the workspace or none
  DesignState& Design() { return *design_; }

 private:
  Host();
  std::unique_ptr<DesignState> design_;
  std::unordered_map<std::wstring, HostDocument*> byPath_;
};

}  // namespace refhost

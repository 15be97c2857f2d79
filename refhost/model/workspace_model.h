// The workspace side of the reference host: projects, their documents and the
// flattened design of a project.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kivo/workspace.h"
#include "model/arena.h"
#include "model/client_model.h"
#include "model/object.h"

namespace refhost {

// A document file the host knows of, whether or not a project lists it.
// `schematic` is the schematic server's object for it (ISch_Document), if the
// document is a sheet or a schematic library.
struct HostDocument {
  kivo::HostText path;
  kivo::HostText kind;  // "SCH", "SCHLIB", "PCBLIB", "TEXT", ...
  bool open = false;
  kivo::IHostObject* schematic = nullptr;
  // The document as the client sees it while it is open.
  std::unique_ptr<ServerDocumentObject> server;
};

// The objects of a flattened design (components, parameters, nets and net
// items) lie in the arena of the design that holds them (DesignState::arena),
// with their texts and lists; see arena.h.

class FlatParameterObject final : public HostObject<kivo::IParameter> {
 public:
  kivo::ObjectHandle schHandle = 0;
  Text name, value;
  kivo::ObjectHandle GetSchHandle() override;
  kivo::HostText GetName() override;
  kivo::HostText GetValue() override;
};

class FlatComponentObject final : public HostObject<kivo::IComponent> {
 public:
  kivo::ObjectHandle schHandle = 0;
  Text designator, libraryReference, footprint;
  ArenaList<FlatParameterObject*> parameters;
  kivo::ObjectHandle GetSchHandle() override;
  kivo::HostText GetDesignator() override;
  kivo::HostText GetLibraryReference() override;
  kivo::HostText GetFootprint() override;
  int GetParameterCount() override;
  kivo::Ref<kivo::IParameter> GetParameter(int index) override;
};

class DocumentObject;
class ProjectObject;

class NetItemObject final : public HostObject<kivo::INetItem> {
 public:
  Text partDesignator, pinNumber, otherKey, otherDesignator, kindName;
  DocumentObject* ownerDocument = nullptr;
  bool itemFlag = false;
  kivo::ObjectHandle schHandle = 0;
  kivo::HostText GetPartDesignator() override;
  kivo::HostText GetPinNumber() override;
  kivo::HostText GetOtherKey() override;
  kivo::HostText GetOtherDesignator() override;
  kivo::Ref<kivo::IDocument> GetOwnerDocument() override;
  bool GetItemFlag() override;
  kivo::ObjectHandle GetSchHandle() override;
  kivo::HostText GetKindName() override;
};

class NetObject final : public HostObject<kivo::INet> {
 public:
  using Items = ArenaList<NetItemObject*>;
  Text name;
  Items wires, pins, otherPins, ports, items;
  int memberCount = 0;
  bool flag1 = true, flag2 = false, flag3 = false;
  kivo::HostText GetNetName() override;
  int GetWireCount() override;
  kivo::Ref<kivo::INetItem> GetWire(int index) override;
  int GetPinCount() override;
  kivo::Ref<kivo::INetItem> GetPin(int index) override;
  int GetOtherPinCount() override;
  kivo::Ref<kivo::INetItem> GetOtherPin(int index) override;
  int GetPortCount() override;
  kivo::Ref<kivo::INetItem> GetPort(int index) override;
  int GetItemCount() override;
  kivo::Ref<kivo::INetItem> GetItem(int index) override;
  int GetMemberCount() override;
  bool GetNetFlag1() override;
  bool GetNetFlag2() override;
  bool GetNetFlag3() override;
};

// A project document (then `file` is set) or a project's flattened document
// (then `components` and `nets` hold the design).
class DocumentObject final : public HostObject<kivo::IDocument> {
 public:
  HostDocument* file = nullptr;
  kivo::HostText flattenedName;
  ProjectObject* project = nullptr;
  // In the design's arena.
  std::vector<FlatComponentObject*> components;
  std::vector<NetObject*> nets;
  kivo::HostText GetFileName() override;
  kivo::HostText GetDocumentKind() override;
  bool GetIsOpen() override;
  bool Open() override;
  kivo::Ref<kivo::IProject> GetOwnerProject() override;
  int GetComponentCount() override;
  kivo::Ref<kivo::IComponent> GetComponent(int index) override;
  int GetNetCount() override;
  kivo::Ref<kivo::INet> GetNet(int index) override;
};

class ProjectObject final : public HostObject<kivo::IProject> {
 public:
  kivo::HostText path;
  // Project positions may be empty (the host lists a document it cannot give).
  std::vector<std::unique_ptr<DocumentObject>> documents;
  DocumentObject flattened;
  int prepareCount = 0;
  std::vector<kivo::HostText> sourceDocuments, generatedDocuments;
  kivo::HostText GetProjectFullPath() override;
  bool PrepareProject() override;
  void AddSourceDocument(const kivo::HostText& path) override;
  void AddGeneratedDocument(const kivo::HostText& path) override;
  int GetDocumentCount() override;
  kivo::Ref<kivo::IDocument> GetDocument(int index) override;
  kivo::Ref<kivo::IDocument> GetFlattenedDocument() override;
};

class WorkspaceObject final : public HostObject<kivo::IWorkspace> {
 public:
  std::vector<std::unique_ptr<ProjectObject>> projects;
  int currentProject = -1;
  MessageListObject messageList;
  kivo::Ref<kivo::IProject> CurrentProject() override;
  kivo::Ref<kivo::IProject> ProjectByPath(const kivo::HostText& path) override;
  kivo::Ref<kivo::IDocument> DocumentByPath(const kivo::HostText& path) override;
  kivo::Ref<kivo::IMessageList> GetMessageList() override;

  // Indexes the projects and their documents by path for ProjectByPath and
  // DocumentByPath.  Host::Install calls it; whoever changes the projects or
  // their paths afterwards calls it again.
  void Reindex();

 private:
  // By PathKey: the first project, and the first project document, with
  // each path.
  std::unordered_map<std::wstring, ProjectObject*> projectsByPath_;
  std::unordered_map<std::wstring, DocumentObject*> documentsByPath_;
};

}  // namespace refhost

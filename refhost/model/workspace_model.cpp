/*
 * Implements the host objects a plug-in reaches through the workspace: a workspace holds projects,
 * a project holds its documents and one flattened document, and the flattened document holds
 * components with their parameters and nets with their net items. Each interface method first
 * passes its Interface.Operation name to HostCall. It then returns a stored field, the size of a
 * list, or one list item by index through ItemAt. Lookups by path go through maps that Reindex
 * fills, so they see only the projects and paths present at its last call.
 */
#include "model/workspace_model.h"

namespace refhost {

namespace {
// Indexes out of range are a failing host operation, as in the real host.

template <class I, class List>
kivo::Ref<I> ItemAt(const List& list, int index, const char* operation) {
  // The size is widened to long long before one is subtracted, so an empty list reports the range
  // 0..-1 instead of wrapping. For example, index 5 of three nets gives "IDocument.GetNet: index 5
  // out of range 0..2". A negative index is caught before the cast to size_t.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    throw kivo::EHostError(std::string(operation) + ": index " + std::to_string(index) + " out of range 0.." +
                           std::to_string(static_cast<long long>(list.size()) - 1));
  // The list holds pointers to the concrete objects; the element pointer is wrapped as a Ref of
  // the interface type I.
  return kivo::Ref<I>(list[static_cast<std::size_t>(index)]);
}
}  // namespace

kivo::ObjectHandle FlatParameterObject::GetSchHandle() {
  // HostCall runs before the field is read, here and in every method below, so it sees the call
  // even when an index then fails.
  HostCall("IParameter.GetSchHandle");
  return schHandle;
}
kivo::HostText FlatParameterObject::GetName() {
  HostCall("IParameter.GetName");
  return name;
}
kivo::HostText FlatParameterObject::GetValue() {
  HostCall("IParameter.GetValue");
  return value;
}

kivo::ObjectHandle FlatComponentObject::GetSchHandle() {
  HostCall("IComponent.GetSchHandle");
  return schHandle;
}
kivo::HostText FlatComponentObject::GetDesignator() {
  HostCall("IComponent.GetDesignator");
  return designator;
}
kivo::HostText FlatComponentObject::GetLibraryReference() {
  HostCall("IComponent.GetLibraryReference");
  return libraryReference;
}
kivo::HostText FlatComponentObject::GetFootprint() {
  HostCall("IComponent.GetFootprint");
  return footprint;
}
int FlatComponentObject::GetParameterCount() {
  HostCall("IComponent.GetParameterCount");
  // Counts are list sizes cast to int; GetParameter accepts 0..count-1 and throws for anything
  // else.
  return static_cast<int>(parameters.size());
}
kivo::Ref<kivo::IParameter> FlatComponentObject::GetParameter(int index) {
  HostCall("IComponent.GetParameter");
  return ItemAt<kivo::IParameter>(parameters, index, "IComponent.GetParameter");
}

kivo::HostText NetItemObject::GetPartDesignator() {
  HostCall("INetItem.GetPartDesignator");
  return partDesignator;
}
kivo::HostText NetItemObject::GetPinNumber() {
  HostCall("INetItem.GetPinNumber");
  return pinNumber;
}
kivo::HostText NetItemObject::GetOtherKey() {
  HostCall("INetItem.GetOtherKey");
  return otherKey;
}
kivo::HostText NetItemObject::GetOtherDesignator() {
  HostCall("INetItem.GetOtherDesignator");
  return otherDesignator;
}
kivo::Ref<kivo::IDocument> NetItemObject::GetOwnerDocument() {
  HostCall("INetItem.GetOwnerDocument");
  // ownerDocument is wrapped as it stands and may be null.
  return kivo::Ref<kivo::IDocument>(ownerDocument);
}
bool NetItemObject::GetItemFlag() {
  HostCall("INetItem.GetItemFlag");
  return itemFlag;
}
kivo::ObjectHandle NetItemObject::GetSchHandle() {
  HostCall("INetItem.GetSchHandle");
  return schHandle;
}
kivo::HostText NetItemObject::GetKindName() {
  HostCall("INetItem.GetKindName");
  return kindName;
}

kivo::HostText NetObject::GetNetName() {
  HostCall("INet.GetNetName");
  return name;
}
int NetObject::GetWireCount() {
  HostCall("INet.GetWireCount");
  return static_cast<int>(wires.size());
}
kivo::Ref<kivo::INetItem> NetObject::GetWire(int index) {
  HostCall("INet.GetWire");
  return ItemAt<kivo::INetItem>(wires, index, "INet.GetWire");
}
int NetObject::GetPinCount() {
  HostCall("INet.GetPinCount");
  return static_cast<int>(pins.size());
}
kivo::Ref<kivo::INetItem> NetObject::GetPin(int index) {
  HostCall("INet.GetPin");
  return ItemAt<kivo::INetItem>(pins, index, "INet.GetPin");
}
int NetObject::GetOtherPinCount() {
  HostCall("INet.GetOtherPinCount");
  return static_cast<int>(otherPins.size());
}
kivo::Ref<kivo::INetItem> NetObject::GetOtherPin(int index) {
  HostCall("INet.GetOtherPin");
  return ItemAt<kivo::INetItem>(otherPins, index, "INet.GetOtherPin");
}
int NetObject::GetPortCount() {
  HostCall("INet.GetPortCount");
  return static_cast<int>(ports.size());
}
kivo::Ref<kivo::INetItem> NetObject::GetPort(int index) {
  HostCall("INet.GetPort");
  return ItemAt<kivo::INetItem>(ports, index, "INet.GetPort");
}
int NetObject::GetItemCount() {
  HostCall("INet.GetItemCount");
  return static_cast<int>(items.size());
}
kivo::Ref<kivo::INetItem> NetObject::GetItem(int index) {
  HostCall("INet.GetItem");
  return ItemAt<kivo::INetItem>(items, index, "INet.GetItem");
}
int NetObject::GetMemberCount() {
  HostCall("INet.GetMemberCount");
  // memberCount is a stored field, not derived from the item lists, so it need not equal
  // GetItemCount.
  return memberCount;
}
bool NetObject::GetNetFlag1() {
  HostCall("INet.GetNetFlag1");
  return flag1;
}
bool NetObject::GetNetFlag2() {
  HostCall("INet.GetNetFlag2");
  return flag2;
}
bool NetObject::GetNetFlag3() {
  HostCall("INet.GetNetFlag3");
  return flag3;
}

kivo::HostText DocumentObject::GetFileName() {
  HostCall("IDocument.GetFileName");
  // Without a file this is the flattened document: its name is flattenedName, its kind the fixed
  // text FLATTENED, and it always counts as open.
  return file ? file->path : flattenedName;
}
kivo::HostText DocumentObject::GetDocumentKind() {
  HostCall("IDocument.GetDocumentKind");
  return file ? file->kind : kivo::HostText(L"FLATTENED");
}
bool DocumentObject::GetIsOpen() {
  HostCall("IDocument.GetIsOpen");
  return file ? file->open : true;
}
bool DocumentObject::Open() {
  HostCall("IDocument.Open");
  // The flattened document has nothing to open and reports success.
  if (!file) return true;
  // A trace line is written only on the change from closed to open, so opening twice traces once;
  // either way Open returns true.
  if (!file->open) Runtime::Get().Trace("document opened " + Narrow(file->kind) + " " + Narrow(file->path));
  file->open = true;
  return true;
}
kivo::Ref<kivo::IProject> DocumentObject::GetOwnerProject() {
  HostCall("IDocument.GetOwnerProject");
  return kivo::Ref<kivo::IProject>(project);
}
int DocumentObject::GetComponentCount() {
  HostCall("IDocument.GetComponentCount");
  return static_cast<int>(components.size());
}
kivo::Ref<kivo::IComponent> DocumentObject::GetComponent(int index) {
  HostCall("IDocument.GetComponent");
  return ItemAt<kivo::IComponent>(components, index, "IDocument.GetComponent");
}
int DocumentObject::GetNetCount() {
  HostCall("IDocument.GetNetCount");
  return static_cast<int>(nets.size());
}
kivo::Ref<kivo::INet> DocumentObject::GetNet(int index) {
  HostCall("IDocument.GetNet");
  return ItemAt<kivo::INet>(nets, index, "IDocument.GetNet");
}

kivo::HostText ProjectObject::GetProjectFullPath() {
  HostCall("IProject.GetProjectFullPath");
  return path;
}
bool ProjectObject::PrepareProject() {
  HostCall("IProject.PrepareProject");
  // Only counts the calls; preparing always succeeds.
  ++prepareCount;
  return true;
}
void ProjectObject::AddSourceDocument(const kivo::HostText& doc) {
  HostCall("IProject.AddSourceDocument");
  // Paths are appended as given, duplicates included, and each addition is traced in UTF-8.
  sourceDocuments.push_back(doc);
  Runtime::Get().Trace("document added source " + Narrow(doc));
}
void ProjectObject::AddGeneratedDocument(const kivo::HostText& doc) {
  HostCall("IProject.AddGeneratedDocument");
  generatedDocuments.push_back(doc);
  Runtime::Get().Trace("document added generated " + Narrow(doc));
}
int ProjectObject::GetDocumentCount() {
  HostCall("IProject.GetDocumentCount");
  return static_cast<int>(documents.size());
}
kivo::Ref<kivo::IDocument> ProjectObject::GetDocument(int index) {
  HostCall("IProject.GetDocument");
  // documents holds unique_ptr, which ItemAt cannot wrap, so the range check is repeated here,
  // without the range in the message. A position left empty yields a Ref around a null pointer.
  if (index < 0 || static_cast<std::size_t>(index) >= documents.size())
    throw kivo::EHostError("IProject.GetDocument: index " + std::to_string(index) + " out of range");
  return kivo::Ref<kivo::IDocument>(documents[static_cast<std::size_t>(index)].get());
}
kivo::Ref<kivo::IDocument> ProjectObject::GetFlattenedDocument() {
  HostCall("IProject.GetFlattenedDocument");
  // The flattened document is a member of the project, so the Ref points into the project and is
  // valid only as long as the project exists.
  return kivo::Ref<kivo::IDocument>(&flattened);
}

kivo::Ref<kivo::IProject> WorkspaceObject::CurrentProject() {
  HostCall("IWorkspace.CurrentProject");
  // currentProject starts at -1; that value, or any index past the end, gives an empty Ref instead
  // of an error.
  if (currentProject < 0 || static_cast<std::size_t>(currentProject) >= projects.size()) return {};
  return kivo::Ref<kivo::IProject>(projects[static_cast<std::size_t>(currentProject)].get());
}
kivo::Ref<kivo::IProject> WorkspaceObject::ProjectByPath(const kivo::HostText& path) {
  HostCall("IWorkspace.ProjectByPath");
  // The path is turned into the same PathKey that Reindex stores. A path that was never indexed,
  // or that was added after the last Reindex, gives a null Ref.
  auto found = projectsByPath_.find(PathKey(path));
  return kivo::Ref<kivo::IProject>(found == projectsByPath_.end() ? nullptr : found->second);
}
kivo::Ref<kivo::IDocument> WorkspaceObject::DocumentByPath(const kivo::HostText& path) {
  HostCall("IWorkspace.DocumentByPath");
  auto found = documentsByPath_.find(PathKey(path));
  return kivo::Ref<kivo::IDocument>(found == documentsByPath_.end() ? nullptr : found->second);
}
void WorkspaceObject::Reindex() {
  // Reindex makes no HostCall, so it neither counts as a call nor can fail by the fault plan. Both
  // maps are cleared first, so no pointer to a removed project or document survives.
  projectsByPath_.clear();
  documentsByPath_.clear();
  for (auto& p : projects) {
    // emplace leaves an existing entry untouched when the key is already present.
    projectsByPath_.emplace(PathKey(p->path), p.get());
    // Empty positions and documents without a file are skipped; the flattened document is not in
    // documents and is never indexed.
    for (auto& d : p->documents)
      if (d && d->file) documentsByPath_.emplace(PathKey(d->file->path), d.get());
  }
}

kivo::Ref<kivo::IMessageList> WorkspaceObject::GetMessageList() {
  HostCall("IWorkspace.GetMessageList");
  // The message list is a member of the workspace, so every call returns the same object.
  return kivo::Ref<kivo::IMessageList>(&messageList);
}

}  // namespace refhost

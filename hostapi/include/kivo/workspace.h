// The workspace: projects, their documents and the flattened design that the
// host compiles from a project's sheets.
#pragma once

#include "kivo/client.h"

namespace kivo {

class IDocument;
class IProject;

// A parameter of a flattened component.
class IParameter : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Parameter;
  // Handle of the schematic parameter object behind it (0: none).
  virtual ObjectHandle GetSchHandle() = 0;
  virtual HostText GetName() = 0;
  virtual HostText GetValue() = 0;

 protected:
  ~IParameter() = default;
};

// A component of the flattened design (one per placed part).
class IComponent : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Component;
  // Handle of the placed schematic component behind it (0: none).
  virtual ObjectHandle GetSchHandle() = 0;
  virtual HostText GetDesignator() = 0;
  virtual HostText GetLibraryReference() = 0;
  virtual HostText GetFootprint() = 0;
  virtual int GetParameterCount() = 0;
  virtual Ref<IParameter> GetParameter(int index) = 0;

 protected:
  ~IComponent() = default;
};

// One member of a net: a wire, pin, port or other connected object.
class INetItem : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::NetItem;
  virtual HostText GetPartDesignator() = 0;
  virtual HostText GetPinNumber() = 0;
  virtual HostText GetOtherKey() = 0;
  virtual HostText GetOtherDesignator() = 0;
  // The sheet the item lies on (the workspace document).
  virtual Ref<IDocument> GetOwnerDocument() = 0;
  // True for an item the host has flagged as not drawn on its sheet.
  virtual bool GetItemFlag() = 0;
  virtual ObjectHandle GetSchHandle() = 0;
  // The item's kind as a word: "Wire", "Pin", "Port", "Power Object", ...
  virtual HostText GetKindName() = 0;

 protected:
  ~INetItem() = default;
};

class INet : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Net;
  virtual HostText GetNetName() = 0;
  virtual int GetWireCount() = 0;
  virtual Ref<INetItem> GetWire(int index) = 0;
  virtual int GetPinCount() = 0;
  virtual Ref<INetItem> GetPin(int index) = 0;
  virtual int GetOtherPinCount() = 0;
  virtual Ref<INetItem> GetOtherPin(int index) = 0;
  virtual int GetPortCount() = 0;
  virtual Ref<INetItem> GetPort(int index) = 0;
  virtual int GetItemCount() = 0;
  virtual Ref<INetItem> GetItem(int index) = 0;
  virtual int GetMemberCount() = 0;
  virtual bool GetNetFlag1() = 0;
  virtual bool GetNetFlag2() = 0;
  virtual bool GetNetFlag3() = 0;

 protected:
  ~INet() = default;
};

// A document of a project.  The project's flattened document answers the
// component and net operations; other documents have no components or nets.
class IDocument : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Document;
  virtual HostText GetFileName() = 0;
  // "SCH", "SCHLIB", "PCBLIB", "TEXT", ... (the host's kind words)
  virtual HostText GetDocumentKind() = 0;
  virtual bool GetIsOpen() = 0;
  virtual bool Open() = 0;
  // The project the document belongs to, or none.
  virtual Ref<IProject> GetOwnerProject() = 0;
  virtual int GetComponentCount() = 0;
  virtual Ref<IComponent> GetComponent(int index) = 0;
  virtual int GetNetCount() = 0;
  virtual Ref<INet> GetNet(int index) = 0;

 protected:
  ~IDocument() = default;
};

class IProject : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Project;
  virtual HostText GetProjectFullPath() = 0;
  virtual bool PrepareProject() = 0;
  virtual void AddSourceDocument(const HostText& path) = 0;
  virtual void AddGeneratedDocument(const HostText& path) = 0;
  virtual int GetDocumentCount() = 0;
  virtual Ref<IDocument> GetDocument(int index) = 0;
  virtual Ref<IDocument> GetFlattenedDocument() = 0;

 protected:
  ~IProject() = default;
};

class IWorkspace : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Workspace;
  virtual Ref<IProject> CurrentProject() = 0;
  virtual Ref<IProject> ProjectByPath(const HostText& path) = 0;
  // The project document at `path`, or none.
  virtual Ref<IDocument> DocumentByPath(const HostText& path) = 0;
  virtual Ref<IMessageList> GetMessageList() = 0;

 protected:
  ~IWorkspace() = default;
};

}  // namespace kivo

// Client services: the host application itself, its status bar, its open
// documents and its server modules.
#pragma once

#include "kivo/core.h"

namespace kivo {

// A server's description ("Client" is the host application itself).
class IServerInfo : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::ServerInfo;
  virtual HostText GetVersionText() = 0;
  virtual HostText GetCopyrightText() = 0;

 protected:
  ~IServerInfo() = default;
};

// The codes of IStatusBar::SetStatusState.  Only kStatusText carries a text
// (pane 2) besides the progress caption.
enum TStatusCode : int {
  kStatusText = 2,        // set the text of pane 2
  kStatusBegin = -3,      // an export status or a progress starts
  kStatusEnd = -4,        // the export status or the progress is over
  kProgressCaption = -5,  // the progress's caption (the text)
  kProgressEnd = -6,      // the progress ends
  kProgressStep = -7,     // the progress gains one percent
};

class IStatusBar : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::StatusBar;
  virtual void SetStatusState(int code, const HostText& text) = 0;

 protected:
  ~IStatusBar() = default;
};

// A document as the client holds it (open in the host).
class IServerDocument : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::ServerDocument;
  virtual HostText GetFileName() = 0;
  virtual HostText GetKind() = 0;
  // Bracket a change of the document's file made behind the host's back.
  virtual void BeginFileUpdate() = 0;
  virtual void EndFileUpdate() = 0;

 protected:
  ~IServerDocument() = default;
};

// The host's message panel.
class IMessageList : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::MessageList;
  virtual void AddMessage(const HostText& messageClass, const HostText& text, const HostText& source,
                          const HostText& documentPath, const HostText& action, const HostText& actionParameters) = 0;

 protected:
  ~IMessageList() = default;
};

// A loaded server module; the schematic module ("SCH") also offers ISch_Server.
class IServerModule : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::ServerModule;
  virtual HostText GetModuleName() = 0;

 protected:
  ~IServerModule() = default;
};

class IClient : public IHostObject {
 public:
  using Parent = IHostObject;
  static constexpr InterfaceId kIID = InterfaceId::Client;
  virtual bool LoadServerModule(const HostText& name) = 0;
  virtual Ref<IServerInfo> GetServerInfo(const HostText& name) = 0;
  virtual Ref<IServerModule> GetServerModule(const HostText& name) = 0;
  virtual Ref<IStatusBar> GetStatusBar() = 0;
  virtual Ref<IServerDocument> OpenDocument(const HostText& kind, const HostText& path) = 0;
  virtual Ref<IServerDocument> GetDocumentByPath(const HostText& path) = 0;
  virtual HostText GetDocumentKindOfFile(const HostText& path) = 0;
  virtual HostText GetDefaultExtensionOfKind(const HostText& kind) = 0;

 protected:
  ~IClient() = default;
};

}  // namespace kivo

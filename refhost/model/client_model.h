// The client side of the reference host: the application record, the status
// bar, the message list and the documents the client has open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kivo/client.h"
#include "model/object.h"

namespace refhost {

class ServerInfoObject final : public HostObject<kivo::IServerInfo> {
 public:
  kivo::HostText version;
  kivo::HostText copyright;
  kivo::HostText GetVersionText() override;
  kivo::HostText GetCopyrightText() override;
};

class StatusBarObject final : public HostObject<kivo::IStatusBar> {
 public:
  void SetStatusState(int code, const kivo::HostText& text) override;
};

struct HostMessage {
  kivo::HostText messageClass, text, source, documentPath, action, actionParameters;
};

class MessageListObject final : public HostObject<kivo::IMessageList> {
 public:
  std::vector<HostMessage> messages;
  void AddMessage(const kivo::HostText& messageClass, const kivo::HostText& text, const kivo::HostText& source,
                  const kivo::HostText& documentPath, const kivo::HostText& action,
                  const kivo::HostText& actionParameters) override;
};

class ServerDocumentObject final : public HostObject<kivo::IServerDocument> {
 public:
  kivo::HostText path;
  kivo::HostText kind;
  int fileUpdates = 0;  // BeginFileUpdate calls not yet ended
  kivo::HostText GetFileName() override;
  kivo::HostText GetKind() override;
  void BeginFileUpdate() override;
  void EndFileUpdate() override;
};

class ClientObject final : public HostObject<kivo::IClient> {
 public:
  // The "Client" server record; none when the design says so.
  std::unique_ptr<ServerInfoObject> clientInfo;
  bool hasStatusBar = true;
  StatusBarObject statusBar;
  // The schematic server module ("SCH"), owned by the host.
  kivo::IServerModule* schematicModule = nullptr;
  bool schematicLoaded = false;
  // Documents open in the client, in the order they were opened.
  std::vector<std::unique_ptr<ServerDocumentObject>> openDocuments;

  bool LoadServerModule(const kivo::HostText& name) override;
  kivo::Ref<kivo::IServerInfo> GetServerInfo(const kivo::HostText& name) override;
  kivo::Ref<kivo::IServerModule> GetServerModule(const kivo::HostText& name) override;
  kivo::Ref<kivo::IStatusBar> GetStatusBar() override;
  kivo::Ref<kivo::IServerDocument> OpenDocument(const kivo::HostText& kind, const kivo::HostText& path) override;
  kivo::Ref<kivo::IServerDocument> GetDocumentByPath(const kivo::HostText& path) override;
  kivo::HostText GetDocumentKindOfFile(const kivo::HostText& path) override;
  kivo::HostText GetDefaultExtensionOfKind(const kivo::HostText& kind) override;

  ServerDocumentObject* FindOpen(const kivo::HostText& path);
};

// Host paths compare without regard to letter case, and '/' and '\' are the
// same separator.
std::wstring PathKey(const kivo::HostText& path);
// The file name of a path, without its folder.
kivo::HostText FileNameOf(const kivo::HostText& path);
// The extension of a path without its dot ("" when none).
kivo::HostText ExtensionOf(const kivo::HostText& path);

}  // namespace refhost

/*
 * Implements the client-side host objects: path keys that ignore letter case and separator, the
 * table of document kinds, and the calls of the application record, status bar, message list,
 * server documents and client. Each host method first passes through HostCall and then reads or
 * changes fields that Host::Install fills from the loaded design. A document is looked up among
 * the design's own files first and then among documents the client created in OpenDocument, both
 * matched by PathKey.
 */
#include "model/client_model.h"

#include <cwctype>

#include "model/host.h"

namespace refhost {

namespace {
// Folds each wide character with towupper, which follows the current C locale, so that extension,
// kind and path comparisons ignore letter case.
std::wstring Upper(const std::wstring& s) {
  std::wstring out = s;
  for (auto& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}

// Document kinds by extension, and the default extension of each kind.
struct KindExtension {
  const wchar_t* kind;
  const wchar_t* extension;
};
// Searched in order, and both lookups give an empty text when no row matches.
constexpr KindExtension kKinds[] = {
    {L"SCH", L"SchDoc"}, {L"SCHLIB", L"SchLib"}, {L"PCB", L"PcbDoc"},    {L"PCBLIB", L"PcbLib"},
    {L"TEXT", L"Txt"},   {L"LOG", L"log"},       {L"PRJPCB", L"PrjPcb"},
};
}  // namespace

// Example: "C:\Proj\a.SchDoc" and "c:/proj/A.schdoc" both give "C:/PROJ/A.SCHDOC", so either form
// finds the same entry.
std::wstring PathKey(const kivo::HostText& path) {
  std::wstring key = Upper(path);
  for (auto& c : key)
    if (c == L'\\') c = L'/';
  return key;
}

// Splits after the last '/' or '\'. A path with neither is already a file name, and a path ending
// in a separator gives an empty name.
kivo::HostText FileNameOf(const kivo::HostText& path) {
  auto pos = path.find_last_of(L"/\\");
  return pos == kivo::HostText::npos ? path : path.substr(pos + 1);
}

// Searches for the dot only in the file name. "v1.2/readme" gives "", "a.tar.gz" gives "gz", and
// "name." gives "".
kivo::HostText ExtensionOf(const kivo::HostText& path) {
  kivo::HostText name = FileNameOf(path);
  auto pos = name.rfind(L'.');
  return pos == kivo::HostText::npos ? kivo::HostText() : name.substr(pos + 1);
}

kivo::HostText ServerInfoObject::GetVersionText() {
  HostCall("IServerInfo.GetVersionText");
  return version;
}

kivo::HostText ServerInfoObject::GetCopyrightText() {
  HostCall("IServerInfo.GetCopyrightText");
  return copyright;
}

void StatusBarObject::SetStatusState(int code, const kivo::HostText& text) {
  HostCall("IStatusBar.SetStatusState");
  std::string narrow = Narrow(text);
  // The trace line reads "status 3 Saving", or only "status 3" when the text is empty.
  Runtime::Get().Trace("status " + std::to_string(code) + (narrow.empty() ? "" : " " + narrow));
  Runtime::Get().GetDisplay().StatusState(code, narrow);
}

void MessageListObject::AddMessage(const kivo::HostText& messageClass, const kivo::HostText& text,
                                   const kivo::HostText& source, const kivo::HostText& documentPath,
                                   const kivo::HostText& action, const kivo::HostText& actionParameters) {
  HostCall("IMessageList.AddMessage");
  // Messages are kept in the order they arrive, and duplicates are kept too.
  messages.push_back({messageClass, text, source, documentPath, action, actionParameters});
  Runtime::Get().Trace("message " + Narrow(messageClass) + " " + Narrow(text) + " | source " + Narrow(source) +
                       " | document " + Narrow(documentPath) + " | action " + Narrow(action) + " " +
                       Narrow(actionParameters));
}

kivo::HostText ServerDocumentObject::GetFileName() {
  HostCall("IServerDocument.GetFileName");
  return path;
}

kivo::HostText ServerDocumentObject::GetKind() {
  HostCall("IServerDocument.GetKind");
  return kind;
}

void ServerDocumentObject::BeginFileUpdate() {
  HostCall("IServerDocument.BeginFileUpdate");
  ++fileUpdates;
  Runtime::Get().Trace("file-update begin " + Narrow(path));
}

void ServerDocumentObject::EndFileUpdate() {
  HostCall("IServerDocument.EndFileUpdate");
  // The check comes before the decrement, so the count never goes below zero. HostCall has already
  // counted the call even when this throws.
  if (fileUpdates <= 0) throw kivo::EHostError("EndFileUpdate without BeginFileUpdate for " + Narrow(path));
  --fileUpdates;
  Runtime::Get().Trace("file-update end " + Narrow(path));
}

bool ClientObject::LoadServerModule(const kivo::HostText& name) {
  HostCall("IClient.LoadServerModule");
  // Only "SCH", in any letter case, can be loaded. Such a load succeeds only when the design
  // offers the schematic module, and a failed SCH load also clears schematicLoaded.
  if (PathKey(name) != L"SCH") return false;
  schematicLoaded = schematicModule != nullptr;
  return schematicLoaded;
}

kivo::Ref<kivo::IServerInfo> ClientObject::GetServerInfo(const kivo::HostText& name) {
  HostCall("IClient.GetServerInfo");
  // Only "Client", in any letter case, is answered, and only when the design has a Client record.
  if (PathKey(name) != L"CLIENT" || !clientInfo) return {};
  return kivo::Ref<kivo::IServerInfo>(clientInfo.get());
}

kivo::Ref<kivo::IServerModule> ClientObject::GetServerModule(const kivo::HostText& name) {
  HostCall("IClient.GetServerModule");
  if (PathKey(name) != L"SCH") return {};
  return kivo::Ref<kivo::IServerModule>(schematicModule);
}

kivo::Ref<kivo::IStatusBar> ClientObject::GetStatusBar() {
  HostCall("IClient.GetStatusBar");
  // The status bar is a member of the client, so it outlives every design. hasStatusBar only
  // decides whether it is handed out.
  if (!hasStatusBar) return {};
  return kivo::Ref<kivo::IStatusBar>(&statusBar);
}

ServerDocumentObject* ClientObject::FindOpen(const kivo::HostText& path) {
  // A design file counts as open only once its open flag is set. Otherwise the documents created
  // by OpenDocument are scanned, and the first with a matching key wins.
  if (HostDocument* known = Host::Get().FindDocument(path); known && known->open) return known->server.get();
  std::wstring key = PathKey(path);
  for (auto& doc : openDocuments)
    if (PathKey(doc->path) == key) return doc.get();
  return nullptr;
}

kivo::Ref<kivo::IServerDocument> ClientObject::OpenDocument(const kivo::HostText& kind, const kivo::HostText& path) {
  HostCall("IClient.OpenDocument");
  // Opening a path that is already open returns the same object, so a document is never
  // duplicated.
  if (ServerDocumentObject* open = FindOpen(path)) return kivo::Ref<kivo::IServerDocument>(open);
  // A design file is not copied: its existing server object is marked open and handed out.
  if (HostDocument* known = Host::Get().FindDocument(path)) {
    known->open = true;
    Runtime::Get().Trace("document opened " + Narrow(kind) + " " + Narrow(path));
    return kivo::Ref<kivo::IServerDocument>(known->server.get());
  }
  // A path the design does not know gets a new document owned by the client. It lives until the
  // next Install clears openDocuments.
  auto doc = std::make_unique<ServerDocumentObject>();
  doc->path = path;
  doc->kind = kind;
  openDocuments.push_back(std::move(doc));
  Runtime::Get().Trace("document opened " + Narrow(kind) + " " + Narrow(path));
  return kivo::Ref<kivo::IServerDocument>(openDocuments.back().get());
}

kivo::Ref<kivo::IServerDocument> ClientObject::GetDocumentByPath(const kivo::HostText& path) {
  HostCall("IClient.GetDocumentByPath");
  // Unlike OpenDocument, this never opens anything: a path that is not open gives a reference to
  // null.
  return kivo::Ref<kivo::IServerDocument>(FindOpen(path));
}

kivo::HostText ClientObject::GetDocumentKindOfFile(const kivo::HostText& path) {
  HostCall("IClient.GetDocumentKindOfFile");
  // Example: "board.pcbdoc" folds to "PCBDOC", matches the folded "PcbDoc" row and gives "PCB". A
  // file without an extension gives "".
  std::wstring ext = Upper(ExtensionOf(path));
  for (const auto& k : kKinds)
    if (Upper(k.extension) == ext) return k.kind;
  return L"";
}

kivo::HostText ClientObject::GetDefaultExtensionOfKind(const kivo::HostText& kind) {
  HostCall("IClient.GetDefaultExtensionOfKind");
  // The kinds in the table are already upper case, so only the argument is folded: "sch" gives
  // "SchDoc".
  std::wstring wanted = Upper(kind);
  for (const auto& k : kKinds)
    if (wanted == k.kind) return k.extension;
  return L"";
}

}  // namespace refhost

/*
 * Moves a finished file onto its target after checking the lock record the host keeps beside the
 * target. IsLockedByOtherProcess reads key=value lines from that record. ReplaceTargetFile uses
 * its answer to give up early: it deletes the source and posts a notice to the workspace message
 * list. Otherwise it brackets the platform replace with BeginFileUpdate and EndFileUpdate on an
 * open document of the target, if there is one.
 */
#include "host/replace_target.h"

#include <fstream>

#include "host/host_binding.h"
#include "host/host_text.h"
#include "platform/ascii.h"
#include "platform/platform.h"

namespace morix {

namespace {
// The host's source name and its command that opens a file.
constexpr const char* kHostSource = "KIVO";
constexpr const char* kOpenFileAction = "Client:OpenDocument";

void PostLockedNotice(const std::string& target, const LockRecord& record) {
  kivo::IWorkspace* workspace = Workspace();
  if (!workspace) return;
  kivo::Ref<kivo::IMessageList> messages = workspace->GetMessageList();
  if (!messages) return;
  std::string text = platform::ExtractFileName(target) + " is used by " + record.userName + " on " +
                     record.computerName + ". You will not be able to save your changes.";
  messages->AddMessage(ToHost("[Locked File]"), ToHost(text), ToHost(kHostSource), ToHost(target),
                       ToHost(kOpenFileAction), ToHost("FileName=" + target));
}
}  // namespace

std::string LockFileName(const std::string& target) {
  std::string folder = platform::ExtractFilePath(target);
  std::string name = platform::ExtractFileName(target);
  return folder + "~$" + name + "_loc";
}

bool IsLockedByOtherProcess(const std::string& target, LockRecord& record) {
  const std::string lockFile = LockFileName(target);
  if (!platform::FileExists(lockFile)) return false;
  std::ifstream in(lockFile, std::ios::binary);
  if (!in) return true;  // a record we cannot read counts as a lock
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto valueOf = [&line](const char* key, std::string& out) {
      std::string k = std::string(key) + "=";
      // Only a line that begins with the exact key followed by '=' counts. A later line with the
      // same key overwrites the earlier value.
      if (line.rfind(k, 0) == 0) out = line.substr(k.size());
    };
    valueOf("ComputerName", record.computerName);
    valueOf("UserName", record.userName);
    valueOf("ProcessID", record.processId);
  }
  if (in.bad()) return true;
  // A record that lacks any of the three values is treated as no lock at all.
  if (record.computerName.empty() || record.userName.empty() || record.processId.empty()) return false;
  // Locked only when the record names another computer, user or process. Computer and user names
  // compare ignoring ASCII case; the process id compares as exact decimal text, so "0123" never
  // matches process 123.
  return !EqualsIgnoringAsciiCase(record.computerName, platform::ComputerName()) ||
         !EqualsIgnoringAsciiCase(record.userName, platform::UserName()) ||
         record.processId != std::to_string(platform::ProcessId());
}

bool ReplaceTargetFile(const std::string& source, const std::string& target, std::string* why) {
  // When source and target are the same file name there is nothing to move, and it counts as
  // success.
  if (platform::SameFileName(source, target)) return true;
  LockRecord record;
  if (IsLockedByOtherProcess(target, record)) {
    // The source is removed on refusal too, so no finished-but-unused file stays behind.
    platform::DeleteFile(source);
    PostLockedNotice(target, record);
    if (why) *why = "used by " + record.userName + " on " + record.computerName;
    return false;
  }
  bool result = true;
  kivo::Ref<kivo::IServerDocument> document;
  // Without a client no document is looked up, and the replace runs without the update bracket.
  if (kivo::IClient* client = Client()) document = client->GetDocumentByPath(ToHost(target));
  if (document) document->BeginFileUpdate();
  // One step: the target is the complete new file or stays as it was.
  if (!platform::ReplaceFile(source, target, why)) {
    platform::DeleteFile(source);
    result = false;
  }
  if (document) document->EndFileUpdate();
  return result;
}

}  // namespace morix

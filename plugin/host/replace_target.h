// Moving a finished file (output or log) onto its target.
#pragma once

#include <string>

namespace morix {

// Replaces `target` by `source` (platform::ReplaceFile: links written through,
// permissions kept, read-only targets refused).  False when the target is
// locked by another process (the host's message list gets the "[Locked File]"
// notice) or the move failed, with the reason in `why` when given; `source`
// is gone afterwards either way, and `target` is either the complete new file
// or untouched.  An open document of the target is told of the update; a host
// call that raises leaves the target as the move left it.
bool ReplaceTargetFile(const std::string& source, const std::string& target, std::string* why = nullptr);

// The lock record the host keeps beside a file open for editing.
struct LockRecord {
  std::string computerName, userName, processId;
};
// The lock file's path for `target`: folder/~$name.ext_loc.
std::string LockFileName(const std::string& target);
// Whether `target` is locked by another process; fills `record` when a record
// was read.
bool IsLockedByOtherProcess(const std::string& target, LockRecord& record);

}  // namespace morix

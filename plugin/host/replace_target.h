// Moving a finished file (output or log) onto its target.
#pragma once

#include <string>

namespace morix {

// Replaces `target` by `source`.  False when the target is locked by another
// process (the host's message list gets the "[Locked File]" notice) or the
// move failed; `source` is gone afterwards either way, and `target` is either
// the complete new file or untouched.
bool ReplaceTargetFile(const std::string& source, const std::string& target);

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

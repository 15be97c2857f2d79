// The plug-in's portable layer: the few system services it needs (temporary
// files, moving and deleting files, local time, cursors, message boxes, the
// machine's settings) behind one small interface.
#pragma once

#include <cstdint>
#include <string>

namespace morix::platform {

// The user's temporary folder, ending in a separator.
std::string TempPath();

// Temporary files.  Where the file system allows it a temporary file has no
// name at all (an unnamed file, O_TMPFILE): it vanishes with the process,
// however the process ends.  Its path is then "/proc/self/fd/N", valid until
// DeleteFile or ReplaceFile, and the file can only be moved within its own
// file system by a link.  Elsewhere the file is named
// ".<prefix>-<host>-<boot>-<pid>-<start>-XXXXXX", naming the process that owns
// it, so that RemoveStaleTempFiles of a later run can prove it dead.  Either
// is readable and writable by the user only; "" when it cannot be made.
std::string CreateTempFile(const std::string& folder, const char* prefix);
// Always the named form.
std::string CreateNamedTempFile(const std::string& folder, const char* prefix);

// The prefix of every temporary file of the plug-in.
inline constexpr const char* kTempPrefix = "VLT";
// A new temporary file in the user's temporary folder.
inline std::string NewTempFile() { return CreateTempFile(TempPath(), kTempPrefix); }
// A new temporary file in the folder of the file `target` stands for (symbolic
// links followed), where the finished file replaces the target by a rename.
std::string NewTempFileBeside(const std::string& target);

// Removes the named temporary files of the plug-in in `folder` whose owning
// process is provably gone (same machine; an earlier boot, or no process of
// that id and start time).  Returns how many were removed.
int RemoveStaleTempFiles(const std::string& folder);

// The short form of a path where the system has one; the path itself here.
std::string ShortPathName(const std::string& path);

bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);

// The path of the file `path` stands for: symbolic links followed, also a
// dangling last one (the file it names is what gets written).
std::string ResolveLinks(const std::string& path);
// Both paths name the same file: the same text (letter case ignored) or, once
// links are followed, the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Why a file cannot be written at `path` (as a new file or replacing the one
// there): "" when it can; otherwise the system's text for the reason ("Is a
// directory", "No such file or directory", "Permission denied") or "Read-only
// file" / "Read-only folder".  A file or folder without any write permission
// bit counts as read-only even for a user the system would let write.
std::string WhyNotWritable(const std::string& path);

// The system's text for an error number.
std::string ErrorText(int error);

// Moves `source` onto the file `target` stands for (a symbolic link is written
// through and stays), replacing it in one step: until the new file is complete
// and synced, the target stays whole; when the move fails, the target is
// untouched and `why` (when given) tells the reason.  The new file gets the
// permissions (and, where allowed, the owner) of the file it replaces, or
// those of any new file of the user.  A read-only target is never replaced.
// Works across file systems.  `source` is gone only on success.
bool ReplaceFile(const std::string& source, const std::string& target, std::string* why = nullptr);

// A text that changes whenever the file at `path` is replaced or changed
// (device, inode, change time, size); "" when there is no file.
std::string FileIdentity(const std::string& path);

// Path texts.  Both '/' and '\' separate folders, as in the host's names.
std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path);  // with its trailing separator
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string ExtractFileExt(const std::string& path);  // with its dot; "" when none
// Same file by name (letter case ignored).
bool SameFileName(const std::string& a, const std::string& b);

struct LocalTime {
  int year, month, day, hour, minute, second;
};
// The local date and time; when SOURCE_DATE_EPOCH is set, that moment in UTC,
// so that repeated exports give identical files.
LocalTime GetLocalTime();

std::string ComputerName();
std::string UserName();
std::uint32_t ProcessId();

enum class Cursor { Arrow, Wait };
void SetCursor(Cursor cursor);

enum class MessageIcon { Error, Warning, Information };
void ShowMessageBox(MessageIcon icon, const std::string& caption, const std::string& text);

// Whether a key exists under the machine's settings root, e.g.
// "\Software\Dorvane\TestMode".  The root is a folder (see docs/platform.md).
bool MachineKeyExists(const std::string& key);

// Ends the process at once with `code`, after flushing standard output.
[[noreturn]] void ExitProcess(int code);

}  // namespace morix::platform

namespace morix::platform {
// The process's decimal separator for number texts; '.' unless changed.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
}  // namespace morix::platform

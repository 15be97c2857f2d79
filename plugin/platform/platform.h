// The plug-in's portable layer: the few system services it needs (temporary
// files, moving and deleting files, local time, cursors, message boxes, the
// machine's settings) behind one small interface.
#pragma once

#include <cstdint>
#include <string>

namespace morix::platform {

// The user's temporary folder, ending in a separator.
std::string TempPath();

// Creates a new, empty file with a unique name in `folder`, readable and
// writable by the user only, and returns its path; "" when that fails.  The
// name starts with `prefix` (three letters).
std::string CreateTempFile(const std::string& folder, const char* prefix);

// The prefix of every temporary file of the plug-in.
inline constexpr const char* kTempPrefix = "VLT";
// A new temporary file in the user's temporary folder; "" when that fails.
inline std::string NewTempFile() { return CreateTempFile(TempPath(), kTempPrefix); }

// The short form of a path where the system has one; the path itself here.
std::string ShortPathName(const std::string& path);

bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);

// Moves `source` onto `target`, replacing it in one step: until the new file
// is complete and synced, `target` stays whole; when the move fails, `target`
// is untouched.  Works across file systems.  `source` is gone only on success.
bool ReplaceFile(const std::string& source, const std::string& target);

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

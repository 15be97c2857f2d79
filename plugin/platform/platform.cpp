#include "platform/platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "kivo/desktop.h"
#include "platform/ascii.h"

namespace morix::platform {

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::size_t NameStart(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename in `folder` durable.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Copies `source` into a new file beside `target`, synced; returns its path or "".
std::string StageCopy(const std::string& source, const std::string& target) {
  std::string folder = ExtractFilePath(target);
  std::string tmpl = (folder.empty() ? std::string() : folder) + "." + std::string(kTempPrefix) + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int out = ::mkostemp(name.data(), O_CLOEXEC);
  if (out < 0) return {};
  std::string staged(name.data());
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0;
  char buffer[1 << 16];
  while (ok) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, buffer, static_cast<std::size_t>(n));
  }
  if (in >= 0) ::close(in);
  // The staged copy gets the permissions a new file of the user would get.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ok = ok && ::fchmod(out, 0666 & ~mask) == 0;
  ok = ok && ::fsync(out) == 0;
  ok = (::close(out) == 0) && ok;
  if (!ok) {
    ::unlink(staged.c_str());
    return {};
  }
  return staged;
}
}  // namespace

std::string TempPath() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = dir && *dir ? dir : "/tmp";
  if (!IsSeparator(path.back())) path += '/';
  return path;
}

std::string CreateTempFile(const std::string& folder, const char* prefix) {
  std::string tmpl = folder + prefix + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // exclusive create, mode 0600
  if (fd < 0) return {};
  ::close(fd);
  return std::string(name.data());
}

std::string ShortPathName(const std::string& path) { return path; }

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

bool ReplaceFile(const std::string& source, const std::string& target) {
  if (!SyncFile(source)) return false;
  // A file made by the temporary-file service is private to the user; the
  // finished file gets the permissions of any new file of the user.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(source.c_str(), 0666 & ~mask);
  if (::rename(source.c_str(), target.c_str()) == 0) {
    SyncFolder(ExtractFilePath(target));
    return true;
  }
  if (errno != EXDEV) return false;
  // Another file system: stage a synced copy beside the target, then rename.
  std::string staged = StageCopy(source, target);
  if (staged.empty()) return false;
  if (::rename(staged.c_str(), target.c_str()) != 0) {
    ::unlink(staged.c_str());
    return false;
  }
  SyncFolder(ExtractFilePath(target));
  ::unlink(source.c_str());
  return true;
}

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
  std::size_t start = NameStart(path);
  std::size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < start ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::size_t start = NameStart(path);
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return path + ext;
  return path.substr(0, dot) + ext;
}

bool SameFileName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

LocalTime GetLocalTime() {
  std::tm tm{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long seconds = epoch && *epoch ? std::strtoll(epoch, &end, 10) : 0;
  if (epoch && *epoch && end && *end == '\0' && seconds >= 0) {
    std::time_t t = static_cast<std::time_t>(seconds);
    ::gmtime_r(&t, &tm);
  } else {
    std::time_t t = std::time(nullptr);
    ::localtime_r(&t, &tm);
  }
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string ComputerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

void SetCursor(Cursor cursor) {
  static auto setCursor = reinterpret_cast<KivoDesktop_SetCursor_t>(dlsym(RTLD_DEFAULT, kivo::kDesktopSetCursorName));
  if (setCursor) setCursor(cursor == Cursor::Wait ? kKivoCursorWait : kKivoCursorArrow);
}

void ShowMessageBox(MessageIcon icon, const std::string& caption, const std::string& text) {
  static auto box = reinterpret_cast<KivoDesktop_MessageBox_t>(dlsym(RTLD_DEFAULT, kivo::kDesktopMessageBoxName));
  int code = icon == MessageIcon::Error     ? kKivoIconError
             : icon == MessageIcon::Warning ? kKivoIconWarning
                                            : kKivoIconInformation;
  if (box) {
    box(code, caption.c_str(), text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

bool MachineKeyExists(const std::string& key) {
  const char* root = std::getenv("KIVO_MACHINE_SETTINGS");
  std::string path = root && *root ? root : "/etc/kivo/machine";
  for (char c : key) path += c == '\\' ? '/' : c;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void ExitProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace morix::platform

namespace morix::platform {
namespace {
char gDecimalSeparator = '.';
}
char DecimalSeparator() { return gDecimalSeparator; }
void SetDecimalSeparator(char separator) { gDecimalSeparator = separator; }
}  // namespace morix::platform

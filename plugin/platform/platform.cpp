/*
 * POSIX side of the plug-in's platform layer: path splitting, temporary files, file replacement,
 * file identity, local time, host and user names and desktop calls. CreateTempFile prefers unnamed
 * O_TMPFILE files, addressed as "/proc/self/fd/N" and kept alive by descriptors in a mutex-guarded
 * map, and falls back to named files whose names carry machine, boot, process id and process start
 * tags. ReplaceFile checks that the target can be written, then MoveOnto links or renames the
 * source over the resolved target, copying it first when the file systems differ, and the folder
 * is synced. RemoveStaleTempFiles reads the name tags back to delete named temporaries of dead
 * processes or earlier boots.
 */
#include "platform/platform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "kivo/desktop.h"
#include "platform/ascii.h"

namespace morix::platform {

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Returns the index just after the last '/' or '\\', or 0 when there is none; "a/b\\c.txt" gives
// 4, the start of "c.txt".
std::size_t NameStart(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}

// Short writes are continued and EINTR retried; on false errno still holds the write's error.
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
  // An empty folder means the working directory; open or sync errors are ignored here.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string FolderOf(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  // "./" instead of "" lets callers append a name directly; "x.log" gives "./".
  return folder.empty() ? std::string("./") : folder;
}

// Unnamed temporary files by path ("/proc/self/fd/N"), with the descriptor
// that keeps each alive.
std::mutex gUnnamedMutex;
std::map<std::string, int>& UnnamedFiles() {
  // A function-local static is built on first use; every access holds gUnnamedMutex.
  static std::map<std::string, int> files;
  return files;
}

int UnnamedDescriptor(const std::string& path) {
  std::lock_guard<std::mutex> lock(gUnnamedMutex);
  auto it = UnnamedFiles().find(path);
  // -1 means the path is no unnamed temporary, whether it is a named temporary or any other path.
  return it == UnnamedFiles().end() ? -1 : it->second;
}

// Closes an unnamed file's descriptor: the file is gone unless it was linked.
bool ForgetUnnamed(const std::string& path) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(gUnnamedMutex);
    auto it = UnnamedFiles().find(path);
    // False for any path not in the map, which lets DeleteFile fall back to unlink.
    if (it == UnnamedFiles().end()) return false;
    fd = it->second;
    UnnamedFiles().erase(it);
  }
  ::close(fd);
  return true;
}

std::string Hex8(std::string_view text) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  // A 32-bit hash printed as eight hex digits, so tags keep a fixed length whatever the input.
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  char out[9];
  std::snprintf(out, sizeof out, "%08x", h);
  return out;
}

std::string ReadSmallFile(const char* path) {
  std::string text;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  // A missing or unreadable file gives "", which still hashes to a tag.
  if (fd < 0) return text;
  char buffer[1024];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

const std::string& BootTag() {
  // Read once per process; the boot id differs on every boot, so names made in an earlier boot
  // differ in this tag.
  static const std::string tag = Hex8(ReadSmallFile("/proc/sys/kernel/random/boot_id"));
  return tag;
}

// The start time of process `pid` in clock ticks since boot; "" when there is
// no such process.
std::string ProcessStart(long pid) {
  std::string statPath = "/proc/";
  statPath += std::to_string(pid);
  statPath += "/stat";
  std::string stat = ReadSmallFile(statPath.c_str());
  // The command in parentheses may contain spaces or ')', so the last ')' is taken as its end.
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos) return {};
  // Fields after the command: state is field 3, the start time field 22.
  std::size_t pos = at + 1;
  // Each pass skips blanks and takes the text up to the next space, e.g. in "12 (a b) S 1 ..."
  // field 3 is "S"; fewer than 22 fields give "".
  for (int field = 3; field <= 22; ++field) {
    while (pos < stat.size() && stat[pos] == ' ') ++pos;
    std::size_t endOfField = stat.find(' ', pos);
    if (endOfField == std::string::npos) endOfField = stat.size();
    if (field == 22) return stat.substr(pos, endOfField - pos);
    pos = endOfField;
  }
  return {};
}

// ".VLT-<host>-<boot>-": the start of this machine's names since its boot.
std::string MachineTag(const char* prefix) {
  std::string tag = ".";
  tag += prefix;
  tag += '-';
  tag += Hex8(ComputerName());
  tag += '-';
  tag += BootTag();
  tag += '-';
  return tag;
}

// The start of the names of this process's named temporary files.
std::string NamedTempStart(const char* prefix) {
  // Computed again in a forked child, which is a process of its own.
  static pid_t pid = 0;
  static std::string self;
  if (pid != ::getpid()) {
    pid = ::getpid();
    // self becomes "<pid>-<start>-", e.g. "4711-98765-", matching what RemoveStaleTempFiles
    // parses.
    self = std::to_string(pid) + "-" + ProcessStart(pid) + "-";
  }
  return MachineTag(prefix) + self;
}

bool UnnamedFilesPossible() {
  // Checked once; without /proc the "/proc/self/fd/N" paths could not be linked, so only named
  // files are made.
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc;
}

// A new name for a hard link in `folder` that RemoveStaleTempFiles recognises.
std::string NewLinkName(const std::string& folder) {
  static std::uint64_t counter = 0;
  static const std::uint64_t seed = std::random_device{}();
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%06llx",
                static_cast<unsigned long long>((seed + ++counter * 0x9E3779B97F4A7C15ull) & 0xFFFFFFull));
  // Six hex digits from a per-process seed and a call counter; a name that already exists makes
  // linkat fail with EEXIST, and MoveOnto then tries another.
  return folder + NamedTempStart(kTempPrefix) + suffix;
}

// Copies the file at `source` into a new temporary file in `folder`, synced;
// its path, or "" with errno set.
std::string CopyInto(const std::string& source, const std::string& folder) {
  std::string copy = CreateTempFile(folder, kTempPrefix);
  if (copy.empty()) return {};
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  // The copy may be unnamed; its "/proc/self/fd/N" path is opened again to write into it.
  int out = ::open(copy.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = in >= 0 && out >= 0;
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
  if (ok) ok = ::fsync(out) == 0;
  // errno is saved before the closes, which can change it; a close failure only replaces it when
  // nothing failed before.
  int saved = errno;
  if (in >= 0) ::close(in);
  if (out >= 0 && ::close(out) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    DeleteFile(copy);
    errno = saved;
    return {};
  }
  return copy;
}

// What the replaced file keeps: its permissions and, where allowed, its owner.
struct Keep {
  mode_t mode;
  bool owner = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

Keep KeepOf(const std::string& real) {
  struct stat st;
  // Only an existing target gives owner = true and its permission bits, masked to 07777.
  if (::stat(real.c_str(), &st) == 0) return {static_cast<mode_t>(st.st_mode & 07777), true, st.st_uid, st.st_gid};
  // A new file: the permissions any new file of the user gets.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask can only be read by setting it, so it is set to 0 and restored at once; umask 022
  // gives 0644.
  return {static_cast<mode_t>(0666 & ~mask)};
}

// Gives the file open as `fd` what the replaced file had; false with errno.
bool Apply(int fd, const Keep& keep) {
  // Ownership is only changed when it differs from the effective user; if that is refused, only
  // the group is tried, and neither result fails the call.
  if (keep.owner && (keep.uid != ::geteuid() || keep.gid != ::getegid())) {
    // Only a privileged user may give a file away; others keep their own.
    if (::fchown(fd, keep.uid, keep.gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), keep.gid);
  }
  // The sync makes the data durable before the rename turns the file into the target.
  return ::fchmod(fd, keep.mode) == 0 && ::fsync(fd) == 0;
}

// Puts the complete file at `source` in place of `real` in one step.  A file
// on the target's file system is linked under a temporary name (unnamed
// files) or used as it is (named ones) and renamed over the target; any other
// is first copied beside the target.
bool MoveOnto(const std::string& source, const std::string& real, const Keep& keep, int& error) {
  const std::string folder = FolderOf(real);
  const int unnamed = UnnamedDescriptor(source);
  // A named file keeps its name until the rename; EXDEV means another file system and falls
  // through to the copy below.
  if (unnamed < 0) {
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error = errno, false;
    bool ok = Apply(fd, keep);
    error = errno;
    ::close(fd);
    if (!ok) return false;
    if (::rename(source.c_str(), real.c_str()) == 0) return true;
    if (errno != EXDEV) return error = errno, false;
  } else {
    if (!Apply(unnamed, keep)) return error = errno, false;
    const std::string procPath = source;
    // linkat with AT_SYMLINK_FOLLOW on the "/proc/self/fd/N" path gives the unnamed file a name;
    // only EEXIST leads to another name, at most 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string link = NewLinkName(folder);
      if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        // The rename replaces the target in one step; if it fails the link is removed and the
        // target is left as it was.
        if (::rename(link.c_str(), real.c_str()) == 0) return true;
        error = errno;
        ::unlink(link.c_str());
        return false;
      }
      if (errno != EEXIST) break;
    }
    // EXDEV, EPERM and EOPNOTSUPP mean no link can be made here, so the copy path is taken; other
    // errors fail.
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP) return error = errno, false;
  }
  // Another file system (or one without links): a synced copy beside the
  // target, moved the same way.
  std::string copy = CopyInto(source, folder);
  if (copy.empty()) return error = errno, false;
  // The copy lies in the target's folder, so the nested call takes the rename or link path;
  // DeleteFile afterwards closes an unnamed copy's descriptor, and for a renamed named copy it
  // simply finds nothing.
  bool moved = MoveOnto(copy, real, keep, error);
  DeleteFile(copy);
  return moved;
}
}  // namespace

std::string TempPath() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; a trailing separator is added so names can be appended.
  std::string path = dir && *dir ? dir : "/tmp";
  if (!IsSeparator(path.back())) path += '/';
  return path;
}

std::string CreateTempFile(const std::string& folder, const char* prefix) {
  const std::string dir = folder.empty() ? std::string("./") : folder;
  if (UnnamedFilesPossible()) {
    // The file has no name and vanishes when the descriptor closes unless it is linked, so the
    // descriptor stays open in the map; a file system without O_TMPFILE leads to a named file.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      std::string path = "/proc/self/fd/";
      path += std::to_string(fd);
      std::lock_guard<std::mutex> lock(gUnnamedMutex);
      UnnamedFiles()[path] = fd;
      return path;
    }
  }
  return CreateNamedTempFile(dir, prefix);
}

std::string CreateNamedTempFile(const std::string& folder, const char* prefix) {
  const std::string dir = folder.empty() ? std::string("./") : folder;
  // The template is "<folder>/<machine tag><pid>-<start>-XXXXXX", and mkostemp replaces the X's.
  std::string tmpl = dir + (IsSeparator(dir.back()) ? "" : "/") + NamedTempStart(prefix) + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // exclusive create, mode 0600
  if (fd < 0) return {};
  ::close(fd);
  return std::string(name.data());
}

std::string NewTempFileBeside(const std::string& target) {
  // Links are resolved first, so the temporary lies on the real target's file system, where a
  // rename can replace it.
  return CreateTempFile(FolderOf(ResolveLinks(target)), kTempPrefix);
}

int RemoveStaleTempFiles(const std::string& folder) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  const std::string machine = MachineTag(kTempPrefix);
  // Dropping the eight-digit boot tag and its dash leaves a prefix matching this machine's names
  // from any boot.
  const std::string machineAnyBoot = machine.substr(0, machine.size() - BootTag().size() - 1);
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    // Names of other machines, e.g. in a shared folder, are never touched.
    if (!name.starts_with(machineAnyBoot)) continue;
    bool dead = !name.starts_with(machine);  // an earlier boot of this machine
    if (!dead) {
      // "<pid>-<start>-XXXXXX" after the machine's tag.
      std::string_view rest = name.substr(machine.size());
      std::size_t dash = rest.find('-');
      std::size_t dash2 = dash == std::string_view::npos ? dash : rest.find('-', dash + 1);
      if (dash2 == std::string_view::npos) continue;
      long pid = 0;
      auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
      if (ec != std::errc() || end != rest.data() + dash || pid <= 0) continue;
      // A live process with the same pid and start time keeps its files; a reused pid has another
      // start time and a vanished process gives "", so both count as dead.
      dead = ProcessStart(pid) != rest.substr(dash + 1, dash2 - dash - 1);
    }
    struct stat st;
    // Only regular files are removed, and symbolic links are not followed.
    if (!dead || ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

std::string ShortPathName(const std::string& path) { return path; }

bool FileExists(const std::string& path) {
  struct stat st;
  // Folders and other non-regular files count as missing; links are followed.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const std::string& path) {
  if (path.empty()) return false;
  // An unnamed temporary goes by closing its descriptor; any other path is unlinked.
  return ForgetUnnamed(path) || ::unlink(path.c_str()) == 0;
}

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  // At most 40 hops; a relative link is joined to the folder of the link, so "/a/x" pointing to
  // "../b/y" gives "/a/../b/y".
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // The buffer is larger than the recorded size, so a result that fills it means the link
    // changed, and the current path is returned.
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return current;
    std::string link(buffer.data(), static_cast<std::size_t>(n));
    current = link.front() == '/' ? link : ExtractFilePath(current) + link;
  }
  return current;
}

bool SameFile(const std::string& a, const std::string& b) {
  // Equal names (ignoring case) match at once, then device and inode; if either file is missing,
  // the resolved names are compared.
  if (SameFileName(a, b)) return true;
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return SameFileName(ResolveLinks(a), ResolveLinks(b));
}

std::string ErrorText(int error) { return std::generic_category().message(error); }

std::string WhyNotWritable(const std::string& path) {
  const std::string real = ResolveLinks(path);
  struct stat st;
  if (::stat(real.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return ErrorText(EISDIR);
    if (!S_ISREG(st.st_mode)) return "Not a regular file";
    // Clearing every write bit counts as read-only even for a user whom access would let write.
    if ((st.st_mode & 0222) == 0) return "Read-only file";
    if (::access(real.c_str(), W_OK) != 0) return ErrorText(errno);
  } else if (errno != ENOENT) {
    return ErrorText(errno);
  }
  // The folder is checked for existing files too, because replacing a file means renaming inside
  // that folder.
  const std::string folder = FolderOf(real);
  if (::stat(folder.c_str(), &st) != 0) return ErrorText(errno);
  if (!S_ISDIR(st.st_mode)) return ErrorText(ENOTDIR);
  if ((st.st_mode & 0222) == 0) return "Read-only folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return ErrorText(errno);
  return {};
}

bool ReplaceFile(const std::string& source, const std::string& target, std::string* why) {
  const std::string real = ResolveLinks(target);
  // The first failing check among target writability, source existence and the move gives the
  // reason.
  std::string reason = WhyNotWritable(real);
  int error = 0;
  if (reason.empty() && !FileExists(source)) reason = ErrorText(ENOENT);
  if (reason.empty() && !MoveOnto(source, real, KeepOf(real), error)) reason = ErrorText(error);
  if (!reason.empty()) {
    if (why) *why = reason;
    return false;
  }
  // Syncing the folder makes the rename itself durable.
  SyncFolder(ExtractFilePath(real));
  // A copied source is still there: it goes now, the move is complete.
  if (!ForgetUnnamed(source)) ::unlink(source.c_str());
  return true;
}

std::string FileIdentity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  // Device, inode, change time with nanoseconds and size: any rename, rewrite or metadata change
  // gives other text; a missing file gives "".
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec) + ":" + std::to_string(st.st_size);
}

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
  std::size_t start = NameStart(path);
  // A dot before the name belongs to a folder, so "a.b/c" has no extension.
  std::size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < start ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::size_t start = NameStart(path);
  std::size_t dot = path.rfind('.');
  // "x" and "x.txt" both become "x.log"; "a.b/c" becomes "a.b/c.log".
  if (dot == std::string::npos || dot < start) return path + ext;
  return path.substr(0, dot) + ext;
}

bool SameFileName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

LocalTime GetLocalTime() {
  std::tm tm{};
  // SOURCE_DATE_EPOCH: whole seconds since 1970 up to the end of year 9999;
  // anything else is not a moment a header can carry, and the clock is used.
  constexpr long long kLastSecond = 253402300799;
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  long long seconds = -1;
  if (epoch && *epoch) {
    auto [end, ec] = std::from_chars(epoch, epoch + std::strlen(epoch), seconds);
    // Trailing characters, overflow or a moment past the last second fall back to the clock, as do
    // negative values; a fixed epoch is read as UTC, the clock as local time.
    if (ec != std::errc() || *end != '\0' || seconds > kLastSecond) seconds = -1;
  }
  const std::time_t fixed = static_cast<std::time_t>(seconds);
  if (seconds < 0 || !::gmtime_r(&fixed, &tm)) {
    const std::time_t now = std::time(nullptr);
    ::localtime_r(&now, &tm);
  }
  // tm counts years from 1900 and months from 0, hence the additions.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string ComputerName() {
  char name[256] = {};
  // The last byte stays zero, so the name is terminated even when truncated.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string UserName() {
  // The password entry of the effective user comes first, then USER, else "".
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

void SetCursor(Cursor cursor) {
  // Looked up once among the process's loaded symbols; when the host does not export it, the call
  // does nothing.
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
    // Without a desktop the message goes to stderr as "caption: text".
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

bool MachineKeyExists(const std::string& key) {
  const char* root = std::getenv("KIVO_MACHINE_SETTINGS");
  std::string path = root && *root ? root : "/etc/kivo/machine";
  // Backslashes become folders under the root, so the key "\\A\\B" is looked up at
  // "/etc/kivo/machine/A/B".
  for (char c : key) path += c == '\\' ? '/' : c;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void ExitProcess(int code) {
  // stdio buffers are flushed here because _Exit runs no exit handlers or destructors.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace morix::platform

namespace morix::platform {
namespace {
// '.' until SetDecimalSeparator changes it.
char gDecimalSeparator = '.';
}
char DecimalSeparator() { return gDecimalSeparator; }
void SetDecimalSeparator(char separator) { gDecimalSeparator = separator; }
}  // namespace morix::platform

// Scratch folders for tests: one for the user's temporary files (TMPDIR) and
// one for outputs, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class ScratchDir {
 public:
  // Under `base` (e.g. "/dev/shm" to put the folder on another file system),
  // or the system's temporary folder.
  explicit ScratchDir(const std::string& base = "");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_;
  std::string old_;
};

}  // namespace testsupport

/*
 * Gives tests a uniquely named folder that is removed with its contents on destruction, reads and
 * writes whole files as raw bytes, and sets an environment variable for one scope. ScopedEnv
 * remembers whether the variable existed and its value, then puts it back or removes it.
 */
#include "support/scratch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

ScratchDir::ScratchDir(const std::string& base) {
  std::filesystem::path root = base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base);
  std::string tmpl = (root / "morix-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder, so tmpl ends up holding the real
  // path.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a scratch folder under " + root.string());
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload does not throw, so a destructor never throws; a failed removal is
  // ignored.
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  // Names without their folder, sorted, so the result does not depend on the order of the
  // directory listing.
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Checked after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace testsupport

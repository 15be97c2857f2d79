// Runs a program and collects its exit status and output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exitCode = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
};

// Runs `argv` with the current environment plus `env`.  With `killAfter`
// above zero the process gets SIGKILL after that many microseconds unless it
// ended before (exitCode -1 when it was killed).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                         long killAfter = 0);

}  // namespace testsupport

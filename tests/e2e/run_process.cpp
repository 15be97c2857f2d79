/*
 * Starts a program with posix_spawn, with standard input from /dev/null and standard output and
 * error sent to files in a scratch directory. It then waits for the program and reads both files
 * into a ProcessResult. The child's environment is the parent's, with the given variables
 * replacing or adding entries.
 */
#include "run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/scratch.h"

extern char** environ;

namespace testsupport {

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         long killAfter) {
  ScratchDir capture;
  const std::string outPath = capture.File("stdout"), errPath = capture.File("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  // An inherited entry is dropped when env has its key, so a TMPDIR in env replaces the inherited
  // one instead of adding a second one. An empty value still sets the variable, as "KEY=".
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  // envp and args point into envText and argText, so those strings must stay alive until
  // posix_spawn returns.
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = argv;
  for (auto& a : argText) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid;
  // args[0] is taken as a path, because posix_spawn does no PATH search.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  if (killAfter > 0) {
    ::usleep(static_cast<useconds_t>(killAfter));
    ::kill(pid, SIGKILL);
  }
  waitpid(pid, &status, 0);
  ProcessResult result;
  // A child ended by a signal, such as the SIGKILL above, gets -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace testsupport

/*
 * Speaks text by running a speech program as a child process and judging how it ended.
 * startVoice() builds the argument list and starts the child; speaking() polls it through
 * running(), which does not wait, and after a failure passes on the first line of the child's
 * error output. The child's pid and the read end of its error pipe belong together: start() sets
 * both, and stop() or running() clears both once the child is collected.
 */
#include "platform/desktop/DesktopHost.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace desktop {

namespace {
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

std::string findExecutable(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The test is <= so that an empty last entry counts: with "/bin:" the second pass starts at 5,
  // the string's length, and tries "./name".
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

bool ChildProcess::start(const std::vector<std::string>& argv) {
  stop();
  errors_.clear();
  failed_ = false;
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int errPipe[2] = {-1, -1};
  // Non-blocking, so drainErrors() returns at once while the child is silent. Close-on-exec, so
  // the child keeps only the copy that adddup2 puts on its standard error.
  const bool piped = ::pipe2(errPipe, O_CLOEXEC | O_NONBLOCK) == 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (piped) {
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (piped) ::close(errPipe[1]);
  if (rc != 0) {
    if (piped) ::close(errPipe[0]);
    return false;
  }
  errFd_ = piped ? errPipe[0] : -1;
  pid_ = pid;
  return true;
}

void ChildProcess::drainErrors() {
  if (errFd_ < 0) return;
  char buf[512];
  while (true) {
    const ssize_t n = ::read(errFd_, buf, sizeof buf);
    if (n > 0) {
      // Past the limit the bytes are still read but dropped, so a talkative child does not stall
      // on a full pipe. The size is checked before the append, so up to 4095 + 512 bytes can be
      // kept.
      if (errors_.size() < 4096) errors_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
}

void ChildProcess::closeErrors() {
  if (errFd_ >= 0) ::close(errFd_);
  errFd_ = -1;
}

// Blocks until the child is gone. failed_ is left alone: start() cleared it, so a child ended here
// does not count as failed.
void ChildProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  closeErrors();
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  drainErrors();
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // Reads once more, for what the child wrote between the first read and its exit.
  drainErrors();
  closeErrors();
  // Death by a signal or a waitpid error also counts as failure. Exit code 0 with only blank
  // output does not.
  const bool clean = r == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  failed_ = !clean || errors_.find_first_not_of(" \t\r\n") != std::string::npos;
  pid_ = -1;
  return false;
}

// The base is built first and copies its callbacks before options is moved into options_.
DesktopHost::DesktopHost(Options options)
    : StandInHost({"a desktop", options.clock, options.report, options.problem}),
      options_(std::move(options)) {}

bool DesktopHost::startVoice(const std::string& text) {
  if (options_.speechProgram.empty()) return false;
  std::vector<std::string> argv{options_.speechProgram};
  argv.insert(argv.end(), options_.speechArguments.begin(), options_.speechArguments.end());
  // "--" ends the options, so a text that starts with '-' is still spoken as text.
  argv.push_back("--");
  argv.push_back(text);
  if (speech_.start(argv)) return true;
  problem("host: cannot start " + options_.speechProgram + "; showing the text instead");
  return false;
}

bool DesktopHost::speaking() {
  if (speech_.running()) return true;
  if (!spoken().empty() && speech_.failed()) {
    std::string why = speech_.errorOutput();
    why = why.substr(0, why.find('\n'));
    voiceCannotSpeak("host: " + options_.speechProgram + " cannot speak" +
                     (why.empty() ? std::string() : " (" + why + ")") +
                     "; speech shows as captions");
  }
  // Reached on each call that finds no child running, idle frames included.
  voiceEnded();
  return false;
}

}  // namespace desktop

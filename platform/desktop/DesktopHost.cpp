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

#include "game/app/HostBridge.h"

extern char** environ;

namespace desktop {

namespace {
const char* const kMethods[][2] = {
    {"showInterstitial", "()V"},
    {"showMore", "()V"},
    {"PlayTextToSpeech", "(Ljava/lang/String;)V"},
    {"StopTextToSpeech", "()V"},
};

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
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  pid_ = pid;
  return true;
}

void ChildProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  pid_ = -1;
  return false;
}

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

bool DesktopHost::findStaticMethod(const std::string& className, const std::string& name,
                                   const std::string& signature, engine::HostMethod& out) {
  if (className != HostBridge::kHostClass) return false;
  for (const auto& m : kMethods) {
    if (name == m[0] && signature == m[1]) {
      out = {className, name, signature, nullptr};
      return true;
    }
  }
  return false;
}

void DesktopHost::callStaticVoid(const engine::HostMethod& method,
                                 const std::vector<std::string>& args) {
  if (method.name == "PlayTextToSpeech") {
    speak(args.empty() ? "" : args[0]);
  } else if (method.name == "StopTextToSpeech") {
    stopSpeech();
  } else if (method.name == "showMore") {
    report("host showMore: a desktop has no more-apps page");
    showCaption("More games would open here", 2.5, false);
  } else if (method.name == "showInterstitial") {
    report("host showInterstitial: a desktop shows no ads");
    showCaption("(an advertisement would show here)", 1.5, false);
  }
}

void DesktopHost::speak(const std::string& text) {
  stopSpeech();
  if (text.empty()) return;
  report("host PlayTextToSpeech \"" + text + "\"");
  if (hasVoice()) {
    std::vector<std::string> argv{options_.speechProgram};
    argv.insert(argv.end(), options_.speechArguments.begin(), options_.speechArguments.end());
    // "--" ends the options, so a text that starts with '-' is still spoken as text.
    argv.push_back("--");
    argv.push_back(text);
    if (speech_.start(argv)) return;
    report("host: cannot start " + options_.speechProgram + "; showing the text instead");
  }
  // About as long as it would take to say it.
  showCaption(text, std::max(3.0, 0.07 * static_cast<double>(text.size())), true);
}

void DesktopHost::stopSpeech() {
  speech_.stop();
  if (captionIsSpeech_) caption_.clear();
}

void DesktopHost::showCaption(const std::string& text, double seconds, bool speech) {
  caption_ = text;
  captionIsSpeech_ = speech;
  captionUntil_ = now() + seconds;
}

std::string DesktopHost::caption() {
  if (!caption_.empty() && now() >= captionUntil_) caption_.clear();
  return caption_;
}

}  // namespace desktop

// The desktop's stand-in for the host activity. It answers the game's four host methods:
//   PlayTextToSpeech  speaks the text with espeak-ng when it is installed (a child process started
//                     with an argument list, never through a shell), else shows it as a caption;
//                     when the voice fails (it ends with an error or says one on its error
//                     output, as espeak-ng does with no sound device) the text shows as a caption
//                     and later speech goes straight to captions;
//   StopTextToSpeech  ends that child process (and takes the caption down);
//   showMore          a desktop has no more-apps page: a short caption and a log line;
//   showInterstitial  a desktop shows no ads: a short caption and a log line.
// What the host does in normal play goes to `report` (the window passes it on with --log only);
// a voice that cannot start or cannot speak goes to `problem`, which is always shown.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/common/StandInHost.h"

namespace desktop {

// One child process at a time, started from an argument list with its standard output thrown
// away; its error output is kept (up to a few kilobytes) to tell whether it failed.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (looked up on PATH when it has no '/'), ending any child still running.
  bool start(const std::vector<std::string>& argv);
  // Ends the child (SIGTERM) and waits for it. A child stopped so has not failed.
  void stop();
  // True while the child runs; collects it once it has ended.
  bool running();
  pid_t pid() const { return pid_; }
  // Once the last child has ended by itself: whether it exited 0 with nothing on its error
  // output, and what it wrote there.
  bool failed() const { return failed_; }
  const std::string& errorOutput() const { return errors_; }

 private:
  void drainErrors();
  void closeErrors();

  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string errors_;
  bool failed_ = false;
};

// The first executable called `name` on PATH (or `name` itself when it holds a '/'); empty if none.
std::string findExecutable(const std::string& name);

class DesktopHost : public StandInHost {
 public:
  struct Options {
    // The speech program; empty: no voice, speech is shown as captions.
    std::string speechProgram;
    // Arguments before the text.
    std::vector<std::string> speechArguments{"-s", "150"};
    Clock clock;     // seconds, for how long captions stay
    Report report;   // log lines ("host showMore ...")
    Report problem;  // real problems, one line each ("host: espeak-ng cannot speak ...")
  };

  explicit DesktopHost(Options options);

  // Call once a frame: collects a finished speech process and, when it failed, shows its text.
  // True while the voice is still speaking.
  bool speaking();
  bool hasVoice() const { return !options_.speechProgram.empty() && !voiceFailed(); }
  const ChildProcess& speechProcess() const { return speech_; }

 private:
  bool startVoice(const std::string& text) override;
  void stopVoice() override { speech_.stop(); }

  Options options_;
  ChildProcess speech_;
};

}  // namespace desktop

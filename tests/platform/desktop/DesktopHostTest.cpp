// The desktop host: speech as a child process started from an argument list, stopping it, and
// captions for what a desktop cannot do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/app/HostBridge.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/support/Harness.h"

namespace {

// A stand-in speech program: writes each argument on a line of its own, then stays alive.
struct FakeSpeaker {
  support::TempDir dir;
  std::string program = dir.file("speak").string();
  std::string out = dir.file("args").string();
  FakeSpeaker() {
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                           << out << ".tmp\"\nmv \"" << out << ".tmp\" \"" << out
                           << "\"\nexec sleep 30\n";
    ::chmod(program.c_str(), 0755);
  }
  std::vector<std::string> arguments() const {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(out);
      if (in) {
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
};

bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

void call(desktop::DesktopHost& host, const char* name, const char* sig,
          std::vector<std::string> args = {}) {
  engine::HostMethod m;
  ASSERT_TRUE(host.findStaticMethod(HostBridge::kHostClass, name, sig, m)) << name;
  host.callStaticVoid(m, args);
}

TEST(DesktopHost, SpeaksTextAsOneArgumentWithoutAShellAndStopsTheVoice) {
  FakeSpeaker fake;
  desktop::DesktopHost::Options o;
  o.speechProgram = fake.program;
  desktop::DesktopHost host(o);
  // Quotes, a command substitution and a leading dash: all of it is just text to say.
  const std::string text = "-v it's \"$(touch " + fake.dir.file("owned").string() + ")\"; ls *";
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {text});
  EXPECT_EQ(fake.arguments(), (std::vector<std::string>{"-s", "150", "--", text}));
  EXPECT_FALSE(std::filesystem::exists(fake.dir.file("owned")));
  const pid_t first = host.speechProcess().pid();
  EXPECT_TRUE(alive(first));
  EXPECT_TRUE(host.caption().empty());

  // New speech ends the old voice; StopTextToSpeech ends the new one.
  std::filesystem::remove(fake.out);
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"Select A Level"});
  EXPECT_EQ(fake.arguments().back(), "Select A Level");
  EXPECT_FALSE(alive(first));
  const pid_t second = host.speechProcess().pid();
  call(host, "StopTextToSpeech", "()V");
  EXPECT_FALSE(alive(second));
  EXPECT_FALSE(host.speaking());
}

TEST(DesktopHost, WithoutAVoiceSpeechAndHostPagesAreCaptionsForAWhile) {
  double now = 0;
  std::vector<std::string> log;
  desktop::DesktopHost::Options o;
  o.clock = [&] { return now; };
  o.report = [&](const std::string& l) { log.push_back(l); };
  desktop::DesktopHost host(o);
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"Help the bird"});
  EXPECT_EQ(host.caption(), "Help the bird");
  now = 2.9;
  EXPECT_EQ(host.caption(), "Help the bird");
  call(host, "StopTextToSpeech", "()V");
  EXPECT_EQ(host.caption(), "");

  call(host, "showMore", "()V");
  EXPECT_FALSE(host.caption().empty());
  // Stopping speech does not take down another caption.
  call(host, "StopTextToSpeech", "()V");
  EXPECT_FALSE(host.caption().empty());
  now = 10;
  EXPECT_EQ(host.caption(), "");
  call(host, "showInterstitial", "()V");
  EXPECT_FALSE(host.caption().empty());
  ASSERT_GE(log.size(), 3u);
  EXPECT_NE(log[1].find("showMore"), std::string::npos);
  EXPECT_NE(log.back().find("showInterstitial"), std::string::npos);
}

TEST(DesktopHost, HasExactlyTheFourMethodsOfTheHostClass) {
  desktop::DesktopHost host({});
  engine::HostMethod m;
  EXPECT_TRUE(host.findStaticMethod(HostBridge::kHostClass, "showMore", "()V", m));
  EXPECT_FALSE(host.findStaticMethod(HostBridge::kHostClass, "showMore", "(I)V", m));
  EXPECT_FALSE(host.findStaticMethod(HostBridge::kHostClass, "rateApp", "()V", m));
  EXPECT_FALSE(host.findStaticMethod("com/other/Activity", "showMore", "()V", m));
}

TEST(DesktopHost, FindsProgramsOnThePath) {
  EXPECT_FALSE(desktop::findExecutable("sh").empty());
  EXPECT_EQ(desktop::findExecutable("no-such-program-featherkin"), "");
  EXPECT_EQ(desktop::findExecutable("/bin/sh"), "/bin/sh");
  EXPECT_EQ(desktop::findExecutable("/etc/passwd"), "");
}

// A voice that ends by itself: what it prints on its error output and how it exits.
std::string voiceProgram(const support::TempDir& dir, const char* body) {
  const std::string program = dir.file("voice").string();
  std::ofstream(program) << "#!/bin/sh\n" << body << "\n";
  ::chmod(program.c_str(), 0755);
  return program;
}

// Polls the host as the window does once a frame, until the voice has ended.
void waitForVoice(desktop::DesktopHost& host) {
  for (int i = 0; i < 500 && host.speaking(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(DesktopHost, AVoiceThatFailsShowsTheTextAndLaterSpeechGoesToCaptions) {
  const struct {
    const char* name;
    const char* body;
    bool fails;
  } cases[] = {
      // espeak-ng without a sound device: exit status 0, an error on its error output.
      {"error text, exit 0", "echo 'ALSA lib pcm.c: Unknown PCM default' >&2; exit 0", true},
      {"exit status 1", "exit 1", true},
      {"spoke and ended", "exit 0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    std::vector<std::string> log;
    desktop::DesktopHost::Options o;
    o.speechProgram = voiceProgram(dir, c.body);
    o.report = [&](const std::string& l) { log.push_back(l); };
    desktop::DesktopHost host(o);
    call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"Select A Level"});
    waitForVoice(host);
    EXPECT_EQ(host.caption(), c.fails ? "Select A Level" : "");
    EXPECT_EQ(host.hasVoice(), !c.fails);
    // The next text: straight to a caption once the voice has failed, spoken otherwise.
    call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"Help the bird"});
    EXPECT_EQ(host.caption(), c.fails ? "Help the bird" : "");
    waitForVoice(host);
    int cannot = 0;
    for (const std::string& l : log) cannot += l.find("cannot speak") != std::string::npos;
    EXPECT_EQ(cannot, c.fails ? 1 : 0);
  }
}

}  // namespace

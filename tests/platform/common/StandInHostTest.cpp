// The stand-in host that every front end shares: a voice that ends or fails, when the voice is
// told to stop, and the notices' log lines.
#include <gtest/gtest.h>

#include "game/app/HostBridge.h"
#include "platform/common/StandInHost.h"

namespace {

// A voice like the browser's: asked how it is doing once a frame, before the caption.
class FakeVoiceHost : public desktop::StandInHost {
 public:
  enum class Voice { Ended, Speaking, Failed };
  FakeVoiceHost(double& now, std::vector<std::string>& log)
      : StandInHost({"a test", [&now] { return now; },
                     [&log](const std::string& l) { log.push_back(l); }, nullptr}) {}

  Voice voice = Voice::Ended;
  std::vector<std::string> started;
  int stops = 0;

 private:
  bool startVoice(const std::string& text) override {
    started.push_back(text);
    voice = Voice::Speaking;
    return true;
  }
  void stopVoice() override { ++stops; }
  void checkVoice() override {
    if (spoken().empty()) return;
    if (voice == Voice::Failed) voiceCannotSpeak("the voice cannot speak");
    if (voice == Voice::Ended) voiceEnded();
  }
};

void call(desktop::StandInHost& host, const char* name, const char* sig,
          std::vector<std::string> args = {}) {
  engine::HostMethod m;
  ASSERT_TRUE(host.findStaticMethod(HostBridge::kHostClass, name, sig, m)) << name;
  host.callStaticVoid(m, args);
}

int count(const std::vector<std::string>& log, const std::string& word) {
  int n = 0;
  for (const std::string& l : log) n += l.find(word) != std::string::npos;
  return n;
}

TEST(StandInHost, AFailedVoiceShowsItsTextOnceToldAndLaterSpeechIsCaptions) {
  double now = 0;
  std::vector<std::string> log;
  FakeVoiceHost host(now, log);
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"Select A Level"});
  EXPECT_EQ(host.caption(), "");  // the voice is saying it
  host.voice = FakeVoiceHost::Voice::Failed;
  EXPECT_EQ(host.caption(), "Select A Level");
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"Help the bird"});
  EXPECT_EQ(host.started, std::vector<std::string>{"Select A Level"});
  EXPECT_EQ(host.caption(), "Help the bird");
  now = 3.1;
  EXPECT_EQ(host.caption(), "");
  EXPECT_EQ(count(log, "cannot speak"), 1);
}

TEST(StandInHost, StopsTheVoiceOnlyWhileItSpeaks) {
  double now = 0;
  std::vector<std::string> log;
  FakeVoiceHost host(now, log);
  call(host, "StopTextToSpeech", "()V");
  EXPECT_EQ(host.stops, 0);
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"one"});
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {"two"});  // new speech ends the old
  EXPECT_EQ(host.stops, 1);
  host.voice = FakeVoiceHost::Voice::Ended;
  EXPECT_EQ(host.caption(), "");
  call(host, "StopTextToSpeech", "()V");
  EXPECT_EQ(host.stops, 1);
  // Empty text is not spoken; it only silences what was.
  call(host, "PlayTextToSpeech", "(Ljava/lang/String;)V", {""});
  EXPECT_EQ(host.started.size(), 2u);
}

TEST(StandInHost, NoticesAreCaptionsAndLogLinesNamingThePlace) {
  double now = 0;
  std::vector<std::string> log;
  FakeVoiceHost host(now, log);
  call(host, "showMore", "()V");
  EXPECT_EQ(host.caption(), desktop::CaptionBoard::kMoreAppsText);
  call(host, "showInterstitial", "()V");
  EXPECT_EQ(host.caption(), desktop::CaptionBoard::kInterstitialText);
  EXPECT_EQ(log, (std::vector<std::string>{"host showMore: a test has no more-apps page",
                                           "host showInterstitial: a test shows no ads"}));
}

}  // namespace

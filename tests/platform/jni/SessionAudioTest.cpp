// The module's sound, pulled as a phone's audio thread pulls it, a frame's worth of samples after
// each frame, while the game plays end-to-end scripts: each effect is heard within one buffer of
// its `effect play` line, it is gone after its `stop`, and nothing is heard in the background.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/Script.h"
#include "platform/jni/GameSession.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// A frame of 1/60 s is 735 frames of sound at 44,100 Hz.
constexpr std::size_t kBuffer = 735;
// The music plays at volume 0.05: below this it is all that is heard. An effect starts far above.
constexpr double kQuiet = 700;
constexpr double kLoud = 2000;
// The synthesized one-shots last under half a second (30 buffers).
constexpr std::size_t kOneShotBuffers = 30;

struct Line {
  std::size_t buffer;  // the pull that follows the call that wrote it
  std::string text;    // without its time
};

class SoundSession : public ::testing::Test {
 protected:
  void SetUp() override { samples.resize(2 * kBuffer); }

  void start(bool returning) {
    if (returning) std::ofstream(store()) << "{\"isFirstTime\": true}\n";
    ASSERT_TRUE(session.start(engine::assetDirectory(AppDelegate::kAssetsVariable), store(), 1))
        << session.drainLog();
    collect();
  }
  std::string store() const { return dir.file("settings.json").string(); }

  void collect() {
    std::istringstream in(session.drainTrace());
    for (std::string l; std::getline(in, l);)
      lines.push_back({rms.size(), l.substr(l.find(' ') + 1)});
  }
  void frame() {
    session.frame(headless::HeadlessGame::kTick);
    collect();
    session.audio(samples.data(), samples.size());
    double sum = 0;
    bool zero = true;
    for (std::int16_t s : samples) {
      sum += static_cast<double>(s) * s;
      zero = zero && s == 0;
    }
    rms.push_back(std::sqrt(sum / static_cast<double>(samples.size())));
    silent.push_back(zero);
  }
  void touch(int phase, float x, float y, int id) {
    session.touch(phase, id, x, y);
    frame();
  }

  // Plays a script as the Java host does: each touch and back key followed by one frame.
  void play(const std::string& text) {
    const headless::ParseResult script = headless::parseScript(text);
    ASSERT_TRUE(script.errors.empty());
    using K = headless::CommandKind;
    for (const headless::Command& c : script.commands) {
      switch (c.kind) {
        case K::Wait:
          for (long i = 0, n = std::lround(c.seconds * 60.0); i < n; ++i) frame();
          break;
        case K::Tap:
          touch(0, c.x1, c.y1, c.id);
          touch(2, c.x1, c.y1, c.id);
          break;
        case K::Down:
        case K::Move:
        case K::Up:
        case K::Cancel:
          touch(static_cast<int>(c.kind) - static_cast<int>(K::Down), c.x1, c.y1, c.id);
          break;
        case K::Drag:
          touch(0, c.x1, c.y1, c.id);
          for (int i = 1; i <= c.steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(c.steps);
            touch(1, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f, c.id);
          }
          touch(2, c.x2, c.y2, c.id);
          break;
        case K::KeyBack:
          session.backKey();
          frame();
          break;
        case K::Background:
          session.background();
          collect();
          break;
        case K::Foreground:
          session.foreground();
          collect();
          break;
        default:
          break;
      }
    }
  }

  double loudest(std::size_t from, std::size_t to) const {
    double m = 0;
    for (std::size_t b = from; b <= to && b < rms.size(); ++b) m = std::max(m, rms[b]);
    return m;
  }

  // What the lines say must be heard, checked against what was pulled.
  void checkHeard(const std::string& what) {
    std::map<unsigned, std::size_t> sounding;  // effect id -> its play line's buffer
    std::set<unsigned> looping;
    bool background = false;
    int plays = 0, stops = 0, quietStops = 0, pauses = 0;
    auto idOf = [](const std::string& t) {
      return static_cast<unsigned>(std::stoul(t.substr(t.rfind("id=") + 3)));
    };
    // Effects that may still be heard at buffer b.
    auto anySounding = [&](std::size_t b) {
      for (const auto& [id, at] : sounding) {
        if (looping.count(id) || b < at + kOneShotBuffers) return true;
      }
      return false;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      const std::size_t b = l.buffer;
      const std::size_t before = b >= 2 ? b - 2 : 0;
      if (l.text.rfind("effect play ", 0) == 0) {
        ++plays;
        const unsigned id = idOf(l.text);
        sounding[id] = b;
        if (l.text.find("loop=1") != std::string::npos) looping.insert(id);
        // Heard within one buffer of its line, as a rise over what played before.
        const double peak = loudest(b == 0 ? 0 : b - 1, b + 1);
        EXPECT_GT(peak, kLoud) << what << ": " << l.text << " at buffer " << b;
        EXPECT_GT(peak, 1.2 * rms[before]) << what << ": " << l.text << " at buffer " << b;
      } else if (l.text.rfind("effect stop", 0) == 0) {
        ++stops;
        if (l.text == "effect stop-all") {
          sounding.clear();
          looping.clear();
        } else {
          sounding.erase(idOf(l.text));
          looping.erase(idOf(l.text));
        }
        // Gone one buffer later, unless another effect may still be heard, up to the next line
        // that starts something.
        if (background || anySounding(b + 1)) continue;
        ++quietStops;
        std::size_t until = b + 10;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
          if (lines[j].text.find(" play ") != std::string::npos ||
              lines[j].text.find("resume") != std::string::npos) {
            until = std::min(until, lines[j].buffer - 1);
            break;
          }
        }
        for (std::size_t k = b + 1; k <= until && k < rms.size(); ++k) {
          EXPECT_LT(rms[k], kQuiet) << what << ": still heard " << k - b << " buffers after "
                                    << l.text << " at buffer " << b;
        }
      } else if (l.text == "effect pause-all") {
        ++pauses;
        background = true;
      } else if (l.text == "effect resume-all") {
        background = false;
        // A looping effect paused in the background plays on.
        if (!looping.empty()) {
          EXPECT_GT(loudest(b == 0 ? 0 : b - 1, b + 1), kLoud) << what << ": " << l.text;
        }
      }
      // In the background (from the pause to the resume) every sample is silence.
      if (background) {
        std::size_t until = rms.size();
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
          if (lines[j].text == "effect resume-all") {
            until = lines[j].buffer;
            break;
          }
        }
        for (std::size_t k = b; k < until; ++k) {
          EXPECT_TRUE(silent[k]) << what << ": sound in the background at buffer " << k;
        }
      }
    }
    std::printf("%s: %d effects heard, %d stops (%d into quiet), %d pauses, %zu buffers\n",
                what.c_str(), plays, stops, quietStops, pauses, rms.size());
    EXPECT_GT(plays, 0) << what;
  }

  support::TempDir dir;
  jnihost::GameSession session;
  std::vector<std::int16_t> samples;
  std::vector<Line> lines;
  std::vector<double> rms;
  std::vector<bool> silent;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(SoundSession, TheSplashPlaysTheMusicAloneAndQuietly) {
  start(false);
  play("wait 5\n");
  // Only the music, at volume 0.05: heard, and below the effects' level.
  EXPECT_GT(loudest(1, rms.size() - 1), 20);
  EXPECT_LT(loudest(0, rms.size() - 1), kQuiet);
  session.stop();
}

TEST_F(SoundSession, EachEffectIsHeardAtItsLineAndGoneAfterItsStop) {
  // The bath's one-shots and stopped tools, and the sleep scene's looped clocks.
  for (const char* name :
       {"level10_bath_played_to_completion.txt", "level12_to_completion_level_map.txt"}) {
    SCOPED_TRACE(name);
    const std::string text = readFile(fs::path(FK_SOURCE_DIR) / "tests/e2e" / name);
    lines.clear();
    rms.clear();
    silent.clear();
    start(text.find("--returning") != std::string::npos);
    play(text);
    session.stop();
    checkHeard(name);
    fs::remove(store());
  }
}

TEST_F(SoundSession, TheBackgroundIsSilentAndTheLoopPlaysOnAfterIt) {
  start(true);
  // The title screen's looped tune, the app away for a second, then back.
  play("wait 5.5\nbackground\nwait 1\nforeground\nwait 0.5\nbackground\nforeground\nwait 0.2\n");
  checkHeard("background");
  bool away = false;
  for (const Line& l : lines) away = away || l.text == "effect pause-all";
  EXPECT_TRUE(away);
  session.stop();
}

TEST_F(SoundSession, NoGameIsSilenceWithOneLineUntilTheNextStart) {
  std::vector<std::int16_t> buffer(64, 7);
  session.audio(buffer.data(), buffer.size());
  session.audio(buffer.data(), buffer.size());
  EXPECT_EQ(buffer, std::vector<std::int16_t>(64, 0));
  EXPECT_EQ(session.drainLog(),
            "GameNative.audio: refused: the game is not running (silence until it starts)\n");
  // An odd count is no stereo buffer: refused each time.
  std::vector<std::int16_t> odd(3, 7);
  session.audio(odd.data(), odd.size());
  EXPECT_EQ(odd, std::vector<std::int16_t>(3, 0));
  EXPECT_NE(session.drainLog().find("GameNative.audio: refused: 3 samples"), std::string::npos);

  start(false);
  play("wait 0.5\n");
  EXPECT_GT(loudest(0, rms.size() - 1), 20);
  session.stop();
  // After the stop: silence again, and its one line again.
  session.audio(buffer.data(), buffer.size());
  EXPECT_EQ(buffer, std::vector<std::int16_t>(64, 0));
  EXPECT_NE(session.drainLog().find("GameNative.audio: refused: the game is not running"),
            std::string::npos);
}

}  // namespace

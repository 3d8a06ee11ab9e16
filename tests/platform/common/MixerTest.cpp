// The mixer on small made-up sounds (constant levels and ramps), so that every sample pulled can
// be predicted: what an effect's loop, pitch, pan and gain do, stops, pauses, the music, the
// background, and a full house of effects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/common/sound/Mixer.h"

namespace {

using sound::Mixer;
using sound::Pcm;

// `frames` frames of one level on both sides, at `rate`.
std::shared_ptr<const Pcm> level(std::size_t frames, std::int16_t v, int rate = Mixer::kRate) {
  auto p = std::make_shared<Pcm>();
  p->rate = rate;
  p->samples.assign(2 * frames, v);
  return p;
}

// Frame i holds 100 * (i + 1) on the left and its negative on the right.
std::shared_ptr<const Pcm> ramp(std::size_t frames) {
  auto p = std::make_shared<Pcm>();
  for (std::size_t i = 0; i < frames; ++i) {
    p->samples.push_back(static_cast<std::int16_t>(100 * (i + 1)));
    p->samples.push_back(static_cast<std::int16_t>(-100 * static_cast<int>(i + 1)));
  }
  return p;
}

std::vector<std::int16_t> pull(Mixer& m, std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames, 12345);
  m.mix(out.data(), frames);
  return out;
}

// The frames that are not silent.
std::size_t heard(const std::vector<std::int16_t>& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += 2) n += s[i] != 0 || s[i + 1] != 0;
  return n;
}

TEST(Mixer, AOneShotPlaysOnceAndEnds) {
  Mixer m;
  m.playEffect(1, ramp(10), false, 1, 0, 1);
  EXPECT_TRUE(m.isEffectPlaying(1));
  const auto s = pull(m, 15);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(s[2 * i], 100 * static_cast<int>(i + 1));
    EXPECT_EQ(s[2 * i + 1], -100 * static_cast<int>(i + 1));
  }
  EXPECT_EQ(heard(s), 10u);
  EXPECT_FALSE(m.isEffectPlaying(1));
  EXPECT_EQ(heard(pull(m, 10)), 0u);
}

TEST(Mixer, ALoopWrapsWithoutASeamUntilStopped) {
  Mixer m;
  m.playEffect(4, ramp(10), true, 1, 0, 1);
  const auto s = pull(m, 35);
  for (std::size_t i = 0; i < 35; ++i) EXPECT_EQ(s[2 * i], 100 * static_cast<int>(i % 10 + 1));
  EXPECT_TRUE(m.isEffectPlaying(4));
  m.stopEffect(4);
  EXPECT_FALSE(m.isEffectPlaying(4));
  EXPECT_EQ(heard(pull(m, 10)), 0u);
}

TEST(Mixer, GainAndPanSetEachSide) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float gain, pan;
    int left, right;
  } cases[] = {
      {1, 0, 1000, 1000},   {0.5f, 0, 500, 500},     {1, -1, 1000, 0}, {1, 1, 0, 1000},
      {1, 0.5f, 500, 1000}, {0.5f, -0.5f, 500, 250}, {0, 0, 0, 0},     {2, 0, 1000, 1000},
      {1, -3, 1000, 0},     {nan, nan, 1000, 1000},
  };
  for (const Case& c : cases) {
    Mixer m;
    m.playEffect(1, level(8, 1000), false, 1, c.pan, c.gain);
    const auto s = pull(m, 4);
    EXPECT_EQ(s[0], c.left) << "gain " << c.gain << " pan " << c.pan;
    EXPECT_EQ(s[1], c.right) << "gain " << c.gain << " pan " << c.pan;
  }
}

TEST(Mixer, PitchAndTheFilesRateSetTheLength) {
  struct Case {
    float pitch;
    int rate;
    std::size_t frames;  // heard of a 100-frame sound
  } cases[] = {
      {1, 44100, 100}, {2, 44100, 50}, {0.5f, 44100, 200}, {1, 22050, 200},
      {2, 22050, 100}, {1, 88200, 50}, {100, 44100, 25},   {0.01f, 44100, 400},
  };
  for (const Case& c : cases) {
    Mixer m;
    m.playEffect(1, level(100, 1000, c.rate), false, c.pitch, 0, 1);
    EXPECT_EQ(heard(pull(m, 1000)), c.frames) << "pitch " << c.pitch << " at " << c.rate;
  }
  // Between recorded frames the level follows a straight line.
  Mixer m;
  m.playEffect(1, ramp(4), false, 0.5f, 0, 1);
  const auto s = pull(m, 8);
  const int want[] = {100, 150, 200, 250, 300, 350, 400, 200};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s[2 * i], want[i]) << i;
}

TEST(Mixer, StopsTakeTheirEffectsOnly) {
  Mixer m;
  m.playMusic(level(1000, 100), true);
  m.playEffect(1, level(1000, 1000), true, 1, 0, 1);
  m.playEffect(2, level(1000, 2000), false, 1, 0, 1);
  EXPECT_EQ(pull(m, 1)[0], 3100);
  m.stopEffect(2);
  m.stopEffect(99);  // never played
  EXPECT_EQ(pull(m, 1)[0], 1100);
  m.playEffect(3, level(1000, 2000), false, 1, 0, 1);
  m.stopAllEffects();
  EXPECT_EQ(pull(m, 1)[0], 100);
  EXPECT_EQ(m.effectCount(), 0u);
}

TEST(Mixer, PausedEffectsResumeWhereTheyStopped) {
  Mixer m;
  m.playEffect(1, ramp(20), false, 1, 0, 1);
  pull(m, 5);
  m.pauseAllEffects();
  EXPECT_EQ(heard(pull(m, 10)), 0u);
  EXPECT_TRUE(m.isEffectPlaying(1));
  // One started while the others are paused plays.
  m.playEffect(2, level(3, 7), false, 1, 0, 1);
  EXPECT_EQ(pull(m, 1)[0], 7);
  m.resumeAllEffects();
  EXPECT_EQ(pull(m, 1)[0], 100 * 6 + 7);
  EXPECT_EQ(pull(m, 1)[0], 100 * 7 + 7);
}

TEST(Mixer, TheMusicHasItsOwnVolumePauseAndEnd) {
  Mixer m;
  m.setMusicVolume(0.5f);
  m.playMusic(level(10, 1000), false);
  EXPECT_EQ(pull(m, 1)[0], 500);
  m.setMusicVolume(0.1f);
  EXPECT_EQ(pull(m, 1)[0], 100);
  m.pauseMusic();
  m.pauseAllEffects();
  EXPECT_EQ(heard(pull(m, 4)), 0u);
  m.resumeMusic();
  // Eight frames were left; then it has played out.
  EXPECT_EQ(heard(pull(m, 20)), 8u);
  m.resumeMusic();
  EXPECT_EQ(heard(pull(m, 4)), 0u);
  // A new music replaces the old from its start; a volume out of range is clamped.
  m.setMusicVolume(7);
  m.playMusic(ramp(3), true);
  m.playMusic(ramp(5), true);
  const auto s = pull(m, 6);
  EXPECT_EQ(s[0], 100);
  EXPECT_EQ(s[10], 100);
  m.stopMusic();
  EXPECT_EQ(heard(pull(m, 4)), 0u);
}

TEST(Mixer, TheBackgroundIsSilenceAndNothingMovesOn) {
  Mixer m;
  m.playMusic(ramp(50), true);
  m.playEffect(1, ramp(50), false, 1, 0, 1);
  pull(m, 2);
  m.setSuspended(true);
  // Whatever is asked meanwhile is not heard.
  m.playEffect(2, level(50, 1000), false, 1, 0, 1);
  m.resumeAllEffects();
  const auto away = pull(m, 10);
  EXPECT_EQ(heard(away), 0u);
  m.setSuspended(false);
  EXPECT_EQ(pull(m, 1)[0], 2 * 300 + 1000);
  m.reset();
  EXPECT_EQ(heard(pull(m, 4)), 0u);
  EXPECT_EQ(m.effectCount(), 0u);
}

TEST(Mixer, LoudMixesAreClippedNotWrapped) {
  Mixer m;
  for (unsigned id = 1; id <= 3; ++id) m.playEffect(id, level(4, 30000), false, 1, -1, 1);
  for (unsigned id = 4; id <= 5; ++id) m.playEffect(id, level(4, -30000), false, 1, 1, 1);
  const auto s = pull(m, 1);
  EXPECT_EQ(s[0], 32767);
  EXPECT_EQ(s[1], -32768);
}

TEST(Mixer, AFullHouseMakesRoomByItsOldestOneShot) {
  Mixer m;
  m.playEffect(1, level(100, 1), true, 1, 0, 1);
  for (unsigned id = 2; id <= Mixer::kMaxEffects; ++id)
    m.playEffect(id, level(100, 1), false, 1, 0, 1);
  m.playEffect(100, level(100, 1), false, 1, 0, 1);
  EXPECT_TRUE(m.isEffectPlaying(1));   // the loop stays
  EXPECT_FALSE(m.isEffectPlaying(2));  // the oldest one-shot went
  EXPECT_TRUE(m.isEffectPlaying(100));
  EXPECT_EQ(m.effectCount(), Mixer::kMaxEffects);

  Mixer loops;
  for (unsigned id = 1; id <= Mixer::kMaxEffects; ++id)
    loops.playEffect(id, level(10, 1), true, 1, 0, 1);
  loops.playEffect(100, level(10, 1), false, 1, 0, 1);
  EXPECT_FALSE(loops.isEffectPlaying(100));
  EXPECT_EQ(loops.effectCount(), Mixer::kMaxEffects);
}

}  // namespace

// Sound on the desktop: synthesized stand-ins that differ per name and loop cleanly, and the
// mixer back end's bookkeeping of effects (on SDL's dummy audio driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/common/Synth.h"
#include "platform/desktop/SdlAudio.h"
#include "tests/support/Harness.h"

namespace {

// The synthesized vectors hold interleaved left and right samples at this rate, so size / 2 /
// kRate gives seconds.
constexpr int kRate = desktop::SdlAudio::kSampleRate;

// Loudest absolute sample in [from, to), counted in samples, not frames, over both channels. A
// range past the end is cut short, and an empty one gives 0. Widening to int first lets -32768
// become 32768.
int peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int p = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
  return p;
}

TEST(Synth, EffectsAreShortAudibleAndDifferentForEachName) {
  const auto click = desktop::synthEffect("click.mp3", kRate);
  const auto splash = desktop::synthEffect("water_splash.mp3", kRate);
  // The same name and rate must give identical samples on every call.
  EXPECT_EQ(click, desktop::synthEffect("click.mp3", kRate));
  EXPECT_NE(click, splash);
  for (const auto* s : {&click, &splash}) {
    const double seconds = static_cast<double>(s->size()) / 2 / kRate;
    EXPECT_GT(seconds, 0.08);
    EXPECT_LT(seconds, 0.5);
    EXPECT_GT(peak(*s, 0, s->size()), 6000);
    // It dies away instead of ending in a click.
    EXPECT_LT(peak(*s, s->size() - 200, s->size()), 300);
  }
}

TEST(Synth, MusicIsASoftTuneThatLoopsWithoutASeam) {
  const auto tune = desktop::synthTune("bird-game-bg-music.mp3", kRate);
  const double seconds = static_cast<double>(tune.size()) / 2 / kRate;
  // Sixteen beats of 60 / 96 = 0.625 s make the 10 s.
  EXPECT_NEAR(seconds, 10.0, 0.01);  // four bars at 96 beats a minute
  EXPECT_GT(peak(tune, 0, tune.size()), 4000);
  EXPECT_LT(peak(tune, 0, tune.size()), 20000);
  // Ten stereo frames at each end stay near silence, so the jump from last sample to first is
  // under 1000.
  EXPECT_LT(peak(tune, 0, 20), 500);
  EXPECT_LT(peak(tune, tune.size() - 20, tune.size()), 500);
  EXPECT_NE(tune, desktop::synthTune("bg_music_willow_cottage.mp3", kRate));
  EXPECT_TRUE(desktop::soundsLikeMusic("bg_music_willow_cottage.mp3"));
  EXPECT_TRUE(desktop::soundsLikeMusic("bird-game-bg-music.mp3"));
  EXPECT_FALSE(desktop::soundsLikeMusic("click.mp3"));
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when audio starts, so it must be set before the init call. The dummy
    // driver needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

// A small valid WAV file: a tenth of a second of a quiet tone.
void writeWav(const std::string& path) {
  const int n = kRate / 10;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the data
  // chunk's header, then 2 bytes per mono sample.
  u32(36 + n * 2);
  f << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  f << "data";
  u32(n * 2);
  for (int i = 0; i < n; ++i)
    u16(static_cast<std::uint16_t>(std::lround(3000 * std::sin(i * 0.05))));
}

TEST_F(MixerTest, EffectsPlayUntilStoppedAndFilesWinOverSynthesis) {
  // Declared before the audio object, so the folder outlives it.
  support::TempDir dir;
  writeWav(dir.file("pop.wav").string());
  desktop::SdlAudio audio(dir.path().string());
  ASSERT_TRUE(audio.ok()) << audio.error();
  audio.playMusic("bird-game-bg-music.mp3", true);
  audio.setMusicVolume(0.05f);
  audio.playEffect(1, "bg_music_willow_cottage.mp3", true, 1, 0, 1);
  audio.playEffect(2, "pop.wav", false, 1, -0.5f, 0.8f);
  // Looped, because a click lasts under half a second and could end before the checks below. The
  // unlooped pop.wav is checked only for its source.
  audio.playEffect(3, "click.mp3", true, 1, 0, 1);
  EXPECT_TRUE(audio.isFromFile("pop.wav"));
  EXPECT_FALSE(audio.isFromFile("click.mp3"));
  EXPECT_TRUE(audio.isEffectPlaying(1));
  EXPECT_TRUE(audio.isEffectPlaying(3));
  audio.stopEffect(1);
  EXPECT_FALSE(audio.isEffectPlaying(1));
  EXPECT_TRUE(audio.isEffectPlaying(3));
  // An id that was never played counts as not playing.
  EXPECT_FALSE(audio.isEffectPlaying(99));
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  audio.stopAllEffects();
  EXPECT_FALSE(audio.isEffectPlaying(3));
  // The music has its own channel: stopping every effect leaves it alone.
  audio.pauseMusic();
  audio.resumeMusic();
  audio.stopMusic();
}

}  // namespace

// Sound files into samples: the project's own chirp in each format (made from the synthesized
// "btnClick.mp3" by tests/platform/common/sounds/make-fixtures), WAV files written here in every
// sample format the reader takes or refuses, and the library that picks a file or a stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/common/Synth.h"
#include "platform/common/sound/SoundDecoder.h"
#include "platform/common/sound/SoundLibrary.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using sound::Pcm;

fs::path fixture(const std::string& name) {
  return fs::path(FK_SOURCE_DIR) / "tests/platform/common/sounds" / name;
}

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double energy(const Pcm& p) {
  double sum = 0;
  for (std::int16_t s : p.samples) sum += static_cast<double>(s) * s;
  return sum;
}

TEST(SoundDecoder, TheWavFixtureIsTheSynthesizedChirpSampleForSample) {
  const auto data = bytesOf(fixture("chirp.wav"));
  Pcm pcm;
  std::string error;
  ASSERT_TRUE(sound::decodeSound(data.data(), data.size(), pcm, error)) << error;
  EXPECT_EQ(pcm.rate, 22050);
  // Mono in the file: the same on both sides, and the synthesizer's own samples.
  EXPECT_EQ(pcm.samples, desktop::synthEffect("btnClick.mp3", 22050));
}

TEST(SoundDecoder, TheOggAndMp3FixturesSoundLikeTheWav) {
  const auto wavBytes = bytesOf(fixture("chirp.wav"));
  Pcm wav;
  std::string error;
  ASSERT_TRUE(sound::decodeWav(wavBytes.data(), wavBytes.size(), wav, error));
  for (const char* name : {"chirp.ogg", "chirp.mp3"}) {
    SCOPED_TRACE(name);
    const auto data = bytesOf(fixture(name));
    Pcm pcm;
    ASSERT_TRUE(sound::decodeSound(data.data(), data.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.rate, 22050);
    // Lossy coding keeps the sound's energy and its length, give or take the coder's frames
    // (an MP3 without a gapless tag keeps the encoder's delay and padding: up to 2,500 frames
    // of silence here).
    EXPECT_GE(pcm.frames() + 64, wav.frames());
    EXPECT_LE(pcm.frames(), wav.frames() + 2500);
    EXPECT_NEAR(energy(pcm), energy(wav), 0.15 * energy(wav));
    for (std::size_t i = 0; i < pcm.frames(); ++i) {
      ASSERT_EQ(pcm.samples[2 * i], pcm.samples[2 * i + 1]) << "frame " << i;
    }
  }
}

// A WAV file: a "fmt " chunk of the given fields (or none), other chunks, then the data.
struct Wav {
  int format = 1, channels = 1, rate = 8000, bits = 16, align = -1;
  bool fmt = true, data = true, extensible = false, junkFirst = false;
  std::vector<std::uint8_t> samples;
  int declaredData = -1;  // the data chunk's size as written (default: the real one)

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> b;
    auto u = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u(0, 4);  // readers do not trust it; neither do we
    tag("WAVE");
    if (junkFirst) {
      tag("LIST");
      u(3, 4);
      b.insert(b.end(), {'a', 'b', 'c', 0});  // odd length, padded
    }
    if (fmt) {
      tag("fmt ");
      u(extensible ? 40 : 16, 4);
      u(extensible ? 0xFFFE : static_cast<std::uint32_t>(format), 2);
      u(static_cast<std::uint32_t>(channels), 2);
      u(static_cast<std::uint32_t>(rate), 4);
      const int a = align >= 0 ? align : channels * bits / 8;
      u(static_cast<std::uint32_t>(rate * a), 4);
      u(static_cast<std::uint32_t>(a), 2);
      u(static_cast<std::uint32_t>(bits), 2);
      if (extensible) {
        u(22, 2);
        u(static_cast<std::uint32_t>(bits), 2);
        u(3, 4);
        u(static_cast<std::uint32_t>(format), 2);
        b.insert(b.end(), 14, 0);
      }
    }
    if (data) {
      tag("data");
      u(static_cast<std::uint32_t>(declaredData >= 0 ? declaredData
                                                     : static_cast<int>(samples.size())),
        4);
      b.insert(b.end(), samples.begin(), samples.end());
    }
    return b;
  }
};

TEST(SoundDecoder, WavSampleFormatsBecomeSixteenBitStereo) {
  auto f32 = [](float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
        static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  };
  struct Case {
    const char* what;
    Wav wav;
    std::vector<std::int16_t> want;
  };
  Wav u8{.bits = 8, .samples = {0x00, 0x80, 0xFF}};
  Wav s16{.samples = {0x34, 0x12, 0x00, 0x80}};
  Wav s24{.bits = 24, .samples = {0xAA, 0x34, 0x12}};
  Wav s32{.bits = 32, .samples = {0, 0, 0x34, 0x12}};
  Wav stereo{.channels = 2, .samples = {1, 0, 2, 0, 3, 0, 4, 0}};
  Wav four{.channels = 4, .samples = {1, 0, 2, 0, 3, 0, 4, 0}};
  Wav fl{.format = 3, .bits = 32, .samples = f32(0.5f)};
  for (std::uint8_t b : f32(-2.0f)) fl.samples.push_back(b);
  Wav ext{.extensible = true, .samples = {5, 0}};
  Wav junk{.junkFirst = true, .samples = {6, 0}};
  Wav cut{.samples = {7, 0, 8, 0, 9}, .declaredData = 100};
  const Case cases[] = {
      {"8-bit unsigned", u8, {-32768, -32768, 0, 0, 32512, 32512}},
      {"16-bit", s16, {0x1234, 0x1234, -32768, -32768}},
      {"24-bit", s24, {0x1234, 0x1234}},
      {"32-bit", s32, {0x1234, 0x1234}},
      {"stereo", stereo, {1, 2, 3, 4}},
      {"four channels: the first two", four, {1, 2}},
      {"32-bit float", fl, {16384, 16384, -32767, -32767}},
      {"extensible header", ext, {5, 5}},
      {"a padded chunk before the format", junk, {6, 6}},
      {"data cut short: the whole frames there", cut, {7, 7, 8, 8}},
  };
  for (const Case& c : cases) {
    const auto b = c.wav.bytes();
    Pcm pcm;
    std::string error;
    ASSERT_TRUE(sound::decodeSound(b.data(), b.size(), pcm, error)) << c.what << ": " << error;
    EXPECT_EQ(pcm.samples, c.want) << c.what;
    EXPECT_EQ(pcm.rate, 8000) << c.what;
  }
}

TEST(SoundDecoder, BrokenFilesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  auto wav = [](Wav w) { return w.bytes(); };
  const Case cases[] = {
      {"empty", {}, "not a WAV, Ogg Vorbis or MP3 file"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a WAV, Ogg Vorbis or MP3 file"},
      {"no format", wav({.fmt = false, .samples = {1, 0}}), "without its format chunk"},
      {"no data", wav({.data = false, .samples = {}, .declaredData = -1}),
       "without its data chunk"},
      {"ADPCM", wav({.format = 2, .bits = 4, .samples = {1, 0}}), "format 2 with 4 bits"},
      {"12-bit", wav({.bits = 12, .samples = {1, 0}}), "with 12 bits"},
      {"frame size", wav({.channels = 2, .align = 3, .samples = {1, 0}}), "does not add up"},
      {"no channels", wav({.channels = 0, .samples = {1, 0}}), "does not add up"},
      {"rate 0", wav({.rate = 0, .samples = {1, 0}}), "does not add up"},
      {"Ogg header only", {'O', 'g', 'g', 'S', 0, 2, 0, 0}, "not an Ogg Vorbis stream"},
      {"MP3 sync only", {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3}, "MP3"},
  };
  for (const Case& c : cases) {
    Pcm pcm;
    std::string error;
    EXPECT_FALSE(sound::decodeSound(c.bytes.data(), c.bytes.size(), pcm, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  // Each fixture cut in half still decodes as far as it goes, or is refused: never a crash.
  for (const char* name : {"chirp.wav", "chirp.ogg", "chirp.mp3"}) {
    auto data = bytesOf(fixture(name));
    data.resize(data.size() / 2);
    Pcm pcm;
    std::string error;
    if (sound::decodeSound(data.data(), data.size(), pcm, error)) {
      EXPECT_GT(pcm.frames(), 0u) << name;
    }
  }
}

TEST(SoundLibrary, FilesThatDecodeWinAndTheRestAreSynthesized) {
  support::TempDir dir;
  // Told apart by their contents, not their names: an Ogg file under a ".mp3" name.
  fs::copy_file(fixture("chirp.ogg"), dir.file("btnClick.mp3"));
  fs::copy_file(fixture("chirp.mp3"), dir.file("Tap.mp3"));
  fs::copy_file(fixture("chirp.wav"), dir.file("music.wav"));
  std::ofstream(dir.file("put.mp3")) << "not a sound at all";
  std::vector<std::string> log;
  sound::SoundLibrary library(dir.path().string(), [&](const std::string& l) { log.push_back(l); });

  for (const char* name : {"btnClick.mp3", "Tap.mp3"}) {
    EXPECT_EQ(library.get(name, false)->rate, 22050) << name;
    EXPECT_TRUE(library.fromFile(name, false)) << name;
  }
  EXPECT_EQ(library.get("music.wav", true)->rate, 22050);
  // Once decoded, the same samples each time.
  EXPECT_EQ(library.get("Tap.mp3", false), library.get("Tap.mp3", false));

  // Missing, undecodable or not a plain name: the stand-in, at the mixer's rate.
  struct Case {
    const char* name;
    bool music;
    std::vector<std::int16_t> want;
  } cases[] = {
      {"buttons.mp3", false, desktop::synthEffect("buttons.mp3", 44100)},
      {"put.mp3", false, desktop::synthEffect("put.mp3", 44100)},
      {"bg_music_willow_cottage.mp3", false,
       desktop::synthTune("bg_music_willow_cottage.mp3", 44100)},
      {"bird-game-bg-music.mp3", true, desktop::synthTune("bird-game-bg-music.mp3", 44100)},
      {"../sounds/Tap.mp3", false, desktop::synthEffect("../sounds/Tap.mp3", 44100)},
  };
  for (const Case& c : cases) {
    const auto pcm = library.get(c.name, c.music);
    EXPECT_EQ(pcm->rate, 44100) << c.name;
    EXPECT_EQ(pcm->samples, c.want) << c.name;
    EXPECT_FALSE(library.fromFile(c.name, c.music)) << c.name;
  }
  // The file that would not decode is named once, however often it is asked for.
  library.get("put.mp3", false);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "sounds/put.mp3: not a WAV, Ogg Vorbis or MP3 file; a synthesized sound plays instead");
}

}  // namespace

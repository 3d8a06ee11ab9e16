/*
 * Computes sounds from a hash of the name. Both generators add decaying notes of a pentatonic
 * scale to a mono float buffer, which toStereo then clamps, converts and doubles. An effect reads
 * its traits straight from the hash, while a tune uses the hash to seed a small random generator.
 * No state is kept between calls.
 */
#include "platform/common/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/common/PlaceholderKind.h"

namespace desktop {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

// Equal temperament: note 69 gives 440 Hz, and 81, twelve semitones up, gives 880 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Clamping first makes loud sums flatten at 32767 or -32767 instead of wrapping round.
std::int16_t sample(float v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Mono float samples to stereo 16-bit.
std::vector<std::int16_t> toStereo(const std::vector<float>& mono) {
  std::vector<std::int16_t> out(mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = sample(mono[i]);
  return out;
}

// A xorshift generator: from a state of 0 it would return 0 for ever, so the seed must not be 0.
struct Rng {
  std::uint32_t s;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};
}  // namespace

// Ignores case; "bg_" counts only at the start but "_bg" anywhere, so "BG_farm" and "farm_bg2"
// match and "farmbg" does not.
bool soundsLikeMusic(const std::string& name) {
  std::string l = name;
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l.find("music") != std::string::npos || l.rfind("bg_", 0) == 0 ||
         l.find("_bg") != std::string::npos;
}

std::vector<std::int16_t> synthEffect(const std::string& name, int sampleRate) {
  const std::uint32_t h = nameHash(name);
  const float rate = static_cast<float>(sampleRate);
  const int notes = 1 + static_cast<int>((h >> 5) % 3);
  const float noteLength = 0.06f + static_cast<float>((h >> 8) % 5) * 0.02f;
  const int step = (h >> 12) % 2 ? 1 : -1;
  const float triangleMix = static_cast<float>((h >> 14) % 4) / 4.0f;
  // Gives -0.15, 0 or 0.15: the pitch falls, holds or rises by up to 15% over each note.
  const float glide = 0.15f * (static_cast<float>((h >> 17) % 3) - 1.0f);
  const int octave = static_cast<int>((h >> 3) % 2);
  int degree = static_cast<int>(h % 5);

  const int perNote = static_cast<int>(noteLength * rate);
  // The extra 0.03 s stays silent after the last note.
  std::vector<float> mono(static_cast<std::size_t>(perNote * notes + 0.03f * rate), 0.0f);
  float phase = 0;
  for (int n = 0; n < notes; ++n) {
    // Wraps negative degrees too: a fall from 0 gives -1, which is scale step 4 one octave lower.
    const int d = ((degree % 5) + 5) % 5;
    const int oct = octave + (degree < 0 ? -1 : degree / 5);
    const float f0 = midiToHz(72.0f + static_cast<float>(kPentatonic[d] + 12 * oct));
    for (int i = 0; i < perNote; ++i) {
      const float t = static_cast<float>(i) / rate;
      const float f = f0 * (1.0f + glide * t / noteLength);
      // Adding up the phase, rather than computing it from t, keeps the wave unbroken while the
      // frequency glides and from note to note.
      phase += f / rate;
      phase -= std::floor(phase);
      const float sine = std::sin(2 * kPi * phase);
      const float triangle = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
      // A rise over 4 ms avoids a click at the start, and the decay reaches exp(-5), below 1%, by
      // the note's end.
      const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 5.0f / noteLength);
      mono[static_cast<std::size_t>(n * perNote + i)] =
          0.4f * env * (sine * (1 - triangleMix) + triangle * triangleMix);
    }
    degree += step;
  }
  return toStereo(mono);
}

std::vector<std::int16_t> synthTune(const std::string& name, int sampleRate) {
  const float rate = static_cast<float>(sampleRate);
  const float beat = 0.625f;  // 96 beats a minute
  const int bars = 4, beatsPerBar = 4, beats = bars * beatsPerBar;
  // 16 beats of 0.625 s make 10 s.
  const std::size_t length = static_cast<std::size_t>(beat * beats * rate);
  std::vector<float> mono(length, 0.0f);
  // Setting the lowest bit keeps the seed from being 0.
  Rng rng{nameHash(name) | 1u};
  static const int kChords[4] = {0, 9, 5, 7};  // I, vi, IV, V

  auto addNote = [&](float start, float duration, float midi, float gain, float decay) {
    const float f = midiToHz(midi);
    const std::size_t from = static_cast<std::size_t>(start * rate);
    const std::size_t count = static_cast<std::size_t>(duration * rate);
    for (std::size_t i = 0; i < count && from + i < length; ++i) {
      const float t = static_cast<float>(i) / rate;
      // The last factor fades the note to nothing over its final 0.05 s, so that even a bass note
      // still sounding ends without a click.
      const float env =
          std::min(1.0f, t / 0.02f) * std::exp(-t * decay) * std::min(1.0f, (duration - t) / 0.05f);
      const float w = std::sin(2 * kPi * f * t) + 0.25f * std::sin(4 * kPi * f * t);
      mono[from + i] += gain * env * w;
    }
  };

  int degree = static_cast<int>(rng.next() % 5);
  for (int b = 0; b < beats; ++b) {
    const int bar = b / beatsPerBar;
    if (b % beatsPerBar == 0) {
      addNote(static_cast<float>(b) * beat, beat * beatsPerBar, 48.0f + kChords[bar], 0.14f, 1.2f);
    }
    // The last beat rests so that the loop closes in silence.
    if (b == beats - 1 || rng.next() % 5 == 0) continue;
    // Moves at most two degrees either way within two octaves; degree 7, for example, is scale
    // step 2 an octave up, note 67 + 4 + 12 = 83.
    degree = std::clamp(degree + static_cast<int>(rng.next() % 5) - 2, 0, 9);
    const float midi = 67.0f + static_cast<float>(kPentatonic[degree % 5] + 12 * (degree / 5));
    addNote(static_cast<float>(b) * beat, beat * 0.95f, midi, 0.2f, 3.0f);
  }
  return toStereo(mono);
}

}  // namespace desktop

// The game's own sound mixer: one background music and any number of effects, mixed into 16-bit
// stereo PCM at 44,100 Hz for whoever pulls it (the phone's audio track, through the module's
// audio call). Every sound arrives already decoded (see SoundLibrary); an effect plays at its own
// pitch (a faster or slower read through its samples, which also converts a file's sample rate),
// pan and gain, once or looped, and is known by the id the audio engine gave it.
//
// Every call is safe from any thread: the game thread posts its calls while the audio thread
// pulls. Each takes one short lock; nothing is decoded, allocated for a sound or logged under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace sound {

// Decoded samples: stereo interleaved (left, right, left, ...) at `rate` frames a second.
struct Pcm {
  int rate = 44100;
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return samples.size() / 2; }
};

class Mixer {
 public:
  static constexpr int kRate = 44100;
  // More effects at once than a child can hear apart: the oldest one-shot makes room.
  static constexpr std::size_t kMaxEffects = 32;
  static constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;

  Mixer();

  void playMusic(std::shared_ptr<const Pcm> pcm, bool loop);
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  void setMusicVolume(float volume);

  // pitch 1 plays as recorded, 2 an octave up (and half as long); pan -1 is all left, 0 the
  // middle (both sides at full gain), 1 all right; gain 0 to 1. Out-of-range values are clamped
  // and a NaN takes the neutral value.
  void playEffect(unsigned id, std::shared_ptr<const Pcm> pcm, bool loop, float pitch, float pan,
                  float gain);
  void stopEffect(unsigned id);
  void stopAllEffects();
  // Pauses the effects playing now (each resumes where it stopped); effects started later play.
  void pauseAllEffects();
  void resumeAllEffects();
  // Until stopped, or for a one-shot until its last sample has been pulled (paused counts).
  bool isEffectPlaying(unsigned id) const;
  std::size_t effectCount() const;

  // The app in the background: every pull is silence and nothing moves on, whatever was asked
  // before; false takes up again where it was.
  void setSuspended(bool suspended);
  // Stops the music and every effect and leaves the suspension.
  void reset();

  // Fills `frames` stereo frames (2 * frames samples) at kRate.
  void mix(std::int16_t* out, std::size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const Pcm> pcm;
    std::uint64_t pos = 0;   // frame position, 32.32 fixed point
    std::uint64_t step = 0;  // per output frame, 32.32
    bool loop = false;
    bool paused = false;
    float left = 1, right = 1;
    unsigned id = 0;
  };
  static Voice voice(std::shared_ptr<const Pcm> pcm, bool loop, float pitch);
  // Adds the voice into acc_; false when a one-shot has played out.
  bool render(Voice& v, std::size_t frames);

  mutable std::mutex mutex_;
  bool suspended_ = false;
  bool hasMusic_ = false;
  Voice music_;
  float musicVolume_ = 1.0f;
  std::vector<Voice> effects_;  // oldest first
  std::vector<float> acc_;
};

class SoundLibrary;

// The audio engine's back end on a mixer that outlives it (the host keeps pulling after the game
// has gone): sounds come from the library, the mixing from the mixer. Destroying it stops
// everything it started.
class MixerBackend : public engine::AudioBackend {
 public:
  MixerBackend(Mixer& mixer, std::shared_ptr<SoundLibrary> library);
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  void playMusic(const std::string& file, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;
  void playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  bool isEffectPlaying(unsigned id) const override;

 private:
  Mixer& mixer_;
  std::shared_ptr<SoundLibrary> library_;
};

}  // namespace sound

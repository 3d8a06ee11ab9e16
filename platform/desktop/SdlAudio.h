// Real sound on the desktop through SDL_mixer. A file assets/sounds/NAME is played when it
// exists (WAV, OGG, MP3 ... whatever SDL_mixer decodes); otherwise a synthesized stand-in, so
// that every sound the game plays is heard. Music plays on its own reserved channel when it is
// synthesized, so that it can be paused and its volume set apart from the effects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class SdlAudio : public engine::AudioBackend {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 32;

  // Opens the audio device (SDL's audio subsystem must be initialised). When it cannot be opened
  // every call is silent; `error()` says why.
  explicit SdlAudio(std::string soundDir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool ok() const { return open_; }
  const std::string& error() const { return error_; }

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

  // True when the named sound was loaded from a file rather than synthesized.
  bool isFromFile(const std::string& name) const;

 private:
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    std::vector<std::int16_t> samples;  // synthesized sounds own their samples
    bool fromFile = false;
  };
  Sound* sound(const std::string& name, bool music);
  std::string pathOf(const std::string& name) const;

  std::string soundDir_;
  bool open_ = false;
  std::string error_;
  std::map<std::string, Sound> sounds_;
  Mix_Music* music_ = nullptr;
  bool musicOnChannel_ = false;
  float musicVolume_ = 1.0f;
  std::map<int, unsigned> channelOwner_;  // effect channel -> effect id
  std::map<unsigned, int> effectChannel_;
};

// Sound switched off (--mute): every call is ignored.
class SilentAudio : public engine::AudioBackend {
 public:
  void playMusic(const std::string&, bool) override {}
  void stopMusic() override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void setMusicVolume(float) override {}
  void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
};

}  // namespace desktop

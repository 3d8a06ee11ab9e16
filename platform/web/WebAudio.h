// Sound in the browser through Web Audio. A file assets/sounds/NAME is played when it exists and
// the browser decodes it; otherwise (and until it is decoded) the synthesized stand-in the desktop
// makes (platform/common/Synth.h), so every sound the game plays is heard. Music and each effect
// are sources of their own in the page, so that music can be paused and its volume set apart.
#pragma once

#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace web {

class WebAudio : public engine::AudioBackend {
 public:
  static constexpr int kSampleRate = 44100;

  explicit WebAudio(std::string soundDir) : soundDir_(std::move(soundDir)) {}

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
  // Hands the page the sound's samples (and its file, when there is one) before its first play.
  void prepare(const std::string& name, bool music);

  std::string soundDir_;
  std::set<std::string> prepared_;
};

}  // namespace web

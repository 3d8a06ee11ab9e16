// The audio engine: one looped background music and any number of sound effects, each effect
// with an id. The engine keeps the bookkeeping (ids, what plays, what is paused), tells its
// observer of every call as one readable line (the headless trace and the tests record those),
// and hands the actual sound to a back end: a silent one headless, a real mixer on the desktop.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;
  virtual void playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                          float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  // An effect that ended by itself (a one-shot that finished) is reported back by polling.
  virtual bool isEffectPlaying(unsigned) const { return false; }
};

// Plays nothing: for runs without sound (the headless player and the tests).
class SilentAudioBackend : public AudioBackend {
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

class AudioEngine {
 public:
  struct Observer {
    virtual ~Observer() = default;
    // One readable line per call, e.g. `music volume 0.05` or `effect stop id=3`.
    virtual void onAudio(const std::string& line) = 0;
  };

  explicit AudioEngine(std::unique_ptr<AudioBackend> backend);

  // Background music.
  void playBackgroundMusic(const std::string& file, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }
  const std::string& currentMusic() const { return music_; }
  bool isMusicPaused() const { return musicPaused_; }

  // Effects. Ids start at 1 and are never reused within a run.
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  // Effects the engine still counts as playing (looped ones until stopped).
  std::vector<unsigned> activeEffects() const;
  bool effectsPaused() const { return effectsPaused_; }

  void setObserver(Observer* o) { observer_ = o; }
  AudioBackend& backend() { return *backend_; }

 private:
  void note(const std::string& line);

  std::unique_ptr<AudioBackend> backend_;
  Observer* observer_ = nullptr;
  std::string music_;
  float musicVolume_ = 1.0f;
  bool musicPaused_ = false;
  bool effectsPaused_ = false;
  unsigned nextId_ = 1;
  // The effects playing, by id in the order they started (ids only grow); a one-shot's file is
  // not kept. A plain list, so that playing a sound in a steady frame allocates nothing.
  std::vector<std::pair<unsigned, std::string>> effects_;
};

// Formats a number the way the trace writes volumes and floats: shortest form, at most 6
// significant digits ("0.05", "1", "0.333333").
std::string formatNumber(double v);

// A text as the trace writes it: in double quotes, with " and \ escaped by \.
std::string quoteText(const std::string& text);

}  // namespace engine

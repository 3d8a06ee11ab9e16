/*
 * Keeps the state of music and effects and passes each request on in a fixed order: first the
 * engine's own fields, then the back end, then one line to the observer if there is one. The
 * observer therefore sees a call after the back end has received it. Effects are tracked in a list
 * of id and file name, where an empty name marks a one-shot.
 */
#include "engine/audio/AudioEngine.h"

#include <cstdio>

namespace engine {

std::string formatNumber(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string quoteText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // A null back end becomes the silent one, so the other methods call it without a check.
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

void AudioEngine::note(const std::string& line) {
  if (observer_) observer_->onAudio(line);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  music_ = file;
  // A new track starts unpaused even if the one before was paused.
  musicPaused_ = false;
  backend_->playMusic(file, loop);
  note("music play " + quoteText(file) + " loop=" + (loop ? "1" : "0"));
}

void AudioEngine::stopBackgroundMusic() {
  music_.clear();
  backend_->stopMusic();
  note("music stop");
}

void AudioEngine::pauseBackgroundMusic() {
  musicPaused_ = true;
  backend_->pauseMusic();
  note("music pause");
}

void AudioEngine::resumeBackgroundMusic() {
  musicPaused_ = false;
  backend_->resumeMusic();
  note("music resume");
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  // Clamped before it is stored, so the getter, the back end and the trace agree: 1.5 becomes 1
  // and -0.2 becomes 0.
  musicVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  backend_->setMusicVolume(musicVolume_);
  note("music volume " + formatNumber(musicVolume_));
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
  const unsigned id = nextId_++;
  // Forget one-shots that the back end reports finished, so the table stays small.
  std::erase_if(effects_, [this](const auto& e) {
    // Only one-shots are polled; loops stay until stopped. This runs before the new id is added,
    // as the back end does not know that id yet and could report it as finished.
    return e.second.empty() && !backend_->isEffectPlaying(e.first);
  });
  effects_.emplace_back(id, loop ? file : std::string());
  backend_->playEffect(id, file, loop, pitch, pan, gain);
  note("effect play " + quoteText(file) + " loop=" + (loop ? "1" : "0") +
       " id=" + std::to_string(id));
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  // An id no longer in the list removes nothing, but the back end and the observer are still told.
  std::erase_if(effects_, [id](const auto& e) { return e.first == id; });
  backend_->stopEffect(id);
  note("effect stop id=" + std::to_string(id));
}

void AudioEngine::stopAllEffects() {
  effects_.clear();
  backend_->stopAllEffects();
  note("effect stop-all");
}

void AudioEngine::pauseAllEffects() {
  effectsPaused_ = true;
  backend_->pauseAllEffects();
  note("effect pause-all");
}

void AudioEngine::resumeAllEffects() {
  effectsPaused_ = false;
  backend_->resumeAllEffects();
  note("effect resume-all");
}

// Lists loops only, in starting order; a one-shot may have ended since the last poll, so it is
// left out.
std::vector<unsigned> AudioEngine::activeEffects() const {
  std::vector<unsigned> ids;
  for (const auto& [id, file] : effects_) {
    if (!file.empty()) ids.push_back(id);
  }
  return ids;
}

}  // namespace engine

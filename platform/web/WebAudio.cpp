/*
 * Turns the engine's sound calls into calls on the page, most of them one verb number sent through
 * fkjs_audio. Before music or an effect plays, its synthesized samples go over first, then the
 * bytes of its file if one can be read. Music and effects share one set of prepared names, so that
 * hand-over is tried once per name.
 */
#include "platform/web/WebAudio.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/FileRead.h"
#include "platform/common/Synth.h"
#include "platform/web/WebJs.h"

namespace web {

namespace {
// What the page's audio is asked to do (FKPage.audio.call in featherkin-page.js).
enum Verb {
  // These cross to the page as plain numbers, so their order is part of the agreement with it: a
  // verb put in the middle would shift those after it.
  kPlayMusic = 0,
  kStopMusic,
  kPauseMusic,
  kResumeMusic,
  kMusicVolume,
  kPlayEffect,
  kStopEffect,
  kStopAll,
  kPauseAll,
  kResumeAll,
  kIsPlaying,
};

int call(Verb verb, unsigned id = 0, const std::string& name = "", bool loop = false,
         float pitch = 1, float pan = 0, float gain = 1) {
  return fkjs_audio(verb, id, name.c_str(), loop ? 1 : 0, pitch, pan, gain);
}
}  // namespace

void WebAudio::prepare(const std::string& name, bool music) {
  // insert gives false for a name already in the set, so the first play settles whether a name is
  // made as a tune or an effect.
  if (name.empty() || !prepared_.insert(name).second) return;
  if (fkjs_sound_known(name.c_str())) return;
  const std::vector<std::int16_t> samples = music || desktop::soundsLikeMusic(name)
                                                ? desktop::synthTune(name, kSampleRate)
                                                : desktop::synthEffect(name, kSampleRate);
  // Two values, left and right, make one frame: 88200 values are 44100 frames, one second at
  // kSampleRate.
  fkjs_sound_samples(name.c_str(), samples.data(), static_cast<int>(samples.size() / 2),
                     kSampleRate);
  // A name that could climb out of soundDir_ keeps its synthesized samples and reads no file.
  if (name.find("..") != std::string::npos) return;
  const std::string path = soundDir_ + "/" + name;
  // Only a regular file, and no sound file longer than a few minutes of music would be.
  const engine::FileRead file = engine::readRegularFile(path, 64u << 20);
  if (file.ok() && !file.text.empty()) {
    fkjs_sound_file(name.c_str(), reinterpret_cast<const std::uint8_t*>(file.text.data()),
                    static_cast<int>(file.text.size()));
  }
}

void WebAudio::playMusic(const std::string& file, bool loop) {
  prepare(file, true);
  call(kPlayMusic, 0, file, loop);
}
void WebAudio::stopMusic() { call(kStopMusic); }
void WebAudio::pauseMusic() { call(kPauseMusic); }
void WebAudio::resumeMusic() { call(kResumeMusic); }
// The volume travels in the gain place; the arguments before it only restate the defaults.
void WebAudio::setMusicVolume(float volume) { call(kMusicVolume, 0, "", false, 1, 0, volume); }
void WebAudio::playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                          float gain) {
  prepare(file, false);
  call(kPlayEffect, id, file, loop, pitch, pan, gain);
}
void WebAudio::stopEffect(unsigned id) { call(kStopEffect, id); }
void WebAudio::stopAllEffects() { call(kStopAll); }
void WebAudio::pauseAllEffects() { call(kPauseAll); }
void WebAudio::resumeAllEffects() { call(kResumeAll); }
bool WebAudio::isEffectPlaying(unsigned id) const { return call(kIsPlaying, id) != 0; }

}  // namespace web

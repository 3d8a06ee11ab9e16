/*
 * Plays music and effects through SDL_mixer, from files where they load and from generated samples
 * where they don't. Music files are streamed by the mixer's music player; generated music takes
 * channel 0, so the music controls address both. Effects are decoded once, kept for the life of
 * the object and played on whichever other channel is free. Two maps tie effect ids to channels in
 * both directions, since a channel is reused after its sound ends.
 */
#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/common/Synth.h"

namespace desktop {

namespace {
// Channel 0 carries synthesized music; effects use the others.
constexpr int kMusicChannel = 0;

// Scales 0..1 to the mixer's 0..128: 0.5 gives 64, and anything outside is clamped.
int mixVolume(float v) {
  return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}
}  // namespace

SdlAudio::SdlAudio(std::string soundDir) : soundDir_(std::move(soundDir)) {
  // The final 0 allows no change of format, so the mixer works in exactly this rate, sample type
  // and stereo layout. The generated samples depend on that.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error_ = std::string("cannot open the audio device: ") + Mix_GetError();
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  // Keeps channel 0 out of the search when an effect asks for a free channel.
  Mix_ReserveChannels(1);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Playback stops before the chunks are freed, because the mixer reads their samples while they
  // sound.
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  if (music_) Mix_FreeMusic(music_);
  for (auto& [name, s] : sounds_) {
    if (s.chunk) Mix_FreeChunk(s.chunk);
  }
  Mix_CloseAudio();
}

std::string SdlAudio::pathOf(const std::string& name) const {
  if (name.empty() || name.find("..") != std::string::npos) return "";
  const std::string path = soundDir_ + "/" + name;
  // With an error code the test answers false for an unreadable path instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : "";
}

bool SdlAudio::isFromFile(const std::string& name) const {
  for (const auto& [key, s] : sounds_) {
    if (key.substr(key.find('\n') + 1) == name) return s.fromFile;
  }
  return false;
}

SdlAudio::Sound* SdlAudio::sound(const std::string& name, bool music) {
  // The kind is part of the key because one name can need both a tune and an effect.
  const std::string key = std::string(music ? "music" : "effect") + "\n" + name;
  // A sound that could not be made stays in the map with no chunk, so it is not tried again.
  if (auto it = sounds_.find(key); it != sounds_.end())
    return it->second.chunk ? &it->second : nullptr;
  Sound& s = sounds_[key];
  if (const std::string path = pathOf(name); !path.empty()) {
    s.chunk = Mix_LoadWAV(path.c_str());
    s.fromFile = s.chunk != nullptr;
    if (!s.chunk)
      SDL_Log("featherkin: %s: cannot decode (%s); synthesizing", path.c_str(), Mix_GetError());
  }
  if (!s.chunk) {
    s.samples = music || soundsLikeMusic(name) ? synthTune(name, kSampleRate)
                                               : synthEffect(name, kSampleRate);
    // The chunk points into `samples` without copying or converting. The vector must therefore
    // stay unchanged while the chunk lives; map entries keep their address, so adding other sounds
    // does no harm.
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.samples.data()),
                                static_cast<Uint32>(s.samples.size() * sizeof(std::int16_t)));
  }
  return s.chunk ? &s : nullptr;
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
  if (!open_) return;
  stopMusic();
  if (const std::string path = pathOf(file); !path.empty()) {
    music_ = Mix_LoadMUS(path.c_str());
    if (music_) {
      Mix_VolumeMusic(mixVolume(musicVolume_));
      // Counts differ between the two players: here 1 means play once, while Mix_PlayChannel below
      // counts extra repeats and takes 0 for once.
      Mix_PlayMusic(music_, loop ? -1 : 1);
      return;
    }
  }
  if (Sound* s = sound(file, true)) {
    musicOnChannel_ = true;
    Mix_Volume(kMusicChannel, mixVolume(musicVolume_));
    Mix_PlayChannel(kMusicChannel, s->chunk, loop ? -1 : 0);
  }
}

void SdlAudio::stopMusic() {
  if (!open_) return;
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  if (musicOnChannel_) Mix_HaltChannel(kMusicChannel);
  musicOnChannel_ = false;
}

void SdlAudio::pauseMusic() {
  if (!open_) return;
  Mix_PauseMusic();
  Mix_Pause(kMusicChannel);
}

void SdlAudio::resumeMusic() {
  if (!open_) return;
  Mix_ResumeMusic();
  Mix_Resume(kMusicChannel);
}

void SdlAudio::setMusicVolume(float volume) {
  // Stored even without a device; playMusic applies it to each new piece.
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!open_) return;
  Mix_VolumeMusic(mixVolume(musicVolume_));
  Mix_Volume(kMusicChannel, mixVolume(musicVolume_));
}

void SdlAudio::playEffect(unsigned id, const std::string& file, bool loop, float /*pitch*/,
                          float pan, float gain) {
  if (!open_) return;
  Sound* s = sound(file, false);
  if (!s) return;
  const int channel = Mix_PlayChannel(-1, s->chunk, loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy: the effect is dropped
  // A channel keeps its last volume, so each effect sets its own.
  Mix_Volume(channel, mixVolume(gain));
  // Pan 0 gives 127 on both sides, pan 1 gives 0 left and 254 right.
  const float p = std::clamp(pan, -1.0f, 1.0f);
  Mix_SetPanning(channel, static_cast<Uint8>(std::lround(127 * (1 - p))),
                 static_cast<Uint8>(std::lround(127 * (1 + p))));
  // The channel's former effect has ended. Its id is forgotten, or stopping it later would cut off
  // the new sound.
  if (auto old = channelOwner_.find(channel); old != channelOwner_.end()) {
    effectChannel_.erase(old->second);
  }
  channelOwner_[channel] = id;
  effectChannel_[id] = channel;
}

void SdlAudio::stopEffect(unsigned id) {
  if (!open_) return;
  auto it = effectChannel_.find(id);
  if (it == effectChannel_.end()) return;
  if (channelOwner_[it->second] == id) Mix_HaltChannel(it->second);
  channelOwner_.erase(it->second);
  effectChannel_.erase(it);
}

void SdlAudio::stopAllEffects() {
  if (!open_) return;
  // Starts at 1 to leave music on channel 0 playing.
  for (int c = 1; c < kChannels; ++c) Mix_HaltChannel(c);
  channelOwner_.clear();
  effectChannel_.clear();
}

void SdlAudio::pauseAllEffects() {
  if (!open_) return;
  for (int c = 1; c < kChannels; ++c) Mix_Pause(c);
}

void SdlAudio::resumeAllEffects() {
  if (!open_) return;
  for (int c = 1; c < kChannels; ++c) Mix_Resume(c);
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
  if (!open_) return false;
  auto it = effectChannel_.find(id);
  if (it == effectChannel_.end()) return false;
  auto owner = channelOwner_.find(it->second);
  return owner != channelOwner_.end() && owner->second == id && Mix_Playing(it->second) != 0;
}

}  // namespace desktop

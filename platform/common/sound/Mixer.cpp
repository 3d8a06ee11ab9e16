/*
 * Keeps a list of sounding voices and adds them together whenever the host pulls a block of audio.
 * Play calls turn decoded samples into a voice with a read step and two side gains. mix() then
 * sends the music and the effects through render(), which advances a voice and sums it into a
 * float buffer, and clips the total to 16 bits. One mutex guards this state; the play and stop
 * calls move outgoing samples into locals declared before the lock, so they are released after it.
 * The back end at the bottom fetches samples from the library and forwards to the mixer.
 */
#include "platform/common/sound/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/common/sound/SoundLibrary.h"

namespace sound {

namespace {
// 1.0 in 32.32 fixed point: the step of a voice that moves one recorded frame per output frame.
constexpr std::uint64_t kUnit = std::uint64_t{1} << 32;

float clampOr(float v, float lo, float hi, float otherwise) {
  // NaN is tested first because std::clamp would hand it straight back.
  return std::isnan(v) ? otherwise : std::clamp(v, lo, hi);
}
}  // namespace

Mixer::Mixer() = default;

// Touches no shared state, so callers build the voice before they take the lock.
Mixer::Voice Mixer::voice(std::shared_ptr<const Pcm> pcm, bool loop, float pitch) {
  Voice v;
  const double rate = pcm && pcm->rate > 0 ? pcm->rate : kRate;
  // A 22,050 Hz file at pitch 1 gives 2^32 * 22050 / 44100 = 2^31: half a recorded frame per
  // output frame, which keeps its length right at 44,100 Hz.
  v.step = static_cast<std::uint64_t>(
      std::llround(static_cast<double>(kUnit) * pitch * rate / static_cast<double>(kRate)));
  // A zero step would hold the voice on one frame, and a one-shot would never finish.
  v.step = std::max<std::uint64_t>(v.step, 1);
  v.pcm = std::move(pcm);
  v.loop = loop;
  return v;
}

void Mixer::playMusic(std::shared_ptr<const Pcm> pcm, bool loop) {
  Voice v = voice(std::move(pcm), loop, 1.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  // The new voice takes over the stored volume but not a pause set on the previous music.
  v.left = v.right = musicVolume_;
  // The outgoing music's samples are released after the lock, by the local's destructor.
  std::swap(music_, v);
  // mix() checks this flag before render() dereferences pcm, so null samples must leave it false.
  hasMusic_ = music_.pcm != nullptr;
}

void Mixer::stopMusic() {
  Voice old;
  std::lock_guard<std::mutex> lock(mutex_);
  std::swap(music_, old);
  hasMusic_ = false;
}

void Mixer::pauseMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.paused = true;
}

void Mixer::resumeMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Music that has played out stays silent here, because hasMusic_ is already false.
  music_.paused = false;
}

void Mixer::setMusicVolume(float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  musicVolume_ = clampOr(volume, 0.0f, 1.0f, 1.0f);
  music_.left = music_.right = musicVolume_;
}

void Mixer::playEffect(unsigned id, std::shared_ptr<const Pcm> pcm, bool loop, float pitch,
                       float pan, float gain) {
  if (!pcm) return;
  Voice v = voice(std::move(pcm), loop, clampOr(pitch, kMinPitch, kMaxPitch, 1.0f));
  const float g = clampOr(gain, 0.0f, 1.0f, 1.0f);
  const float p = clampOr(pan, -1.0f, 1.0f, 0.0f);
  // Panning only lowers the far side: at pan 0.5 and gain 1, left is min(1, 0.5) = 0.5 and right
  // is min(1, 1.5) = 1.
  v.left = g * std::min(1.0f, 1.0f - p);
  v.right = g * std::min(1.0f, 1.0f + p);
  v.id = id;
  std::shared_ptr<const Pcm> released;
  std::lock_guard<std::mutex> lock(mutex_);
  if (effects_.size() >= kMaxEffects) {
    // The list is oldest first, so the first voice that does not loop is the oldest one-shot,
    // paused or not.
    auto oldest =
        std::find_if(effects_.begin(), effects_.end(), [](const Voice& e) { return !e.loop; });
    if (oldest == effects_.end()) return;  // every one loops: the newcomer is not heard
    released = std::move(oldest->pcm);
    effects_.erase(oldest);
  }
  effects_.push_back(std::move(v));
}

void Mixer::stopEffect(unsigned id) {
  std::shared_ptr<const Pcm> released;
  std::lock_guard<std::mutex> lock(mutex_);
  // If several voices share the id, only the oldest of them stops.
  auto it =
      std::find_if(effects_.begin(), effects_.end(), [id](const Voice& e) { return e.id == id; });
  if (it == effects_.end()) return;
  released = std::move(it->pcm);
  effects_.erase(it);
}

void Mixer::stopAllEffects() {
  std::vector<Voice> released;
  std::lock_guard<std::mutex> lock(mutex_);
  released.swap(effects_);
  // Keep the room made for them: no allocation on the next effect.
  effects_.reserve(released.capacity());
}

void Mixer::pauseAllEffects() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Paused voices stay in the list, so they still count towards kMaxEffects.
  for (Voice& e : effects_) e.paused = true;
}

void Mixer::resumeAllEffects() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& e : effects_) e.paused = false;
}

bool Mixer::isEffectPlaying(unsigned id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(effects_.begin(), effects_.end(), [id](const Voice& e) { return e.id == id; });
}

std::size_t Mixer::effectCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return effects_.size();
}

void Mixer::setSuspended(bool suspended) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each voice's own pause flag is left alone, so an effect paused before the suspension is still
  // paused after it.
  suspended_ = suspended;
}

// The music volume is kept and applies to the next music.
void Mixer::reset() {
  std::vector<Voice> released;
  Voice music;
  std::lock_guard<std::mutex> lock(mutex_);
  released.swap(effects_);
  std::swap(music, music_);
  hasMusic_ = false;
  suspended_ = false;
}

bool Mixer::render(Voice& v, std::size_t frames) {
  const std::size_t n = v.pcm->frames();
  if (n == 0) return false;
  const std::int16_t* s = v.pcm->samples.data();
  const std::uint64_t length = static_cast<std::uint64_t>(n) << 32;
  float* acc = acc_.data();
  const float left = v.left, right = v.right;
  for (std::size_t i = 0; i < frames; ++i) {
    if (v.pos >= length) {
      if (!v.loop) return false;
      // The modulo keeps the distance run past the end, so a pitched loop does not drift at the
      // seam, even when one step is longer than the sound.
      v.pos %= length;
    }
    const std::size_t at = static_cast<std::size_t>(v.pos >> 32);
    float l = s[2 * at], r = s[2 * at + 1];
    // pos starts at 0, so with a step of exactly kUnit its fraction stays 0 and there is nothing
    // to interpolate.
    if (v.step != kUnit) {
      // Between two recorded frames: a straight line from this one to the next (the first
      // again when looping, silence after the last).
      const float f = static_cast<float>(v.pos & (kUnit - 1)) * (1.0f / 4294967296.0f);
      std::size_t next = at + 1;
      float l1 = 0, r1 = 0;
      if (next >= n && v.loop) next = 0;
      if (next < n) {
        l1 = s[2 * next];
        r1 = s[2 * next + 1];
      }
      // Halfway between samples of 100 and 200, f is 0.5 and l becomes 100 + 100 * 0.5 = 150.
      l += (l1 - l) * f;
      r += (r1 - r) * f;
    }
    acc[2 * i] += l * left;
    acc[2 * i + 1] += r * right;
    v.pos += v.step;
  }
  // A one-shot that ends exactly with the block is reported finished now, not at the next pull.
  return v.loop || v.pos < length;
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (suspended_) {
    std::fill(out, out + 2 * frames, std::int16_t{0});
    return;
  }
  acc_.assign(2 * frames, 0.0f);
  if (hasMusic_ && !music_.paused && !render(music_, frames)) {
    // Played out: it goes when the next call changes the music (not here, under the lock).
    music_.paused = true;
    hasMusic_ = false;
  }
  for (std::size_t i = 0; i < effects_.size();) {
    Voice& e = effects_[i];
    // A paused voice skips render() and so keeps its position. After an erase i stays put, as the
    // next voice has moved into that slot.
    if (e.paused || render(e, frames)) {
      ++i;
    } else {
      // A finished one-shot. Its samples stay alive in the library's cache, so nothing is
      // freed here in practice.
      effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (std::size_t i = 0; i < 2 * frames; ++i) {
    // Only the total is clipped: two voices at 20000 sum to 40000 and are written as 32767.
    const float v = std::clamp(acc_[i], -32768.0f, 32767.0f);
    out[i] = static_cast<std::int16_t>(std::lrint(v));
  }
}

// --- The engine's back end -----------------------------------------------------------------------

MixerBackend::MixerBackend(Mixer& mixer, std::shared_ptr<SoundLibrary> library)
    : mixer_(mixer), library_(std::move(library)) {}

MixerBackend::~MixerBackend() {
  mixer_.stopMusic();
  mixer_.stopAllEffects();
}

void MixerBackend::playMusic(const std::string& file, bool loop) {
  // The library may decode a file here, on the calling thread, before the mixer takes its lock.
  mixer_.playMusic(library_->get(file, true), loop);
}
void MixerBackend::stopMusic() { mixer_.stopMusic(); }
void MixerBackend::pauseMusic() { mixer_.pauseMusic(); }
void MixerBackend::resumeMusic() { mixer_.resumeMusic(); }
void MixerBackend::setMusicVolume(float volume) { mixer_.setMusicVolume(volume); }

void MixerBackend::playEffect(unsigned id, const std::string& file, bool loop, float pitch,
                              float pan, float gain) {
  mixer_.playEffect(id, library_->get(file, false), loop, pitch, pan, gain);
}
void MixerBackend::stopEffect(unsigned id) { mixer_.stopEffect(id); }
void MixerBackend::stopAllEffects() { mixer_.stopAllEffects(); }
void MixerBackend::pauseAllEffects() { mixer_.pauseAllEffects(); }
void MixerBackend::resumeAllEffects() { mixer_.resumeAllEffects(); }
bool MixerBackend::isEffectPlaying(unsigned id) const { return mixer_.isEffectPlaying(id); }

}  // namespace sound

// Fuzz target for the sound files the mixer reads (WAV by our own reader, Ogg Vorbis and MP3 by
// their libraries behind it): any bytes must decode or be refused with a reason, never crash,
// and what decodes is whole stereo frames at a sane rate, no longer than the cap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/sound/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sound::Pcm pcm;
  std::string error;
  if (sound::decodeSound(data, size, pcm, error)) {
    if (pcm.samples.size() % 2 != 0 || pcm.rate < 1000 || pcm.rate > 384000) __builtin_trap();
    if (pcm.frames() > static_cast<std::size_t>(sound::kMaxSoundSeconds) * 384000u) {
      __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}

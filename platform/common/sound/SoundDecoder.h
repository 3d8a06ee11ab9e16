// Sound files into samples for the mixer: WAV (our own reader), Ogg Vorbis (libvorbisfile) and
// MP3 (libmpg123), recognised by their first bytes. Whatever the file's channels, the result is
// stereo (mono on both sides; of more, the first two), at the file's own sample rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/sound/Mixer.h"

namespace sound {

// The longest sound kept, in seconds of the file's own rate: a longer one is cut there (a phone
// has no room for an hour of samples).
constexpr int kMaxSoundSeconds = 300;

// False, with the reason in `error`, when the bytes are none of the three or are broken.
bool decodeSound(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error);

// Each format on its own (decodeSound picks one).
bool decodeWav(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error);
bool decodeVorbis(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error);
bool decodeMp3(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error);

}  // namespace sound

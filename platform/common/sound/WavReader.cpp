// WAV files: a RIFF container of chunks, of which two matter: "fmt " (how the samples are
// written) and "data" (the samples). Integer PCM of 8 (unsigned), 16, 24 or 32 bits and 32-bit
// floats, plain or in the extensible header's wrapping. A data chunk cut short by the end of the
// file plays as far as it goes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/common/sound/SoundDecoder.h"

namespace sound {

namespace {
std::uint32_t le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// One sample of the file as a 16-bit sample.
std::int16_t toSample(const std::uint8_t* p, std::uint32_t format, std::uint32_t bits) {
  if (format == kFloat) {
    float f;
    const std::uint32_t u = le32(p);
    std::memcpy(&f, &u, sizeof f);
    if (std::isnan(f)) return 0;
    return static_cast<std::int16_t>(std::lrint(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  }
  switch (bits) {
    case 8:
      return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(le16(p));
    case 24:
      return static_cast<std::int16_t>(le16(p + 1));
    default:
      return static_cast<std::int16_t>(le16(p + 2));
  }
}
}  // namespace

bool decodeWav(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  bool haveFormat = false;
  std::uint32_t format = 0, channels = 0, rate = 0, align = 0, bits = 0;
  const std::uint8_t* samples = nullptr;
  std::size_t sampleBytes = 0;
  std::size_t at = 12;
  while (size - at >= 8) {
    const std::uint8_t* chunk = data + at;
    const std::size_t declared = le32(chunk + 4);
    const std::size_t body = std::min(declared, size - at - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16) {
      haveFormat = true;
      format = le16(chunk + 8);
      channels = le16(chunk + 10);
      rate = le32(chunk + 12);
      align = le16(chunk + 20);
      bits = le16(chunk + 22);
      if (format == kExtensible) format = body >= 40 ? le16(chunk + 8 + 24) : 0;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !samples) {
      samples = chunk + 8;
      sampleBytes = body;
    }
    // Chunks are padded to an even length.
    const std::size_t next = 8 + declared + (declared & 1);
    if (next > size - at) break;
    at += next;
  }
  if (!haveFormat) {
    error = "a WAV file without its format chunk";
    return false;
  }
  const bool intOk = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floatOk = format == kFloat && bits == 32;
  if (!intOk && !floatOk) {
    error = "WAV samples of format " + std::to_string(format) + " with " + std::to_string(bits) +
            " bits (only 8, 16, 24 or 32-bit integers and 32-bit floats are read)";
    return false;
  }
  if (channels < 1 || channels > 16 || rate < 1000 || rate > 384000 ||
      align != channels * (bits / 8)) {
    error = "a WAV format chunk that does not add up (" + std::to_string(channels) + " channels, " +
            std::to_string(rate) + " Hz, " + std::to_string(align) + " bytes a frame)";
    return false;
  }
  if (!samples) {
    error = "a WAV file without its data chunk";
    return false;
  }
  std::size_t frames = sampleBytes / align;
  frames = std::min<std::size_t>(frames, static_cast<std::size_t>(kMaxSoundSeconds) * rate);
  out.rate = static_cast<int>(rate);
  out.samples.resize(2 * frames);
  const std::uint32_t width = bits / 8;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::uint8_t* p = samples + f * align;
    const std::int16_t l = toSample(p, format, bits);
    out.samples[2 * f] = l;
    out.samples[2 * f + 1] = channels > 1 ? toSample(p + width, format, bits) : l;
  }
  return true;
}

}  // namespace sound

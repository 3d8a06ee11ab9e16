/*
 * Turns the bytes of a whole sound file, held in memory, into stereo 16-bit samples. decodeSound()
 * looks at the first bytes and hands over to one decoder; the Vorbis and MP3 ones here each pull
 * blocks from their library, pass them through appendStereo() and stop at the length limit. Damage
 * or a format change part way through ends the sound but keeps what was decoded before it, while a
 * file that yields no samples fails with a reason in `error`.
 */
#include "platform/common/sound/SoundDecoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sound {

namespace {

// Interleaved samples of `channels` channels onto the end of `out`, as stereo.
void appendStereo(const std::int16_t* in, std::size_t frames, int channels, Pcm& out) {
  const std::size_t from = out.samples.size();
  out.samples.resize(from + 2 * frames);
  // Taken after the resize, which may move the samples.
  std::int16_t* o = out.samples.data() + from;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int16_t* p = in + f * static_cast<std::size_t>(channels);
    o[2 * f] = p[0];
    o[2 * f + 1] = channels > 1 ? p[1] : p[0];
  }
}

std::size_t maxFrames(long rate) {
  // At 44,100 Hz this is 300 * 44100 = 13,230,000 frames, or twice as many samples.
  return static_cast<std::size_t>(kMaxSoundSeconds) * static_cast<std::size_t>(rate);
}

// The bytes of a file as vorbisfile reads them.
struct Memory {
  // Borrowed from the caller, so the bytes must stay alive while vorbisfile reads.
  const std::uint8_t* data;
  std::size_t size;
  // Never passes size: memRead() and memSeek() both keep to that, so size - at cannot wrap.
  std::size_t at = 0;
};

std::size_t memRead(void* to, std::size_t size, std::size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  // Follows fread: only whole items are copied and counted, and 0 means the end.
  const std::size_t n = std::min(count, (m->size - m->at) / size);
  std::memcpy(to, m->data + m->at, n * size);
  m->at += n * size;
  return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  // SEEK_SET keeps this base of 0.
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(m->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(m->size);
  const ogg_int64_t to = base + offset;
  // The very end is a valid position; a refused seek leaves the old one in place.
  if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
  m->at = static_cast<std::size_t>(to);
  return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

}  // namespace

bool decodeVorbis(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error) {
  Memory m{data, size};
  // No close callback, because the bytes belong to the caller.
  const ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
  OggVorbis_File file;
  if (ov_open_callbacks(&m, &file, nullptr, 0, callbacks) < 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info ? info->channels : 0;
  const long rate = info ? info->rate : 0;
  // A refused format skips the read loop but still reaches ov_clear() below.
  bool ok = channels >= 1 && channels <= 255 && rate >= 1000 && rate <= 384000;
  if (!ok)
    error = "an Ogg Vorbis stream of " + std::to_string(channels) + " channels at " +
            std::to_string(rate) + " Hz";
  out = Pcm{};
  out.rate = static_cast<int>(rate);
  // Room for 2048 frames of 16-bit samples; the max keeps the buffer from being empty when no
  // channels were reported.
  std::vector<char> bytes(4096 * static_cast<std::size_t>(std::max(channels, 1)));
  std::vector<std::int16_t> samples;
  while (ok && out.frames() < maxFrames(rate)) {
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples.
    const long got =
        ov_read(&file, bytes.data(), static_cast<int>(bytes.size()), 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: play on after it
    if (got < 0) {
      // A broken packet: keep what came before it, if anything did.
      if (out.frames() == 0) {
        error = "a broken Ogg Vorbis stream";
        ok = false;
      }
      break;
    }
    if (got == 0) break;
    // A chained stream may change its format; the sound ends where it does.
    const vorbis_info* now = ov_info(&file, section);
    // Tested before the append, because this block is already in the new format and would be split
    // into frames by the old channel count.
    if (!now || now->channels != channels || now->rate != rate) break;
    const std::size_t values = static_cast<std::size_t>(got) / 2;
    samples.resize(values);
    for (std::size_t i = 0; i < values; ++i) {
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + 2 * i;
      // Joined byte by byte, so the host's own byte order does not matter: 0x34, 0x12 becomes
      // 0x1234.
      samples[i] = static_cast<std::int16_t>(b[0] | (b[1] << 8));
    }
    appendStereo(samples.data(), values / static_cast<std::size_t>(channels), channels, out);
  }
  ov_clear(&file);
  if (ok && out.frames() == 0) {
    error = "an Ogg Vorbis stream without samples";
    ok = false;
  }
  // The loop tests the limit only before a read, so the last block may run past it.
  if (ok && out.frames() > maxFrames(rate)) out.samples.resize(2 * maxFrames(rate));
  return ok;
}

bool decodeMp3(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error) {
  static std::once_flag once;
  // Decodes on several threads share this one initialisation.
  std::call_once(once, [] { mpg123_init(); });
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) {
    error = std::string("the MP3 decoder cannot start: ") + mpg123_plain_strerror(err);
    return false;
  }
  // Quiet (no messages on standard error), and 16-bit samples whatever the file's rate.
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clears the accepted formats, so that only the signed 16-bit ones added below remain; chunk can
  // hold nothing else.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  out = Pcm{};
  // The whole file is fed at once, so a later MPG123_NEED_MORE means the input has run out.
  bool ok = mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, data, size) == MPG123_OK;
  if (!ok) error = std::string("the MP3 decoder refused the file: ") + mpg123_strerror(mh);
  long rate = 0;
  int channels = 0;
  std::vector<std::int16_t> chunk(8192);
  while (ok) {
    std::size_t done = 0;
    const int r = mpg123_read(mh, chunk.data(), chunk.size() * sizeof(std::int16_t), &done);
    if (r == MPG123_NEW_FORMAT) {
      long newRate = 0;
      int newChannels = 0, encoding = 0;
      mpg123_getformat(mh, &newRate, &newChannels, &encoding);
      // The first format report finds channels at 0 and is taken; a later one that differs ends
      // the sound.
      if (channels != 0 && (newRate != rate || newChannels != channels)) break;
      rate = newRate;
      channels = newChannels;
      out.rate = static_cast<int>(rate);
      continue;
    }
    // Handled before the result code is judged, since a read that ends the stream can still
    // deliver samples.
    if (done > 0 && channels > 0) {
      appendStereo(chunk.data(), done / sizeof(std::int16_t) / static_cast<std::size_t>(channels),
                   channels, out);
      if (out.frames() >= maxFrames(rate)) {
        out.samples.resize(2 * maxFrames(rate));
        break;
      }
    }
    if (r == MPG123_OK) continue;
    // An error after some samples is not a failure: the loop ends and they are kept.
    if (r != MPG123_NEED_MORE && r != MPG123_DONE && out.frames() == 0) {
      // The message is copied while the handle that owns it still exists.
      error = std::string("a broken MP3 file: ") + mpg123_strerror(mh);
      ok = false;
    }
    break;
  }
  mpg123_delete(mh);
  // Also catches a stream that never reported a format, where rate is still 0.
  if (ok && (out.frames() == 0 || rate < 1000)) {
    error = "no MP3 frames in the file";
    ok = false;
  }
  return ok;
}

bool decodeSound(const std::uint8_t* data, std::size_t size, Pcm& out, std::string& error) {
  auto starts = [&](const char* magic, std::size_t at = 0) {
    const std::size_t n = std::strlen(magic);
    // The size is checked first, so a short file is never read past its end.
    return size >= at + n && std::memcmp(data + at, magic, n) == 0;
  };
  if (starts("RIFF") && starts("WAVE", 8)) return decodeWav(data, size, out, error);
  if (starts("OggS")) return decodeVorbis(data, size, out, error);
  // Without an ID3 tag, an MP3 starts with a frame header whose first 11 bits are set: 0xFF 0xFB
  // passes, as 0xFB & 0xE0 is 0xE0. This loosest test comes last.
  if (starts("ID3") || (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0)) {
    return decodeMp3(data, size, out, error);
  }
  error = "not a WAV, Ogg Vorbis or MP3 file";
  return false;
}

}  // namespace sound

// Writes a synthesized effect as a mono 16-bit WAV file, the source of this folder's fixtures:
//   SynthWav NAME RATE OUT.wav
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/Synth.h"

namespace {
void le(std::FILE* f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: SynthWav NAME RATE OUT.wav\n");
    return 2;
  }
  const int rate = std::atoi(argv[2]);
  const std::vector<std::int16_t> stereo = desktop::synthEffect(argv[1], rate);
  std::FILE* f = std::fopen(argv[3], "wb");
  if (!f) return 1;
  const auto frames = static_cast<std::uint32_t>(stereo.size() / 2);
  std::fputs("RIFF", f);
  le(f, 36 + 2 * frames, 4);
  std::fputs("WAVEfmt ", f);
  le(f, 16, 4);
  le(f, 1, 2);  // integer samples
  le(f, 1, 2);  // one channel
  le(f, static_cast<std::uint32_t>(rate), 4);
  le(f, static_cast<std::uint32_t>(rate) * 2, 4);
  le(f, 2, 2);
  le(f, 16, 2);
  std::fputs("data", f);
  le(f, 2 * frames, 4);
  for (std::uint32_t i = 0; i < frames; ++i) le(f, static_cast<std::uint16_t>(stereo[2 * i]), 2);
  return std::fclose(f) == 0 ? 0 : 1;
}

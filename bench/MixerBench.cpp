// What the phone module's sound costs: one second of audio (44,100 stereo frames, pulled in
// buffers of 1,024 frames as an audio track's write loop does) with the music and eight effects
// playing, looped so that all eight sound the whole second; half of them at a pitch other than 1
// (read between recorded frames) and panned. scripts/bench prints it as a share of one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/common/Synth.h"
#include "platform/common/sound/Mixer.h"

namespace {

std::shared_ptr<const sound::Pcm> synthesized(const std::string& name, bool tune) {
  auto p = std::make_shared<sound::Pcm>();
  p->samples = tune ? desktop::synthTune(name, sound::Mixer::kRate)
                    : desktop::synthEffect(name, sound::Mixer::kRate);
  return p;
}

void BM_Mixer_SecondOfEightEffects(benchmark::State& state) {
  sound::Mixer mixer;
  mixer.setMusicVolume(0.05f);
  mixer.playMusic(synthesized("bird-game-bg-music.mp3", true), true);
  const char* names[] = {"buttons.mp3", "put.mp3",   "soap.mp3", "brush.mp3",
                         "shower.mp3",  "towel.mp3", "Tap.mp3",  "clock.mp3"};
  for (unsigned i = 0; i < 8; ++i) {
    const bool shifted = i % 2 == 1;
    mixer.playEffect(i + 1, synthesized(names[i], false), true, shifted ? 1.25f : 1.0f,
                     shifted ? -0.5f : 0.0f, 0.8f);
  }
  constexpr std::size_t kBuffer = 1024;
  std::vector<std::int16_t> out(2 * kBuffer);
  for (auto _ : state) {
    for (std::size_t done = 0; done < sound::Mixer::kRate; done += kBuffer) {
      mixer.mix(out.data(), std::min<std::size_t>(kBuffer, sound::Mixer::kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["effects"] = static_cast<double>(mixer.effectCount());
}
BENCHMARK(BM_Mixer_SecondOfEightEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

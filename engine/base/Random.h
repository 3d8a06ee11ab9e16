// Seedable uniform random numbers. Every random choice in the game goes through one instance,
// so that a run with the same seed and the same input is the same run.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : gen_(seed) {}

  void seed(std::uint32_t s) { gen_.seed(s); }
  // Uniform over the whole unsigned 32-bit range.
  std::uint32_t next() { return static_cast<std::uint32_t>(gen_()); }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next()) / 4294967296.0; }
  // Uniform in [-1, 1).
  float signedUnit() { return static_cast<float>(unit() * 2.0 - 1.0); }
  // Uniform integer in [lo, hi], both included; lo when hi < lo.
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
  }

 private:
  std::mt19937 gen_;
};

}  // namespace engine

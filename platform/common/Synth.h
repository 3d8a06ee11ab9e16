// Sounds made up on the spot for files the game has no recording of: a short chirp for each
// effect, different for every name and the same every run, and a soft tune that loops without a
// seam for music. 16-bit signed samples, stereo interleaved (left, right, left, ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// A short effect (a tenth to a third of a second) whose notes, glide and tone come from the name.
std::vector<std::int16_t> synthEffect(const std::string& name, int sampleRate);

// A gentle melody over a bass line, a whole number of bars long, for looping.
std::vector<std::int16_t> synthTune(const std::string& name, int sampleRate);

// True for names the game plays as music or as a looping background (they get a tune).
bool soundsLikeMusic(const std::string& name);

}  // namespace desktop

// Reads a program's command line flag by flag, with the values the game's programs share
// (--settings FILE, --script FILE, --seed N, --banner-scale F) checked the same way everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace headless {

class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}

  // Moves to the next flag; false at the end of the line.
  bool next() { return ++at_ < args_.size(); }
  const std::string& flag() const { return args_[at_]; }

  // The word after the flag. On a problem these return false and say why in error().
  bool text(std::string& out);
  // A whole number from 0 to 4294967295.
  bool seed(std::uint32_t& out);
  // A finite number of 0 or more.
  bool nonNegative(float& out);
  // For a flag nobody knows.
  bool unknown();

  const std::string& error() const { return error_; }

 private:
  const std::vector<std::string>& args_;
  std::size_t at_ = static_cast<std::size_t>(-1);
  std::string error_;
};

}  // namespace headless

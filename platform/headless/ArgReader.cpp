/*
 * Steps through the words of a command line and converts the values after flags. Each number
 * reader takes its word through text(), which moves the position on to the value, and then refuses
 * anything but a complete number.
 */
#include "platform/headless/ArgReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace headless {

bool ArgReader::text(std::string& out) {
  if (at_ + 1 >= args_.size()) {
    error_ = flag() + " needs a value";
    return false;
  }
  out = args_[++at_];
  return true;
}

bool ArgReader::seed(std::uint32_t& out) {
  std::string v;
  if (!text(v)) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(v.c_str(), &end, 10);
  // strtoul() accepts a minus and wraps the value round, hence the sign test. 4294967296 fails the
  // range test where long has 64 bits, and errno where it has 32.
  if (v.empty() || v[0] == '-' || *end != '\0' || errno != 0 || n > 0xFFFFFFFFul) {
    // text() has moved on to the value, so the flag is one word back.
    error_ = args_[at_ - 1] + " needs a whole number from 0 to 4294967295, got \"" + v + "\"";
    return false;
  }
  out = static_cast<std::uint32_t>(n);
  return true;
}

bool ArgReader::nonNegative(float& out) {
  std::string v;
  if (!text(v)) return false;
  char* end = nullptr;
  errno = 0;
  const double f = std::strtod(v.c_str(), &end);
  // strtod() also reads "inf" and "nan", which isfinite() refuses.
  if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(f) || f < 0) {
    error_ = args_[at_ - 1] + " needs a number of 0 or more, got \"" + v + "\"";
    return false;
  }
  out = static_cast<float>(f);
  return true;
}

bool ArgReader::unknown() {
  error_ = "unknown option \"" + flag() + "\"";
  return false;
}

}  // namespace headless

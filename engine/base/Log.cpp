#include "engine/base/Log.h"

#include <cstdio>

namespace engine {

void Log::write(const std::string& line) {
  // Dropping the older half at once keeps each line's share of the trimming constant.
  if (lines_.size() >= 2 * kKeptLines) {
    lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kKeptLines - 1));
  }
  lines_.push_back(line);
  // Copy: a sink may add or remove sinks.
  auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(line);
}

void Log::writef(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vwritef(fmt, args);
  va_end(args);
}

// The format is the caller's (checked at each call site through writef's attribute).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void Log::vwritef(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) {
    write(fmt);
    return;
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  write(out);
}
#pragma GCC diagnostic pop

int Log::addSink(Sink sink) {
  const int id = nextSinkId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

std::string shortForLog(std::string_view name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return std::string(name);
  std::size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return std::string(name.substr(0, n)) + "... (" + std::to_string(name.size()) + " bytes)";
}

}  // namespace engine

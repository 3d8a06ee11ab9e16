// The engine log: printf-style lines without levels. Each line is handed to any number of sinks
// (the trace, standard error) as it is written, and the most recent ones are kept for reading
// back: at least kKeptLines of them and never more than twice that, so a long run's log stays
// small (a sink that needs every line gets every line).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;
  static constexpr std::size_t kKeptLines = 1000;

  void write(const std::string& line);
  void writef(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vwritef(const char* fmt, va_list args);

  // Returns an id that removeSink takes.
  int addSink(Sink sink);
  void removeSink(int id);

  // The kept tail, oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
};

// A name from outside (a scene name a host passed, say) as it goes into a log line: at most
// `maxBytes` of it, cut on a UTF-8 character boundary and marked "..." when cut, so that a
// hostile name of megabytes cannot make one line of megabytes.
inline constexpr std::size_t kMaxLoggedNameBytes = 80;
std::string shortForLog(std::string_view name, std::size_t maxBytes = kMaxLoggedNameBytes);

}  // namespace engine

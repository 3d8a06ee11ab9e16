// The engine log: printf-style lines without levels. Lines are kept (the headless player and the
// tests read them back) and handed to any number of sinks, e.g. the trace or standard error.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  void write(const std::string& line);
  void writef(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vwritef(const char* fmt, va_list args);

  // Returns an id that removeSink takes.
  int addSink(Sink sink);
  void removeSink(int id);

  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
};

}  // namespace engine

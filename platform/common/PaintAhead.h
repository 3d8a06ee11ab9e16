// Painting pictures ahead of the frame that needs them, on worker threads. A front end asks for
// the pictures a screen is about to draw (request), and the frame that draws one takes it
// (take): painted already, it is handed over; being painted, the frame waits for it to finish;
// not started yet, it is withdrawn and the frame paints it itself, so that a frame never waits
// behind a queue. What is painted is exactly what the frame would paint: each job is a pure
// painting function over data it owns, and nothing the game does depends on when it runs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/common/Canvas.h"

namespace desktop {

class PaintAhead {
 public:
  using Paint = std::function<Canvas()>;

  // `threads` workers (0: none, every request waits to be withdrawn by take). Pictures painted
  // and not yet taken, with those being painted, are held within `maxReadyBytes` (one picture
  // alone may be larger); beyond it the workers wait.
  PaintAhead(int threads, std::size_t maxReadyBytes);
  ~PaintAhead();
  PaintAhead(const PaintAhead&) = delete;
  PaintAhead& operator=(const PaintAhead&) = delete;

  // Queues a picture of `bytes` bytes (by a key naming it and its size) unless it is queued,
  // being painted or painted already. The queue is worked from its front.
  void request(const std::string& key, std::size_t bytes, Paint paint);
  // The painted picture, waiting while it is being painted; nothing when it was never asked for
  // or had not been started (it is then withdrawn).
  std::optional<Canvas> take(const std::string& key);
  // Withdraws every queued picture and drops those painted and not taken (a new screen).
  void dropAll();

  // For tests and benchmarks.
  std::size_t readyBytes() const;
  std::size_t queuedCount() const;
  // Waits until no picture is queued or being painted.
  void waitIdle();

 private:
  struct Job {
    std::string key;
    std::size_t bytes = 0;
    Paint paint;
  };
  bool roomFor(const Job& job) const;
  void work();
  static std::size_t bytesOf(const Canvas& c);

  const std::size_t maxReady_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // workers: a job or room for one, or stop
  std::condition_variable done_;  // take and waitIdle: a job finished
  std::deque<Job> queue_;
  std::unordered_set<std::string> queued_;
  std::unordered_set<std::string> running_;
  std::unordered_set<std::string> droppedWhileRunning_;
  std::unordered_map<std::string, Canvas> ready_;
  std::size_t readyBytes_ = 0;
  std::size_t runningBytes_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace desktop

/*
 * Runs painting jobs on worker threads and keeps the results until they are taken. A key moves
 * from queued_ to running_ to ready_, and mutex_ guards all of these along with the byte counts;
 * only the painting itself runs unlocked. wake_ tells workers about jobs, room or stopping, and
 * done_ tells waiting callers that a job has ended.
 */
#include "platform/common/PaintAhead.h"

#include <algorithm>

namespace desktop {

PaintAhead::PaintAhead(int threads, std::size_t maxReadyBytes) : maxReady_(maxReadyBytes) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

PaintAhead::~PaintAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
    queued_.clear();
  }
  wake_.notify_all();
  // A job already being painted is finished first, so destruction can take as long as one
  // painting.
  for (auto& t : threads_) t.join();
}

std::size_t PaintAhead::bytesOf(const Canvas& c) {
  return static_cast<std::size_t>(c.width()) * static_cast<std::size_t>(c.height()) * 4;
}

void PaintAhead::request(const std::string& key, std::size_t bytes, Paint paint) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || queued_.count(key) || running_.count(key) || ready_.count(key)) return;
    queued_.insert(key);
    queue_.push_back({key, bytes, std::move(paint)});
  }
  wake_.notify_one();
}

std::optional<Canvas> PaintAhead::take(const std::string& key) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (queued_.erase(key)) {
    queue_.erase(
        std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; }));
    return std::nullopt;
  }
  // Waits for this key alone; other jobs may still be running when it returns.
  done_.wait(lock, [&] { return !running_.count(key); });
  auto it = ready_.find(key);
  // Nothing is ready if the key was never requested, its painting threw, or dropAll discarded it.
  if (it == ready_.end()) return std::nullopt;
  std::optional<Canvas> out(std::move(it->second));
  ready_.erase(it);
  readyBytes_ -= bytesOf(*out);
  lock.unlock();
  wake_.notify_all();  // room for more
  return out;
}

void PaintAhead::dropAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    queued_.clear();
    ready_.clear();
    readyBytes_ = 0;
    // Running jobs cannot be interrupted, so their keys are noted and work discards the results
    // when they finish.
    droppedWhileRunning_ = running_;
  }
  wake_.notify_all();
}

std::size_t PaintAhead::readyBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return readyBytes_;
}

std::size_t PaintAhead::queuedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void PaintAhead::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] {
    // Also returns with jobs still queued if there are no workers or the front job has no room,
    // since only a take or a drop could change that.
    return running_.empty() && (queue_.empty() || threads_.empty() || !roomFor(queue_.front()));
  });
}

// Call with mutex_ held. With a limit of 100 and 60 held, a job of 50 waits; with nothing held
// even a job of 150 runs, or it would block the queue forever.
bool PaintAhead::roomFor(const Job& job) const {
  const std::size_t held = readyBytes_ + runningBytes_;
  return held == 0 || held + job.bytes <= maxReady_;
}

void PaintAhead::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (!queue_.empty() && roomFor(queue_.front())); });
    if (stop_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    queued_.erase(job.key);
    running_.insert(job.key);
    // Reserved before unlocking, so other workers count this job when they check for room.
    runningBytes_ += job.bytes;
    lock.unlock();
    std::optional<Canvas> painted;
    try {
      painted.emplace(job.paint());
    } catch (...) {
      // Out of memory: the frame that needs the picture paints it (and reports it) itself.
    }
    job.paint = nullptr;  // whatever the job held goes outside the lock
    lock.lock();
    running_.erase(job.key);
    runningBytes_ -= job.bytes;
    if (droppedWhileRunning_.erase(job.key) == 0 && painted) {
      // The reservation used the requested size; from here the canvas's real size counts, which
      // take subtracts again.
      readyBytes_ += bytesOf(*painted);
      ready_.insert_or_assign(job.key, std::move(*painted));
    }
    // Sent after failed and dropped jobs too, or a take waiting on that key would never wake.
    done_.notify_all();
  }
}

}  // namespace desktop

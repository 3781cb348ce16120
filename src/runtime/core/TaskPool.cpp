/*
 * Runs queued closures on lazily started threads, with one mutex guarding the queue, the thread
 * list, the running count and the stop flag. Submit wakes a worker, and the worker that empties
 * the pool wakes WaitIdle.
 */
#include "runtime/core/TaskPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "runtime/core/Log.h"

namespace Scenara::Runtime {

TaskPool::TaskPool(int threads) {
  // hardware_concurrency() may return 0 when unknown; the resulting -1 is clamped to 1.
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency()) - 1;
  threadCount_ = std::clamp(threads, 1, kMaxThreads);
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void TaskPool::Submit(std::function<void()> work) {
  if (!work) return;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(work));
    // Grows only when outstanding tasks outnumber threads: with two threads, one running task plus
    // the one just queued starts no third.
    if (threads_.size() < static_cast<size_t>(threadCount_) && threads_.size() < queue_.size() + running_)
      threads_.emplace_back([this] { Worker(); });
  }
  wake_.notify_one();
}

size_t TaskPool::BusyCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + running_;
}

void TaskPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void TaskPool::Worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    // Counted before unlocking, so WaitIdle never sees a taken task as finished.
    ++running_;
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("a background task threw: ") + e.what());
    } catch (...) {
      Log::Error("a background task threw");
    }
    work = nullptr;  // captures die off the lock
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace Scenara::Runtime

/*
 * Hands functions from any thread to the main thread through one mutex-guarded queue, which Post
 * fills and Drain empties in whole batches that run with the mutex free.
 */
#include "runtime/core/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "runtime/core/Log.h"

namespace Scenara::Runtime {
namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> items;
  std::function<void()> waker;
};

Queue& TheQueue() {
  static Queue* queue = new Queue();  // never destroyed: threads may post while the process exits
  return *queue;
}

}  // namespace

void MainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(fn));
  q.posted.notify_one();
  // The mutex is still held here, so a waker that called Post would deadlock; it also means that
  // SetWaker returns only once no thread is inside the old waker.
  if (q.waker) q.waker();
}

bool MainThread::WaitForWork(double seconds) {
  Queue& q = TheQueue();
  std::unique_lock lock(q.mutex);
  // Zero or negative seconds only polls; the predicate absorbs spurious wakeups and ends the wait
  // at once when items are already queued.
  if (seconds > 0)
    q.posted.wait_for(lock, std::chrono::duration<double>(seconds), [&q] { return !q.items.empty(); });
  return !q.items.empty();
}

void MainThread::SetWaker(std::function<void()> waker) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.waker = std::move(waker);
}

size_t MainThread::Drain() {
  Queue& q = TheQueue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.items);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("work posted to the main thread threw: ") + e.what());
    } catch (...) {
      Log::Error("work posted to the main thread threw");
    }
  }
  // Functions that threw are counted too.
  return batch.size();
}

size_t MainThread::PendingCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.items.size();
}

}  // namespace Scenara::Runtime

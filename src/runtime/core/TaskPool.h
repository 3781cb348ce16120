#pragma once
// A small pool of worker threads for decoding work (images, sounds). Submit(work) runs work on a
// worker; Run(work, done) also hands work's result to done on the main thread through
// MainThread::Post, so done runs during a later frame's input phase. Tasks start in submission
// order; with more than one worker they may finish in any order. An exception escaping work is
// logged (done is then not called). Workers start on the first submission.
//
// The Application owns one (Application::Tasks()). Destroying a pool drops the tasks not yet
// started and waits for the running ones. Submit and Run: any thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/MainThread.h"

namespace Scenara::Runtime {

class TaskPool {
 public:
  static constexpr int kMaxThreads = 4;

  // threads <= 0: one less than the machine's cores, from 1 to kMaxThreads.
  explicit TaskPool(int threads = 0);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void Submit(std::function<void()> work);

  template <class R>
  void Run(std::function<R()> work, std::function<void(R)> done) {
    Submit([work = std::move(work), done = std::move(done)]() mutable {
      auto result = std::make_shared<R>(work());
      if (done) MainThread::Post([done = std::move(done), result]() mutable { done(std::move(*result)); });
    });
  }

  int ThreadCount() const { return threadCount_; }
  // Tasks queued or running.
  size_t BusyCount() const;
  // Blocks until every submitted task has finished (tools, tests, shutdown).
  void WaitIdle();

 private:
  void Worker();
  int threadCount_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace Scenara::Runtime

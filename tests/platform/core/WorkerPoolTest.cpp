// The worker pool: a result needed now never waits behind the queue, a task let
// go is never run, what a job throws reaches whoever takes it, and a pool
// destroyed with jobs running and queued ends cleanly, the queued ones still
// giving their results when taken.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/core/WorkerPool.h"

namespace {

// A job that holds its worker until released.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<bool> started{false};
  std::function<int()> job(int value) {
    return [this, value] {
      started = true;
      opened.wait();
      return value;
    };
  }
  void waitStarted() {
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

}  // namespace

TEST(WorkerPool, ATakenJobRunsOnTheCallerWhenNoWorkerHasStartedIt) {
  cr::WorkerPool pool(1);
  Gate gate;
  auto busy = pool.submit<int>(gate.job(1));
  gate.waitStarted();
  auto queued = pool.submit<std::thread::id>([] { return std::this_thread::get_id(); });
  EXPECT_FALSE(queued->done());
  EXPECT_EQ(queued->take(), std::this_thread::get_id()) << "ran here, not after the busy worker";

  std::atomic<bool> ran{false};
  auto dropped = pool.submit<int>([&] {
    ran = true;
    return 0;
  });
  dropped.reset();  // nobody will take it: cancelled
  auto last = pool.submit<int>([] { return 3; });
  gate.open.set_value();
  EXPECT_EQ(busy->take(), 1);
  EXPECT_EQ(last->take(), 3);
  // A job the worker runs after the dropped one: once it is done, the worker has passed it.
  auto after = pool.submit<int>([] { return 4; });
  while (!after->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(ran) << "a task let go is skipped";
}

TEST(WorkerPool, WhatAJobThrowsIsThrownWhereItIsTaken) {
  cr::WorkerPool pool(2);
  auto t = pool.submit<int>([]() -> int { throw std::runtime_error("unreadable"); });
  while (!t->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_THROW(
      {
        try {
          t->take();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "unreadable");
          throw;
        }
      },
      std::runtime_error);
}

TEST(WorkerPool, DestroyedWithJobsRunningAndQueuedItEndsCleanly) {
  std::shared_ptr<cr::Task<int>> running, queued;
  Gate gate;
  std::thread opener;
  {
    cr::WorkerPool pool(1);
    running = pool.submit<int>(gate.job(7));
    gate.waitStarted();
    queued = pool.submit<int>([] { return 8; });
    // The destructor waits for the running job: let it finish a moment later.
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.open.set_value();
    });
  }
  opener.join();
  EXPECT_TRUE(running->done());
  EXPECT_EQ(running->take(), 7);
  EXPECT_FALSE(queued->done()) << "no worker ran it";
  EXPECT_EQ(queued->take(), 8) << "taken after the pool is gone, it runs here";
}

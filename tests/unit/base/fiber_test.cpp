// Fibers on one thread: the order they run and go on in, stacks reused over thousands of short fibers, sleepers
// woken in time order, what a fiber throws reaching the scheduler's caller, deep stacks, and the exceptions a
// suspended fiber holds kept apart from another's.
#include "base/fiber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// A poll that waits for nothing: each round resumes every network waiter anyway.
void NoPoll(std::chrono::milliseconds) {}

// Runs rounds until every fiber ended; a bounded count of rounds, so that a fiber that never ends fails the test.
void RunToEnd(FiberScheduler& s, int rounds = 100000) {
  for (int i = 0; i < rounds && s.live() > 0; ++i) {
    s.Wait(50ms);
    s.RunReady();
  }
  ASSERT_EQ(s.live(), 0u);
}

TEST(FiberTest, SpawnRunsToTheFirstSuspendAndRoundsResumeInSpawnOrder) {
  FiberScheduler s;
  std::vector<std::string> log;
  auto body = [&](std::string name, int steps) {
    return [&log, name, steps] {
      for (int i = 0; i < steps; ++i) {
        log.push_back(name + std::to_string(i));
        FiberSuspend(NoPoll);
      }
      log.push_back(name + " end");
    };
  };
  s.Spawn(body("a", 2));
  EXPECT_EQ(s.live(), 1u);
  s.Spawn(body("b", 1));
  s.Spawn(body("c", 0));
  EXPECT_EQ(s.live(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "c end"}));
  s.RunReady();
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "c end", "a1", "b end"}));
  s.RunReady();
  EXPECT_EQ(log.back(), "a end");
  EXPECT_EQ(s.live(), 0u);
  // Nothing suspended: no wait.
  s.Wait(10s);
  s.RunReady();
}

// A fiber that spawns another gets the thread back when the new one suspends; then both go on in spawn order.
TEST(FiberTest, AFiberSpawnedFromAFiberGivesTheThreadBackToIt) {
  FiberScheduler s;
  std::vector<std::string> log;
  s.Spawn([&] {
    log.push_back("outer");
    s.Spawn([&] {
      log.push_back("inner");
      FiberSuspend(NoPoll);
      log.push_back("inner again");
    });
    log.push_back("outer after spawn");
    FiberSuspend(NoPoll);
    log.push_back("outer again");
  });
  EXPECT_EQ(s.live(), 2u);
  s.RunReady();
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "outer after spawn", "outer again", "inner again"}));
  EXPECT_EQ(s.live(), 0u);
}

TEST(FiberTest, InFiberTellsAFibersStackFromTheThreads) {
  EXPECT_FALSE(InFiber());
  FiberScheduler s;
  std::vector<bool> seen;
  s.Spawn([&] {
    seen.push_back(InFiber());
    FiberSuspend(NoPoll);
    seen.push_back(InFiber());
  });
  EXPECT_FALSE(InFiber());
  s.RunReady();
  EXPECT_FALSE(InFiber());
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST(FiberTest, ThousandsOfShortFibersReuseTheirStacks) {
  FiberScheduler s;
  int ended = 0;
  std::vector<int> live;
  std::set<const volatile void*> stacks;  // where each fiber's frame lay
  for (int i = 0; i < 5000; ++i) {
    s.Spawn([&ended, &stacks, i] {
      volatile char touched[4096];
      stacks.insert(touched);
      touched[0] = static_cast<char>(i);
      FiberSuspend(NoPoll);
      ended += touched[0] == static_cast<char>(i);
    });
    // Eight under way at once, as a run keeps them.
    if (s.live() >= 8) s.RunReady();
    live.push_back(static_cast<int>(s.live()));
  }
  RunToEnd(s);
  EXPECT_EQ(ended, 5000);
  EXPECT_LE(*std::max_element(live.begin(), live.end()), 8);
  // A stack at most for each fiber under way at once, and one for the next.
  EXPECT_LE(stacks.size(), 9u);
}

TEST(FiberTest, SleepersWakeInTimeOrder) {
  FiberScheduler s;
  std::vector<int> woke;
  const auto start = FiberClock::now();
  // Far enough apart that a busy machine spawning them late does not make two of them due in one round.
  for (int ms : {300, 100, 200, 0}) {
    s.Spawn([&woke, start, ms] {
      FiberSleepUntil(start + std::chrono::milliseconds(ms));
      EXPECT_GE(FiberClock::now(), start + std::chrono::milliseconds(ms));
      woke.push_back(ms);
    });
  }
  RunToEnd(s);
  EXPECT_EQ(woke, (std::vector<int>{0, 100, 200, 300}));
}

// The wait calls a network waiter's poll with the time until the earliest sleeper, and no further than a
// waiter's own wake-by time.
TEST(FiberTest, WaitBoundsThePollByTheEarliestSleeperAndWakeBy) {
  FiberScheduler s;
  std::vector<std::chrono::milliseconds> asked;
  const auto start = FiberClock::now();
  bool stop = false;
  s.Spawn([&] {
    while (!stop) FiberSuspend([&](std::chrono::milliseconds most) { asked.push_back(most); });
  });
  s.Spawn([&] { FiberSleepUntil(start + 200ms); });
  s.Wait(1h);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_LE(asked.back(), 200ms);
  s.Wait(0ms);
  EXPECT_EQ(asked.back(), 0ms);
  s.Spawn([&] { FiberSuspend(NoPoll, start + 100ms); });
  s.Wait(1h);
  EXPECT_LE(asked.back(), 100ms);
  stop = true;
  RunToEnd(s);
  EXPECT_GE(FiberClock::now(), start + 200ms);
}

// A run's standard error is its own: switching fibers writes nothing there, in the sanitizer build too (a process
// of its own, since a warning would come once a process).
TEST(FiberTest, SwitchesWriteNothingOnStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testing::internal::CaptureStderr();
        {
          FiberScheduler s;
          s.Spawn([] { FiberSuspend(NoPoll); });
          s.RunReady();
        }
        const std::string written = testing::internal::GetCapturedStderr();
        std::fputs(written.c_str(), stdout);
        std::exit(written.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FiberTest, MisuseEndsTheProcessWithAMessage) {
  EXPECT_DEATH(FiberSuspend(NoPoll), "FiberSuspend called off a fiber");
  EXPECT_DEATH(
      {
        FiberScheduler s;
        s.Spawn([] { FiberSuspend(NoPoll); });
      },
      "scheduler destroyed with fibers alive");
}

TEST(FiberTest, WhatAFiberThrowsArrivesAtTheRoundThatRanIt) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    std::string want;
  };
  const Case kCases[] = {
      {"runtime error", [] { throw std::runtime_error("boom"); }, "boom"},
      {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FiberScheduler s;
    bool otherEnded = false;
    s.Spawn([&] {
      FiberSuspend(NoPoll);
      c.thrower();
    });
    s.Spawn([&] {
      FiberSuspend(NoPoll);
      FiberSuspend(NoPoll);
      otherEnded = true;
    });
    std::string got;
    try {
      s.RunReady();
    } catch (const std::exception& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(s.live(), 1u);
    RunToEnd(s);
    EXPECT_TRUE(otherEnded);
  }
  // Thrown before the first suspend: Spawn throws it.
  FiberScheduler s;
  EXPECT_THROW(s.Spawn([] { throw std::runtime_error("at once"); }), std::runtime_error);
  EXPECT_EQ(s.live(), 0u);
}

// Frames of a few hundred bytes each, well over half a megabyte in all.
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == 0) return frame[0];
  return Recurse(depth - 1) + frame[0] - static_cast<char>(depth) + 1;
}

TEST(FiberTest, DeepRecursionFitsTheStack) {
  FiberScheduler s;
  int got = -1;
  s.Spawn([&] {
    FiberSuspend(NoPoll);
    got = Recurse(1000);
  });
  RunToEnd(s);
  EXPECT_EQ(got, 1000);
  EXPECT_DEATH(
      {
        FiberScheduler overflowing;
        // Far past the stack's end: the guard page below it stops the fiber.
        overflowing.Spawn([] { Recurse(1 << 20); });
      },
      "");
}

// A fiber that suspends inside a catch block finds its own exception again, whatever the fibers between threw.
TEST(FiberTest, AnExceptionBeingHandledStaysWithItsFiber) {
  FiberScheduler s;
  std::vector<std::string> got;
  auto handler = [&got](std::string name) {
    return [&got, name] {
      try {
        throw std::runtime_error(name);
      } catch (const std::exception&) {
        FiberSuspend(NoPoll);
        try {
          throw;
        } catch (const std::exception& again) {
          got.push_back(again.what());
        }
      }
      got.push_back(std::uncaught_exceptions() == 0 && !std::current_exception() ? "clean" : "leftover");
    };
  };
  s.Spawn(handler("first"));
  s.Spawn(handler("second"));
  EXPECT_FALSE(std::current_exception());
  RunToEnd(s);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "clean", "second", "clean"}));
}

}  // namespace
}  // namespace vorn

// Stackful fibers on one thread: many calls under way at once, each written as a plain sequence of blocking steps,
// which give the thread back where they would wait and go on when the scheduler resumes them.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

using FiberClock = std::chrono::steady_clock;

// The most stack a fiber may use; only the pages it touches cost memory.
inline constexpr size_t kFiberStackSize = size_t{1} << 20;

// A scheduler of fibers on the thread that owns it. Fibers run only inside Spawn and RunReady, one at a time; each
// runs until it suspends (FiberSuspend, FiberSleepUntil) or ends. Single-threaded by design: every member is called
// on the thread that made it.
class FiberScheduler {
 public:
  FiberScheduler();
  // Destroying it with fibers alive is a programming error: it aborts with a message.
  ~FiberScheduler();
  FiberScheduler(const FiberScheduler&) = delete;
  FiberScheduler& operator=(const FiberScheduler&) = delete;

  // Starts fn on a stack of its own and runs it until it first suspends or ends. What fn throws before it first
  // suspends is thrown here once its stack is left. A fiber may spawn others; the new one gives the thread back to
  // the fiber that spawned it.
  void Spawn(std::function<void()> fn);
  // Resumes, once each, in the order they were spawned, every suspended fiber that may go on: one waiting on the
  // network every round, a sleeping one once its time came. What a fiber threw is thrown here once its stack is
  // left (the first such, the round ending there; the others go on in the next round). Called from one of this
  // scheduler's own rounds it is a programming error (abort with a message).
  void RunReady();
  // Blocks until some fiber may go on, at most `most`: calls the poll of one fiber waiting on the network (the
  // earliest spawned; they all wait on the same multi handle, so one poll wakes for all) with the time until the
  // earliest sleeper or wake-by time (capped by most), or sleeps until the earliest sleeper (capped by most).
  // Returns at once when no fiber is suspended. Called off this scheduler's fibers.
  void Wait(std::chrono::milliseconds most);
  // Fibers started and not yet ended.
  size_t live() const;

  struct Fiber;

 private:
  // Switches to f until it suspends or ends; an ended fiber is released and what it threw thrown.
  void Resume(Fiber* f);

  std::vector<std::unique_ptr<Fiber>> fibers_;  // the live ones, in spawn order
  std::vector<void*> freeStacks_;               // stacks of ended fibers, for the next ones
  bool inRound_ = false;
};

// Whether the caller runs on a fiber (of any scheduler of this thread).
bool InFiber();

// On a fiber: gives the thread back to the scheduler until its next round. poll is how the scheduler waits for what
// the fiber waits on; it is called from outside every fiber, with a time limit in milliseconds. Off a fiber it is a
// programming error (abort with a message).
void FiberSuspend(std::function<void(std::chrono::milliseconds)> poll);
// The same, with the time by which the fiber wants its next turn at the latest (its own time limit's end): the
// scheduler's wait never goes beyond it, whichever fiber's poll it calls.
void FiberSuspend(std::function<void(std::chrono::milliseconds)> poll, FiberClock::time_point wakeBy);

// On a fiber: gives the thread back until the steady clock reaches until. Off a fiber: sleeps there.
void FiberSleepUntil(FiberClock::time_point until);

}  // namespace vorn

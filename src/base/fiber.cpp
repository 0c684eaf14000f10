// Fibers on glibc's ucontext: mmap'd stacks with a guard page below, kept for reuse, each switch told to
// AddressSanitizer when it watches, and the C++ runtime's record of exceptions in flight kept per fiber.
#include "base/fiber.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VORN_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_FIBER_ASAN 1
#endif
#endif
#ifdef VORN_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace vorn {

namespace {

// The Itanium C++ ABI's per-thread record of exceptions: the caught ones (what std::current_exception and a bare
// `throw;` read) and the count of those in flight (std::uncaught_exceptions). A fiber that suspends inside a catch
// block or during unwinding would otherwise see another fiber's exceptions when it goes on.
struct EhState {
  void* caught = nullptr;
  unsigned int uncaught = 0;
};

EhState* ThreadEhState() { return reinterpret_cast<EhState*>(abi::__cxa_get_globals()); }

// The most stacks of ended fibers kept for the next ones; a run starts fibers about as fast as they end.
constexpr size_t kKeptStacks = 64;

size_t PageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

[[noreturn]] void Misuse(const char* what) {
  std::fprintf(stderr, "vorn: fiber misuse: %s\n", what);
  std::abort();
}

}  // namespace

struct FiberScheduler::Fiber {
  enum class State { kRunning, kNetwork, kSleeping, kDone };

  ucontext_t context;
  void* stack = nullptr;  // the mapping: guard page, then kFiberStackSize of stack
  std::function<void()> fn;
  State state = State::kRunning;
  std::function<void(std::chrono::milliseconds)> poll;
  std::optional<FiberClock::time_point> wakeBy;  // a network wait's own end
  FiberClock::time_point wakeAt;                 // a sleep's end
  std::exception_ptr error;
  ucontext_t* caller = nullptr;  // where the fiber goes back to: whoever resumed it last
  EhState eh;
#ifdef VORN_FIBER_ASAN
  void* fakeStack = nullptr;
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
#endif

  char* StackLow() const { return static_cast<char*>(stack) + PageSize(); }
};

namespace {

thread_local FiberScheduler::Fiber* tCurrent = nullptr;

using SwapContextFn = int (*)(ucontext_t*, const ucontext_t*);

// The C library's own swapcontext. AddressSanitizer's stand-in for it writes a warning on standard error the first
// time (a run's error output is its own), and is not needed where every switch is told to the sanitizer.
SwapContextFn SwapContext() {
#ifdef VORN_FIBER_ASAN
  static const SwapContextFn libc = [] {
    void* lib = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void* fn = lib != nullptr ? ::dlsym(lib, "swapcontext") : nullptr;
    return fn != nullptr ? reinterpret_cast<SwapContextFn>(fn) : &::swapcontext;
  }();
  return libc;
#else
  return &::swapcontext;
#endif
}

void* MapStack() {
  const size_t page = PageSize();
  void* p = ::mmap(nullptr, kFiberStackSize + page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // An overflow meets the guard page and ends the process, instead of writing over what lies below.
  if (::mprotect(p, page, PROT_NONE) != 0) {
    ::munmap(p, kFiberStackSize + page);
    throw std::bad_alloc();
  }
  return p;
}

void UnmapStack(void* p) { ::munmap(p, kFiberStackSize + PageSize()); }

// Back to the one that resumed f, until it resumes f again.
void SwitchOut(FiberScheduler::Fiber* f) {
#ifdef VORN_FIBER_ASAN
  __sanitizer_start_switch_fiber(&f->fakeStack, f->callerBottom, f->callerSize);
#endif
  SwapContext()(&f->context, f->caller);
#ifdef VORN_FIBER_ASAN
  __sanitizer_finish_switch_fiber(f->fakeStack, &f->callerBottom, &f->callerSize);
#endif
}

// makecontext passes int arguments only: the fiber's address comes in two halves.
void FiberEntry(unsigned high, unsigned low) {
  auto* f = reinterpret_cast<FiberScheduler::Fiber*>((static_cast<uintptr_t>(high) << 32) | low);
#ifdef VORN_FIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &f->callerBottom, &f->callerSize);
#endif
  // Nothing may unwind past this frame: there is no frame of the caller's above it.
  try {
    f->fn();
  } catch (...) {
    f->error = std::current_exception();
  }
  // What fn holds is let go while its stack is still there.
  f->fn = nullptr;
  f->state = FiberScheduler::Fiber::State::kDone;
#ifdef VORN_FIBER_ASAN
  // No fake stack kept: the fiber is gone.
  __sanitizer_start_switch_fiber(nullptr, f->callerBottom, f->callerSize);
#endif
  ::setcontext(f->caller);
  Misuse("a fiber's end came back");
}

}  // namespace

FiberScheduler::FiberScheduler() = default;

FiberScheduler::~FiberScheduler() {
  if (!fibers_.empty()) Misuse("scheduler destroyed with fibers alive");
  for (void* s : freeStacks_) UnmapStack(s);
}

size_t FiberScheduler::live() const { return fibers_.size(); }

void FiberScheduler::Spawn(std::function<void()> fn) {
  auto f = std::make_unique<Fiber>();
  f->fn = std::move(fn);
  if (freeStacks_.empty()) {
    f->stack = MapStack();
  } else {
    f->stack = freeStacks_.back();
    freeStacks_.pop_back();
  }
#ifdef VORN_FIBER_ASAN
  // The frames an earlier fiber left on a reused stack were never unwound.
  ASAN_UNPOISON_MEMORY_REGION(f->StackLow(), kFiberStackSize);
#endif
  ::getcontext(&f->context);
  f->context.uc_stack.ss_sp = f->StackLow();
  f->context.uc_stack.ss_size = kFiberStackSize;
  f->context.uc_link = nullptr;
  const auto address = reinterpret_cast<uintptr_t>(f.get());
  ::makecontext(&f->context, reinterpret_cast<void (*)()>(&FiberEntry), 2, static_cast<unsigned>(address >> 32),
                static_cast<unsigned>(address & 0xffffffffu));
  Fiber* raw = f.get();
  try {
    fibers_.push_back(std::move(f));
  } catch (...) {
    freeStacks_.push_back(raw->stack);
    delete raw;
    throw;
  }
  Resume(raw);
}

void FiberScheduler::Resume(Fiber* f) {
  ucontext_t here{};
  f->caller = &here;
  f->state = Fiber::State::kRunning;
  Fiber* outer = tCurrent;
  tCurrent = f;
  EhState* eh = ThreadEhState();
  const EhState outerEh = *eh;
  *eh = f->eh;
#ifdef VORN_FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, f->StackLow(), kFiberStackSize);
#endif
  SwapContext()(&here, &f->context);
#ifdef VORN_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
  f->eh = *eh;
  *eh = outerEh;
  tCurrent = outer;
  if (f->state != Fiber::State::kDone) return;
  std::exception_ptr error = std::move(f->error);
  void* stack = f->stack;
  auto it = std::find_if(fibers_.begin(), fibers_.end(), [f](const auto& p) { return p.get() == f; });
  fibers_.erase(it);
  if (freeStacks_.size() < kKeptStacks) {
    try {
      freeStacks_.push_back(stack);
      stack = nullptr;
    } catch (const std::bad_alloc&) {
    }
  }
  if (stack != nullptr) UnmapStack(stack);
  if (error) std::rethrow_exception(error);
}

void FiberScheduler::RunReady() {
  if (inRound_) Misuse("RunReady called from inside its own round");
  inRound_ = true;
  struct RoundEnd {
    bool* inRound;
    ~RoundEnd() { *inRound = false; }
  } roundEnd{&inRound_};
  const auto now = FiberClock::now();
  std::vector<Fiber*> ready;
  for (const auto& f : fibers_) {
    if (f->state == Fiber::State::kNetwork || (f->state == Fiber::State::kSleeping && f->wakeAt <= now)) {
      ready.push_back(f.get());
    }
  }
  // Only Resume ends a fiber, and only the one it resumes: the others of the round are still there.
  for (Fiber* f : ready) Resume(f);
}

void FiberScheduler::Wait(std::chrono::milliseconds most) {
  Fiber* network = nullptr;
  std::optional<FiberClock::time_point> earliest;
  auto consider = [&](FiberClock::time_point t) {
    if (!earliest || t < *earliest) earliest = t;
  };
  for (const auto& f : fibers_) {
    if (f->state == Fiber::State::kNetwork) {
      if (network == nullptr) network = f.get();
      if (f->wakeBy) consider(*f->wakeBy);
    } else if (f->state == Fiber::State::kSleeping) {
      consider(f->wakeAt);
    }
  }
  if (network == nullptr && !earliest) return;
  auto limit = std::max(most, std::chrono::milliseconds(0));
  if (earliest) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*earliest - FiberClock::now());
    limit = std::clamp(left, std::chrono::milliseconds(0), limit);
  }
  if (network != nullptr) {
    network->poll(limit);
  } else if (limit > std::chrono::milliseconds(0)) {
    std::this_thread::sleep_for(limit);
  }
}

bool InFiber() { return tCurrent != nullptr; }

void FiberSuspend(std::function<void(std::chrono::milliseconds)> poll) {
  FiberScheduler::Fiber* f = tCurrent;
  if (f == nullptr) Misuse("FiberSuspend called off a fiber");
  f->poll = std::move(poll);
  f->wakeBy.reset();
  f->state = FiberScheduler::Fiber::State::kNetwork;
  SwitchOut(f);
  f->poll = nullptr;
}

void FiberSuspend(std::function<void(std::chrono::milliseconds)> poll, FiberClock::time_point wakeBy) {
  FiberScheduler::Fiber* f = tCurrent;
  if (f == nullptr) Misuse("FiberSuspend called off a fiber");
  f->poll = std::move(poll);
  f->wakeBy = wakeBy;
  f->state = FiberScheduler::Fiber::State::kNetwork;
  SwitchOut(f);
  f->poll = nullptr;
  f->wakeBy.reset();
}

void FiberSleepUntil(FiberClock::time_point until) {
  FiberScheduler::Fiber* f = tCurrent;
  if (f == nullptr) {
    std::this_thread::sleep_until(until);
    return;
  }
  f->wakeAt = until;
  f->state = FiberScheduler::Fiber::State::kSleeping;
  SwitchOut(f);
}

}  // namespace vorn

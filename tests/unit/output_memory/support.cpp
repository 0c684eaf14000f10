// The counting allocator behind support.h (every block carries its size in front of it), and the root command.
#include "unit/output_memory/support.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/global_flags.h"

namespace {

// Both counters hold the sizes callers asked for, without the header, and are atomic because any
// thread of the binary may allocate.
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// The caller's pointer lies this far past malloc's, so the gap must be a multiple of the strictest
// ordinary alignment. With 16, a request for 100 bytes takes 116 and returns p + 16.
constexpr size_t kHeader = alignof(std::max_align_t);

void* allocate(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  // fetch_add returns the total before the addition, hence the second + n.
  const size_t live = gLive.fetch_add(n) + n;
  size_t peak = gPeak.load();
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void release(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  // The size sits in the block itself, so it is read before free.
  gLive.fetch_sub(*static_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

namespace vorn::testing {

size_t LiveBytes() { return gLive.load(); }
size_t PeakBytes() { return gPeak.load(); }
void ResetPeak() { gPeak.store(gLive.load()); }

std::unique_ptr<cmdline::Command> RenderingRoot() {
  auto root = std::make_unique<cmdline::Command>("vorn");
  testsupport::DeclareGlobalFlags(*root);
  // Colour is measured nowhere: every run is told never, whatever standard output is.
  (void)root->PersistentFlags().Set("color", "never");
  return root;
}

}  // namespace vorn::testing

// These forms are replaced together: release steps back kHeader bytes, so a block it gets must
// come from allocate.
void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
// This form is noexcept, so an escaping bad_alloc would end the process; failure becomes null
// instead.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

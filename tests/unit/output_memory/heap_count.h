// How much the heap of the memory tests holds: the binary's global allocator is replaced by one that counts
// (heap_count.cpp), so a test can tell what a step held at most beyond what was there before it.
#pragma once

#include <cstddef>
#include <streambuf>

namespace vorn::testing {

// The bytes allocated and not yet freed.
size_t LiveBytes();
// The most that was live at once since the last ResetPeak.
size_t PeakBytes();
// Starts a new peak at what is live now.
void ResetPeak();

// A stream buffer that counts what is written and keeps nothing, so that the output does not count as held.
class CountingBuf : public std::streambuf {
 public:
  size_t written = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++written;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written += static_cast<size_t>(n);
    return n;
  }
};

}  // namespace vorn::testing

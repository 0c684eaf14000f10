// What the memory tests share: a heap that counts (the binary's global allocator is replaced by one that does, in
// support.cpp), so a test can tell what a step held at most beyond what was there before it; an output that keeps
// nothing; and a root command with the global rendering flags.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

#include "cmdline/command.h"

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

// A root "vorn" with the global flags of the table, --color given as never.
std::unique_ptr<cmdline::Command> RenderingRoot();

}  // namespace vorn::testing

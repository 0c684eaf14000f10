// A pull-style byte source with Close (io.ReadCloser): response bodies, uploads, byte streams.
#pragma once

#include <cstddef>

#include "base/error.h"

namespace vorn {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to n bytes into buf; 0 with no error means end of data.
  virtual Result<size_t> Read(char* buf, size_t n) = 0;
  virtual Result<void> Close() = 0;
  // The descriptor a Read would wait on for input from outside (a pipe's writer, a terminal), or -1 when a Read
  // never waits so (bytes in memory, a file on disk). A reader with a time limit waits on it for the time that is
  // left, where a Read would wait without end.
  virtual int WaitFd() const { return -1; }
  // Goes back to the first byte, so that the same bytes go out again (a request sent once more). A stream read as it
  // is sent cannot, and the error says why in words that follow "cannot send the request body again …: ".
  virtual Result<void> Rewind() { return Fail(NewError("it was read as it was sent")); }
};

}  // namespace vorn

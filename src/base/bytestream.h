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
};

}  // namespace vorn

// An in-memory body for tests: hands its bytes out in pieces of at most `chunk` bytes, can fail
// at the end of its data, and counts how often it was closed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "base/bytestream.h"

namespace vorn::testing {

class FakeBody final : public ByteStream {
 public:
  explicit FakeBody(std::string data, size_t chunk = std::numeric_limits<size_t>::max(), bool failAtEnd = false)
      : data_(std::move(data)), chunk_(chunk), failAtEnd_(failAtEnd) {}

  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ == data_.size() && failAtEnd_) return Fail(NewError("connection reset"));
    size_t k = std::min({n, chunk_, data_.size() - pos_});
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }
  Result<void> Close() override {
    ++closes;
    return {};
  }

  int closes = 0;

 private:
  std::string data_;
  size_t chunk_;
  bool failAtEnd_;
  size_t pos_ = 0;
};

}  // namespace vorn::testing

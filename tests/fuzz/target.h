// What the fuzz targets share: the check of an invariant, the entry of each target (which both its libFuzzer
// binary and the unit test that replays the kept corpora call), and a reader of control bytes from an input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytestream.h"

namespace vorn::fuzz {

// The name of the kept input being replayed, for the message of a broken invariant; empty under the fuzzer.
inline const char* replaying = "";

// Ends the process naming the invariant: the fuzzer keeps the input as a crash, the replay test fails.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, *replaying ? " in input " : "", replaying);
  std::abort();
}

// Takes control bytes from the front of an input; past its end every byte reads as 0.
class Controls {
 public:
  Controls(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // The input after the control bytes taken so far.
  std::string_view Rest() const {
    return at_ < size_ ? std::string_view(reinterpret_cast<const char*>(data_) + at_, size_ - at_) : std::string_view();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Hands its bytes out in pieces whose sizes cycle through a list (none: all at once), and may fail once they are all
// read.
class PiecewiseBody final : public ByteStream {
 public:
  PiecewiseBody(std::string data, std::vector<size_t> sizes, bool failAtEnd = false)
      : data_(std::move(data)), sizes_(std::move(sizes)), failAtEnd_(failAtEnd) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ == data_.size() && failAtEnd_) return Fail(NewError("connection reset"));
    const size_t piece = sizes_.empty() ? data_.size() : sizes_[next_++ % sizes_.size()];
    const size_t k = std::min({n, piece, data_.size() - pos_});
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }
  Result<void> Close() override { return {}; }

 private:
  std::string data_;
  std::vector<size_t> sizes_;
  bool failAtEnd_;
  size_t pos_ = 0;
  size_t next_ = 0;
};

int JsonReaderOneInput(const uint8_t* data, size_t size);
int EventStreamOneInput(const uint8_t* data, size_t size);
int GzipOneInput(const uint8_t* data, size_t size);
int ConfigOneInput(const uint8_t* data, size_t size);
int UrlOneInput(const uint8_t* data, size_t size);
int CmdlineOneInput(const uint8_t* data, size_t size);
int McpHttpRequestOneInput(const uint8_t* data, size_t size);
int TranscodeOneInput(const uint8_t* data, size_t size);

}  // namespace vorn::fuzz

// The libFuzzer entry of a target's own binary; the replay test links every target and calls them by name.
#ifdef VORN_FUZZ_REPLAY
#define VORN_FUZZ_ENTRY(function)
#else
#define VORN_FUZZ_ENTRY(function) \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return function(data, size); }
#endif

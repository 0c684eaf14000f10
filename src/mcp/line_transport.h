// The tool server's line transport: standard input read as it comes, a message a line, and whole messages written to
// standard output, one a line, every exchange sharing the one stream. Input is read only as far as a turn of the
// driver allows, so that calls under way move on between long runs of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"
#include "mcp/transport.h"

namespace vorn::mcp {

// The longest line taken: a longer one is passed over to its end.
inline constexpr size_t kLongestLine = size_t{64} << 20;

class LineTransport final : public Transport {
 public:
  LineTransport(int in, int out) : in_(in), out_(out) {}

  void Attach(Receiver& receiver) override { receiver_ = &receiver; }
  // Blank lines are not handed on; a line's end (and a carriage return before it) is taken off.
  void Read() override;
  void Stop() override { reading_ = false; }
  bool reading() const override { return reading_; }
  // Its last line, with or without its line end, was handed on.
  bool ended() const override { return ended_; }
  // The input while it is read, -1 after.
  int Descriptor() const override { return reading_ ? in_ : -1; }
  // A message and its line end, whatever its exchange.
  bool Write(Exchange to, std::string_view message, bool last) override;
  void Done(Exchange) override {}
  const Error& failed() const override { return failed_; }

 private:
  // A run of bytes read: each line it ends handed on, the rest kept for the next.
  void Take(std::string_view chunk);
  void Hand(std::string_view line);
  void End();

  const int in_;
  const int out_;
  Receiver* receiver_ = nullptr;
  Error failed_;
  bool reading_ = true;
  bool ended_ = false;
  bool passingOver_ = false;  // a line too long: the rest of it is passed over
  std::string buffer_;
};

}  // namespace vorn::mcp

// The tool server's line transport: standard input read as it comes, a message a line, and whole messages written to
// standard output, one a line. Input is read only as far as a turn of the driver allows, so that calls under way move
// on between long runs of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn::mcp {

// The longest line taken: a longer one is passed over to its end.
inline constexpr size_t kLongestLine = size_t{64} << 20;

class LineTransport {
 public:
  // Where what is read goes.
  class Receiver {
   public:
    virtual ~Receiver() = default;
    // A line, its line end (and a carriage return before it) taken off; blank lines are not handed on.
    virtual void Line(std::string_view line) = 0;
    // A line longer than kLongestLine began: the rest of it is passed over.
    virtual void TooLong() = 0;
  };

  LineTransport(int in, int out, Receiver& receiver) : in_(in), out_(out), receiver_(receiver) {}

  // Reads what the input holds now, at most a turn's share, each line it ends handed on at once; a receiver that
  // stops the transport stops the reading there.
  void Read();
  // Reads no more (what was read and not yet handed on is dropped).
  void Stop() { reading_ = false; }
  bool reading() const { return reading_; }
  // The input ended while the transport read it (its last line, with or without its line end, handed on).
  bool ended() const { return ended_; }
  // The descriptor the driver's wait watches: the input while it is read, -1 after.
  int Descriptor() const { return reading_ ? in_ : -1; }

  // Writes a message and its line end at once; false once a write failed, and from then on (the server ends).
  bool Write(std::string_view message);
  const Error& failed() const { return failed_; }

 private:
  // A run of bytes read: each line it ends handed on, the rest kept for the next.
  void Take(std::string_view chunk);
  void Hand(std::string_view line);
  void End();

  const int in_;
  const int out_;
  Receiver& receiver_;
  Error failed_;
  bool reading_ = true;
  bool ended_ = false;
  bool passingOver_ = false;  // a line too long: the rest of it is passed over
  std::string buffer_;
};

}  // namespace vorn::mcp

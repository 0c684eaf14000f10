// Standard input read without blocking, framed into lines, and standard output written a whole message at a time.
#include "mcp/line_transport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "base/gofmt.h"
#include "base/strings.h"

namespace vorn::mcp {

namespace {

// What one read of the input takes at most.
constexpr size_t kChunk = 64 * 1024;
// The most input read in one turn.
constexpr size_t kReadPerTurn = size_t{4} << 20;

}  // namespace

void LineTransport::Read() {
  size_t read = 0;
  while (reading_ && read < kReadPerTurn) {
    pollfd p{in_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    char chunk[kChunk];
    const ssize_t n = ::read(in_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      End();
      return;
    }
    read += static_cast<size_t>(n);
    Take(std::string_view(chunk, static_cast<size_t>(n)));
  }
}

void LineTransport::End() {
  // A last message without its line end is still one.
  if (!buffer_.empty() && !passingOver_) {
    std::string last = std::move(buffer_);
    buffer_.clear();
    Hand(last);
  }
  buffer_.clear();
  if (!reading_) return;
  reading_ = false;
  ended_ = true;
}

void LineTransport::Take(std::string_view chunk) {
  while (!chunk.empty() && reading_) {
    const size_t end = chunk.find('\n');
    if (end == std::string_view::npos) {
      if (passingOver_) return;
      buffer_.append(chunk);
      if (buffer_.size() > kLongestLine) {
        receiver_->TooLong(kSessionExchange);
        passingOver_ = true;
        std::string().swap(buffer_);
      }
      return;
    }
    if (passingOver_) {
      passingOver_ = false;
    } else if (buffer_.empty()) {
      Hand(chunk.substr(0, end));
    } else {
      buffer_.append(chunk.substr(0, end));
      Hand(buffer_);
      // A long line's room is given back: the memory of a session does not keep its longest message.
      if (buffer_.capacity() > kChunk) {
        std::string().swap(buffer_);
      } else {
        buffer_.clear();
      }
    }
    chunk.remove_prefix(end + 1);
  }
}

void LineTransport::Hand(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (TrimSpace(line).empty()) return;
  receiver_->Message(line, kSessionExchange);
}

bool LineTransport::Write(Exchange, std::string_view message, bool) {
  if (failed_) return false;
  std::string line;
  line.reserve(message.size() + 1);
  line.append(message);
  line += '\n';
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(out_, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = NewError(Format("write /dev/stdout: %s", SystemReason(errno)));
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vorn::mcp

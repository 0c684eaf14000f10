// The progress line and the stream buffers that keep other text off it.
#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <streambuf>

#include "base/streams.h"
#include "base/utf8.h"
#include "tui/text.h"

namespace vorn::cli {

namespace {

constexpr std::string_view kEraseRow = "\r\x1b[K";
// A window whose width cannot be read is taken as the usual one.
constexpr int kUsualColumns = 80;

int Columns(int fd) {
  struct winsize ws {};
  if (fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return kUsualColumns;
}

// Whether two descriptors are the same terminal device.
bool SameTerminal(const ProcessEnv& process, int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (a < 0 || b < 0 || !process.isTerminal || !process.isTerminal(b)) return false;
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_rdev == sb.st_rdev;
}

}  // namespace

// Passes a stream's text on to its own buffer, the line taken off the row first. Unbuffered, so each piece of text
// comes through here in the order it is written.
class ProgressLine::Filter final : public std::streambuf {
 public:
  Filter(ProgressLine& line, std::streambuf* own) : line_(line), own_(own) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n <= 0) return 0;
    // A failed write of the line is standard error's failure, not this stream's.
    if (!line_.Erase()) line_.err_.setstate(std::ios::badbit);
    const std::streamsize k = own_->sputn(s, n);
    if (k > 0) line_.atLineStart_ = s[k - 1] == '\n';
    return k;
  }
  int sync() override {
    if (!line_.Erase()) line_.err_.setstate(std::ios::badbit);
    return own_->pubsync();
  }

 private:
  ProgressLine& line_;
  std::streambuf* own_;
};

bool ProgressLine::CanShow(std::ostream& err, const ProcessEnv& process) {
  return process.Draws(StreamDescriptor(err));
}

std::string ProgressLine::Fitted(std::string_view text, int width) {
  const std::string shown = utf8::EscapeControls(text);
  std::string line;
  line.reserve(shown.size());
  for (const char c : shown) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\t') {
      line += "\\t";
    } else {
      line += c;
    }
  }
  return tui::CutToWidth(line, width, "\xE2\x80\xA6");
}

void ProgressLine::Swap(std::ostream& stream, std::streambuf* buf) {
  // rdbuf() clears the stream's state; a failed write before or during the line must still show after it.
  const std::ios::iostate state = stream.rdstate();
  stream.rdbuf(buf);
  stream.clear(state);
}

ProgressLine::ProgressLine(const ProcessEnv& process, std::ostream& err, bool wanted, std::ostream* out) : err_(err) {
  if (!wanted || !CanShow(err, process) || err.rdbuf() == nullptr) return;
  fd_ = StreamDescriptor(err);
  errOwn_ = err.rdbuf();
  errFilter_ = std::make_unique<Filter>(*this, errOwn_);
  Swap(err, errFilter_.get());
  if (out != nullptr && out != &err && out->rdbuf() != nullptr && SameTerminal(process, fd_, StreamDescriptor(*out))) {
    out_ = out;
    outOwn_ = out->rdbuf();
    outFilter_ = std::make_unique<Filter>(*this, outOwn_);
    Swap(*out, outFilter_.get());
  }
}

ProgressLine::~ProgressLine() {
  if (!errFilter_) return;
  Clear();
  Swap(err_, errOwn_);
  if (out_ != nullptr) Swap(*out_, outOwn_);
}

bool ProgressLine::Put(std::string_view text) {
  return errOwn_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
             static_cast<std::streamsize>(text.size()) &&
         errOwn_->pubsync() == 0;
}

bool ProgressLine::Erase() {
  if (!visible_) return true;
  visible_ = false;
  return Put(kEraseRow);
}

void ProgressLine::Show(std::string_view text) {
  if (!errFilter_) return;
  // What the other stream holds goes out first, so that none of it lands after the line.
  if (outOwn_ != nullptr) outOwn_->pubsync();
  // Text of another writer that did not end its row keeps it: the line goes on the next row.
  std::string line = atLineStart_ ? "\r" : "\n";
  atLineStart_ = true;
  // One column stays free: a line that reaches the last one leaves some terminals about to wrap.
  line += Fitted(text, Columns(fd_) - 1);
  line += "\x1b[K";
  visible_ = true;
  if (!Put(line)) err_.setstate(std::ios::badbit);
}

void ProgressLine::Clear() {
  if (errFilter_ && !Erase()) err_.setstate(std::ios::badbit);
}

std::string GroupThousands(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace vorn::cli

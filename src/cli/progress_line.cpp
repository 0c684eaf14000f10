// The progress line and the stream buffer that keeps other standard-error text off it.
#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace

// Passes err's text on to its own buffer, the line taken off the row first. Unbuffered, so each piece of text
// comes through here in the order it is written.
class ProgressLine::Filter final : public std::streambuf {
 public:
  Filter(std::streambuf* under, int fd) : under_(under), fd_(fd) {}
  std::streambuf* under() const { return under_; }

  // False when a write of the line failed.
  bool Draw(const std::string& text) {
    // Text of another writer that did not end its line keeps it: the line goes on the next row.
    std::string out = atLineStart_ ? "\r" : "\n";
    atLineStart_ = true;
    // One column stays free: a line that reaches the last one leaves some terminals about to wrap.
    out += Fitted(text, Columns(fd_) - 1);
    out += "\x1b[K";
    visible_ = true;
    return Put(out) && under_->pubsync() == 0;
  }
  bool Erase() {
    if (!visible_) return true;
    visible_ = false;
    return Put(kEraseRow) && under_->pubsync() == 0;
  }

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n <= 0) return 0;
    if (!Erase()) return 0;
    const std::streamsize k = under_->sputn(s, n);
    if (k > 0) atLineStart_ = s[k - 1] == '\n';
    return k;
  }
  int sync() override {
    if (!Erase()) return -1;
    return under_->pubsync();
  }

 private:
  bool Put(std::string_view text) {
    return under_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
           static_cast<std::streamsize>(text.size());
  }

  std::streambuf* under_;
  int fd_;
  bool visible_ = false;
  bool atLineStart_ = true;  // the last byte another writer wrote was a newline
};

bool ProgressLine::CanShow(std::ostream& err) {
  if (!IsInteractiveTTY(err)) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::string ProgressLine::Fitted(std::string_view text, int width) {
  std::string shown = utf8::EscapeControls(text);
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

ProgressLine::ProgressLine(std::ostream& err, bool wanted) : err_(err) {
  if (!wanted || !CanShow(err) || err.rdbuf() == nullptr) return;
  filter_ = std::make_unique<Filter>(err.rdbuf(), StreamDescriptor(err));
  // rdbuf() clears the stream's state; a failed write before the line must still show at the end.
  const std::ios::iostate state = err.rdstate();
  err.rdbuf(filter_.get());
  err.clear(state);
}

ProgressLine::~ProgressLine() {
  if (!filter_) return;
  Clear();
  const std::ios::iostate state = err_.rdstate();
  err_.rdbuf(filter_->under());
  err_.clear(state);
}

void ProgressLine::Show(std::string_view text) {
  if (!filter_) return;
  if (!filter_->Draw(std::string(text))) err_.setstate(std::ios::badbit);
}

void ProgressLine::Clear() {
  if (filter_ && !filter_->Erase()) err_.setstate(std::ios::badbit);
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

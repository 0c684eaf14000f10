// The progress line and the stream buffers that keep other text off it.
#include "calls/progress_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <streambuf>
#include <vector>

#include "base/streams.h"
#include "base/utf8.h"
#include "calls/signals.h"
#include "tui/text.h"

namespace vorn::calls {

namespace {

constexpr std::string_view kEraseRow = "\r\x1b[K";
// The columns the line leaves free: two for the terminal's "^C" echo, so that it never wraps the line onto a row the
// erase does not reach, and one so that the cursor never rests on the last column (some terminals then wrap early).
constexpr int kFreeColumns = 3;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Whether two descriptors are the same terminal device.
bool SameTerminal(const ProcessEnv& process, int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (a < 0 || b < 0 || !process.isTerminal || !process.isTerminal(b)) return false;
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_rdev == sb.st_rdev;
}

// The rows a line of cells takes in a window of columns that wraps it: the line drawn in a wider window, narrowed
// since, is wrapped by the terminal's reflow with the cursor after its last cell.
int RowsOf(int cells, int columns) { return cells <= 0 || columns <= 0 ? 1 : (cells - 1) / columns + 1; }

// The erase of a line of cells from the row the cursor is on: every row it takes, the first one's start left.
std::string EraseOf(int cells, int columns) {
  const int rows = RowsOf(cells, columns);
  if (rows <= 1) return std::string(kEraseRow);
  return "\r\x1b[" + std::to_string(rows - 1) + "A\x1b[J";
}

// The text as one line: control characters (newline and tab too) escaped.
std::string OneLine(std::string_view text) {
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
  return line;
}

// The last characters of s that fit in cells.
std::string TailOfWidth(std::string_view s, int cells) {
  const std::u32string runes = tui::ToRunes(s);
  size_t from = runes.size();
  int used = 0;
  while (from > 0 && used + tui::RuneWidth(runes[from - 1]) <= cells) used += tui::RuneWidth(runes[--from]);
  return tui::FromRunes(std::u32string_view(runes).substr(from));
}

// id shortened in its middle to cells, its start and end kept.
std::string MiddleCut(std::string_view id, int cells) {
  const int kept = cells - tui::Width(kEllipsis);
  return tui::CutToWidth(id, kept - kept / 2) + std::string(kEllipsis) + TailOfWidth(id, kept / 2);
}

// The line cut to width at its end with "…" (where the width leaves room for it). A number (a word that starts with
// a digit: "9/30", "2,400", "12s") is never cut, nor left against the "…": it goes whole.
std::string CutAtEnd(std::string_view line, int width) {
  if (tui::Width(line) <= width) return std::string(line);
  const bool tail = tui::Width(kEllipsis) < width;
  std::string kept = tui::CutToWidth(line, tail ? width - tui::Width(kEllipsis) : width, "");
  const size_t space = kept.find_last_of(' ');
  const size_t word = space == std::string::npos ? 0 : space + 1;
  if (word < kept.size() && kept[word] >= '0' && kept[word] <= '9') kept.resize(word);
  return tail ? kept + std::string(kEllipsis) : kept;
}

// What a part chosen as left out shows: nothing.
constexpr size_t kLeftOut = SIZE_MAX;

// The chosen form of each part, joined by " · "; a part left out or of an empty form says nothing.
std::string JoinForms(std::span<const LinePart> parts, const std::vector<size_t>& picks) {
  std::string line;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (picks[i] == kLeftOut || picks[i] >= parts[i].forms.size() || parts[i].forms[picks[i]].empty()) continue;
    if (!line.empty()) line += " \xC2\xB7 ";
    line += parts[i].forms[picks[i]];
  }
  return line;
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

std::string ProgressLine::Fitted(std::string_view text, int width, std::string_view id, bool* whole) {
  std::string line = OneLine(text);
  const int excess = tui::Width(line) - width;
  if (whole != nullptr) *whole = true;
  if (excess <= 0) return line;
  // An id gives way in its middle first, down to "…" alone, so that what follows it (a state, the time waited)
  // stays in sight.
  const std::string shownId = OneLine(id);
  const size_t at = id.empty() ? std::string::npos : line.find(shownId);
  const int idCells = tui::Width(shownId);
  if (at != std::string::npos) {
    const int cells = std::max(idCells - excess, tui::Width(kEllipsis));
    if (cells < idCells) line.replace(at, shownId.size(), MiddleCut(shownId, cells));
  }
  if (whole != nullptr) *whole = tui::Width(line) <= width;
  return CutAtEnd(line, width);
}

std::string ProgressLine::Joined(std::span<const LinePart> parts) {
  std::vector<size_t> picks(parts.size(), 0);
  return JoinForms(parts, picks);
}

std::string ProgressLine::FittedParts(std::span<const LinePart> given, int columns) {
  const int width = columns - kFreeColumns;
  std::vector<LinePart> parts;
  parts.reserve(given.size());
  for (const LinePart& p : given) {
    if (p.forms.empty() || (columns < kCountsAloneColumns && p.rank != kCountsRank)) continue;
    LinePart shown{{}, p.rank, p.id};
    for (const std::string& form : p.forms) shown.forms.push_back(OneLine(form));
    parts.push_back(std::move(shown));
  }
  std::vector<size_t> picks(parts.size(), 0);
  const auto fits = [&] { return tui::Width(JoinForms(parts, picks)) <= width; };
  if (fits()) return JoinForms(parts, picks);
  // The parts that matter least first; of one rank, the later first.
  std::vector<size_t> order(parts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return parts[a].rank != parts[b].rank ? parts[a].rank > parts[b].rank : a > b;
  });
  // Down until it fits: the ids first, in their middles...
  for (const size_t i : order) {
    if (parts[i].id.empty()) continue;
    std::string& form = parts[i].forms.front();
    const std::string shownId = OneLine(parts[i].id);
    const size_t at = form.find(shownId);
    if (at == std::string::npos) continue;
    const int excess = tui::Width(JoinForms(parts, picks)) - width;
    const int idCells = tui::Width(shownId);
    const int cells = std::max(idCells - excess, tui::Width(kEllipsis));
    if (cells < idCells) form.replace(at, shownId.size(), MiddleCut(shownId, cells));
    if (fits()) return JoinForms(parts, picks);
  }
  // ...then the parts' shorter forms...
  bool fitted = false;
  for (const size_t i : order) {
    if (parts[i].forms.size() < 2) continue;
    picks[i] = 1;
    if ((fitted = fits())) break;
  }
  for (auto i = order.begin(); !fitted && i != order.end(); ++i) {
    while (!fitted && picks[*i] + 1 < parts[*i].forms.size()) {
      ++picks[*i];
      fitted = fits();
    }
    if (fitted || parts[*i].rank == kCountsRank) continue;
    picks[*i] = kLeftOut;
    fitted = fits();
  }
  if (!fitted) return CutAtEnd(JoinForms(parts, picks), width);
  // ...then back up where the room left allows, what matters most first: each part its longest form that fits.
  for (auto i = order.rbegin(); i != order.rend(); ++i) {
    const size_t was = picks[*i];
    for (size_t form = 0; form < parts[*i].forms.size() && form < was; ++form) {
      picks[*i] = form;
      if (fits()) break;
      picks[*i] = was;
    }
  }
  return JoinForms(parts, picks);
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
  windowSize_ = process.windowSize;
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
  LoopSignals::LineShownOn(-1);
  return Put(EraseOf(cells_, WindowColumns(windowSize_, fd_)));
}

void ProgressLine::Show(std::string_view text, std::string_view id, std::string_view shorter) {
  Draw([&](int columns) {
    bool whole = true;
    std::string fitted = Fitted(text, columns - kFreeColumns, id, &whole);
    if (!whole && !shorter.empty()) fitted = Fitted(shorter, columns - kFreeColumns, id);
    return fitted;
  });
}

void ProgressLine::Show(std::span<const LinePart> parts) {
  Draw([&](int columns) { return FittedParts(parts, columns); });
}

void ProgressLine::Draw(const std::function<std::string(int columns)>& fit) {
  if (!errFilter_) return;
  // What the other stream holds goes out first, so that none of it lands after the line.
  if (outOwn_ != nullptr) outOwn_->pubsync();
  // The width is read at each redraw: the window may have changed since the line before.
  const int columns = WindowColumns(windowSize_, fd_);
  // Text of another writer that did not end its row keeps it: the line goes on the next row. A line shown before,
  // which a narrowed window wrapped, is taken off every row it took.
  std::string line = atLineStart_ ? "\r" : "\n";
  std::string end = "\x1b[K";
  if (visible_ && RowsOf(cells_, columns) > 1) {
    line = EraseOf(cells_, columns);
    end.clear();
  }
  atLineStart_ = true;
  const std::string fitted = fit(columns);
  cells_ = tui::Width(fitted);
  line += fitted + end;
  visible_ = true;
  if (!Put(line)) err_.setstate(std::ios::badbit);
  // A second signal, which ends the process at once, ends this row first.
  LoopSignals::LineShownOn(fd_);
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

}  // namespace vorn::calls

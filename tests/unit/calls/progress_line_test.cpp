// The progress line on a pseudo-terminal: drawn in place, cut to the window's width, taken off the row before any
// other standard-error text and before a flush, escaped of the gateway's control characters, and never shown off a
// terminal, on a dumb one or when the caller does not want it; TERM unset or empty draws it.
#include "calls/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams.h"
#include "tui/text.h"

namespace vorn::calls {
namespace {

constexpr std::string_view kEnd = "<<end>>";

// A pseudo-terminal of a given width; what is written to its terminal side is read back from the other.
class Pty {
 public:
  explicit Pty(int columns) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = 24;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    struct termios raw {};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    err_.emplace(slave_);
  }
  ~Pty() {
    err_.reset();
    out_.reset();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return err_.has_value(); }
  std::ostream& err() { return *err_; }
  // Another stream to the same terminal, as standard output is beside standard error.
  std::ostream& out() {
    if (!out_) out_.emplace(slave_);
    return *out_;
  }
  void Resize(int columns) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = 24;
    ::ioctl(slave_, TIOCSWINSZ, &ws);
  }
  // Everything written since the last call.
  std::string Take() {
    int err = 0;
    WriteFully(slave_, kEnd.data(), kEnd.size(), err);
    std::string got;
    while (got.find(kEnd) == std::string::npos) {
      struct pollfd p {
        master_, POLLIN, 0
      };
      if (::poll(&p, 1, 5000) <= 0) break;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    const size_t end = got.find(kEnd);
    return end == std::string::npos ? "<nothing came back>" + got : got.substr(0, end);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::optional<FdOStream> err_;
  std::optional<FdOStream> out_;
};

// The process a line is drawn for: the real terminal test, TERM as given (nullptr: unset).
ProcessEnv TermIs(const char* term) {
  ProcessEnv p;
  p.isTerminal = IsTerminalDescriptor;
  p.windowSize = WindowSizeOf;
  if (term != nullptr) p.vars.Set("TERM", term);
  return p;
}

TEST(ProgressLine, RewrittenInPlaceAndClearedAtTheEnd) {
  const ProcessEnv process = TermIs("xterm-256color");
  Pty pty(80);
  ASSERT_TRUE(pty.ok());
  {
    ProgressLine progress(process, pty.err(), true);
    ASSERT_TRUE(progress.on());
    progress.Show("page 1 \xC2\xB7 100 items");
    EXPECT_EQ(pty.Take(), "\rpage 1 \xC2\xB7 100 items\x1b[K");
    progress.Show("page 2 \xC2\xB7 200 items");
    EXPECT_EQ(pty.Take(), "\rpage 2 \xC2\xB7 200 items\x1b[K");
  }
  EXPECT_EQ(pty.Take(), "\r\x1b[K");
  EXPECT_TRUE(pty.err().good());
}

// Fitted to the window with three columns free (the "^C" echo and a cursor off the last column), by display width
// (wide characters take two), the window's width read again at each redraw.
TEST(ProgressLine, FitsTheWindowItIsDrawnIn) {
  struct Case {
    int columns;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {80, "page 12 \xC2\xB7 2,400 items", "page 12 \xC2\xB7 2,400 items"},
      {24, "page 12 \xC2\xB7 2,400 items", "page 12 \xC2\xB7 2,400 items"},
      {20, "page 12 \xC2\xB7 2,400 items", "page 12 \xC2\xB7 2,400 \xE2\x80\xA6"},
      {13, "batch \xE5\x85\xAD\xE5\x85\xAD\xE5\x85\xAD done", "batch \xE5\x85\xAD\xE2\x80\xA6"},
      {4, "page 1", "p"},
      {3, "page 1", ""},
  };
  const ProcessEnv process = TermIs("xterm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    Pty pty(80);
    ASSERT_TRUE(pty.ok());
    ProgressLine progress(process, pty.err(), true);
    pty.Resize(c.columns);
    progress.Show(c.text);
    EXPECT_EQ(pty.Take(), "\r" + c.shown + "\x1b[K");
    EXPECT_LE(tui::Width(c.shown) + 2, c.columns - 1) << "no room for the ^C echo";
  }
}

// In a narrow window an id gives way in its middle, so that the state and the time waited after it stay in sight.
TEST(ProgressLine, AnIdGivesWayBeforeWhatFollowsIt) {
  struct Case {
    int width;
    std::string shown;
  };
  const std::string id = "batch_0123456789abcdef";
  const std::string text = "batch " + id + " \xC2\xB7 in_progress \xC2\xB7 12s";
  const Case cases[] = {
      {60, text},
      {40,
       "batch batch_0\xE2\x80\xA6"
       "abcdef \xC2\xB7 in_progress \xC2\xB7 12s"},
      {27, "batch \xE2\x80\xA6 \xC2\xB7 in_progress \xC2\xB7 12s"},
      {20, "batch \xE2\x80\xA6 \xC2\xB7 in_progre\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(ProgressLine::Fitted(text, c.width, id), c.shown);
    EXPECT_LE(tui::Width(c.shown), c.width);
  }
}

// Where the id gone to "…" is not enough, the line with less said takes the place of one cut at its end.
TEST(ProgressLine, ANarrowWindowGetsTheLineWithLessSaid) {
  struct Case {
    int columns;
    std::string shown;
  };
  const std::string full = "batch b_1 \xC2\xB7 in_progress \xC2\xB7 3 of 10 done \xC2\xB7 12s";
  const std::string shorter = "batch b_1 \xC2\xB7 in_progress \xC2\xB7 12s";
  const Case cases[] = {
      {80, full},
      {34, shorter},
      {30, "batch \xE2\x80\xA6 \xC2\xB7 in_progress \xC2\xB7 12s"},
      {24, "batch \xE2\x80\xA6 \xC2\xB7 in_progres\xE2\x80\xA6"},
  };
  const ProcessEnv process = TermIs("xterm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    Pty pty(c.columns);
    ASSERT_TRUE(pty.ok());
    ProgressLine progress(process, pty.err(), true);
    progress.Show(full, "b_1", shorter);
    EXPECT_EQ(pty.Take(), "\r" + c.shown + "\x1b[K");
  }
}

// A window narrowed under a shown line wraps it (the terminal reflows it): the next redraw and the erase at the end
// take it off every row it took, never only the last.
TEST(ProgressLine, AWindowNarrowedUnderTheLineClearsEveryRowItTakes) {
  struct Case {
    int narrowed;
    bool redraw;
    std::string written;
  };
  const std::string line(60, 'x');
  const Case cases[] = {
      {70, false, "\r\x1b[K"},
      {30, false, "\r\x1b[1A\x1b[J"},
      {20, false, "\r\x1b[2A\x1b[J"},
      {30, true, "\r\x1b[1A\x1b[Jpage 2"},
  };
  const ProcessEnv process = TermIs("xterm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.narrowed);
    Pty pty(80);
    ASSERT_TRUE(pty.ok());
    ProgressLine progress(process, pty.err(), true);
    progress.Show(line);
    EXPECT_EQ(pty.Take(), "\r" + line + "\x1b[K");
    pty.Resize(c.narrowed);
    if (c.redraw) {
      progress.Show("page 2");
    } else {
      progress.Clear();
    }
    EXPECT_EQ(pty.Take(), c.written);
  }
}

// The debug log and errors write to the same stream: the row is cleared before their text, a line they leave
// unended is kept, and a flush (after which a writer may write past the stream) clears it too.
TEST(ProgressLine, OtherTextNeverRunsIntoTheLine) {
  const ProcessEnv process = TermIs("xterm");
  Pty pty(80);
  ASSERT_TRUE(pty.ok());
  std::ostream& err = pty.err();
  ProgressLine progress(process, err, true);
  progress.Show("page 1");
  pty.Take();
  err << "[DEBUG] Request: GET /v1/batches\n";
  EXPECT_EQ(pty.Take(), "\r\x1b[K[DEBUG] Request: GET /v1/batches\n");
  err << "more\n";
  EXPECT_EQ(pty.Take(), "more\n");
  progress.Show("page 2");
  EXPECT_EQ(pty.Take(), "\rpage 2\x1b[K");
  err << "Warning: half a line";
  EXPECT_EQ(pty.Take(), "\r\x1b[KWarning: half a line");
  progress.Show("page 3");
  EXPECT_EQ(pty.Take(), "\npage 3\x1b[K");
  err.flush();
  EXPECT_EQ(pty.Take(), "\r\x1b[K");
  err.flush();
  EXPECT_EQ(pty.Take(), "");
  progress.Clear();
  EXPECT_EQ(pty.Take(), "");
  EXPECT_TRUE(err.good());
}

// Items written as they arrive to standard output on the same terminal are kept off the line too; output to
// elsewhere is left alone.
TEST(ProgressLine, OutputToTheSameTerminalNeverRunsIntoTheLine) {
  const ProcessEnv process = TermIs("xterm");
  Pty pty(80);
  ASSERT_TRUE(pty.ok());
  std::ostringstream file;
  {
    ProgressLine progress(process, pty.err(), true, &pty.out());
    progress.Show("page 1");
    EXPECT_EQ(pty.Take(), "\rpage 1\x1b[K");
    pty.out() << "{\"id\": \"b_1\"},";
    EXPECT_EQ(pty.Take(), "\r\x1b[K{\"id\": \"b_1\"},");
    progress.Show("page 2");
    EXPECT_EQ(pty.Take(), "\npage 2\x1b[K");
  }
  EXPECT_EQ(pty.Take(), "\r\x1b[K");
  {
    ProgressLine progress(process, pty.err(), true, &file);
    progress.Show("page 1");
    file << "item\n";
    EXPECT_EQ(pty.Take(), "\rpage 1\x1b[K");
  }
  EXPECT_EQ(file.str(), "item\n");
  EXPECT_TRUE(pty.out().good());
}

TEST(ProgressLine, TheGatewaysControlCharactersAreShownEscaped) {
  const ProcessEnv process = TermIs("xterm");
  Pty pty(200);
  ASSERT_TRUE(pty.ok());
  ProgressLine progress(process, pty.err(), true);
  progress.Show(
      "batch b\x1b]0;owned\x07\x1b[2J\xC2\x9B"
      "1\n2\t3 \xC2\xB7 in_progress");
  EXPECT_EQ(pty.Take(), "\rbatch b\\x1b]0;owned\\a\\x1b[2J\\u009b1\\n2\\t3 \xC2\xB7 in_progress\x1b[K");
}

TEST(ProgressLine, ShownOnlyOnATerminalThatCanShowIt) {
  struct Case {
    const char* term;
    bool wanted;
    bool shows;
  };
  const Case cases[] = {
      {"xterm", true, true}, {"xterm", false, false}, {"dumb", true, false}, {"", true, true}, {nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term != nullptr ? c.term : "(unset)") + (c.wanted ? " wanted" : ""));
    const ProcessEnv process = TermIs(c.term);
    Pty pty(80);
    ASSERT_TRUE(pty.ok());
    std::streambuf* own = pty.err().rdbuf();
    {
      ProgressLine progress(process, pty.err(), c.wanted);
      EXPECT_EQ(progress.on(), c.shows);
      EXPECT_EQ(pty.err().rdbuf() != own, c.shows);
      progress.Show("page 1");
      pty.err() << "text\n";
    }
    EXPECT_EQ(pty.err().rdbuf(), own);
    EXPECT_EQ(pty.Take(), c.shows ? "\rpage 1\x1b[K\r\x1b[Ktext\n" : "text\n");
  }
  // A pipe or a file: no line.
  const ProcessEnv onXterm = TermIs("xterm");
  std::ostringstream file;
  ProgressLine progress(onXterm, file, true);
  EXPECT_FALSE(progress.on());
  progress.Show("page 1");
  EXPECT_EQ(file.str(), "");
}

// A write that failed before the line, or one of the line's own, still shows on the stream afterwards.
TEST(ProgressLine, TheStreamsStateOutlivesTheLine) {
  const ProcessEnv process = TermIs("xterm");
  Pty pty(80);
  ASSERT_TRUE(pty.ok());
  pty.err().setstate(std::ios::failbit);
  {
    ProgressLine progress(process, pty.err(), true);
    EXPECT_TRUE(pty.err().fail());
  }
  EXPECT_TRUE(pty.err().fail());
}

// A number is never cut, nor left against the "…": "bulk 9/3…" would read as 9 of 3.
TEST(ProgressLine, ACutNeverGoesThroughANumber) {
  struct Case {
    std::string text;
    int width;
    std::string shown;
  };
  const Case cases[] = {
      {"bulk 9/30 \xC2\xB7 9 ok", 8, "bulk \xE2\x80\xA6"},
      {"page 2 \xC2\xB7 2,400 items", 13, "page 2 \xC2\xB7 \xE2\x80\xA6"},
      {"page 1 \xC2\xB7 100 items", 13, "page 1 \xC2\xB7 \xE2\x80\xA6"},
      {"page 1 \xC2\xB7 100 items", 16, "page 1 \xC2\xB7 100 it\xE2\x80\xA6"},
      {"2,400 items", 4, "\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.width));
    EXPECT_EQ(ProgressLine::Fitted(c.text, c.width), c.shown);
  }
}

// The bulk, walk and wait lines in parts: a narrow window keeps the counts, then a pause and its reason, then the
// rate, each part first with fewer words; below 20 columns the counts alone; a number is never cut.
TEST(ProgressLine, PartsKeepWhatMattersMostInAnyWindow) {
  const std::string dot = " \xC2\xB7 ";
  const std::vector<LinePart> bulk = {
      {{"bulk 9/30", "9/30"}, kCountsRank},
      {{"9 ok"}, kDetailRank},
      {{"0 failed", ""}, kCountsRank},
      {{"4 in flight"}, kDetailRank},
      {{"3/s"}, kRateRank},
      {{"paused 5s (rate limited)", "rate limited 5s", "paused 5s"}, kPauseRank},
  };
  const std::vector<LinePart> bulkFailing = {
      {{"bulk 9/30", "9/30"}, kCountsRank}, {{"7 ok"}, kDetailRank}, {{"2 failed", "2 failed"}, kCountsRank},
      {{"3/s"}, kRateRank}, {{"paused 5s (rate limited)", "rate limited 5s", "paused 5s"}, kPauseRank},
  };
  const std::vector<LinePart> walk = {
      {{"page 12 \xC2\xB7 2,400 items", "page 12 \xC2\xB7 2,400", "2,400 items"}, kCountsRank}};
  const std::vector<LinePart> wait = {
      {{"batch batch_0123456789"}, kDetailRank},
      {{"in_progress", "in_p\xE2\x80\xA6", ""}, kCountsRank},
      {{"3 of 10 done", "3/10"}, kCountsRank},
      {{"12s"}, kCountsRank},
      {{"rate limited \xC2\xB7 next read in 40s", "rate limited \xC2\xB7 40s", "paused 40s"}, kPauseRank},
  };
  const std::vector<LinePart> waitLongId = {
      {{"batch batch_0123456789abcdef0123456789abcdef"}, kDetailRank, "batch_0123456789abcdef0123456789abcdef"},
      {{"in_progress", "in_p\xE2\x80\xA6", ""}, kCountsRank},
      {{"3 of 10 done", "3/10"}, kCountsRank},
      {{"12s"}, kCountsRank},
  };
  struct Case {
    const std::vector<LinePart>* parts;
    int columns;
    std::string shown;
  };
  const Case cases[] = {
      {&bulk, 100, "bulk 9/30" + dot + "9 ok" + dot + "0 failed" + dot + "4 in flight" + dot + "3/s" + dot +
                       "paused 5s (rate limited)"},
      {&bulk, 30, "bulk 9/30" + dot + "rate limited 5s"},
      {&bulk, 20, "9/30" + dot + "paused 5s"},
      {&bulk, 12, "bulk 9/30"},
      {&bulkFailing, 30, "9/30" + dot + "2 failed" + dot + "paused 5s"},
      {&bulkFailing, 20, "9/30" + dot + "2 failed"},
      {&bulkFailing, 12, "9/30" + dot + "\xE2\x80\xA6"},
      {&walk, 100, "page 12" + dot + "2,400 items"},
      {&walk, 30, "page 12" + dot + "2,400 items"},
      {&walk, 20, "page 12" + dot + "2,400"},
      {&walk, 12, "2,400 it\xE2\x80\xA6"},
      {&wait, 100, "batch batch_0123456789" + dot + "in_progress" + dot + "3 of 10 done" + dot + "12s" + dot +
                       "rate limited" + dot + "next read in 40s"},
      {&wait, 30, "in_progress" + dot + "3/10" + dot + "12s"},
      {&waitLongId, 60,
       "batch batch_01\xE2\x80\xA6" "9abcdef" + dot + "in_progress" + dot + "3 of 10 done" + dot + "12s"},
      {&waitLongId, 42, "batch \xE2\x80\xA6" + dot + "in_progress" + dot + "3/10" + dot + "12s"},
      {&waitLongId, 30, "in_progress" + dot + "3/10" + dot + "12s"},
      {&wait, 20, "3/10" + dot + "12s"},
      {&wait, 22, "in_p\xE2\x80\xA6" + dot + "3/10" + dot + "12s"},
      {&wait, 12, "3/10 \xC2\xB7 \xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ProgressLine::Joined(*c.parts) + " at " + std::to_string(c.columns));
    const std::string shown = ProgressLine::FittedParts(*c.parts, c.columns);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(tui::Width(shown) + 3, c.columns);
  }
}

TEST(GroupThousands, CommasEveryThreeDigits) {
  struct Case {
    uint64_t n;
    std::string_view text;
  };
  constexpr Case cases[] = {{0, "0"},
                            {999, "999"},
                            {1000, "1,000"},
                            {2400, "2,400"},
                            {123456, "123,456"},
                            {1234567, "1,234,567"},
                            {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const Case& c : cases) EXPECT_EQ(GroupThousands(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace vorn::calls

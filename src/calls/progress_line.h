// The progress line of a loop of calls: one line on a terminal's standard error, rewritten after each step and
// gone when the loop ends, that never wraps and never runs into other text written to that terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/process.h"

namespace vorn::calls {

// One part of a progress line, for a window too narrow for all of it: what the part says, from its longest form to
// its shortest, and how much it matters. A form may be empty: the part then says nothing (a count of no failures).
struct LinePart {
  std::vector<std::string> forms;
  int rank = 0;  // kCountsRank: never left out; the higher, the sooner it gives way
  // A part of the longest form (a gateway's id) that gives way in its middle before anything else does.
  std::string id;
};
inline constexpr int kCountsRank = 0;  // the counts
inline constexpr int kPauseRank = 1;   // a pause and its reason, the time left
inline constexpr int kRateRank = 2;    // the rate
inline constexpr int kDetailRank = 3;  // the rest (calls in flight, the job's name)
// Below this many columns a line shows its counts alone.
inline constexpr int kCountsAloneColumns = 20;

// Usage, for the scope of a loop:
//   ProgressLine progress(flagutil::ProcessOf(cmd), target.Err(), !dryRun && !output::IsAgentMode(run), &target.Out());
//   for (…) { …; progress.Show(Format("page %d · %s items", page, GroupThousands(items))); }
//   progress.Clear();   // also on destruction
//
// It shows only where err is a terminal that draws (the process's terminal rule: TERM is not "dumb"), and only
// when the caller wants it (not in agent mode). The text is the caller's; its control characters are shown escaped
// (it may hold a gateway's id), and it is fitted to the window's width, read again at each redraw, with room left for
// the terminal's "^C" echo; never wrapped. A line that a narrowed window wrapped is cleared from every row it takes.
// While the line lives, err's buffer (and out's, when out writes to the same terminal) is replaced by one that
// clears the line before any other text written to the stream (the debug log, warnings, errors, items written as
// they arrive) and before each flush (output::WriteNow writes past the buffer right after one); the line comes back
// at the next Show, on a row of its own. The streams' own buffers and states are given back at the end.
class ProgressLine {
 public:
  ProgressLine(const ProcessEnv& process, std::ostream& err, bool wanted, std::ostream* out = nullptr);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Whether the line is shown at all.
  bool on() const { return errFilter_ != nullptr; }
  // Draws text in place of the line shown before; id, a part of text, is what gives way first in a narrow window,
  // then, where even so text would be cut, shorter (the line with less said, the id in it too) takes its place.
  void Show(std::string_view text, std::string_view id = {}, std::string_view shorter = {});
  // Draws the parts, joined by " · ", as the window's width lets them (FittedParts).
  void Show(std::span<const LinePart> parts);
  // Takes the line off the screen; the next Show draws it again.
  void Clear();

  // Whether a line can be shown on err: a terminal that draws.
  static bool CanShow(std::ostream& err, const ProcessEnv& process);
  // The text as one line fits width cells: control characters (newline and tab too) escaped, id (the first place
  // text holds it) shortened in its middle, down to "…" alone, then the text cut at its end with "…".
  // *whole, when asked for, says whether the text but its id fitted, uncut.
  // A cut never goes through a number, nor leaves one against the "…" (where "9/3…" would read as another): the
  // number goes whole.
  static std::string Fitted(std::string_view text, int width, std::string_view id = {}, bool* whole = nullptr);
  // The parts joined by " · " in a window of columns, the line's free columns left: an id shortens in its middle
  // first, down to "…" alone; then each part takes its second form, the least that matters first; then, rank by rank from the one that matters least, each part takes
  // its further forms and then gives way, but the counts, which never do. Below kCountsAloneColumns the counts alone
  // are shown. What still does not fit is cut at its end, as Fitted cuts.
  static std::string FittedParts(std::span<const LinePart> parts, int columns);
  // The text the parts say in a wide window.
  static std::string Joined(std::span<const LinePart> parts);

 private:
  class Filter;
  bool Erase();
  bool Put(std::string_view text);
  // Draws the line as made for the window's columns by fit.
  void Draw(const std::function<std::string(int columns)>& fit);
  static void Swap(std::ostream& stream, std::streambuf* buf);

  std::ostream& err_;
  std::ostream* out_ = nullptr;  // set when it writes to err's terminal
  std::unique_ptr<Filter> errFilter_;
  std::unique_ptr<Filter> outFilter_;
  std::streambuf* errOwn_ = nullptr;
  std::streambuf* outOwn_ = nullptr;
  int fd_ = -1;
  std::function<std::optional<WindowSize>(int fd)> windowSize_;  // the process's: asked at each redraw
  bool visible_ = false;
  int cells_ = 0;            // the width of the line shown
  bool atLineStart_ = true;  // the last byte another writer put on the terminal was a newline
};

// n with its thousands grouped by commas: 2400 is "2,400".
std::string GroupThousands(uint64_t n);

}  // namespace vorn::calls

// Turns successive views into the bytes that repaint only the lines that changed, either on the
// alternate screen (absolute positions) or inline below the cursor (relative moves).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::tui {

// How a terminal that rewraps its lines when it gets narrower (tmux and VTE do; the cursor stays with its line) lays
// out one line drawn earlier, now that it is width cells wide: a character too wide for what is left of a row starts
// the next one. A width of 0 or less means unknown, and the line keeps its one row.
size_t RewrappedRows(std::string_view line, int width);
// The row of the rewrapped line that a cursor left at column col of it is on (0 for the first).
size_t RewrappedCursorRow(std::string_view line, int width, int col);

class Renderer {
 public:
  explicit Renderer(bool altScreen) : altScreen_(altScreen) {}

  // The terminal's size; lines are cut to the width and a view taller than the height keeps
  // its last rows. 0 means unknown (no cutting). A change repaints everything on next Render.
  void SetSize(int width, int height);

  // The bytes that turn the screen showing the previous view into one showing view; empty when
  // nothing changed. Each changed line is rewritten whole: on the alternate screen the rest of its row erased after
  // it, inline the row erased before it. Inline, after a change of size the whole frame is erased and drawn anew.
  std::string Render(std::string_view view);

  // The next Render repaints every line (after a resize, a resume or a clear).
  void Invalidate() { invalid_ = true; }
  // Bytes that clear the screen (alternate) or the frame (inline), and forget what was drawn.
  std::string Clear();
  // Bytes to write after the last frame: inline, a line break below the frame so that later
  // output starts on a fresh line; nothing on the alternate screen.
  std::string Finish();

 private:
  std::vector<std::string> Layout(std::string_view view) const;
  // Inline: how many rows up the first row of the frame on the screen is from the cursor, and how many rows of it
  // are below the cursor, as the terminal has rewrapped it for its present width.
  size_t RowsAboveCursor() const;
  size_t RowsBelowCursor() const;
  // Inline: the bytes that take the cursor to the first row of the frame and erase every row of it (and whatever is
  // below it).
  std::string EraseFrame() const;
  // The cursor's column once line is written from the start of a row.
  int CursorAfter(std::string_view line) const;

  bool altScreen_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::string> lines_;  // what is on the screen, as drawn (the terminal may have rewrapped it since)
  bool invalid_ = true;
  bool drawnOnce_ = false;  // a frame is on the screen (inline: the cursor is on its last line)
  int cursorCol_ = 0;       // inline: the cursor's column on that line
};

}  // namespace vorn::tui

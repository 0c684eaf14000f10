// Line-diffing renderer: compares a view with the previous one line by line and rewrites only the
// lines that differ.
#include "tui/renderer.h"

#include <algorithm>

#include "tui/text.h"

namespace vorn::tui {

namespace {

std::string MoveTo(size_t row) { return "\x1b[" + std::to_string(row + 1) + ";1H"; }

// The cell just past the end of each row of line once the terminal has rewrapped it at width, counted from the
// line's start; the last is the line's whole width.
std::vector<int> RewrappedRowEnds(std::string_view line, int width) {
  std::vector<int> ends;
  int col = 0;
  int cells = 0;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b') {
      i += EscapeLength(line, i);
      continue;
    }
    const int w = RuneWidth(DecodeRune(line, i));
    if (w <= 0) continue;
    if (width > 0 && col > 0 && col + w > width) {
      ends.push_back(cells);
      col = 0;
    }
    col += w;
    cells += w;
  }
  ends.push_back(cells);
  return ends;
}

// Rewrites the row the cursor is on with line. The row is erased whole first rather than after the line: tmux keeps
// the cells an erase to the end of a row clears as part of the line, and rewraps them with it when it gets narrower,
// so a line written over a longer one would take the rows of the longer one.
std::string InlineLine(std::string_view line) { return "\r\x1b[2K" + std::string(line); }

// line without the plain spaces that pad it at its end. Inline, each row is erased before its line is written, which
// shows the same; and the terminal keeps the spaces as cells of the line, which would make it rewrap into
// more rows, and push more of the screen into its history, when the terminal gets narrower. Spaces styled by
// anything but a reset (a background, an underline) are kept.
std::string WithoutPadding(std::string line) {
  size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  if (end == line.size()) return line;
  const size_t esc = line.rfind('\x1b', end);
  if (esc != std::string::npos) {
    const std::string_view last = std::string_view(line).substr(esc, EscapeLength(line, esc));
    if (last != "\x1b[0m" && last != "\x1b[m") return line;
  }
  line.resize(end);
  return line;
}

}  // namespace

size_t RewrappedRows(std::string_view line, int width) { return RewrappedRowEnds(line, width).size(); }

size_t RewrappedCursorRow(std::string_view line, int width, int col) {
  // The cursor stays with the cell it was on: it is on the first row that ends after that cell, and on the last row
  // when it was past the line's end.
  std::vector<int> ends = RewrappedRowEnds(line, width);
  size_t row = 0;
  while (row + 1 < ends.size() && col >= ends[row]) ++row;
  return row;
}

void Renderer::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  invalid_ = true;
}

std::vector<std::string> Renderer::Layout(std::string_view view) const {
  std::vector<std::string> lines = SplitLines(view);
  for (auto& l : lines) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // A line wider than the screen would wrap and throw every later row off.
    if (width_ > 0 && Width(l) > width_) l = CutToWidth(l, width_);
    if (!altScreen_) l = WithoutPadding(std::move(l));
  }
  if (height_ > 0 && lines.size() > static_cast<size_t>(height_)) {
    lines.erase(lines.begin(), lines.end() - height_);
  }
  return lines;
}

size_t Renderer::RowsAboveCursor() const {
  if (lines_.empty()) return 0;
  size_t up = 0;
  for (size_t i = 0; i + 1 < lines_.size(); ++i) up += RewrappedRows(lines_[i], width_);
  return up + RewrappedCursorRow(lines_.back(), width_, cursorCol_);
}

size_t Renderer::RowsBelowCursor() const {
  if (lines_.empty()) return 0;
  return RewrappedRows(lines_.back(), width_) - 1 - RewrappedCursorRow(lines_.back(), width_, cursorCol_);
}

std::string Renderer::EraseFrame() const {
  const size_t up = RowsAboveCursor();
  const size_t rows = up + 1 + RowsBelowCursor();
  std::string out;
  if (up > 0) out += "\x1b[" + std::to_string(up) + "A";
  // The first row is erased on its own and the rest from the row below it down: erasing to the end of the screen
  // from its top left corner makes tmux scroll the screen into its history instead, where the frame would stay.
  out += "\r\x1b[2K";
  if (rows > 1) out += "\x1b[B\x1b[J\x1b[A";
  return out;
}

int Renderer::CursorAfter(std::string_view line) const {
  int w = Width(line);
  // A line as wide as the terminal leaves the cursor on its last cell, waiting to wrap.
  return width_ > 0 ? std::min(w, width_ - 1) : w;
}

std::string Renderer::Render(std::string_view view) {
  std::vector<std::string> lines = Layout(view);
  if (!invalid_ && drawnOnce_ && lines == lines_) return {};
  std::string out;
  size_t old = lines_.size();
  if (!altScreen_ && drawnOnce_ && invalid_ && old > 0) {
    // The terminal changed its size, and rewrapped the frame if it got narrower: the frame may now start higher up
    // and end further down than its lines say. All of it is erased and the new frame written in its place.
    out += EraseFrame();
    // Every row from here down is blank now, those the frame scrolls into view too.
    for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\r\n" : "\r") + lines[i];
    cursorCol_ = lines.empty() ? 0 : CursorAfter(lines.back());
    lines_ = std::move(lines);
    invalid_ = false;
    return out;
  }
  if (altScreen_) {
    if (invalid_) {
      out += "\x1b[H\x1b[2J";
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty()) out += MoveTo(i) + lines[i];
      }
    } else {
      for (size_t i = 0; i < lines.size() || i < old; ++i) {
        if (i >= lines.size()) {
          out += MoveTo(i) + "\x1b[2K";
        } else if (i >= old || lines[i] != lines_[i]) {
          out += MoveTo(i) + lines[i] + "\x1b[K";
        }
      }
    }
  } else {
    if (drawnOnce_ && old > 1) out += "\x1b[" + std::to_string(old - 1) + "A";
    for (size_t i = 0; i < lines.size(); ++i) {
      // Down within the old frame without scrolling; below it, a line break makes the row.
      if (i > 0) {
        const bool down = drawnOnce_ && i < old;
        out += down ? "\x1b[B" : "\r\n";
        if (!down) cursorCol_ = 0;
      }
      if (invalid_ || !drawnOnce_ || i >= old || lines[i] != lines_[i]) {
        out += InlineLine(lines[i]);
        cursorCol_ = CursorAfter(lines[i]);
      }
    }
    if (drawnOnce_ && lines.size() < old) {
      out += "\x1b[B\r\x1b[J\x1b[A";
      cursorCol_ = 0;
    }
  }
  lines_ = std::move(lines);
  invalid_ = false;
  drawnOnce_ = true;
  return out;
}

std::string Renderer::Clear() {
  std::string out;
  if (altScreen_) {
    out = "\x1b[H\x1b[2J";
    lines_.clear();
    invalid_ = false;
    drawnOnce_ = true;
    return out;
  }
  if (drawnOnce_) out += EraseFrame();
  lines_.clear();
  cursorCol_ = 0;
  drawnOnce_ = false;
  invalid_ = false;
  return out;
}

std::string Renderer::Finish() {
  if (altScreen_ || !drawnOnce_) return {};
  drawnOnce_ = false;
  cursorCol_ = 0;
  return "\r\n";
}

}  // namespace vorn::tui

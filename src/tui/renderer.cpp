// Line-diffing renderer: compares a view with the previous one line by line and rewrites only the
// lines that differ.
#include "tui/renderer.h"

#include <algorithm>

#include "tui/text.h"

namespace vorn::tui {

namespace {

std::string MoveTo(size_t row) { return "\x1b[" + std::to_string(row + 1) + ";1H"; }

}  // namespace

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
  }
  if (height_ > 0 && lines.size() > static_cast<size_t>(height_)) {
    lines.erase(lines.begin(), lines.end() - height_);
  }
  return lines;
}

size_t Renderer::RowsAboveCursor() const {
  if (lines_.empty()) return 0;
  // A line drawn wider than the terminal now is takes as many rows as the terminal's rewrapping gives it.
  auto rows = [this](int w) -> size_t {
    return width_ > 0 && w > width_ ? static_cast<size_t>((w + width_ - 1) / width_) : 1;
  };
  size_t up = 0;
  for (size_t i = 0; i + 1 < lines_.size(); ++i) up += rows(Width(lines_[i]));
  if (width_ > 0) up += std::min(static_cast<size_t>(cursorCol_ / width_), rows(Width(lines_.back())) - 1);
  return up;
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
  if (!altScreen_ && drawnOnce_ && old > 0 && RowsAboveCursor() > old - 1) {
    // The terminal got narrower than the frame and rewrapped it: the frame now starts higher up and ends further
    // down than its lines say. All of it is erased and the new frame written in its place.
    out += "\x1b[" + std::to_string(RowsAboveCursor()) + "A\r\x1b[J";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += "\r\n";
      out += "\r" + lines[i] + "\x1b[K";
    }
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
        out += "\r" + lines[i] + "\x1b[K";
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
  if (drawnOnce_) {
    if (size_t up = RowsAboveCursor(); up > 0) out += "\x1b[" + std::to_string(up) + "A";
    out += "\r\x1b[J";
  }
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

// Line-diffing renderer: compares a view with the previous one line by line and rewrites only the
// lines that differ.
#include "tui/renderer.h"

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

std::string Renderer::Render(std::string_view view) {
  std::vector<std::string> lines = Layout(view);
  if (!invalid_ && drawnOnce_ && lines == lines_) return {};
  std::string out;
  size_t old = lines_.size();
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
      if (i > 0) out += (drawnOnce_ && i < old) ? "\x1b[B" : "\r\n";
      if (invalid_ || !drawnOnce_ || i >= old || lines[i] != lines_[i]) out += "\r" + lines[i] + "\x1b[K";
    }
    if (drawnOnce_ && lines.size() < old) out += "\x1b[B\r\x1b[J\x1b[A";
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
    if (lines_.size() > 1) out += "\x1b[" + std::to_string(lines_.size() - 1) + "A";
    out += "\r\x1b[J";
  }
  lines_.clear();
  drawnOnce_ = false;
  invalid_ = false;
  return out;
}

std::string Renderer::Finish() {
  if (altScreen_ || !drawnOnce_) return {};
  drawnOnce_ = false;
  return "\r\n";
}

}  // namespace vorn::tui

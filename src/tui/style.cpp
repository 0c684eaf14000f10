// Terminal styles rendered as SGR sequences, with colour reduction for terminals that show fewer
// colours than a style names.
#include "tui/style.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "base/colorenv.h"
#include "base/strings.h"
#include "tui/text.h"

namespace vorn::tui {

namespace {

// The colours the process's terminal shows: detected once a run, read by every style rendered.
std::atomic<ColorProfile> gProfile{ColorProfile::kTrueColor};

struct Rgb {
  int r, g, b;
};

// The usual xterm values of the basic sixteen; reduction picks the nearest of them.
constexpr std::array<Rgb, 16> kBasic = {{{0, 0, 0},
                                         {205, 0, 0},
                                         {0, 205, 0},
                                         {205, 205, 0},
                                         {0, 0, 238},
                                         {205, 0, 205},
                                         {0, 205, 205},
                                         {229, 229, 229},
                                         {127, 127, 127},
                                         {255, 0, 0},
                                         {0, 255, 0},
                                         {255, 255, 0},
                                         {92, 92, 255},
                                         {255, 0, 255},
                                         {0, 255, 255},
                                         {255, 255, 255}}};
// The steps are uneven: 95 from the first level to the second, then 40 each.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Colours are compared as a person sees them: in CIE L*a*b* (D65), where equal distances look about equally
// different. Plain RGB distance would show the theme's light red as grey and its green as cyan on a
// sixteen-colour terminal, since their channels sit closer to those.
struct Lab {
  double l, a, b;
};

Lab ToLab(Rgb c) {
  // Undoes the sRGB gamma curve, since the matrix below holds only for linear light.
  auto linear = [](int v) {
    double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  // Dividing by the white point brings x, y and z to about 1 for white, so greys end up with a and
  // b near 0.
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) {
    constexpr double kDelta = 6.0 / 29.0;
    // The straight piece replaces the cube root near 0, where that gets too steep. Black gives
    // 4/29, which makes its lightness 116 * 4/29 - 16 = 0.
    return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
  };
  double fx = f(x), fy = f(y), fz = f(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The squared distance. It is only compared with others of its kind, and leaving out the root does
// not change their order.
double Distance(const Lab& p, const Lab& q) {
  double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

// Takes an index from 0 to 255: the basic sixteen, then the cube, then the grey ramp. For 196, i
// is 180, so the steps are 180 / 36 = 5, 30 % 6 = 0 and 180 % 6 = 0, which is {255, 0, 0}.
Rgb PaletteRgb(int index) {
  if (index < 16) return kBasic[static_cast<size_t>(index)];
  if (index < 232) {
    int i = index - 16;
    return {kCubeLevels[static_cast<size_t>(i / 36)], kCubeLevels[static_cast<size_t>(i / 6 % 6)],
            kCubeLevels[static_cast<size_t>(i % 6)]};
  }
  // The ramp runs from 8 at index 232 to 238 at index 255, without pure black or white.
  int v = 8 + 10 * (index - 232);
  return {v, v, v};
}

// The index of the nearest cube level for a channel. The first two limits lie about midway between
// 0, 95 and 135; from there the levels are 40 apart and a division does it: 200 gives 165 / 40 =
// 4, the level 215.
int CubeStep(int v) {
  if (v < 48) return 0;
  if (v < 115) return 1;
  return (v - 35) / 40;
}

// The nearer of the two candidates of the 256-colour palette: the 6×6×6 cube entry of each channel's
// nearest level, and the grey ramp entry of the mean.
int To256(Rgb c) {
  int ri = CubeStep(c.r), gi = CubeStep(c.g), bi = CubeStep(c.b);
  int cube = 16 + 36 * ri + 6 * gi + bi;
  int avg = (c.r + c.g + c.b) / 3;
  // Means above 238 are held at the last step, as 255 would otherwise give step 25 and index 257,
  // past the palette's end.
  int greyStep = avg > 238 ? 23 : std::max(0, (avg - 3) / 10);
  int grey = 232 + greyStep;
  Lab lab = ToLab(c);
  // A tie goes to the cube. For {128, 128, 128} the cube offers 135 in each channel, while the
  // ramp's step 12 is exactly 128, so the result is 244.
  return Distance(lab, ToLab(PaletteRgb(grey))) < Distance(lab, ToLab(PaletteRgb(cube))) ? grey : cube;
}

int To16(Rgb c) {
  // The sixteen conversions are done once, on the first call, and kept for later ones.
  static const std::array<Lab, 16> kBasicLab = [] {
    std::array<Lab, 16> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = ToLab(kBasic[i]);
    return out;
  }();
  Lab lab = ToLab(c);
  size_t best = 0;
  for (size_t i = 1; i < kBasicLab.size(); ++i) {
    // Strictly less, so the lowest index wins among equally near colours.
    if (Distance(lab, kBasicLab[i]) < Distance(lab, kBasicLab[best])) best = i;
  }
  return static_cast<int>(best);
}

// The SGR code of a basic colour with an index from 0 to 15. The upper eight have a range of their
// own: index 9 is 90 + 1 = 91 as a foreground and 101 as a background.
std::string Basic(int index, bool background) {
  int base = background ? (index < 8 ? 40 : 100) : (index < 8 ? 30 : 90);
  return std::to_string(base + index % 8);
}

constexpr std::string_view kReset = "\x1b[0m";

// A style that one line of a block leaves open is closed at the line's end and opened again on the next line, so
// that it covers all of its text and nothing the block draws between the lines (padding, the next line's border).
void CarryOpenStyles(std::vector<std::string>& lines) {
  std::string open;  // the SGR sequences in force since the last reset
  for (std::string& line : lines) {
    // Copied before the scan changes open, because the line must start with what the lines before
    // it left in force. If the first line is ESC[1m and "ab" and the second is "cd", the first
    // gains a reset at its end and the second gains ESC[1m in front and a reset behind.
    const std::string carried = open;
    for (size_t i = 0; i < line.size();) {
      if (line[i] != '\x1b') {
        ++i;
        continue;
      }
      const size_t n = EscapeLength(line, i);
      const std::string_view seq = std::string_view(line).substr(i, n);
      if (seq.size() >= 3 && seq[1] == '[' && seq.back() == 'm') {
        const std::string_view params = seq.substr(2, seq.size() - 3);
        if (params.empty() || params == "0") {
          open.clear();
        } else if (params.starts_with("0;")) {
          // A leading 0 resets before the rest applies, so this sequence replaces all that was
          // gathered.
          open = seq;
        } else {
          // Others are gathered in order, and replaying them in that order gives the same state,
          // even when a later one switches off part of an earlier one.
          open += seq;
        }
      }
      i += n;
    }
    if (!carried.empty()) line.insert(0, carried);
    if (!open.empty()) line += kReset;
  }
}

}  // namespace

void SetColorProfile(ColorProfile profile) { gProfile.store(profile); }
ColorProfile GetColorProfile() { return gProfile.load(); }

ColorProfile DetectColorProfile(const Variables& vars) {
  // The variables' refusal of colour is settled first, whatever the terminal can show.
  if (ReadColorVariables(vars) == ColorVariables::kNoColor) return ColorProfile::kNoColor;
  return ProfileFromTerminal(vars.Get("TERM"), vars.Get("COLORTERM"));
}

ColorProfile ProfileFromTerminal(std::string_view term, std::string_view colorterm) {
  // A dumb terminal shows no sequence at all, whatever COLORTERM it inherited from the terminal it runs in.
  if (IsDumbTerminalName(term)) return ColorProfile::kNoColor;
  // Tested before the empty TERM below, so COLORTERM alone is enough for true colour.
  if (colorterm == "truecolor" || colorterm == "24bit") return ColorProfile::kTrueColor;
  if (term.empty()) return ColorProfile::kNoColor;
  if (term.find("256color") != std::string_view::npos) return ColorProfile::kAnsi256;
  return ColorProfile::kAnsi16;
}

Color Color::Hex(std::string_view hex) {
  Color c;
  if (hex.empty() || hex[0] != '#') return c;
  hex.remove_prefix(1);
  int v[6];
  // Checked before the loop, which would otherwise write past the six entries of v.
  if (hex.size() != 3 && hex.size() != 6) return c;
  for (size_t i = 0; i < hex.size(); ++i) {
    v[i] = HexValue(hex[i]);
    if (v[i] < 0) return c;
  }
  // Each short digit stands for itself doubled: f is 15 * 17 = 255, the same as ff.
  if (hex.size() == 3)
    return Rgb(static_cast<uint8_t>(v[0] * 17), static_cast<uint8_t>(v[1] * 17), static_cast<uint8_t>(v[2] * 17));
  return Rgb(static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
             static_cast<uint8_t>(v[4] * 16 + v[5]));
}

Color Color::Ansi(int index) {
  Color c;
  // Checked before the cast to uint8_t, which would turn 256 into 0.
  if (index < 0 || index > 255) return c;
  c.kind_ = Kind::kIndex;
  c.index_ = static_cast<uint8_t>(index);
  return c;
}

Color Color::Rgb(uint8_t r, uint8_t g, uint8_t b) {
  Color c;
  c.kind_ = Kind::kRgb;
  c.r_ = r, c.g_ = g, c.b_ = b;
  return c;
}

// Gives bare parameters without the ESC[ and the closing m, so that Opening can join several into
// one sequence. An empty result means there is nothing to set.
std::string Color::SgrParams(bool background, ColorProfile profile) const {
  if (kind_ == Kind::kNone || profile == ColorProfile::kNoColor) return {};
  std::string lead = background ? "48;" : "38;";
  if (kind_ == Kind::kRgb) {
    // Within Color the plain name Rgb finds the static function, so the struct has to be
    // qualified.
    tui::Rgb rgb{r_, g_, b_};
    switch (profile) {
      case ColorProfile::kTrueColor:
        return lead + "2;" + std::to_string(r_) + ";" + std::to_string(g_) + ";" + std::to_string(b_);
      case ColorProfile::kAnsi256:
        return lead + "5;" + std::to_string(To256(rgb));
      default:
        return Basic(To16(rgb), background);
    }
  }
  // The basic sixteen keep their short codes in every profile that gets this far, and need no
  // search for a nearest colour.
  if (index_ < 16) return Basic(index_, background);
  // Index 196 is {255, 0, 0}, the same as basic colour 9, so as a foreground it becomes 91.
  if (profile == ColorProfile::kAnsi16) return Basic(To16(PaletteRgb(index_)), background);
  return lead + "5;" + std::to_string(index_);
}

BorderSet NormalBorder() { return {"─", "─", "│", "│", "┌", "┐", "└", "┘"}; }
BorderSet ThickBorder() { return {"━", "━", "┃", "┃", "┏", "┓", "┗", "┛"}; }
// Spaces take up the same cells as a visible border, so changing from one to the other does not
// move the text.
BorderSet HiddenBorder() { return {" ", " ", " ", " ", " ", " ", " ", " "}; }

// Every setter changes a copy and leaves the style it is called on as it was, so one base style
// can serve many variants.
#define VORN_STYLE_SETTER(Name, Type, member) \
  Style Style::Name(Type v) const {           \
    Style s = *this;                          \
    s.member = v;                             \
    return s;                                 \
  }
VORN_STYLE_SETTER(Foreground, Color, fg_)
VORN_STYLE_SETTER(Background, Color, bg_)
VORN_STYLE_SETTER(BorderForeground, Color, borderFg_)
VORN_STYLE_SETTER(Bold, bool, bold_)
VORN_STYLE_SETTER(Faint, bool, faint_)
VORN_STYLE_SETTER(Italic, bool, italic_)
VORN_STYLE_SETTER(Underline, bool, underline_)
VORN_STYLE_SETTER(Reverse, bool, reverse_)
VORN_STYLE_SETTER(PaddingLeft, int, padLeft_)
VORN_STYLE_SETTER(PaddingRight, int, padRight_)
#undef VORN_STYLE_SETTER

Style Style::Width(int cells) const {
  Style s = *this;
  s.width_ = std::max(0, cells);
  return s;
}

Style Style::Padding(int top, int right, int bottom, int left) const {
  Style s = *this;
  s.padTop_ = top, s.padRight_ = right, s.padBottom_ = bottom, s.padLeft_ = left;
  return s;
}

Style Style::Border(BorderSet set, bool top, bool right, bool bottom, bool left) const {
  Style s = *this;
  s.border_ = set;
  s.borderTop_ = top, s.borderRight_ = right, s.borderBottom_ = bottom, s.borderLeft_ = left;
  return s;
}

Style Style::SetString(std::string text) const {
  Style s = *this;
  s.value_ = std::move(text);
  return s;
}

int Style::HorizontalFrameSize() const { return padLeft_ + padRight_ + (borderLeft_ ? 1 : 0) + (borderRight_ ? 1 : 0); }

// One sequence for all attributes and colours: bold with foreground index 196 gives
// ESC[1;38;5;196m on a 256-colour terminal. Empty when nothing is set, which Render takes as a
// sign to add no reset either.
std::string Style::Opening(ColorProfile profile) const {
  std::string params;
  auto add = [&](std::string_view p) {
    if (p.empty()) return;
    if (!params.empty()) params += ';';
    params.append(p);
  };
  if (bold_) add("1");
  if (faint_) add("2");
  if (italic_) add("3");
  if (underline_) add("4");
  if (reverse_) add("7");
  add(fg_.SgrParams(false, profile));
  add(bg_.SgrParams(true, profile));
  if (params.empty()) return {};
  return "\x1b[" + params + "m";
}

std::string Style::Render(std::string_view text) const { return Render(text, GetColorProfile()); }

std::string Style::Render(std::string_view text, ColorProfile profile) const {
  // A background makes a block too, since its colour has to fill the shorter lines up to the
  // longest.
  bool block = width_ > 0 || padTop_ > 0 || padRight_ > 0 || padBottom_ > 0 || padLeft_ > 0 || borderTop_ ||
               borderRight_ || borderBottom_ || borderLeft_ || bg_.IsSet();
  std::string open = Opening(profile);
  if (!block && open.empty()) return std::string(text);

  std::string body(text);
  int contentWidth = 0;
  if (width_ > 0) {
    // The set width includes padding and side borders: 20 cells with one of each on both sides
    // leave 16 for text. A frame wider than the set width still leaves one cell, and the rows then
    // come out wider than asked.
    contentWidth = std::max(1, width_ - HorizontalFrameSize());
    body = Wrap(body, contentWidth);
  }
  std::vector<std::string> lines = SplitLines(body);
  // Has to follow the wrapping, which can break a line in the middle of a styled stretch.
  CarryOpenStyles(lines);
  if (width_ == 0) {
    for (const auto& l : lines) contentWidth = std::max(contentWidth, tui::Width(l));
  }

  std::string bgOpen;
  if (bg_.IsSet()) {
    std::string p = bg_.SgrParams(true, profile);
    if (!p.empty()) bgOpen = "\x1b[" + p + "m";
  }
  auto blank = [&](int n) -> std::string {
    if (n <= 0) return {};
    std::string spaces(static_cast<size_t>(n), ' ');
    // Padding carries its own background and reset, because the reset after the text has ended the
    // style by then.
    return bgOpen.empty() ? spaces : bgOpen + spaces + std::string(kReset);
  };
  auto styled = [&](const std::string& line) -> std::string {
    if (line.empty() || open.empty()) return line;
    return open + line + std::string(kReset);
  };

  if (!block) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += '\n';
      out += styled(lines[i]);
    }
    return out;
  }

  int inner = padLeft_ + contentWidth + padRight_;
  std::vector<std::string> rows;
  for (int i = 0; i < padTop_; ++i) rows.push_back(blank(inner));
  for (const auto& l : lines) {
    // The filling stays outside styled, so an underline or reverse covers the text alone. All four
    // parts together make inner cells, which the border rows rely on to line up.
    rows.push_back(blank(padLeft_) + styled(l) + blank(contentWidth - tui::Width(l)) + blank(padRight_));
  }
  for (int i = 0; i < padBottom_; ++i) rows.push_back(blank(inner));

  std::string borderOpen;
  if (borderFg_.IsSet()) {
    std::string p = borderFg_.SgrParams(false, profile);
    if (!p.empty()) borderOpen = "\x1b[" + p + "m";
  }
  auto edge = [&](std::string_view glyph, int n) -> std::string {
    // A missing glyph becomes a space, so the row keeps its width.
    std::string s = Repeat(glyph.empty() ? std::string_view(" ") : glyph, n);
    return borderOpen.empty() ? s : borderOpen + s + std::string(kReset);
  };

  std::string out;
  auto emit = [&](const std::string& row) {
    out += row;
    out += '\n';
  };
  if (borderTop_) {
    std::string row;
    // A corner is drawn only when the side it joins is drawn too; without it the edge is as wide
    // as the rows below.
    if (borderLeft_) row += edge(border_.topLeft, 1);
    row += edge(border_.top, inner);
    if (borderRight_) row += edge(border_.topRight, 1);
    emit(row);
  }
  for (const auto& r : rows) {
    std::string row;
    if (borderLeft_) row += edge(border_.left, 1);
    row += r;
    if (borderRight_) row += edge(border_.right, 1);
    emit(row);
  }
  if (borderBottom_) {
    std::string row;
    if (borderLeft_) row += edge(border_.bottomLeft, 1);
    row += edge(border_.bottom, inner);
    if (borderRight_) row += edge(border_.bottomRight, 1);
    emit(row);
  }
  out.pop_back();  // rows are joined, not terminated
  return out;
}

}  // namespace vorn::tui

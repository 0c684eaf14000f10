// The line-diffing renderer: the bytes each frame of a sequence writes, on the alternate screen
// and inline.
#include "tui/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::tui {
namespace {

struct Frame {
  std::string view;
  std::string want;
};

TEST(RendererTest, AlternateScreenRewritesChangedLinesOnly) {
  const Frame kFrames[] = {
      {"a\nb\nc", "\x1b[H\x1b[2J\x1b[1;1Ha\x1b[2;1Hb\x1b[3;1Hc"},
      {"a\nB\nc", "\x1b[2;1HB\x1b[K"},
      {"a\nB\nc", ""},
      {"a", "\x1b[2;1H\x1b[2K\x1b[3;1H\x1b[2K"},
      {"a\n\nz", "\x1b[2;1H\x1b[K\x1b[3;1Hz\x1b[K"},
  };
  Renderer r(true);
  for (const auto& f : kFrames) EXPECT_EQ(r.Render(f.view), f.want) << f.view;
  EXPECT_EQ(r.Finish(), "");
}

TEST(RendererTest, InlineMovesRelativeToTheFrame) {
  const Frame kFrames[] = {
      {"x\ny", "\rx\x1b[K\r\n\ry\x1b[K"},
      {"x\nz\nw", "\x1b[1A\x1b[B\rz\x1b[K\r\n\rw\x1b[K"},
      {"x", "\x1b[2A\x1b[B\r\x1b[J\x1b[A"},
      {"x", ""},
  };
  Renderer r(false);
  for (const auto& f : kFrames) EXPECT_EQ(r.Render(f.view), f.want) << f.view;
  EXPECT_EQ(r.Finish(), "\r\n");
  EXPECT_EQ(r.Finish(), "");
}

TEST(RendererTest, SizeCutsAndRepaints) {
  Renderer r(true);
  r.SetSize(3, 2);
  // Too wide: cut to the width; too tall: the last rows stay.
  EXPECT_EQ(r.Render("1\nabcdef\n\x1b[1mxyzw\x1b[0m"), "\x1b[H\x1b[2J\x1b[1;1Habc\x1b[2;1H\x1b[1mxyz\x1b[0m");
  r.SetSize(3, 2);
  EXPECT_EQ(r.Render("1\nabcdef\n\x1b[1mxyzw\x1b[0m"), "");
  r.SetSize(4, 2);
  EXPECT_EQ(r.Render("1\nabcdef\n\x1b[1mxyzw\x1b[0m"), "\x1b[H\x1b[2J\x1b[1;1Habcd\x1b[2;1H\x1b[1mxyzw\x1b[0m");
}

// A terminal made narrower rewraps what is on it: a line drawn wider than the new width takes more rows, so the
// frame starts higher up than its count of lines says. All of it is erased before the frame is drawn again.
TEST(RendererTest, InlineNarrowerTerminalErasesTheRewrappedFrame) {
  struct Case {
    const char* name;
    std::vector<std::string> frames;  // drawn at width 10
    int width;                        // then the terminal's width
    std::string view;
    std::string want;
  };
  const Case kCases[] = {
      // Rows above the cursor: "aaaaaaaaaa" 3, "bbbbbb" 2, and the cursor on the third row of "cccccccccc".
      {"every line wider",
       {"aaaaaaaaaa\nbbbbbb\ncccccccccc"},
       4,
       "aaaa\nbb\ncccc",
       "\x1b[7A\r\x1b[J\raaaa\x1b[K\r\n\rbb\x1b[K\r\n\rcccc\x1b[K"},
      // The cursor stays at the start of the last line when the frame got shorter.
      {"cursor at the start of the last line",
       {"aaaaaaaaaa\nbb\ncccccccc", "aaaaaaaaaa\nbb"},
       5,
       "x",
       "\x1b[2A\r\x1b[J\rx\x1b[K"},
      // The cursor stays where the last line rewritten ended: the end of "b", on the first row of "cccccccc".
      {"cursor after an earlier line",
       {"aaaaaaaaaa\nbb\ncccccccc", "aaaaaaaaaa\nb\ncccccccc"},
       5,
       "x",
       "\x1b[3A\r\x1b[J\rx\x1b[K"},
      // Nothing wider than the new width: the frame is where it was, and is repainted as before.
      {"no line wider", {"aaaa\nbb"}, 4, "aaaa\ncc", "\x1b[1A\raaaa\x1b[K\x1b[B\rcc\x1b[K"},
  };
  for (const auto& c : kCases) {
    Renderer r(false);
    r.SetSize(10, 24);
    for (const auto& f : c.frames) r.Render(f);
    r.SetSize(c.width, 24);
    EXPECT_EQ(r.Render(c.view), c.want) << c.name;
    // Drawn for the width it now has, the frame is diffed as ever.
    EXPECT_EQ(r.Render(c.view), "") << c.name;
  }

  // Clearing after the terminal narrowed erases the rewrapped frame too.
  Renderer r(false);
  r.SetSize(10, 24);
  r.Render("aaaaaaaaaa\nb");
  r.SetSize(5, 24);
  EXPECT_EQ(r.Clear(), "\x1b[2A\r\x1b[J");
}

TEST(RendererTest, ClearForgetsTheScreen) {
  Renderer alt(true);
  alt.Render("a\nb");
  EXPECT_EQ(alt.Clear(), "\x1b[H\x1b[2J");
  EXPECT_EQ(alt.Render("a\nb"), "\x1b[1;1Ha\x1b[K\x1b[2;1Hb\x1b[K");

  Renderer inl(false);
  inl.Render("a\nb");
  EXPECT_EQ(inl.Clear(), "\x1b[1A\r\x1b[J");
  EXPECT_EQ(inl.Render("c"), "\rc\x1b[K");
}

}  // namespace
}  // namespace vorn::tui

// The line-diffing renderer: the bytes each frame of a sequence writes, on the alternate screen
// and inline.
#include "tui/renderer.h"

#include <gtest/gtest.h>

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

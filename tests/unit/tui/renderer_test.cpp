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
      {"x\ny", "\r\x1b[2Kx\r\n\r\x1b[2Ky"},
      {"x\nz\nw", "\x1b[1A\x1b[B\r\x1b[2Kz\r\n\r\x1b[2Kw"},
      // A line written over a longer one: its row is erased whole before it, so that the terminal keeps no cell of
      // the longer line (tmux would rewrap those cells with it).
      {"longer\nz\nw", "\x1b[2A\r\x1b[2Klonger\x1b[B\x1b[B"},
      {"x\nz\nw", "\x1b[2A\r\x1b[2Kx\x1b[B\x1b[B"},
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

// How the terminal rewraps a line drawn earlier once it is narrower: the rows it takes, and the row of them a cursor
// left at a column of it is on.
TEST(RendererTest, RewrappedRowsAndCursorRow) {
  struct Case {
    const char* line;
    int width;
    size_t rows;
    int col;
    size_t cursorRow;
  };
  const Case kCases[] = {
      {"", 10, 1, 0, 0},
      {"abcdefghij", 10, 1, 9, 0},  // exactly as wide as the terminal
      {"abcdefghijk", 10, 2, 10, 1},
      {"aaaaaaaaaa", 4, 3, 9, 2},
      {"aaaaaaaaaa", 4, 3, 3, 0},
      {"aaaaaaaaaa", 4, 3, 4, 1},
      {"aaaaaaaa", 4, 2, 8, 1},                      // waiting to wrap after the last cell: still on the last row
      {"ab", 4, 1, 20, 0},                           // left past the end by a longer line above
      {"\x1b[1;38;5;75mabcdef\x1b[0m", 4, 2, 5, 1},  // escapes take no cells
      // A wide character that does not fit in what is left of a row starts the next one, so that rows are not the
      // cells divided by the width: "abcd" "界界" "界" (10 cells, 3 rows at 5), "界" "界" "界" (6 cells, 3 rows at 3).
      {"abcd\u754c\u754c\u754c", 5, 3, 6, 1},
      {"abcd\u754c\u754c\u754c", 5, 3, 8, 2},
      {"\u754c\u754c\u754c", 3, 3, 2, 1},
      {"\u754c\u754c", 1, 2, 0, 0},                  // a character wider than a row still takes one row of its own
      {"e\u0301e\u0301e\u0301e\u0301", 2, 2, 3, 1},  // combining marks take no cells
      {"abcdefghij", 0, 1, 9, 0},                    // width unknown
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RewrappedRows(c.line, c.width), c.rows) << c.line << " at " << c.width;
    EXPECT_EQ(RewrappedCursorRow(c.line, c.width, c.col), c.cursorRow)
        << c.line << " at " << c.width << ", col " << c.col;
  }
}

// After any change of the terminal's size the frame is erased, every row the terminal's rewrapping made of it, and
// drawn anew. The erase starts on the frame's first row, which is erased on its own; the rest is erased from the row
// below it, so that the erase to the end of the screen never starts at the screen's top left corner (tmux would
// scroll the screen into its history instead).
TEST(RendererTest, InlineResizedTerminalErasesTheRewrappedFrame) {
  struct Case {
    const char* name;
    std::vector<std::string> frames;  // drawn at width 10
    std::vector<int> widths;          // then the terminal's widths, one after the other, before the next drawing
    std::string view;
    std::string want;
  };
  const Case kCases[] = {
      // Rows above the cursor: "aaaaaaaaaa" 3, "bbbbbb" 2, and the cursor on the third row of "cccccccccc".
      {"every line wider",
       {"aaaaaaaaaa\nbbbbbb\ncccccccccc"},
       {4},
       "aaaa\nbb\ncccc",
       "\x1b[7A\r\x1b[2K\x1b[B\x1b[J\x1b[A\raaaa\r\nbb\r\ncccc"},
      // The cursor stays at the start of the last line when the frame got shorter.
      {"cursor at the start of the last line",
       {"aaaaaaaaaa\nbb\ncccccccc", "aaaaaaaaaa\nbb"},
       {5},
       "x",
       "\x1b[2A\r\x1b[2K\x1b[B\x1b[J\x1b[A\rx"},
      // The cursor stays where the last line rewritten ended: the end of "b", on the first row of "cccccccc", whose
      // second row below it is erased as well.
      {"cursor after an earlier line",
       {"aaaaaaaaaa\nbb\ncccccccc", "aaaaaaaaaa\nb\ncccccccc"},
       {5},
       "x",
       "\x1b[3A\r\x1b[2K\x1b[B\x1b[J\x1b[A\rx"},
      // Wide characters: five rows at 3 columns, one for each, where their 10 cells would make 4.
      {"wide characters", {"\u754c\u754c\u754c\u754c\u754c\nb"}, {3}, "x", "\x1b[5A\r\x1b[2K\x1b[B\x1b[J\x1b[A\rx"},
      // Several steps before one drawing: the rows are those of the drawing's lines at the width the terminal has
      // now ("aaaaaaaaaa" 3 at 4), not at any width between.
      {"narrowed several times",
       {"aaaaaaaaaa\nbb"},
       {8, 6, 4},
       "aaaa\nbb",
       "\x1b[3A\r\x1b[2K\x1b[B\x1b[J\x1b[A\raaaa\r\nbb"},
      // Narrowed and widened again before the drawing: the terminal has joined the rows again.
      {"narrowed and widened again",
       {"aaaaaaaaaa\nbb"},
       {4, 10},
       "aaaaaaaaaa\ncc",
       "\x1b[1A\r\x1b[2K\x1b[B\x1b[J\x1b[A\raaaaaaaaaa\r\ncc"},
      // Nothing wider than the new width: the frame is where it was, and is drawn again all the same.
      {"no line wider", {"aaaa\nbb"}, {4}, "aaaa\ncc", "\x1b[1A\r\x1b[2K\x1b[B\x1b[J\x1b[A\raaaa\r\ncc"},
      // One row: erased on its own, nothing below it is touched.
      {"one row", {"x"}, {5}, "y", "\r\x1b[2K\ry"},
  };
  for (const auto& c : kCases) {
    Renderer r(false);
    r.SetSize(10, 24);
    for (const auto& f : c.frames) r.Render(f);
    for (int w : c.widths) r.SetSize(w, 24);
    EXPECT_EQ(r.Render(c.view), c.want) << c.name;
    // Drawn for the width it now has, the frame is diffed as ever.
    EXPECT_EQ(r.Render(c.view), "") << c.name;
  }

  // Clearing after the terminal narrowed erases the rewrapped frame too.
  Renderer r(false);
  r.SetSize(10, 24);
  r.Render("aaaaaaaaaa\nb");
  r.SetSize(5, 24);
  EXPECT_EQ(r.Clear(), "\x1b[2A\r\x1b[2K\x1b[B\x1b[J\x1b[A");
}

// Inline, the plain spaces that pad a line at its end are not written (the erase after each line shows the same),
// so that the terminal holds the line no wider than its text and has less to rewrap when it gets narrower. Spaces
// that a style still in force shows (a background) stay, and so does the padding on the alternate screen.
TEST(RendererTest, InlineLeavesOutTrailingPadding) {
  Renderer inl(false);
  inl.SetSize(20, 24);
  EXPECT_EQ(
      inl.Render("ab   \n\x1b[1mcd\x1b[0m   \n\x1b[44mef   \n\x1b[0m\x1b[44m  \n    "),
      "\r\x1b[2Kab\r\n\r\x1b[2K\x1b[1mcd\x1b[0m\r\n\r\x1b[2K\x1b[44mef   \r\n\r\x1b[2K\x1b[0m\x1b[44m  \r\n\r\x1b[2K");
  // Narrowed to 3 columns, the line takes the two rows of its 6 cells of text, not three, and the cursor is on the
  // second.
  Renderer narrowed(false);
  narrowed.SetSize(10, 24);
  narrowed.Render("abcdef   ");
  narrowed.SetSize(3, 24);
  EXPECT_EQ(narrowed.Render("x"), "\x1b[1A\r\x1b[2K\x1b[B\x1b[J\x1b[A\rx");

  Renderer alt(true);
  EXPECT_EQ(alt.Render("ab   "), "\x1b[H\x1b[2J\x1b[1;1Hab   ");
}

TEST(RendererTest, ClearForgetsTheScreen) {
  Renderer alt(true);
  alt.Render("a\nb");
  EXPECT_EQ(alt.Clear(), "\x1b[H\x1b[2J");
  EXPECT_EQ(alt.Render("a\nb"), "\x1b[1;1Ha\x1b[K\x1b[2;1Hb\x1b[K");

  Renderer inl(false);
  inl.Render("a\nb");
  EXPECT_EQ(inl.Clear(), "\x1b[1A\r\x1b[2K\x1b[B\x1b[J\x1b[A");
  EXPECT_EQ(inl.Render("c"), "\r\x1b[2Kc");
}

}  // namespace
}  // namespace vorn::tui

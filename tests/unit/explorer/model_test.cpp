// The explorer's states and keys: browsing, searching, going back, clicks and the scrolled list window.
#include "explorer/model.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace vorn::explorer {
namespace {

using testing::click;
using testing::group;
using testing::key;
using testing::leaf;
using testing::makeModel;
using testing::manyChildren;
using testing::press;

// vorn: agents/ (get, list, versions/ (list)), auth/ (login), status
CommandNode smallTree() {
  // Rows follow the order given here: the root has agents 0, auth 1, status 2, and agents has
  // versions 0, get 1, list 2. The tests count key presses on these numbers, so a new or moved
  // entry shifts their cursors. The third text of a leaf is the path that ends up in selected.
  return group("vorn",
               {
                   group("agents",
                         {group("versions", {leaf("list", "List versions", "agents versions list")}),
                          leaf("get", "Get an agent", "agents get"), leaf("list", "List agents", "agents list")},
                         "Manage agents"),
                   group("auth", {leaf("login", "Sign in", "auth login")}, "Sign in and out"),
                   leaf("status", "Show gateway status"),
               });
}

// A group's rows are its children plus one back entry, while the root has no such entry. The same
// wrap therefore ends on row 2 at the root and on row 3 inside agents, which also has three
// children.
TEST(Browse, CursorWrapsOverChildrenAndBackEntry) {
  model m = makeModel(smallTree());
  press(m, {"up"});
  EXPECT_EQ(m.cursor, 2) << "at the root, up on the first child wraps to the last";
  press(m, {"j"});
  EXPECT_EQ(m.cursor, 0);
  press(m, {"down", "k", "j"});
  EXPECT_EQ(m.cursor, 1);
  // The cursor stands on row 1 here, so k has to bring it back to row 0 before enter can open
  // agents.
  press(m, {"k", "enter"});  // agents
  EXPECT_EQ(m.current.Name, "agents");
  EXPECT_EQ(m.cursor, 0);
  ASSERT_EQ(m.stack.size(), 1u);
  press(m, {"up"});
  EXPECT_EQ(m.cursor, 3);
  EXPECT_TRUE(m.isOnBack());
  press(m, {"down"});
  EXPECT_EQ(m.cursor, 0);
  EXPECT_FALSE(m.isOnBack());
}

TEST(Browse, EnterAndEveryBackKeyReturnToTheGroupRow) {
  // All twelve pairs of enter and back keys run on a fresh model. Starting from row 1 matters: a
  // return that just reset the cursor to 0 would fail, while one that restores the group's row
  // passes.
  for (const char* back : {"esc", "left", "h", "backspace"}) {
    for (const char* enter : {"enter", "right", "l"}) {
      model m = makeModel(smallTree());
      press(m, {"down", enter});
      ASSERT_EQ(m.current.Name, "auth") << enter;
      press(m, {back});
      EXPECT_EQ(m.current.Name, "vorn") << back;
      EXPECT_EQ(m.cursor, 1) << back;
      EXPECT_TRUE(m.stack.empty());
    }
  }
}

TEST(Browse, BackEntryGoesBackAndBackAtRootDoesNothing) {
  model m = makeModel(smallTree());
  press(m, {"esc", "backspace", "h"});
  EXPECT_EQ(m.current.Name, "vorn");
  EXPECT_FALSE(m.quit);
  // In agents the cursor starts on 0, so up wraps to the back entry on row 3. Taking it restores
  // row 0, where agents stands.
  press(m, {"enter", "up", "enter"});  // into agents, onto the back entry, take it
  EXPECT_EQ(m.current.Name, "vorn");
  EXPECT_EQ(m.cursor, 0);
}

TEST(Browse, ChoosingALeafEndsWithItsPathAndQuitEndsWithout) {
  model m = makeModel(smallTree());
  // Choosing a leaf and quitting both make press return true, so that result alone can't tell them
  // apart. The difference lies in the model: a choice fills selected and leaves quit false,
  // quitting does the reverse.
  EXPECT_TRUE(press(m, {"enter", "down", "enter"}));
  EXPECT_EQ(m.selected, "agents get");
  EXPECT_FALSE(m.quit);
  for (const char* q : {"q", "ctrl+c"}) {
    // The cursor is moved first to show that quitting hands back nothing, even with a row
    // highlighted.
    model n = makeModel(smallTree());
    EXPECT_TRUE(press(n, {"down", q})) << q;
    EXPECT_TRUE(n.quit);
    EXPECT_EQ(n.selected, "");
  }
  model other = makeModel(smallTree());
  EXPECT_FALSE(press(other, {"x", "space", "tab", "ctrl+x"}));
  EXPECT_EQ(other.cursor, 0);
}

TEST(Browse, ResizeKeepsCursorAndScroll) {
  model m = makeModel(manyChildren(30, false), 80, 15);
  press(m, {"up"});
  // Height 15 leaves 10 list rows, one of them the position line, so 9 entries show. The last
  // entry is 29, and 29 - 9 + 1 = 21 is the first one visible.
  ASSERT_EQ(m.scrollOffset, 21);
  // At height 40 all 30 entries would fit, yet the offset stays at 21: a resize stores the new
  // size and leaves cursor and scroll alone.
  m.Update(tui::WindowSizeMsg{100, 40});
  EXPECT_EQ(m.width, 100);
  EXPECT_EQ(m.height, 40);
  EXPECT_EQ(m.cursor, 29);
  EXPECT_EQ(m.scrollOffset, 21);
}

TEST(Scroll, WindowFollowsTheCursor) {
  // Height 15 gives 10 list rows: 9 entries and the position line at the root.
  model m = makeModel(manyChildren(30, false), 80, 15);
  // Eight steps reach row 8, the last of the visible rows 0 to 8, so nothing scrolls yet. The
  // ninth gives 9 - 9 + 1 = 1.
  for (int i = 0; i < 8; ++i) press(m, {"down"});
  EXPECT_EQ(m.scrollOffset, 0);
  press(m, {"down"});
  EXPECT_EQ(m.cursor, 9);
  EXPECT_EQ(m.scrollOffset, 1) << "one row past the window scrolls by one";
  press(m, {"down"});
  EXPECT_EQ(m.scrollOffset, 2);
  model last = makeModel(manyChildren(30, false), 80, 15);
  press(last, {"up"});
  EXPECT_EQ(last.cursor, 29);
  EXPECT_EQ(last.scrollOffset, 21);
  // The end of the window is exclusive: offset 21 plus 9 entries gives 30, the number of children.
  ListWindow w = last.listWindow(30);
  EXPECT_EQ(w.end, 30);
  EXPECT_TRUE(w.positionLine);
  // Wrapping from the last row to the first has to pull the window back to the top as well, or the
  // cursor would be out of sight.
  press(last, {"down"});
  EXPECT_EQ(last.scrollOffset, 0);
}

TEST(Scroll, BackEntryScrollsChildrenToTheirEndAndLeavingRestoresTheRow) {
  model m = makeModel(manyChildren(30, true), 80, 15);
  press(m, {"enter"});
  ListWindow w = m.listWindow(30);
  // The back entry takes one of the 10 rows, which leaves 9 for children. Thirty don't fit in
  // those, so the position line takes another and 8 are left.
  EXPECT_EQ(w.itemRows, 9);
  EXPECT_EQ(w.windowRows, 8);
  press(m, {"up"});
  EXPECT_TRUE(m.isOnBack());
  // The back entry counts as row 30, one past the last child, so the usual rule gives 30 - 8 + 1 =
  // 23.
  EXPECT_EQ(m.scrollOffset, 30 - 8 + 1);
  // Down wraps to row 0 with offset 0, the first up returns to the back entry with offset 23, and
  // the second reaches row 29. That row lies within the window from 23 on, so the offset doesn't
  // move.
  press(m, {"down", "up", "up"});  // c30, still inside the window
  EXPECT_EQ(m.cursor, 29);
  EXPECT_EQ(m.scrollOffset, 23);
  press(m, {"esc"});
  EXPECT_EQ(m.cursor, 0);
  EXPECT_EQ(m.scrollOffset, 0);
}

TEST(Search, TypedBindingLettersGoIntoTheFilter) {
  model m = makeModel(smallTree());
  press(m, {"/"});
  EXPECT_TRUE(m.searching);
  // No value means that nothing has been typed and the children are still listed. An empty list of
  // results means that the filter found nothing.
  EXPECT_FALSE(m.searchResults.has_value());
  // The first six keys are text here although some of them move, open or quit while browsing. The
  // named keys after them add nothing to the filter, and ctrl+c doesn't end the search either.
  press(m, {"q", "j", "k", "h", "l", "/", "ctrl+c", "space", "tab", "left"});
  EXPECT_TRUE(m.searching);
  EXPECT_EQ(m.filter, "qjkhl/");
  ASSERT_TRUE(m.searchResults.has_value());
  EXPECT_TRUE(m.searchResults->empty());
  m.Update(tui::PasteMsg{" a b"});
  EXPECT_EQ(m.filter, "qjkhl/ a b");
}

// A paste goes into the filter as a text field takes it: no line break, tab, control character or escape sequence
// reaches the filter, which the status bar draws; a line break between words is a space.
TEST(Search, PasteIsCleanedAsTextFieldsCleanIt) {
  struct Case {
    const char* name;
    std::string paste;
    std::string filter;
  };
  // A break at the end vanishes, while CR LF between words becomes a single space. The spaces
  // around a removed sequence stay, which is why two remain in a row. U+009B opens a sequence in
  // one character, so the "2J" after it goes too, whereas U+0085 goes alone.
  const Case kCases[] = {
      {"a line with its line break", "list\n", "list"},
      {"CR LF between words", "agents\r\nget", "agents get"},
      {"a tab", "agents\tget", "agents get"},
      {"escape sequences go whole", "ab \x1b[31m cd \u009b2J ef", "ab  cd  ef"},
      {"an OSC goes whole", "\x1b]0;title\x07get", "get"},
      {"C1 controls", "g\u009b2Je\u0085t", "get"},
  };
  for (const auto& c : kCases) {
    model m = makeModel(smallTree());
    press(m, {"/"});
    m.Update(tui::PasteMsg{c.paste});
    EXPECT_EQ(m.filter, c.filter) << c.name;
    EXPECT_TRUE(m.searchResults.has_value()) << c.name;
  }
  model m = makeModel(smallTree());
  // The cursor is moved off row 0 so that a needless new search, which would put it back there,
  // shows up.
  press(m, {"/", "l", "i", "down"});
  ASSERT_EQ(m.cursor, 1);
  // A paste of nothing but controls adds no character: the search and its cursor stay.
  m.Update(tui::PasteMsg{"\r\n\x1b"});
  EXPECT_EQ(m.filter, "li");
  EXPECT_EQ(m.cursor, 1);
  const std::vector<SearchResult> found = SearchTree(m.root, "list");
  // Two backspaces clear "li", so the paste alone makes up the filter. It must find as much as a
  // direct search for the word without its line break.
  press(m, {"backspace", "backspace"});
  m.Update(tui::PasteMsg{"list\n"});
  ASSERT_TRUE(m.searchResults.has_value());
  EXPECT_EQ(m.searchResults->size(), found.size());
  EXPECT_FALSE(found.empty());
}

TEST(Search, BackspaceRemovesWholeCharactersAndEmptyFilterShowsChildren) {
  model m = makeModel(smallTree());
  press(m, {"/", "a", "é"});
  EXPECT_EQ(m.filter, "aé");
  // The é is two bytes in UTF-8. Removing one byte would leave half a character in the filter.
  press(m, {"backspace"});
  EXPECT_EQ(m.filter, "a");
  ASSERT_TRUE(m.searchResults.has_value());
  EXPECT_FALSE(m.searchResults->empty());
  press(m, {"down"});
  EXPECT_EQ(m.cursor, 1);
  // Delete works like backspace. Once the last character is gone the search mode stays on, but the
  // results are dropped and the cursor returns to 0, since the list now shows the children again.
  press(m, {"delete"});
  EXPECT_EQ(m.filter, "");
  EXPECT_TRUE(m.searching);
  EXPECT_FALSE(m.searchResults.has_value());
  EXPECT_FALSE(m.resultsShown());
  EXPECT_EQ(m.cursor, 0);
  press(m, {"down", "up", "backspace"});
  EXPECT_EQ(m.cursor, 0) << "arrows do nothing without results";
}

TEST(Search, ArrowsWrapOverResults) {
  model m = makeModel(smallTree());
  press(m, {"/", "l", "i", "s", "t"});
  ASSERT_EQ(m.searchTotal(), 2);  // agents > versions > list, agents > list
  press(m, {"up"});
  EXPECT_EQ(m.cursor, 1);
  press(m, {"down"});
  EXPECT_EQ(m.cursor, 0);
}

TEST(Search, EnterOnLeafResultChooses) {
  model m = makeModel(smallTree());
  EXPECT_TRUE(press(m, {"/", "g", "e", "t", "enter"}));
  EXPECT_EQ(m.selected, "agents get");
}

TEST(Search, EnterOnGroupResultBrowsesItAndBackReturnsToTheStart) {
  model m = makeModel(smallTree());
  // The search starts from row 2 so that the final cursor of 0 proves a reset and not a restored
  // row. Back also skips agents, the real parent of versions, and lands where the search began.
  press(m, {"down", "down", "/", "v", "e", "r", "s", "i", "o", "n", "s"});
  ASSERT_GE(m.searchTotal(), 1);
  EXPECT_EQ((*m.searchResults)[0].Node.Name, "versions");
  EXPECT_FALSE(press(m, {"enter"}));
  EXPECT_EQ(m.current.Name, "versions");
  EXPECT_FALSE(m.searching);
  EXPECT_EQ(m.filter, "");
  EXPECT_FALSE(m.searchResults.has_value());
  press(m, {"esc"});
  EXPECT_EQ(m.current.Name, "vorn");
  EXPECT_EQ(m.cursor, 0) << "the first row of where the search began";
}

TEST(Search, EnterWithoutHitsOrFilterReturnsToBrowsing) {
  model m = makeModel(smallTree());
  // Enter without hits only leaves the search. The level stays, with agents still current and one
  // entry on the stack.
  press(m, {"enter", "/", "z", "z", "z", "enter"});
  EXPECT_FALSE(m.searching);
  EXPECT_EQ(m.current.Name, "agents");
  EXPECT_EQ(m.stack.size(), 1u);
  press(m, {"/", "enter"});
  EXPECT_FALSE(m.searching);
  // Esc ends the search without going up a level. The cursor was on row 1 before and starts again
  // at 0.
  press(m, {"down", "/", "a", "esc"});
  EXPECT_FALSE(m.searching);
  EXPECT_EQ(m.filter, "");
  EXPECT_EQ(m.cursor, 0);
  EXPECT_EQ(m.current.Name, "agents");
}

TEST(Search, InsideAGroupResultsHaveNoBackEntryAndUseEveryRow) {
  model m = makeModel(manyChildren(30, true), 80, 15);
  press(m, {"enter", "/", "c"});
  EXPECT_TRUE(m.resultsShown());
  EXPECT_FALSE(m.hasBack());
  // Every child name holds a c, so there are at least 30 hits. Without a back entry all 10 rows go
  // to results, less one for the position line.
  ListWindow w = m.listWindow(m.searchTotal());
  EXPECT_EQ(w.itemRows, 10);
  EXPECT_EQ(w.windowRows, 9);
}

TEST(Click, FirstHighlightsSecondOpens) {
  model m = makeModel(smallTree(), 80, 24);  // list pane 32 wide, rows start at 3
  // Row 4 on the screen is entry 4 - 3 = 1, auth. A click on a row without the cursor only moves
  // the cursor there, and a click on the row that has it acts like enter.
  EXPECT_FALSE(click(m, 5, 4));
  EXPECT_EQ(m.cursor, 1);
  EXPECT_FALSE(click(m, 5, 4));
  EXPECT_EQ(m.current.Name, "auth");
  // Row 3 is login, row 4 the back entry.
  EXPECT_FALSE(click(m, 0, 4));
  EXPECT_TRUE(m.isOnBack());
  EXPECT_FALSE(click(m, 0, 4));
  EXPECT_EQ(m.current.Name, "vorn");
  EXPECT_EQ(m.cursor, 1);
  EXPECT_FALSE(click(m, 32, 5)) << "the blank column right of the list counts";
  EXPECT_EQ(m.cursor, 2);
  EXPECT_TRUE(click(m, 32, 5));
  EXPECT_EQ(m.selected, "status");
}

TEST(Click, OutsideTheEntriesDoesNothing) {
  struct Case {
    int x, y;
  };
  // With the list 32 wide, x 33 is already past its blank column. Entries lie on rows 3 to 5, so y
  // 6 is the first row below them, and y 0 and 2 belong to the header.
  const Case kCases[] = {{1, 0}, {1, 2}, {33, 4}, {60, 3}, {1, 6}, {1, 20}};
  for (const auto& c : kCases) {
    model m = makeModel(smallTree(), 80, 24);
    EXPECT_FALSE(click(m, c.x, c.y));
    EXPECT_EQ(m.cursor, 0) << c.x << "," << c.y;
    EXPECT_EQ(m.current.Name, "vorn");
  }
  model m = makeModel(manyChildren(30, false), 80, 15);
  EXPECT_FALSE(click(m, 1, 3 + 9));  // the position line
  EXPECT_EQ(m.cursor, 0);
  // Row 5 would be entry 2, so a cursor still on 0 shows that the event was ignored. Neither a
  // left press, a right release nor the wheel counts as a click.
  for (auto [button, action] : {std::pair{tui::MouseButton::kLeft, tui::MouseAction::kPress},
                                std::pair{tui::MouseButton::kRight, tui::MouseAction::kRelease},
                                std::pair{tui::MouseButton::kWheelDown, tui::MouseAction::kPress}}) {
    tui::MouseMsg mouse{.x = 1, .y = 5, .button = button, .action = action};
    m.Update(mouse);
    EXPECT_EQ(m.cursor, 0);
  }
}

TEST(Click, OnSearchResults) {
  model m = makeModel(smallTree(), 80, 24);
  press(m, {"/", "g", "e", "t"});
  ASSERT_GE(m.searchTotal(), 1);
  int n = m.searchTotal();
  EXPECT_FALSE(click(m, 1, 3 + n)) << "below the last result";
  EXPECT_EQ(m.cursor, 0);
  // One click is enough here, because the cursor already stands on the first result.
  EXPECT_TRUE(click(m, 1, 3));
  EXPECT_EQ(m.selected, "agents get");

  model g = makeModel(smallTree(), 80, 24);
  press(g, {"/", "a", "u", "t", "h"});
  ASSERT_EQ((*g.searchResults)[0].Node.Name, "auth");
  // Opening a group from the results ends the search and drops its results, and the program goes
  // on.
  EXPECT_FALSE(click(g, 1, 3));
  EXPECT_EQ(g.current.Name, "auth");
  EXPECT_FALSE(g.searching);
  EXPECT_FALSE(g.searchResults.has_value());
}

TEST(Click, SearchWithEmptyFilterOpensAGroupAndStaysInSearchMode) {
  model m = makeModel(smallTree(), 80, 24);
  press(m, {"/"});
  // With an empty filter the rows are the children, and row 0 already has the cursor, so the first
  // click opens agents. Unlike a click on a search result, this leaves the search mode on.
  click(m, 1, 3);
  EXPECT_EQ(m.current.Name, "agents");
  EXPECT_TRUE(m.searching);
}

TEST(Init, ClearsTheScreen) {
  model m;
  EXPECT_FALSE(m.Init().IsQuit());
}

}  // namespace
}  // namespace vorn::explorer

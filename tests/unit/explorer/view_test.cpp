// The explorer's screen: pane widths, header, list window, detail pane, status bar and the text helpers.
#include <gtest/gtest.h>

#include "explorer/model.h"
#include "fixture.h"
#include "support/plain_text.h"
#include "tui/style.h"
#include "tui/text.h"

namespace vorn::explorer {
namespace {

using testing::group;
using testing::leaf;
using testing::makeModel;
using testing::manyChildren;
using testing::press;

// Colours are stripped before splitting, so the tests compare text and columns only. A final
// newline yields one more, empty line, which the counts below include.
std::vector<std::string> plainLines(std::string_view text) { return tui::SplitLines(testsupport::StripAnsi(text)); }

// The line character takes three bytes in UTF-8, so it is appended as a string; a repeated char
// couldn't hold it.
std::string rule(int width) {
  std::string r;
  for (int i = 0; i < width; ++i) r += "─";
  return r;
}

// The example starts with a blank line on purpose, to show that the detail pane drops it. One
// required and one optional flag fill both flag sections.
CommandNode getLeaf() {
  CommandNode get = leaf("get", "Get an agent", "agents get");
  get.LongDesc = "Fetch one agent by its identifier.";
  get.Example = "\n  vorn agents get --agent-id a1\n";
  get.Flags = {{"agent-id", "[required]", "string", true, ""}, {"limit", "Page size", "int64", false, "20"}};
  return get;
}

CommandNode agentsTree() {
  return group(
      "vorn",
      {group("agents", {group("versions", {leaf("list", "List versions")}, "Versions"), getLeaf()}, "Manage agents"),
       leaf("status", "Show gateway status")},
      "Gateway client");
}

class ViewTest : public ::testing::Test {
 protected:
  // The colour profile is shared by the whole process. Fixing it before each test keeps the
  // expected escape sequences independent of the terminal that runs them.
  void SetUp() override { tui::SetColorProfile(tui::ColorProfile::kTrueColor); }
};

TEST_F(ViewTest, LoadingUntilTheFirstSize) {
  model m = makeModel(agentsTree(), 0, 0);
  EXPECT_EQ(m.View(), "Loading...");
  // A width alone isn't enough: with height 0 the screen still counts as not sized.
  m.Update(tui::WindowSizeMsg{80, 0});
  EXPECT_EQ(m.View(), "Loading...");
}

TEST_F(ViewTest, PaneWidths) {
  struct Case {
    int width, list, detail;
    bool hasDetail;
  };
  // The list takes 40% of the width, at least 20 and at most 50 columns, and the separator takes
  // 3. Width 60 gives 24 and 60 - 24 - 3 = 33. At 33 the detail pane has just 10 columns; at 32 it
  // would have 9, so it is dropped and the list gets the whole width.
  const Case kCases[] = {
      {60, 24, 33, true}, {33, 20, 10, true}, {32, 32, 9, false}, {200, 50, 147, true}, {10, 10, -13, false}};
  for (const auto& c : kCases) {
    PaneWidths p = PaneWidthsFor(c.width);
    EXPECT_EQ(p.list, c.list) << c.width;
    EXPECT_EQ(p.hasDetail, c.hasDetail) << c.width;
    if (c.hasDetail) {
      EXPECT_EQ(p.detail, c.detail) << c.width;
    }
  }
}

TEST_F(ViewTest, ScreenIsHeaderListAndStatusAtEveryWidth) {
  for (int width : {20, 32, 33, 60, 120}) {
    model m = makeModel(agentsTree(), width, 24);
    std::vector<std::string> lines = plainLines(m.View());
    ASSERT_EQ(lines.size(), 24u) << width;
    // Two header lines with a rule below them, and a rule with the status line at the bottom, take
    // 5 of the 24 rows.
    EXPECT_EQ(m.listHeight(), 19);
    // Detail lines wider than a narrow pane run on; the renderer cuts them at the terminal's edge.
    if (width == 33) continue;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(tui::Width(lines[i]), width) << width << " row " << i;
  }
  model m = makeModel(agentsTree(), 60, 24);
  std::vector<std::string> lines = plainLines(m.View());
  EXPECT_EQ(lines[0], " vorn" + std::string(60 - 5 - 7, ' ') + "v1.2.3 ");
  EXPECT_EQ(lines[1], padRight(" Gateway client", 60));
  EXPECT_EQ(lines[2], rule(60));
  // The two panes and the separator add up to the screen: 24 + 3 + 33 = 60 columns.
  EXPECT_EQ(lines[3], padRight("> agents/", 24) + " │ " + padRight("agents", 33));
  EXPECT_EQ(lines[4], padRight("  status", 24) + " │ " + padRight("Manage agents", 33));
  // Three bytes are one "─", so this checks the first character of the rule above the status line.
  EXPECT_EQ(lines[22].substr(0, 3), "─");
  // The path "root" takes 4 columns and the key hints 16. One blank in front and three behind make
  // up the last 4.
  EXPECT_EQ(lines[23], " root" + std::string(60 - 4 - 16 - 4, ' ') + "↑↓·enter·esc·/·q   ");
  // Height 3 is less than the 5 fixed rows, and the list still gets one row rather than a negative
  // number.
  EXPECT_EQ(makeModel(agentsTree(), 60, 3).listHeight(), 1);
}

TEST_F(ViewTest, HeaderDescriptionFallsBackToLongTextFirstLine) {
  CommandNode root = group("vorn", {leaf("a")});
  root.LongDesc = "First line of a long text\nsecond";
  std::vector<std::string> lines = plainLines(makeModel(root, 20, 10).View());
  // Only the first line of the long text is used. It is cut to 16 columns, which with one blank
  // before and three after fills the 20.
  EXPECT_EQ(lines[1], " First line of...   ");
  root.LongDesc.clear();
  // Without any description the line stays as blanks, so the rows below it don't move up.
  EXPECT_EQ(plainLines(makeModel(root, 20, 10).View())[1], std::string(20, ' '));
}

TEST_F(ViewTest, PositionLineAtTheRootAndInsideAGroup) {
  model root = makeModel(manyChildren(30, false), 80, 15);
  std::vector<std::string> lines = plainLines(root.renderList(32));
  ASSERT_EQ(lines.size(), 11u);  // 10 rows and the final newline
  EXPECT_EQ(lines[0], "> c01");
  EXPECT_EQ(lines[8], "  c09");
  // The arrows show on which side more entries lie. A missing ▲ leaves its place blank, so the
  // numbers don't shift between windows.
  EXPECT_EQ(lines[9], "    1–9 of 30 ▼");

  press(root, {"up"});
  lines = plainLines(root.renderList(32));
  // The offset is 21 and the names count from 1, so the first visible entry is c22.
  EXPECT_EQ(lines[0], "  c22");
  EXPECT_EQ(lines[8], "> c30");
  EXPECT_EQ(lines[9], "  ▲ 22–30 of 30");

  model nested = makeModel(manyChildren(30, true), 80, 15);
  press(nested, {"enter"});
  lines = plainLines(nested.renderList(32));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[7], "  c08");
  // Inside a group the position line stands between the 8 children and the back entry, which keeps
  // the last row.
  EXPECT_EQ(lines[8], "    1–8 of 30 ▼");
  EXPECT_EQ(lines[9], "  ← Back");
}

TEST_F(ViewTest, ListEntriesAndEmptyTexts) {
  model m = makeModel(agentsTree(), 80, 24);
  std::string list = m.renderList(32);
  EXPECT_EQ(testsupport::StripAnsi(list), "> agents/\n  status\n");
  // The escape codes are compared here as well, because the chosen row must be bold and coloured,
  // not only marked by its arrow.
  EXPECT_NE(list.find("\x1b[1;38;2;56;189;248m> agents/\x1b[0m"), std::string::npos) << list;

  // Height 6 leaves one row. It goes to the back entry, so the way out stays visible even though
  // the cursor is on a child.
  model one = makeModel(agentsTree(), 80, 6);  // a single list row
  press(one, {"enter"});
  EXPECT_EQ(testsupport::StripAnsi(one.renderList(32)), "  ← Back\n");

  model empty = makeModel(group("vorn", {group("agents", {}, "")}), 80, 24);
  // The state is changed directly to reach an empty list. The same empty list then reads
  // differently once searching is set.
  empty.current.Children.clear();
  EXPECT_EQ(testsupport::StripAnsi(empty.renderList(32)), "  No commands\n");
  empty.searching = true;
  EXPECT_EQ(testsupport::StripAnsi(empty.renderList(32)), "  No matches\n");

  model none = makeModel(agentsTree(), 80, 24);
  press(none, {"/", "z", "z", "z"});
  EXPECT_EQ(testsupport::StripAnsi(none.renderList(32)), "  No matches\n");
  EXPECT_EQ(testsupport::StripAnsi(none.renderDetail(45)), "Type to search across all commands");

  model longName = makeModel(group("vorn", {leaf("a-very-long-command-name")}), 80, 24);
  // The name is cut to 14 columns, 6 fewer than the pane has.
  EXPECT_EQ(testsupport::StripAnsi(longName.renderList(20)), "> a-very-long...\n");
}

TEST_F(ViewTest, SearchResultsUnderlineTheirMatch) {
  model m = makeModel(agentsTree(), 80, 24);
  press(m, {"/", "v", "e", "r"});
  ASSERT_GE(m.searchTotal(), 2);
  std::vector<std::string> lines = plainLines(m.renderList(32));
  EXPECT_EQ(lines[0], "> versions/");
  // The second hit matched only through its short help: its name is shown without any underline.
  const SearchResult& second = (*m.searchResults)[1];
  EXPECT_EQ(second.Node.Name, "list");
  std::string raw = tui::SplitLines(m.renderList(32))[1];
  // This compares the raw text, escape codes included, so any styling on the name would fail it.
  EXPECT_EQ(raw, "  list");
  std::vector<std::string> detail = plainLines(m.renderDetail(45));
  EXPECT_EQ(detail[0], "versions");
  EXPECT_EQ(detail[1], "agents > versions");
}

TEST_F(ViewTest, HighlightMatch) {
  const std::string u = "\x1b[4;38;2;56;189;248m";
  const std::string e = "\x1b[0m";
  struct Case {
    std::string text, query, want;
  };
  // The query ignores case, but the text keeps its own spelling. A connected match gets one pair
  // of codes; scattered letters get a pair each, as in "dlt" found within "delete". The last case
  // shows that a letter of two bytes isn't split by the codes.
  const Case kCases[] = {
      {"create-agent", "AGE", "create-" + u + "age" + e + "nt"},
      {"Agents", "ag", u + "Ag" + e + "ents"},
      {"delete", "dlt", u + "d" + e + "e" + u + "l" + e + "e" + u + "t" + e + "e"},
      {"status", "xyz", "status"},
      {"status", "", "status"},
      {"ÄGENT", "äg", u + "ÄG" + e + "ENT"},
  };
  for (const auto& c : kCases) EXPECT_EQ(highlightMatch(c.text, c.query), c.want) << c.text << " / " << c.query;
}

TEST_F(ViewTest, DetailOfAGroupListsItsChildren) {
  model m = makeModel(agentsTree(), 80, 24);
  std::vector<std::string> lines = plainLines(m.renderDetail(45));
  ASSERT_EQ(lines.size(), 7u);  // the last line ends with a newline too
  EXPECT_EQ(lines[0], "agents");
  EXPECT_EQ(lines[1], "Manage agents");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Commands:");
  // Groups carry a slash here too, and names are padded so that the descriptions start in the same
  // column.
  EXPECT_EQ(lines[4], "  versions/            Versions");
  EXPECT_EQ(lines[5], "  get                  Get an agent");
}

TEST_F(ViewTest, DetailOfALeafWithExampleAndFlags) {
  model m = makeModel(agentsTree(), 80, 24);
  std::string text = m.renderNodeDetail(getLeaf(), "", 50);
  // The long text replaces the short one when there is one. The example loses its blank first line
  // but keeps its indentation, and the empty breadcrumb adds no line.
  EXPECT_EQ(testsupport::StripAnsi(text),
            "get\n"
            "Fetch one agent by its identifier.\n\n"
            "Example:\n"
            "  vorn agents get --agent-id a1\n\n"
            "Required Flags:\n"
            "  --agent-id          string  [required]\n\n"
            "Optional Flags:\n"
            "  --limit             int64   Page size\n");
  // Required flags are drawn in another colour than optional ones.
  EXPECT_NE(text.find("\x1b[38;2;56;189;248m  --agent-id"), std::string::npos);
  EXPECT_NE(text.find("\x1b[38;2;100;116;139m  --limit"), std::string::npos);

  CommandNode bare = leaf("status", "Show gateway status");
  EXPECT_EQ(testsupport::StripAnsi(m.renderNodeDetail(bare, "", 50)), "status\nShow gateway status\n\n");
  // The text gets fewer columns than the 12 given: the breadcrumb is cut to 10, and "Show
  // gateway", exactly 12 wide, is broken in two.
  EXPECT_EQ(testsupport::StripAnsi(m.renderNodeDetail(bare, "a > very > long > breadcrumb", 12)),
            "status\na > ver...\nShow\ngateway\nstatus\n\n");
}

TEST_F(ViewTest, BackEntryDetailNamesWhereItReturns) {
  model m = makeModel(agentsTree(), 80, 24);
  press(m, {"enter", "up"});
  EXPECT_EQ(testsupport::StripAnsi(m.renderDetail(45)), "Go back to root");
  // Down wraps from the back entry to versions, enter opens it, and up wraps to its back entry.
  // The way back then names the group above, agents; the top level is called root, not vorn.
  press(m, {"down", "enter", "up"});
  EXPECT_EQ(m.current.Name, "versions");
  EXPECT_EQ(testsupport::StripAnsi(m.renderDetail(45)), "Go back to agents");
  EXPECT_EQ(plainLines(m.renderStatus())[1],
            " root > agents > versions" + std::string(80 - 24 - 16 - 4, ' ') + "↑↓·enter·esc·/·q   ");
}

TEST_F(ViewTest, StatusBar) {
  model m = makeModel(agentsTree(), 40, 24);
  std::string status = m.renderStatus();
  std::vector<std::string> lines = tui::SplitLines(status);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(testsupport::StripAnsi(lines[0]), rule(40));
  // Searching backwards from position 0 can only match there, so this tests how the line begins.
  EXPECT_EQ(lines[0].rfind("\x1b[38;2;71;85;105m─", 0), 0u);
  EXPECT_EQ(testsupport::StripAnsi(lines[1]), " root" + std::string(40 - 4 - 16 - 4, ' ') + "↑↓·enter·esc·/·q   ");

  press(m, {"enter", "/", "a", "g"});
  // While searching, the filter with its block cursor replaces the key hints: "root > agents" is
  // 13 columns and "/ag█" is 4.
  EXPECT_EQ(plainLines(m.renderStatus())[1], " root > agents" + std::string(40 - 13 - 4 - 4, ' ') + "/ag█   ");

  model narrow = makeModel(agentsTree(), 20, 24);
  press(narrow, {"enter", "enter"});
  std::string text = tui::SplitLines(narrow.renderStatus())[1];
  // The path is cut to 16 columns, and the key hints have no room left, so they are dropped.
  EXPECT_EQ(text, " root > agents...   ");
  EXPECT_EQ(text, testsupport::StripAnsi(text)) << "the cut path is plain";
}

TEST_F(ViewTest, TextHelpers) {
  struct Trunc {
    std::string text;
    int width;
    std::string want;
  };
  // The dots count towards the width. Up to width 3 there is no room for text beside them, so the
  // text is cut without dots. Width is measured in columns: 7 - 3 = 4 holds two Japanese
  // characters of 2 columns each.
  const Trunc kTrunc[] = {
      {"abcdefghij", 8, "abcde..."}, {"abcdefghij", 3, "abc"},         {"abcdefghij", 0, ""},
      {"abcdefghij", -2, ""},        {"abcdefghij", 10, "abcdefghij"}, {"日本語の文字", 7, "日本..."},
      {"abcdefghij", 4, "a..."},
  };
  for (const auto& c : kTrunc) EXPECT_EQ(truncate(c.text, c.width), c.want) << c.text << " " << c.width;

  struct Wrap {
    std::string text;
    int width;
    std::string want;
  };
  // Runs of blanks shrink to one and blank lines between paragraphs stay, but those at the end go.
  // A word longer than the width stands whole on its own line, and width 0 leaves the text as it
  // is.
  const Wrap kWrap[] = {
      {"one two three four", 9, "one two\nthree\nfour"},
      {"a  b\n\nsupercalifragilistic c", 6, "a b\n\nsupercalifragilistic\nc"},
      {"text stays", 0, "text stays"},
      {"trailing\n\n", 20, "trailing"},
  };
  for (const auto& c : kWrap) EXPECT_EQ(wordWrap(c.text, c.width), c.want) << c.text;

  EXPECT_EQ(padRight("ab", 4), "ab  ");
  EXPECT_EQ(padRight("abcdef", 4), "abcdef");
  // The two characters fill 4 columns, so one blank is added whatever their length in bytes.
  EXPECT_EQ(padRight("日本", 5), "日本 ");
  // The two final newlines count as two empty lines, so this text already has 4. A text with too
  // many lines is cut instead.
  EXPECT_EQ(padToHeight("a\nb\n\n", 4), "a\nb\n\n");
  EXPECT_EQ(padToHeight("a\nb\nc", 2), "a\nb");

  FlagInfo flag{"a-really-long-flag-name", "Description that is long", "stringArray", false, ""};
  // The name is cut to keep its column, but the type isn't: "stringArray" overruns its own, so the
  // description follows without a gap and is cut to what is left.
  EXPECT_EQ(renderFlag(flag, 40), "  --a-really-long-f...stringArrayDe...");
  EXPECT_EQ(renderFlag({"id", "The id", "string", true, ""}, 60), "  --id                string  The id");
}

}  // namespace
}  // namespace vorn::explorer

// A help topic filled to the width it is read in: paragraphs at their indent, table rows under their last column,
// no word broken and none lost; the width the window's on a terminal, 80 anywhere else.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "tui/text.h"

namespace vorn::cli {
namespace {

std::vector<std::string> TopicLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    lines.emplace_back(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return lines;
}

std::vector<std::string> TopicWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      // The backslash that continues a command's line is the flow's, not the text's.
      if (!word.empty() && word != "\\") words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

TEST(HelpTopicFlow, FillsParagraphsAndTableRows) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::string want;
  };
  const Case kCases[] = {
      {"a paragraph fills its lines", "aaa bbb ccc ddd\n", 8, "aaa bbb\nccc ddd\n"},
      {"an indented paragraph goes on at its indent", "  aaa bbb ccc\n", 9, "  aaa bbb\n  ccc\n"},
      {"a line that fits is as written", "Title:\n  aaa bbb\n", 80, "Title:\n  aaa bbb\n"},
      {"blank lines stay", "aa\n\n  bb\n", 80, "aa\n\n  bb\n"},
      {"a table row goes on under its last column", "  ab   aaaa bbbb cccc dddd eeee\n", 30,
       "  ab   aaaa bbbb cccc dddd\n       eeee\n"},
      {"every column before the last stays as written", "  a  b   aaaa bbbb cccc dddd eeee\n", 32,
       "  a  b   aaaa bbbb cccc dddd\n         eeee\n"},
      {"a last column too narrow goes under the row", "  left  " + std::string(20, 'x') + " y\n", 26,
       "  left\n      " + std::string(20, 'x') + "\n      y\n"},
      {"columns before the last that the window cannot hold go under each other", "  ab" + std::string(40, ' ') +
       "cc cc cc" + std::string(20, ' ') + "ddd\n", 40, "  ab\n      cc cc cc\n      ddd\n"},
      {"a row whose columns fit stays as written however narrow its last column", "  ab" + std::string(20, ' ') +
       "cc cc cc" + std::string(2, ' ') + "ddd\n", 40, "  ab                    cc cc cc\n      ddd\n"},
      {"a word wider than the line stays whole", "a bbbbbbbbbb c\n", 5, "a\nbbbbbbbbbb\nc\n"},
      {"punctuation alone stays with the word before", "with \"[x] \".\n", 10, "with\n\"[x] \".\n"},
      {"a wide window leaves the text as written", "aaa bbb\n  ccc\n", 200, "aaa bbb\n  ccc\n"},
      {"an example command goes on after a backslash, further in", "  vorn aa --bb cc --dd\n", 16,
       "  vorn aa --bb \\\n      cc --dd\n"},
      {"a quoted run of a command stays whole", "  vorn a --f 'x y z' b\n", 17,
       "  vorn a --f \\\n      'x y z' b\n"},
  };
  for (const Case& c : kCases) EXPECT_EQ(FlowHelpTopic(c.text, c.width), c.want) << c.name;
}

TEST(HelpTopicFlow, TheBulkTopicFitsEveryWidthWithNoWordLostOrBroken) {
  auto root = NewRootCommand();
  ASSERT_TRUE(root);
  const cmdline::Command::Found found = (*root)->Find({"bulk"});
  ASSERT_NE(found.command, nullptr);
  const std::string& text = found.command->Long();
  ASSERT_FALSE(text.empty());
  for (int width : {40, 41, 50, 60, 80, 100, 132}) {
    SCOPED_TRACE(width);
    const std::string flowed = FlowHelpTopic(text, width);
    EXPECT_EQ(TopicWords(flowed), TopicWords(text));
    for (const std::string& line : TopicLines(flowed)) {
      // Only a line of one word wider than the room (a compact JSON record) may pass the width.
      const std::string_view shown = TrimSpace(line);
      if (shown.find(' ') == std::string_view::npos) continue;
      EXPECT_LE(tui::Width(line), width) << line;
    }
  }
}

TEST(HelpTopicFlow, TheWidthIsTheWindowsOnATerminalAnd80Elsewhere) {
  ProcessEnv process;
  process.windowSize = [](int fd) -> std::optional<WindowSize> {
    if (fd == 7) return WindowSize{132, 40};
    if (fd == 8) return WindowSize{0, 0};
    return std::nullopt;
  };
  FdOStream terminal(7);
  FdOStream sizeless(8);
  FdOStream pipe(9);
  std::ostringstream buffer;
  EXPECT_EQ(HelpTopicColumns(process, terminal), 132);
  EXPECT_EQ(HelpTopicColumns(process, sizeless), 80);
  EXPECT_EQ(HelpTopicColumns(process, pipe), 80);
  EXPECT_EQ(HelpTopicColumns(process, buffer), 80);
  process.windowSize = nullptr;
  EXPECT_EQ(HelpTopicColumns(process, terminal), 80);
}

}  // namespace
}  // namespace vorn::cli

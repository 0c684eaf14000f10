// Run as a whole: the tree built from the parser, the program on a terminal, the chosen words handed back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>

#include "explorer/explorer.h"
#include "fixture.h"

namespace vorn::explorer {
namespace {

// Stands in for a real terminal: each Wait hands over the next scripted string, and once the
// script has run out the input counts as closed, so Run can't wait forever. The modes and the
// output are public for the tests to read after Run has returned.
class ScriptedTerminal final : public tui::Terminal {
 public:
  explicit ScriptedTerminal(std::vector<std::string> inputs) : inputs_(inputs.begin(), inputs.end()) {}
  Error Start(const tui::TerminalModes& modes) override {
    modes_ = modes;
    return {};
  }
  void Stop() override {}
  // The timeout is ignored, since input is either ready or at its end.
  Result<Input> Wait(std::chrono::milliseconds) override {
    Input in;
    if (inputs_.empty()) {
      in.closed = true;
      return in;
    }
    in.bytes = inputs_.front();
    inputs_.pop_front();
    return in;
  }
  Error Write(std::string_view bytes) override {
    output_ += bytes;
    return {};
  }
  // A fixed size other than zero is needed, as the view shows only its loading text without one.
  std::optional<tui::WindowSize> Size() override { return tui::WindowSize{100, 30}; }

  tui::TerminalModes modes_;
  std::string output_;

 private:
  std::deque<std::string> inputs_;
};

TEST(Run, ReturnsTheChosenCommandsWords) {
  auto root = testing::fixtureRoot();
  // The rows of agents are versions, create-agent, get and list, so two steps down from the first
  // reach get.
  ScriptedTerminal term({"\r", "j", "j", "\r"});  // agents, then create-agent, get
  auto words = explorer::Run(*root, "1.2.3", term);
  ASSERT_TRUE(words.has_value()) << words.error().Text();
  EXPECT_EQ(*words, (std::vector<std::string>{"agents", "get"}));
  EXPECT_TRUE(term.modes_.altScreen);
  EXPECT_EQ(term.modes_.mouse, tui::MouseMode::kCellMotion);
  EXPECT_NE(term.output_.find("v1.2.3"), std::string::npos);
}

TEST(Run, SearchThenChoose) {
  auto root = testing::fixtureRoot();
  // The query is typed one character per read. It matches a single leaf, so enter needs no
  // movement first.
  ScriptedTerminal term({"/", "v", "e", "r", "s", "i", "o", "n", "s", " ", "o", "f", "\r"});
  auto words = explorer::Run(*root, "1.2.3", term);
  ASSERT_TRUE(words.has_value()) << words.error().Text();
  EXPECT_EQ(*words, (std::vector<std::string>{"agents", "versions", "list"}));
}

TEST(Run, QuittingGivesNoWordsAndNoError) {
  // "\x03" is the byte a terminal sends for ctrl+c. Both ways of quitting give an empty list as a
  // value, which a caller can tell from a failure.
  for (const char* quit : {"q", "\x03"}) {
    auto root = testing::fixtureRoot();
    ScriptedTerminal term({"j", quit});
    auto words = explorer::Run(*root, "1.2.3", term);
    ASSERT_TRUE(words.has_value()) << words.error().Text();
    EXPECT_TRUE(words->empty());
  }
}

TEST(Run, TerminalFailureIsReturned) {
  auto root = testing::fixtureRoot();
  // The second Wait finds the script empty and reports the input closed, which has to come back as
  // an error and not as an empty choice.
  ScriptedTerminal term({"j"});  // the input ends before a choice
  auto words = explorer::Run(*root, "1.2.3", term);
  ASSERT_FALSE(words.has_value());
  EXPECT_TRUE(Is(words.error(), tui::ErrInputClosed()));
}

// Driven by explorer_tmux.sh on a real terminal; skipped in ordinary runs. Writes what Run returned to the
// file named by VORN_EXPLORER_RESULT.
TEST(RunOnTerminal, FixtureTree) {
  const char* out = std::getenv("VORN_EXPLORER_RESULT");
  if (out == nullptr || *out == '\0') GTEST_SKIP() << "run by explorer_tmux.sh";
  auto root = testing::fixtureRoot();
  auto words = explorer::Run(*root, "9.9.9");
  std::ofstream file(out);
  if (!words) {
    // The error goes into the file before FAIL, because FAIL leaves the test at once.
    file << "error: " << words.error().Text() << "\n";
    FAIL() << words.error().Text();
  }
  // Quitting leaves "words:" alone on the line, and a choice gives for example "words: agents
  // get".
  file << "words:";
  for (const auto& w : *words) file << " " << w;
  file << "\n";
}

}  // namespace
}  // namespace vorn::explorer

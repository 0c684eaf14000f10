// The environment's variables as the process value holds them, the colour variables (NO_COLOR, even empty, wins over
// FORCE_COLOR; FORCE_COLOR alone forces; neither leaves the stream to decide) and the one terminal rule (TERM=dumb,
// and only that, makes a terminal one that draws nothing; TERM unset draws).
#include "base/colorenv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorn {
namespace {

TEST(ColorVariables, NoColorWinsThenForceColor) {
  struct Case {
    const char* noColor;     // nullptr: unset
    const char* forceColor;  // nullptr: unset
    ColorVariables want;
  };
  const Case kCases[] = {
      {nullptr, nullptr, ColorVariables::kUnset}, {"1", nullptr, ColorVariables::kNoColor},
      {"", nullptr, ColorVariables::kNoColor},    {"", "1", ColorVariables::kNoColor},
      {"1", "1", ColorVariables::kNoColor},       {nullptr, "1", ColorVariables::kForceColor},
      {nullptr, "", ColorVariables::kForceColor}, {nullptr, "0", ColorVariables::kForceColor},
  };
  for (const Case& c : kCases) {
    Variables vars;
    if (c.noColor != nullptr) vars.Set("NO_COLOR", c.noColor);
    if (c.forceColor != nullptr) vars.Set("FORCE_COLOR", c.forceColor);
    EXPECT_EQ(ReadColorVariables(vars), c.want)
        << (c.noColor ? c.noColor : "-") << "/" << (c.forceColor ? c.forceColor : "-");
  }
}

TEST(TerminalRule, DumbDrawsNothingAndUnsetDraws) {
  struct Case {
    const char* term;  // nullptr: unset
    TerminalAbility onTerminal;
  };
  const Case kCases[] = {
      {"dumb", TerminalAbility::kDumb},   {nullptr, TerminalAbility::kDraws},
      {"", TerminalAbility::kDraws},      {"xterm", TerminalAbility::kDraws},
      {"Dumb", TerminalAbility::kDraws},  {"dumb-emacs", TerminalAbility::kDraws},
      {" dumb", TerminalAbility::kDraws}, {"xterm-256color", TerminalAbility::kDraws},
  };
  for (const Case& c : kCases) {
    ProcessEnv p;
    if (c.term != nullptr) p.vars.Set("TERM", c.term);
    p.isTerminal = [](int fd) { return fd == 2; };
    EXPECT_EQ(p.Terminal(2), c.onTerminal) << (c.term ? c.term : "(unset)");
    EXPECT_EQ(p.Draws(2), c.onTerminal == TerminalAbility::kDraws) << (c.term ? c.term : "(unset)");
    EXPECT_EQ(p.Terminal(1), TerminalAbility::kNone) << (c.term ? c.term : "(unset)");
  }
  // A value without a terminal test has no terminal.
  EXPECT_EQ(ProcessEnv{}.Terminal(0), TerminalAbility::kNone);
}

TEST(Variables, ReadOnceFromTheBlock) {
  const char* block[] = {"TERM=xterm", "EMPTY=", "TERM=second", "NOEQUALS", "A=b=c", nullptr};
  const Variables vars = Variables::FromBlock(block);
  EXPECT_EQ(vars.Get("TERM"), "xterm");
  ASSERT_NE(vars.Find("EMPTY"), nullptr);
  EXPECT_EQ(*vars.Find("EMPTY"), "");
  EXPECT_FALSE(vars.Has("NOEQUALS"));
  EXPECT_EQ(vars.Get("A"), "b=c");
  EXPECT_EQ(vars.Find("UNSET"), nullptr);
  EXPECT_EQ(vars.Get("UNSET"), "");
  Variables copy = vars;
  copy.Unset("TERM");
  copy.Set("NEW", "1");
  EXPECT_FALSE(copy.Has("TERM"));
  EXPECT_TRUE(vars.Has("TERM"));
  EXPECT_EQ(copy.Get("NEW"), "1");
}

TEST(ProcessClock, TheWallClockMovesWithTheRunsClock) {
  ProcessEnv p;
  ProcessEnv::Clock::time_point at{};
  p.now = [&at] { return at; };
  p.startedOn = at;
  p.startedUnix = 1'700'000'000;
  EXPECT_EQ(p.UnixNow(), 1'700'000'000);
  at += std::chrono::minutes(10);
  EXPECT_EQ(p.UnixNow(), 1'700'000'600);
}

}  // namespace
}  // namespace vorn

// The event loop over a scripted terminal: messages delivered in order, one write per frame, the
// lone-ESC timeout, resizes, timers, and the terminal given back on every way out.
#include "tui/program.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>

#include "tui/form.h"
#include "tui/input.h"

namespace vorn::tui {
namespace {

// A terminal whose input is a script; every Wait takes the next step.
class FakeTerminal final : public Terminal {
 public:
  // One result of Wait. A step with no bytes and no resize comes back as an Input with nothing
  // set, which the loop sees as a wait that ran out.
  struct Step {
    std::string bytes;
    std::optional<WindowSize> resize;
    bool pause = false;  // nothing arrives: the wait times out
  };

  explicit FakeTerminal(std::vector<Step> script) : script_(script.begin(), script.end()) {}

  Error Start(const TerminalModes& modes) override {
    modes_ = modes;
    ++starts_;
    return {};
  }
  void Stop() override { ++stops_; }
  // Ignores the timeout and returns at once, so tests never sleep. Once the script is used up,
  // every call reports closed input; a script without a quitting key therefore still ends the
  // loop, but with ErrInputClosed.
  Result<Input> Wait(std::chrono::milliseconds) override {
    Input in;
    if (script_.empty()) {
      in.closed = true;
      return in;
    }
    Step s = script_.front();
    script_.pop_front();
    if (s.resize) {
      // Updated before the resize is reported, so that a call to Size() in response already gets
      // the new dimensions.
      size_ = *s.resize;
      in.resized = true;
    }
    in.bytes = s.bytes;
    return in;
  }
  Error Write(std::string_view bytes) override {
    // Stores a copy, since the view is only good for the call. Each call becomes its own element,
    // which lets tests check how output is split into writes as well as its bytes.
    writes_.emplace_back(bytes);
    return {};
  }
  std::optional<WindowSize> Size() override { return size_; }

  const TerminalModes& modes() const { return modes_; }
  const std::vector<std::string>& writes() const { return writes_; }
  int starts() const { return starts_; }
  int stops() const { return stops_; }

 private:
  std::deque<Step> script_;
  // The size before any resize step, and the source of the "size:20x5" entry that opens every
  // expected log.
  WindowSize size_{20, 5};
  TerminalModes modes_;
  std::vector<std::string> writes_;
  int starts_ = 0;
  int stops_ = 0;
};

// Logs every message; "q" quits, "!" throws, "c" clears the screen.
class LogModel final : public Model {
 public:
  // Returned by Init; set it before RunProgram to have the program start with a command.
  Cmd init;
  std::vector<std::string> log;

  Cmd Init() override { return init; }
  // Logs before acting, so "q", "!" and "c" appear in the log too. Message types not listed leave
  // the log, and so the view, unchanged.
  Cmd Update(const Msg& msg) override {
    if (const auto* k = std::get_if<KeyMsg>(&msg)) {
      log.push_back("key:" + k->String());
      if (k->String() == "q") return Cmd::Quit();
      if (k->String() == "!") throw std::runtime_error("boom");
      if (k->String() == "c") return Cmd::ClearScreen();
    } else if (const auto* m = std::get_if<MouseMsg>(&msg)) {
      log.push_back("mouse:" + m->String());
    } else if (const auto* p = std::get_if<PasteMsg>(&msg)) {
      log.push_back("paste:" + p->text);
    } else if (const auto* s = std::get_if<WindowSizeMsg>(&msg)) {
      log.push_back("size:" + std::to_string(s->width) + "x" + std::to_string(s->height));
    }
    return {};
  }
  // Depends on the log's length, so each logged message alters the one line drawn and a frame's
  // number tells how many messages came before it.
  std::string View() const override { return "count " + std::to_string(log.size()); }
};

ProgramOptions FullScreen() {
  ProgramOptions o;
  o.altScreen = true;
  o.mouse = MouseMode::kCellMotion;
  // Zero makes a held ESC due at the next wait that brings nothing. A next read with bytes still
  // completes it, as the "[A" case shows.
  o.escTimeout = std::chrono::milliseconds(0);
  return o;
}

TEST(ProgramTest, DeliversMessagesInOrder) {
  struct Case {
    const char* name;
    std::vector<FakeTerminal::Step> script;
    std::vector<std::string> log;
  };
  // In "aqb" all three keys arrive in one read, yet the log ends at "key:q": quitting also
  // discards events already decoded from the same batch.
  const Case kCases[] = {
      {"keys, mouse and paste",
       {{"jk"}, {"\x1b[<0;3;2m"}, {"\x1b[200~a b\x1b[201~"}, {"q"}},
       {"size:20x5", "key:j", "key:k", "mouse:left release", "paste:a b", "key:q"}},
      {"lone esc resolved by the timeout",
       {{"\x1b"}, {"", std::nullopt, true}, {"q"}},
       {"size:20x5", "key:esc", "key:q"}},
      {"esc completed by the next read", {{"\x1b"}, {"[A"}, {"q"}}, {"size:20x5", "key:up", "key:q"}},
      {"resize", {{"", WindowSize{30, 9}}, {"q"}}, {"size:20x5", "size:30x9", "key:q"}},
      {"nothing after quit", {{"aqb"}}, {"size:20x5", "key:a", "key:q"}},
  };
  for (const auto& c : kCases) {
    FakeTerminal term(c.script);
    LogModel model;
    // An Error converts to true when it holds a failure, so EXPECT_FALSE means the program ended
    // normally.
    EXPECT_FALSE(RunProgram(model, term, FullScreen())) << c.name;
    EXPECT_EQ(model.log, c.log) << c.name;
    EXPECT_EQ(term.starts(), 1) << c.name;
    EXPECT_EQ(term.stops(), 1) << c.name;
  }
}

// The initial size message makes the count 1, "a" and "b" together make it 3, and "q" makes it 4.
// No "count 2" is written because both keys came in one read, and the frame after the quitting key
// is still drawn.
TEST(ProgramTest, PassesModesAndWritesOneFramePerBatch) {
  FakeTerminal term({{"ab"}, {"q"}});
  LogModel model;
  ASSERT_FALSE(RunProgram(model, term, FullScreen()));
  EXPECT_TRUE(term.modes().altScreen);
  EXPECT_EQ(term.modes().mouse, MouseMode::kCellMotion);
  EXPECT_TRUE(term.modes().bracketedPaste);
  // The first frame in full, then one write per batch of input with just the changed line.
  std::vector<std::string> want = {"\x1b[H\x1b[2J\x1b[1;1Hcount 1", "\x1b[1;1Hcount 3\x1b[K", "\x1b[1;1Hcount 4\x1b[K"};
  EXPECT_EQ(term.writes(), want);
}

TEST(ProgramTest, ClearScreenRepaints) {
  FakeTerminal term({{"c"}, {"q"}});
  LogModel model;
  ASSERT_FALSE(RunProgram(model, term, FullScreen()));
  // Must be fatal, as the second write is indexed below. That write is the frame after "c": the
  // size and the key make the count 2, and the screen erase comes in the same write as the
  // repainted line.
  ASSERT_GE(term.writes().size(), 2u);
  EXPECT_EQ(term.writes()[1], "\x1b[H\x1b[2J\x1b[1;1Hcount 2\x1b[K");
}

// Covers the script running out, an exception from Update and a quit from Init. Each must end with
// exactly one Stop, so neither a missing nor a doubled one passes.
TEST(ProgramTest, GivesTheTerminalBackOnEveryWayOut) {
  {
    FakeTerminal term({{"a"}});
    LogModel model;
    EXPECT_EQ(RunProgram(model, term, FullScreen()), ErrInputClosed());
    EXPECT_EQ(term.stops(), 1);
  }
  {
    FakeTerminal term({{"!"}});
    LogModel model;
    // The exception has to reach the caller, with the terminal already stopped by the time it
    // does.
    EXPECT_THROW(RunProgram(model, term, FullScreen()), std::runtime_error);
    EXPECT_EQ(term.stops(), 1);
  }
  {
    FakeTerminal term({});
    LogModel model;
    // With an empty script the first Wait would report closed input, so the error-free result
    // shows that the quit from Init takes precedence.
    model.init = Cmd::Quit();
    EXPECT_FALSE(RunProgram(model, term, FullScreen()));
    EXPECT_EQ(term.stops(), 1);
  }
}

TEST(ProgramTest, FormOnTheTerminal) {
  struct Case {
    const char* name;
    std::vector<FakeTerminal::Step> script;
    Error want;
    std::string value;
  };
  // The value typed so far survives an abort or the end of input: both leave "ab" in the field,
  // and only the returned error tells them apart from a submit.
  const Case kCases[] = {
      {"typed and submitted", {{"ab"}, {"c\r"}}, Error(), "abc"},
      {"pasted", {{"\x1b[200~pasted\x1b[201~"}, {"\r"}}, Error(), "pasted"},
      {"cancelled", {{"ab\x03"}}, ErrUserAborted(), "ab"},
      {"input ends", {{"ab"}}, ErrInputClosed(), "ab"},
  };
  for (const auto& c : kCases) {
    // Shared with the form's group, so the test can still read the value through its own pointer
    // after Run returns.
    auto name = std::make_shared<Input>();
    name->SetTitle("Name");
    Form form({Group({name})});
    FakeTerminal term(c.script);
    EXPECT_EQ(form.Run(term), c.want) << c.name;
    EXPECT_EQ(name->Value(), c.value) << c.name;
    EXPECT_FALSE(term.modes().altScreen) << c.name;
    EXPECT_EQ(term.stops(), 1) << c.name;
    // Fatal because front() on an empty vector is undefined. The title is looked for in the first
    // write, so the form must be drawn before any key changes it.
    ASSERT_FALSE(term.writes().empty()) << c.name;
    EXPECT_NE(term.writes().front().find("Name"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace vorn::tui

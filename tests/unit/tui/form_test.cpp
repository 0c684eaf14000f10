// Forms: focus movement and checks driven by key messages, the help line and theme, the
// accessible line-prompt mode over fake streams, and, on a pseudo-terminal, that hidden answers
// are never echoed and that raw mode is given back.
#include "tui/form.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/plain_text.h"
#include "tui/confirm.h"
#include "tui/input.h"
#include "tui/select.h"
#include "tui/text.h"
#include "tui/textarea.h"

namespace vorn::tui {
namespace {

// An empty Error means the value is accepted. Only spaces count as blank: "" and "  " are refused,
// while " tok" passes and keeps its leading space, which one of the accessible cases relies on.
Error Required(const std::string& v) {
  return v.find_first_not_of(' ') == std::string::npos ? NewError("required") : Error();
}

// Sends the keys the bytes decode to; returns whether the last one asked to quit.
bool Keys(Form& form, std::string_view bytes) {
  // Every call has its own decoder, so an escape sequence must be complete within one string and
  // cannot be split over two calls.
  InputDecoder d;
  auto events = d.Feed(bytes);
  // Hands over what the decoder still holds back, such as an escape byte that might have begun a
  // longer sequence.
  auto rest = d.Flush();
  events.insert(events.end(), rest.begin(), rest.end());
  bool quit = false;
  for (auto& e : events) {
    // Each event is an alternative of a variant and is turned into the form's message type. The
    // result is overwritten each time, so a quit asked for by an earlier key is lost if more keys
    // follow.
    std::visit([&](auto& v) { quit = form.Update(Msg(v)).IsQuit(); }, e);
  }
  return quit;
}

// Returned as a shared pointer so that a test can put the field into a group and still read its
// value from the same object after the form has ended.
std::shared_ptr<Input> NewInput(const std::string& title, bool required) {
  auto in = std::make_shared<Input>();
  in->SetTitle(title);
  if (required) in->AddValidator(Required);
  return in;
}

// Walks through two groups with one form and checks at the end that moving back and forth lost
// none of the typed text. The order of the key strings matters, because each one starts from the
// focus that the one before it left.
TEST(FormTest, FocusMovesAndChecksHold) {
  auto name = NewInput("Name", true);
  auto model = NewInput("Model", false);
  auto format = std::make_shared<Select>();
  format->SetTitle("Format");
  format->SetOptions({{"pretty", "pretty"}, {"json", "json"}});
  Group first({name, model});
  Group second({format});
  second.SetTitle("Preferences");
  Form form({first, second});
  form.Init();

  EXPECT_FALSE(Keys(form, "\r"));  // the required check refuses the empty name
  EXPECT_NE(testsupport::StripAnsi(form.View()).find("required"), std::string::npos);
  EXPECT_FALSE(Keys(form, "ada\r"));      // on to Model
  // Leaving Model backwards keeps the "gpt" typed so far, as the value read at the end shows.
  EXPECT_FALSE(Keys(form, "gpt\x1b[Z"));  // shift+tab: back to Name
  // The exclamation mark lands after the earlier text, so coming back to a field puts the cursor
  // at its end and "ada" becomes "ada!". Tab then moves on from the last field of the group into
  // the next group.
  EXPECT_FALSE(Keys(form, "!\t\t"));      // tab twice: past Model into the second group
  EXPECT_NE(testsupport::StripAnsi(form.View()).find("Preferences"), std::string::npos);
  // Only the group with the focus is drawn, so the fields of the first group are gone from the
  // view.
  EXPECT_EQ(testsupport::StripAnsi(form.View()).find("Name"), std::string::npos);
  // The "j" moves the choice down from pretty to json, and Enter on the last field completes the
  // form and asks to quit.
  EXPECT_TRUE(Keys(form, "j\r"));
  EXPECT_EQ(form.State(), FormState::kCompleted);
  EXPECT_EQ(name->Value(), "ada!");
  EXPECT_EQ(model->Value(), "gpt");
  EXPECT_EQ(format->Value(), "json");
}

TEST(FormTest, CancelAndEmptyForms) {
  Form form({Group({NewInput("Name", false)})});
  form.Init();
  // The byte 0x03 is what ctrl+c sends. It ends the form as aborted, a different state from
  // completed although both ask to quit.
  EXPECT_TRUE(Keys(form, "ab\x03"));
  EXPECT_EQ(form.State(), FormState::kAborted);
  EXPECT_FALSE(Keys(form, "c"));  // nothing happens after the end

  Form empty({Group({})});
  // With no field to focus there is nothing to wait for, so the form is complete as soon as it is
  // initialised and never needs a key.
  EXPECT_TRUE(empty.Init().IsQuit());
  EXPECT_EQ(empty.State(), FormState::kCompleted);
}

TEST(FormTest, HelpLineThemeAndWidth) {
  auto confirm = std::make_shared<Confirm>();
  confirm->SetTitle("Sure?");
  Form form({Group({confirm})});
  form.Init();
  EXPECT_NE(testsupport::StripAnsi(form.View()).find("enter submit • ctrl+c cancel"), std::string::npos);
  form.SetShowHelp(false);
  EXPECT_EQ(testsupport::StripAnsi(form.View()).find("ctrl+c"), std::string::npos);

  Theme theme = ThemeBase();
  // The hex colour 38BDF8 is 56, 189, 248 in decimal, the numbers found in the escape sequences
  // below. The title also gets the bold code 1, while the border gets the colour alone.
  theme.focused.title = theme.focused.title.Foreground(Color::Hex("#38BDF8")).Bold();
  theme.focused.base = theme.focused.base.BorderForeground(Color::Hex("#38BDF8"));
  form.SetTheme(theme);
  form.SetWidth(30);
  // Picks 24-bit colour before drawing, since the expected sequences spell out all three colour
  // values.
  SetColorProfile(ColorProfile::kTrueColor);
  std::string view = form.View();
  EXPECT_NE(view.find("\x1b[1;38;2;56;189;248mSure?\x1b[0m"), std::string::npos) << view;
  EXPECT_NE(view.find("\x1b[38;2;56;189;248m┃\x1b[0m"), std::string::npos) << view;
  // Escape sequences do not count towards the width, so a coloured line and a plain one both have
  // to fill the same 30 columns.
  for (const auto& line : SplitLines(view)) EXPECT_EQ(Width(line), 30) << line;
}

TEST(FormTest, WindowSizeGivesTheWidthWhenNoneIsSet) {
  auto in = NewInput("A rather long title for a narrow terminal", false);
  Form form({Group({in})});
  form.Init();
  // No width was set on the form, so the 20 columns of the window are the limit, and the title,
  // which is longer than that, has to be broken up.
  form.Update(WindowSizeMsg{20, 10});
  for (const auto& line : SplitLines(form.View())) EXPECT_LE(Width(line), 20) << line;
}

// A form set to a width follows a terminal made narrower than that, and goes back to its width when the terminal
// is wide enough again.
TEST(FormTest, NarrowerTerminalLaysTheFormOutAgain) {
  auto in = NewInput("File (required)", true);
  in->SetDescription("Path to the file to upload, read when the command runs and sent as it is");
  Form form({Group({in})});
  form.SetWidth(60);
  form.Init();
  struct Step {
    int terminal;
    int want;  // the width of every line
  };
  // Each expected width is the smaller of the terminal's and the form's own 60: a terminal of 100
  // gives 60 and one of 45 gives 45. Widening after narrowing is included because a form that
  // overwrote its own width would stay at 30.
  const Step kSteps[] = {{60, 60}, {30, 30}, {100, 60}, {45, 45}, {60, 60}};
  for (const auto& s : kSteps) {
    form.Update(WindowSizeMsg{s.terminal, 20});
    std::string view = form.View();
    for (const auto& line : SplitLines(view)) EXPECT_EQ(Width(line), s.want) << s.terminal << ": " << line;
    // The title has 15 characters and fits even the narrowest step, so it must be found unbroken
    // in every view.
    EXPECT_NE(testsupport::StripAnsi(view).find("File (required)"), std::string::npos) << s.terminal;
  }
}

// The accessible mode over streams: what is written, and the answers taken.
TEST(AccessibleTest, LinePrompts) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;  // empty: not compared
    Error err;
    std::string token, format;
    bool sure;
  };
  // In the second case the blank line is refused by Required and " tok" is taken with its space.
  // Then 9 is outside 1 to 2, and the next blank line takes the offered choice 1, whose value is
  // empty. Last, "maybe" is refused and "no" gives false. In the third case the end of input stops
  // the questions with ErrInputClosed instead of asking forever.
  const Case kCases[] = {
      {"answers on the first try", "tok\n2\ny\n",
       "Authentication\n\nToken\n--bearer-auth\n> \n"
       "Format\n  1. Keep current\n  2. json\nChoose 1-2 [1]: \n"
       "Sure?\n(y/N) ",
       Error(), "tok", "json", true},
      {"retries after refusals", "\n tok\n9\n\nmaybe\nno\n",
       "Authentication\n\nToken\n--bearer-auth\n> Error: required\n> \n"
       "Format\n  1. Keep current\n  2. json\nChoose 1-2 [1]: Error: enter a number from 1 to 2\nChoose 1-2 [1]: \n"
       "Sure?\n(y/N) Error: answer y or n\n(y/N) ",
       Error(), " tok", "", false},
      {"end of input on a required answer", "", "Authentication\n\nToken\n--bearer-auth\n> Error: required\n",
       ErrInputClosed(), "", "", false},
      {"last line without a break", "tok\n1\nYES", "", Error(), "tok", "", true},
  };
  for (const auto& c : kCases) {
    auto token = NewInput("Token", true);
    token->SetDescription("--bearer-auth");
    token->SetEchoMode(EchoMode::kPassword);
    auto format = std::make_shared<Select>();
    format->SetTitle("Format");
    format->SetOptions({{"Keep current", ""}, {"json", "json"}});
    auto sure = std::make_shared<Confirm>();
    sure->SetTitle("Sure?");
    Group auth({token});
    auth.SetTitle("Authentication");
    Form form({auth, Group({format, sure})});
    form.SetAccessible(true);
    std::istringstream in(c.input);
    std::ostringstream out;
    StreamLineIO io(in, out);
    // The whole conversation runs inside this call, with the answers already waiting in the
    // stream.
    EXPECT_EQ(form.RunAccessible(io), c.err) << c.name;
    if (!c.output.empty()) {
      EXPECT_EQ(out.str(), c.output) << c.name;
    }
    // Accessible output is plain text in every case, without a single escape sequence.
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << c.name;
    // The comparison is case-sensitive, so the title "Token" in the output does not match the
    // answer "tok".
    EXPECT_EQ(out.str().find("tok"), std::string::npos) << c.name;  // a hidden answer is never written
    // When the run ended early some fields were never asked, so their values are not compared.
    if (c.err) continue;
    EXPECT_EQ(token->Value(), c.token) << c.name;
    EXPECT_EQ(format->Value(), c.format) << c.name;
    EXPECT_EQ(sure->Value(), c.sure) << c.name;
  }
}

// A text area takes many lines, so it needs a rule for where the answer ends: an empty line or the
// end of the input. The breaks between lines and the indentation are kept, while the last break is
// dropped. With no input at all this optional field gives an empty value and no error, unlike the
// required Token field in LinePrompts.
TEST(AccessibleTest, MultiLineTextAndOptionalEnd) {
  struct Case {
    const char* name;
    std::string input;
    Error err;
    std::string value;
  };
  const Case kCases[] = {
      {"lines until an empty one", "{\n  \"a\": 1\n}\n\n", Error(), "{\n  \"a\": 1\n}"},
      {"end of input ends the text", "x\ny", Error(), "x\ny"},
      {"nothing at all is an empty optional answer", "", Error(), ""},
  };
  for (const auto& c : kCases) {
    auto body = std::make_shared<TextArea>();
    body->SetTitle("Body");
    Form form({Group({body})});
    std::istringstream in(c.input);
    std::ostringstream out;
    StreamLineIO io(in, out);
    EXPECT_EQ(form.RunAccessible(io), c.err) << c.name;
    EXPECT_EQ(body->Value(), c.value) << c.name;
  }
}

// A pseudo-terminal pair; the test plays the person at the master side.
struct Pty {
  // The value -1 marks an end that is not open, and the destructor goes by it. The struct owns
  // both descriptors, so pass it by reference: a copy would close them a second time.
  int master = -1;
  int slave = -1;
  Pty() {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side can only be opened after grantpt and unlockpt have succeeded. If a step
    // fails, slave stays -1, ok() is false and the tests skip themselves.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  bool ok() const { return master >= 0 && slave >= 0; }
  // Asks the terminal itself whether it echoes. Since the code under test switches echo off while
  // it reads a hidden answer or runs in raw mode, this also tells the tests when it is ready for
  // input.
  bool Echo() const {
    termios t{};
    tcgetattr(slave, &t);
    return t.c_lflag & ECHO;
  }
  // Everything the terminal has shown so far.
  std::string Drain() const {
    // The master is made non-blocking for the loop, so reading stops when nothing is left instead
    // of waiting for more, and its flags are then put back. What was read is gone, so a second
    // call returns only newer output.
    std::string out;
    int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    char buf[256];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    fcntl(master, F_SETFL, flags);
    return out;
  }
};

// Types text once the terminal's echo reads as wanted (or after a second).
std::thread TypeWhen(const Pty& pty, bool echo, std::string text) {
  // The thread keeps a reference to the terminal pair, so it has to be joined before the Pty goes
  // out of scope. The text is copied into it.
  return std::thread([&pty, echo, text] {
    for (int i = 0; i < 1000 && pty.Echo() != echo; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ssize_t ignored = write(pty.master, text.data(), text.size());
    (void)ignored;
  });
}

TEST(AccessibleTest, HiddenAnswerIsNeverEchoed) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_TRUE(pty.Echo());
  auto token = NewInput("Token", false);
  token->SetEchoMode(EchoMode::kNone);
  auto name = NewInput("Name", false);
  Form form({Group({token, name})});
  FdLineIO io(pty.slave, pty.slave);

  // The typist waits for echo to go off. Text written any earlier would be echoed by the terminal
  // itself, and the check for a hidden answer would fail for the wrong reason.
  std::thread typist = TypeWhen(pty, false, "s3cret\n");
  ASSERT_FALSE(token->RunAccessible(io));
  typist.join();
  EXPECT_TRUE(pty.Echo());  // given back after the answer
  EXPECT_EQ(token->Value(), "s3cret");
  std::string shown = pty.Drain();
  EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
  // Proves that the prompt did reach the terminal, so the missing answer above is not just the
  // result of empty output.
  EXPECT_NE(shown.find("Token"), std::string::npos) << shown;

  // An ordinary answer is echoed by the terminal as usual.
  std::thread typist2 = TypeWhen(pty, true, "ada\n");
  ASSERT_FALSE(name->RunAccessible(io));
  typist2.join();
  EXPECT_EQ(name->Value(), "ada");
  // The first Drain already took the output of the hidden prompt, so this text comes from the
  // second answer.
  EXPECT_NE(pty.Drain().find("ada"), std::string::npos);
}

// On a dumb terminal a paste arrives as typed text: a line prompt told so drops its escape sequences as a form drops
// them from a paste, and keeps every other character as typed.
TEST(AccessibleTest, ACleanedAnswerLosesItsEscapeSequences) {
  struct Case {
    bool clean;
    std::string typed, want;
  };
  // The first row loses a colour sequence and a whole window title, but keeps its tab. In the
  // second, C2 9B is the single-character form of the opening "ESC [". It holds a zero byte, so
  // the lengths are given: 10 bytes in and 4 out. The literals are split so that the hex escapes
  // do not swallow the characters after them. The last row, with cleaning off, keeps everything.
  const Case kCases[] = {
      {true, "ab\x1b[31mc\x1b]0;title\x1b\\d\tx\r\n", "abcd\tx"},
      {true,
       std::string("a\xC2\x9B"
                   "31mb\x00"
                   "c\n",
                   10),
       std::string("ab\x00"
                   "c",
                   4)},
      {true, "plain answer\n", "plain answer"},
      {false, "ab\x1b[31mc\n", "ab\x1b[31mc"},
  };
  for (const Case& c : kCases) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(write(in[1], c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
    // Closing the writing end before the read means that the reader meets the end of the input
    // after the text and cannot wait forever.
    close(in[1]);
    int out = open("/dev/null", O_WRONLY);
    FdLineIO io(in[0], out, c.clean);
    auto line = io.ReadLine(false);
    close(in[0]);
    close(out);
    ASSERT_TRUE(line) << line.error().Text();
    // Two checks are needed: the result must hold no error, and it must also hold a line, since
    // the value inside it can be empty.
    ASSERT_TRUE(*line);
    EXPECT_EQ(**line, c.want);
  }
}

TEST(TerminalTest, FailuresNameTheSystemReasonInLowerCase) {
  int devnull = open("/dev/null", O_RDWR);
  ASSERT_GE(devnull, 0);
  {
    // The inner scope destroys the terminal object before its descriptor is closed. /dev/null
    // opens without trouble but is no terminal, so asking for its modes is what fails.
    FdTerminal term(devnull, devnull);
    EXPECT_EQ(term.Start(TerminalModes{}).Text(), "terminal input: inappropriate ioctl for device");
  }
  close(devnull);

  // Descriptor -1 is never valid, so both directions fail with the same system reason, and only
  // the words in front tell reading from writing.
  FdLineIO io(-1, -1);
  auto line = io.ReadLine(false);
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error().Text(), "read input: bad file descriptor");
  EXPECT_EQ(io.Write("x").Text(), "write output: bad file descriptor");
}

TEST(TerminalTest, RawModeAndScreenModesAreGivenBack) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  termios before{};
  tcgetattr(pty.slave, &before);
  EXPECT_TRUE(IsTerminalDescriptor(pty.slave));
  int devnull = open("/dev/null", O_RDONLY);
  EXPECT_FALSE(IsTerminalDescriptor(devnull));
  close(devnull);

  winsize ws{};
  ws.ws_col = 77;
  ws.ws_row = 11;
  // The size is set on the master side and read from the slave side, as a terminal window would
  // tell a program about its size.
  ioctl(pty.master, TIOCSWINSZ, &ws);
  EXPECT_EQ(WindowSizeOf(pty.slave), (WindowSize{77, 11}));

  // Counts the size messages and quits on "q", so the run ends only after a key has come through
  // the raw terminal.
  struct Quitter final : Model {
    int sizes = 0;
    Cmd Update(const Msg& msg) override {
      if (std::holds_alternative<WindowSizeMsg>(msg)) ++sizes;
      if (const auto* k = std::get_if<KeyMsg>(&msg); k && k->String() == "q") return Cmd::Quit();
      return {};
    }
    std::string View() const override { return "hello"; }
  } model;
  FdTerminal term(pty.slave, pty.slave);
  std::thread typist = TypeWhen(pty, false, "q");
  ProgramOptions options;
  options.altScreen = true;
  options.mouse = MouseMode::kCellMotion;
  ASSERT_FALSE(RunProgram(model, term, options));
  typist.join();
  // The size is reported once, although the window is never resized during the run, so a program
  // gets its dimensions without asking.
  EXPECT_EQ(model.sizes, 1);

  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  std::string shown = pty.Drain();
  // Searching backwards from position 0 can match only at the very start, so no output may come
  // before these modes. In order they are the alternate screen, the hidden cursor, the two mouse
  // modes and bracketed paste.
  EXPECT_EQ(shown.rfind("\x1b[?1049h\x1b[?25l\x1b[?1002h\x1b[?1006h\x1b[?2004h", 0), 0u) << shown;
  EXPECT_NE(shown.find("hello"), std::string::npos);
  // The same modes are taken back in the opposite order, with the alternate screen left last.
  EXPECT_NE(shown.find("\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?25h\x1b[?1049l"), std::string::npos);
}

TEST(TerminalTest, FatalSignalGivesTheTerminalBack) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  termios before{};
  tcgetattr(pty.slave, &before);
  // The program runs in a child because the signal has to end a whole process. The parent keeps
  // the terminal open and inspects it afterwards.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct Forever final : Model {
      Cmd Update(const Msg&) override { return {}; }
      std::string View() const override { return "running"; }
    } model;
    FdTerminal term(pty.slave, pty.slave);
    ProgramOptions options;
    options.altScreen = true;
    RunProgram(model, term, options);
    // Leaves the child at once, without running the exit handlers or flushing the buffers it
    // inherited from the test process.
    _exit(0);
  }
  // Waits up to about two seconds for raw mode. A signal sent sooner could end the child before
  // there was anything to give back.
  for (int i = 0; i < 2000 && pty.Echo(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(pty.Echo());  // raw mode is on in the child
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The child must be seen to die of SIGTERM itself. Restoring the terminal and then exiting
  // normally would hide the cause from whoever started the program.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_NE(pty.Drain().find("\x1b[?25h\x1b[?1049l"), std::string::npos);
}

}  // namespace
}  // namespace vorn::tui

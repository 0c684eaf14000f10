// The form fields' own behaviour, driven by key messages: editing, hidden echo, option movement,
// yes/no, multi-line text, and what their views show.
#include <gtest/gtest.h>

#include "support/plain_text.h"
#include "tui/confirm.h"
#include "tui/input.h"
#include "tui/select.h"
#include "tui/text.h"
#include "tui/textarea.h"

namespace vorn::tui {
namespace {

// Sends the events that the bytes decode to; returns the action of the last.
FieldAction Press(Field& f, std::string_view bytes) {
  InputDecoder d;
  auto events = d.Feed(bytes);
  auto rest = d.Flush();
  events.insert(events.end(), rest.begin(), rest.end());
  FieldAction last = FieldAction::kStay;
  for (auto& e : events) {
    std::visit([&](auto& v) { last = f.Update(Msg(v)); }, e);
  }
  return last;
}

// The field's text without styling; blocks pad their lines, so trailing spaces are dropped.
std::string Plain(const Field& f, bool focused) {
  std::string out;
  for (auto& line : SplitLines(testsupport::StripAnsi(f.Render(ThemeBase(), focused)))) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += (out.empty() ? "" : "\n") + line;
  }
  return out;
}

TEST(InputTest, Editing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string value;
  };
  const Case kCases[] = {
      {"typing", "hello", "hello"},
      {"insert in the middle", "hello\x1b[D\x1b[DX", "helXlo"},
      {"space is a character here", "a b", "a b"},
      {"backspace at the start does nothing", "ab\x01\x7f", "ab"},
      {"backspace removes a whole multi-byte character", "añ\x7f", "a"},
      {"delete under the cursor", "abc\x1b[H\x1b[3~", "bc"},
      {"word back", "one two\x17", "one "},
      {"to the start", "one two\x1b[D\x15", "o"},
      {"to the end", "one two\x01\x1b[C\x0b", "o"},
      {"end after home",
       "bc\x01"
       "a\x05"
       "d",
       "abcd"},
      {"paste with line breaks as spaces", "\x1b[200~a\r\nb\tc\x1b[201~", "a b c"},
      {"paste without escape sequences", "\x1b[200~a\u009b2J\u0085b\x1b[201~", "ab"},
  };
  for (const auto& c : kCases) {
    Input in;
    Press(in, c.bytes);
    EXPECT_EQ(in.Value(), c.value) << c.name;
  }
}

TEST(InputTest, EnterMovesOn) {
  Input in;
  EXPECT_EQ(Press(in, "abcd"), FieldAction::kStay);
  EXPECT_EQ(in.Value(), "abcd");
  EXPECT_EQ(Press(in, "\r"), FieldAction::kNext);
}

TEST(InputTest, EchoModes) {
  struct Case {
    EchoMode mode;
    std::string line;  // the input line
  };
  const Case kCases[] = {
      {EchoMode::kNormal, "┃ > s3cret"},
      {EchoMode::kPassword, "┃ > ******"},
      {EchoMode::kNone, "┃ >"},
  };
  for (const auto& c : kCases) {
    Input in;
    in.SetTitle("Token");
    in.SetEchoMode(c.mode);
    Press(in, "s3cret");
    for (bool focused : {true, false}) {
      std::string view = Plain(in, focused);
      if (c.mode != EchoMode::kNormal) {
        EXPECT_EQ(view.find("s3cret"), std::string::npos) << view;
      }
      if (c.mode == EchoMode::kNone) {
        EXPECT_EQ(view.find('*'), std::string::npos) << view;
      }
    }
    EXPECT_EQ(SplitLines(Plain(in, true)).back(), c.line);
    EXPECT_EQ(in.Value(), "s3cret");
  }
}

TEST(InputTest, PlaceholderAndScrolling) {
  Input in;
  in.SetPlaceholder("(not set)");
  EXPECT_EQ(Plain(in, true), "┃ > (not set)");
  in.SetWidth(10);  // frame 2, prompt 2: six cells of text with the cursor
  Press(in, "abcdefghij");
  EXPECT_EQ(Plain(in, true), "┃ > fghij");
  Press(in, "\x01");
  EXPECT_EQ(Plain(in, true), "┃ > abcdef");
}

TEST(InputTest, ValidationShowsAndClears) {
  Input in;
  in.SetTitle("Count");
  in.AddValidator([](const std::string& v) { return v.empty() ? NewError("required") : Error(); });
  EXPECT_EQ(in.Validate().Text(), "required");
  EXPECT_EQ(Plain(in, true), "┃ Count *\n┃ >\n┃ required");
  Press(in, "1");  // the check runs again as the value changes
  EXPECT_FALSE(in.Err());
  EXPECT_EQ(Plain(in, true), "┃ Count\n┃ > 1");
}

TEST(SelectTest, Movement) {
  struct Case {
    const char* name;
    std::string start;
    std::string bytes;
    std::string value;
  };
  const Case kCases[] = {
      {"starts on the matching value", "b", "", "b"},
      {"unknown value starts at the top", "zz", "", "a"},
      {"down stops at the end", "b", "\x1b[B\x1b[B\x1b[B", "c"},
      {"vi keys", "a", "jjk", "b"},
      {"up stops at the top", "b", "\x1b[A\x1b[A", "a"},
      {"end and home", "a", "G", "c"},
      {"home", "c", "\x1b[H", "a"},
  };
  for (const auto& c : kCases) {
    Select s;
    s.SetOptions({{"A", "a"}, {"B", "b"}, {"C", "c"}});
    s.SetValue(c.start);
    Press(s, c.bytes);
    EXPECT_EQ(s.Value(), c.value) << c.name;
  }
}

TEST(SelectTest, ViewAndEnter) {
  Select s;
  s.SetTitle("Format");
  s.SetOptions({{"Keep current", ""}, {"json", "json"}, {"yaml", "yaml"}});
  EXPECT_EQ(Press(s, "j"), FieldAction::kStay);
  EXPECT_EQ(Plain(s, true), "┃ Format\n┃   Keep current\n┃ > json\n┃   yaml");
  EXPECT_EQ(Press(s, "\r"), FieldAction::kNext);
  EXPECT_EQ(s.Value(), "json");
}

TEST(ConfirmTest, Keys) {
  struct Case {
    const char* name;
    bool start;
    std::string bytes;
    bool value;
  };
  const Case kCases[] = {
      {"y sets yes", false, "y", true},         {"n sets no", true, "n", false},
      {"arrows toggle", false, "\x1b[D", true}, {"toggle twice", false, "hl", false},
      {"space toggles", false, " ", true},      {"other keys ignored", false, "x", false},
  };
  for (const auto& c : kCases) {
    Confirm f;
    f.SetValue(c.start);
    Press(f, c.bytes);
    EXPECT_EQ(f.Value(), c.value) << c.name;
  }
  Confirm f;
  f.SetTitle("Fill in 9 optional field(s)?");
  EXPECT_EQ(Plain(f, true), "┃ Fill in 9 optional field(s)?\n┃   Yes     No");
  EXPECT_EQ(Press(f, "\r"), FieldAction::kNext);
  EXPECT_EQ(f.ValueText(), "false");
}

TEST(TextAreaTest, Editing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string value;
  };
  const Case kCases[] = {
      {"enter breaks the line", "ab\rcd", "ab\ncd"},
      {"backspace joins lines", "ab\rcd\x01\x7f", "abcd"},
      {"delete joins the next line", "ab\rcd\x1b[A\x05\x1b[3~", "abcd"},
      {"up keeps the column", "abc\rd\x1b[AX", "aXbc\nd"},
      {"left crosses the line start", "ab\r\x1b[DX", "abX\n"},
      {"paste with line breaks", "\x1b[200~{\r\n  \"a\": 1\r}\x1b[201~", "{\n  \"a\": 1\n}"},
      {"paste without C1 controls", "\x1b[200~a\u009b\nb\x1b[201~", "a\nb"},
  };
  for (const auto& c : kCases) {
    TextArea t;
    Press(t, c.bytes);
    EXPECT_EQ(t.Value(), c.value) << c.name;
  }
}

TEST(TextAreaTest, SubmitAndView) {
  TextArea t;
  t.SetTitle("Body");
  EXPECT_EQ(Press(t, "a\rb\rc\rd\re\rf"), FieldAction::kStay);
  EXPECT_EQ(Plain(t, true), "┃ Body\n┃ b\n┃ c\n┃ d\n┃ e\n┃ f");
  EXPECT_EQ(Press(t, "\x04"), FieldAction::kNext);
  EXPECT_EQ(t.Value(), "a\nb\nc\nd\ne\nf");
}

}  // namespace
}  // namespace vorn::tui

// The input decoder: bytes, possibly split anywhere, to key, mouse and paste events.
#include "tui/key.h"

#include <gtest/gtest.h>

namespace vorn::tui {
namespace {

// Flattens an event to one string so that expected results can be plain string lists. The last
// line assumes a paste: std::get throws std::bad_variant_access for any alternative not tested
// above, so a new event kind needs its own branch here.
std::string Describe(const InputEvent& e) {
  if (const auto* k = std::get_if<KeyMsg>(&e)) return "key:" + k->String();
  if (const auto* m = std::get_if<MouseMsg>(&e)) {
    return "mouse:" + m->String() + "@" + std::to_string(m->x) + "," + std::to_string(m->y);
  }
  return "paste:" + std::get<PasteMsg>(e).text;
}

// Feeds the chunks in order to one decoder, so bytes held back from one chunk can be completed by
// the next. The decoder belongs to the caller and keeps its state afterwards, which PendingState
// relies on.
std::vector<std::string> Decode(InputDecoder& d, const std::vector<std::string>& chunks, bool flush) {
  std::vector<std::string> got;
  for (const auto& chunk : chunks) {
    for (const auto& e : d.Feed(chunk)) got.push_back(Describe(e));
  }
  if (flush) {
    for (const auto& e : d.Flush()) got.push_back(Describe(e));
  }
  return got;
}

TEST(InputDecoderTest, Sequences) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    // Whether Flush is called after the last chunk. With false, an undecided prefix must yield
    // nothing: a lone ESC gives an empty list, and gives "key:esc" only with true.
    bool flush;
    std::vector<std::string> want;
  };
  // Modifier parameters are one more than a bit mask of shift 1, alt 2 and ctrl 4: in "1;6B", 6 -
  // 1 = 5 is ctrl+shift. SGR mouse positions count from 1 and events from 0, so "0;10;5" is
  // reported at 9,4. X10 bytes are offset by 32: the space is button 0 and each "!" (33) is column
  // or row 1, hence 0,0. Literals such as "a\x1b" "b" are split because a hex escape would
  // otherwise take the following "b" as another digit.
  const Case kCases[] = {
      {"letters one key each", {"jk/"}, false, {"key:j", "key:k", "key:/"}},
      {"upper case", {"Q"}, false, {"key:Q"}},
      {"multi-byte character split", {"\xC3", "\xA9"}, false, {"key:é"}},
      {"wide character", {"日"}, false, {"key:日"}},
      {"invalid byte", {"\xFF"}, false, {"key:\xEF\xBF\xBD"}},
      {"control keys", {"\x03\x01\x1a"}, false, {"key:ctrl+c", "key:ctrl+a", "key:ctrl+z"}},
      {"enter tab space", {"\r\t "}, false, {"key:enter", "key:tab", "key:space"}},
      {"both backspaces", {"\x7f\x08"}, false, {"key:backspace", "key:backspace"}},
      {"line feed", {"\n"}, false, {"key:ctrl+j"}},
      {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, false, {"key:up", "key:down", "key:right", "key:left"}},
      {"arrow split byte by byte", {"\x1b", "[", "A"}, false, {"key:up"}},
      {"ss3 arrows and f1", {"\x1bOA\x1bOP"}, false, {"key:up", "key:f1"}},
      {"modifiers",
       {"\x1b[1;5A\x1b[1;2C\x1b[1;3D\x1b[1;6B"},
       false,
       {"key:ctrl+up", "key:shift+right", "key:alt+left", "key:ctrl+shift+down"}},
      {"home end", {"\x1b[H\x1b[F\x1b[1~\x1b[4~"}, false, {"key:home", "key:end", "key:home", "key:end"}},
      {"paging and editing",
       {"\x1b[5~\x1b[6~\x1b[3~\x1b[2~\x1b[3;5~"},
       false,
       {"key:pgup", "key:pgdown", "key:delete", "key:insert", "key:ctrl+delete"}},
      {"function keys", {"\x1b[15~\x1b[17~\x1b[24~\x1b[1;2P"}, false, {"key:f5", "key:f6", "key:f12", "key:shift+f1"}},
      {"shift tab", {"\x1b[Z"}, false, {"key:shift+tab"}},
      {"alt prefix", {"\x1bx\x1b\x7f\x1b\r"}, false, {"key:alt+x", "key:alt+backspace", "key:alt+enter"}},
      {"alt with control", {"\x1b\x03"}, false, {"key:ctrl+alt+c"}},
      {"alt with sequence", {"\x1b\x1b[A"}, false, {"key:alt+up"}},
      {"lone esc waits", {"\x1b"}, false, {}},
      {"lone esc after flush", {"\x1b"}, true, {"key:esc"}},
      {"two escs after flush", {"\x1b\x1b"}, true, {"key:esc", "key:esc"}},
      {"esc then letter in one chunk is alt", {"\x1bq"}, false, {"key:alt+q"}},
      {"partial csi flushed", {"\x1b["}, true, {"key:alt+["}},
      {"esc then key after flush", {"\x1b"}, true, {"key:esc"}},
      {"unknown sequence dropped", {"\x1b[?1u", "a"}, false, {"key:a"}},
      {"paste whole", {"\x1b[200~hello world\x1b[201~"}, false, {"paste:hello world"}},
      {"paste split with the end marker split",
       {"\x1b[20", "0~one ", "two\x1b[20", "1~x"},
       false,
       {"paste:one two", "key:x"}},
      {"paste keeps escapes and line breaks",
       {"\x1b[200~a\x1b"
        "b\r\nc\x1b[201~"},
       false,
       {"paste:a\x1b"
        "b\r\nc"}},
      {"paste is not flushed", {"\x1b[200~abc"}, true, {}},
      {"sgr left press and release",
       {"\x1b[<0;10;5M\x1b[<0;10;5m"},
       false,
       {"mouse:left press@9,4", "mouse:left release@9,4"}},
      {"sgr wheel", {"\x1b[<64;1;1M\x1b[<65;2;3M"}, false, {"mouse:wheel up@0,0", "mouse:wheel down@1,2"}},
      {"sgr motion", {"\x1b[<32;3;4M\x1b[<35;3;4M"}, false, {"mouse:left motion@2,3", "mouse:none motion@2,3"}},
      {"sgr with ctrl, split", {"\x1b[<16;1", ";1M"}, false, {"mouse:ctrl+left press@0,0"}},
      {"sgr right button", {"\x1b[<2;5;5M"}, false, {"mouse:right press@4,4"}},
      {"x10 mouse", {"\x1b[M !!"}, false, {"mouse:left press@0,0"}},
  };
  for (const auto& c : kCases) {
    // A new decoder for each case, as some cases end with an open paste or a held ESC that would
    // change how the next one decodes.
    InputDecoder d;
    EXPECT_EQ(Decode(d, c.chunks, c.flush), c.want) << c.name;
  }
}

TEST(InputDecoderTest, PendingState) {
  InputDecoder d;
  EXPECT_FALSE(d.Pending());
  // The returned events are ignored here; only the held ESC matters. The next Decode call supplies
  // "[A" to the same decoder, and the two together make the up key.
  d.Feed("\x1b");
  EXPECT_TRUE(d.Pending());
  EXPECT_EQ(Decode(d, {"[A"}, false), std::vector<std::string>{"key:up"});
  EXPECT_FALSE(d.Pending());
  d.Feed("\x1b[200~abc");
  EXPECT_FALSE(d.Pending());  // a paste waits for its end, not for a timeout
}

// Text and binding matches are independent: "h" is both, the left arrow only matches, "H" is only
// text because matching respects case, and alt+h is neither since its modifier changes the key's
// name.
TEST(KeyTest, IsTextAndMatches) {
  struct Case {
    std::string bytes;
    bool text;
    bool matchesBack;  // the explorer's Back binding
  };
  const Case kCases[] = {
      {"h", true, true},      {"\x1b[D", false, true}, {"\x7f", false, true}, {" ", false, false},
      {"\x03", false, false}, {"\x1bh", false, false}, {"H", true, false},
  };
  for (const auto& c : kCases) {
    InputDecoder d;
    auto events = d.Feed(c.bytes);
    // Flush is needed for bytes that Feed may hold back. Its events are appended to those of Feed,
    // so the count below covers both.
    auto flushed = d.Flush();
    events.insert(events.end(), flushed.begin(), flushed.end());
    // Fatal on purpose: events[0] is read next, and k refers into the vector, which has to stay
    // unchanged while k is in use.
    ASSERT_EQ(events.size(), 1u) << c.bytes;
    const auto& k = std::get<KeyMsg>(events[0]);
    EXPECT_EQ(k.IsText(), c.text) << c.bytes;
    EXPECT_EQ(Matches(k, {"esc", "left", "h", "backspace"}), c.matchesBack) << c.bytes;
  }
}

}  // namespace
}  // namespace vorn::tui

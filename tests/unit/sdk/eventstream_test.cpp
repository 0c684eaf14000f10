// Event-stream reader: block splitting across chunk sizes, field parsing, encodings, release.
#include "sdk/types/stream/eventstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/utils/codec.h"
#include "support/fake_body.h"

namespace vorn::sdk::types::stream {
namespace {

// A body that hands out its bytes in chunks of a fixed size and counts closes.

// Hands each event object through as text, so the tests see exactly what a decoder receives.
Unmarshaller EchoObject() {
  return [](std::string_view object) -> Result<utils::Value> { return utils::Value::Text(std::string(object)); };
}

// Drains the stream. Next returns false both at the end and on failure, so a caller that needs to
// tell them apart must check Err afterwards. asText fits because the tests that use this helper
// decode with EchoObject.
std::vector<std::string> ReadAll(EventStream& s) {
  std::vector<std::string> out;
  while (s.Next()) out.push_back(s.Value().asText());
  return out;
}

// Runs each input at several chunk sizes and expects the same events, so no result may depend on
// where a read happens to cut the bytes.
TEST(EventStream, ParsesBlocksWhateverTheChunkSizes) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> want;
  };
  // With no encoding chosen, data that is valid JSON goes in as it is and other data becomes a
  // string: "1" gives 1, "a" gives "a" in quotes. One space after the colon is dropped, so "data:
  // z" keeps one. A later byte-order mark becomes part of the field name, so that line is no
  // longer data. The input with a NUL passes its length, 32, because a C string would end at the
  // NUL. 9223372036854775808 is one above the largest int64.
  const Case kCases[] = {
      {"plain text data", "data: a\n\n", {R"({"data":"a"})"}},
      {"multi-line JSON data", "data: {\"x\":\ndata: 1}\n\n", {R"({"data":{"x":1}})"}},
      {"comment-only block skipped", ": hello\n\ndata: 1\n\n", {R"({"data":1})"}},
      {"id and retry", "id: 7\nretry: 3000\ndata: 1\n\n", {R"({"id":"7","data":1,"retry":3000})"}},
      {"id carries over skipped blocks",
       "id: 5\n\ndata: 1\n\ndata: 2\n\n",
       {R"({"id":"5","data":1})", R"({"id":"5","data":2})"}},
      {"CRLF boundaries", "data: 1\r\n\r\ndata: 2\r\n\r\n", {R"({"data":1})", R"({"data":2})"}},
      {"CR CR and LF CR boundaries",
       "data: 1\r\rdata: 2\n\rdata: 3",
       {R"({"data":1})", R"({"data":2})", R"({"data":3})"}},
      {"final block without blank line", "data: 1\n\ndata: 2\r\n", {R"({"data":1})", R"({"data":2})"}},
      {"byte-order mark on the first block only",
       "\xEF\xBB\xBF"
       "data: 1\n\n\xEF\xBB\xBF"
       "data: 2\n\n",
       {R"({"data":1})"}},
      {"no space, one space, two spaces",
       "event: message\ndata:x\ndata: y\ndata:  z\n\n",
       {R"({"event":"message","data":"x\ny\n z"})"}},
      {"id with NUL keeps the previous id",
       std::string("id: 1\ndata: a\n\nid: b\0c\ndata: b\n\n", 32),
       {R"({"id":"1","data":"a"})", R"({"id":"1","data":"b"})"}},
      {"empty id value is present and empty", "id: 1\n\nid\ndata: 1\n\n", {R"({"id":"","data":1})"}},
      {"retry not a number ignored", "retry: 1x\ndata: 1\n\n", {R"({"data":1})"}},
      {"retry with one sign",
       "retry: +5\ndata: 1\n\nretry: -5\ndata: 2\n\n",
       {R"({"data":1,"retry":5})", R"({"data":2,"retry":-5})"}},
      {"retry with two signs ignored",
       "retry: +-5\ndata: 1\n\nretry: -+5\ndata: 2\n\nretry: --5\ndata: 3\n\nretry: ++5\ndata: 4\n\n",
       {R"({"data":1})", R"({"data":2})", R"({"data":3})", R"({"data":4})"}},
      {"retry sign alone or out of range ignored",
       "retry: -\ndata: 1\n\nretry: 9223372036854775808\ndata: 2\n\n",
       {R"({"data":1})", R"({"data":2})"}},
      {"bare data line", "data\n\n", {"{}"}},
      {"event line alone yields nothing", "event: ping\n\ndata: 1\n\n", {R"({"data":1})"}},
      {"empty body", "", {}},
  };
  for (const Case& c : kCases) {
    // One byte cuts every boundary and every CR LF pair, and three bytes cut them at shifting
    // places. The size plus one brings everything in one read and stays above zero for the empty
    // body.
    for (size_t chunk : {size_t{1}, size_t{3}, c.input.size() + 1}) {
      auto body = std::make_shared<testing::FakeBody>(c.input, chunk);
      auto s = NewEventStream(nullptr, body, EchoObject(), "", {});
      EXPECT_EQ(ReadAll(*s), c.want) << c.name << " chunk " << chunk;
      EXPECT_FALSE(s->Err()) << c.name << ": " << s->Err().Text();
      // The end is final: asking again yields no event.
      EXPECT_FALSE(s->Next()) << c.name;
    }
  }
}

// A printer writes out what it holds before each read of the body, which may wait for the network: by then every
// event the bytes read so far hold has been handed out.
TEST(EventStream, EveryEventReadIsHandedOutBeforeTheNextRead) {
  struct Case {
    const char* name;
    std::string input;
    size_t chunk;
    std::vector<std::string> want;
    std::vector<size_t> handedOutAtRead;  // events handed out when each read began
  };
  // Each event here is 9 bytes, 27 in all, which is what the chunk sizes in the cases are chosen
  // against.
  const std::string three = "data: 1\n\ndata: 2\n\ndata: 3\n\n";
  const std::vector<std::string> one23 = {R"({"data":1})", R"({"data":2})", R"({"data":3})"};
  // With chunks of 5 the reads end at bytes 5, 10, 15, 20, 25 and 27, and the events end at 9, 18
  // and 27. The first event is therefore complete after the second read, the second after the
  // fourth and the third after the sixth, giving 0, 0, 1, 1, 2, 2, 3. The last entry is the read
  // that finds the end of the body. The sentinel case has a single entry because no such read
  // takes place.
  const Case kCases[] = {
      {"one read brings all three", three, 1024, one23, {0, 3}},
      {"one event per read", three, 9, one23, {0, 1, 2, 3}},
      {"an event cut by a read waits for the rest", three, 5, one23, {0, 0, 1, 1, 2, 2, 3}},
      {"the sentinel ends the stream without another read",
       "data: 1\n\ndata: [DONE]\n\ndata: 2\n\n",
       1024,
       {R"({"data":1})"},
       {0}},
  };
  for (const Case& c : kCases) {
    auto s = NewEventStream(nullptr, std::make_shared<testing::FakeBody>(c.input, c.chunk), EchoObject(), "[DONE]", {});
    std::vector<std::string> got;
    std::vector<size_t> atRead;
    // The hook runs inside Next, before the body is read, while got grows after Next has returned.
    // Its size at that moment is the number of events the caller already holds. Returning true
    // lets the read go ahead.
    s->setBeforeRead([&] {
      atRead.push_back(got.size());
      return true;
    });
    while (s->Next()) got.push_back(s->Value().asText());
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(atRead, c.handedOutAtRead) << c.name;
  }
}

// A printer that can write no more ends the stream before it waits for the network again.
TEST(EventStream, AFalseAnswerBeforeAReadEndsTheStream) {
  int cancels = 0;
  // Chunks of 9 bytes hold one event each, so the second Next cannot be served from what was read
  // before and must ask the hook again.
  auto body = std::make_shared<testing::FakeBody>("data: 1\n\ndata: 2\n\n", 9);
  auto s = NewEventStream(nullptr, body, EchoObject(), "", {}, {WithCancel([&] { ++cancels; })});
  int reads = 0;
  // Allows the first read and refuses the second.
  s->setBeforeRead([&] { return ++reads == 1; });
  ASSERT_TRUE(s->Next());
  EXPECT_EQ(s->Value().asText(), R"({"data":1})");
  EXPECT_FALSE(s->Next());
  // A refusal is an ordinary end, not a failure, yet it still runs the cancel function once.
  EXPECT_FALSE(s->Err());
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(cancels, 1);
}

TEST(EventStream, EventTypeDecidesTheEncoding) {
  // Maps an event's name to the encoding of its data. The third block below has no event line, so
  // its name is not "message" and it gets the string encoding too.
  EventType chat{
      [](std::string_view name) -> std::string_view { return name == "message" ? "application/json" : "string"; }};
  auto body = std::make_shared<testing::FakeBody>(
      "event: message\ndata: {\"a\":1}\n\nevent: done\ndata: [1]\n\ndata: <x>\n\n", 7);
  auto s = NewEventStream(nullptr, body, EchoObject(), "", chat);
  EXPECT_EQ(ReadAll(*s), (std::vector<std::string>{R"({"event":"message","data":{"a":1}})",
                                                   R"({"event":"done","data":"[1]"})", R"({"data":"\u003cx\u003e"})"}));
  EXPECT_FALSE(s->Err());
}

TEST(EventStream, FailuresReleaseOnceAndKeepTheLastEvent) {
  struct Case {
    const char* name;
    std::string input;
    EventType type;
    Unmarshaller decode;
    std::string lastValue;
  };
  // Applies to every event, named or not. Without a forced encoding, data that does not parse
  // would be turned into a string instead of failing.
  EventType asJSON{[](std::string_view) -> std::string_view { return "application/json"; }};
  // Looks at the whole event object, so it accepts the first event and fails on the second, whose
  // data is 2.
  Unmarshaller failOnTwo = [](std::string_view object) -> Result<utils::Value> {
    if (object.find('2') != std::string_view::npos) return Fail(NewError("bad event"));
    return utils::Value::Text(std::string(object));
  };
  // Both inputs have a good third event, which must stay unread: after a failure the stream does
  // not go on to the next block.
  const Case kCases[] = {
      {"invalid JSON under the JSON encoding", "data: 1\n\ndata: {oops\n\ndata: 3\n\n", asJSON, EchoObject(),
       R"({"data":1})"},
      {"decoder error", "data: 1\n\ndata: 2\n\ndata: 3\n\n", {}, failOnTwo, R"({"data":1})"},
  };
  for (const Case& c : kCases) {
    int cancels = 0;
    auto body = std::make_shared<testing::FakeBody>(c.input, 2);
    auto s = NewEventStream(nullptr, body, c.decode, "", c.type, {WithCancel([&] { ++cancels; })});
    EXPECT_TRUE(s->Next()) << c.name;
    EXPECT_FALSE(s->Next()) << c.name;
    EXPECT_TRUE(s->Err()) << c.name;
    EXPECT_FALSE(s->Next()) << c.name;
    // Value still gives the last event that decoded; the failed one does not replace it.
    EXPECT_EQ(s->Value().asText(), c.lastValue) << c.name;
    // The failure itself already ran the cancel function, before any Close. The Close below
    // succeeds and does not run it again.
    EXPECT_EQ(cancels, 1) << c.name;
    EXPECT_TRUE(s->Close()) << c.name;
    EXPECT_EQ(cancels, 1) << c.name;
    // This one close comes from the explicit Close above; the failure alone does not close the
    // body.
    EXPECT_EQ(body->closes, 1) << c.name;
  }
}

TEST(EventStream, EndSentinelAndCloseReleaseExactlyOnce) {
  struct Case {
    const char* name;
    std::string input;
    std::string sentinel;
    int events;
    bool closeFirst;
  };
  const Case kCases[] = {
      {"end of input then two closes", "data: 1\n\n", "", 1, false},
      {"sentinel ends the stream", "data: 1\n\ndata: [DONE]\n\ndata: 2\n\n", "[DONE]", 1, false},
      {"close before reading", "data: 1\n\n", "", 0, true},
  };
  for (const Case& c : kCases) {
    int cancels = 0;
    auto body = std::make_shared<testing::FakeBody>(c.input, 4);
    auto s = NewEventStream(nullptr, body, EchoObject(), c.sentinel, {}, {WithCancel([&] { ++cancels; })});
    // Closing first must make the later reads yield nothing, and without an error.
    if (c.closeFirst) {
      EXPECT_TRUE(s->Close());
    }
    EXPECT_EQ(ReadAll(*s).size(), static_cast<size_t>(c.events)) << c.name;
    EXPECT_FALSE(s->Err()) << c.name;
    // Reaching the end, meeting the sentinel or closing early each run the cancel function, so it
    // has run once by this point in all three cases.
    EXPECT_EQ(cancels, 1) << c.name;
    EXPECT_TRUE(s->Close());
    EXPECT_TRUE(s->Close());
    EXPECT_EQ(cancels, 1) << c.name;
    // The cancel function runs once, but each Close call reaches the body. Two calls give 2, and
    // the early one in the closeFirst case makes it 3.
    EXPECT_EQ(body->closes, c.closeFirst ? 3 : 2) << c.name;
  }
}

TEST(EventStream, DoneContextEndsWithItsError) {
  auto [ctx, cancel] = http::Context::Background().WithCancel();
  // Canceled before the stream exists, so the complete event waiting in the body must not be
  // handed out.
  cancel();
  auto s = NewEventStream(&ctx, std::make_shared<testing::FakeBody>("data: 1\n\n", 100), EchoObject(), "", {});
  EXPECT_FALSE(s->Next());
  EXPECT_EQ(s->Err().Text(), "context canceled");
}

TEST(EventStream, BlockLargerThanTheLimitFails) {
  // The block is 106 bytes, 6 for "data: " and 100 letters, against a limit of 32. It arrives in
  // pieces of 7, so the reader has to notice the excess while it is still collecting the block.
  auto s = NewEventStream(nullptr, std::make_shared<testing::FakeBody>("data: " + std::string(100, 'x') + "\n\n", 7),
                          EchoObject(), "", {}, {WithBlockLimitForTest(32)});
  EXPECT_FALSE(s->Next());
  EXPECT_TRUE(s->Err());
}

TEST(EventStream, LargeEventInOneByteChunks) {
  // How fast this goes is measured by the benchmarks; here only the result counts.
  std::string big(1 << 20, 'x');
  // The first event takes more than a million reads. The small one after it shows that the reader
  // continues at the right byte once the large block is done.
  auto body = std::make_shared<testing::FakeBody>("data: " + big + "\n\ndata: 2\n\n", 1);
  auto s = NewEventStream(nullptr, body, EchoObject(), "", {});
  std::vector<std::string> events = ReadAll(*s);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], R"({"data":")" + big + R"("})");
  EXPECT_EQ(events[1], R"({"data":2})");
}

TEST(BoundarySplitter, PrefersTheLongestFormAtTheLeftmostPosition) {
  struct Case {
    std::string data;
    bool eof;
    bool found;
    size_t consume, block;
  };
  // consume counts the block and its boundary, block the part before it. "a\r\n\r\nb" gives 5 and
  // 1, leaving "b". In "a\r\r\nb" stopping after the two CRs would leave a stray LF in front of
  // the next block, so the longer form is taken. At the end of input a rest without a blank line
  // is cut as the last block, less its line break: "a\r\n" gives 3 and 1. Empty input gives no
  // cut.
  const Case kCases[] = {
      {"a\r\n\r\nb", false, true, 5, 1}, {"a\n\r\nb", false, true, 4, 1}, {"a\r\r\nb", false, true, 4, 1},
      {"a\nb", false, false, 0, 0},      {"a\r\n", true, true, 3, 1},     {"", true, false, 0, 0},
  };
  for (const Case& c : kCases) {
    BoundarySplitter sp;
    auto cut = sp.Split(c.data, c.eof);
    // Asserted before the check below, so a missing cut stops the test instead of passing
    // silently.
    ASSERT_EQ(cut.has_value(), c.found) << c.data;
    if (cut) {
      EXPECT_EQ(cut->consume, c.consume) << c.data;
      EXPECT_EQ(cut->blockSize, c.block) << c.data;
    }
  }
}

// Line breaks are searched a word at a time: a boundary must be found wherever it falls, after a long line too.
TEST(BoundarySplitter, FindsABoundaryAtEveryOffset) {
  struct Case {
    std::string_view boundary;
    size_t consume;  // bytes of the boundary the cut takes
  };
  const Case kCases[] = {{"\n\n", 2}, {"\r\r", 2}, {"\r\n\r\n", 4}, {"\n\r\n", 3}, {"\r\n\n", 3}};
  for (const Case& c : kCases) {
    // Lengths 0 to 40 put the boundary at every position within an eight-byte word, several words
    // deep.
    for (size_t line = 0; line <= 40; ++line) {
      SCOPED_TRACE(std::to_string(line) + " bytes before a boundary of " + std::to_string(c.boundary.size()));
      // The text after the boundary shows that the cut takes the boundary alone. For 3 letters and
      // "\r\n\r\n" the block size is 3 and consume is 7.
      const std::string data = std::string(line, 'x') + std::string(c.boundary) + "next";
      BoundarySplitter sp;
      auto cut = sp.Split(data, false);
      ASSERT_TRUE(cut.has_value());
      EXPECT_EQ(cut->blockSize, line);
      EXPECT_EQ(cut->consume, line + c.consume);
    }
  }
  // A lone line break is no boundary, wherever it is.
  for (size_t line = 0; line <= 40; ++line) {
    // The input is not marked as ended, so the unfinished block must wait for more bytes.
    BoundarySplitter sp;
    EXPECT_FALSE(sp.Split(std::string(line, 'x') + "\n" + std::string(9, 'y'), false).has_value()) << line;
  }
}

TEST(EventStream, FieldLinesOfEveryLength) {
  // Each line ends in LF, CR or CR LF; the data line's length moves its end through every place in a word.
  for (std::string_view eol : {"\n", "\r", "\r\n"}) {
    for (size_t n = 0; n <= 20; ++n) {
      const std::string text(n, 'w');
      // Doubling the line ending after the data line gives the blank line that ends the block, in
      // the same style as the other lines.
      const std::string block =
          "event: e" + std::string(eol) + "data: \"" + text + "\"" + std::string(eol) + std::string(eol);
      SCOPED_TRACE(std::to_string(n) + " letters");
      auto s = NewEventStream(nullptr, http::MemoryBody(block), EchoObject(), "", {});
      std::vector<std::string> objects = ReadAll(*s);
      ASSERT_TRUE(!s->Err()) << s->Err().Text();
      ASSERT_EQ(objects.size(), 1u);
      // The data carries its own quotes and is valid JSON, so it goes in unchanged and not quoted
      // a second time. With no letters it is the empty string.
      EXPECT_EQ(objects[0], "{\"event\":\"e\",\"data\":\"" + text + "\"}");
    }
  }
}

// Data is declared as kAny, so it is decoded into a value tree of whatever shape the event holds.
constexpr utils::FieldDesc kEnvelopeFields[] = {
    {"Event", utils::kText, R"(json:"event,omitempty")"},
    {"Data", utils::kAny, R"(json:"data")"},
};
constinit const utils::TypeDesc Envelope = utils::Record("test", "Envelope", kEnvelopeFields, 0);

// A decoder that parses the event object checks its data; a data that is not valid JSON fails with the
// writer's text all the same, and compacting never makes it valid.
TEST(EventStream, DataThatIsNotJSONFailsAsTheWriterSays) {
  // Several of these would pass a careless check. Dropping white space turns "1 2" into 12 and "tr
  // ue" into true. Pasted into the event object, 1,"x":2 would read as one more member, and "1 }"
  // would close the object early. The data has to be checked as one complete value by itself.
  const std::string_view kInvalid[] = {"1 2", "tr ue",       "nu ll", "- 1",     "1.5 e3", R"(1,"x":2)", R"({"a":})",
                                       "[1",  R"({"a":1}})", "]",     R"("abc)", "\"a\\",  "{}{}",       "1 }"};
  const EventType asJSON{[](std::string_view) -> std::string_view { return "application/json"; }};
  for (std::string_view data : kInvalid) {
    SCOPED_TRACE(data);
    ServerEvent ev;
    ev.Event = "m";
    ev.Data = std::string(data);
    std::string written;
    // The writer's error is the reference: the stream must fail with exactly this text.
    Result<void> want = AppendServerEvent(written, ev);
    ASSERT_FALSE(want);
    // One decoder parses the object from a descriptor and the other takes it as plain text. The
    // error must not depend on which of them is used.
    for (const Unmarshaller& decode : {DescriptorUnmarshaller(Envelope), EchoObject()}) {
      auto s = NewEventStream(nullptr, http::MemoryBody("event: m\ndata: " + std::string(data) + "\n\n"), decode, "",
                              asJSON);
      EXPECT_FALSE(s->Next());
      EXPECT_EQ(s->Err().Text(), want.error().Text());
    }
  }
  // The expected text has data before event although the descriptor lists Event first, because it
  // comes from MarshalJSON and not from the event object itself.
  const std::pair<std::string_view, std::string_view> kValid[] = {
      {R"( { "a" : [1, 2] , "b":"x <y>" } )", R"({"data":{"a":[1,2],"b":"x \u003cy\u003e"},"event":"m"})"},
      {"  true ", R"({"data":true,"event":"m"})"},
      {R"("a b")", R"({"data":"a b","event":"m"})"},
  };
  for (const auto& [data, want] : kValid) {
    SCOPED_TRACE(data);
    auto s = NewEventStream(nullptr, http::MemoryBody("event: m\ndata: " + std::string(data) + "\n\n"),
                            DescriptorUnmarshaller(Envelope), "", asJSON);
    ASSERT_TRUE(s->Next()) << s->Err().Text();
    auto text = utils::MarshalJSON(s->Value(), Envelope);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, want);
  }
}

// Data is kept as raw JSON text, so differences in spacing or escapes that a value tree would hide
// stay visible. It must remain the second field, since the checks below read it as slot 1.
constexpr utils::FieldDesc kRawFields[] = {
    {"Event", utils::kText, R"(json:"event,omitempty")"},
    {"Data", utils::kRawJSON, R"(json:"data")"},
};
constinit const utils::TypeDesc RawEnvelope = utils::Record("test", "RawEnvelope", kRawFields, 0);

// Data already in the compact form is decoded as it came, without being written again: it decodes to what the
// compacted object decodes to, whatever it holds. A kept raw text shows any difference: white space between
// tokens, characters the compact form escapes, repeated and escaped keys, long arrays read later.
TEST(EventStream, DataDecodesAsItsCompactForm) {
  const EventType asJSON{[](std::string_view) -> std::string_view { return "application/json"; }};
  // Grows until the text is just longer than kDeferArraysFrom, so that it falls on the deferred
  // side of that limit.
  std::string longArray = "[1";
  while (longArray.size() <= utils::kDeferArraysFrom) longArray += ",1";
  longArray += "]";
  // The first entry is already compact, and the next ones have white space in different places.
  // The bytes E2 80 A8 are U+2028; the entry after it uses E2 82 AC and E2 80 94, which begin
  // alike but are other characters. Invalid UTF-8, a lone surrogate, a repeated key and an escaped
  // key follow. The long array comes both alone and nested in another array.
  const std::string kData[] = {
      R"({"a":[1,{"b":null}],"c":"x y","d":true})",
      R"({"a": 1})",
      "{\"a\":\t1}",
      R"([1, 2])",
      R"({"a":{"b":[1 ,2]}})",
      R"({"s":"<b>"})",
      R"({"s":"a&b"})",
      "{\"s\":\"\xE2\x80\xA8\"}",
      "{\"s\":\"\xE2\x82\xAC\xE2\x80\x94\"}",
      "{\"s\":\"\xff\"}",
      R"({"s":"\u00e9\n\"","t":"\ud800"})",
      R"({"a":1,"a":2})",
      R"({"\u0061":1})",
      R"({"":[],"e":{}})",
      R"("text")",
      "12",
      "null",
      longArray,
      R"({"a":[)" + longArray + "]}",
  };
  for (const std::string& data : kData) {
    SCOPED_TRACE(data.substr(0, 60));
    for (const utils::TypeDesc* type : {&RawEnvelope, &Envelope}) {
      ServerEvent ev;
      ev.Event = "m";
      ev.Data = data;
      std::string object;
      ASSERT_TRUE(AppendServerEvent(object, ev));
      // The reference result: the event is first written as a compacted object and then decoded,
      // without a stream.
      auto want = DescriptorUnmarshaller(*type)(object);
      ASSERT_TRUE(want) << want.error().Text();
      auto s = NewEventStream(nullptr, http::MemoryBody("event: m\ndata: " + data + "\n\n"),
                              DescriptorUnmarshaller(*type), "", asJSON);
      ASSERT_TRUE(s->Next()) << s->Err().Text();
      auto got = utils::MarshalJSON(s->Value(), *type);
      auto wanted = utils::MarshalJSON(*want, *type);
      // Both results are dereferenced below, so both must have succeeded.
      ASSERT_TRUE(got && wanted);
      EXPECT_EQ(*got, *wanted);
      // The kept text itself, before any writer compacts it.
      if (type == &RawEnvelope) {
        // Slot 1 is Data. The comparison is limited to RawEnvelope because there the slot holds
        // text.
        EXPECT_EQ(s->Value().slot(1).asText(), want->slot(1).asText());
      }
    }
  }
  // In one stream: once an event's data was spaced out, the later ones are written again first, as before.
  std::string body;
  for (const std::string& data : kData) body += "event: m\ndata: " + data + "\n\n";
  auto s = NewEventStream(nullptr, http::MemoryBody(body), DescriptorUnmarshaller(RawEnvelope), "", asJSON);
  // Walks the inputs in step with the stream, one Next for each, so a lost or extra event would
  // shift every later comparison.
  for (const std::string& data : kData) {
    SCOPED_TRACE(data.substr(0, 60));
    std::string object;
    ASSERT_TRUE(AppendServerEvent(object, ServerEvent{.Event = "m", .Data = data}));
    auto want = DescriptorUnmarshaller(RawEnvelope)(object);
    ASSERT_TRUE(want && s->Next()) << s->Err().Text();
    EXPECT_EQ(s->Value().slot(1).asText(), want->slot(1).asText());
  }
  // The stream must hold exactly as many events as there are inputs.
  EXPECT_FALSE(s->Next());
}

}  // namespace
}  // namespace vorn::sdk::types::stream

// Stream output: one item per event in every format, events printed as they arrive, error events and stream
// failures ending the command, the fallback to plain results, and projection.
#include "output/stream.h"

#include <gtest/gtest.h>

#include <functional>

#include "flagutil/flags.h"
#include "output/classify.h"
#include "sdk/types/stream/eventstream.h"
#include "support/fake_body.h"
#include "unit/output_render/fixture.h"

namespace vorn::output {
namespace {

using namespace fixture;
namespace stream = sdk::types::stream;

// Hands out one chunk per read and calls onRead before every read after the first, so a test can look at
// what was printed before the next bytes exist.
class ChunkBody final : public ByteStream {
 public:
  ChunkBody(std::vector<std::string> chunks, std::function<void(size_t)> onRead)
      : chunks_(std::move(chunks)), onRead_(std::move(onRead)) {}
  // One read gives one whole chunk, so chunk borders decide what the reader can know at each
  // moment. The callback gets the number of chunks handed out: with two chunks, 1 before the
  // second and 2 before the read that reports the end.
  Result<size_t> Read(char* buf, size_t n) override {
    if (next_ > 0 && onRead_) onRead_(next_);
    if (next_ == chunks_.size()) return size_t{0};
    const std::string& c = chunks_[next_++];
    // A chunk is not split over several reads, so it has to fit the caller's buffer.
    EXPECT_LE(c.size(), n);
    std::copy(c.begin(), c.end(), buf);
    return c.size();
  }
  Result<void> Close() override {
    ++closes;
    return {};
  }
  int closes = 0;

 private:
  std::vector<std::string> chunks_;
  std::function<void(size_t)> onRead_;
  size_t next_ = 0;
};

// Builds one server-sent event; the empty line at the end completes it. The data must be a single
// line, as a newline inside it would start another field.
std::string Chat(std::string_view event, std::string_view data) {
  return "event: " + std::string(event) + "\ndata: " + std::string(data) + "\n\n";
}

// The HTTP body is left empty, so the output can come only from the stream. eventType decides the
// decoding: ChatEvent chooses by event name, StepEvent by the type inside its data.
sdk::utils::OperationResponse StreamOf(std::shared_ptr<ByteStream> body, const sdk::utils::TypeDesc& eventType) {
  auto s = stream::NewEventStream(nullptr, std::move(body), stream::DescriptorUnmarshaller(eventType), "", {});
  Value rec = Value::MakeRecord(ThingResponse);
  rec.field("Events") = Value::Stream({s});
  return MakeResponse(std::move(rec), "");
}

const std::string kThree =
    Chat("message", R"({"n":1,"t":"a"})") + Chat("message", R"({"n":2,"t":"b"})") + Chat("done", R"({"n":3})");

TEST(StreamResult, OneItemPerEvent) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string want;  // exact when set
    std::function<void(const std::string&)> check;
  };
  // In the first jq case the done event has no t, so // falls through to .event and prints done.
  // The filter with two results prints two lines per event, six in all.
  const Case kCases[] = {
      {"json: one compact document per line",
       {"-o", "json"},
       "{\"data\":{\"n\":1,\"t\":\"a\"},\"event\":\"message\"}\n{\"data\":{\"n\":2,\"t\":\"b\"},\"event\":\"message\"}"
       "\n"
       "{\"data\":{\"n\":3},\"event\":\"done\"}\n",
       nullptr},
      {"coloured json: the same compact lines, coloured",
       {"-o", "json", "--color", "always"},
       "",
       [](const std::string& out) {
         // Without this check uncoloured output would pass too, as the loop below would find
         // nothing to strip.
         EXPECT_NE(out.find("\x1b["), std::string::npos) << out;
         std::string plain;
         for (size_t i = 0; i < out.size(); ++i) {
           if (out[i] == '\x1b') {
             // Jumps to the m that ends the colour sequence; the loop's ++i then steps past it.
             i = out.find('m', i);
             continue;
           }
           plain += out[i];
         }
         EXPECT_EQ(plain,
                   "{\"data\":{\"n\":1,\"t\":\"a\"},\"event\":\"message\"}\n{\"data\":{\"n\":2,\"t\":\"b\"},\"event\":"
                   "\"message\"}\n{\"data\":{\"n\":3},\"event\":\"done\"}\n");
       }},
      {"jq per event, one result per line", {"--jq", ".data.t // .event", "--raw-output"}, "a\nb\ndone\n", nullptr},
      {"jq with several results per event",
       {"--jq", ".data.n, .event"},
       "1\n\"message\"\n2\n\"message\"\n3\n\"done\"\n",
       nullptr},
      {"yaml documents separated by ---",
       {"-o", "yaml"},
       "",
       [](const std::string& out) {
         // With position 0, rfind looks only at the start of the text: no separator may come
         // before the first document.
         EXPECT_NE(out.rfind("---", 0), 0u);
         size_t seps = 0;
         for (size_t p = 0; (p = out.find("---\n", p)) != std::string::npos; ++p) ++seps;
         EXPECT_EQ(seps, 2u) << out;
       }},
      {"pretty events separated by an empty line",
       {},
       "",
       [](const std::string& out) {
         size_t blanks = 0;
         // Matches may overlap, so three newlines in a row count as two. Three events need two
         // separators; another empty line after the last would make it 3.
         for (size_t p = 0; (p = out.find("\n\n", p)) != std::string::npos; ++p) ++blanks;
         EXPECT_EQ(blanks, 2u) << out;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse(c.args);
    auto body = std::make_shared<testing::FakeBody>(kThree, 7);
    Error err = StreamResult(cli::OutputTarget(cmd), StreamOf(body, ChatEvent), "Events");
    ASSERT_FALSE(err) << err.Text();
    if (!c.want.empty()) {
      EXPECT_EQ(t.out.str(), c.want);
    }
    if (c.check) c.check(t.out.str());
    EXPECT_GE(body->closes, 1);
  }
}

TEST(StreamResult, EventsPrintAsTheyArrive) {
  Tree t;
  auto& cmd = t.Parse({"-o", "json"});
  std::vector<std::string> seen;
  // The callback copies the output at each later read. A renderer that collects events or reads
  // ahead would leave seen[0] empty.
  auto body = std::make_shared<ChunkBody>(
      std::vector<std::string>{Chat("message", R"({"n":1})"), Chat("message", R"({"n":2})")},
      [&](size_t) { seen.push_back(t.out.str()); });
  ASSERT_FALSE(StreamResult(cli::OutputTarget(cmd), StreamOf(body, ChatEvent), "Events"));
  // Before the second event's bytes were asked for, the first was already on the output.
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen[0], "{\"data\":{\"n\":1},\"event\":\"message\"}\n");
  EXPECT_EQ(t.out.str(), seen[0] + "{\"data\":{\"n\":2},\"event\":\"message\"}\n");
}

// Keeps what is written until the stream is flushed, as the buffer of standard output does: a reader sees only
// what was flushed.
class HeldUntilFlush final : public std::streambuf {
 public:
  std::string flushed;

 protected:
  // No put area is set up, so single characters arrive here. An eof argument carries no character
  // and must not be stored; not_eof turns it into a value that does not signal failure.
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) held_ += traits_type::to_char_type(ch);
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    held_.append(s, static_cast<size_t>(n));
    return n;
  }
  // Reached through std::ostream::flush. Clearing held_ keeps text from being counted twice, and 0
  // means success.
  int sync() override {
    flushed += held_;
    held_.clear();
    return 0;
  }

 private:
  std::string held_;
};

// In every form, what one read brought is flushed before the next read, which may wait for the network.
TEST(StreamResult, EveryFormFlushesBeforeTheNextRead) {
  const std::vector<std::string> kForms[] = {{"-o", "json"},     {"-o", "yaml"}, {"-o", "toon"}, {"-o", "table"}, {},
                                             {"--jq", ".data.n"}};
  for (const std::vector<std::string>& args : kForms) {
    SCOPED_TRACE(args.empty() ? "pretty" : args.back());
    Tree t;
    HeldUntilFlush held;
    std::ostream out(&held);
    // Replaces the buffer that Tree set, so t.out stays empty in this test.
    t.root->SetOut(&out);
    auto& cmd = t.Parse(args);
    std::vector<std::string> seen;
    auto body = std::make_shared<ChunkBody>(
        std::vector<std::string>{Chat("message", R"({"n":1})"), Chat("message", R"({"n":2})")},
        [&](size_t) { seen.push_back(held.flushed); });
    ASSERT_FALSE(StreamResult(cli::OutputTarget(cmd), StreamOf(body, ChatEvent), "Events"));
    ASSERT_GE(seen.size(), 1u);
    EXPECT_NE(seen[0], "");
    // Strictly longer, so the second event added something; with the prefix check next, flushed
    // output may be extended but not rewritten.
    ASSERT_GT(held.flushed.size(), seen[0].size());
    EXPECT_EQ(held.flushed.substr(0, seen[0].size()), seen[0]);
  }
}

// Output printed before the problem stays. In the chat case an ordinary message follows the error
// event, and its n of 2 must not appear.
TEST(StreamResult, ErrorEventsAndFailuresEndTheCommand) {
  struct Case {
    const char* name;
    std::string input;
    const sdk::utils::TypeDesc* type;
    bool failAtEnd;
    std::string wantOut;
    // The chat error keeps the whole event, name included, while the responses error keeps just
    // the object under data.
    std::string wantBody;  // the StreamEventError's body; empty for a stream failure
  };
  const Case kCases[] = {
      {"a chat error event",
       Chat("message", R"({"n":1})") + Chat("error", R"({"message":"boom"})") + Chat("message", R"({"n":2})"),
       &ChatEvent, false, "{\"data\":{\"n\":1},\"event\":\"message\"}\n",
       R"({"data":{"message":"boom"},"event":"error"})"},
      {"a responses event whose data is the error variant",
       "data: {\"type\":\"response.created\",\"id\":\"r1\"}\n\ndata: {\"type\":\"error\",\"message\":\"bad\"}\n\n",
       &StepEvent, false, "{\"data\":{\"id\":\"r1\",\"type\":\"response.created\"}}\n",
       R"({"message":"bad","type":"error"})"},
      {"a failure after one event", Chat("message", R"({"n":1})"), &ChatEvent, true,
       "{\"data\":{\"n\":1},\"event\":\"message\"}\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse({"-o", "json"});
    auto body = std::make_shared<testing::FakeBody>(c.input, 1000, c.failAtEnd);
    Error err = StreamResult(cli::OutputTarget(cmd), StreamOf(body, *c.type), "Events");
    ASSERT_TRUE(err);
    EXPECT_EQ(t.out.str(), c.wantOut);
    EXPECT_NE(t.err.str(), "");  // rendered on the error stream
    EXPECT_TRUE(IsRendered(err));
    // This type tells an error event sent in the stream from a failure of the stream itself, which
    // must not carry one.
    const auto* ev = FindAs<StreamEventError>(err);
    if (c.wantBody.empty()) {
      EXPECT_EQ(ev, nullptr);
    } else {
      ASSERT_NE(ev, nullptr);
      EXPECT_EQ(ev->Body, c.wantBody);
    }
  }
}

// response.failed is a known variant of Step but not an error discriminator, so it prints like
// other events and the command succeeds.
TEST(StreamResult, OrdinaryEventsThatLookLikeFailures) {
  Tree t;
  auto& cmd = t.Parse({"-o", "json"});
  std::string input = "data: {\"type\":\"response.failed\",\"id\":\"r1\"}\n\n";
  auto resp = StreamOf(std::make_shared<testing::FakeBody>(input), StepEvent);
  ASSERT_FALSE(StreamResult(cli::OutputTarget(cmd), resp, "Events"));
  EXPECT_EQ(t.out.str(), "{\"data\":{\"id\":\"r1\",\"type\":\"response.failed\"}}\n");

  // The name surprise matches no member of ChatEvent. Such an event prints event before data,
  // where the known variants print data first.
  Tree chat;
  auto& ccmd = chat.Parse({"-o", "json"});
  ASSERT_FALSE(StreamResult(cli::OutputTarget(ccmd),
                            StreamOf(std::make_shared<testing::FakeBody>(Chat("surprise", "1")), ChatEvent), "Events"));
  EXPECT_EQ(chat.out.str(), "{\"event\":\"surprise\",\"data\":1}\n");
}

// Events is unset, so there is no stream to read. The output keeps the body's spaces and key
// order, which shows that it comes from the raw body and not from the decoded record.
TEST(StreamResult, PlainBodyFallsBackToResult) {
  Tree t;
  auto& cmd = t.Parse({"-o", "json"});
  auto resp = MakeResponse(ThingRecord("n", 1), "{\"name\": \"n\", \"count\": 1}");
  ASSERT_FALSE(StreamResult(cli::OutputTarget(cmd), resp, "Events"));
  EXPECT_EQ(t.out.str(), "{\"name\": \"n\", \"count\": 1}\n");
}

TEST(StreamProjection, SelectedStringsAsContinuousText) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string want;
    std::string wantErr;
  };
  const Case kCases[] = {
      {"strings joined, a newline at the end",
       {},
       Chat("message", R"({"t":"Hel"})") + Chat("message", R"({"t":""})") + Chat("done", R"({})") +
           Chat("message", R"({"t":"lo"})"),
       "Hello\n",
       ""},
      {"a chosen format turns it off",
       {"-o", "json"},
       Chat("message", R"({"t":"x"})"),
       "{\"data\":{\"t\":\"x\"},\"event\":\"message\"}\n",
       ""},
      {"a selected number fails",
       {},
       Chat("message", R"({"t":"a"})") + Chat("message", R"({"t":5})"),
       "a\n",
       "stream projection /data/t selected a number, not a string; the selected field must be a string in every "
       "event kind that carries it"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse(c.args);
    // The JSON pointer selects t inside each event's data. An empty string and an event without t
    // add nothing, so Hel and lo join to Hello.
    cmd.SetAnnotation(kStreamSelectAnnotation, "/data/t");
    Error err = StreamResult(cli::OutputTarget(cmd), StreamOf(std::make_shared<testing::FakeBody>(c.input), ChatEvent),
                             "Events");
    // An empty wantErr stands for success. In the failing case the text already written still gets
    // its final newline.
    EXPECT_EQ(err.Text(), c.wantErr);
    EXPECT_EQ(t.out.str(), c.want);
  }
}

TEST(SplitJSONPointer, Tokens) {
  EXPECT_EQ(splitJSONPointer(""), std::vector<std::string>{});
  // In a token ~1 stands for / and ~0 for ~. The token ~01 must give ~1, so ~1 has to be replaced
  // before ~0; the other order would end in /.
  EXPECT_EQ(splitJSONPointer("/a~1b/~01/0"), (std::vector<std::string>{"a/b", "~1", "0"}));
  // The word error has to be the whole last part: after a dot or a dash it counts, but errors does
  // not.
  EXPECT_TRUE(isErrorDiscriminator("error"));
  EXPECT_TRUE(isErrorDiscriminator("response.error"));
  EXPECT_TRUE(isErrorDiscriminator("stream-error"));
  EXPECT_FALSE(isErrorDiscriminator("response.failed"));
  EXPECT_FALSE(isErrorDiscriminator("errors"));
}

}  // namespace
}  // namespace vorn::output

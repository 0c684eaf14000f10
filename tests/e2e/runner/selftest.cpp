// Tests of the end-to-end runner's own logic: the case loader, placeholders and the comparisons, so that
// a passing case means what it says.
#include <arpa/inet.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "runner/case.h"
#include "runner/check.h"
#include "runner/child.h"
#include "runner/mock_gateway.h"

namespace vorn::e2e {
namespace {

// Puts a report into one string, a newline after each entry, so that a wanted fragment can be
// looked for with a single find, even one that spans lines within an entry. An empty report gives
// an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Two JSON texts are compared by value and not by spelling: key order, spacing and escapes make no
// difference, while the type does, so the text "1" and the number 1 differ. Each difference names
// its place as a path from $, with a key that is not a plain word in brackets and quotes.
TEST(RunnerSelfTest, JsonDifferences) {
  struct Case {
    const char* expected;
    const char* actual;
    std::vector<std::string> want;  // each must appear in the report; empty: no difference
  };
  // Numbers are equal when their values are: 10e-1 is 1, 0.5e1 is 5 and 12300 is 1.23e4. The pair
  // ending in 890 and 891 would round to the same double, so it passes only if the digits are
  // compared without going through one. Text after the closing brace makes the input invalid
  // instead of being ignored.
  const Case kCases[] = {
      {R"({"a": 1, "b": [true, null]})", R"({"b":[true,null],"a":1})", {}},
      {R"([1, 1.0, 10e-1, 0.5e1, -0, 12300])", R"([1.00, 1, 1, 5, 0, 1.23e4])", {}},
      {R"("x<y")", R"("x\u003cy")", {}},
      {R"({"a": 1})", R"({"a": 2})", {"at $.a: expected 1, got 2"}},
      {R"({"a": {"b": "x"}})", R"({"a": {}})", {"at $.a.b: missing, expected \"x\""}},
      {R"({})", R"({"the key": 1})", {"at $[\"the key\"]: not expected, got 1"}},
      {R"([1, 2])", R"([1])", {"at $: expected 2 items, got 1; first missing: 2"}},
      {R"([1])", R"([1, {"z": 0}])", {"first extra: {\"z\":0}"}},
      {R"({"a": "1"})", R"({"a": 1})", {"at $.a: expected \"1\", got 1"}},
      {R"(12345678901234567890)", R"(12345678901234567891)", {"expected 12345678901234567890, got"}},
      {R"({"a": 1})", R"({"a": 1} trailing)", {"not JSON"}},
  };
  for (const auto& c : kCases) {
    // The expected text comes first. Swapped, a "missing" would be reported as "not expected" and
    // the other way round.
    auto got = JsonDifferences(c.expected, c.actual);
    std::string report = Joined(got);
    if (c.want.empty()) {
      EXPECT_TRUE(got.empty()) << c.expected << " vs " << c.actual << ":\n" << report;
    }
    // Looks for fragments, so a row pins the part of the message it is about and leaves the rest
    // free. Rows that want no difference skip this loop, which is why emptiness is checked
    // separately above.
    for (const auto& w : c.want) EXPECT_NE(report.find(w), std::string::npos) << "want: " << w << "\ngot:\n" << report;
  }
}

// Repeated names are gathered into one entry at the place where the name first appears:
// a=1&b=2&a=3 gives a with 1 and 3, then b with 2.
TEST(RunnerSelfTest, ParseQuery) {
  struct Case {
    const char* raw;
    std::vector<QueryParam> want;
  };
  // A plus sign and %20 both become a space, while %2B becomes a plus. "flag" and "e=" each give
  // one empty value, so the two spellings cannot be told apart afterwards, and the nothing between
  // two ampersands gives no entry. Broken escapes such as %zz or a cut-off %4 stay as written.
  const Case kCases[] = {
      {"", {}},
      {"a=1&b=2&a=3", {{"a", {"1", "3"}}, {"b", {"2"}}}},
      {"q=a+b%20c%2Bd&flag&&e=", {{"q", {"a b c+d"}}, {"flag", {""}}, {"e", {""}}}},
      {"bad=%zz%4", {{"bad", {"%zz%4"}}}},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseQuery(c.raw), c.want) << c.raw;
}

// A mark is replaced wherever it stands in a text. What merely looks like one is left alone, which
// matters because JSON bodies are full of braces: {"server"} with its quotes is not a mark.
TEST(RunnerSelfTest, ExpandText) {
  // The values go by position: server address, port, home, current time in seconds.
  Placeholders p{"http://127.0.0.1:8080", "8080", "/tmp/h", "1767225600"};
  // {now+60} adds seconds to the time given above: 1767225600 + 60 = 1767225660. {now+x} has no
  // number after the plus and therefore stays as it is.
  EXPECT_EQ(ExpandText("{server}/x {port} {home}/.config {other} {\"server\"} {now} {now+60} {now+x}", p),
            "http://127.0.0.1:8080/x 8080 /tmp/h/.config {other} {\"server\"} 1767225600 1767225660 {now+x}");
}

// Parses one document that uses most kinds of field and then follows it through the loaded
// structure. The second case sets little, so it shows the defaults and how a case overrides them.
TEST(RunnerSelfTest, LoadsEveryField) {
  // The line breaks in this text count: the first case opens on its fourth line, and that number
  // is checked below. Adding a line above it means changing that check.
  const char* text = R"({
  "defaults": {"env": {"A": "1", "B": "2"}, "timeout_ms": 5000},
  "cases": [
    {
      "name": "get one agent",
      "args": ["agents", "get", "--server-url", "{server}"],
      "env": {"B": null, "C": "3"},
      "stdin": "in",
      "files": {".config/vorn/config.yaml": "x: 1"},
      "responses": [
        {"status": 201, "headers": {"X-A": ["1", "2"]}, "body": {"id": 1}},
        {"chunks": ["data: a\n\n", {"text": "data: b\n\n", "delay_ms": 5}, {"pieces": ["a", {"text": "[", "repeat": 3}, {"text": "]"}], "end": "reset"}],
         "delay_ms": 7, "until_at_once": 3}
      ],
      "requests": [
        {"method": "GET", "path": "/a", "query": {"limit": "20", "tag": ["x", "y"]}, "query_text": "limit=20",
         "headers": {"Authorization": "Bearer t", "X-None": null}, "body": {"k": [1]}},
        {"body_text": "raw"}
      ],
      "expect": {"exit": 3, "stdout": "o", "stdout_contains": "p", "stderr_contains": ["q", "r"], "stderr_json": {"e": 1},
                 "files": {"out/o.wav": "{home}", "gone": null}}
    },
    {"name": "nothing", "no_request": true, "timeout_ms": 100, "skip": "later"}
  ]
})";
  auto file = ParseCaseFile(text, "cases/agents.json");
  // An assertion and not an expectation, because the lines below reach into the result, which
  // holds no file when parsing failed. The size checks further down protect the indexing in the
  // same way.
  ASSERT_TRUE(file) << file.error().Text();
  // The group comes from the path handed to the parser, without directory and extension.
  EXPECT_EQ(file->group, "agents");
  ASSERT_EQ(file->cases.size(), 2u);
  const auto& c = file->cases[0];
  // The name as written has spaces; the test name has underscores in their place.
  EXPECT_EQ(c.testName, "get_one_agent");
  EXPECT_EQ(c.line, 4);
  EXPECT_EQ(c.args.size(), 4u);
  using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
  // The case's environment is laid over the defaults: A is inherited, C is added, and B, which the
  // case sets to null, stays in the list without a value. That entry has to survive loading so
  // that it can be told from a variable the case does not mention.
  EXPECT_EQ(c.env, (Env{{"A", "1"}, {"B", std::nullopt}, {"C", "3"}}));
  EXPECT_EQ(c.stdinText, "in");
  // Taken from the defaults, since this case gives no timeout of its own; the second case does and
  // gets 100.
  EXPECT_EQ(c.timeoutMs, 5000);
  ASSERT_EQ(c.responses.size(), 2u);
  EXPECT_EQ(c.responses[0].status, 201);
  // One header with a list of two values becomes two entries, the way they go over the wire.
  EXPECT_EQ(c.responses[0].headers.size(), 2u);
  // The body keeps the spelling of the case file, including the space after the colon, and is not
  // written anew from parsed JSON.
  EXPECT_EQ(c.responses[0].body, R"({"id": 1})");
  // The content type follows from the kind of answer when the case names none: JSON for "body", an
  // event stream for "chunks".
  EXPECT_EQ(c.responses[0].contentType, "application/json");
  EXPECT_TRUE(c.responses[1].streamed);
  EXPECT_EQ(c.responses[1].contentType, "text/event-stream");
  ASSERT_EQ(c.responses[1].chunks.size(), 3u);
  EXPECT_EQ(c.responses[1].chunks[1].delayMs, 5);
  EXPECT_EQ(c.responses[1].chunks[1].end, Chunk::End::kNone);
  // The pieces are joined while loading: "a", then "[" three times, then "]" gives a[[[]. They
  // form a single chunk, which also carries the "end" written next to them.
  EXPECT_EQ(c.responses[1].chunks[2].text, "a[[[]");
  EXPECT_EQ(c.responses[1].chunks[2].end, Chunk::End::kReset);
  EXPECT_EQ(c.responses[1].delayMs, 7);
  EXPECT_EQ(c.responses[1].untilAtOnce, 3);
  // Left out, the field is 0, and the gateway waits for other requests only when it is above 0.
  EXPECT_EQ(c.responses[0].untilAtOnce, 0);
  ASSERT_TRUE(c.checkRequests);
  ASSERT_EQ(c.requests.size(), 2u);
  // A parameter given as a single text becomes a list of one, so that it compares equal to what
  // ParseQuery returns for the real request.
  EXPECT_EQ(c.requests[0].query, (std::vector<QueryParam>{{"limit", {"20"}}, {"tag", {"x", "y"}}}));
  // Null for a header means that the request must not carry it, as opposed to a header left out of
  // the case, which is not looked at.
  EXPECT_EQ(c.requests[0].headers[1].second, std::nullopt);
  // JSON and plain bodies go into separate fields, because the first is compared by value and the
  // second byte for byte.
  EXPECT_EQ(c.requests[0].bodyJson, R"({"k": [1]})");
  EXPECT_EQ(c.requests[1].bodyText, "raw");
  EXPECT_EQ(c.expect.exit, 3);
  // "stdout_contains" takes one text or a list of them; both end up as a list.
  EXPECT_EQ(c.expect.out.contains, std::vector<std::string>{"p"});
  EXPECT_EQ(c.expect.err.json, R"({"e": 1})");
  // The mark {home} is still there: parsing does not replace placeholders, Expand does that later,
  // once the home directory of the run is known. A null content says that the file must not exist.
  EXPECT_EQ(c.expect.files, Env({{"out/o.wav", "{home}"}, {"gone", std::nullopt}}));
  const auto& d = file->cases[1];
  // "no_request" loads as a check against an empty list, so a request that does come is reported
  // as one too many.
  EXPECT_TRUE(d.checkRequests);
  EXPECT_TRUE(d.requests.empty());
  EXPECT_EQ(d.timeoutMs, 100);
  EXPECT_EQ(d.skip, "later");
  EXPECT_EQ(d.expect.exit, 0);
}

// Covers answers put together from pieces, raw answers, and the fields that control how the child
// is run. The first case sets none of the latter and serves to show that they are off by default.
TEST(RunnerSelfTest, LoadsGeneratedAndRawAnswers) {
  const char* text = R"({"cases": [
    {"name": "pieces", "response": {"body_text": ["{\"a\":", {"text": "[", "repeat": 3}, {"text": "]", "repeat": 3}, "}"]}},
    {"name": "raw", "memory_limit_mb": 64, "setup": "chmod 0444 a", "unprivileged": true, "sigpipe_ignored": true, "send_signal": {"signal": "SIGINT", "when_file": ".*.tmp-*"},
     "responses": [{"raw": ["HTTP/1.1 200 OK\r\n\r\n", {"text": "ab", "repeat": 2, "delay_ms": 5}]}],
     "expect": {"signal": "SIGINT", "files": {".*.tmp-*": null}}}
  ]})";
  auto file = ParseCaseFile(text, "cases/x.json");
  ASSERT_TRUE(file) << file.error().Text();
  ASSERT_EQ(file->cases.size(), 2u);
  // The four pieces are joined into one body: {"a": then [[[ then ]]] then }.
  EXPECT_EQ(file->cases[0].responses.at(0).body, R"({"a":[[[]]]})");
  EXPECT_FALSE(file->cases[0].responses[0].raw);
  const Case& r = file->cases[1];
  EXPECT_EQ(r.memoryLimitMb, 64);
  EXPECT_EQ(r.setup, "chmod 0444 a");
  EXPECT_TRUE(r.unprivileged);
  EXPECT_TRUE(r.sigpipeIgnored);
  EXPECT_FALSE(file->cases[0].sigpipeIgnored);
  // Signals are written by name in a case file and loaded as the number of the platform.
  EXPECT_EQ(r.sendSignal, SIGINT);
  EXPECT_EQ(r.signalWhenFile, ".*.tmp-*");
  EXPECT_EQ(r.expect.signal, SIGINT);
  ASSERT_TRUE(r.responses.at(0).raw);
  // Raw pieces are kept apart, unlike those of a body: each has its own delay, and the gateway
  // writes a long repetition block by block, for which it needs the text and the count, not the
  // product.
  ASSERT_EQ(r.responses[0].rawPieces.size(), 2u);
  EXPECT_EQ(r.responses[0].rawPieces[1].text, "ab");
  EXPECT_EQ(r.responses[0].rawPieces[1].times, 2u);
  EXPECT_EQ(r.responses[0].rawPieces[1].delayMs, 5);
  // The runner asks the same question of each expected file to decide between listing the names
  // that match and reading one file.
  EXPECT_TRUE(IsFilePattern(r.expect.files.at(0).first));
}

// A response with "for" waits for a request that holds the text; one without it goes to the next
// request that no such text claims. The second case checks that a raw response may carry "for" as
// well.
TEST(RunnerSelfTest, LoadsAnswersForARequestAndBoundsAtOnce) {
  auto file = ParseCaseFile(R"({"cases": [
    {"name": "for", "responses": [{"for": "\"n3\"", "status": 429}, {"body": {}}],
     "expect": {"at_once": {"most": 8, "least": 2}}},
    {"name": "raw for", "responses": [{"raw": "x", "for": "/a?b={port}"}], "expect": {"at_once": {"least": 1}}}
  ]})",
                            "cases/x.json");
  ASSERT_TRUE(file) << file.error().Text();
  const Case& c = file->cases.at(0);
  // The quotes belong to the text. With them "n3" cannot match inside "n30".
  EXPECT_EQ(c.responses.at(0).forText, "\"n3\"");
  EXPECT_EQ(c.responses.at(1).forText, std::nullopt);
  EXPECT_EQ(c.expect.atOnceMost, 8);
  EXPECT_EQ(c.expect.atOnceLeast, 2);
  // A copy, because Expand changes the case it is given.
  Case raw = file->cases.at(1);
  EXPECT_TRUE(raw.responses.at(0).raw);
  // A bound that is left out stays unset and does not become 0, which would forbid all requests.
  EXPECT_EQ(raw.expect.atOnceMost, std::nullopt);
  Expand(raw, Placeholders{"http://127.0.0.1:9", "9", "/h", "0"});
  // {port} is replaced in the text to look for too, so a case can match on an address that is
  // known only at run time.
  EXPECT_EQ(raw.responses[0].forText, "/a?b=9");
}

// Each row holds a single mistake and a fragment of the message it must produce. Misspelt fields
// are refused instead of skipped; otherwise a case with "stdot" would pass without checking
// anything.
TEST(RunnerSelfTest, RejectsMistakesWithTheirLine) {
  struct Case {
    const char* text;
    const char* want;
  };
  // The names "a b" and "a-b" differ as written but are refused as not unique, since what has to
  // be unique is the test name made from them. Other rows refuse combinations that contradict
  // themselves: reading back a stream that was sent to a full device, or expecting SIGPIPE to end
  // a child that ignores it.
  const Case kCases[] = {
      {"[]", "cases/x.json:1: a case file is an object"},
      {"{\"cases\": [\n{\"name\": \"a\",\n \"expect\": {\"stdot\": \"\"}}]}",
       "cases/x.json:3: unknown field \"stdot\""},
      {"{\"cases\": [{\"args\": []}]}", "a case needs a \"name\""},
      {"{\"cases\": [{\"name\": \"a b\"}, {\"name\": \"a-b\"}]}", "is not unique"},
      {"{\"cases\": [{\"name\": \"a\", \"args\": [\"x\", 1]}]}", "must hold texts only"},
      {"{\"cases\": [{\"name\": \"a\", \"files\": {\"../x\": \"\"}}]}", "must stay inside the home directory"},
      {"{\"cases\": [{\"name\": \"a\", \"response\": {\"status\": 99}}]}", "\"status\" must be an integer"},
      {"{\"cases\": [{\"name\": \"a\", \"request\": {}, \"no_request\": true}]}", "give one of"},
      {"{\"cases\": [{\"name\": \"a\", \"response\": {\"body\": 1, \"body_text\": \"\"}}]}", "give one of"},
      {"{\"cases\": [{\"name\": \"a\"}, ]}", "not valid JSON"},
      {"{\"cases\": [{\"name\": \"a\", \"stdout_to\": \"tty\"}]}", "\"stdout_to\" is one of pipe, terminal"},
      {"{\"cases\": [{\"name\": \"a\", \"stderr_to\": \"full\", \"expect\": {\"stderr\": \"\"}}]}",
       "stderr is not read back"},
      {"{\"cases\": [{\"name\": \"a\", \"expect\": {\"signal\": \"SIGWINCH\"}}]}", "\"signal\" is one of SIGPIPE"},
      {"{\"cases\": [{\"name\": \"a\", \"request\": {\"body_text\": \"\", \"multipart\": []}}]}", "give one of"},
      {"{\"cases\": [{\"name\": \"a\", \"request\": {\"multipart\": [{\"body\": \"\"}]}}]}", "a part needs \"name\""},
      {"{\"cases\": [{\"name\": \"a\", \"request\": {\"multipart\": [{\"name\": \"f\", \"body\": \"\", \"size\": "
       "0}]}}]}",
       "give one of \"body\" and \"size\" of a part"},
      {"{\"cases\": [{\"name\": \"a\", \"request\": {\"multipart\": [{\"name\": \"f\", \"file\": \"\"}]}}]}",
       "unknown field \"file\""},
      {"{\"cases\": [{\"name\": \"a\", \"response\": {\"chunks\": [{\"end\": \"abort\"}]}}]}",
       "\"chunks.end\" is \"close\", \"reset\" or \"stall\""},
      {"{\"cases\": [{\"name\": \"a\", \"response\": {\"chunks\": [{\"pieces\": [{\"text\": \"x\", \"repeat\": "
       "0}]}]}}]}",
       "\"pieces.repeat\" must be an integer from 1"},
      {"{\"cases\": [{\"name\": \"a\", \"response\": {\"chunks\": [{\"text\": \"x\", \"pieces\": []}]}}]}",
       "give one of \"text\" and \"pieces\""},
      {"{\"cases\": [{\"name\": \"a\", \"response\": {\"chunks\": [{\"delay_ms\": 1}]}}]}",
       "a chunk object needs a \"text\", \"pieces\" or an \"end\""},
      {R"({"cases": [{"name": "a", "responses": [{"raw": "x"}, {"body_text": "y"}]}]})", "every response of a case"},
      {R"({"cases": [{"name": "a", "response": {"raw": "x", "status": 500}}]})", "a \"raw\" response has no other"},
      {R"({"cases": [{"name": "a", "response": {"body_text": [{"text": "x", "delay_ms": 1}]}}]})",
       "unknown field \"delay_ms\" in a piece"},
      {R"({"cases": [{"name": "a", "response": {"raw": [{"text": "x", "repeat": -1}]}}]})", "\"repeat\" must be"},
      {R"({"cases": [{"name": "a", "send_signal": {"signal": "SIGINT"}}]})", "needs \"signal\" and \"when_file\""},
      {R"({"cases": [{"name": "a", "send_signal": {"signal": "SIGWINCH", "when_file": "x"}}]})", "is one of SIGPIPE"},
      {R"({"cases": [{"name": "a", "expect": {"files": {"*.tmp": "x"}}}]})", "takes null"},
      {R"({"cases": [{"name": "a", "memory_limit_mb": 1}]})", "\"memory_limit_mb\" must be"},
      {R"({"cases": [{"name": "a", "sigpipe_ignored": false}]})", "\"sigpipe_ignored\" is either true or left out"},
      {R"({"cases": [{"name": "a", "sigpipe_ignored": true, "expect": {"signal": "SIGPIPE"}}]})", "never ends by it"},
      {R"({"cases": [{"name": "a", "response": {"for": ""}}]})", "\"for\" is a text the request holds"},
      {R"({"cases": [{"name": "a", "response": {"for": 3}}]})", "\"for\" must be a text"},
      {R"({"cases": [{"name": "a", "response": {"raw": "x", "for": "a", "delay_ms": 1}}]})",
       "a \"raw\" response has no other field but \"for\""},
      {R"({"cases": [{"name": "a", "expect": {"at_once": {}}}]})", "\"at_once\" needs \"most\" or \"least\""},
      {R"({"cases": [{"name": "a", "expect": {"at_once": {"most": 0}}}]})",
       "\"at_once.most\" must be an integer from 1"},
      {R"({"cases": [{"name": "a", "expect": {"at_once": {"least": 4, "most": 2}}}]})",
       "\"at_once.least\" is more than"},
      {R"({"cases": [{"name": "a", "expect": {"at_once": {"max": 2}}}]})", "unknown field \"max\" in \"at_once\""},
      {R"({"cases": [{"name": "a", "expect": {"at_once": 8}}]})", "\"at_once\" must be an object"},
  };
  for (const auto& c : kCases) {
    auto file = ParseCaseFile(c.text, "cases/x.json");
    // The message exists only when loading failed, so a text that loads by mistake has to stop the
    // test here.
    ASSERT_FALSE(file) << c.text;
    EXPECT_NE(file.error().Text().find(c.want), std::string::npos)
        << "want: " << c.want << "\ngot: " << file.error().Text();
  }
}

// A generated text stands for the text it makes, wherever a case gives a payload.
TEST(RunnerSelfTest, GeneratedTexts) {
  // The generator is a piece of JSON that is pasted into a case file below; want is the text it
  // has to turn into.
  struct Case {
    const char* generator;
    std::string want;
  };
  // {index} counts from 0 and {index:5} pads it with zeros, so the second item gets k00001. In the
  // row with {index:2}{index}, item 0 gives 00 and 0, item 1 gives 01 and 1. A "within" that is a
  // JSON value is written out compactly with the marked string replaced, while one that is a text
  // keeps its spacing. The mark is not replaced inside "inner".
  const Case kCases[] = {
      {R"({"repeat": "ab", "count": 3})", "ababab"},
      {R"({"repeat": "x", "count": 0})", ""},
      {R"({"repeat": {"id": "k{index}", "n": [1, 2]}, "count": 3, "separator": ","})",
       R"({"id":"k0","n":[1,2]},{"id":"k1","n":[1,2]},{"id":"k2","n":[1,2]})"},
      {R"({"repeat": "\"k{index:5}\":{index}", "count": 2, "separator": ", "})", R"("k00000":0, "k00001":1)"},
      // Marks of another form stay as they are; a number wider than its width is written whole.
      {R"({"repeat": "{index:2}{index}{other}{index:}|", "count": 2})", "000{other}{index:}|011{other}{index:}|"},
      {R"({"repeat": "{index:1}", "count": 11, "separator": " "})", "0 1 2 3 4 5 6 7 8 9 10"},
      {R"({"repeat": 7, "count": 2, "within": {"total": 2, "data": [ "$generated" ], "s": "a b"}})",
       R"({"total":2,"data":[77],"s":"a b"})"},
      {R"({"repeat": "1", "count": 2, "separator": ",", "within": "{\"m\": {$generated}}"})", R"({"m": {1,1}})"},
      {R"({"nest": ["[", "]"], "depth": 3})", "[[[]]]"},
      {R"({"nest": ["{\"a\":", "}"], "depth": 2, "inner": 1})", R"({"a":{"a":1}})"},
      {R"({"nest": ["[", "]"], "depth": 2, "inner": {"x": "$generated"}, "within": {"id": "a1", "t": "$generated"}})",
       R"({"id":"a1","t":[[{"x":"$generated"}]]})"},
      {R"({"nest": ["<", ">"], "depth": 0, "inner": "x"})", "x"},
      {R"({"join": ["{\"n\":\"", {"repeat": "x", "count": 3}, "\",\"d\":", {"nest": ["[", "]"], "depth": 2}, "}"]})",
       R"({"n":"xxx","d":[[]]})"},
      {R"({"join": []})", ""},
      {R"({"join": ["a", {"repeat": "b", "count": 2}], "within": ["$generated", 1]})", R"([abb,1])"},
  };
  // In the format text below, {0} puts the same generator in each place, and a doubled brace comes
  // out as a single one, which the JSON needs.
  for (const auto& c : kCases) {
    // The same generator as standard input, an argument, a canned body, a chunk and an expected output.
    const std::string text = fmt::format(
        R"({{"cases": [{{"name": "g", "stdin": {0}, "args": ["a", {0}], "response": {{"body_text": {0}}},
            "expect": {{"stdout": {0}, "stderr_contains": [{0}], "files": {{"f": {0}}}}}}},
          {{"name": "h", "files": {{"f": {0}}}, "response": {{"chunks": [{{"text": {0}}}]}},
            "request": {{"body_text": {0}}}}}]}})",
        c.generator);
    auto file = ParseCaseFile(text, "cases/g.json");
    ASSERT_TRUE(file) << c.generator << ": " << file.error().Text();
    const auto& g = file->cases[0];
    EXPECT_EQ(g.stdinText, c.want) << c.generator;
    // The plain "a" before it shows that generated and ordinary arguments can be mixed in one
    // list.
    EXPECT_EQ(g.args, (std::vector<std::string>{"a", c.want})) << c.generator;
    EXPECT_EQ(g.responses[0].body, c.want) << c.generator;
    // A body given as text is announced as plain text, even where the generated text happens to be
    // JSON.
    EXPECT_EQ(g.responses[0].contentType, "text/plain; charset=utf-8") << c.generator;
    EXPECT_EQ(g.expect.out.text, c.want) << c.generator;
    EXPECT_EQ(g.expect.err.contains, std::vector<std::string>{c.want}) << c.generator;
    EXPECT_EQ(g.expect.files[0].second, c.want) << c.generator;
    // The second case covers what the first has no room for: the content of a file, a chunk, and
    // the body a request is expected to have.
    const auto& h = file->cases[1];
    EXPECT_EQ(h.files[0].second, c.want) << c.generator;
    EXPECT_EQ(h.responses[0].chunks[0].text, c.want) << c.generator;
    EXPECT_EQ(h.requests[0].bodyText, c.want) << c.generator;
  }
}

// The mistakes are made in the generator itself: missing or surplus fields, fields of the other
// kind of generator, wrong types and results that are too large.
TEST(RunnerSelfTest, GeneratedTextMistakes) {
  struct Case {
    const char* generator;
    const char* want;
  };
  // The size limit applies to the result, not to what is written: ten characters nine million
  // times are 90,000,000 bytes, while 64 MiB are 67,108,864. The mark in "within" must occur
  // exactly once, and in the JSON form it must be a whole string, so "x$generated" does not count
  // as one.
  const Case kCases[] = {
      {R"({"repeat": "a"})", "\"repeat\" needs \"count\""},
      {R"({"nest": ["[", "]"]})", "\"nest\" needs \"depth\""},
      {R"({"count": 2})", "gives one of \"repeat\" and \"nest\""},
      {R"({"repeat": "a", "nest": ["[", "]"], "count": 1})", "gives one of \"repeat\" and \"nest\""},
      {R"({"repeat": "a", "count": -1})", "\"count\" must be an integer from 0"},
      {R"({"repeat": "a", "count": 2, "times": 2})", "unknown field \"times\" in the generated text of \"stdin\""},
      {R"({"repeat": "a", "count": 2, "inner": "x"})", "\"inner\" belongs to a \"nest\""},
      {R"({"nest": ["[", "]"], "depth": 2, "separator": ","})", "\"separator\" belongs to a \"repeat\""},
      {R"({"nest": ["["], "depth": 2})", "\"nest\" must be [OPEN, CLOSE], two texts"},
      {R"({"nest": "[]", "depth": 2})", "\"nest\" must be [OPEN, CLOSE], two texts"},
      {R"({"repeat": "a", "count": 2, "within": "no mark"})", "\"within\" must hold $generated once"},
      {R"({"repeat": "a", "count": 2, "within": "$generated$generated"})", "\"within\" must hold $generated once"},
      {R"({"repeat": "a", "count": 2, "within": {"a": "$generated", "b": ["$generated"]}})",
       "must hold the string \"$generated\" once"},
      {R"({"repeat": "a", "count": 2, "within": {"a": "x$generated"}})", "must hold the string \"$generated\" once"},
      {R"({"repeat": "0123456789", "count": 9000000})", "grows beyond 64 MiB"},
      {R"(7)", "\"stdin\" must be a text, a generated text or a list of pieces"},
      {R"({"join": ["a"], "count": 2})", "\"count\" does not go with \"join\""},
      {R"({"join": "a"})", "\"join\" must be a list of texts and generated texts"},
      {R"({"join": ["a", 1]})", "\"stdin\" must be a text, a generated text or a list of pieces"},
      {R"({"join": [{"repeat": "a"}]})", "\"repeat\" needs \"count\""},
  };
  for (const auto& c : kCases) {
    const std::string text = fmt::format("{{\"cases\": [{{\"name\": \"g\",\n \"stdin\": {}}}]}}", c.generator);
    auto file = ParseCaseFile(text, "cases/g.json");
    ASSERT_FALSE(file) << c.generator;
    EXPECT_NE(file.error().Text().find(c.want), std::string::npos)
        << "want: " << c.want << "\ngot: " << file.error().Text();
    EXPECT_NE(file.error().Text().find("cases/g.json:2:"), std::string::npos) << file.error().Text();
  }
}

// Feeds made-up outcomes to CheckOutcome, so that each kind of failure can be tested without
// starting a child or a gateway. The cases are written as JSON and go through the real loader,
// which means the loader's defaults take part too.
TEST(RunnerSelfTest, CheckOutcomeReportsEachDifference) {
  // Filled by position: method, path, query, headers, body. The response index is left at its
  // default, which CheckOutcome treats as a request that no canned response answered; the "extra"
  // row relies on that.
  RecordedRequest get{"GET", "/api/a", "limit=5", {{"Authorization", "Bearer t"}, {"X-Trace", "1"}}, ""};
  // The same request as the gateway records it once a canned response answered it.
  RecordedRequest answered = get;
  // The index counts from 0 while reports count from 1, so a message that names "response 2" means
  // index 1.
  answered.response = 0;
  RecordedRequest answeredSecond = get;
  answeredSecond.response = 1;
  struct Case {
    const char* caseJson;
    // Also filled by position: start error, exit code, signal, timed out, stdout, stderr,
    // requests, files, most at once. A field inserted in the middle of Outcome shifts the values
    // of the rows below.
    Outcome outcome;
    std::vector<std::string> want;  // each must appear; empty: the case passes
  };
  // In the "text" row the outputs part at the second character of the second line, and both are
  // shown with line numbers and a marker; texts of a single line are shown quoted, with control
  // bytes escaped. The "exit" row expects stderr in the report although only the code differs,
  // because that is where the reason usually stands. An unused response that waits for a text is
  // named with that text.
  const Case kCases[] = {
      {R"({"name": "ok", "expect": {"stdout": "hi\n", "stderr": ""}, "no_request": true})",
       {"", 0, 0, false, "hi\n", ""},
       {}},
      {R"({"name": "exit", "expect": {"exit": 2}})",
       {"", 1, 0, false, "", "Error: boom\n"},
       {"exit code: expected 2, got 1", "stderr: \"Error: boom\\n\""}},
      {R"({"name": "timeout", "timeout_ms": 50})", {"", -1, 0, true, "", ""}, {"did not finish within 50 ms"}},
      {R"({"name": "text", "expect": {"stdout": "a\nbc\n"}})",
       {"", 0, 0, false, "a\nbd\n", ""},
       {"stdout differs at line 2, column 2", "expected: (5 bytes, 2 lines)\n        1| a\n    >   2| bc\n",
        "actual:   (5 bytes, 2 lines)\n        1| a\n    >   2| bd"}},
      {R"({"name": "short", "expect": {"stderr": "x\u001b"}})",
       {"", 0, 0, false, "", "x\t"},
       {"stderr differs at line 1, column 2:\n  expected: \"x\\x1b\"\n  actual:   \"x\\t\""}},
      {R"({"name": "contains", "expect": {"stderr_contains": ["nope"]}})",
       {"", 0, 0, false, "", "yes"},
       {"stderr does not contain \"nope\""}},
      {R"({"name": "json", "expect": {"stdout_json": {"a": [1]}}})",
       {"", 0, 0, false, "{\"a\":[2]}", ""},
       {"stdout differs as JSON", "at $.a[0]: expected 1, got 2"}},
      {R"({"name": "req", "response": {"body": {}}, "request": {"method": "POST", "path": "/api/a",
          "query": {"limit": "5", "offset": "0"}, "headers": {"authorization": "Bearer t", "X-Trace": null}}})",
       {"", 0, 0, false, "", "", {get}},
       {"request 1 (GET /api/a?limit=5): method: expected \"POST\", got \"GET\"", "query parameter \"offset\" missing",
        "header X-Trace must be absent, got \"1\""}},
      {R"({"name": "count", "request": {}})",
       {"", 0, 0, false, "", "", {get, get}},
       {"expected 1 request, got 2", "1. GET /api/a?limit=5"}},
      {R"({"name": "extra"})",
       {"", 0, 0, false, "", "", {get}},
       {"request 1 had no canned response and was answered 599"}},
      {R"({"name": "unused", "responses": [{}, {}]})",
       {"", 0, 0, false, "", "", {answered}},
       {"only 1 of the 2 canned responses were asked for; never: response 2"}},
      {R"({"name": "unused for", "responses": [{"for": "n3"}, {}, {"for": "n5"}]})",
       {"", 0, 0, false, "", "", {answered}},
       {"only 1 of the 3 canned responses were asked for; never: response 2, response 3 (for \"n5\")"}},
      {R"({"name": "all used", "responses": [{"for": "n3"}, {}], "expect": {"at_once": {"most": 2, "least": 2}}})",
       {"", 0, 0, false, "", "", {answered, answeredSecond}, {}, 2},
       {}},
      {R"({"name": "too many at once", "response": {}, "expect": {"at_once": {"most": 8}}})",
       {"", 0, 0, false, "", "", {answered}, {}, 9},
       {"at most 8 requests at once expected: the gateway was answering 9 at one moment"}},
      {R"({"name": "too few at once", "response": {}, "expect": {"at_once": {"least": 8}}})",
       {"", 0, 0, false, "", "", {answered}, {}, 1},
       {"at least 8 requests at once expected: the gateway was answering at most 1 at one moment"}},
      {R"({"name": "start"})", {"no such file", -1, 0, false, "", ""}, {"vorn could not be started: no such file"}},
      {R"({"name": "signal", "stdout_to": "broken_pipe", "expect": {"signal": "SIGPIPE", "stderr": ""}})",
       {"", -1, SIGPIPE, false, "", ""},
       {}},
      {R"({"name": "no signal", "expect": {"signal": "SIGPIPE"}})",
       {"", 0, 0, false, "", ""},
       {"vorn exited with 0 instead of ending by signal 13"}},
      {R"({"name": "other signal", "expect": {"signal": "SIGPIPE"}})",
       {"", -1, SIGSEGV, false, "", ""},
       {"vorn was killed by signal 11 instead of 13"}},
      {R"({"name": "files", "no_request": true, "expect": {"files": {"a": "x", "b": null}}})",
       {"", 0, 0, false, "", "", {}, {{"a", "x"}, {"b", std::nullopt}}},
       {}},
      {R"({"name": "file differs", "no_request": true, "expect": {"files": {"a": "x", "b": null, "c": ""}}})",
       {"", 0, 0, false, "", "", {}, {{"a", "y"}, {"b", "z"}, {"c", std::nullopt}}},
       {"file a: expected \"x\", got \"y\"", "file b must not exist, it holds \"z\"", "file c does not exist"}},
  };
  for (const auto& c : kCases) {
    auto file = ParseCaseFile(std::string("{\"cases\": [") + c.caseJson + "]}", "cases/x.json");
    ASSERT_TRUE(file) << file.error().Text();
    // The checks get everything they need from the case and the outcome; nothing is read from
    // disk, so the file rows need no files.
    auto failures = CheckOutcome(file->cases.at(0), c.outcome);
    std::string report = Joined(failures);
    if (c.want.empty()) {
      // A passing row must produce no failure whatever, since the loop below has nothing to look
      // for in that case.
      EXPECT_TRUE(failures.empty()) << c.caseJson << "\n" << report;
    }
    for (const auto& w : c.want) EXPECT_NE(report.find(w), std::string::npos) << "want: " << w << "\ngot:\n" << report;
  }
}

// Compares the parts of an upload one by one in the order sent. A field the case leaves out is not
// checked, null demands that it be absent, and "size" checks the number of bytes without spelling
// out the content.
TEST(RunnerSelfTest, CheckMultipartParts) {
  // Builds a request the way the gateway records an upload: the content sits in the parts and the
  // body stays empty.
  auto upload = [](std::string contentType, std::vector<RecordedPart> parts, bool broken = false) {
    RecordedRequest r{"POST", "/f", "", {{"Content-Type", std::move(contentType)}}, ""};
    r.parts = std::move(parts);
    r.partsBroken = broken;
    return r;
  };
  const std::string kType = "multipart/form-data; boundary=b0";
  // An empty filename or content type stands for one that was not sent. That is what null in the
  // expected parts is matched against for "purpose".
  const std::vector<RecordedPart> kSent = {{"file", "t.jsonl", "application/jsonl", "{}\n"},
                                           {"purpose", "", "", "batch"}};
  const std::string kParts =
      R"([{"name": "file", "filename": "t.jsonl", "content_type": "application/jsonl", "body": "{}\n"},)"
      R"( {"name": "purpose", "filename": null, "content_type": null, "body": "batch"}])";
  struct Case {
    std::string parts;
    RecordedRequest request;
    std::vector<std::string> want;  // each must appear; empty: the case passes
  };
  // "{}" with its line break is 3 bytes and "batch" is 5, so the row that asks for 4 fails on the
  // first part alone. Right parts under the wrong Content-Type fail as well, and so does a body
  // that could not be split. Parts in swapped order are reported by name instead of being matched
  // up.
  const Case kCases[] = {
      {kParts, upload(kType, kSent), {}},
      {R"([{"name": "file", "body": "{}\n"}, {"name": "purpose", "body": "batch"}])", upload(kType, kSent), {}},
      {R"([{"name": "file", "size": 3}, {"name": "purpose", "size": 5}])", upload(kType, kSent), {}},
      {R"([{"name": "file", "size": 4}, {"name": "purpose", "body": "batch"}])",
       upload(kType, kSent),
       {"part 1 body: expected 4 bytes, got 3"}},
      {kParts, upload("application/json", kSent), {"expected multipart/form-data, Content-Type is"}},
      {kParts, upload(kType, {}, true), {"the multipart/form-data body does not parse"}},
      {R"([{"name": "purpose", "body": "batch"}])", upload(kType, kSent), {"expected 1 parts, got 2"}},
      {R"([{"name": "purpose", "body": "{}\n"}, {"name": "file", "body": "batch"}])",
       upload(kType, kSent),
       {"part 1 name: expected \"purpose\", got \"file\"", "part 2 name: expected \"file\", got \"purpose\""}},
      {R"([{"name": "file", "filename": null, "content_type": null, "body": "{}\n"}, {"name": "purpose",)"
       R"( "filename": "p", "content_type": "text/plain", "body": "fine-tune"}])",
       upload(kType, kSent),
       {"part 1 filename: expected none, got \"t.jsonl\"", "part 1 Content-Type: expected none",
        "part 2 filename: expected \"p\", got none", "part 2 Content-Type: expected \"text/plain\", got none",
        "part 2 body differs"}},
  };
  for (const auto& c : kCases) {
    auto file = ParseCaseFile(
        R"({"cases": [{"name": "m", "response": {}, "request": {"multipart": )" + c.parts + "}}]}", "cases/x.json");
    ASSERT_TRUE(file) << file.error().Text();
    Outcome outcome{"", 0, 0, false, "", "", {c.request}};
    // Marks the request as answered by the case's one response. Otherwise the report would also
    // complain about an unanswered request and an unused response.
    outcome.requests[0].response = 0;
    std::string report = Joined(CheckOutcome(file->cases.at(0), outcome));
    if (c.want.empty()) {
      // Compared with an empty text, so that a surplus message is printed when this fails.
      EXPECT_EQ(report, "") << c.parts;
    }
    for (const auto& w : c.want) EXPECT_NE(report.find(w), std::string::npos) << "want: " << w << "\ngot:\n" << report;
  }
}

// Runs real shell scripts to check how RunChild feeds input, reads both outputs, passes the
// environment and reports the end: an exit code, or -1 together with a signal or the timeout mark.
TEST(RunnerSelfTest, RunChild) {
  // Well above the 64 KiB a pipe holds by default on Linux, so neither side can finish without the
  // other reading along.
  const std::string big(300000, 'x');
  struct Case {
    const char* script;
    std::vector<std::string> env;
    std::optional<std::string> stdinData;
    int timeoutMs;
    int exitCode;
    int signal;
    bool timedOut;
    std::string out;
    std::string err;
  };
  // The second script leaves nearly all of its 4 MiB of input unread, so writing to it fails
  // midway, and that must not count as an error. The third shows that the child gets just the
  // variables listed, HOME not among them. Without input data, cat sees the end of its input at
  // once. The last script is stopped after 300 ms, and what it printed before that is kept.
  const Case kCases[] = {
      // Both pipes full at once: only a reader of both streams gets to the end.
      {"cat; cat >&2 </dev/null; head -c 300000 /dev/zero | tr '\\0' x >&2; exit 3",
       {},
       big,
       10000,
       3,
       0,
       false,
       big,
       big},
      {"head -c 2 >/dev/null; echo read", {}, std::string(4 << 20, 'y'), 10000, 0, 0, false, "read\n", ""},
      {"printf '%s|%s|%s' \"$PWD\" \"$FOO\" \"${HOME-none}\"",
       {"FOO=bar"},
       std::nullopt,
       10000,
       0,
       0,
       false,
       "/|bar|none",
       ""},
      {"cat", {}, std::nullopt, 10000, 0, 0, false, "", ""},
      {"kill -TERM $$", {}, std::nullopt, 10000, -1, SIGTERM, false, "", ""},
      {"echo started; sleep 30", {}, std::nullopt, 300, -1, 0, true, "started\n", ""},
  };
  for (const auto& c : kCases) {
    // By position: program, arguments, environment, working directory, input, time limit in
    // milliseconds.
    ChildCommand child{"/bin/sh", {"-c", c.script}, c.env, "/", c.stdinData, c.timeoutMs};
    auto start = std::chrono::steady_clock::now();
    ChildResult r = RunChild(child);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.startError, "") << c.script;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
    EXPECT_EQ(r.signal, c.signal) << c.script;
    EXPECT_EQ(r.timedOut, c.timedOut) << c.script;
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    // Well short of the 30 s a script that was not stopped would take.
    EXPECT_LT(took, std::chrono::seconds(20)) << c.script;
  }
  // A memory limit holds in the program run; a signal goes out once its condition holds.
  ChildCommand limited{"/bin/sh", {"-c", "ulimit -v"}, {}, "/", std::nullopt, 10000};
  // The shell prints its address-space limit in KiB: 100 * 1024 = 102400.
  limited.memoryLimitMb = 100;
  EXPECT_EQ(RunChild(limited).out, "102400\n");
  // Changing the user takes root, so this part runs only there. "id -G" lists all groups; a single
  // number in its output shows that the supplementary groups of root were dropped as well.
  if (::geteuid() == 0) {
    ChildCommand other{"/bin/sh", {"-c", "id -u; id -G"}, {}, "/", std::nullopt, 10000};
    other.uid = 65534;
    other.gid = 65534;
    EXPECT_EQ(RunChild(other).out, "65534\n65534\n");
  }
  const std::string mark = ::testing::TempDir() + "vorn-e2e-signal-mark";
  // A mark left over from an earlier run would satisfy the condition at once, and the signal would
  // go out before the script had got anywhere.
  std::filesystem::remove(mark);
  // exec puts sleep in the place of the shell, so the signal ends the process whose status is
  // collected, with no shell in between to outlive it.
  ChildCommand signalled{"/bin/sh", {"-c", "sleep 0.2; touch '" + mark + "'; exec sleep 30"}, {}, "/", std::nullopt,
                         10000};
  signalled.signal = SIGINT;
  signalled.signalWhen = [&] { return std::filesystem::exists(mark); };
  auto start = std::chrono::steady_clock::now();
  ChildResult r = RunChild(signalled);
  EXPECT_EQ(r.signal, SIGINT);
  // The mark appears after about 0.2 s. Anything near 30 s would mean that the signal was not sent
  // and sleep ran to its end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  std::filesystem::remove(mark);

  // A program that cannot be started is reported as text that names it, which keeps it apart from
  // a program that ran and failed.
  ChildResult missing = RunChild(ChildCommand{"/nonexistent/vorn", {}, {}, "/", std::nullopt, 1000});
  EXPECT_NE(missing.startError.find("/nonexistent/vorn"), std::string::npos) << missing.startError;
}

// Each place an output stream can be sent: read back (pipe, terminal) or only written to.
TEST(RunnerSelfTest, RunChildStreamSinks) {
  // The two sinks say where the child's stdout and stderr go. Where a stream is not read back, the
  // wanted text is empty.
  struct Case {
    const char* script;
    StreamSink out;
    StreamSink err;
    int exitCode;
    int signal;
    std::string wantOut;
    std::string wantErr;
    // Has a default so that most rows can leave it out.
    bool sigpipeIgnored = false;
  };
  // The terminal has a fixed size of 24 rows and 80 columns, and its line breaks come back as
  // plain "\n". A full or closed stream makes the write fail, which the script notices and reports
  // on the other stream. A broken pipe kills the shell by SIGPIPE at the first echo, so the second
  // one is not reached.
  const Case kCases[] = {
      {"test -t 1 && echo tty; test -t 2 || echo 'not a tty' >&2", StreamSink::kTerminal, StreamSink::kPipe, 0, 0,
       "tty\n", "not a tty\n"},
      {"printf 'a\\nb\\n'; stty size <&1", StreamSink::kTerminal, StreamSink::kPipe, 0, 0, "a\nb\n24 80\n", ""},
      {"(echo x) 2>/dev/null || echo failed >&2", StreamSink::kFull, StreamSink::kPipe, 0, 0, "", "failed\n"},
      {"echo x 2>/dev/null || echo closed >&2", StreamSink::kClosed, StreamSink::kPipe, 0, 0, "", "closed\n"},
      {"(echo x >&2) || exit 7", StreamSink::kPipe, StreamSink::kFull, 7, 0, "", ""},
      {"echo x; echo not reached >&2", StreamSink::kBrokenPipe, StreamSink::kPipe, -1, SIGPIPE, "", ""},
      // With SIGPIPE ignored the write fails with EPIPE and the child goes on.
      {"(echo x) 2>/dev/null || echo failed >&2", StreamSink::kBrokenPipe, StreamSink::kPipe, 0, 0, "", "failed\n",
       true},
      {"(echo x >&2) || exit 7", StreamSink::kPipe, StreamSink::kBrokenPipe, 7, 0, "", "", true},
  };
  for (const auto& c : kCases) {
    // The child gets no other variables, and stty is a program of its own that has to be found
    // through PATH.
    ChildCommand child{"/bin/sh", {"-c", c.script}, {"PATH=/usr/bin:/bin"}, "/", std::nullopt, 10000, c.out, c.err};
    child.sigpipeIgnored = c.sigpipeIgnored;
    ChildResult r = RunChild(child);
    EXPECT_EQ(r.startError, "") << c.script;
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
    EXPECT_EQ(r.signal, c.signal) << c.script;
    EXPECT_EQ(r.out, c.wantOut) << c.script;
    EXPECT_EQ(r.err, c.wantErr) << c.script;
  }
}

// Drives the gateway with a real HTTP client. Three canned responses meet five requests one after
// another, which shows the order of the answers, what is sent when none is left, and what is
// recorded.
TEST(RunnerSelfTest, MockGatewayRecordsAndAnswersInOrder) {
  MockGateway gateway;
  ASSERT_TRUE(gateway.Start());
  auto file = ParseCaseFile(R"({"cases": [{"name": "x", "responses": [
      {"status": 201, "headers": {"X-A": ["1", "2"]}, "body": {"a": 1}},
      {"chunks": ["data: a\n\n", {"text": "data: b\n\n", "delay_ms": 20}]},
      {"status": 204, "headers": {"Content-Type": "text/csv"}}]}]})",
                            "cases/x.json");
  ASSERT_TRUE(file) << file.error().Text();
  gateway.Begin(file->cases[0].responses);
  httplib::Client client("127.0.0.1", gateway.port());
  // The client would otherwise unpack a compressed body by itself, and comparing the body could
  // not show that the gateway had packed it.
  client.set_decompress(false);

  // The escaped slash checks that the path is recorded as sent and not decoded. The request offers
  // gzip, which tempts the server library to compress; the gateway drops that header from the
  // library's request once it has been recorded.
  auto posted = client.Post("/p%2Fq?x=1&x=2", httplib::Headers{{"Accept-Encoding", "gzip"}, {"X-T", "v"}},
                            std::string(2000, 'b'), "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 201);
  EXPECT_EQ(posted->body, R"({"a": 1})");
  // Both values arrive as headers of their own and are not merged into one.
  EXPECT_EQ(posted->get_header_value_count("X-A"), 2u);
  EXPECT_EQ(posted->get_header_value("Content-Type"), "application/json");
  EXPECT_FALSE(posted->has_header("Content-Encoding"));

  auto streamed = client.Get("/s");
  ASSERT_TRUE(streamed);
  // The client has put the chunks together again; that they were sent as chunks shows in the
  // transfer encoding.
  EXPECT_EQ(streamed->body, "data: a\n\ndata: b\n\n");
  EXPECT_EQ(streamed->get_header_value("Content-Type"), "text/event-stream");
  EXPECT_EQ(streamed->get_header_value("Transfer-Encoding"), "chunked");

  auto empty = client.Delete("/d");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 204);
  // A content type written in the case is sent even though there is no body to go with it.
  EXPECT_EQ(empty->get_header_value("Content-Type"), "text/csv");

  // The three responses are used up by now, so this request and the form after it get the
  // gateway's own 599.
  auto extra = client.Get("/e");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->status, 599);
  EXPECT_EQ(extra->body, "unexpected request");

  // The names are in reverse alphabetical order, so parts filed by name would come out swapped.
  // The first content holds a line break followed by two hyphens, the way a boundary begins, and
  // must still be read as data.
  httplib::MultipartFormDataItems items = {{"zeta", "z\r\n--x", "z.bin", "application/octet-stream"},
                                           {"alpha", "a", "", ""}};
  auto form = client.Post("/m", items);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 599);

  auto recorded = gateway.End();
  // The two requests that had no response are recorded like the others.
  ASSERT_EQ(recorded.size(), 5u);
  ASSERT_EQ(recorded[4].parts.size(), 2u);
  EXPECT_FALSE(recorded[4].partsBroken);
  // An upload is kept in its parts, and the body is left empty.
  EXPECT_EQ(recorded[4].body, "");
  EXPECT_EQ(recorded[4].parts[0].name, "zeta");
  EXPECT_EQ(recorded[4].parts[0].filename, "z.bin");
  EXPECT_EQ(recorded[4].parts[0].contentType, "application/octet-stream");
  EXPECT_EQ(recorded[4].parts[0].body, "z\r\n--x");
  EXPECT_EQ(recorded[4].parts[1].name, "alpha");
  EXPECT_EQ(recorded[4].parts[1].contentType, "");
  EXPECT_EQ(recorded[4].parts[1].body, "a");
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].path, "/p%2Fq");
  EXPECT_EQ(recorded[0].query, "x=1&x=2");
  EXPECT_EQ(recorded[0].body, std::string(2000, 'b'));
  // Collects all values of a header, so that the checks below also fail on a duplicate or, for an
  // empty list, on mere presence.
  auto header = [&](const RecordedRequest& r, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& [n, v] : r.headers) {
      if (n == name) values.push_back(v);
    }
    return values;
  };
  EXPECT_EQ(header(recorded[0], "X-T"), std::vector<std::string>{"v"});
  // Recorded although the gateway removes it before the library answers: the copy for the record
  // is made first.
  EXPECT_EQ(header(recorded[0], "Accept-Encoding"), std::vector<std::string>{"gzip"});
  EXPECT_TRUE(header(recorded[0], "REMOTE_ADDR").empty());
  EXPECT_EQ(recorded[2].method, "DELETE");
  EXPECT_EQ(recorded[3].path, "/e");
  EXPECT_EQ(recorded[3].query, "");

  // The next case starts clean, and ending it cuts a long delay short.
  auto slow = ParseCaseFile(R"({"cases": [{"name": "x", "response": {"delay_ms": 30000, "body_text": "late"}}]})",
                            "cases/x.json");
  ASSERT_TRUE(slow);
  gateway.Begin(slow->cases[0].responses);
  auto start = std::chrono::steady_clock::now();
  // The request blocks until its answer comes, hence the second thread. The client belongs to that
  // thread until pending.get() returns.
  auto pending = std::async(std::launch::async, [&] { return client.Get("/slow"); });
  // End may come only after the request has been recorded. Otherwise it would fall outside the
  // case, and the list below would be empty. The time limit keeps a lost request from hanging the
  // test.
  while (gateway.RequestCount() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto during = gateway.End();
  auto late = pending.get();
  // The canned delay is 30 s, so finishing within 5 s proves that End woke the waiting answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0].path, "/slow");
  ASSERT_TRUE(late);
  // The canned answer is given up, not sent early: the client gets a 599 in its place.
  EXPECT_EQ(late->status, 599);
}

// Sends a request on a plain socket and reads until the server ends the connection: the bytes, and the errno of
// the read that ended it (0 for a plain close).
std::pair<std::string, int> Exchange(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    // No errno is negative, so -1 marks a connection that was not made and cannot be taken for a
    // way of ending.
    return {"", -1};
  }
  (void)::send(fd, request.data(), request.size(), 0);
  std::string got;
  int end = 0;
  for (;;) {
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
      continue;
    }
    // A result of 0 is an orderly end and leaves the value at 0. After a reset it becomes
    // ECONNRESET, and the bytes received before that are still returned.
    if (n < 0) end = errno;
    break;
  }
  ::close(fd);
  return {got, end};
}

// "Connection: close" asks the server to hang up after its answer. On a connection kept open,
// Exchange would go on waiting for more.
std::pair<std::string, int> RawGet(int port, const std::string& path = "/r") {
  return Exchange(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
}

// Sends requests side by side, each on a connection of its own, and returns the answers in the order given.
std::vector<std::pair<std::string, int>> ExchangeAtOnce(int port, const std::vector<std::string>& requests) {
  std::vector<std::future<std::pair<std::string, int>>> pending;
  // The async policy is needed: without it the library may put a call off until get(), and the
  // requests would then run one after another. The port and the request are copied for the thread.
  for (const std::string& r : requests) pending.push_back(std::async(std::launch::async, Exchange, port, r));
  std::vector<std::pair<std::string, int>> out;
  // Waiting in the order of the requests keeps answer i with request i, whichever finishes first.
  for (auto& p : pending) out.push_back(p.get());
  return out;
}

// Writes the request by hand. The length is taken from the body, so the server knows where it ends
// without waiting for the connection to close.
std::string Post(const std::string& path, const std::string& body) {
  return fmt::format(
      "POST {} HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/json\r\n"
      "Content-Length: {}\r\n\r\n{}",
      path, body.size(), body);
}

// Requests under way at once take the answers meant for them whatever order they arrive in; the rest take the
// others in order, and the gateway counts how many it was answering at one moment.
TEST(RunnerSelfTest, MockGatewayAnswersRequestsUnderWayAtOnce) {
  // Eight requests meet nine responses: three wait for a text that is sent, five take what comes,
  // and one waits for a text that nobody sends. The delay of one second keeps each answer open
  // long enough for all eight requests to overlap.
  MockGateway gateway;
  ASSERT_TRUE(gateway.Start());
  auto file = ParseCaseFile(R"({"cases": [{"name": "x", "responses": [
      {"for": "\"n5\"", "status": 500, "delay_ms": 1000, "body": {"e": 5}},
      {"for": "\"n3\"", "status": 429, "delay_ms": 1000, "headers": {"Retry-After": "1"}},
      {"for": "/q?line=7", "status": 201, "delay_ms": 1000},
      {"delay_ms": 1000, "body_text": "a"}, {"delay_ms": 1000, "body_text": "b"}, {"delay_ms": 1000, "body_text": "c"},
      {"delay_ms": 1000, "body_text": "d"}, {"delay_ms": 1000, "body_text": "e"},
      {"for": "never", "status": 404}]}]})",
                            "cases/x.json");
  ASSERT_TRUE(file) << file.error().Text();
  std::vector<std::string> requests;
  // The lines meant for go out first, in between and last, so that arrival order cannot be what matches them.
  for (int n : {5, 0, 1, 3, 2, 4, 6}) requests.push_back(Post("/p", fmt::format(R"({{"n":"n{}"}})", n)));
  requests.push_back("GET /q?line=7 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  gateway.Begin(file->cases[0].responses);
  // The answers follow the order of the requests list: n5 is at 0, n3 at 3 and the GET at 7, with
  // the plain ones at 1, 2, 4, 5 and 6.
  auto answers = ExchangeAtOnce(gateway.port(), requests);
  auto recorded = gateway.End();
  // Still readable after End, which leaves the count alone until the next case begins.
  EXPECT_EQ(gateway.MostAtOnce(), 8);
  ASSERT_EQ(recorded.size(), 8u);
  auto statusOf = [](const std::string& a) { return a.substr(0, a.find("\r\n")); };
  EXPECT_EQ(statusOf(answers[0].first), "HTTP/1.1 500 Internal Server Error");
  EXPECT_NE(answers[0].first.find(R"({"e": 5})"), std::string::npos);
  EXPECT_EQ(statusOf(answers[3].first), "HTTP/1.1 429 Too Many Requests");
  EXPECT_NE(answers[3].first.find("Retry-After: 1"), std::string::npos);
  EXPECT_EQ(statusOf(answers[7].first), "HTTP/1.1 201 Created");
  std::string plain;
  // Which plain request gets which letter depends on who arrives first. The letters are therefore
  // gathered from the last byte of each answer and compared sorted: each must have been given out
  // once.
  for (size_t i : {1, 2, 4, 5, 6}) {
    EXPECT_EQ(statusOf(answers[i].first), "HTTP/1.1 200 OK") << i;
    plain += answers[i].first.back();
  }
  std::sort(plain.begin(), plain.end());
  EXPECT_EQ(plain, "abcde");
  // Each request names the response that answered it; the one meant for a text nobody sent stays unused.
  std::vector<int> taken;
  for (const RecordedRequest& r : recorded) {
    taken.push_back(r.response);
    if (r.body.find("\"n5\"") != std::string::npos) {
      EXPECT_EQ(r.response, 0);
    }
    if (r.body.find("\"n3\"") != std::string::npos) {
      EXPECT_EQ(r.response, 1);
    }
    if (r.path == "/q") {
      EXPECT_EQ(r.response, 2);
    }
  }
  std::sort(taken.begin(), taken.end());
  // Indexes 0 to 7, each once: no response was used twice, and the one at index 8 is left over.
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  Outcome outcome;
  outcome.exitCode = 0;
  outcome.requests = recorded;
  // Hands the real record to CheckOutcome, which has to name the leftover: index 8 is response 9
  // in a report.
  EXPECT_NE(Joined(CheckOutcome(file->cases[0], outcome)).find("never: response 9 (for \"never\")"), std::string::npos);

  // Requests one after another are never at once; the count starts again with the case.
  auto serial =
      ParseCaseFile(R"({"cases": [{"name": "x", "responses": [{"delay_ms": 50}, {"delay_ms": 50}]}]})", "cases/x.json");
  ASSERT_TRUE(serial);
  // Begin sets the count back to 0; without that the 8 from the case before would still stand at
  // the end.
  gateway.Begin(serial->cases[0].responses);
  // Each call returns only after its connection has ended, so the second request starts when the
  // first has been answered.
  RawGet(gateway.port());
  RawGet(gateway.port());
  gateway.End();
  EXPECT_EQ(gateway.MostAtOnce(), 1);
}

// Streams cut by a reset and raw answers still go to each of the requests under way at once: each connection is
// served on its own, and a raw answer meant for a path finds its request.
TEST(RunnerSelfTest, MockGatewayResetsAndWritesRawAnswersAtOnce) {
  // Runs two cases on one gateway: four streams on the HTTP server, then three raw answers on the
  // raw listener. Both share Begin, End and the count of requests at once.
  MockGateway gateway;
  ASSERT_TRUE(gateway.Start());
  auto streams = ParseCaseFile(R"({"cases": [{"name": "x", "responses": [
      {"chunks": ["data: 1\n\n", {"end": "reset", "delay_ms": 1000}]},
      {"chunks": ["data: 2\n\n", {"end": "reset", "delay_ms": 1000}]},
      {"chunks": ["data: 3\n\n", {"end": "reset", "delay_ms": 1000}]},
      {"for": "/last", "chunks": ["data: 4\n\n", {"end": "close", "delay_ms": 1000}]}]}]})",
                               "cases/x.json");
  ASSERT_TRUE(streams) << streams.error().Text();
  gateway.Begin(streams->cases[0].responses);
  // /last is sent first but takes the fourth response, the one meant for it, and that one ends by
  // a plain close. The other three share the streams that end by a reset.
  auto cut = ExchangeAtOnce(gateway.port(), {"GET /last HTTP/1.1\r\n\r\n", "GET /a HTTP/1.1\r\n\r\n",
                                             "GET /b HTTP/1.1\r\n\r\n", "GET /c HTTP/1.1\r\n\r\n"});
  gateway.End();
  // A streamed answer counts as under way until its last chunk is done, not just until its headers
  // are out.
  EXPECT_EQ(gateway.MostAtOnce(), 4);
  EXPECT_NE(cut[0].first.find("data: 4"), std::string::npos) << cut[0].first;
  EXPECT_EQ(cut[0].second, 0);
  std::string seen;
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(cut[i].second, ECONNRESET) << cut[i].first;
    const size_t at = cut[i].first.find("data: ");
    ASSERT_NE(at, std::string::npos) << cut[i].first;
    // The digit follows the six characters of "data: ". As it is open which request got which
    // stream, the digits are sorted before they are compared.
    seen += cut[i].first[at + 6];
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, "123");

  // The answer for /r3 promises ten bytes and delivers three. The gateway has to send it just like
  // that, without mending the length.
  auto raw = ParseCaseFile(R"({"cases": [{"name": "x", "responses": [
      {"raw": ["HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n", {"text": "a", "delay_ms": 1000}]},
      {"raw": ["HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n", {"text": "b", "delay_ms": 1000}]},
      {"for": "/r3", "raw": ["HTTP/1.1 503 Busy\r\nContent-Length: 10\r\n\r\n", {"text": "cut", "delay_ms": 1000}]}]}]})",
                           "cases/x.json");
  ASSERT_TRUE(raw) << raw.error().Text();
  gateway.Begin(raw->cases[0].responses);
  std::vector<std::string> gets;
  for (const char* path : {"/r3", "/r1", "/r2"}) gets.push_back(fmt::format("GET {} HTTP/1.1\r\n\r\n", path));
  // Same calls as before but on the other port: raw answers come from the listener of their own,
  // and the HTTP server takes no part.
  auto answers = ExchangeAtOnce(gateway.rawPort(), gets);
  auto recorded = gateway.End();
  EXPECT_EQ(gateway.MostAtOnce(), 3);
  EXPECT_EQ(answers[0].first, "HTTP/1.1 503 Busy\r\nContent-Length: 10\r\n\r\ncut");
  // Each of the two bodies is one letter, the last byte received; again the order is open.
  std::string bodies{answers[1].first.back(), answers[2].first.back()};
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, "ab");
  ASSERT_EQ(recorded.size(), 3u);
  for (const RecordedRequest& r : recorded) {
    if (r.path == "/r3") {
      EXPECT_EQ(r.response, 2);
    }
  }
}

// A stream ends the connection without ending the body (a close or a reset), or stalls: it writes nothing more and
// holds the connection until the case ends, which then closes it.
TEST(RunnerSelfTest, MockGatewayEndsAStreamByCloseResetOrStall) {
  // The three ways to end a stream early are run in turn on one gateway, which also shows that a
  // case that stalled leaves nothing behind for the next one.
  MockGateway gateway;
  ASSERT_TRUE(gateway.Start());
  struct Case {
    const char* end;
    int wantErrno;
    bool held;  // the answer lasts until the case ends
  };
  // A stall ends without an error: when the case is over the connection is closed in the ordinary
  // way, so the client sees the same end as after "close", only later.
  for (const Case& c : {Case{"close", 0, false}, Case{"reset", ECONNRESET, false}, Case{"stall", 0, true}}) {
    SCOPED_TRACE(c.end);
    // The "never" chunk stands after the one that ends the stream and must not be sent.
    auto file = ParseCaseFile(std::string(R"({"cases": [{"name": "x", "response": {"chunks": [)") +
                                  R"({"pieces": [{"text": "ab", "repeat": 3}]}, {"end": ")" + c.end +
                                  R"(", "delay_ms": 50},)" + R"("never"]}}]})",
                              "cases/x.json");
    ASSERT_TRUE(file) << file.error().Text();
    gateway.Begin(file->cases[0].responses);
    // On a thread of its own, because a stalled answer does not return before End is called
    // further down.
    auto answer = std::async(std::launch::async, [&] { return RawGet(gateway.port()); });
    if (c.held) {
      // The stall begins after 50 ms, so an answer still open after 500 ms is being held and not
      // merely slow.
      EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    } else {
      EXPECT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    // Must come before answer.get(): for the stalled stream it is End that lets go of the
    // connection, and waiting first would block for good.
    gateway.End();
    auto [got, end] = answer.get();
    // The pieces went out in one chunk of the body, which was never ended.
    EXPECT_NE(got.find("\r\n6\r\nababab\r\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("never"), std::string::npos) << got;
    // A chunk of size 0 is how a complete body ends. Its absence is what tells the client that the
    // stream was cut off.
    EXPECT_EQ(got.find("\r\n0\r\n"), std::string::npos) << got;
    EXPECT_EQ(end, c.wantErrno);
  }
}

// The raw listener writes its pieces byte for byte, then closes; requests are recorded as by the server.
TEST(RunnerSelfTest, MockGatewayWritesRawAnswers) {
  // The first answer breaks the rules on purpose: a lower-case status line and a length of 100
  // before 80,000 bytes of body. An HTTP library would not send that, hence the listener that
  // writes bytes as given.
  MockGateway gateway;
  ASSERT_TRUE(gateway.Start());
  auto file = ParseCaseFile(R"({"cases": [{"name": "x", "responses": [
      {"raw": ["http/1.1 200 ok\r\nContent-Length: 100\r\n\r\n", {"text": "ab", "repeat": 40000}]},
      {"raw": "HTTP/1.1 204 No Content\r\n\r\n"}]}]})",
                            "cases/x.json");
  ASSERT_TRUE(file) << file.error().Text();
  gateway.Begin(file->cases[0].responses);
  // Sends a request on a fresh connection and collects the answer until the connection ends. That
  // end is the only mark of a complete answer here, as the length in it cannot be relied on.
  auto exchange = [&](const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(gateway.rawPort()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char buf[65536];
      for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
  };
  // The repetition goes out in two blocks: 65536 / 2 = 32768 copies of "ab" first, then the
  // remaining 7232. The comparison below shows that nothing is lost or doubled between them.
  std::string first = exchange("POST /a/b?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc");
  std::string body;
  for (int i = 0; i < 40000; ++i) body += "ab";
  EXPECT_EQ(first, "http/1.1 200 ok\r\nContent-Length: 100\r\n\r\n" + body);
  // The request body comes in chunks of 2 and 3 bytes and is recorded joined, as "hello", without
  // the chunk sizes. The answer itself has no body and must end right after its blank line.
  std::string second =
      exchange("PUT /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\n\r\n");
  EXPECT_EQ(second, "HTTP/1.1 204 No Content\r\n\r\n");
  // No raw answer is left, so the listener writes its own reply, with the same text as the HTTP
  // server uses.
  std::string third = exchange("GET /d HTTP/1.1\r\n\r\n");
  EXPECT_NE(third.find("unexpected request"), std::string::npos);
  auto recorded = gateway.End();
  // The third request is in the record although no response was left for it.
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].path, "/a/b");
  EXPECT_EQ(recorded[0].query, "x=1");
  EXPECT_EQ(recorded[0].body, "abc");
  EXPECT_EQ(recorded[1].method, "PUT");
  EXPECT_EQ(recorded[1].body, "hello");
  EXPECT_EQ(recorded[2].path, "/d");
}

}  // namespace
}  // namespace vorn::e2e

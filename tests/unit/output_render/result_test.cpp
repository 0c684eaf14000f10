// Result rendering: raw bodies, typed values per format, header envelopes, byte results, the dry-run mark and
// the search for the value to show.
#include "output/result.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "flagutil/flags.h"
#include "settings/globalflags.h"
#include "settings/settings.h"
#include "support/fake_body.h"
#include "support/values.h"
#include "unit/output_render/fixture.h"

namespace vorn::output {
namespace {

using namespace fixture;

// No case sets a record field, so the printed text comes from the HTTP body. Plain -o json passes
// it through and adds a newline: 1.50 keeps its zero and b stays before a. With --include-headers
// the body is parsed and printed again, indented and with sorted keys, so the original spelling is
// lost.
TEST(Result, RawBodyAndHeaderEnvelopes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string want;
  };
  const std::vector<std::pair<std::string, std::string>> kOne = {{"X-Req", "abc"}};
  const Case kCases[] = {
      {"json prints the body byte for byte",
       {"-o", "json"},
       "{\"b\": 1.50, \"a\":2}",
       kOne,
       "{\"b\": 1.50, \"a\":2}\n"},
      {"a body ending in a newline gets an empty line", {"-o", "json"}, "[1]\n", {}, "[1]\n\n"},
      {"object body gains _response_headers",
       {"-o", "json", "--include-headers"},
       R"({"b":1,"a":"x"})",
       kOne,
       "{\n  \"_response_headers\": {\n    \"X-Req\": \"abc\"\n  },\n  \"a\": \"x\",\n  \"b\": 1\n}\n"},
      {"array body is wrapped in _result",
       {"-o", "json", "--include-headers"},
       "[1,2]",
       kOne,
       "{\n  \"_response_headers\": {\n    \"X-Req\": \"abc\"\n  },\n  \"_result\": [\n    1,\n    2\n  ]\n}\n"},
      {"non-JSON body is kept in _result_raw",
       {"-o", "json", "--include-headers"},
       "not json",
       kOne,
       "{\n  \"_response_headers\": {\n    \"X-Req\": \"abc\"\n  },\n  \"_result_raw\": \"not json\"\n}\n"},
      {"no headers: the object re-indented without envelope",
       {"-o", "json", "--include-headers"},
       R"({"b":1,"a":2})",
       {},
       "{\n  \"a\": 2,\n  \"b\": 1\n}\n"},
      {"two values of a header become a list",
       {"-o", "json", "--include-headers"},
       R"({})",
       {{"Set-Cookie", "a"}, {"Set-Cookie", "b"}, {"X-One", "1"}},
       "{\n  \"_response_headers\": {\n    \"Set-Cookie\": [\n      \"a\",\n      \"b\"\n    ],\n    \"X-One\": "
       "\"1\"\n  "
       "}\n}\n"},
      {"jq runs over the raw body", {"--jq", ".a"}, R"({"a":{"x":1}})", {}, "{\n  \"x\": 1\n}\n"},
      {"jq raw output prints bare strings", {"--jq", ".a", "--raw-output"}, R"({"a":"hi"})", {}, "hi\n"},
      {"jq over the header envelope",
       {"--jq", "._response_headers[\"X-Req\"]", "--include-headers"},
       "{}",
       kOne,
       "\"abc\"\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, because parsed flags and buffered output stay with the tree and
    // would leak into the next case.
    Tree t;
    auto& cmd = t.Parse(c.args);
    auto resp = MakeResponse(Value::MakeRecord(ThingResponse), c.body, c.headers);
    Error err = RenderResult(cli::OutputTarget(cmd), resp);
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(t.out.str(), c.want);
  }
}

// The record holds a Thing and the body is empty, so the renderers work from the typed value.
// Plain JSON is compact, with sorted keys and < escaped; YAML and TOON keep a<b. Adding the
// headers envelope switches JSON to the indented form.
TEST(Result, TypedValuePerFormat) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string want;  // exact when set
    std::vector<std::string> contains;
  };
  const Case kCases[] = {
      {"json of a decoded body, compact and sorted", {"-o", "json"}, "{\"count\":3,\"name\":\"a\\u003cb\"}\n", {}},
      {"jq over the typed value", {"--jq", ".count"}, "3\n", {}},
      {"yaml", {"-o", "yaml"}, "", {"count: 3", "name: a<b"}},
      {"toon without a newline added", {"-o", "toon"}, "", {"count: 3", "name: a<b"}},
      {"json with headers",
       {"-o", "json", "--include-headers"},
       "{\n  \"_response_headers\": {\n    \"X-Req\": \"abc\"\n  },\n  \"count\": 3,\n  \"name\": \"a\\u003cb\"\n}\n",
       {}},
      {"yaml with headers", {"-o", "yaml", "--include-headers"}, "", {"_response_headers:", "X-Req: abc", "count: 3"}},
      {"toon with headers", {"-o", "toon", "--include-headers"}, "", {"_response_headers:", "count: 3"}},
      {"table with headers is the pretty form and the headers block",
       {"-o", "table", "--include-headers"},
       "",
       {"a<b", "\nResponse Headers:\n  X-Req:  abc\n"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse(c.args);
    // No body left to read: the typed value is what is shown.
    auto resp = MakeResponse(ThingRecord("a<b", 3), "", {{"X-Req", "abc"}});
    Error err = RenderResult(cli::OutputTarget(cmd), resp);
    ASSERT_FALSE(err) << err.Text();
    // An empty want here means that the case relies on its fragments; it does not assert empty
    // output, as it does in NothingToShow.
    if (!c.want.empty()) {
      EXPECT_EQ(t.out.str(), c.want);
    }
    for (const std::string& s : c.contains) EXPECT_NE(t.out.str().find(s), std::string::npos) << t.out.str();
    // Each case passes at least two arguments, so index 1 exists; in the jq case it is the filter.
    if (std::string(c.args[1]) == "toon") {
      EXPECT_NE(t.out.str().back(), '\n');
    }
  }
}

TEST(Result, NothingToShow) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string want;
  };
  const Case kCases[] = {
      {"an empty record prints nothing", {}, ""},
      {"json with an empty body prints nothing", {"-o", "json"}, ""},
      {"pretty with headers prints only the headers block",
       {"--include-headers"},
       "\nResponse Headers:\n  Content-Type:  text/plain\n  X-A:           1\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse(c.args);
    // The headers are present in the first two cases as well, and must stay out of the output
    // without the flag. In the third, names are sorted and values share a column: Content-Type:
    // takes 13 characters plus two spaces, X-A: takes 4 plus 11.
    auto resp = MakeResponse(Value::MakeRecord(ThingResponse), "", {{"X-A", "1"}, {"Content-Type", "text/plain"}});
    Error err = RenderResult(cli::OutputTarget(cmd), resp);
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(t.out.str(), c.want);
  }
}

// A set byte field wins over the chosen form and over the HTTP body: the JSON body must not
// appear, jq must not run, and no envelope or final newline is added.
TEST(Result, BytesAreCopiedUnchangedWhateverTheFormat) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool stream;
  };
  const Case kCases[] = {
      {"stream under json", {"-o", "json"}, true},
      {"stream under jq", {"--jq", ".", "--include-headers"}, true},
      {"byte array under yaml", {"-o", "yaml"}, false},
  };
  // The length is given because the data begins with a zero byte; built from the pointer alone,
  // the string would be empty.
  const std::string bytes("\x00\x01binary\xff", 9);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Tree t;
    auto& cmd = t.Parse(c.args);
    Value rec = Value::MakeRecord(BinaryResponse);
    auto body = std::make_shared<testing::FakeBody>(bytes, 2);
    if (c.stream) {
      rec.field("ResponseStream") = Value::Stream({body});
    } else {
      rec.field("Data") = Value::Text(bytes);
    }
    auto resp = MakeResponse(std::move(rec), "{\"ignored\":true}", {{"X-A", "1"}});
    Error err = RenderResult(cli::OutputTarget(cmd), resp);
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(t.out.str(), bytes);
    // In the byte array case body was not put into the record, so its close count says nothing
    // there.
    if (c.stream) {
      EXPECT_EQ(body->closes, 1);
    }
  }
}

// Bytes copied before the failure stay on the output, and the read error comes back with its own
// text. An early return on that error must still close the stream.
TEST(Result, StreamCopyFailureIsReturnedAndTheStreamClosed) {
  Tree t;
  auto& cmd = t.Parse({});
  Value rec = Value::MakeRecord(BinaryResponse);
  auto body = std::make_shared<testing::FakeBody>("part", 100, true);
  rec.field("ResponseStream") = Value::Stream({body});
  Error err = RenderResult(cli::OutputTarget(cmd), MakeResponse(std::move(rec), ""));
  EXPECT_EQ(err.Text(), "connection reset");
  EXPECT_EQ(t.out.str(), "part");
  EXPECT_EQ(body->closes, 1);
}

TEST(Result, LocalResultRendersAValueItBuilt) {
  Tree t;
  auto& cmd = t.Parse({"-o", "json"});
  // This path has no HTTP response; the value and its descriptor are the whole input. version is
  // listed first here and api comes first in the output, so keys are sorted.
  Value v = Value::MakeMap({{"version", Value::Text("1.0")}, {"api", Value::Int(2)}});
  Error err = LocalResult(cli::OutputTarget(cmd), v, sdk::utils::kAny);
  ASSERT_FALSE(err) << err.Text();
  EXPECT_EQ(t.out.str(), "{\"api\":2,\"version\":\"1.0\"}\n");
}

// Every name --output-format lists renders its own form: each gives the text of that form, and no two give the same.
TEST(Result, EveryListedFormNameRendersItsOwnForm) {
  // Four forms put count before name, by sorted key; the table puts NAME first, in the order of
  // kThingFields. The TOON text ends without a newline.
  const std::map<settings::OutputForm, std::string> kWant = {
      {settings::OutputForm::kPretty, "- count:  1\n  name:   a\n\n- count:  2\n  name:   b\n"},
      {settings::OutputForm::kJSON, "[{\"count\":1,\"name\":\"a\"},{\"count\":2,\"name\":\"b\"}]\n"},
      {settings::OutputForm::kYAML, "- count: 1\n  name: a\n- count: 2\n  name: b\n"},
      {settings::OutputForm::kTable, "NAME  COUNT\na     1\nb     2\n"},
      {settings::OutputForm::kTOON, "[2]{count,name}:\n  1,a\n  2,b"},
  };
  std::set<std::string> seen;
  std::set<settings::OutputForm> forms;
  for (std::string_view name : settings::kOutputFormats) {
    SCOPED_TRACE(std::string(name));
    const settings::OutputForm form = settings::ParseOutputForm(name);
    // This has to stop the test, since kWant.at(form) below would throw for a form without an
    // entry. A form newly listed in kOutputFormats needs its text added above.
    ASSERT_TRUE(kWant.contains(form));
    EXPECT_TRUE(forms.insert(form).second);
    Tree t;
    auto& cmd = t.Parse({"-o", std::string(name)});
    sdk::utils::List things;
    for (auto [name, count] : {std::pair{"a", 1}, std::pair{"b", 2}}) {
      Value thing = Value::MakeRecord(Thing);
      thing.field("Name") = Value::Text(name);
      thing.field("Count") = Value::Int(count);
      things.push_back(std::move(thing));
    }
    Error err = LocalResult(cli::OutputTarget(cmd), Value::MakeList(std::move(things)),
                            *sdk::utils::WrapperType(sdk::utils::Kind::List, &Thing));
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(t.out.str(), kWant.at(form));
    EXPECT_TRUE(seen.insert(t.out.str()).second);
  }
  // Each form seen was found in kWant and counted once, so equal sizes mean that some listed name
  // reached every entry. With five entries, a list of four names fails here.
  EXPECT_EQ(forms.size(), kWant.size());
}

// The search returns the first field, in declaration order, that is set and may be shown. Set
// means present, so an empty string is enough.
TEST(ExtractResultContent, FirstShownField) {
  struct Case {
    const char* name;
    Value record;
    ResultContent::Kind kind;
    std::string field;  // which field's value was found
  };
  Value withHidden = Value::MakeRecord(ThingResponse);
  withHidden.field("hidden") = Value::Text("x");
  withHidden.field("Headers") = Value::MakeMap({{"A", Value::MakeList({Value::Text("1")})}});
  withHidden.field("HTTPMeta") = Value::Text("meta");
  // Starts from the fields to be skipped, so Label has to be found past them. The first case still
  // expects Absent from withHidden, so writing to this copy must not reach it.
  Value emptyLabel = withHidden;
  emptyLabel.field("Label") = Value::Text("");
  Value withObject = ThingRecord("n", 1);
  withObject.field("Label") = Value::Text("later");
  const Case kCases[] = {
      {"private, envelope and metadata fields are skipped", withHidden, ResultContent::Kind::Absent, ""},
      {"an empty string still counts", emptyLabel, ResultContent::Kind::Value, "Label"},
      {"the first set field in declaration order", withObject, ResultContent::Kind::Value, "Object"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResultContent got = extractResultContent(c.record, ThingResponse);
    EXPECT_EQ(got.kind, c.kind);
    if (!c.field.empty()) {
      // Compares addresses, not contents: the result points into the record passed in, and is
      // valid no longer than that record.
      EXPECT_EQ(got.value, &c.record.field(c.field));
    }
  }
}

TEST(InjectHeaders, Envelopes) {
  http::Header h;
  h.Add("X-A", "1");
  struct Case {
    const char* name;
    Value in;
    std::string want;
  };
  // An object takes the header key in beside its own keys, and a _response_headers from the body
  // gives way to the real headers. A scalar goes under _result, while absent and null leave that
  // key out.
  const Case kCases[] = {
      {"object gains the key, replacing the body's own",
       Value::MakeMap({{"_response_headers", Value::Text("body")}, {"k", Value::Bool(true)}}),
       R"({"_response_headers":{"X-A":"1"},"k":true})"},
      {"scalar is wrapped", Value::Double(2.5), R"({"_response_headers":{"X-A":"1"},"_result":2.5})"},
      {"absent gives no _result", Value(), R"({"_response_headers":{"X-A":"1"}})"},
      {"null gives no _result", Value::Null(), R"({"_response_headers":{"X-A":"1"}})"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = sdk::utils::MarshalJSON(injectHeaders(c.in, h), sdk::utils::kAny);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.want);
  }
  // Without headers there is no envelope at all: the integer comes back as itself, not under
  // _result.
  EXPECT_EQ(injectHeaders(Value::Int(1), http::Header{}), Value::Int(1));
}

// Padding has to be worked out from the visible text, without the escape codes: X-Long-Name: is 12
// characters plus two spaces, so X-B: is 4 plus 10. Several values of one header are joined by a
// comma and a space.
TEST(PrintResponseHeadersPretty, ColouredBlock) {
  http::Header h;
  h.Add("X-Long-Name", "a");
  h.Add("X-B", "1");
  h.Add("X-B", "2");
  std::ostringstream out;
  ASSERT_FALSE(printResponseHeadersPretty(out, h, true));
  EXPECT_EQ(out.str(),
            "\n\x1b[1;34mResponse Headers\x1b[0m:\n"
            "  \x1b[1;34mX-B\x1b[0m:          \x1b[32m1, 2\x1b[0m\n"
            "  \x1b[1;34mX-Long-Name\x1b[0m:  \x1b[32ma\x1b[0m\n");
}

}  // namespace
}  // namespace vorn::output

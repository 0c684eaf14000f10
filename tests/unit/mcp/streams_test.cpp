// The tool server's answers that are not one document, over the whole tables: the stream switch of every command
// that answers both ways, refused in a call and constrained in its schema, the media types a result holds as text,
// and a stream's events read as its bytes arrive.
#include "mcp/streams.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/process.h"
#include "http/http.h"
#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/input_schema.h"
#include "output/mode.h"
#include "settings/settings.h"
#include "unit/mcp/tool_named.h"

namespace vorn::mcp {
namespace {

json::Document StreamsParsed(std::string_view text) {
  auto doc = json::Document::Parse(text);
  EXPECT_TRUE(doc) << text.substr(0, 200);
  return doc ? std::move(*doc) : std::move(*json::Document::Parse("{}"));
}

// Every command whose operation answers a document or an event stream names the switch that asks for the stream, a
// boolean flag of its own; no other command names one. The switch takes only false in the tool's schema.
TEST(Streams, EveryCommandThatAnswersBothWaysNamesItsSwitch) {
  std::set<std::string> both;
  for (const Tool& tool : AllTools()) {
    const cli::CommandDesc& command = *tool.command;
    const bool answersBoth = AnswersBothWays(*command.Operation);
    EXPECT_EQ(!command.StreamSwitch.empty(), answersBoth) << tool.name;
    if (!answersBoth) {
      EXPECT_EQ(StreamArgument(command), "") << tool.name;
      continue;
    }
    both.insert(tool.name);
    const std::string_view name = StreamArgument(command);
    ASSERT_FALSE(name.empty()) << tool.name << ": no flag fills " << command.StreamSwitch;
    json::Document schema = StreamsParsed(InputSchemaText(CommandInputSchema(command, tool.words)));
    const json::Node* argument = schema.root().Find("properties")->Find(name);
    ASSERT_NE(argument, nullptr) << tool.name;
    EXPECT_EQ(argument->Find("type")->str(), "boolean") << tool.name;
    ASSERT_NE(argument->Find("const"), nullptr) << tool.name;
    EXPECT_EQ(argument->Find("const")->raw(), "false") << tool.name;
    EXPECT_NE(argument->Find("description")->str().find("never its event stream"), std::string_view::npos);
  }
  EXPECT_EQ(both, (std::set<std::string>{"llm_chat_create-chat", "llm_responses_create", "llm_responses_get"}));
}

TEST(Streams, AStreamAskedOfACommandThatAnswersWholeIsRefused) {
  struct Case {
    std::string tool, arguments;
    bool refused;
  };
  const Case cases[] = {
      {"llm_responses_get", R"({"response-id":"r1","stream":true})", true},
      {"llm_responses_create", R"({"stream":true})", true},
      {"llm_chat_create-chat", R"({"stream":true,"model":"m"})", true},
      {"llm_responses_get", R"({"response-id":"r1","stream":false})", false},
      {"llm_responses_get", R"({"response-id":"r1"})", false},
      {"llm_responses_get", R"({"stream":"true"})", false},  // the builder's to refuse, as any value of a wrong type
      {"llm_chat_stream", R"({"stream":true})", false},      // a stream is all this one answers
      {"agents_get", R"({"stream":true})", false},
  };
  for (const Case& c : cases) {
    const Tool* tool = ToolNamed(c.tool);
    ASSERT_NE(tool, nullptr) << c.tool;
    json::Document arguments = StreamsParsed(c.arguments);
    const Error err = RefuseStream(*tool->command, arguments.root());
    EXPECT_EQ(static_cast<bool>(err), c.refused) << c.tool << " " << c.arguments;
    if (!err) continue;
    EXPECT_EQ(err.Text(),
              "\"stream\": true asks for an event stream, and a tool call returns the whole answer: leave it out or "
              "give false (nothing was sent)");
  }
}

// The commands that answer with a stream alone, whose events are a call's result.
TEST(Streams, StreamOnlyCommandsAreThoseWithNoWholeForm) {
  std::set<std::string> only;
  for (const Tool& tool : AllTools()) {
    if (StreamsOnly(*tool.command)) only.insert(tool.name);
  }
  EXPECT_EQ(only, (std::set<std::string>{"agent-runs_stream-agent-run-events", "llm_chat_stream"}));
}

TEST(Streams, AnEventIsAProgressNotification) {
  EXPECT_EQ(EventProgressParams(R"("t1")", 3, R"({"event":"done","data":"[DONE]"})"),
            R"({"progressToken":"t1","progress":3,"message":"{\"event\":\"done\",\"data\":\"[DONE]\"}"})");
  EXPECT_EQ(EventProgressParams("7", 1, "x"), R"({"progressToken":7,"progress":1,"message":"x"})");
  StreamEvents got{.events = {"{\"a\":1}", "{\"b\":2}"}};
  EXPECT_EQ(got.Lines(), "{\"a\":1}\n{\"b\":2}\n");
}

// A stream declared as text has events of no type: each is its data (JSON where it is JSON) and its name.
TEST(Streams, ATextStreamsEventsAreTheirDataAndName) {
  EXPECT_EQ(TextStreamEvents("event: a\ndata: {\"x\": 1}\n\n: note\n\ndata: two\ndata: lines\n\ndata: {\"y\":"),
            (std::vector<std::string>{R"({"data":{"x":1},"event":"a"})", R"({"data":"two\nlines"})"}));
  EXPECT_EQ(TextStreamEvents("data: last", true), std::vector<std::string>{R"({"data":"last"})"});
}

TEST(Streams, CSVIsText) {
  EXPECT_TRUE(IsCSV("text/csv"));
  EXPECT_TRUE(IsCSV("text/csv; charset=utf-8"));
  EXPECT_TRUE(IsCSV("Text/CSV"));
  EXPECT_FALSE(IsCSV("text/plain"));
  EXPECT_FALSE(IsCSV("application/octet-stream"));
  EXPECT_FALSE(IsCSV(""));
}

TEST(Streams, CompleteEventsEndAtTheLastBlankLine) {
  struct Case {
    std::string_view text;
    size_t complete;
  };
  const Case cases[] = {
      {"", 0},
      {"data: 1\n", 0},
      {"data: 1\n\n", 9},
      {"data: 1\n\ndata: 2\n", 9},
      {"data: 1\n\ndata: 2\n\n", 18},
      {"data: 1\r\n\r\ndata: 2", 11},
      {"data: 1\r\rdata: 2\r", 9},
      {": comment\n\n", 11},
  };
  for (const Case& c : cases) EXPECT_EQ(CompleteEvents(c.text), c.complete) << c.text;
}

// The events of a stream-only command's text, each as -o json prints it.
std::vector<std::string> EventsOf(std::string_view text, const Error& cut = {}) {
  const Tool* tool = ToolNamed("llm_chat_stream");
  EXPECT_NE(tool, nullptr);
  if (tool == nullptr) return {};
  settings::RunSettings run;
  run.form = settings::OutputForm::kJSON;
  run.formExplicit = true;
  run.color = settings::ColorMode::kNever;
  run.agentMode = true;
  std::ostringstream out, err;
  output::Target target{.out = &out, .err = &err, .run = run};
  target.show = output::ResolvePresentation(run, DetachedProcess());
  auto res = std::make_shared<http::Response>();
  res->statusCode = 200;
  res->header.Set("Content-Type", "text/event-stream");
  sdk::utils::OperationResponse response;
  response.HTTPMeta.Response = res;
  StreamEvents got = ReadStreamEvents(*tool->command, response, std::make_shared<const std::string>(text), target, cut);
  return got.events;
}

// However a stream's bytes come, the events read from the pieces of complete events they make are those of the whole
// text, each once and in order: an id an event leaves goes on to the next, a byte order mark counts only at the start,
// and an event is read only once its end arrived.
TEST(Streams, EventsReadAsTheyArriveAreThoseOfTheWholeStream) {
  const std::string chunk = R"({"id":"c1","object":"chat.completion.chunk","created":1,"model":"m","choices":[]})";
  const std::string cases[] = {
      "event: message\ndata: " + chunk + "\n\nevent: message\ndata: " + chunk + "\n\ndata: " + chunk + "\n\n",
      "\xEF\xBB\xBFid: 7\nevent: message\ndata: " + chunk + "\r\n\r\n: kept alive\r\n\r\ndata: " + chunk +
          "\r\n\r\nid:\rdata: " + chunk + "\r\r",
      "id: a\n\ndata: " + chunk + "\n\nid\ndata: " + chunk + "\n\nid: b" + std::string(1, '\0') + "c\ndata: " + chunk +
          "\n\n",
  };
  for (const std::string& text : cases) {
    const std::vector<std::string> whole = EventsOf(text);
    ASSERT_EQ(whole.size(), 3u) << text;
    for (size_t size : {size_t{1}, size_t{2}, size_t{5}, size_t{64}, text.size()}) {
      EventFeed feed;
      std::vector<std::string> heard;
      for (size_t at = 0; at < text.size(); at += size) {
        const std::string piece = feed.Take(std::string_view(text).substr(at, size));
        for (std::string& event : EventsOf(piece)) heard.push_back(std::move(event));
      }
      EXPECT_EQ(heard, whole) << "pieces of " << size << " bytes of " << text;
    }
  }
}

// A stream cut short gives its complete events, never the half one the cut came in, then the cut.
TEST(Streams, AStreamCutShortGivesItsCompleteEvents) {
  const std::string event = "event: message\ndata: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\"}\n\n";
  const std::vector<std::string> two = EventsOf(event + event);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(EventsOf(event + event + "event: message\ndata: {\"id\":", NewError("cut")), two);
  EXPECT_EQ(EventsOf(event + event + "event: message\ndata: {}\n", NewError("cut")), two);
}

}  // namespace
}  // namespace vorn::mcp

// The tool server's answers that are not one document, over the whole tables: the stream switch of every command
// that answers both ways, refused in a call and constrained in its schema, and the media types a result holds as text.
#include "mcp/streams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/input_schema.h"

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
    const Tool* tool = FindTool(c.tool);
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
  EXPECT_EQ(only, std::set<std::string>{"llm_chat_stream"});
}

TEST(Streams, AnEventIsAProgressNotification) {
  EXPECT_EQ(EventProgressParams(R"("t1")", 3, R"({"event":"done","data":"[DONE]"})"),
            R"({"progressToken":"t1","progress":3,"message":"{\"event\":\"done\",\"data\":\"[DONE]\"}"})");
  EXPECT_EQ(EventProgressParams("7", 1, "x"), R"({"progressToken":7,"progress":1,"message":"x"})");
  StreamEvents got{.events = {"{\"a\":1}", "{\"b\":2}"}};
  EXPECT_EQ(got.Lines(), "{\"a\":1}\n{\"b\":2}\n");
}

TEST(Streams, CSVIsText) {
  EXPECT_TRUE(IsCSV("text/csv"));
  EXPECT_TRUE(IsCSV("text/csv; charset=utf-8"));
  EXPECT_TRUE(IsCSV("Text/CSV"));
  EXPECT_FALSE(IsCSV("text/plain"));
  EXPECT_FALSE(IsCSV("application/octet-stream"));
  EXPECT_FALSE(IsCSV(""));
}

}  // namespace
}  // namespace vorn::mcp

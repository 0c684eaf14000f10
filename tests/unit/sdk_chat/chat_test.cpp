// Decoding and encoding of the chat-completion records: the request's defaults, three-state and closed members,
// the members the unions choose (stop, response-format type, file scoring, finish reasons, content parts), the
// constants of the completion and the chunk, and the stream events keyed by their name.
#include "api/llm/chat/model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sdk/utils/codec.h"
#include "sdk/utils/union.h"
#include "sdk/utils/value.h"
#include "support/codec_cases.h"

namespace vorn::sdk::components {
namespace {

namespace ops = operations;
using utils::TypeDesc;
using utils::Value;

using Case = testing::CodecCase;
using testing::Encode;
using testing::LabelOf;

// Rows for plain records leave the label empty, and an empty output means the written form is not
// checked, as in the audio part, where the choice of member is the point. Expected keys are sorted
// and include what encoding adds: a request with just a model and messages gains
// "parallel_tool_calls":true, while an explicit false stays false. For the file union, file_id
// alone or with a filename chooses OpenAIRequestMessage_file_2; a filename alone, an empty object,
// or all three keys give OpenAIRequestMessage_file_1.
constexpr Case kDecodeCases[] = {
    // Request.
    {"only model and messages", &OpenAIChatCompletionRequestParams, R"({"model":"m","messages":[]})", "",
     R"({"messages":[],"model":"m","parallel_tool_calls":true})"},
    {"unset messages are written as null", &OpenAIChatCompletionRequestParams, R"({"model":"m"})", "",
     R"({"messages":null,"model":"m","parallel_tool_calls":true})"},
    {"parallel false stays false", &OpenAIChatCompletionRequestParams,
     R"({"model":"m","messages":[],"parallel_tool_calls":false})", "",
     R"({"messages":[],"model":"m","parallel_tool_calls":false})"},
    {"explicit null effort is kept", &OpenAIChatCompletionRequestParams,
     R"({"model":"m","messages":[],"reasoning_effort":null})", "",
     R"({"messages":[],"model":"m","parallel_tool_calls":true,"reasoning_effort":null})"},
    {"xhigh effort round trips", &OpenAIChatCompletionRequestParams,
     R"({"model":"m","messages":[],"reasoning_effort":"xhigh"})", "",
     R"({"messages":[],"model":"m","parallel_tool_calls":true,"reasoning_effort":"xhigh"})"},
    {"bounds are not enforced and extra keys are dropped", &OpenAIChatCompletionRequestParams,
     R"({"model":"m","messages":[],"temperature":3,"n":0,"extra":true})", "",
     R"({"messages":[],"model":"m","n":0,"parallel_tool_calls":true,"temperature":3})"},
    {"message without content writes null", &OpenAIRequestMessage, R"({"role":"assistant"})", "",
     R"({"content":null,"role":"assistant"})"},
    {"message with name and tool calls", &OpenAIRequestMessage,
     R"({"role":"assistant","name":"n","content":"hi","tool_calls":[{"id":"t","function":{"name":"f","arguments":"{}"}}]})",
     "",
     R"({"content":"hi","name":"n","role":"assistant","tool_calls":[{"function":{"arguments":"{}","name":"f"},"id":"t","type":"function"}]})"},
    {"tool definition writes its constant", &OpenAIToolDefinition, R"({"function":{"name":"f"}})", "",
     R"({"function":{"name":"f"},"type":"function"})"},
    {"stop text", &OpenAIChatCompletionRequestParamsStop, R"("x")", "str", R"("x")"},
    {"stop list", &OpenAIChatCompletionRequestParamsStop, R"(["a","b"])", "arrayOfStr", R"(["a","b"])"},
    {"stop empty list", &OpenAIChatCompletionRequestParamsStop, "[]", "arrayOfStr", "[]"},
    {"response format json_schema is a text", &Type, R"("json_schema")", "str", R"("json_schema")"},
    {"response format text ties and keeps the text member", &Type, R"("text")", "str", R"("text")"},
    {"response format with its schema", &OpenAIChatCompletionRequestParamsResponseFormat, R"({"type":"json_object"})",
     "", R"({"type":"json_object"})"},
    {"content text", &OpenAIRequestMessageContentUnion2, R"("hi")", "str", R"("hi")"},
    {"content parts", &OpenAIRequestMessageContentUnion2, R"([{"type":"text","text":"t"}])",
     "arrayOfOpenAIRequestMessageContentUnion1", R"([{"text":"t","type":"text"}])"},
    {"text part", &OpenAIRequestMessageContentUnion1, R"({"type":"text","text":"t"})", "text",
     R"({"text":"t","type":"text"})"},
    {"audio part", &OpenAIRequestMessageContentUnion1,
     R"({"type":"input_audio","input_audio":{"data":"AA==","format":"mp3"}})", "input_audio", ""},
    {"file with only an id is an uploaded file", &OpenAIRequestMessageFileUnion, R"({"file_id":"f"})",
     "OpenAIRequestMessage_file_2", R"({"file_id":"f"})"},
    {"file id with a name is an uploaded file", &OpenAIRequestMessageFileUnion, R"({"file_id":"f","filename":"n"})",
     "OpenAIRequestMessage_file_2", ""},
    {"file name with data is an inline file", &OpenAIRequestMessageFileUnion, R"({"filename":"n","file_data":"d"})",
     "OpenAIRequestMessage_file_1", R"({"file_data":"d","filename":"n"})"},
    {"file with only a name ties to the inline file", &OpenAIRequestMessageFileUnion, R"({"filename":"n"})",
     "OpenAIRequestMessage_file_1", ""},
    {"empty file ties to the inline file", &OpenAIRequestMessageFileUnion, "{}", "OpenAIRequestMessage_file_1", ""},
    {"file with all three keys ties to the inline file", &OpenAIRequestMessageFileUnion,
     R"({"filename":"n","file_data":"d","file_id":"f"})", "OpenAIRequestMessage_file_1", ""},
    // Completion.
    {"finish reason listed", &OpenAIChatCompletionChoiceFinishReasonUnion, R"("stop")",
     "OpenAIChatCompletionChoice_finish_reason_enum", R"("stop")"},
    {"finish reason outside the list", &OpenAIChatCompletionChoiceFinishReasonUnion, R"("function_call")", "str",
     R"("function_call")"},
    {"finish reason of the wrong kind is kept", &OpenAIChatCompletionChoiceFinishReasonUnion, "7", "Unknown", "7"},
    {"null finish reason stays absent", &OpenAIChatCompletionChoice, R"({"index":0,"finish_reason":null})", "",
     R"({"finish_reason":null,"index":0,"message":{"content":null,"role":"assistant"}})"},
    {"empty content list is kept", &OpenAIChatCompletionChoiceContentUnion2, "[]",
     "arrayOfOpenAIChatCompletionChoiceContentUnion1", "[]"},
    {"an unknown part is kept in its place", &OpenAIChatCompletionChoiceContentUnion2,
     R"([{"type":"text","text":"t"},{"type":"refusal","refusal":"no"}])",
     "arrayOfOpenAIChatCompletionChoiceContentUnion1",
     R"([{"text":"t","type":"text"},{"type":"refusal","refusal":"no"}])"},
    {"a part that fails leaves the whole content unknown", &OpenAIChatCompletionChoiceContentUnion2,
     R"([{"type":"text","text":5}])", "Unknown", R"([{"type":"text","text":5}])"},
    {"file part with only an id", &OpenAIChatCompletionChoiceContentUnion1, R"({"type":"file","file":{"file_id":"f"}})",
     "file", R"({"file":{"file_id":"f"},"type":"file"})"},
    {"a completion file union of a string is unknown", &OpenAIChatCompletionChoiceFileUnion, R"("f")", "Unknown",
     R"("f")"},
    {"completion without usage writes zero counts", &OpenAIChatCompletion, R"({"id":"c","choices":[]})", "",
     R"({"choices":[],"created":0,"id":"c","model":"","object":"chat.completion","usage":{"completion_tokens":0,"prompt_tokens":0,"total_tokens":0}})"},
    {"null logprobs stay null", &OpenAIChatCompletionChoice,
     R"({"index":0,"message":{"content":"x"},"finish_reason":"stop","logprobs":null})", "",
     R"({"finish_reason":"stop","index":0,"logprobs":null,"message":{"content":"x","role":"assistant"}})"},
    // Chunk.
    {"delta without role writes the role", &Delta, R"({"content":"x"})", "", R"({"content":"x","role":"assistant"})"},
    {"delta with null content keeps the null", &Delta, R"({"content":null})", "",
     R"({"content":null,"role":"assistant"})"},
    {"delta without content omits it", &Delta, "{}", "", R"({"role":"assistant"})"},
    {"tool-call piece gains its type", &OpenAIChatCompletionChunkToolCall,
     R"({"index":0,"function":{"arguments":"{\"a\""}})", "",
     R"({"function":{"arguments":"{\"a\""},"index":0,"type":"function"})"},
    {"chunk without usage omits it", &OpenAIChatCompletionChunk,
     R"({"id":"c","object":"chat.completion.chunk","choices":[{"index":0,"delta":{},"finish_reason":"length"}]})", "",
     R"({"choices":[{"delta":{"role":"assistant"},"finish_reason":"length","index":0}],"created":0,"id":"c","model":"","object":"chat.completion.chunk"})"},
    {"chunk finish reason listed", &OpenAIChatCompletionChunkFinishReasonUnion, R"("length")",
     "OpenAIChatCompletionChunk_finish_reason_enum", R"("length")"},
    // Stream events.
    {"message event", &ops::CreateChatCompletionStreamResponseBody,
     R"({"event":"message","data":{"id":"c","choices":[{"index":0,"delta":{"content":"x"}}]},"id":"1"})", "message",
     R"({"data":{"choices":[{"delta":{"content":"x","role":"assistant"},"finish_reason":null,"index":0}],"created":0,"id":"c","model":"","object":"chat.completion.chunk"},"event":"message","id":"1"})"},
    {"done event", &ops::CreateChatCompletionStreamResponseBody, R"({"event":"done","data":"[DONE]"})", "done",
     R"({"data":"[DONE]","event":"done"})"},
    {"error event keeps its data as text", &ops::CreateChatCompletionStreamResponseBody,
     R"({"event":"error","data":"{\"a\":1}","retry":5})", "error", R"({"data":"{\"a\":1}","event":"error","retry":5})"},
    {"unnamed event is unknown", &ops::CreateChatCompletionStreamResponseBody, R"({"data":"[DONE]"})", "UNKNOWN",
     R"({"data":"[DONE]"})"},
    {"a name in other letter case is unknown", &ops::CreateChatCompletionStreamResponseBody,
     R"({"event":"Message","data":"x"})", "UNKNOWN", R"({"event":"Message","data":"x"})"},
};

// Runs each row through a full cycle: decode, check the chosen member, encode with the same
// descriptor. Input and output often differ on purpose. A delta of {} comes back with its role, a
// tool-call piece gains "type":"function", and a completion without usage is written with three
// zero counts, whereas a chunk without usage leaves the key out.
TEST(ChatRecords, DecodeChoosesTheMemberAndEncodesBack) {
  for (const Case& c : kDecodeCases) {
    // Declared inside the loop so that a row starts from an empty value. Reading into a value that
    // already holds something could let the earlier content show through, since a failed union
    // read keeps the member it had.
    Value v;
    auto d = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    // Fatal, so the label and the output are looked at only after a successful decode. The row's
    // name is printed with the error, because many rows share a descriptor and the descriptor
    // alone would not identify the case.
    ASSERT_TRUE(d) << c.name << ": " << d.error().Text();
    // For unions this is the real subject of the row. Two members can write identical text: "stop"
    // and "function_call" both come back unchanged, yet the first belongs to the listed finish
    // reasons and the second to the plain string member.
    EXPECT_EQ(LabelOf(v), c.label) << c.name;
    if (c.output.starts_with("error: ")) {
      EXPECT_NE(Encode(v, *c.type).find(c.output.substr(7)), std::string::npos) << c.name;
    } else if (!c.output.empty()) {
      // The comparison covers the entire text, so a default that goes missing, a null that turns
      // into an absent key or a changed key order fails the row. A null reasoning_effort, for
      // example, must be written as null, and the same request without that key must not mention
      // it.
      EXPECT_EQ(Encode(v, *c.type), c.output) << c.name;
    }
  }
}

// Has no label or output, because a row here must not produce a value at all. Rows are judged by
// the message alone.
struct FailCase {
  std::string_view name;
  // Points at the descriptor that is decoded directly. The text in error may name a type further
  // inside: the effort row decodes the whole request but expects the message of the effort
  // enumeration.
  const TypeDesc* type;
  std::string_view input;
  std::string_view error;  // a part of the message
};

// The request side is strict where the completion side is lenient. A stop value of 5 is an error
// here, while a finish reason of 7 is kept as Unknown in the table above; likewise one bad part
// fails the whole request content but leaves completion content unknown. Constants are checked on
// reading, so a completion message with the role "user" is refused, and a message event carrying
// "chat.completion" fails because the chunk expects its own object name. The audio row shows the
// nesting of messages, from the chosen member down to the format "ogg".
constexpr FailCase kFailCases[] = {
    {"role outside the list", &OpenAIRequestMessage, R"({"role":"function"})",
     "invalid value for OpenAIRequestMessageRole: function"},
    {"effort outside the list", &OpenAIChatCompletionRequestParams, R"({"reasoning_effort":"max"})",
     "invalid value for OpenAIChatCompletionRequestParamsReasoningEffort: max"},
    {"stop number", &OpenAIChatCompletionRequestParamsStop, "5",
     "could not unmarshal `5` into any supported union types for OpenAIChatCompletionRequestParamsStop"},
    {"stop object", &OpenAIChatCompletionRequestParamsStop, R"({"a":1})",
     "could not unmarshal `{\"a\":1}` into any supported union types for OpenAIChatCompletionRequestParamsStop"},
    {"part of an unknown type", &OpenAIRequestMessageContentUnion1, R"({"type":"video"})",
     "into any supported union types for OpenAIRequestMessageContentUnion1"},
    {"null part", &OpenAIRequestMessageContentUnion1, "null",
     "could not unmarshal `null` into any supported union types for OpenAIRequestMessageContentUnion1"},
    {"part that is a string", &OpenAIRequestMessageContentUnion1, R"("x")", "could not unmarshal discriminator: "},
    {"audio part of an unknown format", &OpenAIRequestMessageContentUnion1,
     R"({"type":"input_audio","input_audio":{"data":"","format":"ogg"}})",
     "into expected (Type == input_audio) type OpenAIRequestMessageContent3 within OpenAIRequestMessageContentUnion1: "
     "invalid value for OpenAIRequestMessageFormat: ogg"},
    {"a failing part fails the whole content", &OpenAIRequestMessageContentUnion2, "[null]",
     "could not unmarshal `[null]` into any supported union types for OpenAIRequestMessageContentUnion2"},
    {"tool definition of another type", &OpenAIToolDefinition, R"({"type":"web"})",
     "const field `type` does not match expected value `function` got `web`"},
    {"completion message of another role", &OpenAIChatCompletion,
     R"({"choices":[{"index":0,"message":{"role":"user"}}]})",
     "const field `role` does not match expected value `assistant` got `user`"},
    {"completion index of the wrong kind", &OpenAIChatCompletion, R"({"choices":[{"index":"0"}]})",
     "cannot unmarshal string"},
    {"message event with a completion", &ops::CreateChatCompletionStreamResponseBody,
     R"({"event":"message","data":{"object":"chat.completion"}})",
     "into expected (Event == message) type CreateChatCompletionStreamResponseBody1 within "
     "CreateChatCompletionStreamResponseBody: const field `object`"},
    {"message event whose data is text", &ops::CreateChatCompletionStreamResponseBody,
     R"({"event":"message","data":"x"})", "(Event == message)"},
};

// Decodes in the same way as the round-trip test but demands failure. Input that a change makes
// readable therefore breaks this test, even if the value it yields looks sensible.
TEST(ChatRecords, BadInputFailsWithTheRecordsMessage) {
  for (const FailCase& c : kFailCases) {
    Value v;
    auto d = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    // Must stay ahead of the next line, which reads the error; a successful result has none to
    // read.
    ASSERT_FALSE(d) << c.name;
    // Searches for the expected part anywhere in the message, because outer types put their own
    // text in front. The audio row, for instance, begins with "into expected", which comes after
    // the quoted input. The full message is printed on a mismatch so that the new wording can be
    // seen.
    EXPECT_NE(d.error().Text().find(c.error), std::string::npos) << c.name << ": " << d.error().Text();
  }
}

// Covers unions built in code and never given a member, a state that none of the decoding rows
// leaves behind. Writing one has to fail with a message and not yield null or an empty object,
// which a receiver could take for real content.
TEST(ChatRecords, AnEmptyUnionCannotBeWritten) {
  // A mix of kinds, so that the rule is tested on more than one way of choosing: stop, content and
  // file are told apart by what the input fits, while the stream body is chosen by its event name.
  const TypeDesc* unions[] = {
      &OpenAIChatCompletionRequestParamsStop,      &Type,
      &OpenAIRequestMessageContentUnion2,          &OpenAIRequestMessageFileUnion,
      &OpenAIChatCompletionChunkFinishReasonUnion, &ops::CreateChatCompletionStreamResponseBody};
  for (const TypeDesc* t : unions) {
    // Gives the value its union type but no member, which is the state the writer is expected to
    // refuse.
    Value v = Value::MakeUnion(*t);
    // The type's name is built into the expected text, so a union that reported some other name
    // would fail. It is made a std::string first so that + has a string to join the literals to.
    // The search accepts wrapping around the message, and "error: " from a failed encode is part
    // of that surrounding text.
    EXPECT_NE(Encode(v, *t).find("could not marshal union type " + std::string(t->name) + ": all fields are null"),
              std::string::npos)
        << t->name;
  }
}

// The encoding tells how an event's data is to be read before the body is decoded. It has to agree
// with the stream rows above: a message carries an object, while done carries [DONE], which is not
// valid JSON and would fail if it were parsed.
TEST(ChatEvents, OnlyMessageDataIsJSON) {
  EXPECT_EQ(ops::GetChatEventEncoding("message"), "application/json");
  // Names are matched exactly, so "Message" with a capital is treated like any unlisted name, in
  // line with the row that leaves such an event unknown. The empty name and "ping" show that text
  // is the answer for everything else tried here. The error event belongs in this group too: its
  // data may look like JSON, as {"a":1} does above, but stays a string.
  for (std::string_view name : {"done", "error", "", "Message", "ping"}) {
    EXPECT_EQ(ops::GetChatEventEncoding(name), "string") << name;
  }
}

}  // namespace
}  // namespace vorn::sdk::components

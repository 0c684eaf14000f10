// Decoding and encoding of the model-response records: which member the item and tool unions choose, the
// message content unions, and the defaults and closed enumerations of the create body.
#include "api/shared/responses.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/shared/responseitems.h"
#include "api/shared/responsetools.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/value.h"
#include "support/codec_cases.h"

namespace vorn::sdk::components {
namespace {

using utils::TypeDesc;
using utils::Value;

using Case = testing::CodecCase;
using testing::Encode;
using testing::LabelOf;

// Each row gives a name, a union descriptor, the input, the label of the member that must be
// chosen, and the value encoded again. Small differences in input change the choice: the same
// assistant message is an InputMessage until "phase" is added, which makes it an OutputMessage.
// Encoding writes back the defaults and constant of the chosen member, so {"file_id":"f"} becomes
// an input_image with "detail":"auto".
constexpr Case kUnionCases[] = {
    // The item union scores every member.
    {"function call by its constant", &Item, R"({"type":"function_call","name":"f","call_id":"c","arguments":"{}"})",
     "FunctionToolCall", R"({"arguments":"{}","call_id":"c","name":"f","type":"function_call"})"},
    {"user message with text content", &Item, R"({"type":"message","role":"user","content":"hi"})", "InputMessage",
     R"({"content":"hi","role":"user","type":"message"})"},
    {"assistant message without phase is an input message", &Item,
     R"({"type":"message","role":"assistant","id":"m","status":"completed","content":[{"type":"output_text","text":"t","annotations":[]}]})",
     "InputMessage", ""},
    {"assistant message with phase is an output message", &Item,
     R"({"type":"message","role":"assistant","id":"m","status":"completed","phase":"final_answer","content":[{"type":"output_text","text":"t","annotations":[]}]})",
     "OutputMessage", ""},
    {"role and content alone", &Item, R"({"role":"user","content":"hi"})", "InputMessage",
     R"({"content":"hi","role":"user","type":"message"})"},
    {"id alone is a reference", &Item, R"({"id":"x"})", "ItemReference", R"({"id":"x","type":"item_reference"})"},
    {"empty object is a reference", &Item, R"({})", "ItemReference", R"({"id":"","type":"item_reference"})"},
    {"unknown kind kept raw", &Item, R"({"type":"nope", "b":[1, 2]})", "Unknown", R"({"type":"nope","b":[1,2]})"},
    {"bare string kept raw", &Item, R"("text")", "Unknown", R"("text")"},
    // The content unions of a message.
    {"content null is an empty text", &InputMessageContent1, "null", "str", R"("")"},
    {"content object kept raw", &InputMessageContent1, R"({"a":1})", "Unknown", R"({"a":1})"},
    {"part with only text", &InputMessageContent, R"({"text":"t"})", "InputText",
     R"({"text":"t","type":"input_text"})"},
    {"part with only a file id is an image", &InputMessageContent, R"({"file_id":"f"})", "InputImage",
     R"({"detail":"auto","file_id":"f","type":"input_image"})"},
    {"summary part is unknown", &InputMessageContent, R"({"type":"summary_text","text":"t"})", "Unknown", ""},
    {"output part without type kept raw", &OutputMessageContent, R"({"text":"t"})", "UNKNOWN", R"({"text":"t"})"},
    // The request tool union.
    {"web search with exact type", &ResponsesCreateRequestTool, R"({"type":"web_search"})", "WebSearchToolDefinition",
     R"({"search_context_size":"medium","type":"web_search"})"},
    {"code interpreter alone is hosted", &ResponsesCreateRequestTool, R"({"type":"code_interpreter"})",
     "HostedToolDefinition", R"({"type":"code_interpreter"})"},
    {"empty tool is local shell", &ResponsesCreateRequestTool, R"({})", "LocalShellToolDefinition",
     R"({"type":"local_shell"})"},
    {"shell with bad skills falls back to hosted", &ResponsesCreateRequestTool,
     R"({"type":"shell","environment":{"type":"container_auto","skills":"pdf"}})", "HostedToolDefinition",
     R"({"type":"shell"})"},
    {"image generation alone is hosted", &ResponsesCreateRequestTool, R"({"type":"image_generation"})",
     "HostedToolDefinition", R"({"type":"image_generation"})"},
    // The echoed tool union.
    {"echoed sleep is any", &ResponseObjectTool, R"({"type":"sleep"})", "any", R"({"type":"sleep"})"},
    {"echoed bare web search is any", &ResponseObjectTool, R"({"type":"web_search"})", "any", ""},
    {"echoed full web search", &ResponseObjectTool,
     R"({"type":"web_search","filters":null,"search_context_size":"medium","user_location":null})",
     "WebSearchToolDefinition", R"({"search_context_size":"medium","type":"web_search"})"},
    // Tool choice.
    {"function choice without name", &ToolChoice, R"({"type":"function"})", "FunctionToolChoice", ""},
    {"unlisted hosted choice", &ToolChoice, R"({"type":"web_search"})", "HostedToolChoice", ""},
    {"number choice kept raw", &ToolChoice, "42", "Unknown", "42"},
};

// Two things are checked per row: which member decoding picked, and what that member writes. A
// wrong pick can still yield plausible JSON, so the label is compared separately from the text.
TEST(ResponseUnions, TheBestFitAndDiscriminatedMembersAreChosen) {
  for (const Case& c : kUnionCases) {
    // A new value for each row keeps the member chosen for one row from reaching the next.
    Value v;
    // Input that fits no typed member must still decode here, because these unions keep it raw: 42
    // read as a ToolChoice gets the label "Unknown" and is written as 42 again.
    auto d = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    // A failed decode ends the whole test, since there is no usable value to label or encode; the
    // mismatches below are recorded and the loop goes on.
    ASSERT_TRUE(d) << c.name << ": " << d.error().Text();
    // The comparison is exact, and the fallback labels differ between unions: OutputMessageContent
    // says "UNKNOWN", the echoed tools say "any", and the other unions in the table say "Unknown".
    EXPECT_EQ(LabelOf(v), c.label) << c.name;
    // A row with an empty output checks the label alone, as with the summary part and the echoed
    // bare web search.
    if (!c.output.empty()) {
      // Typed members come out with their keys sorted. Raw ones keep their key order and lose just
      // the spacing: {"type":"nope", "b":[1, 2]} becomes {"type":"nope","b":[1,2]}.
      EXPECT_EQ(Encode(v, *c.type), c.output) << c.name;
    }
  }
}

// These descriptors are records, so the label stays empty and is not read. Null is treated per
// field: a null "store" turns into its default true, while a null "conversation" is written as
// null. An empty "input" list is likewise kept apart from an absent one, which is not written.
constexpr Case kResponseRecordCases[] = {
    {"create body gets its seven defaults", &ResponsesCreateRequest, R"({"model":"m"})", "",
     R"({"background":false,"max_tool_calls":64,"model":"m","parallel_tool_calls":true,"service_tier":"auto","store":true,"stream":false,"truncation":"auto"})"},
    {"a null store is written with its default", &ResponsesCreateRequest, R"({"model":"m","store":null})", "",
     R"({"background":false,"max_tool_calls":64,"model":"m","parallel_tool_calls":true,"service_tier":"auto","store":true,"stream":false,"truncation":"auto"})"},
    {"conversation null is kept", &ResponsesCreateRequest, R"({"model":"m","conversation":null})", "",
     R"({"background":false,"conversation":null,"max_tool_calls":64,"model":"m","parallel_tool_calls":true,"service_tier":"auto","store":true,"stream":false,"truncation":"auto"})"},
    {"empty input list is kept", &ResponsesCreateRequest, R"({"model":"m","input":[]})", "",
     R"({"background":false,"input":[],"max_tool_calls":64,"model":"m","parallel_tool_calls":true,"service_tier":"auto","store":true,"stream":false,"truncation":"auto"})"},
    {"empty audio gets voice and format", &Audio, R"({})", "", R"({"format":"wav","voice":"alloy"})"},
    {"update body without metadata", &UpdateResponseRequest, R"({})", "", R"({"metadata":null})"},
};

// The defaults are seen through a full round trip, so a row passes when the final text holds them,
// whichever of the two steps filled them in.
TEST(ResponseRecords, DefaultsAreFilledOnReadingAndWriting) {
  for (const Case& c : kResponseRecordCases) {
    Value v;
    auto d = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    ASSERT_TRUE(d) << c.name << ": " << d.error().Text();
    // Unlike the union cases, this comparison has no guard for an empty output, so a new row must
    // spell out its full encoded text.
    EXPECT_EQ(Encode(v, *c.type), c.output) << c.name;
  }
}

// Input that must be refused, paired with the descriptor that refuses it.
struct Failure {
  std::string_view name;
  // Not owned, and dereferenced without a check, so each row must point at a descriptor.
  const TypeDesc* type;
  std::string_view input;
  std::string_view message;  // a part of the error text
};

// These types have no raw fallback for the input given. The error names the innermost type that
// refused: a bad "format" inside "audio" is reported as ResponsesCreateRequestFormat. One bad
// element also spoils a list, so ["a",1] fails as a whole stop value.
constexpr Failure kFailures[] = {
    {"truncation outside the list", &ResponsesCreateRequest, R"({"truncation":"none"})",
     "invalid value for ResponsesCreateRequestTruncation: none"},
    {"audio format outside the list", &ResponsesCreateRequest, R"({"audio":{"format":"aac"}})",
     "invalid value for ResponsesCreateRequestFormat: aac"},
    {"input object", &ResponsesCreateRequest, R"({"input":{"role":"user"}})",
     "into any supported union types for ResponsesCreateRequestInput"},
    {"stop with a number", &ResponsesCreateRequest, R"({"stop":["a",1]})",
     "into any supported union types for ResponsesCreateRequestStop"},
    {"tool that is a string", &ResponsesCreateRequestTool, R"("x")",
     "could not unmarshal `\"x\"` into any supported union types for ResponsesCreateRequestTool"},
    {"refusal with a number", &OutputMessageContent, R"({"type":"refusal","refusal":1})",
     "into expected (Type == refusal) type Refusal within OutputMessageContent"},
    {"response object with the list constant", &ResponseObject, R"({"object":"list"})",
     "const field `object` does not match expected value `response` got `list`"},
    {"compaction input object", &CompactResponseRequestInput, R"({"a":1})",
     "into any supported union types for CompactResponseRequestInput"},
};

TEST(ResponseRecords, BadInputFailsWithTheRecordsMessage) {
  for (const Failure& f : kFailures) {
    Value v;
    auto d = utils::UnmarshalJSON(f.input, v, *f.type, "", true);
    // The error can be read only after a failure, so an unexpected success must stop the test
    // here.
    ASSERT_FALSE(d) << f.name;
    // A substring search leaves the wording around the listed part free to change.
    EXPECT_NE(d.error().Text().find(f.message), std::string::npos) << f.name << ": " << d.error().Text();
  }
}

// Reading and writing differ in strictness: a text configuration without a format decodes, but its
// format union then has no member set and cannot be encoded.
TEST(ResponseRecords, AnEmptyTextFormatCannotBeSent) {
  Value v;
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"verbosity":"low"})", v, TextConfiguration, "", true));
  // Encode hands a failure back as text, so the message is looked for in the returned string.
  EXPECT_NE(Encode(v, TextConfiguration).find("could not marshal union type ResponseFormat: all fields are null"),
            std::string::npos);
}

}  // namespace
}  // namespace vorn::sdk::components

// Decoding and encoding of the conversation records: which member the stored-item unions choose, the content
// unions, the list filter, the constants and the three-state members; and the item definitions the request
// schemas share with the compaction body.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/conversations/model.h"
#include "json/json.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/value.h"
#include "support/canonical_json.h"
#include "support/codec_cases.h"
#include "support/union_state.h"

namespace vorn::sdk::components {
namespace {

namespace ops = operations;
using utils::TypeDesc;
using utils::Value;

using Case = testing::CodecCase;
using testing::Encode;
using testing::LabelOf;

// The label begins with the operation family, so this constant fits just the rows decoded through
// the list types. The create and retrieve rows spell out their own labels, which differ in that
// prefix alone.
constexpr std::string_view kInputLabel = "conversations_items_list_Input message item";

// The output column has three forms: the exact text expected from encoding, "error: " followed by
// a part of the message when encoding must fail, or an empty text when the row checks the chosen
// member alone. Expected objects have their keys sorted, whatever the order of the input. The two
// assistant rows with text differ just in phase: without it the item becomes an input message,
// with it an output message, and a phase of null counts as present. An id left out comes back as
// an empty text, so a short user message gains "id":"" on the way out.
constexpr Case kUnionCases[] = {
    {"function call by its constant", &ops::ConversationsItemsListData,
     R"({"type":"function_call","id":"fc","call_id":"c","name":"f","arguments":"{}"})", "FunctionToolCallWithId",
     R"({"arguments":"{}","call_id":"c","id":"fc","name":"f","type":"function_call"})"},
    {"function call without an id writes an empty one", &ops::ConversationsItemsListData,
     R"({"type":"function_call","call_id":"c","name":"f","arguments":""})", "FunctionToolCallWithId",
     R"({"arguments":"","call_id":"c","id":"","name":"f","type":"function_call"})"},
    {"user message", &ops::ConversationsItemsListData, R"({"type":"message","role":"user","content":"hi"})",
     kInputLabel, R"({"content":"hi","id":"","role":"user","type":"message"})"},
    {"a role outside the four is still an input message", &ops::ConversationsItemsListData,
     R"({"type":"message","role":"tool","content":"x","id":"m"})", kInputLabel,
     R"({"content":"x","id":"m","role":"tool","type":"message"})"},
    {"assistant message without phase is an input message", &ops::ConversationsItemsListData,
     R"({"type":"message","role":"assistant","id":"m","status":"completed","content":[{"type":"output_text","text":"t","annotations":[]}]})",
     kInputLabel, ""},
    {"assistant message with phase is an output message", &ops::ConversationsItemsListData,
     R"({"type":"message","role":"assistant","id":"m","status":"completed","phase":"final_answer","content":[{"type":"output_text","text":"t","annotations":[]}]})",
     "OutputMessageWithId",
     R"({"content":[{"annotations":[],"text":"t","type":"output_text"}],"id":"m","phase":"final_answer","role":"assistant","status":"completed","type":"message"})"},
    {"a null phase counts for the output message", &ops::ConversationsItemsListData,
     R"({"type":"message","role":"assistant","id":"m","status":"completed","phase":null,"content":[]})",
     "OutputMessageWithId", ""},
    {"the create family tags its input message", &ops::ConversationsItemsCreateData,
     R"({"type":"message","role":"user","content":"hi"})", "conversations_items_create_Input message item", ""},
    {"the retrieve family tags its input message", &ops::ConversationsItemsRetrieveResponseBody,
     R"({"type":"message","role":"system","content":[]})", "conversations_items_retrieve_Input message item",
     R"({"content":[],"id":"","role":"system","type":"message"})"},
    {"unknown kind kept raw", &ops::ConversationsItemsListData, R"({"type":"nope","b":[1,2]})", "Unknown",
     R"({"type":"nope","b":[1,2]})"},
    {"a string in place of an item", &ops::ConversationsItemsListData, R"("x")", "Unknown", R"("x")"},
    {"a number in place of an item", &ops::ConversationsItemsRetrieveResponseBody, "12", "Unknown", "12"},
    {"an array in place of an item", &ops::ConversationsItemsListData, "[1]", "Unknown", "[1]"},
    {"null is an empty input message that cannot be written", &ops::ConversationsItemsListData, "null", kInputLabel,
     "error: could not marshal union type ConversationsItemsListContent: all fields are null"},
    {"an id alone is a reference", &ops::ConversationsItemsListData, R"({"id":"x"})", "ItemReferenceWithId",
     R"({"id":"x","type":"item_reference"})"},
    {"a compaction item", &ops::ConversationsItemsListData,
     R"({"type":"compaction","id":"c","content":"s","response_id":null,"metadata":{}})", "ResponseCompactionItemWithId",
     R"({"content":"s","id":"c","metadata":{},"response_id":null,"type":"compaction"})"},
    {"a shell output that timed out", &ops::ConversationsItemsListData,
     R"({"type":"shell_call_output","id":"s","call_id":"c","output":{"stdout":"","stderr":"","outcome":{"type":"timeout","exit_code":null}}})",
     "ShellCallOutputWithId",
     R"({"call_id":"c","id":"s","output":{"outcome":{"exit_code":null,"type":"timeout"},"stderr":"","stdout":""},"type":"shell_call_output"})"},
    {"a file search status outside the list is kept", &ops::ConversationsItemsListData,
     R"({"type":"file_search_call","id":"f","queries":["q"],"status":"pondering"})", "FileSearchToolCallWithId",
     R"({"id":"f","queries":["q"],"status":"pondering","type":"file_search_call"})"},
    {"an MCP call with its three-state members", &ops::ConversationsItemsListData,
     R"({"type":"mcp_call","id":"m","arguments":"{}","name":"n","server_label":"s","approval_request_id":null})",
     "MCPToolCallWithId",
     R"({"approval_request_id":null,"arguments":"{}","id":"m","name":"n","server_label":"s","type":"mcp_call"})"},
    // The content of a stored input message.
    {"content text", &ops::ConversationsItemsListContent, R"("hi")", "str", R"("hi")"},
    {"content empty list", &ops::ConversationsItemsListContent, "[]", "arrayOfInputMessageContent", "[]"},
    {"content null is an empty text", &ops::ConversationsItemsListContent, "null", "str", R"("")"},
    {"content object kept raw", &ops::ConversationsItemsListContent, R"({"a":1})", "Unknown", R"({"a":1})"},
    {"content number kept raw", &ops::ConversationsItemsListContent, "7", "Unknown", "7"},
    // The content parts of a stored output message.
    {"output part of another type kept raw", &OutputMessageWithIDContent, R"({"type":"input_text","text":"t"})",
     "UNKNOWN", R"({"type":"input_text","text":"t"})"},
    {"output part without type kept raw", &OutputMessageWithIDContent, R"({"text":"t"})", "UNKNOWN", R"({"text":"t"})"},
    {"output part that is a string kept raw", &OutputMessageWithIDContent, R"("t")", "UNKNOWN", R"("t")"},
    {"refusal part", &OutputMessageWithIDContent, R"({"type":"refusal","refusal":"no"})", "refusal",
     R"({"refusal":"no","type":"refusal"})"},
    // The list filter.
    {"filter text", &ops::Metadata, R"("x")", "str", R"("x")"},
    {"filter map", &ops::Metadata, R"({"b":"2","a":"1"})", "mapOfStr", R"({"a":"1","b":"2"})"},
    {"filter null is an empty text", &ops::Metadata, "null", "str", R"("")"},
};

// Each row is decoded once, then the chosen member is checked through its label and the value is
// encoded again. The label alone would not show lost or added members, and the text alone would
// not show which member held it.
TEST(ConversationUnions, TheBestFitAndDiscriminatedMembersAreChosen) {
  for (const Case& c : kUnionCases) {
    // A fresh value for each row keeps one row's decoded member from being seen by the next, since
    // a decode that fails can leave the earlier content standing.
    Value v;
    auto d = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    // A failed assertion leaves the whole test, so the rows after a failing one are not run. The
    // error is read just on the failing branch, where there is one.
    ASSERT_TRUE(d) << c.name << ": " << d.error().Text();
    // The label is checked before the output column is looked at, so rows that cannot be encoded,
    // such as the null item, still have their member verified.
    EXPECT_EQ(LabelOf(v), c.label) << c.name;
    // The marker is seven characters long, which is the offset cut off below. Changing the marker
    // in the table means changing both places.
    if (c.output.starts_with("error: ")) {
      // The rest of the column is searched for inside the encoder's text, so wording in front of
      // the message does not matter. For the null item, decoding succeeds and the failure appears
      // here, when the union is written.
      EXPECT_NE(Encode(v, *c.type).find(c.output.substr(7)), std::string::npos) << c.name;
    } else if (!c.output.empty()) {
      // This comparison is exact, so key order and spacing count. The row with
      // {"type":"nope","b":[1,2]} has its keys out of sorted order and must come back in that same
      // order, which shows that the raw text is written and not a rebuilt object.
      EXPECT_EQ(Encode(v, *c.type), c.output) << c.name;
    }
  }
}

// The table above sees an unknown item through its label and its encoding; here the union's state
// is read directly, to show that the text is already held after decoding.
TEST(ConversationUnions, AnUnknownItemKeepsItsText) {
  Value v;
  // Decoding an unknown type must succeed, and the two checks below read the union's slots, so the
  // test stops here if it does not.
  ASSERT_TRUE(utils::UnmarshalJSON(R"({"type":"nope"})", v, ops::ConversationsItemsRetrieveResponseBody, "", true));
  EXPECT_TRUE(testing::IsUnknownUnion(v));
  EXPECT_EQ(testing::RawSlot(v), R"({"type":"nope"})");
}

// The label column is not read for these rows. They fix what becomes of members that are absent,
// null or empty: a missing object is filled with its constant, a missing deleted_at is written as
// null, and a missing created_at as 0. Metadata has three states, so {"id":"c"} leaves it out,
// "metadata":null writes null and "metadata":{} writes an empty map. Keys the record does not
// declare, such as title or a page's first_id, are dropped. The update and item bodies write their
// missing member as null, while the create body leaves its own out.
constexpr Case kRecordCases[] = {
    {"conversation without object or deleted_at", &ConversationObject, R"({"id":"c","created_at":1})", "",
     R"({"created_at":1,"deleted_at":null,"id":"c","object":"conversation"})"},
    {"null metadata stays null", &ConversationObject, R"({"id":"c","created_at":1.5,"metadata":null})", "",
     R"({"created_at":1.5,"deleted_at":null,"id":"c","metadata":null,"object":"conversation"})"},
    {"empty metadata and an unknown key", &ConversationObject, R"({"id":"c","metadata":{},"title":"t"})", "",
     R"({"created_at":0,"deleted_at":null,"id":"c","metadata":{},"object":"conversation"})"},
    {"page without last id", &ConversationListObject, R"({"data":[],"has_more":false})", "",
     R"({"data":[],"has_more":false,"object":"list"})"},
    {"deletion receipt", &ConversationDeletedObject, R"({"id":"c","deleted":true})", "",
     R"({"deleted":true,"id":"c","object":"conversation.deleted"})"},
    {"empty create body", &CreateConversationRequest, "{}", "", "{}"},
    {"create body with an empty item list", &CreateConversationRequest, R"({"items":[]})", "", R"({"items":[]})"},
    {"update without metadata", &Update, "{}", "", R"({"metadata":null})"},
    {"item body without items", &CreateItemsRequest, "{}", "", R"({"items":null})"},
    {"item page with a first id", &ops::ConversationsItemsListResponseBody,
     R"({"data":[{"id":"r"}],"first_id":"r","has_more":true,"last_id":"r"})", "",
     R"({"data":[{"id":"r","type":"item_reference"}],"has_more":true,"last_id":"r","object":"list"})"},
    {"empty item page", &ops::ConversationsItemsCreateResponseBody, "{}", "",
     R"({"data":null,"has_more":false,"last_id":"","object":"list"})"},
};

// Reading and writing are checked as one trip, so a default may be supplied on either side; what
// counts is the text that comes out.
TEST(ConversationRecords, ConstantsAndPresenceOnReadingAndWriting) {
  for (const Case& c : kRecordCases) {
    Value v;
    auto d = utils::UnmarshalJSON(c.input, v, *c.type, "", true);
    ASSERT_TRUE(d) << c.name << ": " << d.error().Text();
    // The whole text is compared, so a member written by mistake fails the row just as a missing
    // one does.
    EXPECT_EQ(Encode(v, *c.type), c.output) << c.name;
  }
}

// A row whose decoding must fail. It has no expected value, just the descriptor to decode into and
// the text the error must contain.
struct Failure {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view message;  // a part of the error text
};

// A constant may be missing, as the record cases show, but a different value is refused, and a
// wrong kind is quoted as it came: 5 is reported as `5`. The refusal rows mark the limit of
// keeping content raw: a part with another type is kept, but once the type says refusal the body
// must fit, so a refusal of 1 fails. That error also passes out through the output message holding
// the part.
constexpr Failure kFailures[] = {
    {"conversation with another object", &ConversationObject, R"({"object":"list"})",
     "const field `object` does not match expected value `conversation` got `list`"},
    {"conversation with a number as object", &ConversationObject, R"({"object":5})",
     "const field `object` does not match expected value `conversation` got `5`"},
    {"page with another object", &ops::ConversationsItemsListResponseBody, R"({"object":"page"})",
     "const field `object` does not match expected value `list` got `page`"},
    {"page with data as an object", &ops::ConversationsItemsListResponseBody, R"({"data":{}})", ""},
    {"page with a numeric last id", &ops::ConversationsItemsListResponseBody, R"({"last_id":1})", ""},
    {"output message with another role", &OutputMessageWithID, R"({"role":"user"})",
     "const field `role` does not match expected value `assistant` got `user`"},
    {"refusal part with a number", &OutputMessageWithIDContent, R"({"type":"refusal","refusal":1})",
     "could not unmarshal `{\"type\":\"refusal\",\"refusal\":1}` into expected (Type == refusal) type Refusal "
     "within OutputMessageWithIDContent"},
    {"output message holding that part", &OutputMessageWithID,
     R"({"type":"message","content":[{"type":"refusal","refusal":1}]})",
     "into expected (Type == refusal) type Refusal within OutputMessageWithIDContent"},
    {"filter number", &ops::Metadata, "1", "could not unmarshal `1` into any supported union types for Metadata"},
    {"filter list", &ops::Metadata, R"(["a"])", "into any supported union types for Metadata"},
    {"filter map of numbers", &ops::Metadata, R"({"a":1})", "into any supported union types for Metadata"},
    {"order in capitals", &ops::ConversationsListOrder, R"("ASC")", "invalid value for ConversationsListOrder: ASC"},
    {"item order outside the list", &ops::ConversationsItemsListOrder, R"("newest")",
     "invalid value for ConversationsItemsListOrder: newest"},
};

// Failure is checked first and the message second, so a row cannot pass by failing for some other
// reason than the one its message names.
TEST(ConversationRecords, BadInputFailsWithTheRecordsMessage) {
  for (const Failure& f : kFailures) {
    Value v;
    auto d = utils::UnmarshalJSON(f.input, v, *f.type, "", true);
    // The next line reads the error, which exists just when decoding failed, so this has to stop
    // the test and not merely record a failure.
    ASSERT_FALSE(d) << f.name;
    // A search is used because the fragment may sit inside a longer text, as with the nested
    // refusal part, where the row gives the tail of the message without the quoted input.
    EXPECT_NE(d.error().Text().find(f.message), std::string::npos) << f.name << ": " << d.error().Text();
  }
}

// The same value is decoded into twice on purpose. The second input, true, is neither a text nor a
// map of texts, so no member of the union takes it, and the first filter must still be there
// afterwards.
TEST(ConversationRecords, AFailedFilterDecodeKeepsTheEarlierFilter) {
  Value v;
  ASSERT_TRUE(utils::UnmarshalJSON(R"("x")", v, ops::Metadata, "", true));
  ASSERT_FALSE(utils::UnmarshalJSON("true", v, ops::Metadata, "", true));
  // Encoding shows both that the text member is still the chosen one and that its content is
  // unchanged.
  EXPECT_EQ(Encode(v, ops::Metadata), R"("x")");
}

// The item definitions of the two item-carrying bodies are the compaction body's, whatever becomes of it.
TEST(ConversationSchemas, ItemDefinitionsAreThoseOfTheCompactionBody) {
  auto compact = json::Document::Parse(sdk::utils::BodySchema("compactResponse"));
  ASSERT_TRUE(compact);
  // The node belongs to the parsed compaction document, so that document has to stay alive for as
  // long as the loop below looks definitions up in it.
  const json::Node* shared = compact->root().Find("$defs");
  ASSERT_NE(shared, nullptr);
  struct Body {
    // The request is the name of the body's own definition. It serves to skip that entry in the
    // comparison and to mark the failing body in messages.
    std::string_view schema, request;
  };
  for (const Body& b : {Body{sdk::utils::BodySchema("conversations.create"), "CreateConversationRequest"},
                        Body{sdk::utils::BodySchema("conversations.items.create"), "CreateItemsRequest"}}) {
    auto doc = json::Document::Parse(b.schema);
    ASSERT_TRUE(doc) << b.request;
    const json::Node* defs = doc->root().Find("$defs");
    ASSERT_NE(defs, nullptr) << b.request;
    // Counts the definitions that were really compared, so that the test cannot pass with an empty
    // or shortened list.
    size_t n = 0;
    for (const auto& [key, def] : defs->members()) {
      // The body's own record is not an item definition and is passed over before counting, which
      // is why the two totals below differ by one.
      if (key == b.request) continue;
      ++n;
      const json::Node* theirs = shared->Find(key);
      // The pointer is followed on the next line, so a definition missing from the compaction body
      // ends the test here and is named in the message.
      ASSERT_NE(theirs, nullptr) << b.request << " has " << key;
      // Both sides are put into canonical form, so that differences in layout alone do not count.
      // The two fallbacks differ on purpose: if neither side could be put into that form, equal
      // fallbacks would compare as a match.
      EXPECT_EQ(testsupport::Canonical(*def).value_or(""), testsupport::Canonical(*theirs).value_or("-"))
          << b.request << " " << key;
    }
    // 66 shared definitions and the body's own make 67. Adding or removing an item definition
    // changes both numbers, and it has to be done in both bodies and in the compaction body
    // together.
    EXPECT_EQ(n, 66u) << b.request;
    EXPECT_EQ(defs->members().size(), 67u) << b.request;
  }
}

}  // namespace
}  // namespace vorn::sdk::components

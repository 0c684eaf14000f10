// Decoding and encoding of an agent's tool definitions: which member of the tool union an element
// becomes, what is sent again, and the nested MCP, filter and environment unions.
#include "api/shared/tools.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sdk/utils/codec.h"
#include "sdk/utils/value.h"
#include "support/union_state.h"

namespace vorn::sdk::components {
namespace {

using utils::Value;

// Turns a failure into ordinary text, so one string comparison covers both outcomes. An encode
// that fails where the table expects JSON shows up as a mismatch starting with "error: ", and the
// tests that want a failure match the end of the same string with EndsWith.
std::string EncodeTool(const Value& v, const utils::TypeDesc& t) {
  auto out = utils::MarshalJSON(v, t);
  return out ? *out : "error: " + out.error().Text();
}

// Carries the outcome of one decode by value, so a test can check the error first and then go on
// to inspect the decoded value.
struct Decoded {
  Value v;
  // Stays empty when decoding succeeds, which is why the round-trip tests compare it with ""
  // before touching v.
  std::string error;
};

Decoded Decode(std::string_view input, const utils::TypeDesc& t) {
  Decoded d;
  // The value is decoded straight into d.v and a failure is kept only as text. A caller that skips
  // the check on error may be looking at a value that was not filled from the input.
  if (auto r = utils::UnmarshalJSON(input, d.v, t, "", true); !r) d.error = r.error().Text();
  return d;
}

// The label of the member a union value holds, and the label inside a nested union member.
std::string Label(const Value& v) { return v.state() == Value::State::Union ? v.asUnion().label : "<not a union>"; }
// Follows the union's pointer without a check, so v has to be a union that already holds a member.
// The result is a reference rather than a copy; callers keep the Decoded in a named local for as
// long as they use it.
const Value& Member(const Value& v) { return *v.asUnion().value; }

TEST(ToolUnion, ElementsDecodeIntoTheBestFittingMember) {
  struct Case {
    // Does three jobs: it is decoded, it identifies the row in failure messages, and for rows
    // whose inner label is "Unknown" it is also the exact raw text expected back.
    std::string_view input;
    std::string_view label;
    std::string_view inner;  // the MCP union's own label, when the element went there
    // Compared as a whole string, so key order matters. Record members are expected in sorted
    // order whatever order the input used: "type","name" comes back as "name", then "type".
    std::string_view output;
  };
  // Small differences move an element between members. A file_search with no ids, or with an empty
  // id list, goes to ToolDefinition_2, while max_num_results 3 alone is enough for
  // ToolDefinition_FileSearch. A field the specific record cannot read has the same effect as a
  // missing one: a shell tool whose memory_stores is 1 falls to ToolDefinition_2 and is written as
  // just its type. For MCP, a missing server_label gives ToolDefinition_Mcp_1 with an empty label,
  // but an explicit null gives ToolDefinition_Mcp_2, which omits it.
  const Case kCases[] = {
      {R"({"type":"web_search","user_location":{"type":"approximate","city":"Oslo"},"search_context_size":"high",)"
       R"("filters":{"allowed_domains":[]}})",
       "ToolDefinition_1", "",
       R"({"filters":{"allowed_domains":[]},"search_context_size":"high","type":"web_search",)"
       R"("user_location":{"city":"Oslo","type":"approximate"}})"},
      {R"({"type":"function","name":"f","strict":true,"parameters":{"b":1,"a":[true]}})", "ToolDefinition_Function", "",
       R"({"name":"f","parameters":{"a":[true],"b":1},"strict":true,"type":"function"})"},
      {R"({"type":"function"})", "ToolDefinition_Function", "", R"({"name":"","parameters":null,"type":"function"})"},
      {R"({"name":"f","parameters":{"a":1}})", "ToolDefinition_Function", "",
       R"({"name":"f","parameters":{"a":1},"type":""})"},
      {R"({"type":"mcp","server_label":"s","headers":{"b":"2","a":"1"}})", "ToolDefinition_union_1",
       "ToolDefinition_Mcp_1", R"({"headers":{"a":"1","b":"2"},"server_label":"s","type":"mcp"})"},
      {R"({"type":"mcp","mcp_server_id":"m"})", "ToolDefinition_union_1", "ToolDefinition_Mcp_1",
       R"({"mcp_server_id":"m","server_label":"","type":"mcp"})"},
      {R"({"type":"mcp","server_label":null,"mcp_server_id":"m"})", "ToolDefinition_union_1", "ToolDefinition_Mcp_2",
       R"({"mcp_server_id":"m","type":"mcp"})"},
      {R"({"type":"mcp","server_label":"s","mcp_server_id":"m"})", "ToolDefinition_union_1", "ToolDefinition_Mcp_1",
       R"({"mcp_server_id":"m","server_label":"s","type":"mcp"})"},
      {R"({"type":"file_search","vector_store_ids":["v"],"max_num_results":99})", "ToolDefinition_FileSearch", "",
       R"({"max_num_results":99,"type":"file_search","vector_store_ids":["v"]})"},
      {R"({"type":"file_search"})", "ToolDefinition_2", "", R"({"type":"file_search"})"},
      {R"({"type":"file_search","vector_store_ids":[]})", "ToolDefinition_2", "", R"({"type":"file_search"})"},
      {R"({"type":"file_search","max_num_results":3})", "ToolDefinition_FileSearch", "",
       R"({"max_num_results":3,"type":"file_search","vector_store_ids":null})"},
      {R"({"type":"file_search","vector_store_ids":["v"],"filters":{"type":"eq","key":5,"value":1}})",
       "ToolDefinition_2", "", R"({"type":"file_search"})"},
      {R"({"type":"code_interpreter"})", "ToolDefinition_2", "", R"({"type":"code_interpreter"})"},
      {R"({"type":"sleep","extra":1})", "ToolDefinition_Sleep", "", R"({"type":"sleep"})"},
      {R"({"type":"shell"})", "ToolDefinition_Shell", "", R"({"type":"shell"})"},
      {R"({"type":"shell","environment":{"type":"container_auto","memory_stores":[{"store_id":"s","label":"l"}]}})",
       "ToolDefinition_Shell", "",
       R"({"environment":{"memory_stores":[{"access":"read_only","label":"l","store_id":"s"}],)"
       R"("type":"container_auto"},"type":"shell"})"},
      {R"({"type":"shell","environment":{"type":"container_auto","memory_stores":1}})", "ToolDefinition_2", "",
       R"({"type":"shell"})"},
      {R"({"type":"function","name":5})", "ToolDefinition_2", "", R"({"type":"function"})"},
      {R"({"type":"web_search","user_location":{"type":"exact"}})", "ToolDefinition_2", "", R"({"type":"web_search"})"},
      {R"({"type":"future_tool","x":1})", "ToolDefinition_2", "", R"({"type":"future_tool"})"},
      {R"({})", "ToolDefinition_2", "", R"({"type":""})"},
      {R"({"type":null})", "ToolDefinition_2", "", R"({"type":""})"},
      {R"(null)", "ToolDefinition_1", "", R"({"type":""})"},
      // What no record takes is kept whole by the MCP member and sent back byte for byte.
      {R"(42)", "ToolDefinition_union_1", "Unknown", R"(42)"},
      {R"("hello")", "ToolDefinition_union_1", "Unknown", R"("hello")"},
      {R"({"type":7,"x":[1,{"b":2,"a":1}]})", "ToolDefinition_union_1", "Unknown",
       R"({"type":7,"x":[1,{"b":2,"a":1}]})"},
  };
  const auto& t = ToolDefinitionUnion;
  for (const auto& c : kCases) {
    Decoded d = Decode(c.input, t);
    // A fatal check, because the lines after it read the union. It also ends the test, so rows
    // below the first one that fails to decode are not reported.
    ASSERT_EQ(d.error, "") << c.input;
    EXPECT_EQ(Label(d.v), c.label) << c.input;
    // An empty inner label means the element did not land in the nested union, so there is nothing
    // further to look into. A new row labelled ToolDefinition_union_1 has to fill in inner, or the
    // nested checks are skipped without notice.
    if (!c.inner.empty()) {
      const Value& mcp = Member(d.v);
      EXPECT_EQ(Label(mcp), c.inner) << c.input;
      // Comparing two booleans checks both directions: rows labelled "Unknown" must report the
      // unknown state, and rows that name a real MCP member must not.
      EXPECT_EQ(testing::IsUnknownUnion(mcp), c.inner == "Unknown") << c.input;
      if (c.inner == "Unknown") {
        EXPECT_EQ(testing::RawSlot(mcp), c.input);
      }
    }
    // The outer union counts as known even for input such as 42, because its MCP member accepted
    // the element. Only the union nested inside that member is in the unknown state.
    EXPECT_FALSE(testing::IsUnknownUnion(d.v)) << c.input;
    EXPECT_EQ(EncodeTool(d.v, t), c.output) << c.input;
  }
}

// ToolDefinition_2 takes type names on its list as well as unlisted ones, so the label alone
// cannot tell them apart. Both rows get the same label, and isExact gives the difference: true for
// image_generation, false for future_tool.
TEST(ToolUnion, OpenTypesTellWhetherTheyAreExact) {
  struct Case {
    std::string_view input;
    bool exact;
  };
  const Case kCases[] = {
      {R"({"type":"image_generation"})", true},
      {R"({"type":"future_tool"})", false},
  };
  const auto& t = ToolDefinitionUnion;
  for (const auto& c : kCases) {
    Decoded d = Decode(c.input, t);
    // Guards the next line, which reads a field of this particular member and checks it against
    // this member's own type descriptor.
    ASSERT_EQ(Label(d.v), "ToolDefinition_2") << c.input;
    // The field is looked up by its declared name "Type", not by the JSON key "type".
    EXPECT_EQ(utils::isExact(&ToolDefinitionType2, Member(d.v).field("Type")), c.exact) << c.input;
  }
}

// The encoder wraps a type's own failure as the plain writer does; the union's text ends it.
bool EndsWith(std::string_view s, std::string_view tail) {
  // The size test has to come first. With a text of 3 characters and a tail of 5 the unsigned
  // subtraction would wrap to a huge position and substr would throw; with && the answer is simply
  // false. Equal lengths give position 0 and compare the whole text.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// MakeUnion creates a union of the given type with no member chosen, a state the writer has to
// refuse. Only the tail of the message is compared, because the encoder puts its own wrapping in
// front of it.
TEST(ToolUnion, NothingSetFailsToEncode) {
  EXPECT_PRED2(EndsWith, EncodeTool(Value::MakeUnion(ToolDefinitionUnion), ToolDefinitionUnion),
               "could not marshal union type ToolDefinitionUnion: all fields are null");
  // The nested MCP union is written here on its own, so the message must carry its name and not
  // that of the outer union.
  EXPECT_PRED2(EndsWith, EncodeTool(Value::MakeUnion(ToolDefinitionUnion1), ToolDefinitionUnion1),
               "could not marshal union type ToolDefinitionUnion1: all fields are null");
}

// These types accept only their listed values, unlike the open type of ToolDefinition_2. A null is
// refused too: it is treated as empty text, which is not on the list, so the TypeSleep message
// ends right after the colon.
TEST(ClosedToolTypes, RejectOtherValues) {
  struct Case {
    const utils::TypeDesc* type;
    std::string_view input;
    std::string_view error;
  };
  const Case kCases[] = {
      {&TypeFunction, R"("tool")", "invalid value for TypeFunction: tool"},
      {&TypeSleep, R"(null)", "invalid value for TypeSleep: "},
      {&TypeMcp2, R"("x")", "invalid value for TypeMcp2: x"},
      {&TypeFileSearch, R"("x")", "invalid value for TypeFileSearch: x"},
      {&TypeShell, R"("x")", "invalid value for TypeShell: x"},
      {&TypeContainerReference, R"("x")", "invalid value for TypeContainerReference: x"},
      {&TypeApproximate, R"("exact")", "invalid value for TypeApproximate: exact"},
  };
  // The whole error is compared, not a part of it, so a closed type decoded on its own must report
  // its message with nothing wrapped around it.
  for (const auto& c : kCases) EXPECT_EQ(Decode(c.input, *c.type).error, c.error) << c.type->name;
}

// Texts, records and lists are told apart by their shape. "sometimes" still lands in the
// enumeration member because that enumeration is open. Input that fits no member is kept as
// Unknown: one number in ["a",1] rejects the whole list, and a read_only of "yes" rejects the
// whole approval record.
TEST(McpTool, ApprovalAndAllowedToolsUnions) {
  struct Case {
    const utils::TypeDesc* type;
    std::string_view input;
    std::string_view label;
    std::string_view output;
  };
  const Case kCases[] = {
      {&RequireApprovalUnion1, R"("always")", "require_approval_enum_1", R"("always")"},
      {&RequireApprovalUnion1, R"("sometimes")", "require_approval_enum_1", R"("sometimes")"},
      {&RequireApprovalUnion2, R"({})", "require_approval_2", R"({})"},
      {&RequireApprovalUnion1, R"({"never":{"tool_names":["b"],"read_only":false}})", "require_approval_1",
       R"({"never":{"read_only":false,"tool_names":["b"]}})"},
      {&RequireApprovalUnion1, R"({"always":{"read_only":"yes"}})", "Unknown", R"({"always":{"read_only":"yes"}})"},
      {&RequireApprovalUnion2, R"(true)", "Unknown", R"(true)"},
      {&ToolDefinitionAllowedTools1, R"([])", "arrayOfStr", R"([])"},
      {&ToolDefinitionAllowedTools1, R"(["a","b"])", "arrayOfStr", R"(["a","b"])"},
      {&ToolDefinitionAllowedTools2, R"({"tool_names":[]})", "MCPToolFilter", R"({"tool_names":[]})"},
      {&ToolDefinitionAllowedTools1, R"(5)", "Unknown", R"(5)"},
      {&ToolDefinitionAllowedTools1, R"(["a",1])", "Unknown", R"(["a",1])"},
  };
  for (const auto& c : kCases) {
    const auto& t = *c.type;
    Decoded d = Decode(c.input, t);
    ASSERT_EQ(d.error, "") << c.type->name << " " << c.input;
    EXPECT_EQ(Label(d.v), c.label) << c.type->name << " " << c.input;
    EXPECT_EQ(EncodeTool(d.v, t), c.output) << c.type->name << " " << c.input;
  }
  // The table cannot show whether a text was on the enumeration's list, since "always" and
  // "sometimes" share a label and both come back unchanged. Exactness is therefore checked
  // separately on the member value.
  Decoded always = Decode(R"("always")", RequireApprovalUnion1);
  EXPECT_TRUE(utils::isExact(&RequireApprovalEnum1, Member(always.v)));
  Decoded other = Decode(R"("sometimes")", RequireApprovalUnion1);
  EXPECT_FALSE(utils::isExact(&RequireApprovalEnum1, Member(other.v)));
}

TEST(FileSearchFilters, NestedUnionsRoundTrip) {
  struct Case {
    std::string_view input;
    std::string_view label;
    std::string_view output;
  };
  // The position of the rows matters: the check after the loop picks the compound filter as
  // kCases[3], so a row inserted above it would make that check decode something else. An explicit
  // null value is written back as an empty string, and a compound filter without its list is
  // written with null.
  const Case kCases[] = {
      {R"({"type":"eq","key":"k","value":1.5})", "eq", R"({"key":"k","type":"eq","value":1.5})"},
      {R"({"value":"x","key":"k","type":"lte"})", "lte", R"({"key":"k","type":"lte","value":"x"})"},
      {R"({"type":"ne","key":"k","value":null})", "ne", R"({"key":"k","type":"ne","value":""})"},
      {R"({"type":"and","filters":[{"type":"eq","key":"a","value":true},{"type":"or","filters":[{"type":"gt",)"
       R"("key":"n","value":2}]}]})",
       "and",
       R"({"filters":[{"key":"a","type":"eq","value":true},{"filters":[{"key":"n","type":"gt","value":2}],)"
       R"("type":"or"}],"type":"and"})"},
      {R"({"type":"or"})", "or", R"({"filters":null,"type":"or"})"},
      // A filter of a type no member names is kept and sent back unchanged.
      {R"({"type":"near","key":"k","value":{"b":1,"a":2}})", "UNKNOWN",
       R"({"type":"near","key":"k","value":{"b":1,"a":2}})"},
      {R"({"key":"k"})", "UNKNOWN", R"({"key":"k"})"},
      {R"("eq")", "UNKNOWN", R"("eq")"},
  };
  const auto& t = ToolDefinitionFiltersUnion;
  for (const auto& c : kCases) {
    Decoded d = Decode(c.input, t);
    ASSERT_EQ(d.error, "") << c.input;
    EXPECT_EQ(Label(d.v), c.label) << c.input;
    EXPECT_EQ(testing::IsUnknownUnion(d.v), c.label == "UNKNOWN") << c.input;
    EXPECT_EQ(EncodeTool(d.v, t), c.output) << c.input;
  }

  // Each element of a compound filter carries its own operator as its label.
  Decoded nested = Decode(kCases[3].input, t);
  // A reference into nested, which has to stay alive until the last check below.
  const Value& list = Member(nested.v).field("Filters");
  // Fatal, because the following lines index elements 0 and 1 directly.
  ASSERT_EQ(list.asList().size(), 2u);
  EXPECT_EQ(Label(list.asList()[0]), "eq");
  EXPECT_EQ(Label(list.asList()[1]), "or");
  // A comparison's value is a union of its own, so the true in the first element is found two
  // levels down, under the label "boolean".
  EXPECT_EQ(Label(Member(list.asList()[0]).field("Value")), "boolean");
}

TEST(FileSearchFilters, FailuresNameTheOperatorMemberAndUnion) {
  struct Case {
    const utils::TypeDesc* type;
    std::string_view input;
    // Ends at the colon before the reader's own error, whose wording is left open; the test only
    // requires that some text follows.
    std::string_view prefix;
  };
  const Case kCases[] = {
      {&ToolDefinitionFiltersUnion, R"({"type":"eq","key":5,"value":1})",
       // A member the name rules take ("key") is quoted masked.
       "could not unmarshal `{\"type\":\"eq\",\"key\":\"[REDACTED]\",\"value\":1}` into expected (Type == eq) type "
       "FileSearchComparisonFilter within ToolDefinitionFiltersUnion: "},
      {&FileSearchCompoundFilterFilter, R"({"type":"and","filters":{}})",
       "could not unmarshal `{\"type\":\"and\",\"filters\":{}}` into expected (Type == and) type "
       "FileSearchCompoundFilter within FileSearchCompoundFilterFilter: "},
  };
  for (const auto& c : kCases) {
    Decoded d = Decode(c.input, *c.type);
    // Cutting the error to the prefix length also copes with a shorter one. If decoding succeeded,
    // the error is empty, substr gives an empty string and the row fails cleanly instead of
    // throwing.
    EXPECT_EQ(d.error.substr(0, c.prefix.size()), c.prefix) << c.input;
    EXPECT_GT(d.error.size(), c.prefix.size()) << c.input;
  }
  // A comparison without its value has nothing to send.
  Decoded noValue = Decode(R"({"type":"eq","key":"k"})", ToolDefinitionFiltersUnion);
  // Decoding accepts the missing value, so the failure appears only on encoding, when the unset
  // value union has nothing to write. The message names that inner union, not the filter around
  // it.
  ASSERT_EQ(noValue.error, "");
  EXPECT_PRED2(EndsWith, EncodeTool(noValue.v, ToolDefinitionFiltersUnion),
               "could not marshal union type FileSearchComparisonFilterValue: all fields are null");
}

TEST(ShellEnvironment, FormsRawInputAndFailures) {
  struct Case {
    std::string_view input;
    std::string_view label;
    std::string_view output;  // or the error's beginning, after "error: "
  };
  // Shows what is added and what is dropped. A missing container_id is written as an empty string,
  // a null network_policy disappears, skills pass through unchanged, and a memory store whose
  // access is null comes back as "read_only". A vm is no known form, so its text is returned as it
  // came.
  const Case kCases[] = {
      {R"({"type":"container_reference"})", "container_reference",
       R"({"container_id":"","type":"container_reference"})"},
      {R"({"type":"container_auto","network_policy":null,"skills":[{"x":1},"s"]})", "container_auto",
       R"({"skills":[{"x":1},"s"],"type":"container_auto"})"},
      {R"({"type":"container_reference","container_id":"c","memory_stores":[{"store_id":"s","label":"l",)"
       R"("access":"append","description":"d"}]})",
       "container_reference",
       R"({"container_id":"c","memory_stores":[{"access":"append","description":"d","label":"l","store_id":"s"}],)"
       R"("type":"container_reference"})"},
      {R"({"type":"container_auto","memory_stores":[{"access":null}]})", "container_auto",
       R"({"memory_stores":[{"access":"read_only","label":"","store_id":""}],"type":"container_auto"})"},
      {R"({"type":"vm","size":2})", "UNKNOWN", R"({"type":"vm","size":2})"},
      {R"("auto")", "UNKNOWN", R"("auto")"},
  };
  const auto& t = Environment;
  for (const auto& c : kCases) {
    Decoded d = Decode(c.input, t);
    ASSERT_EQ(d.error, "") << c.input;
    EXPECT_EQ(Label(d.v), c.label) << c.input;
    EXPECT_EQ(EncodeTool(d.v, t), c.output) << c.input;
  }
  // Decoded directly, a known type with a bad field is an error. The same environment inside a
  // shell tool does not fail: there the tool union falls back to ToolDefinition_2, as the first
  // table shows.
  Decoded bad = Decode(R"({"type":"container_auto","memory_stores":1})", t);
  constexpr std::string_view kPrefix =
      "could not unmarshal `{\"type\":\"container_auto\",\"memory_stores\":1}` into expected "
      "(Type == container_auto) type EnvironmentContainerAuto within Environment: ";
  EXPECT_EQ(bad.error.substr(0, kPrefix.size()), kPrefix);

  // An access value outside the list is still decoded and kept, and isExact is the way to notice
  // it.
  Decoded store = Decode(R"({"store_id":"s","label":"l","access":"append"})", ToolDefinitionMemoryStore2);
  EXPECT_FALSE(utils::isExact(&ToolDefinitionAccess2, store.v.field("Access")));
}

}  // namespace
}  // namespace vorn::sdk::components

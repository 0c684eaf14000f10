// Where the model and the name rules find secrets in JSON input, and what a decode error that quotes the input
// shows of them.
#include "sdk/utils/secretmarks.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/utils/codec.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

namespace marks {
constexpr FieldDesc kCredentialFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Value"sv, kText, R"(json:"value")"sv, kSecretField},
};
constinit const TypeDesc Credential = Record("test"sv, "Credential"sv, kCredentialFields);
constinit const TypeDesc CredentialJSON = AnyShapedAs(Credential);
constexpr FieldDesc kRemoteFields[] = {
    {"Headers"sv, MapOf(kText), R"(json:"headers,omitzero")"sv, kHeaderMapField},
    {"Secrets"sv, MapOf(kText), R"(json:"secrets,omitzero")"sv, kSecretField},
    {"Port"sv, kInt64, R"(json:"port")"sv},
};
constinit const TypeDesc Remote = Record("test"sv, "Remote"sv, kRemoteFields);
constexpr FieldDesc kLocalFields[] = {
    {"Entries"sv, ListOf(Credential), R"(json:"entries,omitzero")"sv},
    {"Policy"sv, CredentialJSON, R"(json:"policy,omitzero")"sv},
    {"Raw"sv, kAny, R"(json:"raw,omitzero")"sv},
    {"Port"sv, kInt64, R"(json:"port")"sv},
};
constinit const TypeDesc Local = Record("test"sv, "Local"sv, kLocalFields);
constexpr UnionMemberDesc kToolMembers[] = {
    {"Remote"sv, "Remote"sv, Remote},
    {"Local"sv, "Local"sv, Local},
};
constinit const TypeDesc Tool = Union("test"sv, "Tool"sv, kToolMembers, ""sv, false);
constexpr UnionMemberDesc kKindMembers[] = {
    {"Remote"sv, "remote"sv, Remote},
    {"Local"sv, "local"sv, Local},
};
constinit const TypeDesc Kind = Union("test"sv, "Kind"sv, kKindMembers, "type"sv, false);
}  // namespace marks

TEST(MaskSecretMembers, MarksNamesAndTheTextAsItCame) {
  struct Case {
    const TypeDesc* model;
    std::string_view in;
    std::string_view want;  // empty: unchanged
  };
  const Case kCases[] = {
      // A marked member under any member of a union, white space and order as they came.
      {&marks::Tool, R"({ "entries" : [ {"name": "N", "value": "s3"} ], "port": 5 })",
       R"({ "entries" : [ {"name": "N", "value": "[REDACTED]"} ], "port": 5 })"},
      // A member named twice, an escaped letter, another letter case: each is what a reader may take.
      {&marks::Tool, R"({"entries":[{"value":"a","value":"b","va\u006cue":"c","VALUE":"d"}]})",
       R"({"entries":[{"value":"[REDACTED]","value":"[REDACTED]","va\u006cue":"[REDACTED]","VALUE":"[REDACTED]"}]})"},
      // A value of any shape goes whole; brackets and quotes inside texts are only text.
      {&marks::Tool, R"({"entries":[{"name":"}\"]","value":{"a":["}",1]},"x":1}]})",
       R"({"entries":[{"name":"}\"]","value":"[REDACTED]","x":1}]})"},
      // Any JSON the model reads as a record keeps that record's marks; plain any JSON has the name rules only.
      {&marks::Tool, R"({"policy":{"value":"s3"},"raw":{"value":"v","api_key":"k"}})",
       R"({"policy":{"value":"[REDACTED]"},"raw":{"value":"v","api_key":"[REDACTED]"}})"},
      // Header maps by the header rule; a map of secrets keeps its names, one of another shape goes whole.
      {&marks::Tool, R"({"headers":{"X-Auth":"a","X-Trace":"t"},"secrets":{"X-Trace":"t"},"port":"x"})",
       R"({"headers":{"X-Auth":"[REDACTED]","X-Trace":"t"},"secrets":{"X-Trace":"[REDACTED]"},"port":"x"})"},
      {&marks::Tool, R"({"secrets":"s3"})", R"({"secrets":"[REDACTED]"})"},
      {&marks::Kind, R"({"type":"local","entries":[{"value":"s3"}]})",
       R"({"type":"local","entries":[{"value":"[REDACTED]"}]})"},
      // No model: the name rules at every depth.
      {nullptr, R"([{"a":{"password":"p","keyId":"k1","max_tokens":5,"bot_token":"b"}}])",
       R"([{"a":{"password":"[REDACTED]","keyId":"k1","max_tokens":5,"bot_token":"[REDACTED]"}}])"},
      {nullptr, R"({"value":"v","headers":{"X-Auth":"a"}})", ""},
      // Text that is no JSON is read as far as it goes.
      {&marks::Tool, R"({"entries":[{"value":"s3)", R"({"entries":[{"value":"[REDACTED]")"},
      {&marks::Tool, R"({"entries":[{"value" "s3", "name": x}]})",
       R"({"entries":[{"value" "[REDACTED]", "name": x}]})"},
      {&marks::Tool, R"({"entries":[{"name":"n" "value":"s3"}] "token" "t"})",
       R"({"entries":[{"name":"n" "value":"[REDACTED]"}] "token" "[REDACTED]"})"},
      {&marks::Tool, R"(}]{"token":)", R"(}]{"token":)"},
      {&marks::Tool, "", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MaskSecretMembers(c.in, c.model), c.want.empty() ? c.in : c.want) << c.in;
  }
}

TEST(MaskSecretMembers, DecodeErrorsQuoteTheMaskedInput) {
  struct Case {
    const TypeDesc* type;
    std::string_view in;
    std::string_view want;
  };
  const Case kCases[] = {
      {&marks::Tool, R"({"entries":[{"value":"s3"}],"port":"x"})",
       "could not unmarshal `{\"entries\":[{\"value\":\"[REDACTED]\"}],\"port\":\"x\"}` into any supported union "
       "types for Tool"},
      {&marks::Kind, R"({"type":"local","entries":[{"value":"s3"}],"port":"x"})",
       "could not unmarshal `{\"type\":\"local\",\"entries\":[{\"value\":\"[REDACTED]\"}],\"port\":\"x\"}` into "
       "expected (Type == local) type Local within Kind: json: cannot unmarshal string into Go value of type "
       "int64"},
      {&marks::Kind, R"({"type":"other","token":"s3"})",
       "could not unmarshal `{\"type\":\"other\",\"token\":\"[REDACTED]\"}` into any supported union types for Kind"},
  };
  for (const Case& c : kCases) {
    Value v = Value::MakeUnion(*c.type);
    auto r = UnmarshalJSON(c.in, v, *c.type, "", true);
    ASSERT_FALSE(r) << c.in;
    EXPECT_EQ(r.error().Text(), c.want);
    // The input of a flag that holds a secret is not quoted at all.
    r = UnmarshalJSON(c.in, v, *c.type, "", true, {}, DecodeOptions{.inputIsSecret = true});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Text().find("s3"), std::string::npos) << r.error().Text();
    EXPECT_NE(r.error().Text().find("`[REDACTED]`"), std::string::npos) << r.error().Text();
    // The choice ends with the decoding it was given to.
    r = UnmarshalJSON(c.in, v, *c.type, "", true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Text(), c.want);
  }
}

TEST(MaskSecretMembers, AShapedValueIsReadAndWrittenAsAnyJSON) {
  const std::string in = R"({"policy":{"extra":[1,{"b":null}],"value":"s3"},"port":1})";
  Value v = Value::MakeRecord(marks::Local);
  ASSERT_TRUE(UnmarshalJSON(in, v, marks::Local, {}, true));
  auto out = MarshalJSON(v, marks::Local);
  ASSERT_TRUE(out) << out.error().Text();
  EXPECT_EQ(*out, in);
}

}  // namespace
}  // namespace vorn::sdk::utils

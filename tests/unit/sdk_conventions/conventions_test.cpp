// The conventions every generated record, enumeration and union follows, checked on small types of their own:
// presence classes, closed and open enumerations, the three union kinds with their messages, restoring a union
// after a failed read, and the key order of records written directly and below a three-state field.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "sdk/utils/codec.h"
#include "sdk/utils/typedesc.h"
#include "sdk/utils/value.h"
#include "support/union_state.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

// Passed to the descriptors below. The messages expected in this file use the bare type name, such
// as AuthUnion, without this prefix.
constexpr std::string_view kPkg = "components"sv;

// Shared by a closed and an open enumeration, so the final flag is the one thing that separates
// them besides the name. "get" in lower case is refused by Method1 and kept by OpenMethod.
constexpr std::string_view kMethodValues[] = {"GET"sv, "HEAD"sv};
// constinit guarantees that the descriptor is set up at compile time, so no test depends on the
// order in which static objects are initialised.
constinit const TypeDesc Method1 = TextEnum(kPkg, "Method1"sv, kMethodValues, false);
constinit const TypeDesc OpenMethod = TextEnum(kPkg, "OpenMethod"sv, kMethodValues, true);

// The type_ entry is a constant: it is written on output, and a different value in the input is an
// error. Reading {"type":"none"} as Auth1 fails with both the expected and the received text.
constexpr FieldDesc kAuth1Fields[] = {
    {"type_"sv, kText, R"(const:"api-key" json:"type")"sv},
    {"Key"sv, kText, R"(json:"key")"sv},
};
constexpr FieldDesc kAuth2Fields[] = {
    {"type_"sv, kText, R"(const:"custom-headers" json:"type")"sv},
    {"Headers"sv, MapOf(kText), R"(json:"headers")"sv},
};
constexpr FieldDesc kAuth3Fields[] = {
    {"type_"sv, kText, R"(const:"none" json:"type")"sv},
};
constinit const TypeDesc Auth1 = Record(kPkg, "Auth1"sv, kAuth1Fields);
constinit const TypeDesc Auth2 = Record(kPkg, "Auth2"sv, kAuth2Fields);
constinit const TypeDesc Auth3 = Record(kPkg, "Auth3"sv, kAuth3Fields);
// The second text is the discriminator value that selects the member and also the label a decoded
// union reports. It has to equal the constant in the member's own record; otherwise the union
// would pick a member that then refuses the input.
constexpr UnionMemberDesc kAuthMembers[] = {
    {"Auth1"sv, "api-key"sv, Auth1},
    {"Auth2"sv, "custom-headers"sv, Auth2},
    {"Auth3"sv, "none"sv, Auth3},
};
constinit const TypeDesc AuthUnion = Union(kPkg, "AuthUnion"sv, kAuthMembers, "type"sv, false);
// Same members as AuthUnion, but a kind outside the list is kept as unknown instead of failing. A
// listed kind with a bad field still fails.
constinit const TypeDesc OpenAuthUnion = Union(kPkg, "OpenAuthUnion"sv, kAuthMembers, "type"sv, true);

constexpr FieldDesc kDimensionsFields[] = {
    {"Width"sv, kInt64, R"(json:"width")"sv},
    {"Height"sv, kInt64, R"(json:"height")"sv},
};
constinit const TypeDesc Dimensions = Record(kPkg, "Dimensions"sv, kDimensionsFields);
constexpr UnionMemberDesc kDimensionsMembers[] = {
    {"Integer"sv, "integer"sv, kInt64},
    {"Dimensions"sv, "Request_dimensions"sv, Dimensions},
};
// Has no key that names the kind, so the input's shape decides: 7 is the integer, an object with
// width and height is Dimensions, and a string fits neither and fails.
constinit const TypeDesc DimensionsUnion = Union(kPkg, "DimensionsUnion"sv, kDimensionsMembers, ""sv, false);

// Declared b before a, with and without own operations.
constexpr FieldDesc kBAFields[] = {
    {"B"sv, kInt64, R"(json:"b")"sv},
    {"A"sv, Ptr(kInt64), R"(json:"a,omitzero")"sv},
};
constinit const TypeDesc OwnBA = Record(kPkg, "OwnBA"sv, kBAFields);
// Same fields as OwnBA, with 0 as the last argument. The difference shows below a three-state
// field, where this type is written as b, a and OwnBA as a, b.
constinit const TypeDesc PlainBA = Record(kPkg, "PlainBA"sv, kBAFields, 0);

// Puts the presence classes side by side. Reading {} writes limit 20 and name "n" from their
// defaults, method as an empty string and nested with b 0, while the omitzero fields disappear. An
// optional count of 0 is still written, because being set is separate from being zero.
constexpr FieldDesc kHolderFields[] = {
    {"Method"sv, Method1, R"(json:"method")"sv},
    {"Optional"sv, Ptr(Method1), R"(json:"optional,omitzero")"sv},
    {"Count"sv, Ptr(kInt64), R"(json:"count,omitzero")"sv},
    {"Flag"sv, Ptr(kBool), R"(json:"flag,omitzero")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"20" json:"limit")"sv},
    {"Name"sv, Ptr(kText), R"(default:"n" json:"name")"sv},
    {"Nested"sv, PlainBA, R"(json:"nested")"sv},
    {"ThreeState"sv, NullableOf(PlainBA), R"(json:"three_state,omitzero")"sv},
    {"OwnThreeState"sv, NullableOf(OwnBA), R"(json:"own_three_state,omitzero")"sv},
    {"Auth"sv, Ptr(AuthUnion), R"(json:"auth,omitzero")"sv},
};
constinit const TypeDesc Holder = Record(kPkg, "Holder"sv, kHolderFields);

struct Case {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view label;   // the member a union chose; empty for records
  std::string_view output;  // written again, or "error: " and a part of the failure
};

// Folds a failure into the returned text, so a failed write appears as a readable mismatch in the
// tables.
std::string Write(const Value& v, const TypeDesc& t) {
  auto out = MarshalJSON(v, t);
  return out ? *out : "error: " + out.error().Text();
}

// An unknown kind is written without the space that followed the comma in the input, so this
// output is not the stored text; a separate test below checks that.
constexpr Case kCases[] = {
    {"an empty object leaves fields empty or at their default", &Holder, "{}", "",
     R"({"limit":20,"method":"","name":"n","nested":{"b":0}})"},
    {"optional zero and false are written", &Holder, R"({"count":0,"flag":false})", "",
     R"({"count":0,"flag":false,"limit":20,"method":"","name":"n","nested":{"b":0}})"},
    {"an optional enumeration given null is absent", &Holder, R"({"optional":null,"method":"HEAD"})", "",
     R"({"limit":20,"method":"HEAD","name":"n","nested":{"b":0}})"},
    {"records come out in key order, plain ones below a three-state field in field order", &Holder,
     R"({"nested":{"a":1,"b":2},"three_state":{"a":1,"b":2},"own_three_state":{"a":1,"b":2}})", "",
     R"({"limit":20,"method":"","name":"n","nested":{"a":1,"b":2},"own_three_state":{"a":1,"b":2},"three_state":{"b":2,"a":1}})"},
    {"explicit null of a three-state field", &Holder, R"({"three_state":null})", "",
     R"({"limit":20,"method":"","name":"n","nested":{"b":0},"three_state":null})"},
    {"enumeration value on the list", &Method1, R"("GET")", "", R"("GET")"},
    {"open enumeration keeps any text", &OpenMethod, R"("get")", "", R"("get")"},
    {"discriminated member by its key", &AuthUnion, R"({"type":"none"})", "none", R"({"type":"none"})"},
    {"discriminator key in other letter case", &AuthUnion, R"({"TYPE":"api-key","key":"k"})", "api-key",
     R"({"key":"k","type":"api-key"})"},
    {"open union keeps an unknown kind", &OpenAuthUnion, R"({"type":"oauth", "z":1})", "UNKNOWN",
     R"({"type":"oauth","z":1})"},
    {"open union keeps a string", &OpenAuthUnion, R"("x")", "UNKNOWN", R"("x")"},
    {"open union keeps null", &OpenAuthUnion, "null", "UNKNOWN", "null"},
    {"undiscriminated integer", &DimensionsUnion, "7", "integer", "7"},
    {"undiscriminated record", &DimensionsUnion, R"({"width":1,"height":2})", "Request_dimensions",
     R"({"height":2,"width":1})"},
};

TEST(RecordConventions, ReadAndWriteBack) {
  for (const Case& c : kCases) {
    Value v;
    auto r = UnmarshalJSON(c.input, v, *c.type, "", true);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Text();
    // Only unions have a label to compare, and asUnion is meant for that state alone, so record
    // rows go straight to the written text.
    if (v.state() == Value::State::Union) {
      EXPECT_EQ(v.asUnion().label, c.label) << c.name;
    }
    EXPECT_EQ(Write(v, *c.type), c.output) << c.name;
  }
}

struct FailCase {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view error;  // the whole failure text
};

// An empty object and a null reach the choice of member and fail there, unlike a string or an
// array, which already fail while the discriminator is being read.
constexpr FailCase kFailCases[] = {
    {"enumeration value off the list", &Method1, R"("get")", "invalid value for Method1: get"},
    {"required enumeration given null", &Holder, R"({"method":null})", "invalid value for Method1: "},
    {"discriminated union of an unknown kind", &AuthUnion, R"({"type":"oauth"})",
     "could not unmarshal `{\"type\":\"oauth\"}` into any supported union types for AuthUnion"},
    {"discriminated union of an empty object", &AuthUnion, "{}",
     "could not unmarshal `{}` into any supported union types for AuthUnion"},
    {"discriminated union of null", &AuthUnion, "null",
     "could not unmarshal `null` into any supported union types for AuthUnion"},
    {"member that fails to read", &AuthUnion, R"({"type":"custom-headers","headers":5})",
     "could not unmarshal `{\"type\":\"custom-headers\",\"headers\":5}` into expected (Type == custom-headers) type "
     "Auth2 within AuthUnion: "},
    {"constant mismatch", &Auth1, R"({"type":"none"})",
     "const field `type` does not match expected value `api-key` got `none`"},
    {"undiscriminated union of a string", &DimensionsUnion, R"("x")",
     "could not unmarshal `\"x\"` into any supported union types for DimensionsUnion"},
};

TEST(RecordConventions, FailuresCarryTheTypesMessage) {
  for (const FailCase& c : kFailCases) {
    Value v;
    auto r = UnmarshalJSON(c.input, v, *c.type, "", true);
    ASSERT_FALSE(r) << c.name;
    // Looks for the expected text anywhere in the message, so a row can stop before the reader's
    // own wording, as the custom-headers row does after its last colon.
    EXPECT_NE(r.error().Text().find(c.error), std::string::npos) << c.name << ": " << r.error().Text();
  }
}

// All three inputs fail before a member is chosen: two are not objects, and the third has a number
// where the kind should be text. Only the start is compared, since the reader's own error follows
// it.
TEST(RecordConventions, TheDiscriminatorMessageWrapsTheReadersError) {
  for (std::string_view input : {R"("x")"sv, "[1]"sv, R"({"type":5})"sv}) {
    Value v;
    auto r = UnmarshalJSON(input, v, AuthUnion, "", true);
    ASSERT_FALSE(r) << input;
    EXPECT_TRUE(r.error().Text().starts_with("could not unmarshal discriminator: ")) << r.error().Text();
  }
}

TEST(RecordConventions, AnOpenUnionKeepsTheTextAsReceived) {
  Value v;
  ASSERT_TRUE(UnmarshalJSON(R"({"type":"oauth", "z":1})", v, OpenAuthUnion, "", true));
  EXPECT_TRUE(testing::IsUnknownUnion(v));
  // The stored text still has the space after the comma, although writing the same value drops it.
  EXPECT_EQ(testing::RawSlot(v), R"({"type":"oauth", "z":1})");
}

// The second read names a known kind and then fails on headers, so even the open union reports an
// error rather than keeping the input as unknown. The value must come through as it was, with the
// label and key of the first read, not half replaced.
TEST(RecordConventions, AFailedUnionReadKeepsTheEarlierMember) {
  for (const TypeDesc* t : {&AuthUnion, &OpenAuthUnion}) {
    Value v;
    ASSERT_TRUE(UnmarshalJSON(R"({"type":"api-key","key":"k"})", v, *t, "", true));
    EXPECT_FALSE(UnmarshalJSON(R"({"type":"custom-headers","headers":5})", v, *t, "", true));
    // Fatal, because the next line reads the label and needs a union to read it from.
    ASSERT_EQ(v.state(), Value::State::Union);
    EXPECT_EQ(v.asUnion().label, "api-key");
    EXPECT_EQ(Write(v, *t), R"({"key":"k","type":"api-key"})");
  }
}

// Covers a union chosen by a key and one chosen by shape; with no member set, neither has anything
// to write, and the message names the union itself.
TEST(RecordConventions, AUnionWithNoMemberCannotBeWritten) {
  for (const TypeDesc* t : {&AuthUnion, &DimensionsUnion}) {
    Value v = Value::MakeUnion(*t);
    EXPECT_NE(Write(v, *t).find("could not marshal union type " + std::string(t->name) + ": all fields are null"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vorn::sdk::utils

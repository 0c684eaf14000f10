// Flag rows completed from the fields they fill: kind, optionality, values, defaults, the value tag and the
// help's standard parts; what a row states anyway stays, and the check reports where it disagrees.
#include "flagutil/derive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/utils/descriptor.h"

namespace vorn::flagutil {
namespace {

using namespace std::literals;
using sdk::utils::FieldDesc;
using sdk::utils::kAny;
using sdk::utils::kBool;
using sdk::utils::kDateTimeType;
using sdk::utils::kDouble;
using sdk::utils::kInt64;
using sdk::utils::kText;
using sdk::utils::ListOf;
using sdk::utils::MapOf;
using sdk::utils::NullableOf;
using sdk::utils::Ptr;
using sdk::utils::TypeDesc;
using sdk::utils::UnionMemberDesc;

// The descriptors below are built under this package, apart from the one in fixtures.h. Their
// constinit makes the build fail if one of them cannot be formed at compile time, so no test
// depends on start-up order.
constexpr std::string_view kDerivePkg = "derivetest"sv;
// The order counts: the tests expect EnumValues[1] to be "high" and the help to read "options:
// low, high".
constexpr std::string_view kLevels[] = {"low"sv, "high"sv};
constinit const TypeDesc Level = sdk::utils::TextEnum(kDerivePkg, "Level"sv, kLevels, false);
constexpr FieldDesc kFileFields[] = {{"FileName"sv, kText, R"(multipartForm:"name=file")"sv}};
constinit const TypeDesc File = sdk::utils::Record(kDerivePkg, "File"sv, kFileFields, 0);
// Gives the path Body.Nested.Mode a second record to step into, through a field that is itself
// optional.
constexpr FieldDesc kNestedFields[] = {{"Mode"sv, Ptr(Level), R"(json:"mode,omitzero")"sv}};
constinit const TypeDesc Nested = sdk::utils::Record(kDerivePkg, "Nested"sv, kNestedFields);
constexpr UnionMemberDesc kInputMembers[] = {{"Str"sv, "str"sv, kText},
                                             {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)}};
constinit const TypeDesc Input = sdk::utils::Union(kDerivePkg, "Input"sv, kInputMembers, ""sv, false);

// The wrapper around a type decides the flag's kind: Ptr(Level) is expected to give an enum flag,
// NullableOf(Level) a JSON one. Defaults stand as text in the tag, so default:"20" on Count has to
// come out as the number 20. Renaming a field or changing its tag changes the paths, defaults and
// annotations that the tests below compare literally.
constexpr FieldDesc kBodyFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Note"sv, NullableOf(kText), R"(json:"note,omitzero")"sv},
    {"Count"sv, Ptr(kInt64), R"(default:"20" json:"count,omitzero")"sv},
    {"Ratio"sv, Ptr(kDouble), R"(default:"0.5" json:"ratio,omitzero")"sv},
    {"Stream"sv, Ptr(kBool), R"(default:"true" json:"stream")"sv},
    {"Level"sv, Ptr(Level), R"(default:"low" json:"level,omitzero")"sv},
    {"Mode"sv, NullableOf(Level), R"(json:"mode,omitzero")"sv},
    {"Tags"sv, ListOf(kText), R"(json:"tags,omitzero")"sv},
    {"Levels"sv, ListOf(Level), R"(json:"levels,omitzero")"sv},
    {"Meta"sv, MapOf(kText), R"(json:"meta,omitzero")"sv},
    {"Extra"sv, kAny, R"(json:"extra,omitzero")"sv},
    {"Nested"sv, Ptr(Nested), R"(json:"nested,omitzero")"sv},
    {"At"sv, kDateTimeType, R"(json:"at")"sv},
    {"Input"sv, Ptr(Input), R"(json:"input,omitzero")"sv},
    {"Upload"sv, File, R"(multipartForm:"file,name=upload")"sv},
    {"Key"sv, Ptr(kText), R"(json:"key,omitzero")"sv, sdk::utils::kSecretField},
    {"Vault"sv, MapOf(kText), R"(json:"vault,omitzero")"sv, sdk::utils::kSecretField},
};
constinit const TypeDesc Body = sdk::utils::Record(kDerivePkg, "Body"sv, kBodyFields);
// Flag paths start at this record: ID is reached directly, while Body.Count goes to the Body field
// first and then to Count inside it.
constexpr FieldDesc kRequestFields[] = {
    {"ID"sv, kText, R"(pathParam:"style=simple,explode=false,name=id")"sv},
    {"Body"sv, Body, R"(request:"mediaType=application/json")"sv},
};
constinit const TypeDesc Request = sdk::utils::Record(kDerivePkg, "Request"sv, kRequestFields, 0);

// Rows refer to this by address, so it has to outlive the tables that Derived keeps.
constexpr UnionMeta kInputUnion = {.TypeDescription = "JSON value (one of: string | array of string)"sv};

// The completed row; the texts it views live as long as the test binary.
FlagMeta Derived(const FlagMeta& row) {
  // Holding shared pointers means that growth of the vector moves the pointers and not the tables,
  // so rows returned by earlier calls stay valid. Each call adds one table, and none is released
  // before the program ends.
  static std::vector<std::shared_ptr<const DerivedTable>> tables;
  // The span covers just this one row, so rows()[0] is its completed counterpart. It is returned
  // by value, but its views still point into the table.
  return tables.emplace_back(DeriveFlagTable(&Request, std::span(&row, 1)))->rows()[0];
}

// The rows leave Kind and Optional unset, so what comes back is derived from the field and from
// Required.
TEST(DeriveFlagTable, KindAndOptionalityComeFromTheField) {
  struct Case {
    std::string_view path;
    // Goes into the row as input; kind and optional are the expected results.
    bool required;
    FlagKind kind;
    bool optional;
  };
  // Required decides Optional for one and the same field: Body.Tags appears twice and is optional
  // when not required, and not optional when required. Body.Mode and Body.Nested.Mode share the
  // type Level, yet the nullable one becomes JSON and the other an enum. A list gives a string
  // array whether it holds text or Level values.
  const Case kCases[] = {
      {"ID", true, FlagKindString, false},
      {"Body.Name", true, FlagKindString, false},
      {"Body.Note", false, FlagKindJSON, true},  // null must be sayable
      {"Body.Count", false, FlagKindInt64, true},
      {"Body.Ratio", false, FlagKindFloat64, true},
      {"Body.Stream", false, FlagKindBool, true},
      {"Body.Level", false, FlagKindEnum, true},
      {"Body.Mode", false, FlagKindJSON, true},
      {"Body.Tags", false, FlagKindStringArray, true},
      {"Body.Levels", false, FlagKindStringArray, true},
      {"Body.Tags", true, FlagKindStringArray, false},
      {"Body.Meta", false, FlagKindJSON, true},
      {"Body.Extra", false, FlagKindJSON, true},
      {"Body.Nested", false, FlagKindJSON, true},
      {"Body.Nested.Mode", false, FlagKindEnum, true},
      {"Body.At", true, FlagKindDateTime, false},
      {"Body.Upload", true, FlagKindFile, false},
  };
  for (const Case& c : kCases) {
    // The flag name is the same in all cases; the field path selects what is derived, so a failure
    // prints the path.
    const FlagMeta row = Derived({.FlagName = "x"sv, .FieldPath = c.path, .Required = c.required});
    EXPECT_EQ(row.Kind, c.kind) << c.path;
    EXPECT_EQ(row.Optional, c.optional) << c.path;
  }
  // A union row stays a union row and leaves its optionality to its description.
  const FlagMeta input = Derived({.FlagName = "input"sv, .FieldPath = "Body.Input"sv, .Union = &kInputUnion});
  EXPECT_EQ(input.Kind, FlagKindUnion);
  EXPECT_FALSE(input.Optional);
}

// The rows state no values of their own, so the expected ones have to come from the field's tag
// and type: default:"20" becomes DefaultInt 20 and default:"true" becomes DefaultBool true.
TEST(DeriveFlagTable, ValuesDefaultsAndTagsComeFromTheField) {
  const FlagMeta count = Derived({.FlagName = "count"sv, .FieldPath = "Body.Count"sv});
  EXPECT_TRUE(count.HasDefault);
  EXPECT_EQ(count.DefaultInt, 20);
  // 0.5 is exact in binary floating point, so plain equality holds without a tolerance.
  EXPECT_EQ(Derived({.FlagName = "ratio"sv, .FieldPath = "Body.Ratio"sv}).DefaultFloat, 0.5);
  EXPECT_TRUE(Derived({.FlagName = "stream"sv, .FieldPath = "Body.Stream"sv}).DefaultBool);
  const FlagMeta level = Derived({.FlagName = "level"sv, .FieldPath = "Body.Level"sv});
  EXPECT_EQ(level.DefaultStr, "low");
  // ASSERT ends the test here if the size is wrong, since the next line indexes element 1.
  ASSERT_EQ(level.EnumValues.size(), 2u);
  EXPECT_EQ(level.EnumValues[1], "high");
  // A list of enumeration values is a plain repeatable flag; a JSON value carries its field's tag.
  EXPECT_TRUE(Derived({.FlagName = "levels"sv, .FieldPath = "Body.Levels"sv}).EnumValues.empty());
  // The tag is carried whole, with its json key and the omitzero option, and not just the name
  // meta.
  EXPECT_EQ(Derived({.FlagName = "meta"sv, .FieldPath = "Body.Meta"sv}).Annotations, R"(json:"meta,omitzero")");
  EXPECT_TRUE(Derived({.FlagName = "name"sv, .FieldPath = "Body.Name"sv}).Annotations.empty());
  // A required flag has no default: it must be given.
  EXPECT_FALSE(Derived({.FlagName = "count"sv, .FieldPath = "Body.Count"sv, .Required = true}).HasDefault);
}

// A row with neither a description nor Required gets a phrase for its type, or the option list for
// an enumeration. Once there is a description, the type phrase is left out and just the options
// and the required mark are added, in that order: "The mode" on a required Body.Mode becomes "The
// mode (options: low, high) [required]".
TEST(DeriveFlagTable, HelpGetsTheStandardParts) {
  struct Case {
    FlagMeta row;
    std::string_view help;
  };
  // Count has a default of 20, yet its help stays "integer value", so defaults are not part of the
  // text. Meta and Extra are both JSON flags but read differently, "value" for the map and
  // "Arbitrary JSON value." for kAny.
  const Case kCases[] = {
      {{.FlagName = "id"sv, .FieldPath = "ID"sv, .Required = true}, "[required]"},
      {{.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Required = true, .Description = "The name."sv},
       "The name. [required]"},
      {{.FlagName = "note"sv, .FieldPath = "Body.Note"sv}, "string value"},
      {{.FlagName = "count"sv, .FieldPath = "Body.Count"sv}, "integer value"},
      {{.FlagName = "ratio"sv, .FieldPath = "Body.Ratio"sv}, "number value"},
      {{.FlagName = "stream"sv, .FieldPath = "Body.Stream"sv}, "boolean flag"},
      {{.FlagName = "tags"sv, .FieldPath = "Body.Tags"sv}, "list of values"},
      {{.FlagName = "meta"sv, .FieldPath = "Body.Meta"sv}, "value"},
      {{.FlagName = "extra"sv, .FieldPath = "Body.Extra"sv}, "Arbitrary JSON value."},
      {{.FlagName = "nested"sv, .FieldPath = "Body.Nested"sv}, "JSON object"},
      {{.FlagName = "level"sv, .FieldPath = "Body.Level"sv}, "options: low, high"},
      {{.FlagName = "level"sv, .FieldPath = "Body.Level"sv, .Description = "How much."sv},
       "How much. (options: low, high)"},
      {{.FlagName = "mode"sv, .FieldPath = "Body.Mode"sv, .Required = true, .Description = "The mode"sv},
       "The mode (options: low, high) [required]"},
      // Text that already has its parts is kept as it is.
      {{.FlagName = "level"sv, .FieldPath = "Body.Level"sv, .Description = "options: low"sv}, "options: low"},
      {{.FlagName = "id"sv, .FieldPath = "ID"sv, .Required = true, .Description = "The id. [required]"sv},
       "The id. [required]"},
  };
  // The description is compared in full, so spacing, brackets and the order of the parts all
  // matter.
  for (const Case& c : kCases) EXPECT_EQ(Derived(c.row).Description, c.help) << c.row.FieldPath;
}

// HelpValues follows the field's type and not the wording of the help: a row described as
// "options: low" still carries both low and high. Levels carries none, although its elements are
// of type Level.
TEST(DeriveFlagTable, TheValuesTheHelpListsStayWithTheRow) {
  struct Case {
    FlagMeta row;
    std::vector<std::string_view> values;
  };
  const Case kCases[] = {
      {{.FlagName = "level"sv, .FieldPath = "Body.Level"sv}, {"low", "high"}},
      {{.FlagName = "mode"sv, .FieldPath = "Body.Mode"sv}, {"low", "high"}},  // JSON, but the help lists them
      {{.FlagName = "level"sv, .FieldPath = "Body.Level"sv, .Description = "options: low"sv}, {"low", "high"}},
      {{.FlagName = "nested-mode"sv, .FieldPath = "Body.Nested.Mode"sv}, {"low", "high"}},
      {{.FlagName = "levels"sv, .FieldPath = "Body.Levels"sv}, {}},
      {{.FlagName = "name"sv, .FieldPath = "Body.Name"sv}, {}},
      {{.FlagName = "count"sv, .FieldPath = "Body.Count"sv}, {}},
  };
  for (const Case& c : kCases) {
    const FlagMeta row = Derived(c.row);
    // A span has no equality operator, so the values are copied into a vector first. The row is a
    // copy too, but its span views the table that Derived keeps alive.
    EXPECT_EQ(std::vector<std::string_view>(row.HelpValues.begin(), row.HelpValues.end()), c.values) << c.row.FlagName;
  }
}

// A flag holds a secret when its field is marked so (a map of secrets too) or its name marks one.
TEST(DeriveFlagTable, SecretComesFromTheFieldOrTheName) {
  struct Case {
    std::string_view flag;
    std::string_view path;
    bool secret;
  };
  // The names tokens and max-tokens must not count as secret, so containing "token" is not enough.
  // The flag webhook-secret sits on the unmarked Name field, so its result comes from the name,
  // while vault gets its result from the mark on the map.
  const Case kCases[] = {
      {"key", "Body.Key", true},    {"vault", "Body.Vault", true},  {"webhook-secret", "Body.Name", true},
      {"name", "Body.Name", false}, {"tokens", "Body.Tags", false}, {"max-tokens", "Body.Count", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Derived({.FlagName = c.flag, .FieldPath = c.path}).Secret, c.secret) << c.flag;
  }
  // A row that states Secret itself keeps it, even though neither this name nor this field would
  // mark it, as the name case above shows.
  EXPECT_TRUE(Derived({.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Secret = true}).Secret);
}

// Rows go straight to FlagDisagreements here, without being completed first. It returns texts that
// describe the conflicts, and an empty result means that the row and the field agree.
TEST(DeriveFlagTable, RowsThatStateWhatTheFieldDecidesMustAgree) {
  // The level and meta rows leave Kind and Optional unset and still agree, so a member that is not
  // stated does not count as a disagreement.
  const FlagMeta kAgree[] = {
      {.FlagName = "count"sv,
       .FieldPath = "Body.Count"sv,
       .Kind = FlagKindInt64,
       .Optional = true,
       .HasDefault = true,
       .DefaultInt = 20},
      {.FlagName = "level"sv, .FieldPath = "Body.Level"sv, .EnumValues = kLevels},
      {.FlagName = "meta"sv, .FieldPath = "Body.Meta"sv, .Annotations = R"(json:"meta,omitzero")"sv},
  };
  EXPECT_TRUE(FlagDisagreements(&Request, kAgree).empty());

  // Differs from kLevels in its second value, and the message has to list these values, those of
  // the row.
  constexpr std::string_view kOther[] = {"low"sv, "mid"sv};
  struct Case {
    FlagMeta row;
    // A piece of the expected message, not the whole text.
    std::string_view says;
  };
  // The first case states 10 where the field's tag has 20, and the message names the row's number.
  // The second states a default for a field that has none, which is a disagreement too. Body.Gone
  // is not among kBodyFields and is reported in the same way as the others, as a text in the
  // result.
  const Case kCases[] = {
      {{.FlagName = "count"sv, .FieldPath = "Body.Count"sv, .HasDefault = true, .DefaultInt = 10}, "default 10"},
      {{.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .HasDefault = true, .DefaultStr = "x"sv},
       "the field has none"},
      {{.FlagName = "count"sv, .FieldPath = "Body.Count"sv, .Kind = FlagKindJSON}, "kind"},
      {{.FlagName = "name"sv, .FieldPath = "Body.Name"sv, .Optional = true}, "optional"},
      {{.FlagName = "level"sv, .FieldPath = "Body.Level"sv, .EnumValues = kOther}, "values low, mid"},
      {{.FlagName = "meta"sv, .FieldPath = "Body.Meta"sv, .Annotations = R"(json:"metadata")"sv}, "tag"},
      {{.FlagName = "gone"sv, .FieldPath = "Body.Gone"sv}, "no field"},
  };
  for (const Case& c : kCases) {
    const auto found = FlagDisagreements(&Request, std::span(&c.row, 1));
    // Exactly one message is expected, so a single wrong member must not set off further
    // complaints. ASSERT also keeps the next line from reading found[0] in an empty result.
    ASSERT_EQ(found.size(), 1u) << c.row.FlagName << " " << c.says;
    EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
  }
}

// Carries both the request type and the body field. BodyPointer needs both, as kNoBody below shows
// for an operation without the second.
constexpr sdk::utils::OperationDesc kCreate{
    .OperationID = "createThing"sv, .RequestType = &Request, .Body = &sdk::utils::kJSONBodyField};

// The segments come from the json tags and not from the field names: Body.Nested.Mode drops Body
// and becomes /nested/mode, in the lower case of the tags.
TEST(BodyPointer, FollowsTheJSONKeysBelowTheBody) {
  EXPECT_EQ(BodyPointer(kCreate, "Body.Name"), "/name");
  EXPECT_EQ(BodyPointer(kCreate, "Body.Nested.Mode"), "/nested/mode");
  EXPECT_EQ(BodyPointer(kCreate, "ID"), "");        // a path parameter
  EXPECT_EQ(BodyPointer(kCreate, "BodyName"), "");  // only the Body field itself, not a name beginning with it
  EXPECT_EQ(BodyPointer(kCreate, "Body.Gone"), "");
  // Uses the same request type but sets no Body. The path Body.Name still exists in the record, so
  // it is the operation's own Body that decides the result.
  constexpr sdk::utils::OperationDesc kNoBody{.OperationID = "getThing"sv, .RequestType = &Request};
  EXPECT_EQ(BodyPointer(kNoBody, "Body.Name"), "");
}

}  // namespace
}  // namespace vorn::flagutil

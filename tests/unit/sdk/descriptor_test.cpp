// Type expressions, tag parsing and the resolved form of records and unions.
#include "sdk/utils/descriptor.h"

#include <gtest/gtest.h>

#include "sdk/utils/value.h"
#include "support/typeexpr.h"
#include "support/values.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

// Builds a small set of record and union descriptors as constants, registers them under the
// package "components", and checks how they resolve. Type expressions go through ResolveTypeExpr
// to shared descriptors, which the wrapper tests compare by address. Resolve turns a record or
// union into its field list, and the tag functions are fed literal tags directly. The last test
// builds values from the same Pet descriptor. Pet and Person are declared before their definitions
// because the field and member tables refer to them first.
extern const TypeDesc Pet, Person;

// The order matters: ResolvedRecordAndUnion expects Owner at index 1, Tags at 2 and Extra at 3.
// Extra has the JSON key "-", so it has no key of its own, and its additionalProperties tag is
// what makes it the catch-all field.
constexpr FieldDesc kPetFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Owner"sv, Ptr(Person), R"(json:"owner,omitzero")"sv},
    {"Tags"sv, ListOf(kText), R"(json:"tags,omitzero")"sv},
    {"Extra"sv, MapOf(kAny), R"(additionalProperties:"true" json:"-")"sv},
};
constexpr FieldDesc kPersonFields[] = {
    {"Nick"sv, NullableOf(kText), R"(json:"nick,omitzero")"sv},
};
// Each member becomes one slot of the resolved union in this order, so Pet is 0, Str 1 and
// ArrayOfStr 2. The union's own two fields follow at 3 and 4, and a new member would shift them.
constexpr UnionMemberDesc kPetOrNameMembers[] = {
    {"Pet"sv, "Pet"sv, Pet},
    {"Str"sv, "str"sv, kText},
    {"ArrayOfStr"sv, "arrayOfStr"sv, ListOf(kText)},
};

// constinit requires initialization at compile time, so the tables above can hold references to
// these descriptors without depending on the order of start-up code.
constinit const TypeDesc Pet = Record("components"sv, "Pet"sv, kPetFields);
constinit const TypeDesc Person = Record("components"sv, "Person"sv, kPersonFields);
constinit const TypeDesc PetOrName = Union("components"sv, "PetOrName"sv, kPetOrNameMembers, ""sv, true);
constexpr const TypeDesc* kDescriptorTypes[] = {&Pet, &Person, &PetOrName};

class DescriptorTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. Without it the names Pet and Person in the type
  // expressions below would not be found.
  static void SetUpTestSuite() { RegisterTypesForTest(kDescriptorTypes); }
};

TEST_F(DescriptorTest, TypeExpressions) {
  struct Case {
    std::string_view expr;
    Kind kind;
    std::string_view name;
  };
  // A record inside a wrapper appears with its package in the wrapper's name, so "[]Pet" read in
  // "components" is named "[]components.Pet". The record itself keeps its bare name:
  // "components.Person" resolves to "Person".
  const Case kCases[] = {
      {"string", Kind::Text, "string"},
      {"*int64", Kind::Optional, "*int64"},
      {"[]Pet", Kind::List, "[]components.Pet"},
      {"map[string]any", Kind::Map, "map[string]any"},
      {"nullable[[]string]", Kind::OptionalNullable, "optionalnullable.OptionalNullable[[]string]"},
      {"components.Person", Kind::Record, "Person"},
      {"*[]*Pet", Kind::Optional, "*[]*components.Pet"},
  };
  for (const auto& c : kCases) {
    auto t = ResolveTypeExpr(c.expr, "components");
    // Has to be an assertion, because the next lines dereference the result.
    ASSERT_TRUE(t) << c.expr;
    EXPECT_EQ((*t)->kind, c.kind) << c.expr;
    EXPECT_EQ((*t)->name, c.name) << c.expr;
    // Wrappers are interned: the same expression gives the same descriptor.
    EXPECT_EQ(*ResolveTypeExpr(c.expr, "components"), *t) << c.expr;
  }
  // An unqualified name is looked up in the package passed as second argument, and Pet is
  // registered under "components".
  EXPECT_FALSE(ResolveTypeExpr("Pet", "operations"));
  auto missing = ResolveTypeExpr("[]Nope", "components");
  ASSERT_FALSE(missing);
  // The error quotes the name that failed, without the list brackets around it.
  EXPECT_EQ(missing.error().Text(), R"(unknown type "Nope")");
}

// Optional wrappers alone, or optional-nullable ones too, and whether one of the latter was passed.
TEST_F(DescriptorTest, UnwrapOptional) {
  struct Case {
    std::string_view expr;
    std::string_view optional;  // under the Optional wrappers
    std::string_view both;      // under the optional-nullable ones too
    bool nullable;
  };
  // Take "*nullable[*string]". With kOptional the outer pointer goes and unwrapping stops at the
  // nullable wrapper, leaving "nullable[*string]". With both kinds all three layers go, leaving
  // "string", and the flag reports that a nullable one was passed.
  const Case kCases[] = {
      {"string", "string", "string", false},
      {"*string", "string", "string", false},
      {"**components.Pet", "components.Pet", "components.Pet", false},
      {"nullable[string]", "nullable[string]", "string", true},
      {"*nullable[*string]", "nullable[*string]", "string", true},
      {"[]*string", "[]*string", "[]*string", false},  // a list is no optional wrapper
      {"*[]*string", "[]*string", "[]*string", false},
  };
  // Returns the shared descriptor, so the checks below can compare plain pointers. A failed lookup
  // is reported here and gives null instead of dereferencing an empty result.
  auto type = [](std::string_view expr) {
    auto t = ResolveTypeExpr(expr, "components");
    EXPECT_TRUE(t) << expr;
    return t ? *t : nullptr;
  };
  for (const Case& c : kCases) {
    const TypeDesc* t = type(c.expr);
    // Starts as true so that the check after the first call proves the function writes false,
    // rather than leaving the flag alone.
    bool nullable = true;
    EXPECT_EQ(UnwrapOptional(t, OptionalKinds::kOptional, &nullable), type(c.optional)) << c.expr;
    EXPECT_FALSE(nullable) << c.expr;
    // Deref strips the same layers as kOptional, so it stops at a nullable wrapper too.
    EXPECT_EQ(Deref(t), type(c.optional)) << c.expr;
    EXPECT_EQ(UnwrapOptional(t, OptionalKinds::kOptionalAndNullable, &nullable), type(c.both)) << c.expr;
    EXPECT_EQ(nullable, c.nullable) << c.expr;
  }
  // Null comes back as null, and the flag argument may be left out.
  EXPECT_EQ(UnwrapOptional(nullptr, OptionalKinds::kOptionalAndNullable), nullptr);
}

TEST_F(DescriptorTest, TagLookupAndInfo) {
  EXPECT_EQ(LookupTag(R"(const:"list" json:"object")", "json"), "object");
  EXPECT_EQ(LookupTag(R"(const:"list" json:"object")", "const"), "list");
  // The value is returned with its escapes decoded.
  EXPECT_EQ(LookupTag(R"(json:"a\"b")", "json"), "a\"b");
  // An empty value counts as found, unlike a missing key, which gives no result at all.
  EXPECT_EQ(LookupTag(R"(default:"")", "default"), "");
  // Keys match as a whole, so "js" does not find "json".
  EXPECT_FALSE(LookupTag(R"(json:"x")", "js"));
  EXPECT_FALSE(LookupTag(R"(json:x)", "json"));
  // The first entry of a name counts; a malformed entry ends the scan.
  EXPECT_EQ(LookupTag(R"(json:"a" json:"b")", "json"), "a");
  EXPECT_FALSE(LookupTag(R"(x json:"a")", "json"));
  // The bad escape \q ends the scan, so the well-formed json entry after it is not reached.
  EXPECT_FALSE(LookupTag(R"(json:"\q" json:"b")", "json"));

  struct Case {
    std::string_view tag;
    std::string key;
    bool omitEmpty, omitZero, skip, isConst, hasDefault;
  };
  // An empty name before the comma falls back to the field's own name. An empty const does not set
  // isConst, while an empty default does set hasDefault, since an empty string is a usable
  // default.
  const Case kCases[] = {
      {R"(json:"name")", "name", false, false, false, false, false},
      {R"(json:"name,omitzero")", "name", false, true, false, false, false},
      {R"(json:",omitempty")", "Field", true, false, false, false, false},
      {R"(json:"-")", "-", false, false, true, false, false},
      {R"(const:"list" json:"object,omitzero")", "object", false, true, false, true, false},
      {R"(const:"" json:"x")", "x", false, false, false, false, false},
      {R"(default:"" json:"x")", "x", false, false, false, false, true},
      {"", "Field", false, false, false, false, false},
      // The rules of LookupTag hold for every key read at once.
      {R"(json:"a" const:"c" json:"b,omitzero" default:"1")", "a", false, false, false, true, true},
      {R"(json:"a" junk const:"c" default:"1")", "a", false, false, false, false, false},
      {R"(json:"\q" json:"b")", "Field", false, false, false, false, false},
      {R"(default:"1" default:"\q")", "Field", false, false, false, false, true},
  };
  for (const auto& c : kCases) {
    TagInfo info = ParseTagInfo("Field", c.tag);
    EXPECT_EQ(info.json.key, c.key) << c.tag;
    EXPECT_EQ(info.json.omitEmpty, c.omitEmpty) << c.tag;
    EXPECT_EQ(info.json.omitZero, c.omitZero) << c.tag;
    EXPECT_EQ(info.json.skip, c.skip) << c.tag;
    EXPECT_EQ(info.isConst, c.isConst) << c.tag;
    EXPECT_EQ(info.hasDefault, c.hasDefault) << c.tag;
  }
}

TEST_F(DescriptorTest, ResolvedRecordAndUnion) {
  const ResolvedType& pet = Resolve(Pet);
  ASSERT_EQ(pet.fields.size(), 4u);
  EXPECT_TRUE(pet.fields[1].optional);
  EXPECT_EQ(Deref(pet.fields[1].type), &Person);
  EXPECT_EQ(pet.additionalPropertiesField, 3);
  EXPECT_EQ(pet.FieldIndex("Tags"), 2);
  // Lookup goes by the descriptor's field name and is case-sensitive; "tags" is the JSON key and
  // gives -1.
  EXPECT_EQ(pet.FieldIndex("tags"), -1);

  const ResolvedType& u = Resolve(PetOrName);
  ASSERT_EQ(u.fields.size(), 5u);  // three slots, UnknownRaw, Type
  EXPECT_TRUE(u.fields[0].info.unionMember);
  // A plain record has no empty state, so its slot is wrapped in Optional to let it be unset.
  EXPECT_EQ(u.fields[0].type->kind, Kind::Optional);
  EXPECT_EQ(u.fields[2].type->kind, Kind::List);  // a list slot is nil-able as it is
  EXPECT_TRUE(u.fields[3].info.unionUnknown);
  EXPECT_TRUE(u.fields[3].info.json.skip);
  EXPECT_EQ(u.fields[4].name, "Type");
  // memberTypes holds the member type as declared, not the type of its slot.
  EXPECT_EQ(u.memberTypes[1], &kText);
}

TEST_F(DescriptorTest, ValuesRecordsAndMaps) {
  Value pet = Value::MakeRecord(Pet);
  EXPECT_TRUE(pet.field("Name").absent());
  pet.field("Name") = Value::Text("rex");
  // A copy acts as an independent value: the write to copy below must not show in pet.
  Value copy = pet;
  copy.field("Name") = Value::Text("max");
  EXPECT_EQ(pet.field("Name").asText(), "rex");
  EXPECT_FALSE(pet == copy);

  // Keys are sorted and duplicates merged, so b:1, a:2, b:3 becomes a:2, b:3.
  Value m = Value::MakeMap({{"b", Value::Int(1)}, {"a", Value::Int(2)}, {"b", Value::Int(3)}});
  ASSERT_EQ(m.asMap().size(), 2u);
  EXPECT_EQ(m.asMap()[0].first, "a");
  EXPECT_EQ(m.asMap()[1].first, "b");
  EXPECT_EQ(m.asMap()[1].second.asInt(), 3);  // last wins
  // Setting a new key keeps the order. Comparison is by byte, so "B" (0x42) goes before "a" (0x61)
  // and is a different key from "b".
  m.set("B", Value::Null());
  EXPECT_EQ(m.asMap()[0].first, "B");  // upper case sorts first
  EXPECT_EQ(m.asMap().size(), 3u);
}

// Large answers decode into millions of values; keep the node small.
static_assert(sizeof(Value) <= 48);

}  // namespace
}  // namespace vorn::sdk::utils

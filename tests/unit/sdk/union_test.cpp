// Union selection, through the codec as every caller reaches it: best-fit scoring, discriminated decoding with and
// without a raw slot, restoring content on failure, and encoding the member that is set.
#include "sdk/utils/union.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "json/json.h"
#include "sdk/utils/codec.h"
#include "support/union_state.h"
#include "support/values.h"
#include "unit/sdk/fixtures.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;
using testing::IsUnknownUnion;
using testing::RawSlot;

class UnionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fixtures::RegisterFixtures(); }
};

// A union decoded from a whole document, as the codec hands one to the union's own decoder.
Result<void> Decode(std::string_view input, Value& target, const TypeDesc& type) {
  return UnmarshalJSON(input, target, type, "", true);
}

// The member's JSON, to compare decoded members without spelling out their trees.
std::string MemberJSON(const Value& u) {
  const UnionValue& uv = u.asUnion();
  const TypeDesc* mt = Deref(Resolve(*uv.type).memberTypes[uv.member]);
  auto out = MarshalJSON(*uv.value, *mt, "", true);
  return out ? *out : "error: " + out.error().Text();
}

Value WithMember(const TypeDesc& type, int member, std::string label, Value value) {
  Value u = Value::MakeUnion(type);
  u.asUnion().member = member;
  u.asUnion().label = std::move(label);
  u.asUnion().value = std::make_shared<const Value>(std::move(value));
  return u;
}

TEST_F(UnionTest, BestFitSelection) {
  struct Case {
    const TypeDesc& type;
    std::string_view input;
    std::string_view label;
    std::string_view member;  // the member written again
  };
  const Case kCases[] = {
      {fixtures::Loc, "7", "integer", "7"},
      {fixtures::Loc, R"("7")", "str", R"("7")"},
      {fixtures::LocRaw, "-3", "integer", "-3"},
      // More matched values.
      {fixtures::ByMatched, R"({"x":"1","y":"2"})", "RecXY", R"({"x":"1","y":"2"})"},
      // Same matches: fewer declared fields missing from the input.
      {fixtures::ByMatched, R"({"x":"1"})", "RecX", R"({"x":"1"})"},
      {fixtures::ByUnmatched, R"({"x":"1"})", "RecX", R"({"x":"1"})"},
      {fixtures::ByUnmatched, R"({"x":"1","z":"2"})", "RecXZ", R"({"x":"1","z":"2"})"},
      // Same matches: the member whose enumerations know every value.
      {fixtures::ByExact, R"({"kind":"unlisted"})", "RecTextKind", R"({"kind":"unlisted"})"},
      {fixtures::ByExact, R"({"kind":"known"})", "RecOpenKind", R"({"kind":"known"})"},
      // Same matches and misses: more keys gathered in additional properties.
      {fixtures::ByExtras, R"({"x":"1","extra":2})", "RecXExtra", R"({"extra":2,"x":"1"})"},
      {fixtures::ByExtras, R"({"x":"1"})", "RecX", R"({"x":"1"})"},
      // A full tie keeps the member declared first.
      {fixtures::Tie, R"({"x":"1"})", "RecX", R"({"x":"1"})"},
      // null is accepted by record, text and list members alike; the first is kept.
      {fixtures::NullPick, "null", "RecX", R"({"x":""})"},
      {fixtures::Tie, "null", "RecX", R"({"x":""})"},
      {fixtures::NullPickTextFirst, "null", "str", R"("")"},
      {fixtures::NullPick, R"("s")", "str", R"("s")"},
      {fixtures::NullPick, R"(["a"])", "arrayOfStr", R"(["a"])"},
      // A union member is itself selected by its own rules.
      {fixtures::Nested, R"("a")", "Loc", R"("a")"},
      {fixtures::Nested, "true", "boolean", "true"},
  };
  for (const auto& c : kCases) {
    Value u;
    auto r = Decode(c.input, u, c.type);
    ASSERT_TRUE(r) << c.type.name << " " << c.input << ": " << r.error().Text();
    ASSERT_EQ(u.state(), Value::State::Union);
    EXPECT_EQ(u.asUnion().label, c.label) << c.type.name << " " << c.input;
    EXPECT_EQ(MemberJSON(u), c.member) << c.type.name << " " << c.input;
    EXPECT_FALSE(IsUnknownUnion(u));
  }
}

TEST_F(UnionTest, NoMemberFits) {
  Value u;
  auto r = Decode("true", u, fixtures::Loc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "could not unmarshal `true` into any supported union types for Loc");
  // null fits no record member of a union whose records are read from objects only, however alike they would score.
  r = Decode("null", u, fixtures::TieObjects);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), "could not unmarshal `null` into any supported union types for TieObjects");

  // With a raw slot the input is kept exactly.
  for (std::string_view input : {"true"sv, "1.5"sv, R"({"a": [1, 2]})"sv}) {
    Value raw;
    ASSERT_TRUE(Decode(input, raw, fixtures::LocRaw)) << input;
    EXPECT_EQ(raw.asUnion().label, "Unknown");
    EXPECT_TRUE(IsUnknownUnion(raw));
    EXPECT_EQ(RawSlot(raw), input);
    EXPECT_EQ(raw.asUnion().member, -1);
  }
  // With a raw slot such a null is kept as it came, and written back as null, in a list too.
  {
    Value raw;
    ASSERT_TRUE(Decode("null", raw, fixtures::TieRaw));
    EXPECT_TRUE(IsUnknownUnion(raw));
    EXPECT_EQ(RawSlot(raw), "null");
    EXPECT_EQ(raw.asUnion().member, -1);
    Value list;
    const TypeDesc& listType = fixtures::TypeOf("[]TieRaw");
    ASSERT_TRUE(Decode(R"([{"x":"a"},null])", list, listType));
    auto out = MarshalJSON(list, listType, "", true);
    ASSERT_TRUE(out) << out.error().Text();
    EXPECT_EQ(*out, R"([{"x":"a"},null])");
  }
}

TEST_F(UnionTest, Discriminated) {
  struct Case {
    const TypeDesc& type;
    std::string_view input;
    std::string_view label;  // empty when decoding fails
    std::string_view want;   // the member written again, the raw slot, or the error
  };
  const Case kCases[] = {
      {fixtures::EventRaw, R"({"type":"created","id":"e"})", "created", R"({"id":"e","type":"created"})"},
      {fixtures::Event, R"({"id":"d","type":"deleted","count":2})", "deleted",
       R"({"count":2,"id":"d","type":"deleted"})"},
      // The discriminator key is found whatever its letter case.
      {fixtures::Event, R"({"TYPE":"created","id":"e"})", "created", R"({"id":"e","type":"created"})"},
      // A known value whose member fails is an error, raw slot or not.
      {fixtures::EventRaw, R"({"type":"deleted","count":"x"})", "",
       "could not unmarshal `{\"type\":\"deleted\",\"count\":\"x\"}` into expected (Type == deleted) type "
       "EventDeleted within EventRaw: json: cannot unmarshal string into Go value of type int64"},
      {fixtures::Event, R"({"type":"deleted","count":"x"})", "",
       "could not unmarshal `{\"type\":\"deleted\",\"count\":\"x\"}` into expected (Type == deleted) type "
       "EventDeleted within Event: json: cannot unmarshal string into Go value of type int64"},
      // Unknown, missing, unreadable or null discriminators with a raw slot.
      {fixtures::EventRaw, R"({"type":"renamed"})", "UNKNOWN", R"({"type":"renamed"})"},
      {fixtures::EventRaw, R"({"id":"e"})", "UNKNOWN", R"({"id":"e"})"},
      {fixtures::EventRaw, R"({"type":null})", "UNKNOWN", R"({"type":null})"},
      {fixtures::EventRaw, R"({"type":5})", "UNKNOWN", R"({"type":5})"},
      {fixtures::EventRaw, "[1, 2]", "UNKNOWN", "[1, 2]"},
      {fixtures::EventRaw, "null", "UNKNOWN", "null"},
      // Without a raw slot.
      {fixtures::Event, R"({"id":"e"})", "",
       "could not unmarshal `{\"id\":\"e\"}` into any supported union types for Event"},
      {fixtures::Event, R"({"type":"Created"})", "",
       "could not unmarshal `{\"type\":\"Created\"}` into any supported union types for Event"},
      {fixtures::Event, "null", "", "could not unmarshal `null` into any supported union types for Event"},
      {fixtures::Event, "[1]", "",
       "could not unmarshal discriminator: json: cannot unmarshal array into Go value of type discriminator"},
      {fixtures::Event, R"({"type":5})", "",
       "could not unmarshal discriminator: json: cannot unmarshal number into Go struct field discriminator.type of "
       "type string"},
  };
  for (const auto& c : kCases) {
    Value u;
    auto r = Decode(c.input, u, c.type);
    if (c.label.empty()) {
      ASSERT_FALSE(r) << c.input;
      EXPECT_EQ(r.error().Text(), c.want) << c.input;
      EXPECT_TRUE(u.absent()) << c.input;
      continue;
    }
    ASSERT_TRUE(r) << c.input << ": " << r.error().Text();
    EXPECT_EQ(u.asUnion().label, c.label) << c.input;
    if (c.label == "UNKNOWN") {
      EXPECT_TRUE(IsUnknownUnion(u));
      EXPECT_EQ(RawSlot(u), c.want) << c.input;
    } else {
      EXPECT_EQ(MemberJSON(u), c.want) << c.input;
    }
  }
}

TEST_F(UnionTest, FailedDecodingKeepsContent) {
  struct Case {
    const TypeDesc& type;
    Value before;
    std::string_view input;
  };
  const Case kCases[] = {
      {fixtures::Loc, WithMember(fixtures::Loc, 1, "integer", Value::Int(5)), "true"},
      {fixtures::Event, WithMember(fixtures::Event, 0, "created", Value::MakeRecord(fixtures::EventCreated)),
       R"({"type":"deleted","count":"x"})"},
      {fixtures::Event, WithMember(fixtures::Event, 0, "created", Value::MakeRecord(fixtures::EventCreated)), "7"},
  };
  for (const auto& c : kCases) {
    Value u = c.before;
    EXPECT_FALSE(Decode(c.input, u, c.type)) << c.input;
    EXPECT_EQ(u, c.before) << c.input;
  }
  // Decoding replaces the whole content: a member replaces raw content and the reverse.
  Value u;
  ASSERT_TRUE(Decode("true", u, fixtures::LocRaw));
  ASSERT_TRUE(Decode("3", u, fixtures::LocRaw));
  EXPECT_EQ(u.asUnion().label, "integer");
  EXPECT_TRUE(RawSlot(u).empty());
}

TEST_F(UnionTest, Encoding) {
  Value rawOnly = Value::MakeUnion(fixtures::LocRaw);
  rawOnly.asUnion().raw = " [1, 2] ";
  rawOnly.asUnion().hasRaw = true;
  rawOnly.asUnion().label = "Unknown";

  struct Case {
    std::string_view name;
    const TypeDesc& type;
    Value value;
    std::string_view want;  // or the error
    bool ok;
  };
  const Case kCases[] = {
      {"member", fixtures::Loc, WithMember(fixtures::Loc, 1, "integer", Value::Int(7)), "7", true},
      {"the label plays no part", fixtures::Loc, WithMember(fixtures::Loc, 0, "integer", Value::Text("s")), R"("s")",
       true},
      {"record member", fixtures::Event,
       WithMember(fixtures::Event, 1, "deleted", Value::MakeRecord(fixtures::EventDeleted)),
       R"({"id":"","type":"deleted"})", true},
      {"union member", fixtures::Nested,
       WithMember(fixtures::Nested, 0, "Loc", WithMember(fixtures::Loc, 0, "str", Value::Text("a"))), R"("a")", true},
      // The raw bytes go through the writer, which validates and compacts them.
      {"raw content compacted", fixtures::LocRaw, rawOnly, "[1,2]", true},
      // The writer names the type whose own encoding failed.
      {"nothing set", fixtures::Loc, Value::MakeUnion(fixtures::Loc),
       "json: error calling MarshalJSON for type codectest.Loc: could not marshal union type Loc: all fields are null",
       false},
      {"never filled", fixtures::LocRaw, Value(),
       "json: error calling MarshalJSON for type codectest.LocRaw: could not marshal union type LocRaw: all fields are "
       "null",
       false},
  };
  for (const auto& c : kCases) {
    auto got = MarshalJSON(c.value, c.type, "", true);
    ASSERT_EQ(bool(got), c.ok) << c.name;
    EXPECT_EQ(got ? *got : got.error().Text(), c.want) << c.name;
  }
}

// Candidates for the members of a union that decode input, as the best-fit decoder builds them.
std::vector<UnionCandidate> Candidates(const TypeDesc& type, std::string_view input) {
  std::vector<UnionCandidate> out;
  const ResolvedType& rt = Resolve(type);
  for (size_t i = 0; i < type.members.size(); ++i) {
    const TypeDesc* mt = Deref(rt.memberTypes[i]);
    Value v = mt->kind == Kind::Record ? Value::MakeRecord(*mt) : Value();
    if (!UnmarshalJSON(input, v, *mt, "", true)) continue;
    UnionCandidate c;
    c.Type = std::string(type.members[i].Label);
    c.Value = std::move(v);
    c.Member = static_cast<int>(i);
    c.MemberType = mt;
    out.push_back(std::move(c));
  }
  return out;
}

// The candidate the best-fit decoder keeps for its input tree, the counts filled in.
UnionCandidate* Pick(std::vector<UnionCandidate>& candidates, std::string_view input) {
  auto doc = json::Document::ParseView(input);
  EXPECT_TRUE(doc) << input;
  return doc ? PickBestUnionCandidate(candidates, &doc->root()) : nullptr;
}

TEST_F(UnionTest, CandidateCounts) {
  struct Counts {
    int matched, inexact, unmatched, additional;
  };
  struct Case {
    const TypeDesc& type;
    std::string_view input;
    std::vector<Counts> want;  // per candidate, in declaration order
    std::string_view chosen;
  };
  const Case kCases[] = {
      {fixtures::ByExtras, R"({"x":"1","extra":2,"more":null})", {{1, 0, 0, 0}, {1, 0, 0, 2}}, "RecXExtra"},
      {fixtures::ByExact, R"({"kind":"unlisted"})", {{1, 1, 0, 0}, {1, 0, 0, 0}}, "RecTextKind"},
      // null where a text stands fits only loosely.
      {fixtures::Tie, R"({"x":null})", {{1, 1, 0, 0}, {1, 1, 0, 0}}, "RecX"},
      {fixtures::ByUnmatched, R"({"x":"1","y":2})", {{1, 0, 1, 0}, {1, 0, 0, 0}}, "RecX"},
      // Optional member fields count null as a match.
      {fixtures::ByMatched, R"({"x":"1","y":null})", {{1, 0, 0, 0}, {2, 0, 0, 0}}, "RecXY"},
      {fixtures::NullPick, "null", {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}, "RecX"},
      // A free-form member counts what it holds: one match per key of an object or element of a list, so a key
      // that a record leaves out weighs for it; a tie keeps the member declared first.
      {fixtures::FreeForm, R"({"x":"1","y":2})", {{1, 0, 0, 0}, {2, 0, 0, 0}}, "any"},
      {fixtures::FreeForm, R"({"x":"1"})", {{1, 0, 0, 0}, {1, 0, 0, 0}}, "RecX"},
      {fixtures::FreeForm, R"({})", {{0, 0, 1, 0}, {0, 0, 0, 0}}, "any"},
      {fixtures::FreeForm, R"(["a","b"])", {{2, 0, 0, 0}, {2, 0, 0, 0}}, "any"},
      {fixtures::FreeForm, "null", {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}, "RecX"},
      // Below the top, a field that holds any JSON is one match whatever it holds.
      {fixtures::FreeFormBelow, R"({"x":"1","a":{"p":1,"q":2,"r":3}})", {{2, 0, 0, 0}, {2, 0, 0, 0}}, "RecXAny"},
      {fixtures::FreeFormBelow, R"({"x":"1","a":[1,2],"b":3})", {{2, 0, 0, 0}, {3, 0, 0, 0}}, "any"},
  };
  for (const auto& c : kCases) {
    auto candidates = Candidates(c.type, c.input);
    ASSERT_EQ(candidates.size(), c.want.size()) << c.input;
    UnionCandidate* best = Pick(candidates, c.input);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->Type, c.chosen) << c.input;
    for (size_t i = 0; i < candidates.size(); ++i) {
      EXPECT_EQ(candidates[i].Matched, c.want[i].matched) << c.input << " #" << i;
      EXPECT_EQ(candidates[i].Inexact, c.want[i].inexact) << c.input << " #" << i;
      EXPECT_EQ(candidates[i].Unmatched, c.want[i].unmatched) << c.input << " #" << i;
      EXPECT_EQ(candidates[i].AdditionalProperties, c.want[i].additional) << c.input << " #" << i;
    }
  }

  // One candidate is taken without counting; none gives none.
  auto single = Candidates(fixtures::Loc, "7");
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(Pick(single, "7"), &single[0]);
  EXPECT_EQ(single[0].Matched, 0);
  std::vector<UnionCandidate> none;
  EXPECT_EQ(Pick(none, "7"), nullptr);

  // No input tree counts as null for every candidate, so the first is kept.
  auto two = Candidates(fixtures::Tie, R"({"x":"1"})");
  EXPECT_EQ(PickBestUnionCandidate(two, nullptr), &two[0]);
  EXPECT_EQ(two[0].Matched, 1);
  EXPECT_EQ(two[1].Matched, 1);
}

TEST_F(UnionTest, ScoringSteps) {
  struct NameCase {
    std::string_view declared;
    std::string_view tag;
    std::string_view key;
    bool usable;
  };
  const NameCase kNames[] = {
      {"Name", R"(json:"name,omitempty")", "name", true},
      {"Meta", R"(json:"-")", "", false},
      {"Dash", R"(json:"-,")", "-", true},
      {"Plain", "", "Plain", true},
      {"Opt", R"(json:",omitzero")", "Opt", true},
      {"Other", R"(query:"x" json:"other")", "other", true},
  };
  for (const auto& c : kNames) {
    ResolvedField f;
    f.name = c.declared;
    f.tag = c.tag;
    f.info = ParseTagInfo(c.declared, c.tag);
    auto [key, usable] = jsonFieldName(f);
    EXPECT_EQ(usable, c.usable) << c.tag;
    if (usable) {
      EXPECT_EQ(key, c.key) << c.tag;
    }
  }

  struct ExactCase {
    const TypeDesc& type;
    Value value;
    bool fromConst;
    bool want;
  };
  const ExactCase kExact[] = {
      {fixtures::KindEnum, Value::Text("known"), false, true},
      {fixtures::KindEnum, Value::Text("unlisted"), false, false},
      {fixtures::KindEnum, Value(), false, false},
      {fixtures::KindEnum, Value::Text("unlisted"), true, true},
      {fixtures::Status, Value::Text("unlisted"), false, true},
      {utils::kText, Value::Text("x"), false, true},
  };
  for (const auto& c : kExact) {
    EXPECT_EQ(isExact(&c.type, c.value, c.fromConst), c.want) << c.type.name;
  }

  EXPECT_EQ(findActiveUnionVariant(&fixtures::Loc, WithMember(fixtures::Loc, 1, "integer", Value::Int(1))),
            std::make_pair(true, 1));
  EXPECT_EQ(findActiveUnionVariant(&fixtures::Loc, Value::MakeUnion(fixtures::Loc)), std::make_pair(true, -1));
  EXPECT_EQ(findActiveUnionVariant(&fixtures::RecX, Value::MakeRecord(fixtures::RecX)), std::make_pair(false, -1));
}

TEST_F(UnionTest, UnionsInsideRecords) {
  // A union field goes through its own decoder, null included (the text member takes it);
  // an optional union field becomes absent instead.
  Value place;
  ASSERT_TRUE(UnmarshalJSON(R"({"loc":null})", place, fixtures::Place, "", true));
  EXPECT_EQ(place.field("Loc").asUnion().label, "str");

  ASSERT_TRUE(UnmarshalJSON(R"({"loc": 12, "event": null, "maybe": null})", place, fixtures::Place, "", true));
  EXPECT_EQ(place.field("Loc").asUnion().label, "integer");
  EXPECT_TRUE(place.field("Event").absent());
  EXPECT_TRUE(place.field("Maybe").isNull());
  auto out = MarshalJSON(place, fixtures::Place, "", true);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, R"({"loc":12,"maybe":null})");
}

}  // namespace
}  // namespace vorn::sdk::utils

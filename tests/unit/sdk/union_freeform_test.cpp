// The best-fit unions of the API that have a free-form member (any JSON): which member each input selects, as
// their scoring decides, and what is written again. Every such union is listed; a new one fails the census.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "json/json.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "tables/rows.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

// Every type reachable from root through fields, members and wrappers.
void Reach(const TypeDesc* t, std::set<const TypeDesc*>& seen) {
  if (t == nullptr || !seen.insert(t).second) return;
  Reach(t->elem, seen);
  if (t->kind != Kind::Record && t->kind != Kind::Union) return;
  const ResolvedType& rt = Resolve(*t);
  for (const ResolvedField& f : rt.fields) Reach(f.type, seen);
  for (const TypeDesc* m : rt.memberTypes) Reach(m, seen);
}

void ReachGroup(const cli::GroupDesc& g, std::set<const TypeDesc*>& seen) {
  for (const cli::CommandDesc& c : g.Commands) {
    const OperationDesc& op = *c.Operation;
    Reach(op.RequestType, seen);
    Reach(op.ResponseType, seen);
    for (const ErrorStatus& e : op.Errors) Reach(e.Type, seen);
    for (const SuccessStatus& s : op.Success) {
      for (const ResponseContent& content : s.Contents) Reach(content.EventType, seen);
    }
  }
  for (const cli::GroupDesc* sub : g.Subgroups) ReachGroup(*sub, seen);
}

// Every type the operations of the API read or write.
const std::set<const TypeDesc*>& ApiTypes() {
  static const std::set<const TypeDesc*> seen = [] {
    std::set<const TypeDesc*> out;
    for (const cli::GroupRegistration& r : cli::GroupRegistrations()) ReachGroup(*r.Group, out);
    return out;
  }();
  return seen;
}

const TypeDesc* Named(std::string_view name) {
  for (const TypeDesc* t : ApiTypes()) {
    if (t->kind == Kind::Union && t->name == name) return t;
  }
  return nullptr;
}

bool HasFreeFormMember(const TypeDesc& u) {
  for (const TypeDesc* m : Resolve(u).memberTypes) {
    if (Deref(m)->kind == Kind::Any) return true;
  }
  return false;
}

TEST(FreeFormUnions, EachInputSelectsTheMemberItsScoresGive) {
  struct Case {
    std::string_view union_;
    std::string_view input;
    std::string_view label;
  };
  const Case kCases[] = {
      // The innermost search filter: a comparison against any JSON (one match per key of an object).
      {"FilterUnion1", R"({"type":"eq","key":"k","value":"v"})", "Filter_3"},
      {"FilterUnion1", R"({"type":"in","key":"k","value":[1]})", "Filter_3"},
      {"FilterUnion1", R"({"type":"eq","key":"k","value":"v","extra":1})", "any"},
      {"FilterUnion1", R"({"type":"eq","key":"k","value":true,"a":1,"b":2})", "any"},
      // With k further keys a comparison still wins when its value is a list of at least k + 1 elements.
      {"FilterUnion1", R"({"type":"in","key":"k","value":["a","b"],"extra":1})", "Filter_3"},
      {"FilterUnion1", R"({"type":"in","key":"k","value":["a","b"],"x":1,"y":2})", "any"},
      {"FilterUnion1", R"({"type":"in","key":"k","value":["a","b","c"],"x":1,"y":2})", "Filter_3"},
      {"FilterUnion1", R"({"type":"in","key":"k","value":[],"extra":1})", "any"},
      {"FilterUnion1", R"({"type":"in","key":"k","value":[]})", "any"},
      {"FilterUnion1", R"({"type":"eq","key":"k"})", "any"},
      {"FilterUnion1", R"({"type":"eq","value":"v"})", "any"},
      {"FilterUnion1", R"({"key":"k","value":"v"})", "any"},
      {"FilterUnion1", R"({"type":"and","filters":[]})", "any"},
      {"FilterUnion1", R"({"type":"near","key":"k","value":"v"})", "any"},
      {"FilterUnion1", R"({})", "any"},
      {"FilterUnion1", R"("eq")", "any"},
      {"FilterUnion1", R"([1,2])", "any"},
      // A tool echoed in a response: typed members against any JSON (one match per key).
      {"ResponseObjectTool", R"({"type":"sleep"})", "any"},
      {"ResponseObjectTool", R"({"type":"web_search"})", "any"},
      {"ResponseObjectTool",
       R"({"type":"web_search","filters":null,"search_context_size":"medium","user_location":null})",
       "WebSearchToolDefinition"},
      {"ResponseObjectTool", R"({"type":"function","name":"lookup","parameters":{"type":"object"},"strict":true})",
       "any"},
      {"ResponseObjectTool",
       R"({"type":"function","name":"lookup","parameters":{"type":"object","properties":{}},"strict":true})",
       "FunctionToolDefinition"},
      {"ResponseObjectTool", R"({"type":"file_search","vector_store_ids":["v"],"filters":{"type":"eq","key":5}})",
       "any"},
      {"ResponseObjectTool", R"({"type":"mcp","server_label":"s","server_url":"u"})", "any"},
      // A prompt variable: a text fits both members alike and the text wins; anything else is any JSON.
      {"Variables", R"("s")", "str"},
      {"Variables", R"(5)", "any"},
      {"Variables", R"({"a":1,"b":2})", "any"},
      {"Variables", R"(["a","b"])", "any"},
  };
  for (const Case& c : kCases) {
    const TypeDesc* u = Named(c.union_);
    ASSERT_NE(u, nullptr) << c.union_;
    Value v;
    auto r = UnmarshalJSON(c.input, v, *u, "", true);
    ASSERT_TRUE(r) << c.union_ << " " << c.input << ": " << r.error().Text();
    EXPECT_EQ(v.asUnion().label, c.label) << c.union_ << " " << c.input;
    // Held as any JSON, the input is written again whole.
    if (c.label == "any") {
      auto out = MarshalJSON(v, *u);
      ASSERT_TRUE(out) << c.input;
      auto want = json::Canonical(c.input);
      auto got = json::Canonical(*out);
      ASSERT_TRUE(want && got) << c.input;
      EXPECT_EQ(*got, *want) << c.union_ << " " << c.input;
    }
  }
}

TEST(FreeFormUnions, EveryOneIsInTheTable) {
  std::set<std::string_view> found;
  for (const TypeDesc* t : ApiTypes()) {
    if (t->kind == Kind::Union && t->discriminator.empty() && HasFreeFormMember(*t)) found.insert(t->name);
  }
  EXPECT_EQ(found, (std::set<std::string_view>{"FilterUnion1", "ResponseObjectTool", "Variables"}));
}

}  // namespace
}  // namespace vorn::sdk::utils

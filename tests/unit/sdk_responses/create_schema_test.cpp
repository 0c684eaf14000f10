// The stored JSON Schema of the create body: its root definition, the definitions every reference needs and no
// others, and the constraints of the body's fields that the help texts state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "json/json.h"
#include "sdk/utils/operation.h"
#include "api/llm/responses/model.h"

namespace vorn::sdk {
namespace {

// Walks the whole tree and adds the text of each string-valued "$ref" to the set. It also descends
// into the value of every member, so a property that is itself named "$ref" and holds an object is
// searched rather than recorded. The set folds repeated references to one definition into a single
// entry.
void CollectRefs(const json::Node& n, std::set<std::string>& refs) {
  if (n.type == json::Type::Object) {
    for (const json::Member& m : n.members()) {
      if (m.key == "$ref" && m.value->type == json::Type::String) refs.insert(std::string(m.value->str()));
      CollectRefs(*m.value, refs);
    }
  } else if (n.type == json::Type::Array) {
    for (const json::Node* item : n.items()) CollectRefs(*item, refs);
  }
}

TEST(CreateResponseSchema, HasTheRootAndExactlyTheDefinitionsItReaches) {
  auto doc = json::Document::Parse(sdk::utils::BodySchema("createResponse"));
  ASSERT_TRUE(doc) << doc.error().Text();
  const json::Node& root = doc->root();
  ASSERT_NE(root.Find("$ref"), nullptr);
  EXPECT_EQ(root.Find("$ref")->str(), "#/$defs/ResponsesCreateRequest");
  const json::Node* defs = root.Find("$defs");
  ASSERT_NE(defs, nullptr);
  // The exact count makes any definition added to or dropped from the schema show up here, so it
  // has to move together with the model.
  EXPECT_EQ(defs->members().size(), 119u);

  std::set<std::string> refs;
  CollectRefs(root, refs);
  std::set<std::string> names;
  // Names get the same "#/$defs/" prefix the references carry, so one comparison finds both a
  // definition nobody refers to and a reference without a definition. The root's own "$ref" is in
  // the set too, which is what accounts for ResponsesCreateRequest.
  for (const json::Member& m : defs->members()) names.insert("#/$defs/" + std::string(m.key));
  EXPECT_EQ(refs, names) << "every definition is referred to, and every reference resolves";

  const json::Node* body = defs->Find("ResponsesCreateRequest");
  ASSERT_NE(body, nullptr);
  const json::Node* required = body->Find("required");
  ASSERT_NE(required, nullptr);
  ASSERT_EQ(required->items().size(), 1u);
  EXPECT_EQ(required->items()[0]->str(), "model");
  const json::Node* props = body->Find("properties");
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->members().size(), 44u);
  const json::Node* maxToolCalls = props->Find("max_tool_calls");
  ASSERT_NE(maxToolCalls, nullptr);
  // raw() is compared as text, so the limits must be written as plain integers: "1.0" would not
  // match "1".
  EXPECT_EQ(maxToolCalls->Find("minimum")->raw(), "1");
  EXPECT_EQ(maxToolCalls->Find("maximum")->raw(), "300");
  EXPECT_EQ(maxToolCalls->Find("default")->raw(), "64");
}

}  // namespace
}  // namespace vorn::sdk

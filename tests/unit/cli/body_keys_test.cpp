// The body key check against every JSON-body operation: a body written from the operation's own schema, at every
// depth, with every alternative of its one-of nodes taken in turn, uses only keys that the request sends, so the
// check must name none of them. A false report here would warn (or, in agent mode, refuse) on a body that the
// schema a user reads with --schema allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "flagutil/build.h"
#include "flagutil/keys.h"
#include "json/json.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "tables/rows.h"
#include "unit/cli/commands.h"

namespace vorn::cli {
namespace {

namespace su = sdk::utils;

// Writes one instance of a schema: every property of an object, one element of an array, one entry of a map
// and one extra member where the schema allows additional properties, and no value its type's encoding would
// leave out as empty (texts "x", numbers 1, true). At each one-of node the alternative `choice` (modulo their
// number) is taken, so the instances 0, 1, ... of a document take every alternative of every node.
class Instance {
 public:
  Instance(const json::Node& root, size_t choice) : root_(root), choice_(choice) {}

  // The most alternatives any one-of node of the document has.
  static size_t MostAlternatives(const json::Node& n) {
    size_t most = 1;
    if (n.type == json::Type::Object) {
      for (std::string_view k : {"anyOf", "oneOf"}) {
        if (const json::Node* l = n.Find(k)) most = std::max(most, NonNull(*l).size());
      }
      for (const json::Member& m : n.members()) most = std::max(most, MostAlternatives(*m.value));
    } else if (n.type == json::Type::Array) {
      for (const json::Node* i : n.items()) most = std::max(most, MostAlternatives(*i));
    }
    return most;
  }

  std::string Of(const json::Node& s, int depth = 0) {
    if (depth > 40 || s.type != json::Type::Object) return "{}";
    if (const json::Node* ref = s.Find("$ref")) return Of(Follow(ref->str()), depth + 1);
    if (const json::Node* c = s.Find("const")) return std::string(c->raw());
    if (const json::Node* e = s.Find("enum"); e != nullptr && !e->items().empty()) {
      return std::string(e->items()[0]->raw());
    }
    for (std::string_view k : {"anyOf", "oneOf"}) {
      const json::Node* l = s.Find(k);
      if (l == nullptr) continue;
      std::vector<const json::Node*> alts = NonNull(*l);
      // Alternatives that only list required names describe the object beside them.
      if (alts.empty() || s.Find("properties") != nullptr) break;
      // Deep down a recursive schema the first alternative ends the recursion.
      return Of(*alts[depth > kDeep ? 0 : choice_ % alts.size()], depth + 1);
    }
    std::string type = TypeOf(s);
    if (type == "object" || s.Find("properties") != nullptr) return Object(s, depth);
    if (type == "array") {
      const json::Node* items = s.Find("items");
      if (depth > kDeep) return "[]";
      return "[" + (items != nullptr ? Of(*items, depth + 1) : std::string("1")) + "]";
    }
    if (type == "string") {
      const json::Node* f = s.Find("format");
      if (f != nullptr && f->str() == "date-time") return "\"2024-01-15T10:30:00Z\"";
      if (f != nullptr && f->str() == "date") return "\"2024-01-15\"";
      if (s.Find("contentEncoding") != nullptr) return "\"eA==\"";
      return "\"x\"";
    }
    if (type == "integer" || type == "number") return "1";
    if (type == "boolean") return "true";
    // No shape: any JSON value.
    return "{\"any\":[1]}";
  }

 private:
  static std::vector<const json::Node*> NonNull(const json::Node& list) {
    std::vector<const json::Node*> out;
    for (const json::Node* a : list.items()) {
      const json::Node* t = a->Find("type");
      if (t != nullptr && t->type == json::Type::String && t->str() == "null") continue;
      out.push_back(a);
    }
    return out;
  }

  static std::string TypeOf(const json::Node& s) {
    const json::Node* t = s.Find("type");
    if (t == nullptr) return {};
    if (t->type == json::Type::String) return std::string(t->str());
    for (const json::Node* i : t->items()) {
      if (i->str() != "null") return std::string(i->str());
    }
    return {};
  }

  const json::Node& Follow(std::string_view ref) {
    const json::Node* n = &root_;
    std::string_view rest = ref.substr(ref.find('/') + 1);
    while (n != nullptr && !rest.empty()) {
      size_t slash = rest.find('/');
      n = n->Find(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    static const json::Node kEmpty;
    return n != nullptr ? *n : kEmpty;
  }

  std::string Object(const json::Node& s, int depth) {
    std::string out = "{";
    auto add = [&](std::string_view key, const std::string& value) {
      if (out.size() > 1) out += ",";
      json::AppendString(out, key);
      out += ":" + value;
    };
    const json::Node* props = s.Find("properties");
    if (props != nullptr) {
      for (const json::Member& m : props->members()) add(m.key, Of(*m.value, depth + 1));
    }
    const json::Node* ap = s.Find("additionalProperties");
    if (ap != nullptr && ap->type == json::Type::Object) {
      add("extra_member", Of(*ap, depth + 1));
    } else if ((ap != nullptr && ap->type == json::Type::Bool && ap->boolean) || (ap == nullptr && props == nullptr)) {
      add("extra_member", "1");
    }
    return out + "}";
  }

  static constexpr int kDeep = 20;
  const json::Node& root_;
  size_t choice_;
};

TEST(BodyKeys, NoBodyWrittenFromItsSchemaHasAKeyReported) {
  std::vector<const CommandDesc*> commands;
  for (const GroupDesc* g : CommandGroups()) CollectCommands(*g, commands);
  size_t bodies = 0, operations = 0;
  std::set<std::string_view> seen;
  for (const CommandDesc* cmd : commands) {
    const su::OperationDesc& op = *cmd->Operation;
    const std::string_view text = su::BodySchema(op.OperationID);
    if (op.Body == nullptr || op.Body->SerializationMethod != "json" || text.empty()) continue;
    if (!seen.insert(op.OperationID).second) continue;
    auto doc = json::Document::Parse(text);
    ASSERT_TRUE(doc) << op.OperationID;
    ++operations;
    const bool whole = op.Body->Field == "Request";
    const size_t instances = Instance::MostAlternatives(doc->root());
    for (size_t choice = 0; choice < instances; ++choice) {
      const std::string body = Instance(doc->root(), choice).Of(doc->root());
      auto input = json::Document::ParseView(body);
      ASSERT_TRUE(input) << op.OperationID << ": " << body;
      su::Value root;
      Error err;
      if (whole) {
        if (auto r = su::UnmarshalJSONNode(input->root(), root, *op.RequestType, {}, true); !r) {
          ADD_FAILURE() << op.OperationID << ": the body written from the schema does not decode: " << r.error().Text()
                        << "\n  " << body;
          continue;
        }
        err = flagutil::verifyBodyKeys("--body", input->root(), root, *op.RequestType, nullptr);
      } else {
        root = su::Value::MakeRecord(*op.RequestType);
        auto ref = flagutil::navigateToField(root, op.Body->Field);
        ASSERT_TRUE(ref) << op.OperationID;
        if (Error e = flagutil::unmarshalIntoField(*ref, input->root())) {
          ADD_FAILURE() << op.OperationID << ": the body written from the schema does not decode: " << e.Text()
                        << "\n  " << body;
          continue;
        }
        err = flagutil::verifyBodyKeys("--body", input->root(), *ref->value, *ref->type, nullptr);
      }
      ++bodies;
      EXPECT_FALSE(err) << op.OperationID << " (alternative " << choice << "): " << err.Text() << "\n  " << body;
    }
  }
  // Every JSON body with a schema was written at least once.
  EXPECT_GT(operations, 100u);
  EXPECT_GE(bodies, operations);
}

}  // namespace
}  // namespace vorn::cli

// Test helper: the canonical text of a JSON document (compact, members sorted by key, <, > and & escaped), the
// form every stored request-body schema has.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "json/json.h"

namespace vorn::testsupport {

// The canonical text of a JSON document: compact, members sorted by key, <, > and & escaped.
inline Result<std::string> Canonical(const json::Node& n) {
  switch (n.type) {
    case json::Type::Object: {
      std::vector<std::pair<std::string, std::string>> members;
      for (const json::Member& m : n.members()) {
        auto v = Canonical(*m.value);
        if (!v) return v;
        members.emplace_back(std::string(m.key), std::move(*v));
      }
      return json::WriteObject(std::move(members));
    }
    case json::Type::Array: {
      std::vector<std::string> items;
      for (const json::Node* item : n.items()) {
        auto v = Canonical(*item);
        if (!v) return v;
        items.push_back(std::move(*v));
      }
      return json::WriteArray(items);
    }
    case json::Type::String:
      return json::QuoteString(n.str());
    default:
      return std::string(n.raw());
  }
}

inline Result<std::string> Canonical(std::string_view text) {
  auto doc = json::Document::Parse(text);
  if (!doc) return Fail(doc.error());
  return Canonical(doc->root());
}

}  // namespace vorn::testsupport

// What the tests compare and look up in value trees, read through the values' accessors: equality of two trees and
// the entry of a map by its key.
#pragma once

#include <algorithm>
#include <string_view>

#include "sdk/utils/value.h"

namespace vorn::sdk::utils {

// The same state with equal contents: a list a source makes equals the held list of the same elements, and a record
// slot one side lacks equals an absent one on the other. In the value's own namespace, so that EXPECT_EQ and the
// comparisons of containers of values find it.
inline bool operator==(const Value& a, const Value& b) {
  using State = Value::State;
  if (a.state() != b.state()) return false;
  switch (a.state()) {
    case State::Absent:
    case State::Null:
      return true;
    case State::Bool:
      return a.asBool() == b.asBool();
    case State::Int:
      return a.asInt() == b.asInt();
    case State::Double:
      return a.asDouble() == b.asDouble();
    case State::BigInt:
      return a.asBigInt() == b.asBigInt();
    case State::Text:
      return a.asText() == b.asText();
    case State::DateTime:
      return a.asTime() == b.asTime();
    case State::Date:
      return a.asDate() == b.asDate();
    case State::Stream:
      return a.asStream().ptr == b.asStream().ptr;
    case State::List:
      return a.asList() == b.asList();
    case State::Map:
      return a.asMap() == b.asMap();
    case State::Record: {
      const RecordValue& x = a.asRecord();
      const RecordValue& y = b.asRecord();
      if (x.type != y.type) return false;
      // Merged by index.
      auto i = x.slots.begin(), j = y.slots.begin();
      while (i != x.slots.end() || j != y.slots.end()) {
        if (j == y.slots.end() || (i != x.slots.end() && i->first < j->first)) {
          if (!i++->second.absent()) return false;
        } else if (i == x.slots.end() || j->first < i->first) {
          if (!j++->second.absent()) return false;
        } else if (!(i++->second == j++->second)) {
          return false;
        }
      }
      return true;
    }
    case State::Union: {
      const UnionValue& x = a.asUnion();
      const UnionValue& y = b.asUnion();
      if (x.type != y.type || x.member != y.member || x.label != y.label || x.hasRaw != y.hasRaw || x.raw != y.raw) {
        return false;
      }
      if (!x.value || !y.value) return x.value == y.value;
      return *x.value == *y.value;
    }
  }
  return false;
}

}  // namespace vorn::sdk::utils

namespace vorn::testing {

// The entry of a map value under key; nullptr when it has none, or v is no map.
inline const sdk::utils::Value* FindEntry(const sdk::utils::Value& v, std::string_view key) {
  if (v.state() != sdk::utils::Value::State::Map) return nullptr;
  const sdk::utils::MapEntries& entries = v.asMap();
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const auto& e, std::string_view k) { return e.first < k; });
  return it != entries.end() && it->first == key ? &it->second : nullptr;
}

}  // namespace vorn::testing

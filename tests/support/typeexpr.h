// Test helper: type expressions ("*int64", "[]Pet", "map[string]any", "nullable[Sub]") resolved by name over
// the fixture tables a test registers, the way a test writes the type it asks about. The product itself never
// looks a type up by name.
#pragma once

#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/gofmt.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk::utils {

namespace testtypes_internal {
struct Index {
  std::mutex mu;
  std::map<std::string, const TypeDesc*, std::less<>> byName;  // "pkg.Name"
};
inline Index& index() {
  static Index i;
  return i;
}
}  // namespace testtypes_internal

// Makes the types of a fixture table known to ResolveTypeExpr and FindType.
inline void RegisterTypesForTest(std::span<const TypeDesc* const> table) {
  auto& idx = testtypes_internal::index();
  std::lock_guard lock(idx.mu);
  for (const TypeDesc* t : table) idx.byName[std::string(t->pkg) + "." + std::string(t->name)] = t;
}

// A registered type: "components.Agent", or a bare name in pkg; nullptr when unknown.
inline const TypeDesc* FindType(std::string_view pkg, std::string_view name) {
  auto& idx = testtypes_internal::index();
  std::lock_guard lock(idx.mu);
  std::string key = name.find('.') == std::string_view::npos ? std::string(pkg) + "." + std::string(name)
                                                             : std::string(name);
  auto it = idx.byName.find(key);
  return it == idx.byName.end() ? nullptr : it->second;
}

inline Result<const TypeDesc*> ResolveTypeExpr(std::string_view expr, std::string_view pkg) {
  auto wrap = [&](Kind kind, std::string_view inner) -> Result<const TypeDesc*> {
    auto elem = ResolveTypeExpr(inner, pkg);
    if (!elem) return elem;
    return WrapperType(kind, *elem);
  };
  if (expr.starts_with("*")) return wrap(Kind::Optional, expr.substr(1));
  if (expr.starts_with("[]")) return wrap(Kind::List, expr.substr(2));
  if (expr.starts_with("map[string]")) return wrap(Kind::Map, expr.substr(11));
  if (expr.starts_with("nullable[") && expr.ends_with("]")) {
    return wrap(Kind::OptionalNullable, expr.substr(9, expr.size() - 10));
  }
  static constexpr std::pair<std::string_view, const TypeDesc*> kBuiltins[] = {
      {"string", &kText},       {"bool", &kBool},       {"int64", &kInt64},     {"float64", &kDouble},
      {"time", &kDateTimeType}, {"date", &kDateType},   {"bigint", &kBigInt},   {"bytes", &kBytes},
      {"stream", &kByteStream}, {"any", &kAny},         {"raw", &kRawJSON},     {"events", &kEventStream},
  };
  for (const auto& [name, t] : kBuiltins) {
    if (name == expr) return t;
  }
  if (const TypeDesc* t = FindType(pkg, expr)) return t;
  return Fail(Errorf("unknown type %q", expr));
}

}  // namespace vorn::sdk::utils

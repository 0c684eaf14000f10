// What a decoded union holds, read from its state in the value tree: whether it kept input no member took, and
// the bytes its raw slot kept.
#pragma once

#include <string_view>

#include "sdk/utils/union.h"
#include "sdk/utils/value.h"

namespace vorn::testing {

// Whether v is a union whose label is its type's unknown label: discriminated unions use one, best-fit unions
// the other (either, for a union that does not know its type).
inline bool IsUnknownUnion(const sdk::utils::Value& v) {
  if (v.state() != sdk::utils::Value::State::Union) return false;
  const sdk::utils::UnionValue& u = v.asUnion();
  if (u.type == nullptr) return u.label == sdk::utils::kUnknownBestFit || u.label == sdk::utils::kUnknownDiscriminated;
  return u.label == (u.type->discriminator.empty() ? sdk::utils::kUnknownBestFit : sdk::utils::kUnknownDiscriminated);
}

// The bytes in v's raw slot, exactly as they came; empty when v is no union or its slot holds nothing.
inline std::string_view RawSlot(const sdk::utils::Value& v) {
  if (v.state() != sdk::utils::Value::State::Union || !v.asUnion().hasRaw) return {};
  return v.asUnion().raw;
}

}  // namespace vorn::testing

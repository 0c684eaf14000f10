// Table cases for the model codec: a JSON text decoded into a type, the union member it chose and the text it
// encodes back to.
#pragma once

#include <string>
#include <string_view>

#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::testing {

struct CodecCase {
  std::string_view name;
  const sdk::utils::TypeDesc* type;
  std::string_view input;
  std::string_view label;   // the member a union chose; empty for records
  std::string_view output;  // encoded again; "error: " and a part of the message when that fails; empty: not checked
};

// The label of the member a decoded union holds; empty for anything else.
inline std::string LabelOf(const sdk::utils::Value& v) {
  if (v.state() != sdk::utils::Value::State::Union) return {};
  return std::string(v.asUnion().label);
}

// The encoded text, or "error: " and the failure's text.
inline std::string Encode(const sdk::utils::Value& v, const sdk::utils::TypeDesc& t) {
  auto out = sdk::utils::MarshalJSON(v, t);
  return out ? *out : "error: " + out.error().Text();
}

// What a JSON text decodes to, encoded again, with the label of the member a union chose; "error: " and the
// failure's text when decoding or encoding fails.
inline std::string DecodeAndEncode(std::string_view input, const sdk::utils::TypeDesc& t,
                                   std::string* label = nullptr) {
  sdk::utils::Value v;
  if (auto d = sdk::utils::UnmarshalJSON(input, v, t, "", true); !d) return "error: " + d.error().Text();
  if (label != nullptr) *label = LabelOf(v);
  return Encode(v, t);
}

}  // namespace vorn::testing

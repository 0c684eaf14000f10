// The three-state optional-nullable field (absent, null, holding an element) as a view over a
// slot of the value tree, and the type-erased view the parameter writers use.
//
// In the value tree an optional-nullable slot is absent when not set, in the Null state when set
// to null, and otherwise holds the element itself. The views here pair such a slot with its
// element type; they own nothing and must not outlive the Value they look at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::optionalnullable {

// An element handed out without its static type: the element type and a copy of the element.
struct UntypedValue {
  const utils::TypeDesc* type = nullptr;
  utils::Value value;
};

// The type-erased view of any optional-nullable value.
class OptionalNullableInterface {
 public:
  virtual ~OptionalNullableInterface() = default;
  // (the held element, or none for absent and null; whether the field is set, null included)
  virtual std::pair<std::optional<UntypedValue>, bool> GetUntyped() const = 0;
};

// Read-only operations. type is the optional-nullable type or its element type.
class OptionalNullableView : public OptionalNullableInterface {
 public:
  OptionalNullableView(const utils::TypeDesc& type, const utils::Value& value);

  const utils::TypeDesc& ElemType() const { return *elem_; }

  // (the held element, or nullptr; set flag)
  std::pair<const utils::Value*, bool> Get() const;
  // (a copy of the held element, or the element type's zero value; set flag)
  std::pair<utils::Value, bool> GetOrZero() const;
  std::pair<std::optional<UntypedValue>, bool> GetUntyped() const override;
  bool IsSet() const;
  bool IsNull() const;
  // "null" for absent and null; otherwise the element's JSON as a standalone value of its type.
  Result<std::string> MarshalJSON() const;

 protected:
  const utils::TypeDesc* elem_;
  const utils::Value* value_;
};

// The full façade over a mutable slot.
class OptionalNullable : public OptionalNullableView {
 public:
  OptionalNullable(const utils::TypeDesc& type, utils::Value& value);

  // With an element: holds it. With none: null. An absent element (a list or map never made, an
  // any-value holding nothing) is written "null" either way and is stored as null.
  void Set(std::optional<utils::Value> element);
  void Unset();
  // Exactly "null" makes the value null; any other text is read as one element of the element
  // type. On failure the reader's error is returned and the value is left as it was.
  Result<void> UnmarshalJSON(std::string_view json);

 private:
  utils::Value* slot_;
};

// The view of a value whose type is optional-nullable; none for any other type.
std::optional<OptionalNullableView> AsOptionalNullable(const utils::TypeDesc& type, const utils::Value& value);
std::optional<OptionalNullableView> AsOptionalNullable(const utils::ResolvedField& field, const utils::Value& value);

// The default value of a type: empty text, zero, false, the zero time and date, an empty list or
// map, a record with every member at its default, a union with nothing set; absent for
// optionals, any-values, byte strings, raw JSON, big integers and streams.
utils::Value ZeroOf(const utils::TypeDesc& type);

}  // namespace vorn::sdk::optionalnullable

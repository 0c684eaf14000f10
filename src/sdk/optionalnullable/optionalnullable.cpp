// The three-state optional-nullable views; element JSON goes through the model codec.
#include "sdk/optionalnullable/optionalnullable.h"

#include "sdk/utils/codec.h"

namespace vorn::sdk::optionalnullable {

using utils::Kind;
using utils::TypeDesc;
using utils::Value;

namespace {

const TypeDesc& ElementOf(const TypeDesc& type) {
  if (type.kind == Kind::OptionalNullable) return type.elem != nullptr ? *type.elem : utils::kAny;
  return type;
}

}  // namespace

// ---- Read-only view -------------------------------------------------------------------------

OptionalNullableView::OptionalNullableView(const TypeDesc& type, const Value& value)
    : elem_(&ElementOf(type)), value_(&value) {}

std::pair<const Value*, bool> OptionalNullableView::Get() const {
  if (value_->absent()) return {nullptr, false};
  if (value_->isNull()) return {nullptr, true};
  return {value_, true};
}

std::pair<Value, bool> OptionalNullableView::GetOrZero() const {
  auto [held, set] = Get();
  if (held == nullptr) return {ZeroOf(*elem_), set};
  return {*held, true};
}

std::pair<std::optional<UntypedValue>, bool> OptionalNullableView::GetUntyped() const {
  auto [held, set] = Get();
  if (held == nullptr) return {std::nullopt, set};
  return {UntypedValue{elem_, *held}, true};
}

bool OptionalNullableView::IsSet() const { return !value_->absent(); }

bool OptionalNullableView::IsNull() const { return value_->isNull(); }

Result<std::string> OptionalNullableView::MarshalJSON() const {
  return utils::MarshalOptionalNullableJSON(*value_, *elem_);
}

// ---- Mutable façade -------------------------------------------------------------------------

OptionalNullable::OptionalNullable(const TypeDesc& type, Value& value)
    : OptionalNullableView(type, value), slot_(&value) {}

void OptionalNullable::Set(std::optional<Value> element) {
  // The tree has no "set to nothing" element apart from null, and both are written "null".
  if (!element || element->absent() || element->isNull()) {
    *slot_ = Value::Null();
    return;
  }
  *slot_ = std::move(*element);
}

void OptionalNullable::Unset() { *slot_ = Value(); }

Result<void> OptionalNullable::UnmarshalJSON(std::string_view json) {
  // The codec reads into a fresh element, so a failure leaves the earlier state untouched.
  Value fresh;
  if (Result<void> r = utils::UnmarshalOptionalNullableJSON(json, fresh, *elem_); !r) return r;
  Set(std::move(fresh));
  return {};
}

// ---- Recognition and zero values ------------------------------------------------------------

std::optional<OptionalNullableView> AsOptionalNullable(const TypeDesc& type, const Value& value) {
  if (type.kind != Kind::OptionalNullable) return std::nullopt;
  return OptionalNullableView(type, value);
}

std::optional<OptionalNullableView> AsOptionalNullable(const utils::ResolvedField& field, const Value& value) {
  if (field.type == nullptr) return std::nullopt;
  return AsOptionalNullable(*field.type, value);
}

Value ZeroOf(const TypeDesc& type) {
  switch (type.kind) {
    case Kind::Text:
    case Kind::TextEnum:
      return Value::Text("");
    case Kind::Bool:
      return Value::Bool(false);
    case Kind::Int64:
    case Kind::IntEnum:
      return Value::Int(0);
    case Kind::Double:
      return Value::Double(0);
    case Kind::DateTime:
      return Value::Time(DateTime{});
    case Kind::Date:
      return Value::Date(DateTime{});
    case Kind::List:
      return Value::MakeList();
    case Kind::Map:
      return Value::MakeMap();
    case Kind::Record:
      return Value::MakeRecord(type);
    case Kind::Union:
      return Value::MakeUnion(type);
    case Kind::Optional:
    case Kind::OptionalNullable:
    case Kind::Any:
    case Kind::BigInt:
    case Kind::Bytes:
    case Kind::RawJSON:
    case Kind::ByteStream:
    case Kind::EventStream:
      return Value();
  }
  return Value();
}

}  // namespace vorn::sdk::optionalnullable

// The zero values of the value tree's types.
#include "sdk/optionalnullable/optionalnullable.h"

namespace vorn::sdk::optionalnullable {

using utils::Kind;
using utils::TypeDesc;
using utils::Value;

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

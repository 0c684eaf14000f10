// The short names the record and operation tables are written with, in the namespaces they are written in.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

#define VORN_TABLE_NAMES        \
  using utils::BodyDesc;        \
  using utils::ContentKind;     \
  using utils::ErrorStatus;     \
  using utils::FieldDesc;       \
  using utils::kAny;            \
  using utils::kBigInt;         \
  using utils::kBool;           \
  using utils::kBytes;          \
  using utils::kByteStream;     \
  using utils::kDateTimeType;   \
  using utils::kDateType;       \
  using utils::kDouble;         \
  using utils::kEventStream;    \
  using utils::kInt64;          \
  using utils::kRawJSON;        \
  using utils::kText;           \
  using utils::ListOf;          \
  using utils::MapOf;           \
  using utils::NullableOf;      \
  using utils::OperationDesc;   \
  using utils::Ptr;             \
  using utils::ResponseContent; \
  using utils::SuccessStatus;   \
  using utils::TypeDesc;        \
  using utils::UnionMemberDesc;

namespace vorn::sdk::components {
VORN_TABLE_NAMES
}  // namespace vorn::sdk::components
namespace vorn::sdk::operations {
VORN_TABLE_NAMES
}  // namespace vorn::sdk::operations
namespace vorn::sdk::sdkerrors {
VORN_TABLE_NAMES
}  // namespace vorn::sdk::sdkerrors

#undef VORN_TABLE_NAMES

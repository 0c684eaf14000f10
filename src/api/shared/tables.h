// The short names the record and operation tables are written with, in the namespaces they are written in, the
// package name each namespace's descriptors carry and the few rows that several groups' tables share.
#pragma once

#include <string_view>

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
inline constexpr std::string_view kPkg = "components";
}  // namespace vorn::sdk::components
namespace vorn::sdk::operations {
VORN_TABLE_NAMES
inline constexpr std::string_view kPkg = "operations";
inline constexpr std::string_view kBodyTag = R"(request:"mediaType=application/json")";
inline constexpr std::string_view kIDTag = R"(pathParam:"style=simple,explode=false,name=id")";
inline constexpr std::string_view kOrderValues[] = {"asc", "desc"};
inline constexpr SuccessStatus kNoContentSuccess[] = {{204, {}}};
}  // namespace vorn::sdk::operations
namespace vorn::sdk::sdkerrors {
VORN_TABLE_NAMES
inline constexpr std::string_view kPkg = "sdkerrors";
}  // namespace vorn::sdk::sdkerrors

#undef VORN_TABLE_NAMES

// The flag table model of operation commands: one static FlagMeta row per command-line flag, naming the
// request field the flag fills, plus the union descriptions that union rows refer to.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vorn::flagutil {

enum FlagKind : int {
  FlagKindString = 0,
  FlagKindBool = 1,
  FlagKindInt64 = 2,
  FlagKindFloat64 = 3,
  FlagKindStringArray = 4,
  FlagKindDateTime = 5,
  FlagKindDate = 6,
  FlagKindEnum = 7,
  FlagKindIntEnum = 8,
  FlagKindJSON = 9,
  FlagKindUnion = 10,
  FlagKindFile = 11,
  FlagKindFileArray = 12,
  FlagKindBytes = 13,
};

struct UnionMeta;

// One row of a command's flag table. Tables are constant data; nothing modifies a row in place.
struct FlagMeta {
  std::string_view FlagName;
  std::string_view Shorthand;
  std::string_view FieldPath;  // model field names joined by "."; relative to the variant record inside a variant
  FlagKind Kind = FlagKindString;
  bool Optional = false;
  bool Required = false;
  bool HasDefault = false;
  std::span<const std::string_view> EnumValues;
  int64_t MinLength = 0;
  bool HasMinimum = false;
  double Minimum = 0;
  bool HasMaximum = false;
  double Maximum = 0;
  std::string_view Annotations;  // the target field's tag text
  const UnionMeta* Union = nullptr;
  std::string_view Description;
  std::string_view DefaultStr;
  bool DefaultBool = false;
  int64_t DefaultInt = 0;
  double DefaultFloat = 0;
  std::string_view Group;
  std::string_view EnvVar;
  std::string_view ConfigKey;
  // The flag holds a secret: it is asked without echo and its value is left out of messages. Completed from the
  // field the row fills (a field the model marks secret) and from the flag's name; a row need not state it.
  bool Secret = false;
  // The flag holds a credential the model declares (a field it marks secret, or a row that says Secret): the
  // parser never takes it, nor the word after it, as another flag's value. Completed from the field; unlike Secret,
  // never from the flag's name.
  bool Credential = false;
  // The values the help lists as the flag's options, completed from the field's enumeration; completion offers
  // them. A row need not state it.
  std::span<const std::string_view> HelpValues;
};

struct UnionVariantMeta {
  std::string_view DiscriminatorValue;
  std::string_view FlagName;   // union flag name, ".", discriminator value
  std::string_view FieldName;  // the member field of the union record holding this variant
  bool CanExpand = false;
  std::string_view Description;
  std::span<const FlagMeta> Fields;
};

struct UnionMeta {
  bool Discriminated = false;
  std::string_view DiscriminatorKey;  // the variant records' field name holding the discriminator
  bool Optional = false;
  std::string_view TypeDescription;
  std::span<const UnionVariantMeta> Variants;
  std::span<const std::string_view> VariantKeys;
  std::string_view DefaultJSON;
  // The help of the union flag's line in the usage document where it is shorter than TypeDescription.
  std::string_view UsageHelp;
};

}  // namespace vorn::flagutil

// Registration of union flags and building a union value from the union flag, a variant flag or the
// expanded field flags of one variant.
#include "flagutil/unionflags.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/gofmt.h"
#include "flagutil/body.h"
#include "flagutil/build.h"
#include "flagutil/flags.h"
#include "flagutil/keys.h"
#include "flagutil/register.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/secretmarks.h"

namespace vorn::flagutil {

namespace {

using cmdline::Command;
using sdk::utils::Kind;
using sdk::utils::TypeDesc;
using sdk::utils::Value;

// A fresh value to decode or build into: records and unions know their type from the start.
Value EmptyValueOf(const TypeDesc& type) {
  switch (type.kind) {
    case Kind::Record:
      return Value::MakeRecord(type);
    case Kind::Union:
      return Value::MakeUnion(type);
    default:
      return Value();
  }
}

// A variant counts as given through its own flag or any flag dotted below it; "filters.gte" does not give
// "filters.gt".
bool VariantGiven(const Command& cmd, const UnionVariantMeta& v) {
  if (FlagChanged(cmd, v.FlagName)) return true;
  std::string prefix(v.FlagName);
  prefix += '.';
  return HasAnyFlagWithPrefix(cmd, prefix);
}

// The union's JSON gives the whole value and a variant's JSON the whole variant: beside either, a variant's field
// flag would be dropped without a word, so it is refused, naming both flags.
Error RefuseUnreadFieldFlags(const Command& cmd, const FlagMeta& row, bool unionGiven) {
  for (const UnionVariantMeta& v : row.Union->Variants) {
    if (!unionGiven && !FlagChanged(cmd, v.FlagName)) continue;
    const std::string_view whole = unionGiven ? row.FlagName : v.FlagName;
    for (const FlagMeta& field : v.Fields) {
      if (!FlagChanged(cmd, field.FlagName)) continue;
      return Errorf(
          "--%s cannot be used with --%s, whose JSON gives the whole %s; set the field in that JSON or "
          "leave out --%s",
          field.FlagName, whole, unionGiven ? "value" : "variant", whole);
    }
  }
  return {};
}

std::string JoinDiscriminatorValues(const UnionMeta& u) {
  std::string out;
  for (const UnionVariantMeta& v : u.Variants) {
    if (!out.empty()) out += ", ";
    out += v.DiscriminatorValue;
  }
  return out;
}

}  // namespace

// ---- registration ----

void annotateUnionMember(Command& cmd, std::string_view flagName, std::string_view unionFlag) {
  if (cmdline::Flag* f = OwnFlag(cmd, flagName)) f->SetAnnotation(kAnnotationUnionMember, {unionFlag});
}

void annotateUnionMembers(Command& cmd, std::span<const FlagMeta> rows, std::string_view unionFlag) {
  for (const FlagMeta& row : rows) {
    annotateUnionMember(cmd, row.FlagName, unionFlag);
    if (row.Union == nullptr) continue;
    for (const UnionVariantMeta& v : row.Union->Variants) {
      annotateUnionMember(cmd, v.FlagName, unionFlag);
      annotateUnionMembers(cmd, v.Fields, unionFlag);
    }
  }
}

void registerUnionFlags(Command& cmd, const FlagMeta& row) {
  const UnionMeta& u = *row.Union;
  if (InheritedFlag(cmd, row.FlagName) == nullptr) {
    cmd.Flags().String(row.FlagName, row.Shorthand, "", u.TypeDescription);
    if (!u.UsageHelp.empty()) {
      if (cmdline::Flag* f = OwnFlag(cmd, row.FlagName)) f->SetAnnotation(kAnnotationUsageHelp, {u.UsageHelp});
    }
  }
  for (const UnionVariantMeta& v : u.Variants) {
    if (InheritedFlag(cmd, v.FlagName) == nullptr) cmd.Flags().String(v.FlagName, "", "", v.Description);
    annotateUnionMember(cmd, v.FlagName, row.FlagName);
    if (v.CanExpand && !v.Fields.empty()) {
      RegisterFlags(cmd, v.Fields);
      annotateUnionMembers(cmd, v.Fields, row.FlagName);
    }
  }
}

// ---- building ----

void setUnionFieldValue(Value& field, Value value, bool /*optional*/) {
  // The value tree has no separate references: a plain, an optional and an optional-nullable field all hold
  // a present union directly in the slot.
  field = std::move(value);
}

void injectDiscriminator(Value& record, std::string_view key, std::string_view value) {
  if (key.empty() || record.state() != Value::State::Record || record.asRecord().type == nullptr) return;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*record.asRecord().type);
  const int idx = rt.FieldIndex(key);
  if (idx < 0) return;
  const TypeDesc* held = sdk::utils::Deref(rt.fields[static_cast<size_t>(idx)].type);
  if (held == nullptr || (held->kind != Kind::Text && held->kind != Kind::TextEnum)) return;
  record.slot(static_cast<size_t>(idx)) = Value::Text(std::string(value));
}

Value assembleUnionValue(const TypeDesc& unionType, std::string_view memberName, Value variant) {
  Value out = EmptyValueOf(unionType);
  if (unionType.kind != Kind::Union && unionType.kind != Kind::Record) return out;
  const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(unionType);
  const int idx = rt.FieldIndex(memberName);
  if (idx < 0) return out;
  if (unionType.kind == Kind::Record) {
    out.slot(static_cast<size_t>(idx)) = std::move(variant);
    return out;
  }
  // Only member slots hold a variant; the raw slot and the type label are not writable members.
  if (static_cast<size_t>(idx) >= unionType.members.size()) return out;
  sdk::utils::UnionValue& uv = out.asUnion();
  uv.member = idx;
  uv.value = std::make_shared<const Value>(std::move(variant));
  return out;
}

Error buildUnionField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  if (row.Union == nullptr) return {};
  const UnionMeta& u = *row.Union;

  auto ref = navigateToField(root, row.FieldPath);
  if (!ref) return Errorf("failed to navigate to union field for --%s: %w", row.FlagName, ref.error());
  const TypeDesc* fieldType = ref->type;
  const bool nullable = fieldType != nullptr && fieldType->kind == Kind::OptionalNullable;
  const TypeDesc* unionType = nullable ? fieldType->elem : ref->HeldType();
  const bool optional = ref->Optional();
  if (unionType == nullptr) return Errorf("failed to navigate to union field for --%s", row.FlagName);

  const bool unionGiven = FlagChanged(pass.cmd, row.FlagName);
  bool anyGiven = unionGiven;
  if (!anyGiven && u.Discriminated) {
    for (const UnionVariantMeta& v : u.Variants) {
      if (VariantGiven(pass.cmd, v)) {
        anyGiven = true;
        break;
      }
    }
  }
  if (!anyGiven) {
    // A required discriminated union is reported, with its flags, by the required-union check after the build.
    if (u.Optional || u.Discriminated) return {};
    return MakeError<MissingRequiredFlagError>(std::string(row.FlagName));
  }

  if (u.Discriminated) {
    int given = 0;
    for (const UnionVariantMeta& v : u.Variants) given += VariantGiven(pass.cmd, v) ? 1 : 0;
    if (given > 1) {
      return Errorf("multiple union variants provided for --%s; choose one of: %s", row.FlagName,
                    JoinDiscriminatorValues(u));
    }
  }
  if (Error e = RefuseUnreadFieldFlags(pass.cmd, row, unionGiven)) return e;

  // A decode error of a flag that holds a secret quotes none of its value.
  std::optional<sdk::utils::InputIsSecret> hidden;
  if (IsSecretFlag(RootType(root), row)) hidden.emplace();

  if (unionGiven) {
    const std::string text = GetStringFlag(pass.cmd, row.FlagName).first;
    // The text is parsed once, for the defaults, the decode and the key check.
    auto parsed = sdk::utils::ParseJsonFromString(text);
    if (!parsed) return Errorf("invalid value for --%s: %w", row.FlagName, parsed.error());
    BodyJSON value(std::move(*parsed));
    applyUnionDefaults(value, &u);
    // An optional-nullable field decodes as the holder, so that the bare word null gives an explicit null.
    const TypeDesc& decodeType = nullable ? *fieldType : *unionType;
    Value decoded = nullable ? Value() : EmptyValueOf(*unionType);
    if (auto r = sdk::utils::UnmarshalJsonFromNode(value.merged(), decoded, decodeType); !r) {
      return Errorf("invalid value for --%s: %w", row.FlagName, r.error());
    }
    if (!decoded.isNull()) {
      std::string label = "--";
      label += row.FlagName;
      if (Error err = pass.StrictOrWarn(verifyBodyKeys(label, value.given(), decoded, *unionType, &u))) {
        return err;
      }
    }
    setUnionFieldValue(*ref->value, std::move(decoded), optional);
    return {};
  }

  // Where the variant's keys are in the body, for the keys a variant's value would drop.
  auto unionJSONPath = [&] { return JSONPathOfField(RootType(root), row.FieldPath); };
  for (const UnionVariantMeta& v : u.Variants) {
    if (!VariantGiven(pass.cmd, v)) continue;
    auto resolved = sdk::utils::TryResolve(*unionType);
    const int idx = resolved ? (*resolved)->FieldIndex(v.FieldName) : -1;
    if (idx < 0) {
      return Errorf("variant field %q not found on union type %s", v.FieldName, sdk::utils::GoTypeName(*unionType));
    }
    const TypeDesc* variantType = sdk::utils::Deref((*resolved)->fields[static_cast<size_t>(idx)].type);

    Value record;
    if (FlagChanged(pass.cmd, v.FlagName)) {
      const std::string text = GetStringFlag(pass.cmd, v.FlagName).first;
      record = EmptyValueOf(*variantType);
      auto parsed = sdk::utils::ParseJsonFromString(text);
      if (!parsed) return Errorf("invalid value for --%s: %w", v.FlagName, parsed.error());
      if (auto r = sdk::utils::UnmarshalJsonFromNode(parsed->root(), record, *variantType); !r) {
        return Errorf("invalid value for --%s: %w", v.FlagName, r.error());
      }
      injectDiscriminator(record, u.DiscriminatorKey, v.DiscriminatorValue);
      if (Error err = pass.StrictOrWarn(
              VerifyValueKeys("--" + std::string(v.FlagName), parsed->root(), record, *variantType, unionJSONPath()))) {
        return err;
      }
    } else if (v.CanExpand) {
      record = EmptyValueOf(*variantType);
      injectDiscriminator(record, u.DiscriminatorKey, v.DiscriminatorValue);
      for (const FlagMeta& field : v.Fields) {
        if (Error err = buildFieldOnValue(pass, record, field, unionJSONPath())) return err;
      }
    } else {
      continue;
    }
    setUnionFieldValue(*ref->value, assembleUnionValue(*unionType, v.FieldName, std::move(record)), optional);
    return {};
  }
  return {};
}

}  // namespace vorn::flagutil

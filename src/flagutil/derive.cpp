// Completing a flag table from the request fields its rows point at.
#include "flagutil/derive.h"

#include <optional>

#include "base/gofmt.h"
#include "base/strings.h"
#include "flagutil/build.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/tags.h"

namespace vorn::flagutil {

namespace {

using sdk::utils::Kind;
using sdk::utils::ResolvedField;
using sdk::utils::TypeDesc;

constexpr std::string_view kRequiredMark = "[required]";
constexpr std::string_view kOptionsLead = "options: ";

// The field a dotted path names, stepping through optional and optional-nullable records; nullptr when there is
// none.
const ResolvedField* FieldAt(const TypeDesc* type, std::string_view path) {
  const ResolvedField* field = nullptr;
  while (type != nullptr) {
    type = sdk::utils::UnwrapOptional(type, sdk::utils::OptionalKinds::kOptionalAndNullable);
    if (type == nullptr || type->kind != Kind::Record) return nullptr;
    const size_t dot = path.find('.');
    const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*type);
    const int idx = rt.FieldIndex(path.substr(0, dot));
    if (idx < 0) return nullptr;
    field = &rt.fields[static_cast<size_t>(idx)];
    if (dot == std::string_view::npos) return field;
    path.remove_prefix(dot + 1);
    type = field->type;
  }
  return nullptr;
}

// A field's type seen through its pointer and nullable wrappers.
struct Shape {
  const TypeDesc* base = nullptr;
  bool nullable = false;  // an OptionalNullable wrapper: the flag takes JSON, so that null can be given
  bool nilable = false;   // the field can be absent: pointer, optional-nullable, list, map, any value
};

Shape ShapeOf(const TypeDesc* type) {
  Shape s;
  s.nilable = type->kind == Kind::Optional || type->kind == Kind::OptionalNullable || type->kind == Kind::List ||
              type->kind == Kind::Map || type->kind == Kind::Any;
  s.base = sdk::utils::UnwrapOptional(type, sdk::utils::OptionalKinds::kOptionalAndNullable, &s.nullable);
  return s;
}

FlagKind KindOf(const ResolvedField& field, bool unionRow) {
  if (unionRow) return FlagKindUnion;
  const Shape s = ShapeOf(field.type);
  if (sdk::utils::parseMultipartFormTag(field).File) {
    return s.base->kind == Kind::List ? FlagKindFileArray : FlagKindFile;
  }
  if (s.nullable) return FlagKindJSON;
  switch (s.base->kind) {
    case Kind::Text:
      return FlagKindString;
    case Kind::Bool:
      return FlagKindBool;
    case Kind::Int64:
      return FlagKindInt64;
    case Kind::Double:
      return FlagKindFloat64;
    case Kind::DateTime:
      return FlagKindDateTime;
    case Kind::Date:
      return FlagKindDate;
    case Kind::TextEnum:
      return FlagKindEnum;
    case Kind::IntEnum:
      return FlagKindIntEnum;
    case Kind::Bytes:
      return FlagKindBytes;
    case Kind::List: {
      const TypeDesc* elem = sdk::utils::Deref(s.base->elem);
      return elem->kind == Kind::Text || elem->kind == Kind::TextEnum ? FlagKindStringArray : FlagKindJSON;
    }
    default:
      return FlagKindJSON;
  }
}

// What the field decides for a row: everything a row may leave unstated.
struct FromField {
  FlagKind kind = FlagKindString;
  bool optional = false;
  bool hasDefault = false;
  std::string defaultText;
  std::span<const std::string_view> enumValues;  // text enumerations of enumeration rows
  std::string_view annotations;                  // the tag of a JSON value
  std::span<const std::string_view> helpValues;  // the values the help lists
  std::string_view fallbackHelp;
};

FromField Derive(const FlagMeta& row, const ResolvedField& field) {
  FromField d;
  const Shape s = ShapeOf(field.type);
  d.kind = KindOf(field, row.Union != nullptr || row.Kind == FlagKindUnion);
  // A union's optionality lives in its union description.
  d.optional = d.kind != FlagKindUnion && s.nilable && !row.Required;
  // A required flag has no default: it must be given. An empty default tag is a default as the codec reads it
  // (the empty text), so the flag fills its field with it and the usage states it.
  if (d.kind != FlagKindUnion && !row.Required && field.info.hasDefault) {
    d.hasDefault = true;
    d.defaultText = field.info.defaultText;
  }
  if ((d.kind == FlagKindEnum) && s.base->kind == Kind::TextEnum) d.enumValues = s.base->values;
  if (d.kind == FlagKindJSON) d.annotations = field.tag;
  if (s.base->kind == Kind::TextEnum) d.helpValues = s.base->values;
  d.fallbackHelp = FallbackHelp(*field.type);
  return d;
}

bool ParseBoolText(std::string_view text) { return text == "true"; }

// The help of a row: its own text, the allowed values and the required mark, or the fallback of its type.
std::string ComposeHelp(const FlagMeta& row, std::span<const std::string_view> helpValues, const FromField& d) {
  std::string help(row.Description);
  if (!helpValues.empty() && help.find(kOptionsLead) == std::string::npos) {
    const std::string values = Join(helpValues, ", ");
    help = help.empty() ? std::string(kOptionsLead) + values : help + " (" + std::string(kOptionsLead) + values + ")";
  }
  if (row.Required) {
    if (!help.ends_with(kRequiredMark)) help = help.empty() ? std::string(kRequiredMark) : help + " [required]";
  } else if (help.empty()) {
    help = d.fallbackHelp;
  }
  return help;
}

}  // namespace

std::string BodyPointer(const sdk::utils::OperationDesc& op, std::string_view fieldPath) {
  if (op.Body == nullptr || op.Body->SerializationMethod != "json" || op.RequestType == nullptr) return {};
  const TypeDesc* type = op.RequestType;
  if (op.Body->Field != "Request") {
    const ResolvedField* body = FieldAt(type, op.Body->Field);
    if (body == nullptr || !fieldPath.starts_with(op.Body->Field) || fieldPath.size() <= op.Body->Field.size() ||
        fieldPath[op.Body->Field.size()] != '.') {
      return {};
    }
    fieldPath.remove_prefix(op.Body->Field.size() + 1);
    type = body->type;
  }
  std::string pointer;
  while (!fieldPath.empty()) {
    const size_t dot = fieldPath.find('.');
    const ResolvedField* field = FieldAt(type, fieldPath.substr(0, dot));
    if (field == nullptr || field->info.json.skip) return {};
    pointer += '/';
    pointer += field->info.json.key;
    if (dot == std::string_view::npos) break;
    fieldPath.remove_prefix(dot + 1);
    type = field->type;
  }
  return pointer;
}

std::string_view FallbackHelp(const TypeDesc& fieldType) {
  const Shape s = ShapeOf(&fieldType);
  switch (s.base->kind) {
    case Kind::Text:
    case Kind::TextEnum:
      return "string value";
    case Kind::Int64:
    case Kind::IntEnum:
      return "integer value";
    case Kind::Double:
      return "number value";
    case Kind::Bool:
      return "boolean flag";
    case Kind::List:
      return "list of values";
    case Kind::Record:
      return "JSON object";
    case Kind::Map:
      return "value";
    case Kind::Any:
      return s.nullable ? "value" : "Arbitrary JSON value.";
    case Kind::DateTime:
    case Kind::Date:
      return "date/time value";
    case Kind::Bytes:
      return "binary data (file:<path> or b64:<base64>)";
    default:
      return "value";
  }
}

struct Deriver {
  DerivedTable& out;
  const sdk::utils::OperationDesc* op = nullptr;

  std::string_view Keep(std::string text) { return out.texts_.emplace_back(std::move(text)); }

  FlagMeta Row(const FlagMeta& row, const TypeDesc* record) {
    FlagMeta r = row;
    const ResolvedField* field = record != nullptr ? FieldAt(record, row.FieldPath) : nullptr;
    if (field == nullptr) return r;
    const FromField d = Derive(row, *field);
    if (r.Kind == FlagKindString) r.Kind = d.kind;
    if (!r.Optional) r.Optional = d.optional;
    if (!r.HasDefault && d.hasDefault) {
      r.HasDefault = true;
      switch (r.Kind) {
        case FlagKindBool:
          r.DefaultBool = ParseBoolText(d.defaultText);
          break;
        case FlagKindInt64:
          r.DefaultInt = ParseIntBase0(d.defaultText).value_or(0);
          break;
        case FlagKindFloat64:
          r.DefaultFloat = ParseFloat(d.defaultText).value_or(0);
          break;
        default:
          r.DefaultStr = Keep(d.defaultText);
      }
    }
    if (r.EnumValues.empty()) r.EnumValues = d.enumValues;
    if (r.Annotations.empty()) r.Annotations = d.annotations;
    if (r.HelpValues.empty()) r.HelpValues = d.helpValues;
    FlagMeta own = row;
    if (own.Description.empty() && op != nullptr && record == op->RequestType) {
      if (const sdk::utils::BodyProperty* p =
              sdk::utils::FindBodyProperty(op->OperationID, BodyPointer(*op, row.FieldPath))) {
        own.Description = p->Description;
      }
    }
    r.Description = Keep(ComposeHelp(own, r.HelpValues, d));
    if (r.Union != nullptr) r.Union = Union(*r.Union, *field);
    r.Secret = r.Secret || IsSecretFlag(record, row);
    r.Credential = r.Credential || row.Secret || FillsSecretField(record, row);
    return r;
  }

  // A private copy of a union's description whose variant rows are completed against their variant records.
  const UnionMeta* Union(const UnionMeta& u, const ResolvedField& field) {
    const TypeDesc* unionType = ShapeOf(field.type).base;
    if (unionType->kind != Kind::Union || u.Variants.empty()) return &u;
    const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*unionType);
    std::vector<UnionVariantMeta>& variants = out.variants_.emplace_back(u.Variants.begin(), u.Variants.end());
    for (UnionVariantMeta& v : variants) {
      const int idx = rt.FieldIndex(v.FieldName);
      if (idx < 0 || v.Fields.empty()) continue;
      const TypeDesc* variantType = sdk::utils::Deref(rt.fields[static_cast<size_t>(idx)].type);
      std::vector<FlagMeta>& rows = out.variantRows_.emplace_back();
      for (const FlagMeta& row : v.Fields) rows.push_back(Row(row, variantType));
      v.Fields = rows;
    }
    UnionMeta& copy = out.unions_.emplace_back(u);
    copy.Variants = variants;
    return &copy;
  }
};

std::shared_ptr<const DerivedTable> DeriveFlagTable(const TypeDesc* requestType, std::span<const FlagMeta> rows,
                                                    const sdk::utils::OperationDesc* op) {
  auto table = std::make_shared<DerivedTable>();
  Deriver d{*table, op};
  table->rows_.reserve(rows.size());
  for (const FlagMeta& row : rows) table->rows_.push_back(d.Row(row, requestType));
  return table;
}

namespace {

void CompareRow(const FlagMeta& row, const TypeDesc* record, std::vector<std::string>& out) {
  const ResolvedField* field = record != nullptr ? FieldAt(record, row.FieldPath) : nullptr;
  if (field == nullptr) {
    out.push_back(Format("--%s: no field %s", row.FlagName, row.FieldPath));
    return;
  }
  const FromField d = Derive(row, *field);
  const std::string where = "--" + std::string(row.FlagName);
  if (row.Kind != FlagKindString && row.Kind != d.kind) {
    out.push_back(
        Format("%s: kind %d, the field says %d", where, static_cast<int>(row.Kind), static_cast<int>(d.kind)));
  }
  if (row.Optional && !d.optional) out.push_back(where + ": optional, the field is not");
  if (row.HasDefault && !d.hasDefault) {
    out.push_back(where + ": a default, the field has none");
  } else if (row.HasDefault) {
    // The default sits in the member of the row's kind, the field's kind where the row leaves it.
    const FlagKind kind = row.Kind != FlagKindString ? row.Kind : d.kind;
    std::string stated;
    switch (kind) {
      case FlagKindBool:
        stated = row.DefaultBool ? "true" : "false";
        break;
      case FlagKindInt64:
        stated = std::to_string(row.DefaultInt);
        break;
      case FlagKindFloat64:
        stated = FormatFloat(row.DefaultFloat, 'g', -1);
        break;
      default:
        stated = row.DefaultStr;
    }
    const bool same =
        kind == FlagKindFloat64 ? ParseFloat(d.defaultText).value_or(-1) == row.DefaultFloat : stated == d.defaultText;
    if (!same) out.push_back(Format("%s: default %s, the field says %s", where, stated, d.defaultText));
  }
  if (!row.EnumValues.empty() &&
      !std::equal(row.EnumValues.begin(), row.EnumValues.end(), d.enumValues.begin(), d.enumValues.end())) {
    out.push_back(
        Format("%s: values %s, the field says %s", where, Join(row.EnumValues, ", "), Join(d.enumValues, ", ")));
  }
  if (!row.Annotations.empty() && row.Annotations != d.annotations) {
    out.push_back(Format("%s: tag %s, the field says %s", where, row.Annotations, d.annotations));
  }
  if (row.Union != nullptr) {
    const TypeDesc* unionType = ShapeOf(field->type).base;
    if (unionType->kind != Kind::Union) return;
    const sdk::utils::ResolvedType& rt = sdk::utils::Resolve(*unionType);
    for (const UnionVariantMeta& v : row.Union->Variants) {
      const int idx = rt.FieldIndex(v.FieldName);
      if (idx < 0) {
        out.push_back(Format("%s: no variant %s", where, v.FieldName));
        continue;
      }
      const TypeDesc* variantType = sdk::utils::Deref(rt.fields[static_cast<size_t>(idx)].type);
      for (const FlagMeta& f : v.Fields) CompareRow(f, variantType, out);
    }
  }
}

}  // namespace

std::vector<std::string> FlagDisagreements(const TypeDesc* requestType, std::span<const FlagMeta> rows) {
  std::vector<std::string> out;
  for (const FlagMeta& row : rows) CompareRow(row, requestType, out);
  return out;
}

}  // namespace vorn::flagutil

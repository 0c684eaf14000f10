// The request builder, one pass for the request to send and for the check before prompts: body first, then one
// builder per flag row (a union field from its union, variant or field flags), then the required-union check; the
// kind rules and validators of the builders; the dotted field-path walker they all write through.
#include "flagutil/build.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/base64.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/shellquote.h"
#include "base/strings.h"
#include "base/timeval.h"
#include "base/utf8.h"
#include "flagutil/body.h"
#include "flagutil/flags.h"
#include "flagutil/keys.h"
#include "json/json.h"
#include "sdk/optionalnullable/optionalnullable.h"
#include "sdk/types/date.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/secretmarks.h"
#include "sdk/utils/tags.h"
#include "settings/globalflags.h"

namespace vorn::flagutil {

namespace utils = sdk::utils;
using cmdline::Command;
using utils::Kind;
using utils::List;
using utils::TypeDesc;
using utils::Value;
using State = utils::Value::State;

namespace {

std::vector<std::string_view> SplitOn(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The kind names a path-walk error shows for a value that is not a record.
std::string_view WalkKindName(const TypeDesc* t) {
  switch (t->kind) {
    case Kind::Text:
    case Kind::TextEnum:
      return "string";
    case Kind::Bool:
      return "bool";
    case Kind::Int64:
    case Kind::IntEnum:
      return "int64";
    case Kind::Double:
      return "float64";
    case Kind::List:
    case Kind::Bytes:
    case Kind::RawJSON:
      return "slice";
    case Kind::Map:
    case Kind::OptionalNullable:
      return "map";
    case Kind::Any:
    case Kind::ByteStream:
    case Kind::EventStream:
      return "interface";
    case Kind::Optional:
      return "ptr";
    default:
      return "struct";
  }
}

const TypeDesc& ListTypeOf(const TypeDesc& elem) { return *utils::WrapperType(Kind::List, &elem); }

// Converts a value of type from to type to, keeping its representation; nullopt when it does not convert.
std::optional<Value> Convert(const Value& v, const TypeDesc& from, const TypeDesc& to) {
  auto isText = [](Kind k) { return k == Kind::Text || k == Kind::TextEnum; };
  auto isNumber = [](Kind k) { return k == Kind::Int64 || k == Kind::IntEnum || k == Kind::Double; };
  if (isText(from.kind) && isText(to.kind)) return v;
  if (from.kind == Kind::Bytes && to.kind == Kind::Bytes) return v;
  if (from.kind == Kind::Bool && to.kind == Kind::Bool) return v;
  if (from.kind == to.kind && (from.kind == Kind::DateTime || from.kind == Kind::Date)) return v;
  if (isNumber(from.kind) && isNumber(to.kind)) {
    if (to.kind == Kind::Double) return v.state() == State::Int ? Value::Double(static_cast<double>(v.asInt())) : v;
    if (v.state() == State::Double) return Value::Int(static_cast<int64_t>(v.asDouble()));
    return v;
  }
  return std::nullopt;
}

// The walk shared by setFieldByPath and navigateToField: the field named by the last name of the path.
Result<FieldRef> Walk(Value& root, std::string_view path) {
  Value* cur = &root;
  const TypeDesc* curType = RootType(root);
  if (curType == nullptr) return Fail(Errorf("expected struct at %q in path %q, got %s", path, path, "invalid"));
  std::vector<std::string_view> names = SplitOn(path, '.');
  for (size_t i = 0; i < names.size(); ++i) {
    std::string_view name = names[i];
    if (const TypeDesc* held = utils::Deref(curType); held != curType) {
      curType = held;
      if (cur->absent()) *cur = sdk::optionalnullable::ZeroOf(*curType);
    }
    if (curType->kind != Kind::Record) {
      return Fail(Errorf("expected struct at %q in path %q, got %s", name, path, WalkKindName(curType)));
    }
    if (cur->absent()) *cur = Value::MakeRecord(*curType);
    const utils::ResolvedType& rt = utils::Resolve(*curType);
    int idx = rt.FieldIndex(name);
    if (idx < 0) {
      return Fail(Errorf("field %q not found at path %q (target type: %s)", name, path, utils::GoTypeName(*curType)));
    }
    const utils::ResolvedField& f = rt.fields[static_cast<size_t>(idx)];
    Value& slot = cur->slot(static_cast<size_t>(idx));
    if (i + 1 == names.size()) return FieldRef{&slot, f.type, f.tag, f.name};
    cur = &slot;
    curType = f.type;
  }
  return Fail(Errorf("field %q not found at path %q (target type: %s)", path, path, utils::GoTypeName(*curType)));
}

bool ShouldWrite(const FlagMeta& row, bool given) {
  return (!row.Optional || given || row.HasDefault) && (given || row.Required || row.HasDefault);
}

Error Missing(const FlagMeta& row) { return MakeError<MissingRequiredFlagError>(std::string(row.FlagName)); }

std::string BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return ".";
  if (path == "/") return "/";
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A new file record of type t (the held type of a file field) with Content and FileName filled.
Value FileRecord(const TypeDesc& t, Value content, std::string fileName) {
  const TypeDesc* rt = utils::Deref(&t);
  Value rec = Value::MakeRecord(*rt);
  const utils::ResolvedType& r = utils::Resolve(*rt);
  if (int i = r.FieldIndex("Content"); i >= 0) rec.slot(static_cast<size_t>(i)) = std::move(content);
  if (int i = r.FieldIndex("FileName"); i >= 0) rec.slot(static_cast<size_t>(i)) = Value::Text(std::move(fileName));
  return rec;
}

bool TagSaysString(std::string_view tag, std::string_view key) {
  std::optional<std::string> v = utils::LookupTag(tag, key);
  return v && *v == "string";
}

// The declared field a row's path names below type t; none when the path does not lead to one.
const utils::ResolvedField* FieldAtPath(const TypeDesc* t, std::string_view path) {
  const utils::ResolvedField* found = nullptr;
  for (std::string_view name : SplitOn(path, '.')) {
    t = found != nullptr ? found->type : t;
    t = utils::UnwrapOptional(t, utils::OptionalKinds::kOptionalAndNullable);
    if (t == nullptr || t->kind != Kind::Record) return nullptr;
    const utils::ResolvedType& rt = utils::Resolve(*t);
    const int idx = rt.FieldIndex(name);
    if (idx < 0) return nullptr;
    found = &rt.fields[static_cast<size_t>(idx)];
  }
  return found;
}

// A JSON text the shell passes on unchanged: the text JSON-quoted, inside single quotes.
std::string ShellQuotedJSONText(std::string_view text) {
  std::string json;
  json::AppendString(json, text, json::WriteOptions{.escapeHTML = false});
  return ShellQuoted(json);
}

// The error of a JSON-valued text flag whose value does not decode. A value that is no JSON text at all was most
// likely meant as the text itself: the hint shows how to write it (a secret only by a placeholder).
Error JSONTextFlagError(const FlagMeta& row, const TypeDesc* held, std::string_view text, bool secret, Error err) {
  Error out = Errorf("invalid value for --%s: %w", row.FlagName, err);
  const TypeDesc* t = utils::UnwrapOptional(held, utils::OptionalKinds::kOptionalAndNullable);
  if (t == nullptr || t->kind != Kind::Text || TrimSpace(text).starts_with('"')) return out;
  const std::string example = ShellQuotedJSONText(secret ? std::string_view("<value>") : text);
  return MakeError<FlagHintError>(out,
                                  Format("--%s takes a JSON value; a plain text is written %s", row.FlagName, example));
}

}  // namespace

const TypeDesc* RootType(const Value& root) {
  if (root.state() == State::Record) return root.asRecord().type;
  if (root.state() == State::Union) return root.asUnion().type;
  return nullptr;
}

bool IsSecretFlag(const TypeDesc* rootType, const FlagMeta& row) {
  if (row.Secret || row.FlagName == settings::flag::kBearerAuth || IsSecretMemberName(row.FlagName)) return true;
  return FillsSecretField(rootType, row);
}

bool FillsSecretField(const TypeDesc* rootType, const FlagMeta& row) {
  const utils::ResolvedField* f = rootType != nullptr ? FieldAtPath(rootType, row.FieldPath) : nullptr;
  return f != nullptr && f->desc != nullptr && (f->desc->Marks & utils::kSecretField) != 0;
}

bool FieldRef::Optional() const { return type != nullptr && type->kind == Kind::Optional; }

const TypeDesc* FieldRef::HeldType() const { return Optional() ? type->elem : type; }

// ---- path walker ----

Result<FieldRef> navigateToField(Value& root, std::string_view path) { return Walk(root, path); }

Error setFieldByPath(Value& root, std::string_view path, const TypeDesc& valueType, Value value) {
  auto ref = Walk(root, path);
  if (!ref) return ref.error();
  const TypeDesc* target = ref->HeldType();
  if (target->kind == Kind::List && valueType.kind == Kind::List && value.state() == State::List) {
    List converted;
    for (const Value& item : value.asList()) {
      auto c = Convert(item, *valueType.elem, *target->elem);
      if (!c) {
        return Errorf("cannot convert slice element %s to %s for field %q at path %q",
                      utils::GoTypeName(*valueType.elem), utils::GoTypeName(*target->elem), ref->name, path);
      }
      converted.push_back(std::move(*c));
    }
    *ref->value = Value::MakeList(std::move(converted));
    return {};
  }
  auto c = Convert(value, valueType, *target);
  if (!c) {
    return Errorf("cannot convert %s to %s for field %q at path %q", utils::GoTypeName(valueType),
                  utils::GoTypeName(*target), ref->name, path);
  }
  *ref->value = std::move(*c);
  return {};
}

Error unmarshalIntoField(const FieldRef& field, const json::Node& input, const utils::DecodeOptions& options) {
  // An optional field gets a new value of its held type to decode into, present whatever the input says: null
  // then leaves it empty rather than absent, so a body given as null is still sent (as an empty object).
  Value fresh = field.Optional() ? sdk::optionalnullable::ZeroOf(*field.HeldType()) : Value();
  if (auto r = utils::UnmarshalJSONNode(input, fresh, *field.HeldType(), {}, true, {}, options); !r) return r.error();
  *field.value = std::move(fresh);
  return {};
}

// ---- validators ----

Error validateStringLength(const FlagMeta& row, std::string_view value, bool given, bool secret) {
  if (!given || row.MinLength <= 0) return {};
  if (value.empty()) {
    return Errorf(
        "invalid value for --%s: empty (the schema requires at least %d character(s)); omit the flag to leave the "
        "field unset",
        row.FlagName, row.MinLength);
  }
  if (static_cast<int64_t>(utf8::RuneCount(value)) < row.MinLength) {
    // A secret's value is never shown: a marker stands where the value would.
    if (secret) {
      return Errorf("invalid value for --%s: %q is shorter than the minimum length %d", row.FlagName, "[REDACTED]",
                    row.MinLength);
    }
    return Errorf("invalid value for --%s: %q is shorter than the minimum length %d", row.FlagName, value,
                  row.MinLength);
  }
  return {};
}

Error validateFiniteNumber(const FlagMeta& row, double value, bool given) {
  if (!given || std::isfinite(value)) return {};
  std::string text = std::isnan(value) ? "NaN" : value > 0 ? "+Inf" : "-Inf";
  return Errorf("invalid value for --%s: %s is not a finite number", row.FlagName, text);
}

Error validateNumericBounds(const FlagMeta& row, double value, bool given) {
  if (!given) return {};
  if (row.HasMinimum && value < row.Minimum) {
    return Errorf("invalid value for --%s: %s is below the minimum %s", row.FlagName, FormatFloatF(value),
                  FormatFloatF(row.Minimum));
  }
  if (row.HasMaximum && value > row.Maximum) {
    return Errorf("invalid value for --%s: %s is above the maximum %s", row.FlagName, FormatFloatF(value),
                  FormatFloatF(row.Maximum));
  }
  return {};
}

namespace {

// -1, 0 or 1 as v is below, equal to or above the finite bound d, compared exactly: an integer beyond 2^53 is
// never rounded to a neighbour first.
int CompareExact(int64_t v, double d) {
  constexpr double kTwo63 = 9223372036854775808.0;
  if (d >= kTwo63) return -1;
  if (d < -kTwo63) return 1;
  const double whole = std::trunc(d);
  const auto w = static_cast<int64_t>(whole);
  if (v != w) return v < w ? -1 : 1;
  const double frac = d - whole;
  return frac > 0 ? -1 : frac < 0 ? 1 : 0;
}

}  // namespace

Error validateNumericBounds(const FlagMeta& row, int64_t value, bool given) {
  if (!given) return {};
  if (row.HasMinimum && CompareExact(value, row.Minimum) < 0) {
    return Errorf("invalid value for --%s: %d is below the minimum %s", row.FlagName, value, FormatFloatF(row.Minimum));
  }
  if (row.HasMaximum && CompareExact(value, row.Maximum) > 0) {
    return Errorf("invalid value for --%s: %d is above the maximum %s", row.FlagName, value, FormatFloatF(row.Maximum));
  }
  return {};
}

Error validateEnumValue(const FlagMeta& row, std::string_view value, bool given, bool secret) {
  if (row.EnumValues.empty() || (value.empty() && !given)) return {};
  std::string options = Join(row.EnumValues, ", ");
  if (value.empty()) {
    return Errorf("invalid value for --%s: empty; valid options: %s (omit the flag to leave the field unset)",
                  row.FlagName, options);
  }
  for (std::string_view v : row.EnumValues) {
    if (v == value) return {};
  }
  if (secret)
    return Errorf("invalid value for --%s: the value is not one of the valid options: %s", row.FlagName, options);
  return Errorf("invalid value for --%s: %q; valid options: %s", row.FlagName, value, options);
}

// ---- builders ----

Error buildStringField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  const bool secret = IsSecretFlag(RootType(root), row);
  if (Error e = pass.StrictOrWarn(validateStringLength(row, text, given, secret))) return e;
  if (row.Required && !given) return Missing(row);
  if (!ShouldWrite(row, given)) return {};
  return setFieldByPath(root, row.FieldPath, utils::kText, Value::Text(std::move(text)));
}

Error buildBoolField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [value, given] = pass.inputs.Bool(row);
  if (row.Required && !given) return Missing(row);
  if (!ShouldWrite(row, given)) return {};
  return setFieldByPath(root, row.FieldPath, utils::kBool, Value::Bool(value));
}

Error buildInt64Field(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [value, given] = pass.inputs.Int64(row);
  if (row.Required && !given) return Missing(row);
  if (Error e = validateFiniteNumber(row, static_cast<double>(value), given)) return e;
  if (Error e = pass.StrictOrWarn(validateNumericBounds(row, value, given))) return e;
  if (!ShouldWrite(row, given)) return {};
  return setFieldByPath(root, row.FieldPath, utils::kInt64, Value::Int(value));
}

Error buildFloat64Field(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [value, given] = pass.inputs.Float64(row);
  if (row.Required && !given) return Missing(row);
  if (Error e = validateFiniteNumber(row, value, given)) return e;
  if (Error e = pass.StrictOrWarn(validateNumericBounds(row, value, given))) return e;
  if (!ShouldWrite(row, given)) return {};
  return setFieldByPath(root, row.FieldPath, utils::kDouble, Value::Double(value));
}

Error buildStringArrayField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [values, given] = pass.inputs.List(row);
  if (row.Required && values.empty()) return Missing(row);
  if (!given) return {};
  List items;
  for (std::string& v : values) items.push_back(Value::Text(std::move(v)));
  return setFieldByPath(root, row.FieldPath, ListTypeOf(utils::kText), Value::MakeList(std::move(items)));
}

Error buildDateTimeField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  if (row.Required && text.empty()) return Missing(row);
  if (!ShouldWrite(row, given) || text.empty()) return {};
  auto t = ParseRFC3339(text);
  if (!t) {
    if (IsSecretFlag(RootType(root), row)) {
      return Errorf("invalid value for --%s: expected RFC3339 format (e.g., 2024-01-15T10:30:00Z)", row.FlagName);
    }
    return Errorf("invalid value for --%s: expected RFC3339 format (e.g., 2024-01-15T10:30:00Z), got %q", row.FlagName,
                  text);
  }
  if (auto ref = navigateToField(root, row.FieldPath); ref && ref->HeldType()->kind == Kind::DateTime) {
    *ref->value = Value::Time(*t);
    return {};
  }
  return setFieldByPath(root, row.FieldPath, utils::kText, Value::Text(std::move(text)));
}

Error buildDateField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  if (row.Required && text.empty()) return Missing(row);
  if (!ShouldWrite(row, given) || text.empty()) return {};
  auto d = sdk::types::Date::Parse(text);
  if (!d) {
    if (IsSecretFlag(RootType(root), row)) {
      return Errorf("invalid value for --%s: expected date format (e.g., 2024-01-15)", row.FlagName);
    }
    return Errorf("invalid value for --%s: expected date format (e.g., 2024-01-15), got %q", row.FlagName, text);
  }
  if (auto ref = navigateToField(root, row.FieldPath); ref && ref->HeldType()->kind == Kind::Date) {
    *ref->value = d->ToValue();
    return {};
  }
  return setFieldByPath(root, row.FieldPath, utils::kText, Value::Text(std::move(text)));
}

Error buildEnumField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  if (Error e = validateEnumValue(row, text, given, IsSecretFlag(RootType(root), row))) return e;
  if (row.Required && !given) return Missing(row);
  if (!ShouldWrite(row, given)) return {};
  return setFieldByPath(root, row.FieldPath, utils::kText, Value::Text(std::move(text)));
}

Error buildIntEnumField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  if (Error e = validateEnumValue(row, text, given, IsSecretFlag(RootType(root), row))) return e;
  if (row.Required && text.empty()) return Missing(row);
  if (!ShouldWrite(row, given) || text.empty()) return {};
  int64_t value = 0;
  bool ok = !text.empty();
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  ok = ok && i < text.size();
  for (; ok && i < text.size(); ++i) ok = text[i] >= '0' && text[i] <= '9';
  if (ok) {
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    ok = errno != ERANGE;
    value = parsed;
  }
  if (!ok)
    return Errorf("expected integer enum value for --%s: valid values: %s", row.FlagName, Join(row.EnumValues, ", "));
  return setFieldByPath(root, row.FieldPath, utils::kInt64, Value::Int(value));
}

Error buildJSONField(const BuildPass& pass, Value& root, const FlagMeta& row, std::string_view rootJSONPath) {
  auto [text, given] = pass.inputs.Text(row);
  if (row.Required && text.empty()) return Missing(row);
  if (!(!row.Optional || given) || text.empty()) return {};
  auto ref = navigateToField(root, row.FieldPath);
  if (!ref) return Errorf("failed to navigate to field for --%s: %w", row.FlagName, ref.error());
  const TypeDesc* type = ref->type;
  if (text == "null") {
    switch (type->kind) {
      case Kind::OptionalNullable:
        *ref->value = Value::Null();
        return {};
      case Kind::Record:
      case Kind::Union:
      case Kind::Date:
      case Kind::DateTime:
      case Kind::RawJSON: {
        // Types with JSON decoding of their own decide what null means for them.
        Value fresh;
        if (auto r = utils::UnmarshalJSON("null", fresh, *type, {}, true, {}, pass.Decoding()); !r) {
          return Errorf("invalid value for --%s: %w", row.FlagName, r.error());
        }
        *ref->value = std::move(fresh);
        return {};
      }
      case Kind::Optional:
      case Kind::Any:
        *ref->value = Value();
        return {};
      default:
        break;
    }
  }
  const TypeDesc* held = ref->HeldType();
  if (held->kind != Kind::Any) {
    std::string input = text;
    if ((TagSaysString(row.Annotations, "bigint") || TagSaysString(row.Annotations, "decimal")) &&
        !(input.starts_with('"') || input.starts_with('[') || input.starts_with('{'))) {
      input = "\"" + input + "\"";
    }
    Value fresh;
    const bool secret = IsSecretFlag(RootType(root), row);
    auto parsed = utils::ParseJsonFromString(input);
    if (!parsed) return JSONTextFlagError(row, held, text, secret, parsed.error());
    // A decode error of a flag that holds a secret quotes none of its value.
    if (auto r = utils::UnmarshalJsonFromNode(parsed->root(), fresh, *held, row.Annotations, pass.Decoding(secret));
        !r) {
      return JSONTextFlagError(row, held, text, secret, r.error());
    }
    // A key the value's records do not take would vanish from the request without a word.
    Error dropped = VerifyValueKeys("--" + std::string(row.FlagName), parsed->root(), fresh, *held,
                                    JSONPathOfField(RootType(root), row.FieldPath, rootJSONPath));
    *ref->value = std::move(fresh);
    return pass.StrictOrWarn(std::move(dropped));
  }
  Value any;
  if (auto r = utils::UnmarshalJSON(text, any, utils::kAny, {}, true, {}, pass.Decoding()); !r) {
    *ref->value = Value::Text(text);
  } else if (any.isNull() || any.absent()) {
    *ref->value = Value();
  } else {
    *ref->value = std::move(any);
  }
  return {};
}

Error buildFileField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [path, given] = pass.inputs.Text(row);
  bool present = given && !path.empty();
  if (row.Required && !present) return Missing(row);
  if (!present) return {};
  auto data = ReadFileContent(path, pass.env.opened);
  if (!data) return WithCLIValidation(Errorf("failed to read file for --%s: %w", row.FlagName, data.error()));
  auto ref = navigateToField(root, row.FieldPath);
  if (!ref) return Errorf("failed to navigate to field for --%s: %w", row.FlagName, ref.error());
  *ref->value = FileRecord(*ref->HeldType(), std::move(*data), BaseName(path));
  return {};
}

Error buildFileArrayField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  bool present = given && !text.empty();
  if (row.Required && !present) return Missing(row);
  if (!present) return {};
  auto ref = navigateToField(root, row.FieldPath);
  if (!ref) return Errorf("failed to navigate to field for --%s: %w", row.FlagName, ref.error());
  const TypeDesc* list = ref->HeldType();
  if (list->kind != Kind::List) return Errorf("field %s is not a slice type for --%s", row.FieldPath, row.FlagName);
  List files;
  for (const auto& [path, name] : SplitFileArray(text)) {
    auto data = ReadFileContent(std::string(path), pass.env.opened);
    if (!data) {
      return WithCLIValidation(Errorf("failed to read file %q for --%s: %w", path, row.FlagName, data.error()));
    }
    files.push_back(FileRecord(*list->elem, std::move(*data), name.empty() ? BaseName(path) : std::string(name)));
  }
  *ref->value = Value::MakeList(std::move(files));
  return {};
}

namespace {

// The field's tag makes it a request body of a media type other than JSON, a form or multipart: its bytes are sent
// as they are.
bool IsRawBodyTag(std::string_view tag) {
  std::optional<utils::requestTag> body = utils::getRequestTag(tag);
  return body && !utils::IsJSONMediaType(body->MediaType) && !utils::IsMultipartMediaType(body->MediaType) &&
         !utils::IsFormMediaType(body->MediaType);
}

}  // namespace

Error buildBytesField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  auto [text, given] = pass.inputs.Text(row);
  if (row.Required && text.empty()) return Missing(row);
  if (!ShouldWrite(row, given) || text.empty()) return {};
  std::string bytes;
  std::string_view t = text;
  if (t.starts_with("file:")) {
    const std::string path(t.substr(5));
    // A file that is itself a raw request body goes out from disk as the request is sent, so an upload never holds
    // it whole; a bytes member of a JSON body is encoded as text and read now.
    auto ref = navigateToField(root, row.FieldPath);
    if (ref && ref->HeldType()->kind == Kind::Bytes && IsRawBodyTag(ref->tag)) {
      auto data = ReadFileContent(path, pass.env.opened);
      if (!data) return WithCLIValidation(Errorf("failed to read file for --%s: %w", row.FlagName, data.error()));
      *ref->value = std::move(*data);
      return {};
    }
    auto data = ReadWholeFile(path, pass.env.opened);
    if (!data) return WithCLIValidation(Errorf("failed to read file for --%s: %w", row.FlagName, data.error()));
    bytes = std::move(*data);
  } else if (t.starts_with("b64:")) {
    std::string_view encoded = t.substr(4);
    Error last;
    bool ok = false;
    for (base64::Encoding enc : {base64::kStd, base64::kRawStd, base64::kURL, base64::kRawURL}) {
      auto d = base64::Decode(encoded, enc);
      if (d) {
        bytes = std::move(*d);
        ok = true;
        break;
      }
      last = d.error();
    }
    if (!ok) return Errorf("invalid base64 for --%s: %w", row.FlagName, last);
  } else {
    bytes = std::move(text);
  }
  return setFieldByPath(root, row.FieldPath, utils::kBytes, Value::Text(std::move(bytes)));
}

Error buildFieldOnValue(const BuildPass& pass, Value& root, const FlagMeta& row, std::string_view rootJSONPath) {
  switch (row.Kind) {
    case FlagKindString:
      return buildStringField(pass, root, row);
    case FlagKindBool:
      return buildBoolField(pass, root, row);
    case FlagKindInt64:
      return buildInt64Field(pass, root, row);
    case FlagKindFloat64:
      return buildFloat64Field(pass, root, row);
    case FlagKindStringArray:
      return buildStringArrayField(pass, root, row);
    case FlagKindDateTime:
      return buildDateTimeField(pass, root, row);
    case FlagKindDate:
      return buildDateField(pass, root, row);
    case FlagKindEnum:
      return buildEnumField(pass, root, row);
    case FlagKindIntEnum:
      return buildIntEnumField(pass, root, row);
    case FlagKindJSON:
      return buildJSONField(pass, root, row, rootJSONPath);
    case FlagKindFile:
      return buildFileField(pass, root, row);
    case FlagKindFileArray:
      return buildFileArrayField(pass, root, row);
    case FlagKindBytes:
      return buildBytesField(pass, root, row);
    default:
      return {};
  }
}

// ---- union fields ----

namespace {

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
bool VariantGiven(const CallInputs& inputs, const UnionVariantMeta& v) {
  if (inputs.Given(v.FlagName)) return true;
  std::string prefix(v.FlagName);
  prefix += '.';
  return inputs.AnyGivenWithPrefix(prefix);
}

// The union's JSON gives the whole value and a variant's JSON the whole variant: beside the union's JSON, a
// variant's JSON or field flag, and beside a variant's JSON, one of its field flags, would be dropped without a
// word, so it is refused, naming both flags.
Error RefuseUnreadFlags(const CallInputs& inputs, const FlagMeta& row, bool unionGiven) {
  for (const UnionVariantMeta& v : row.Union->Variants) {
    const bool variantJSONGiven = inputs.Given(v.FlagName);
    if (unionGiven && variantJSONGiven) {
      return Errorf(
          "--%s cannot be used with --%s, whose JSON gives the whole value; set the variant in that JSON or "
          "leave out --%s",
          v.FlagName, row.FlagName, row.FlagName);
    }
    if (!unionGiven && !variantJSONGiven) continue;
    const std::string_view whole = unionGiven ? row.FlagName : v.FlagName;
    for (const FlagMeta& field : v.Fields) {
      if (!inputs.Given(field.FlagName)) continue;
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

namespace {

// The union field a row builds, as the build finds it in the request.
struct UnionTarget {
  Value* field = nullptr;
  const TypeDesc* fieldType = nullptr;
  const TypeDesc* unionType = nullptr;  // the union itself, whatever holds it
  bool nullable = false;                // an optional-nullable field
  bool optional = false;                // an optional field
};

// Whether any flag of the union was given: its own, or for a discriminated union a variant's.
bool UnionGiven(const CallInputs& inputs, const UnionMeta& u, bool unionGiven) {
  if (unionGiven) return true;
  if (!u.Discriminated) return false;
  for (const UnionVariantMeta& v : u.Variants) {
    if (VariantGiven(inputs, v)) return true;
  }
  return false;
}

// A null given where the field cannot hold one: no member of a union (nor a variant's record) is null, and decoding
// it into one would send a value nobody gave (false, "", an empty record).
Error RefuseNull(std::string_view flagName) {
  return Errorf("invalid value for --%s: null is no value of this field (it is not nullable); leave the flag out to "
                "send none",
                flagName);
}

// The union from the union flag's JSON, the whole value.
Error BuildUnionFromJSON(const BuildPass& pass, const FlagMeta& row, const UnionTarget& target,
                         const sdk::utils::DecodeOptions& decoding) {
  const UnionMeta& u = *row.Union;
  const std::string text = pass.inputs.Text(row).first;
  // The text is parsed once, for the defaults, the decode and the key check.
  auto parsed = sdk::utils::ParseJsonFromString(text);
  if (!parsed) return Errorf("invalid value for --%s: %w", row.FlagName, parsed.error());
  const bool null = parsed->root().IsNull();
  BodyJSON value(std::move(*parsed));
  applyUnionDefaults(value, &u);
  // An optional-nullable field decodes as the holder, so that the bare word null gives an explicit null.
  const TypeDesc& decodeType = target.nullable ? *target.fieldType : *target.unionType;
  Value decoded = target.nullable ? Value() : EmptyValueOf(*target.unionType);
  if (auto r = sdk::utils::UnmarshalJsonFromNode(value.merged(), decoded, decodeType, {}, decoding); !r) {
    return Errorf("invalid value for --%s: %w", row.FlagName, r.error());
  }
  if (null && !target.nullable) return RefuseNull(row.FlagName);
  if (!decoded.isNull()) {
    std::string label = "--";
    label += row.FlagName;
    // A list has no keys of its own: its items' keys are checked below it, named from the flag's value down.
    const json::Node& given = value.given();
    Error dropped = given.type == json::Type::Array
                        ? VerifyValueKeys(label, given, decoded, *target.unionType, {})
                        : verifyBodyKeys(label, given, decoded, *target.unionType, &u);
    if (Error err = pass.StrictOrWarn(std::move(dropped))) return err;
  }
  setUnionFieldValue(*target.field, std::move(decoded), target.optional);
  return {};
}

// The union from the first variant given, as its JSON or from its field flags; nothing when no variant was.
Error BuildUnionFromVariant(const BuildPass& pass, const Value& root, const FlagMeta& row, const UnionTarget& target) {
  const UnionMeta& u = *row.Union;
  // A decode error of a flag that holds a secret quotes none of its value, nor of its variants' flags.
  BuildPass inner = pass;
  inner.inputIsSecret = pass.inputIsSecret || IsSecretFlag(RootType(root), row);
  const sdk::utils::DecodeOptions decoding = inner.Decoding();
  // Where the variant's keys are in the body, for the keys a variant's value would drop.
  auto unionJSONPath = [&] { return JSONPathOfField(RootType(root), row.FieldPath); };
  for (const UnionVariantMeta& v : u.Variants) {
    if (!VariantGiven(pass.inputs, v)) continue;
    auto resolved = sdk::utils::TryResolve(*target.unionType);
    const int idx = resolved ? (*resolved)->FieldIndex(v.FieldName) : -1;
    if (idx < 0) {
      return Errorf("variant field %q not found on union type %s", v.FieldName,
                    sdk::utils::GoTypeName(*target.unionType));
    }
    const TypeDesc* variantType = sdk::utils::Deref((*resolved)->fields[static_cast<size_t>(idx)].type);

    Value record;
    if (pass.inputs.Given(v.FlagName)) {
      const std::string text = pass.inputs.Text(v.FlagName).first;
      record = EmptyValueOf(*variantType);
      auto parsed = sdk::utils::ParseJsonFromString(text);
      if (!parsed) return Errorf("invalid value for --%s: %w", v.FlagName, parsed.error());
      if (parsed->root().IsNull()) return RefuseNull(v.FlagName);
      if (auto r = sdk::utils::UnmarshalJsonFromNode(parsed->root(), record, *variantType, {}, decoding); !r) {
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
        if (Error err = buildFieldOnValue(inner, record, field, unionJSONPath())) return err;
      }
    } else {
      continue;
    }
    setUnionFieldValue(*target.field, assembleUnionValue(*target.unionType, v.FieldName, std::move(record)),
                       target.optional);
    return {};
  }
  return {};
}

}  // namespace

Error buildUnionField(const BuildPass& pass, Value& root, const FlagMeta& row) {
  if (row.Union == nullptr) return {};
  const UnionMeta& u = *row.Union;

  auto ref = navigateToField(root, row.FieldPath);
  if (!ref) return Errorf("failed to navigate to union field for --%s: %w", row.FlagName, ref.error());
  UnionTarget target{.field = ref->value, .fieldType = ref->type, .optional = ref->Optional()};
  target.nullable = target.fieldType != nullptr && target.fieldType->kind == Kind::OptionalNullable;
  target.unionType = target.nullable ? target.fieldType->elem : ref->HeldType();
  if (target.unionType == nullptr) return Errorf("failed to navigate to union field for --%s", row.FlagName);

  const bool unionGiven = pass.inputs.Given(row.FlagName);
  if (!UnionGiven(pass.inputs, u, unionGiven)) {
    // A required discriminated union is reported, with its flags, by the required-union check after the build.
    if (u.Optional || u.Discriminated) return {};
    return MakeError<MissingRequiredFlagError>(std::string(row.FlagName));
  }
  if (u.Discriminated) {
    int given = 0;
    for (const UnionVariantMeta& v : u.Variants) given += VariantGiven(pass.inputs, v) ? 1 : 0;
    if (given > 1) {
      return Errorf("multiple union variants provided for --%s; choose one of: %s", row.FlagName,
                    JoinDiscriminatorValues(u));
    }
  }
  if (Error e = RefuseUnreadFlags(pass.inputs, row, unionGiven)) return e;
  if (!unionGiven) return BuildUnionFromVariant(pass, root, row, target);
  // A decode error of a flag that holds a secret quotes none of its value.
  BuildPass inner = pass;
  inner.inputIsSecret = pass.inputIsSecret || IsSecretFlag(RootType(root), row);
  return BuildUnionFromJSON(inner, row, target, inner.Decoding());
}

// ---- the request ----

BuildPass::BuildPass(const Command& cmd, BuildMode mode)
    : owned_(std::make_shared<const Owned>(Owned{GivenInputs(cmd), BuildEnvOf(cmd)})),
      inputs(owned_->inputs),
      env(owned_->env),
      mode(mode) {}

Error BuildPass::StrictOrWarn(Error err) const {
  return enforceStrictOrWarn(env.strict, mode == BuildMode::kSend ? env.warnings : nullptr, std::move(err));
}

utils::DecodeOptions BuildPass::Decoding(bool secret) const {
  return utils::DecodeOptions{.inputIsSecret = inputIsSecret || secret};
}

FlagTable relaxRequiredForBodyFields(std::span<const FlagMeta> table, std::string_view bodyField, bool clearDefaults) {
  FlagTable out(table);
  for (FlagMeta& row : out.rows_) {
    bool under = bodyField.empty() || row.FieldPath == bodyField ||
                 (row.FieldPath.size() > bodyField.size() && row.FieldPath.starts_with(bodyField) &&
                  row.FieldPath[bodyField.size()] == '.');
    if (!under) continue;
    row.Required = false;
    if (clearDefaults) row.HasDefault = false;
    if (row.Union != nullptr) {
      auto copy = std::make_unique<UnionMeta>(*row.Union);
      copy->Optional = true;
      row.Union = copy.get();
      out.unions_.push_back(std::move(copy));
    }
  }
  return out;
}

namespace {

struct BodyParse {
  const BuildPass& pass;
  const TypeDesc& requestType;
  std::span<const FlagMeta> table;
  std::string_view bodyField;

  // The body's text is parsed once: the defaults are merged into the parse, the decode reads it, and the key check
  // walks it beside the decoded value. A long list of it stays in the text, which its list reads an element at a
  // time; the rest of the text goes with the parse.
  Error Parse(Value& root, std::string given, const std::string& label) const {
    const auto text = std::make_shared<const std::string>(std::move(given));
    const json::ParseOptions options{.deferArraysFrom = utils::kDeferArraysFrom};
    utils::DecodeOptions keep = pass.Decoding();
    keep.keepListsIn = text;
    keep.keepListsFrom = utils::kKeepBodyListsFrom;
    if (bodyField.empty()) {
      auto parsed = json::Document::ParseView(*text, options);
      if (!parsed) return Errorf("failed to parse %s as JSON: %w", label, parsed.error());
      BodyJSON body(std::move(*parsed));
      applyNestedUnionDefaults(body, table, "", &requestType);
      if (auto r = utils::UnmarshalJSONNode(body.merged(), root, requestType, {}, true, {}, keep); !r) {
        return Errorf("failed to parse %s as JSON: %w", label, r.error());
      }
      return pass.StrictOrWarn(verifyBodyKeys(label, body.given(), root, requestType, nullptr));
    }
    const UnionMeta* bodyUnion = nullptr;
    for (const FlagMeta& row : table) {
      if (row.Kind == FlagKindUnion && row.Union != nullptr && row.FieldPath == bodyField) {
        bodyUnion = row.Union;
        break;
      }
    }
    auto ref = navigateToField(root, bodyField);
    if (!ref) return Errorf("failed to resolve body field %q: %w", bodyField, ref.error());
    auto parsed = json::Document::ParseView(*text, options);
    if (!parsed) return Errorf("failed to parse %s as JSON: %w", label, parsed.error());
    BodyJSON body(std::move(*parsed));
    applyUnionDefaults(body, bodyUnion);
    applyNestedUnionDefaults(body, table, bodyField, ref->type);
    if (Error e = unmarshalIntoField(*ref, body.merged(), keep)) {
      return Errorf("failed to parse %s as JSON: %w", label, e);
    }
    return pass.StrictOrWarn(verifyBodyKeys(label, body.given(), *ref->value, *ref->type, bodyUnion));
  }
};

bool AnyRowGiven(const CallInputs& inputs, std::span<const FlagMeta> table) {
  for (const FlagMeta& row : table) {
    if (inputs.Given(row.FlagName)) return true;
  }
  return false;
}

// "@path" and "@-" name what the body flag's text is read from; "@@" starts a literal text.
bool NamesInput(std::string_view text) { return text.size() > 1 && text[0] == '@' && text[1] != '@'; }

// Building the row may read a file.
bool ReadsFiles(const FlagMeta& row) {
  if (row.Kind == FlagKindFile || row.Kind == FlagKindFileArray || row.Kind == FlagKindBytes) return true;
  if (row.Union == nullptr) return false;
  for (const UnionVariantMeta& v : row.Union->Variants) {
    for (const FlagMeta& f : v.Fields) {
      if (ReadsFiles(f)) return true;
    }
  }
  return false;
}

// One build of a request, in its steps: the whole body, the rows over it, the required unions.
class RequestBuild {
 public:
  RequestBuild(const BuildPass& pass, const TypeDesc& requestType, std::span<const FlagMeta> table,
               std::string_view bodyField, std::string_view bodyFlag, const BuildOptions& options)
      : pass_(pass),
        requestType_(requestType),
        table_(table),
        bodyField_(bodyField),
        bodyFlag_(bodyFlag),
        options_(options),
        send_(options.mode == BuildMode::kSend),
        judgesMissing_(send_ || options.refuseMissing),
        root_(requestType.kind == Kind::Union ? Value::MakeUnion(requestType) : Value::MakeRecord(requestType)) {}

  Result<Value> Run() {
    if (Error e = FindWholeBodyRow()) return Fail(e);
    if (Error e = ReadBody()) return Fail(e);
    std::optional<FlagTable> relaxed = Relaxed();
    const std::span<const FlagMeta> rows = relaxed ? relaxed->rows() : table_;
    if (Error e = BuildRows(rows)) return Fail(e);
    if (Error e = CheckRequiredUnions(rows)) return Fail(e);
    return std::move(root_);
  }

 private:
  // The row that gives the whole body, which --body may not give too; what the flags name is looked at and read
  // only by the pass that sends.
  Error FindWholeBodyRow() {
    if (judgesMissing_ && !bodyField_.empty()) {
      for (const FlagMeta& row : table_) {
        if (row.FieldPath == bodyField_ && pass_.inputs.Given(row.FlagName)) wholeBodyRow_ = &row;
      }
    }
    if (!send_) return {};
    return RefuseRepeatedStreams(pass_.inputs, pass_.env, table_, bodyFlag_, wholeBodyRow_ != nullptr,
                                 options_.stdinBody);
  }

  // The body the whole-body flag or standard input gives.
  Error ReadBody() {
    BodyParse parser{pass_, requestType_, table_, bodyField_};
    if (!bodyFlag_.empty() && pass_.inputs.Given(bodyFlag_)) {
      if (wholeBodyRow_ != nullptr) {
        return Errorf("--%s and --%s both supply the whole request body; pass exactly one", bodyFlag_,
                      wholeBodyRow_->FlagName);
      }
      const std::string given = pass_.inputs.Text(bodyFlag_).first;
      suppliedLater_ = !send_ && NamesInput(given);
      if (send_ || !NamesInput(given)) {
        auto text = ResolveBodyFlagValue(pass_.env, bodyFlag_, given);
        if (!text) return text.error();
        if (!text->empty()) {
          if (Error e = parser.Parse(root_, std::move(*text), "--" + std::string(bodyFlag_))) return e;
          supplied_ = true;
        }
      }
    }
    const bool fromStdin = options_.stdinBody && !supplied_ && !bodyFlag_.empty() && wholeBodyRow_ == nullptr;
    if (send_ && fromStdin) {
      auto data = ReadStdinBody(pass_.env, bodyFlag_);
      if (!data) return data.error();
      if (!TrimSpace(*data).empty()) {
        if (Error e = parser.Parse(root_, std::move(*data), "stdin")) return e;
        supplied_ = true;
      }
    }
    // A body the pass that sends reads from a file or standard input supplies the body as a literal does.
    if (!send_ && fromStdin) suppliedLater_ = true;
    return {};
  }

  // The table with the required checks lifted where something else stands in for the rows; none: the table.
  std::optional<FlagTable> Relaxed() const {
    // Before the prompts a missing input is no refusal: they may ask for it.
    if (!judgesMissing_) return relaxRequiredForBodyFields(table_, "", false);
    if (supplied_ || suppliedLater_) return relaxRequiredForBodyFields(table_, bodyField_, true);
    // Only the prompting layer may stand in for required inputs; without it they fail below.
    if (bodyField_.empty() && options_.promptingWillRun && !AnyRowGiven(pass_.inputs, table_)) {
      return relaxRequiredForBodyFields(table_, "", false);
    }
    return std::nullopt;
  }

  Error BuildRows(std::span<const FlagMeta> rows) {
    for (const FlagMeta& row : rows) {
      // A check builds what was given and reads no file: a row that may read one is the sending pass's to build.
      const bool given = pass_.inputs.Given(row.FlagName);
      if (!send_ && (ReadsFiles(row) || (!judgesMissing_ && row.Kind != FlagKindUnion && !given))) {
        if (judgesMissing_ && row.Kind != FlagKindUnion && row.Required && !given) return Missing(row);
        unionUnbuilt_ = unionUnbuilt_ || row.Kind == FlagKindUnion;
        continue;
      }
      Error e;
      if (row.Kind == FlagKindUnion) {
        if (row.Union == nullptr) continue;
        e = buildUnionField(pass_, root_, row);
      } else {
        e = buildFieldOnValue(pass_, root_, row);
      }
      if (e) return e;
    }
    return {};
  }

  Error CheckRequiredUnions(std::span<const FlagMeta> rows) {
    const bool checkUnions = !bodyField_.empty() || !bodyFlag_.empty() || !isJSONSerialized(requestType_);
    if (!judgesMissing_ || unionUnbuilt_ || suppliedLater_ || !checkUnions) return {};
    if (bodyField_.empty()) return validateRequiredUnionFields(root_, requestType_, rows, bodyField_, bodyFlag_);
    auto ref = navigateToField(root_, bodyField_);
    if (!ref) return Errorf("failed to resolve body field %q: %w", bodyField_, ref.error());
    return validateRequiredUnionFields(*ref->value, *ref->type, rows, bodyField_, bodyFlag_);
  }

  const BuildPass& pass_;
  const TypeDesc& requestType_;
  std::span<const FlagMeta> table_;
  std::string_view bodyField_;
  std::string_view bodyFlag_;
  const BuildOptions& options_;
  const bool send_;
  // A check that refuses what is missing judges the inputs as the pass that sends does, reading nothing.
  const bool judgesMissing_;
  Value root_;
  const FlagMeta* wholeBodyRow_ = nullptr;
  bool supplied_ = false;
  // A body the pass that sends reads from a file or standard input, which this pass does not read.
  bool suppliedLater_ = false;
  bool unionUnbuilt_ = false;
};

}  // namespace

Result<Value> BuildRequest(const CallInputs& inputs, const BuildEnv& env, const TypeDesc& requestType,
                           std::span<const FlagMeta> table, std::string_view bodyField, std::string_view bodyFlag,
                           const BuildOptions& options) {
  const BuildPass pass(inputs, env, options.mode);
  return RequestBuild(pass, requestType, table, bodyField, bodyFlag, options).Run();
}

Result<Value> BuildRequest(const Command& cmd, const TypeDesc& requestType, std::span<const FlagMeta> table,
                           std::string_view bodyField, std::string_view bodyFlag, const BuildOptions& options) {
  return BuildRequest(GivenInputs(cmd), BuildEnvOf(cmd), requestType, table, bodyField, bodyFlag, options);
}

Error CheckFlagText(const TypeDesc& requestType, const FlagMeta& row, const std::string& text) {
  // The text as the row's flag given alone, in a run of no settings of its own.
  CallInputs inputs;
  inputs.Set(std::string(row.FlagName), text);
  auto checked = BuildRequest(inputs, BuildEnv{}, requestType, std::span<const FlagMeta>(&row, 1), "", "",
                              {.mode = BuildMode::kCheck});
  return checked ? Error() : checked.error();
}

}  // namespace vorn::flagutil

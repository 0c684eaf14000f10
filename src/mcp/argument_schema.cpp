// One argument's schema: an input's from its flag's row, its field's type or the body's stored schema (its
// definitions moved to the tool's root), described by its help or where it goes; a walk's and a wait's from their
// flags. Every schema is written with the ordered object writer, keys and strings as the stored schemas hold them.
#include "mcp/argument_schema.h"

#include <optional>
#include <set>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "calls/line_builder.h"
#include "calls/walk.h"
#include "calls/wait.h"
#include "flagutil/body.h"
#include "flagutil/derive.h"
#include "flagutil/register.h"
#include "mcp/jsonrpc.h"
#include "mcp/resources.h"
#include "mcp/streams.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/tags.h"

namespace vorn::mcp {

namespace {

using Takes = calls::LineBuilder::Takes;
using sdk::utils::Kind;
using sdk::utils::TypeDesc;

// ---- writing ----

// An object of a schema, its keys and strings escaped as the stored schemas' are.
json::Object Schema() { return json::Object(kSchemaStrings); }

// {"type":type}
std::string Typed(std::string_view type) { return Schema().String("type", type).Done(); }

// A number as a schema writes it; one JSON cannot hold is 0.
std::string NumberText(double value) {
  std::string out;
  if (!json::AppendDouble(out, value)) out = "0";
  return out;
}

// Texts as the elements of an array of JSON strings.
std::vector<std::string> Quoted(std::span<const std::string_view> values) {
  std::vector<std::string> out;
  for (std::string_view v : values) out.push_back(json::QuoteString(v, kSchemaStrings));
  return out;
}

// "[a,b]": an array of values that are JSON text already.
std::string ArrayText(std::span<const std::string> elements) {
  std::string out = "[";
  for (size_t i = 0; i < elements.size(); ++i) out += (i > 0 ? "," : "") + elements[i];
  return out + "]";
}

// A JSON text as a schema holds it, compact.
std::string CompactText(std::string_view raw) {
  std::string out;
  (void)json::AppendCompact(out, raw);
  return out;
}

// ---- a parameter's schema from its type ----

std::string TypeSchema(const TypeDesc* type, std::set<const TypeDesc*>& open);

// The schema of a closed enumeration's values, or of any value of its kind when it is open.
std::string EnumSchema(const TypeDesc& type) {
  json::Object out = Schema();
  if (type.kind == Kind::TextEnum) {
    out.String("type", "string");
    if (!type.open()) out.Array("enum", Quoted(type.values));
    return out.Done();
  }
  out.String("type", "integer");
  if (!type.open()) {
    std::vector<std::string> values;
    for (const int64_t v : type.intValues) {
      values.emplace_back();
      json::AppendInt(values.back(), v);
    }
    out.Array("enum", values);
  }
  return out.Done();
}

// The schema of a record's members by their JSON keys; a record reached again inside itself is any value.
std::string RecordSchema(const TypeDesc* type, std::set<const TypeDesc*>& open) {
  if (!open.insert(type).second) return json::Object().Done();
  json::Object properties = Schema();
  for (const sdk::utils::ResolvedField& f : sdk::utils::Resolve(*type).fields) {
    if (f.info.json.skip || f.desc == nullptr || f.info.additionalProperties) continue;
    properties.Raw(f.info.json.key, TypeSchema(f.type, open));
  }
  open.erase(type);
  return Schema().String("type", "object").Raw("properties", properties.Done()).Done();
}

// The schema of a value of a field's type, for the JSON flags that fill no member of a stored body (query
// parameters that take null, unions of parameters). Records reached again inside themselves are any value.
std::string TypeSchema(const TypeDesc* type, std::set<const TypeDesc*>& open) {
  if (type == nullptr) return json::Object().Done();
  switch (type->kind) {
    case Kind::Optional:
      return TypeSchema(type->elem, open);
    case Kind::OptionalNullable: {
      const std::string alternatives[] = {TypeSchema(type->elem, open), Typed("null")};
      return Schema().Array("anyOf", alternatives).Done();
    }
    case Kind::Text:
    case Kind::Bytes:
      return Typed("string");
    case Kind::Bool:
      return Typed("boolean");
    case Kind::Int64:
      return Typed("integer");
    case Kind::Double:
      return Typed("number");
    case Kind::BigInt: {
      const std::string alternatives[] = {Typed("integer"), Typed("string")};
      return Schema().Array("anyOf", alternatives).Done();
    }
    case Kind::DateTime:
      return Schema().String("type", "string").String("format", "date-time").Done();
    case Kind::Date:
      return Schema().String("type", "string").String("format", "date").Done();
    case Kind::TextEnum:
    case Kind::IntEnum:
      return EnumSchema(*type);
    case Kind::List:
      return Schema().String("type", "array").Raw("items", TypeSchema(type->elem, open)).Done();
    case Kind::Map:
      return Schema().String("type", "object").Raw("additionalProperties", TypeSchema(type->elem, open)).Done();
    case Kind::Record:
      return RecordSchema(type, open);
    case Kind::Union: {
      std::vector<std::string> members;
      for (const TypeDesc* member : sdk::utils::Resolve(*type).memberTypes) members.push_back(TypeSchema(member, open));
      return Schema().Array("anyOf", members).Done();
    }
    default:
      return json::Object().Done();
  }
}

// ---- a stored body schema, as a tool's schema holds it ----

// The object schema a subschema applies to beside its own keywords (the schema whose anyOf, oneOf, allOf, not,
// if, then or else holds it): what its required names may rely on.
struct Enclosing {
  const json::Node* properties = nullptr;
  bool closed = false;  // additionalProperties false
  bool typedObject = false;
};

bool Closed(const json::Node& schema) {
  const json::Node* extra = schema.Find("additionalProperties");
  return extra != nullptr && extra->type == json::Type::Bool && !extra->boolean;
}

bool TypedObject(const json::Node& schema) {
  const json::Node* type = schema.Find("type");
  if (type == nullptr) return false;
  if (type->type == json::Type::String) return type->str() == "object";
  for (const json::Node* t : type->items()) {
    if (t->str() == "object") return true;
  }
  return false;
}

// Keywords a tool's schema leaves out: a discriminator (which the validators of agent hosts do not know), a vendor's
// extension, and the marks of a document's root that a subschema cannot carry.
bool LeftOut(std::string_view key) {
  return key == "discriminator" || key.starts_with("x-") || key == "$schema" || key == "$id";
}

bool IsSchemaMap(std::string_view key) {
  return key == "properties" || key == "patternProperties" || key == "$defs" || key == "dependentSchemas";
}

bool IsSchema(std::string_view key) {
  return key == "items" || key == "additionalProperties" || key == "unevaluatedProperties" ||
         key == "unevaluatedItems" || key == "propertyNames" || key == "contains" || key == "contentSchema";
}

bool IsBranch(std::string_view key) { return key == "not" || key == "if" || key == "then" || key == "else"; }

bool IsBranchList(std::string_view key) { return key == "anyOf" || key == "oneOf" || key == "allOf"; }

std::string SchemaCopy(const json::Node& schema, const Enclosing* enclosing, bool withoutDefs = false);

std::string SchemaListCopy(const json::Node& list, const Enclosing* enclosing) {
  std::vector<std::string> copies;
  for (const json::Node* item : list.items()) copies.push_back(SchemaCopy(*item, enclosing));
  return ArrayText(copies);
}

// A map of names to schemas, each copied; borrowed: names added that any value meets.
std::string SchemaMapCopy(const json::Node* map, std::span<const std::string_view> borrowed = {}) {
  json::Object out = Schema();
  if (map != nullptr) {
    for (const json::Member& p : map->members()) out.Raw(p.key, SchemaCopy(*p.value, nullptr));
  }
  for (std::string_view n : borrowed) out.Raw(n, "true");
  return out.Done();
}

// The required names of a schema kept where they can be met: a name of the schema's own properties, or of the
// enclosing object's (then borrowed: named in the schema's own properties as well, as strict validators ask); a name
// that an object closed to other members cannot hold is dropped.
struct Required {
  std::vector<std::string_view> names;
  std::vector<std::string_view> borrowed;
};
Required RequiredOf(const json::Node& schema, const Enclosing* enclosing, const Enclosing& here) {
  Required out;
  const json::Node* names = schema.Find("required");
  if (names == nullptr || names->type != json::Type::Array) return out;
  for (const json::Node* name : names->items()) {
    const std::string_view n = name->str();
    if (here.properties != nullptr && here.properties->Find(n) != nullptr) {
      out.names.push_back(n);
    } else if (!here.closed && enclosing != nullptr && enclosing->properties != nullptr &&
               enclosing->properties->Find(n) != nullptr && here.typedObject) {
      out.names.push_back(n);
      out.borrowed.push_back(n);
    }
  }
  return out;
}

// A schema with the keywords a tool leaves out taken away, and each required name kept where it can be met
// (RequiredOf). withoutDefs: the definitions are left out too (they go to the root of the tool's schema).
std::string SchemaCopy(const json::Node& schema, const Enclosing* enclosing, bool withoutDefs) {
  if (schema.type != json::Type::Object) return CompactText(schema.raw());
  const Enclosing here{schema.Find("properties"), Closed(schema),
                       TypedObject(schema) || (enclosing != nullptr && enclosing->typedObject)};
  const Required required = RequiredOf(schema, enclosing, here);
  json::Object out = Schema();
  for (const json::Member& m : schema.members()) {
    const json::Node& v = *m.value;
    if (LeftOut(m.key) || (withoutDefs && m.key == "$defs")) continue;
    if (m.key == "required") {
      if (!required.names.empty()) out.Array(m.key, Quoted(required.names));
    } else if (m.key == "properties" && v.type == json::Type::Object) {
      out.Raw(m.key, SchemaMapCopy(&v, required.borrowed));
    } else if (IsSchemaMap(m.key) && v.type == json::Type::Object) {
      out.Raw(m.key, SchemaMapCopy(&v));
    } else if (IsSchema(m.key)) {
      out.Raw(m.key, SchemaCopy(v, nullptr));
    } else if (m.key == "prefixItems" && v.type == json::Type::Array) {
      out.Raw(m.key, SchemaListCopy(v, nullptr));
    } else if (IsBranch(m.key)) {
      out.Raw(m.key, SchemaCopy(v, &here));
    } else if (IsBranchList(m.key) && v.type == json::Type::Array) {
      out.Raw(m.key, SchemaListCopy(v, &here));
    } else {
      out.Raw(m.key, CompactText(v.raw()));
    }
  }
  if (here.properties == nullptr && !required.borrowed.empty()) {
    out.Raw("properties", SchemaMapCopy(nullptr, required.borrowed));
  }
  return out.Done();
}

// The definition a "$ref" of the body's schema names ("#/$defs/Name"), else the schema itself.
const json::Node* Deref(const json::Node& root, const json::Node* schema) {
  for (int hops = 0; schema != nullptr && hops < 32; ++hops) {
    const json::Node* ref = schema->Find("$ref");
    if (ref == nullptr) return schema;
    constexpr std::string_view kDefs = "#/$defs/";
    const json::Node* defs = root.Find("$defs");
    if (defs == nullptr || !ref->str().starts_with(kDefs)) return nullptr;
    schema = defs->Find(ref->str().substr(kDefs.size()));
  }
  return schema;
}

// The one alternative of a nullable schema that is not null, else the schema itself.
const json::Node* NonNull(const json::Node& root, const json::Node* schema) {
  const json::Node* any = schema->Find("anyOf");
  if (any == nullptr) return schema;
  const json::Node* only = nullptr;
  for (const json::Node* alt : any->items()) {
    const json::Node* type = alt->Find("type");
    if (type != nullptr && type->str() == "null") continue;
    if (only != nullptr) return schema;
    only = alt;
  }
  return only != nullptr ? Deref(root, only) : schema;
}

// The schema of the body member at pointer ("/text/format"; empty: the whole body), through definitions and
// nullable alternatives on the way; the member's own schema is kept as it stands.
const json::Node* MemberSchema(const json::Node& root, std::string_view pointer) {
  const json::Node* at = &root;
  while (!pointer.empty()) {
    pointer.remove_prefix(1);
    const size_t slash = pointer.find('/');
    const std::string_view name = pointer.substr(0, slash);
    pointer = slash == std::string_view::npos ? std::string_view() : pointer.substr(slash);
    const json::Node* object = Deref(root, at);
    if (object == nullptr) return nullptr;
    object = NonNull(root, object);
    const json::Node* props = object->Find("properties");
    at = props != nullptr ? props->Find(name) : nullptr;
    if (at == nullptr) return nullptr;
  }
  return at;
}

// The whole body's schema as one property of a tool's: its root's keywords but the definitions, which go to the
// tool's root, where its "$ref"s find them.
std::string BodyRootSchema(const json::Node& root) { return SchemaCopy(root, nullptr, true); }

// ---- one argument ----

// Help texts that say only what the schema's type says.
bool SaysOnlyTheType(std::string_view help) {
  for (std::string_view fallback : {"string value", "integer value", "number value", "boolean flag", "list of values",
                                    "JSON object", "value", "Arbitrary JSON value.", "date/time value"}) {
    if (help == fallback) return true;
  }
  return false;
}

// A flag's help as an argument's description: without the parts the schema states itself (the required mark, the
// options of an enumeration) and without a text that only names the type.
std::string ArgumentHelp(std::string_view help, bool listsValues) {
  constexpr std::string_view kRequired = "[required]";
  constexpr std::string_view kOptions = "options: ";
  std::string_view text = help;
  if (text.ends_with(kRequired)) text = TrimRightSpace(text.substr(0, text.size() - kRequired.size()));
  if (listsValues) {
    if (text.starts_with(kOptions)) {
      text = {};
    } else if (const size_t at = text.rfind(" (" + std::string(kOptions));
               at != std::string_view::npos && text.ends_with(')')) {
      text = text.substr(0, at);
    }
  }
  if (SaysOnlyTheType(text)) return {};
  return std::string(text);
}

constexpr std::string_view kBodyHelp = "The whole request body, in place of the arguments that fill its members.";
constexpr std::string_view kRawBodyHelp = "The request body: a text sent as it is, or \"@PATH\" to send a file's bytes";
constexpr std::string_view kRequiredUnlessBody = "Required unless body is given.";
constexpr std::string_view kStreamRefused = "A tool call returns the whole answer, never its event stream: only false.";


// Adds a description to a schema written as an object, unless it has one.
std::string WithDescription(std::string schema, std::string_view help) {
  if (help.empty() || schema.size() < 2 || schema.front() != '{') return schema;
  auto doc = json::Document::Parse(schema);
  if (!doc || doc->root().Find("description") != nullptr) return schema;
  json::Object out = Schema();
  for (const json::Member& m : doc->root().members()) out.Raw(m.key, m.value->raw());
  return out.String("description", help).Done();
}

bool HasDescription(std::string_view schema) {
  auto doc = json::Document::Parse(schema);
  return doc && doc->root().type == json::Type::Object && doc->root().Find("description") != nullptr;
}

// Appends a text to a schema's description, or makes it the description.
std::string WithMore(std::string schema, std::string_view more) {
  if (more.empty()) return schema;
  auto doc = json::Document::Parse(schema);
  if (!doc || doc->root().type != json::Type::Object) return schema;
  const json::Node* description = doc->root().Find("description");
  if (description == nullptr) return WithDescription(std::move(schema), more);
  json::Object out = Schema();
  for (const json::Member& m : doc->root().members()) {
    if (m.value != description) {
      out.Raw(m.key, m.value->raw());
      continue;
    }
    std::string text(description->str());
    if (!text.empty() && text.back() != '.') text += '.';
    out.String(m.key, text + " " + std::string(more));
  }
  return out.Done();
}

// The note of a member's argument that a body given whole stands in for, after its description.
std::string WithRequiredNote(std::string schema) { return WithMore(std::move(schema), kRequiredUnlessBody); }

// The body's own summary as its argument's description begins it: the description its schema gives, else the
// members it has; then the members it requires. Empty for a body that is no object of named members.
std::string BodySummary(const json::Node& root) {
  const json::Node* object = Deref(root, &root);
  if (object == nullptr) return {};
  object = NonNull(root, object);
  std::string out;
  const json::Node* own = root.Find("description");
  if (own == nullptr || own->type != json::Type::String) own = object->Find("description");
  const json::Node* props = object->Find("properties");
  if (own != nullptr && own->type == json::Type::String && !own->str().empty()) {
    out = std::string(own->str());
    if (out.back() != '.') out += '.';
  } else if (props != nullptr && props->type == json::Type::Object && !props->members().empty()) {
    std::vector<std::string_view> names;
    for (const json::Member& m : props->members()) names.push_back(m.key);
    out = "Members: " + Join(names, ", ") + ".";
  }
  if (const json::Node* required = object->Find("required");
      required != nullptr && required->type == json::Type::Array && !required->items().empty()) {
    std::vector<std::string_view> names;
    for (const json::Node* n : required->items()) names.push_back(n->str());
    out += (out.empty() ? "" : " ") + std::string("Required: ") + Join(names, ", ") + ".";
  }
  if (!out.empty()) out += ' ';
  return out;
}

// The schema of a JSON or union flag: its member's schema in the stored body, else its field's type.
std::string FieldSchema(const flagutil::FlagMeta& row, SchemaFacts& facts) {
  if (facts.body != nullptr) {
    std::optional<std::string> pointer;
    if (row.FieldPath == facts.bodyField) {
      pointer = "";
    } else if (std::string p = flagutil::BodyPointer(*facts.op, row.FieldPath); !p.empty()) {
      pointer = std::move(p);
    }
    if (pointer) {
      if (const json::Node* member = MemberSchema(*facts.body, *pointer)) {
        facts.usesDefs = true;
        return pointer->empty() ? BodyRootSchema(*member) : SchemaCopy(*member, nullptr);
      }
    }
  }
  const sdk::utils::ResolvedField* field =
      facts.op->RequestType != nullptr ? FieldAt(facts.op->RequestType, row.FieldPath) : nullptr;
  std::set<const TypeDesc*> open;
  return TypeSchema(field != nullptr ? field->type : nullptr, open);
}

// A text flag's schema: its enumeration, format, least length and default, as its row declares them.
std::string TextSchema(const flagutil::FlagMeta* row) {
  json::Object out = Schema();
  out.String("type", "string");
  if (row == nullptr) return out.Done();
  if (!row->EnumValues.empty() && row->Kind == flagutil::FlagKindEnum) out.Array("enum", Quoted(row->EnumValues));
  if (row->Kind == flagutil::FlagKindDateTime) out.String("format", "date-time");
  if (row->Kind == flagutil::FlagKindDate) out.String("format", "date");
  if (row->MinLength > 0) out.Raw("minLength", NumberText(static_cast<double>(row->MinLength)));
  if (row->HasDefault && !row->DefaultStr.empty()) out.String("default", row->DefaultStr);
  return out.Done();
}

// An enumeration of integers given by name or by number: its names, and those of them that are numbers.
std::string IntEnumSchema(const flagutil::FlagMeta* row) {
  json::Object text = Schema();
  json::Object integer = Schema();
  text.String("type", "string");
  integer.String("type", "integer");
  if (row != nullptr && !row->EnumValues.empty()) {
    text.Array("enum", Quoted(row->EnumValues));
    std::vector<std::string> numbers;
    for (std::string_view v : row->EnumValues) {
      if (json::Valid(v) && v.find_first_not_of("-0123456789") == std::string_view::npos) numbers.emplace_back(v);
    }
    if (!numbers.empty()) integer.Array("enum", numbers);
  }
  const std::string alternatives[] = {text.Done(), integer.Done()};
  return Schema().Array("anyOf", alternatives).Done();
}

// A number flag's schema: its bounds and default, as its row declares them.
std::string NumberSchema(std::string_view type, const flagutil::FlagMeta* row, double byDefault) {
  json::Object out = Schema();
  out.String("type", type);
  if (row == nullptr) return out.Done();
  if (row->HasMinimum) out.Raw("minimum", NumberText(row->Minimum));
  if (row->HasMaximum) out.Raw("maximum", NumberText(row->Maximum));
  if (row->HasDefault) out.Raw("default", NumberText(byDefault));
  return out.Done();
}

// The schema of a flag's value as the line builder takes it (the body whole, a member's JSON, a typed text), with its
// help as its description.
std::string ArgumentSchema(const cmdline::Flag& flag, const flagutil::FlagMeta* row, Takes takes, SchemaFacts& facts) {
  std::string out;
  switch (takes) {
    case Takes::kBody:
      if (facts.body != nullptr) {
        facts.usesDefs = true;
        return WithDescription(BodyRootSchema(*facts.body), BodySummary(*facts.body) + std::string(kBodyHelp));
      }
      return WithDescription(json::Object().Done(), kRawBodyHelp);
    case Takes::kJSON: {
      std::string schema = FieldSchema(*row, facts);
      const bool listsValues = schema.find("\"enum\"") != std::string::npos;
      return WithDescription(std::move(schema), ArgumentHelp(row->Description, listsValues));
    }
    case Takes::kText:
      out = TextSchema(row);
      break;
    case Takes::kIntEnum:
      out = IntEnumSchema(row);
      break;
    case Takes::kFile:
    case Takes::kBytes:
      out = Typed("string");
      break;
    case Takes::kInteger:
      out = NumberSchema("integer", row, row != nullptr ? static_cast<double>(row->DefaultInt) : 0);
      break;
    case Takes::kNumber:
      out = NumberSchema("number", row, row != nullptr ? row->DefaultFloat : 0);
      break;
    case Takes::kBool: {
      json::Object schema = Schema();
      schema.String("type", "boolean");
      if (row != nullptr && row->HasDefault) schema.Bool("default", row->DefaultBool);
      out = schema.Done();
      break;
    }
    case Takes::kList:
      out = Schema().String("type", "array").Raw("items", Typed("string")).Done();
      break;
    case Takes::kFileList: {
      const std::string alternatives[] = {Typed("string"),
                                          Schema().String("type", "array").Raw("items", Typed("string")).Done()};
      out = Schema().Array("anyOf", alternatives).Done();
      break;
    }
  }
  if (row == nullptr) return WithDescription(std::move(out), ArgumentHelp(flag.usage, false));
  const bool listsValues = out.find("\"enum\"") != std::string::npos;
  return WithDescription(std::move(out), ArgumentHelp(row->Description, listsValues));
}

// ---- what an argument names, where its help says nothing ----

// The JSON key of a declared field of the command's answer record ("LastID" -> "last_id"); empty when there is none.
std::string AnswerKey(const sdk::utils::OperationDesc& op, std::string_view field) {
  if (op.ResponseType == nullptr || field.empty()) return {};
  for (const sdk::utils::SuccessStatus& status : op.Success) {
    for (const sdk::utils::ResponseContent& content : status.Contents) {
      if (content.Field.empty()) continue;
      if (const sdk::utils::ResolvedField* f =
              FieldAt(op.ResponseType, std::string(content.Field) + "." + std::string(field))) {
        return f->info.json.key;
      }
    }
  }
  return {};
}

// What a key argument names and which tools give one (a path parameter, a query parameter that names one thing by
// its id), from the collections the paths name; after the flag's own help (helped), only the tools that give one.
std::string KeyText(const Tool* tool, const sdk::utils::ResolvedField* field, bool helped) {
  if (tool == nullptr || field == nullptr) return {};
  KeySource key;
  if (auto path = sdk::utils::parseParamTag("pathParam", *field, "simple", false)) {
    key = PathKey(*tool, path->ParamName);
  } else if (auto query = sdk::utils::parseParamTag("queryParam", *field, "form", true)) {
    key = QueryKey(*tool, query->ParamName);
  }
  return helped ? key.given : key.text;
}

// Where an argument that has no help goes: a walk's cursor or page size, a path or query parameter, a header, a
// member of the body.
std::string PlaceText(const cli::CommandDesc& desc, const flagutil::FlagMeta& row,
                      const sdk::utils::ResolvedField* field, std::string_view bodyField) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  if (const cli::PagingDesc* paging = desc.Paging; paging != nullptr) {
    if (row.FieldPath == paging->Cursor) {
      const std::string next = AnswerKey(op, paging->NextCursor);
      return next.empty() ? "The page to start at: after the id of the last item of the page before"
                          : "The page to start at: the " + next + " of the page before";
    }
    if (row.FieldPath == paging->PageSize) return "How many items a page holds";
  }
  if (field != nullptr) {
    if (auto path = sdk::utils::parseParamTag("pathParam", *field, "simple", false)) {
      return Format("The path's {%s}", path->ParamName);
    }
    if (auto query = sdk::utils::parseParamTag("queryParam", *field, "form", true)) {
      return "The query parameter " + query->ParamName;
    }
    if (auto header = sdk::utils::parseParamTag("header", *field, "simple", false)) {
      return "The header " + header->ParamName;
    }
  }
  if (!bodyField.empty() && row.FieldPath == bodyField) return "The request body";
  if (std::string pointer = flagutil::BodyPointer(op, row.FieldPath); !pointer.empty()) {
    for (char& c : pointer) c = c == '/' ? '.' : c;
    return "The body's " + pointer.substr(1);
  }
  if (field != nullptr && !field->info.json.key.empty() && !field->info.json.skip) {
    return "The body's " + std::string(field->info.json.key);
  }
  return {};
}

// ---- a walk's and a wait's arguments ----

// A loop flag's help as its argument's: the flags it names are arguments here, named without their dashes.
std::string LoopHelp(std::string_view usage) {
  std::string out;
  for (size_t i = 0; i < usage.size(); ++i) {
    if (usage[i] == '-' && i + 2 < usage.size() && usage[i + 1] == '-' &&
        ((usage[i + 2] >= 'a' && usage[i + 2] <= 'z') || (usage[i + 2] >= 'A' && usage[i + 2] <= 'Z')) &&
        (i == 0 || !IsAlnum(usage[i - 1]))) {
      ++i;
      continue;
    }
    out += usage[i];
  }
  return out;
}

// A text as a pattern that matches it alone: each syntax character escaped, as a pattern in unicode mode allows no
// other escape.
std::string RegexLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// wait-timeout's help as its argument's: the server's default, and the bound of a call that asks for no progress.
std::string WaitTimeoutHelp(std::string text) {
  // The command line's default is not the server's.
  if (const size_t at = text.rfind("; default"); at != std::string::npos && text.ends_with(')')) {
    text = text.substr(0, at) + Format("; default %s)", kWaitTimeoutDefault);
  } else {
    text += Format(" (default %s)", kWaitTimeoutDefault);
  }
  // A call that asks for no progress is held to the default whatever it names.
  return text + Format(". Without a progressToken a call waits %s at most; a longer wait runs as a task or with one",
                       kWaitTimeoutDefault);
}

// wait-for's pattern: comma-separated states of the job, as the flag takes them; none when it names none.
std::optional<std::string> StatesPattern(const cmdline::Flag& flag) {
  const std::vector<std::string>* states = flag.Annotation(cmdline::kFlagValuesAnnotation);
  if (states == nullptr || states->empty()) return std::nullopt;
  std::string one = "(?:";
  for (size_t i = 0; i < states->size(); ++i) one += (i > 0 ? "|" : "") + RegexLiteral((*states)[i]);
  one += ")";
  return "^ *" + one + " *(?:, *" + one + " *)*$";
}

}  // namespace

std::string LoopArgumentSchema(const cmdline::Flag& flag) {
  const std::string help = LoopHelp(flag.usage);
  json::Object out = Schema();
  if (flag.name == calls::kAllPagesFlag) {
    return WithDescription(out.String("type", "boolean").Done(),
                           Format("%s (at most max-items items: %d unless given)", help, kMaxItemsDefault));
  }
  if (flag.name == calls::kMaxItemsFlag) {
    out.String("type", "integer").Raw("minimum", NumberText(1));
    out.Raw("maximum", NumberText(static_cast<double>(kMaxItemsMost)));
    out.Raw("default", NumberText(static_cast<double>(kMaxItemsDefault)));
    return WithDescription(out.Done(), Format("%s (at most %d)", help, kMaxItemsMost));
  }
  if (flag.name == calls::kWaitFlag) return WithDescription(out.String("type", "boolean").Done(), help);
  out.String("type", "string");
  if (flag.name == calls::kWaitForFlag) {
    if (std::optional<std::string> pattern = StatesPattern(flag)) out.String("pattern", *pattern);
    return WithDescription(out.Done(), help);
  }
  if (flag.name == calls::kWaitTimeoutFlag) {
    return WithDescription(out.String("default", kWaitTimeoutDefault).Done(), WaitTimeoutHelp(help));
  }
  return WithDescription(out.Done(), help);
}

InputArgumentSchema InputArgument(const cmdline::Flag& flag, const flagutil::FlagMeta* row, bool hasBody, bool bodyArgument,
                       const Tool* tool, const cli::CommandDesc& desc, SchemaFacts& facts) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const cmdline::Flag* f = &flag;
  Takes takes = calls::LineBuilder::TakesOf(*f);
  if (f->name == flagutil::kBodyFlagName && hasBody) {
    takes = Takes::kBody;
    row = nullptr;
  } else if (row != nullptr) {
    takes = calls::LineBuilder::TakesOf(*row);
  }
  InputArgumentSchema argument{ArgumentSchema(*f, row, takes, facts), false,
                               takes == Takes::kFile || takes == Takes::kFileList};
  // A tool call answers whole: the switch that asks for an event stream takes only false.
  if (f->name == StreamArgument(desc)) {
    std::string help = row != nullptr ? ArgumentHelp(row->Description, false) : std::string();
    if (!help.empty() && help.back() != '.') help += '.';
    argument.schema = WithDescription(Schema().String("type", "boolean").Bool("const", false).Done(),
                                      (help.empty() ? "" : help + " ") + std::string(kStreamRefused));
  }
  // What a key names and which tools give one; where the flag has no help, where the argument goes.
  if (row != nullptr && takes != Takes::kBody) {
    const sdk::utils::ResolvedField* field =
        op.RequestType != nullptr ? FieldAt(op.RequestType, row->FieldPath) : nullptr;
    const std::string key = KeyText(tool, field, HasDescription(argument.schema));
    argument.schema = WithMore(std::move(argument.schema), key);
    if (!HasDescription(argument.schema)) {
      argument.schema = WithDescription(std::move(argument.schema), PlaceText(desc, *row, field, facts.bodyField));
    }
  }
  // A body given whole stands in for the rows of its members, so that only the others are always required.
  if (row != nullptr && row->Required) {
    if (bodyArgument && flagutil::isBodyFieldPath(row->FieldPath, facts.bodyField)) {
      argument.schema = WithRequiredNote(std::move(argument.schema));
    } else {
      argument.required = true;
    }
  }
  argument.body = takes == Takes::kBody;
  return argument;
}

std::string DefinitionsOf(const json::Node& body) {
  const json::Node* defs = body.Find("$defs");
  if (defs == nullptr || defs->type != json::Type::Object) return {};
  return SchemaMapCopy(defs);
}

const sdk::utils::ResolvedField* FieldAt(const TypeDesc* type, std::string_view path) {
  while (type != nullptr) {
    type = sdk::utils::UnwrapOptional(type, sdk::utils::OptionalKinds::kOptionalAndNullable);
    if (type == nullptr || type->kind != Kind::Record) return nullptr;
    const size_t dot = path.find('.');
    const sdk::utils::ResolvedType& resolved = sdk::utils::Resolve(*type);
    const int index = resolved.FieldIndex(path.substr(0, dot));
    if (index < 0) return nullptr;
    const sdk::utils::ResolvedField* field = &resolved.fields[static_cast<size_t>(index)];
    if (dot == std::string_view::npos) return field;
    path.remove_prefix(dot + 1);
    type = field->type;
  }
  return nullptr;
}

}  // namespace vorn::mcp

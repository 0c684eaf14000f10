// A tool's input schema from its command as the tree builds it: the keys a bulk line takes, each typed as the line
// builder reads it (calls::LineBuilder::Takes), a JSON flag by its field's schema, `body` by the body's stored
// schema with its definitions moved to the root.
#include "mcp/input_schema.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "base/gofmt.h"
#include "base/strings.h"
#include "calls/line_builder.h"
#include "calls/operation_facts.h"
#include "calls/walk.h"
#include "calls/wait.h"
#include "clierrors/clierrors.h"
#include "flagutil/body.h"
#include "flagutil/derive.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "mcp/resources.h"
#include "mcp/streams.h"
#include "output/files.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "sdk/utils/tags.h"

namespace vorn::mcp {

namespace {

using Takes = calls::LineBuilder::Takes;
using sdk::utils::Kind;
using sdk::utils::TypeDesc;

// ---- the command as the tree builds it ----

// The tree the schemas are read from: the program's own, whose commands' flags are those a run would parse, the
// global flags among them as the root defines them.
std::atomic<cmdline::Command*> schemaTree{nullptr};

cmdline::Command* SchemaTree() { return schemaTree.load(); }

cmdline::Command* FindCommand(std::span<const std::string> words) {
  cmdline::Command* cmd = SchemaTree();
  for (const std::string& word : words) {
    if (cmd == nullptr) return nullptr;
    cmd = cmd->FindChild(word);
  }
  return cmd;
}

// Every row that defines a flag, as the line builder finds them: a name is the row's that registered it first; a
// union's variant flag names its union's row.
void CollectRows(std::span<const flagutil::FlagMeta> rows,
                 std::unordered_map<std::string_view, const flagutil::FlagMeta*>& out) {
  for (const flagutil::FlagMeta& row : rows) {
    out.emplace(row.FlagName, &row);
    if (row.Union == nullptr) continue;
    for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
      out.emplace(v.FlagName, &row);
      if (v.CanExpand) CollectRows(v.Fields, out);
    }
  }
}

// The field a dotted path of declared names reaches from a record, through optional and nullable wrappers.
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

// ---- writing ----

void Key(std::string& out, std::string_view key) {
  if (out.back() != '{') out += ',';
  json::AppendString(out, key);
  out += ':';
}

void Text(std::string& out, std::string_view key, std::string_view value) {
  Key(out, key);
  json::AppendString(out, value);
}

void Number(std::string& out, std::string_view key, double value) {
  Key(out, key);
  if (!json::AppendDouble(out, value)) out += '0';
}

void Strings(std::string& out, std::span<const std::string_view> values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    json::AppendString(out, values[i]);
  }
  out += ']';
}

// ---- a parameter's schema from its type ----

// The schema of a value of a field's type, for the JSON flags that fill no member of a stored body (query
// parameters that take null, unions of parameters). Records reached again inside themselves are any value.
void WriteTypeSchema(std::string& out, const TypeDesc* type, std::set<const TypeDesc*>& open) {
  if (type == nullptr) {
    out += "{}";
    return;
  }
  switch (type->kind) {
    case Kind::Optional:
      WriteTypeSchema(out, type->elem, open);
      return;
    case Kind::OptionalNullable:
      out += "{\"anyOf\":[";
      WriteTypeSchema(out, type->elem, open);
      out += ",{\"type\":\"null\"}]}";
      return;
    case Kind::Text:
    case Kind::Bytes:
      out += "{\"type\":\"string\"}";
      return;
    case Kind::Bool:
      out += "{\"type\":\"boolean\"}";
      return;
    case Kind::Int64:
      out += "{\"type\":\"integer\"}";
      return;
    case Kind::Double:
      out += "{\"type\":\"number\"}";
      return;
    case Kind::BigInt:
      out += "{\"anyOf\":[{\"type\":\"integer\"},{\"type\":\"string\"}]}";
      return;
    case Kind::DateTime:
      out += "{\"type\":\"string\",\"format\":\"date-time\"}";
      return;
    case Kind::Date:
      out += "{\"type\":\"string\",\"format\":\"date\"}";
      return;
    case Kind::TextEnum:
      out += "{\"type\":\"string\"";
      if (!type->open()) {
        out += ",\"enum\":";
        Strings(out, type->values);
      }
      out += '}';
      return;
    case Kind::IntEnum:
      out += "{\"type\":\"integer\"";
      if (!type->open()) {
        out += ",\"enum\":[";
        for (size_t i = 0; i < type->intValues.size(); ++i) {
          if (i > 0) out += ',';
          json::AppendInt(out, type->intValues[i]);
        }
        out += ']';
      }
      out += '}';
      return;
    case Kind::List:
      out += "{\"type\":\"array\",\"items\":";
      WriteTypeSchema(out, type->elem, open);
      out += '}';
      return;
    case Kind::Map:
      out += "{\"type\":\"object\",\"additionalProperties\":";
      WriteTypeSchema(out, type->elem, open);
      out += '}';
      return;
    case Kind::Record: {
      if (!open.insert(type).second) {
        out += "{}";
        return;
      }
      out += "{\"type\":\"object\",\"properties\":{";
      for (const sdk::utils::ResolvedField& f : sdk::utils::Resolve(*type).fields) {
        if (f.info.json.skip || f.desc == nullptr || f.info.additionalProperties) continue;
        Key(out, f.info.json.key);
        WriteTypeSchema(out, f.type, open);
      }
      out += "}}";
      open.erase(type);
      return;
    }
    case Kind::Union: {
      out += "{\"anyOf\":[";
      bool first = true;
      for (const TypeDesc* member : sdk::utils::Resolve(*type).memberTypes) {
        if (!first) out += ',';
        first = false;
        WriteTypeSchema(out, member, open);
      }
      out += "]}";
      return;
    }
    default:
      out += "{}";
      return;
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

void WriteSchema(std::string& out, const json::Node& schema, const Enclosing* enclosing, bool withoutDefs = false);

void WriteSchemaList(std::string& out, const json::Node& list, const Enclosing* enclosing) {
  out += '[';
  for (size_t i = 0; i < list.items().size(); ++i) {
    if (i > 0) out += ',';
    WriteSchema(out, *list.items()[i], enclosing);
  }
  out += ']';
}

// A schema with the keywords a tool leaves out taken away, and each required name kept where it can be met: a name
// of the schema's own properties, or of the enclosing object's (then named in the schema's own properties as well,
// as strict validators ask); a name that an object closed to other members cannot hold is dropped. withoutDefs: the
// definitions are left out too (they go to the root of the tool's schema).
void WriteSchema(std::string& out, const json::Node& schema, const Enclosing* enclosing, bool withoutDefs) {
  if (schema.type != json::Type::Object) {
    (void)json::AppendCompact(out, schema.raw());
    return;
  }
  const json::Node* own = schema.Find("properties");
  const bool closed = Closed(schema);
  const Enclosing here{own, closed, TypedObject(schema) || (enclosing != nullptr && enclosing->typedObject)};
  std::vector<std::string_view> required;
  std::vector<std::string_view> borrowed;  // met by the enclosing object's properties
  if (const json::Node* names = schema.Find("required"); names != nullptr && names->type == json::Type::Array) {
    for (const json::Node* name : names->items()) {
      const std::string_view n = name->str();
      if (own != nullptr && own->Find(n) != nullptr) {
        required.push_back(n);
      } else if (!closed && enclosing != nullptr && enclosing->properties != nullptr &&
                 enclosing->properties->Find(n) != nullptr && here.typedObject) {
        required.push_back(n);
        borrowed.push_back(n);
      }
    }
  }
  out += '{';
  for (const json::Member& m : schema.members()) {
    if (LeftOut(m.key) || (withoutDefs && m.key == "$defs")) continue;
    if (m.key == "required") {
      if (required.empty()) continue;
      Key(out, m.key);
      Strings(out, required);
      continue;
    }
    Key(out, m.key);
    if (m.key == "properties" && m.value->type == json::Type::Object) {
      out += '{';
      for (const json::Member& p : m.value->members()) {
        Key(out, p.key);
        WriteSchema(out, *p.value, nullptr);
      }
      for (std::string_view n : borrowed) {
        Key(out, n);
        out += "true";
      }
      out += '}';
    } else if (IsSchemaMap(m.key) && m.value->type == json::Type::Object) {
      out += '{';
      for (const json::Member& p : m.value->members()) {
        Key(out, p.key);
        WriteSchema(out, *p.value, nullptr);
      }
      out += '}';
    } else if (IsSchema(m.key)) {
      WriteSchema(out, *m.value, nullptr);
    } else if (m.key == "prefixItems" && m.value->type == json::Type::Array) {
      WriteSchemaList(out, *m.value, nullptr);
    } else if (IsBranch(m.key)) {
      WriteSchema(out, *m.value, &here);
    } else if (IsBranchList(m.key) && m.value->type == json::Type::Array) {
      WriteSchemaList(out, *m.value, &here);
    } else {
      (void)json::AppendCompact(out, m.value->raw());
    }
  }
  if (own == nullptr && !borrowed.empty()) {
    Key(out, "properties");
    out += '{';
    for (std::string_view n : borrowed) {
      Key(out, n);
      out += "true";
    }
    out += '}';
  }
  out += '}';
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
void WriteBodyRoot(std::string& out, const json::Node& root) { WriteSchema(out, root, nullptr, true); }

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

struct Facts {
  const sdk::utils::OperationDesc* op = nullptr;
  std::string_view bodyField;
  const json::Node* body = nullptr;  // the stored body schema's root; none without one
  bool usesDefs = false;
};

// Adds a description to a schema written as an object, unless it has one.
std::string WithDescription(std::string schema, std::string_view help) {
  if (help.empty() || schema.size() < 2 || schema.front() != '{') return schema;
  auto doc = json::Document::Parse(schema);
  if (!doc || doc->root().Find("description") != nullptr) return schema;
  std::string text;
  json::AppendString(text, help);
  schema.pop_back();
  schema += schema.size() > 1 ? ",\"description\":" : "\"description\":";
  schema += text;
  schema += '}';
  return schema;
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
  std::string out = "{";
  for (const json::Member& m : doc->root().members()) {
    Key(out, m.key);
    if (m.value != description) {
      out += m.value->raw();
      continue;
    }
    std::string text(description->str());
    if (!text.empty() && text.back() != '.') text += '.';
    json::AppendString(out, text + " " + std::string(more));
  }
  out += '}';
  return out;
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
std::string FieldSchema(const flagutil::FlagMeta& row, Facts& facts) {
  if (facts.body != nullptr) {
    std::optional<std::string> pointer;
    if (row.FieldPath == facts.bodyField) {
      pointer = "";
    } else if (std::string p = flagutil::BodyPointer(*facts.op, row.FieldPath); !p.empty()) {
      pointer = std::move(p);
    }
    if (pointer) {
      if (const json::Node* member = MemberSchema(*facts.body, *pointer)) {
        std::string out;
        facts.usesDefs = true;
        if (pointer->empty()) {
          WriteBodyRoot(out, *member);
        } else {
          WriteSchema(out, *member, nullptr);
        }
        return out;
      }
    }
  }
  const sdk::utils::ResolvedField* field =
      facts.op->RequestType != nullptr ? FieldAt(facts.op->RequestType, row.FieldPath) : nullptr;
  std::string out;
  std::set<const TypeDesc*> open;
  WriteTypeSchema(out, field != nullptr ? field->type : nullptr, open);
  return out;
}

void Bounds(std::string& out, const flagutil::FlagMeta& row) {
  if (row.HasMinimum) Number(out, "minimum", row.Minimum);
  if (row.HasMaximum) Number(out, "maximum", row.Maximum);
}

std::string ArgumentSchema(const cmdline::Flag& flag, const flagutil::FlagMeta* row, Takes takes, Facts& facts) {
  std::string out = "{";
  switch (takes) {
    case Takes::kBody:
      if (facts.body != nullptr) {
        facts.usesDefs = true;
        out.clear();
        WriteBodyRoot(out, *facts.body);
        return WithDescription(std::move(out), BodySummary(*facts.body) + std::string(kBodyHelp));
      }
      return WithDescription("{}", kRawBodyHelp);
    case Takes::kJSON: {
      std::string schema = FieldSchema(*row, facts);
      const bool listsValues = schema.find("\"enum\"") != std::string::npos;
      return WithDescription(std::move(schema), ArgumentHelp(row->Description, listsValues));
    }
    case Takes::kText:
      Text(out, "type", "string");
      if (row != nullptr) {
        if (!row->EnumValues.empty() && row->Kind == flagutil::FlagKindEnum) {
          Key(out, "enum");
          Strings(out, row->EnumValues);
        }
        if (row->Kind == flagutil::FlagKindDateTime) Text(out, "format", "date-time");
        if (row->Kind == flagutil::FlagKindDate) Text(out, "format", "date");
        if (row->MinLength > 0) Number(out, "minLength", static_cast<double>(row->MinLength));
        if (row->HasDefault && !row->DefaultStr.empty()) Text(out, "default", row->DefaultStr);
      }
      break;
    case Takes::kIntEnum: {
      out += "\"anyOf\":[{\"type\":\"string\"";
      if (row != nullptr && !row->EnumValues.empty()) {
        out += ",\"enum\":";
        Strings(out, row->EnumValues);
      }
      out += "},{\"type\":\"integer\"";
      if (row != nullptr && !row->EnumValues.empty()) {
        std::string ints;
        for (std::string_view v : row->EnumValues) {
          if (!json::Valid(v) || v.find_first_not_of("-0123456789") != std::string_view::npos) continue;
          ints += ints.empty() ? "" : ",";
          ints += v;
        }
        if (!ints.empty()) out += ",\"enum\":[" + ints + "]";
      }
      out += "}]";
      break;
    }
    case Takes::kFile:
    case Takes::kBytes:
      Text(out, "type", "string");
      break;
    case Takes::kInteger:
      Text(out, "type", "integer");
      if (row != nullptr) {
        Bounds(out, *row);
        if (row->HasDefault) Number(out, "default", static_cast<double>(row->DefaultInt));
      }
      break;
    case Takes::kNumber:
      Text(out, "type", "number");
      if (row != nullptr) {
        Bounds(out, *row);
        if (row->HasDefault) Number(out, "default", row->DefaultFloat);
      }
      break;
    case Takes::kBool:
      Text(out, "type", "boolean");
      if (row != nullptr && row->HasDefault) {
        Key(out, "default");
        out += row->DefaultBool ? "true" : "false";
      }
      break;
    case Takes::kList:
      Text(out, "type", "array");
      out += ",\"items\":{\"type\":\"string\"}";
      break;
    case Takes::kFileList:
      out += "\"anyOf\":[{\"type\":\"string\"},{\"type\":\"array\",\"items\":{\"type\":\"string\"}}]";
      break;
  }
  out += '}';
  if (row == nullptr) return WithDescription(std::move(out), ArgumentHelp(flag.usage, false));
  return WithDescription(std::move(out), ArgumentHelp(row->Description, out.find("\"enum\"") != std::string::npos));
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
      return "The path's {" + path->ParamName + "}";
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

// The schema of a walk's or a wait's argument, as the tool server takes it: the command line's flag, with the
// server's own default and bound where a call must end in time.
std::string LoopArgumentSchema(const cmdline::Flag& flag) {
  const std::string help = LoopHelp(flag.usage);
  std::string out = "{";
  if (flag.name == calls::kAllPagesFlag) {
    Text(out, "type", "boolean");
    out += '}';
    return WithDescription(std::move(out),
                           Format("%s (at most max-items items: %d unless given)", help, kMaxItemsDefault));
  }
  if (flag.name == calls::kMaxItemsFlag) {
    Text(out, "type", "integer");
    Number(out, "minimum", 1);
    Number(out, "maximum", static_cast<double>(kMaxItemsMost));
    Number(out, "default", static_cast<double>(kMaxItemsDefault));
    out += '}';
    return WithDescription(std::move(out), Format("%s (at most %d)", help, kMaxItemsMost));
  }
  if (flag.name == calls::kWaitFlag) {
    Text(out, "type", "boolean");
    out += '}';
    return WithDescription(std::move(out), help);
  }
  Text(out, "type", "string");
  if (flag.name == calls::kWaitForFlag) {
    // Comma-separated states of the job, as the flag takes them.
    if (const std::vector<std::string>* states = flag.Annotation(cmdline::kFlagValuesAnnotation);
        states != nullptr && !states->empty()) {
      std::string one = "(?:";
      for (size_t i = 0; i < states->size(); ++i) one += (i > 0 ? "|" : "") + RegexLiteral((*states)[i]);
      one += ")";
      Text(out, "pattern", "^ *" + one + " *(?:, *" + one + " *)*$");
    }
    out += '}';
    return WithDescription(std::move(out), help);
  }
  if (flag.name == calls::kWaitTimeoutFlag) {
    Text(out, "default", kWaitTimeoutDefault);
    out += '}';
    // The command line's default is not the server's.
    std::string text = help;
    if (const size_t at = text.rfind("; default"); at != std::string::npos && text.ends_with(')')) {
      text = text.substr(0, at) + Format("; default %s)", kWaitTimeoutDefault);
    } else {
      text += Format(" (default %s)", kWaitTimeoutDefault);
    }
    // A call that asks for no progress is held to the default whatever it names.
    text += Format(". Without a progressToken a call waits %s at most; a longer wait runs as a task or with one",
                   kWaitTimeoutDefault);
    return WithDescription(std::move(out), text);
  }
  out += '}';
  return WithDescription(std::move(out), help);
}

// An input's argument: its schema as the line builder takes the flag (the body whole, or a member's row), with what
// its key names and where it goes, and whether it is required.
Argument InputArgument(const cmdline::Flag& flag, const flagutil::FlagMeta* row, bool hasBody, bool bodyArgument,
                       const Tool* tool, const cli::CommandDesc& desc, Facts& facts) {
  const sdk::utils::OperationDesc& op = *desc.Operation;
  const cmdline::Flag* f = &flag;
  Takes takes = calls::LineBuilder::TakesOf(*f);
  if (f->name == flagutil::kBodyFlagName && hasBody) {
    takes = Takes::kBody;
    row = nullptr;
  } else if (row != nullptr) {
    takes = calls::LineBuilder::TakesOf(*row);
  }
  Argument argument{f->name, ArgumentSchema(*f, row, takes, facts), false,
                    takes == Takes::kFile || takes == Takes::kFileList};
  // A tool call answers whole: the switch that asks for an event stream takes only false.
  if (f->name == StreamArgument(desc)) {
    std::string help = row != nullptr ? ArgumentHelp(row->Description, false) : std::string();
    if (!help.empty() && help.back() != '.') help += '.';
    argument.schema = WithDescription(R"({"type":"boolean","const":false})",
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

// What a flag of the command is to its tool: a walk's or a wait's argument where the command's pages can be walked
// or its job waited for, else an input, unless a call never gives it: a global flag, a credential the operation
// sends, help and the body's schema, where an answer's bytes go, a flag that makes a loop of the command, and the
// flags of a union's variants and their fields (the union's own flag takes its JSON).
ArgumentIs FlagIs(const cli::CommandDesc& desc, const cmdline::Command& cmd, const cmdline::Flag& flag,
                  const flagutil::FlagMeta* row) {
  if (desc.Paging != nullptr && IsWalkArgument(flag.name)) return ArgumentIs::kWalk;
  if (desc.Wait != nullptr && IsWaitArgument(flag.name)) return ArgumentIs::kWait;
  // Where an answer's bytes go is the server's to say (a file under --files-root, a CSV export's text), never a
  // call's: the command line's output-file and output-b64 are no arguments.
  if (flag.name == output::kOutputFileFlag || flag.name == output::kOutputB64Flag) return ArgumentIs::kRefused;
  // A credential the operation sends is the server's, given at its start; a field the model marks secret (a body's
  // webhook secret) is data the call sets.
  const bool credential = calls::IsOwnCredentialFlag(*desc.Operation, flag.name) || (flag.credential && row == nullptr);
  const bool never = cmd.FindFlag(flag.name).inherited || credential || flag.name == "help" ||
                     flag.name == flagutil::kSchemaFlagName || calls::IsLoopFlagName(flag.name) ||
                     flag.name.find('.') != std::string::npos;
  return never ? ArgumentIs::kRefused : ArgumentIs::kInput;
}

Error Refused(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

// Why a call never gives a name the tool does not take, as its refusal says it; empty for a name that means nothing
// to the tool, an unknown argument.
std::string WhyNever(const cli::CommandDesc& desc, const cmdline::Command& cmd, std::string_view tool,
                     std::string_view name) {
  const cmdline::Command::FlagLookup found = cmd.FindFlag(name);
  if (found.flag != nullptr && found.flag->credential) {
    if (calls::IsOwnCredentialFlag(*desc.Operation, name)) {
      return Format("%q is a credential: the server takes it once, at start (--%s), and never from a call", name,
                    name);
    }
    return Format("%q is a credential: the server reads it once, at start, and never from a call", name);
  }
  if (found.flag != nullptr && found.inherited) {
    return Format("%q is a global flag: the server's command line sets it for every call", name);
  }
  if (name == "help" || name == flagutil::kSchemaFlagName) {
    return Format("%q is not an argument: describe_operation gives a tool's whole definition", name);
  }
  if (IsWalkArgument(name)) return Format("%q is not an argument of %s: it has no pages to walk", name, tool);
  if (IsWaitArgument(name)) return Format("%q is not an argument of %s: it has no job to wait for", name, tool);
  if (calls::IsLoopFlagName(name)) return Format("%q is a loop flag: a tool call is one call", name);
  return {};
}

// The roles of the table: each argument's, a walk's and a wait's names where the command walks or waits, and every
// other name the command's flags, help, the schema flag and the loops give, with why a call never gives it.
void AddRoles(InputSchema& schema, const cli::CommandDesc& desc, cmdline::Command& cmd, std::string_view tool) {
  for (size_t i = 0; i < schema.arguments.size(); ++i) {
    schema.roles[schema.arguments[i].name] = ArgumentRole{schema.arguments[i].is, static_cast<int>(i)};
  }
  std::vector<std::string_view> names{"help", flagutil::kSchemaFlagName, calls::kAllPagesFlag, calls::kMaxItemsFlag,
                                      calls::kWaitFlag, calls::kWaitForFlag, calls::kWaitIntervalFlag,
                                      calls::kWaitTimeoutFlag};
  names.insert(names.end(), std::begin(calls::kBulkFlags), std::end(calls::kBulkFlags));
  for (const cmdline::FlagSet* set : {&cmd.Flags(), &cmd.LocalFlags(), &cmd.InheritedFlags()}) {
    for (const cmdline::Flag* f : set->Flags()) names.push_back(f->name);
  }
  for (std::string_view name : names) {
    if (schema.roles.contains(name)) continue;
    ArgumentRole role;
    if (desc.Paging != nullptr && IsWalkArgument(name)) role.is = ArgumentIs::kWalk;
    if (desc.Wait != nullptr && IsWaitArgument(name)) role.is = ArgumentIs::kWait;
    if (role.is == ArgumentIs::kRefused) role.why = WhyNever(desc, cmd, tool, name);
    if (role.is != ArgumentIs::kRefused || !role.why.empty()) schema.roles.emplace(name, std::move(role));
  }
  schema.roles[std::string(kOnBehalfOfArgument)].serverSets = true;
}

// The row of a flag name, union variants' field rows included.
const flagutil::FlagMeta* RowOf(std::span<const flagutil::FlagMeta> rows, std::string_view name) {
  for (const flagutil::FlagMeta& row : rows) {
    if (row.FlagName == name) return &row;
    if (row.Union == nullptr) continue;
    for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
      if (!v.CanExpand) continue;
      if (const flagutil::FlagMeta* found = RowOf(v.Fields, name)) return found;
    }
  }
  return nullptr;
}

InputSchema Make(const cli::CommandDesc& desc, std::span<const std::string> words) {
  InputSchema schema;
  cmdline::Command* cmd = FindCommand(words);
  if (cmd == nullptr) return schema;
  const sdk::utils::OperationDesc& op = *desc.Operation;
  std::shared_ptr<const flagutil::DerivedTable> derived = flagutil::DeriveFlagTable(op.RequestType, desc.Flags, &op);
  std::unordered_map<std::string_view, const flagutil::FlagMeta*> rows;
  CollectRows(derived->rows(), rows);

  Facts facts{.op = &op, .bodyField = calls::BodyFieldOf(op)};
  std::optional<json::Document> body;
  if (const std::string_view text = sdk::utils::BodySchema(op.OperationID); !text.empty()) {
    if (auto parsed = json::Document::ParseView(text)) {
      body = std::move(*parsed);
      facts.body = &body->root();
    }
  }
  const Tool* tool = ToolOfCommand(desc);
  const bool hasBody = calls::HasBodyFlag(op);
  bool bodyArgument = false;
  for (const cmdline::Flag* f : cmd->LocalFlags().Flags())
    bodyArgument |= hasBody && f->name == flagutil::kBodyFlagName;

  for (const cmdline::Flag* f : cmd->LocalFlags().Flags()) {
    auto found = rows.find(f->name);
    const flagutil::FlagMeta* row = found != rows.end() ? found->second : nullptr;
    const ArgumentIs is = FlagIs(desc, *cmd, *f, row);
    if (is == ArgumentIs::kRefused) continue;
    if (is != ArgumentIs::kInput) {
      schema.arguments.push_back(Argument{f->name, LoopArgumentSchema(*f), false, false, is});
      continue;
    }
    Argument argument = InputArgument(*f, row, hasBody, bodyArgument, tool, desc, facts);
    if (const std::vector<std::string>* leads = f->Annotation(cmdline::kFlagFilesAnnotation)) {
      argument.fileLeads = *leads;
    }
    const flagutil::FlagMeta* own = RowOf(derived->rows(), f->name);
    argument.fileList = own != nullptr && own->Kind == flagutil::FlagKindFileArray;
    schema.arguments.push_back(std::move(argument));
  }
  AddRoles(schema, desc, *cmd, tool != nullptr ? std::string_view(tool->name) : std::string_view());
  if (facts.usesDefs && facts.body != nullptr) {
    if (const json::Node* defs = facts.body->Find("$defs"); defs != nullptr && defs->type == json::Type::Object) {
      schema.defs = "{";
      for (const json::Member& m : defs->members()) {
        Key(schema.defs, m.key);
        WriteSchema(schema.defs, *m.value, nullptr);
      }
      schema.defs += '}';
    }
  }
  return schema;
}

}  // namespace

void UseCommandTree(cmdline::Command& root) { schemaTree.store(&root); }

bool IsWalkArgument(std::string_view name) { return name == calls::kAllPagesFlag || name == calls::kMaxItemsFlag; }

bool IsWaitArgument(std::string_view name) {
  return name == calls::kWaitFlag || name == calls::kWaitForFlag || name == calls::kWaitIntervalFlag ||
         name == calls::kWaitTimeoutFlag;
}

const ArgumentRole& InputSchema::Role(std::string_view name) const {
  static const ArgumentRole kUnknown;
  const auto it = roles.find(name);
  return it != roles.end() ? it->second : kUnknown;
}

Error InputSchema::Refusal(std::string_view name, const ArgumentRole& role, bool endUserSet) const {
  const bool setByServer = role.serverSets && endUserSet;
  if (role.is != ArgumentIs::kRefused && !setByServer) return {};
  std::string near;
  if (!setByServer && role.why.empty()) {
    std::vector<std::string_view> names;
    for (const Argument& a : arguments) names.push_back(a.name);
    near = flagutil::closestMatch(name, names);
  }
  std::string text = role.why;
  if (setByServer) {
    text = Format("%q is set by the server's --on-behalf-of for every call", name);
  } else if (text.empty()) {
    text = near.empty() ? Format("unknown argument %q", name) : Format("unknown argument %q (did you mean %q?)", name, near);
  }
  return clierrors::WithCLIValidation(NewError(std::move(text)));
}

Result<std::vector<NamedFile>> Argument::FilesIn(const json::Node& value) const {
  const bool text = value.type == json::Type::String;
  if (body && text && value.str() == "@-") {
    return Fail(Refused(
        Format("%q cannot read standard input (\"@-\"): the server's standard input carries the protocol", name)));
  }
  // The whole value a path (a file list's, each of its items), or a path after a lead ("@" of a body, "file:" of
  // bytes; "@@" is a literal "@").
  std::vector<NamedFile> files;
  for (const std::string& lead : fileLeads) {
    if (!lead.empty()) {
      if (!text || !value.str().starts_with(lead) || value.str().size() == lead.size()) continue;
      if (lead == "@" && value.str()[1] == '@') continue;
      files.push_back(NamedFile{value.str().substr(lead.size()), lead == "@"});
    } else if (!fileList) {
      if (text) files.push_back(NamedFile{value.str()});
    } else {
      // Each item as the list's reader splits it (a path, then ";fileName=" and a name); an element of the wrong
      // type is the builder's to refuse, in its words.
      std::vector<std::string_view> texts;
      if (text) texts.push_back(value.str());
      if (value.type == json::Type::Array) {
        for (const json::Node* item : value.items()) {
          if (item->type != json::Type::String) break;
          texts.push_back(item->str());
        }
      }
      for (std::string_view one : texts) {
        for (const flagutil::FileArrayItem& item : flagutil::SplitFileArray(one)) files.push_back(NamedFile{item.path});
      }
    }
  }
  return files;
}

const InputSchema& CommandInputSchema(const cli::CommandDesc& command, std::span<const std::string> words) {
  static std::mutex mu;
  static std::unordered_map<const cli::CommandDesc*, std::unique_ptr<InputSchema>> made;
  std::lock_guard<std::mutex> lock(mu);
  std::unique_ptr<InputSchema>& slot = made[&command];
  if (!slot) slot = std::make_unique<InputSchema>(Make(command, words));
  return *slot;
}

std::string InputSchemaText(const InputSchema& schema, std::span<const std::string_view> hidden) {
  const auto isHidden = [&hidden](std::string_view name) {
    for (std::string_view h : hidden) {
      if (h == name) return true;
    }
    return false;
  };
  std::string out = "{\"type\":\"object\",\"properties\":{";
  for (const Argument& a : schema.arguments) {
    if (isHidden(a.name)) continue;
    Key(out, a.name);
    out += a.schema;
  }
  out += '}';
  std::vector<std::string_view> required;
  for (const Argument& a : schema.arguments) {
    if (a.required && !isHidden(a.name)) required.push_back(a.name);
  }
  if (!required.empty()) {
    out += ",\"required\":";
    Strings(out, required);
  }
  out += ",\"additionalProperties\":false";
  if (!schema.defs.empty()) out += ",\"$defs\":" + schema.defs;
  out += '}';
  return out;
}

}  // namespace vorn::mcp

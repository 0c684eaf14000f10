// Every request-body schema held against the records, unions and flag rows it describes. The schema files are
// printed as they stand and the model and flag tables are written by hand; this is where the copies meet.
//
// How a schema node and a model type correspond (the model type seen through its pointer and optional-nullable
// wrappers, a "$ref" followed to its definition first):
//   - "string" is text, a date-time (format "date-time") or a date (format "date"), and a date-time or date of
//     the model is a string of that format; other formats and content encodings are not compared;
//   - "integer" is int64, "number" is a double, "boolean" is bool;
//   - "enum" is a text (or integer) enumeration of the same values in the same order, open or closed;
//   - "const" is a field whose const tag holds that value, or a closed enumeration of that one value;
//   - "anyOf"/"oneOf" of constants is an enumeration: of texts a text enumeration of those values, of numbers a
//     double (the model has no enumeration of numbers);
//   - "array" is a list, its "items" the list's elements;
//   - "object" with "properties" is a record; one with only "additionalProperties" is a map of those values
//     (absent or true: of any value). A record has an additional-properties field exactly when its schema's
//     "additionalProperties" is true or a schema, and that field's map holds values of the schema;
//   - a node that gives no shape (no type, members, elements, values or alternatives: any JSON value) is an any
//     value, and the schema of an any value gives no shape;
//   - null among the alternatives (or in a type list) makes a node nullable: the model holds it in a pointer,
//     an optional-nullable, a list, a map or an any value; an optional-nullable, which sends null, has a
//     nullable schema;
//   - the other alternatives: one is the value itself; several are a union whose members match them in order,
//     one alternative per member or one per slot (members sharing a slot count once). A discriminated union's
//     labels are the discriminator property's values in each alternative, and a "discriminator" object names
//     the same key and labels;
//   - alternatives beside "properties" that only list "required" names describe a record (whose required
//     members are the object's own) or a union of records in that order, each also requiring its alternative's;
//   - "default" is the field's default tag: the same text for a string, the same number, the same compact JSON
//     otherwise; a constant needs no default tag, its default being the constant.
// Every schema property is a field with that JSON key, and every field with a JSON key is a schema property. A
// field is always written when its json tag has neither omitzero nor omitempty and it is not optional-nullable.
// A required property is always written. An always-written property that is not required has a default or a
// const tag, or is a pointer, list or map whose schema allows null: unset, it is written as null, which meets a
// schema that requires it and one that does not.
//
// A flag's bounds are checked where the command applies them: a string flag's MinLength is the schema's
// "minLength" (0 when absent), an integer or number flag's Minimum and Maximum are the schema's "minimum" and
// "maximum" (stated exactly when present), and a flag of another kind states no bound. An enumeration flag's
// values are the schema's enumeration. A flag is required exactly when its property is (a union flag: when its
// union description is not optional). The rows are the ones the command builds from its table, union variant
// rows included, and a row's field path reaches its schema property through the fields' JSON keys.
//
// Where a schema and the model disagree today the schema stays as it is, and the disagreement is listed in
// kExceptions; an exception that no longer matches anything fails the check, so that the list stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "flagutil/derive.h"
#include "json/json.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/tags.h"
#include "support/schema_files.h"
#include "tables/rows.h"
#include "unit/cli/commands.h"

namespace vorn::cli {
namespace {

namespace su = sdk::utils;
using flagutil::FlagMeta;
using su::Kind;
using su::ResolvedField;
using su::TypeDesc;

// How much the check reached, so that a walk that stops early shows.
struct Coverage {
  size_t schemas = 0;
  size_t properties = 0;
  size_t rows = 0;
  std::set<const json::Node*> objects;  // the schema objects held against a record
};

// One disagreement: where in the schema (a JSON pointer), which check, and what the model says there.
struct Finding {
  std::string op;
  std::string pointer;
  std::string check;
  std::string text;  // names the model location (Record.Field, or the flag and its field path)
};

// A disagreement the schema keeps: the operation, the schema location, the check and why it stands.
struct Exception {
  std::string_view op;
  std::string_view pointer;
  std::string_view check;
  std::string_view reason;
};

constexpr std::string_view kNullEnumReason =
    "a pointer without omitzero sends null when unset; the schema neither requires it nor allows null";
constexpr std::string_view kRefDefaultReason =
    "the default stands beside a $ref to the enumeration; the field has no default tag and is left out when unset";
constexpr std::string_view kToolChoiceReason =
    "held as any JSON value; the schema's choice of a mode or a named function is not modelled";
constexpr std::string_view kMemoryMetadataReason =
    "the metadata map's schema defaults it to {}; the field has no default tag and is left out when unset";

constexpr std::string_view kSchemaOnlyDefaultReason =
    "a default of the schema only: the client leaves the unset member out and the gateway applies it";
constexpr std::string_view kEmptyMappingReason =
    "the discriminator's mapping is empty: each alternative names its kind by its constant type";
constexpr std::string_view kAutoOrNumberReason =
    "the schema names the text alternative \"auto\"; the union holds any text as it came and sends it back";

constexpr std::string_view kContainerScriptReason =
    "the command member of the container union has no script field; the schema's alternatives share all properties";

constexpr Exception kExceptions[] = {
    {"createResponse", "/$defs/ReasoningConfiguration/properties/effort", "required", kNullEnumReason},
    {"createResponse", "/$defs/ReasoningConfiguration/properties/summary", "required", kNullEnumReason},
    {"livekitToken", "/$defs/ReasoningConfiguration/properties/effort", "required", kNullEnumReason},
    {"livekitToken", "/$defs/ReasoningConfiguration/properties/summary", "required", kNullEnumReason},
    {"updateGuardrails", "/$defs/BanWordsConfig/properties/words/default", "default",
     "the schema defaults the list to []; the field has no default tag and an empty list is left out"},
    {"createSession", "/$defs/MemoryMount/properties/access/default", "default", kRefDefaultReason},
    {"createSession", "/$defs/CreateSessionRequest/properties/runtime_profile/default", "default", kRefDefaultReason},
    {"createSession", "/$defs/CreateSessionRequest/properties/session_kind/default", "default", kRefDefaultReason},
    {"runCode", "/$defs/CodeRequest/properties/runtime/default", "default", kRefDefaultReason},
    {"createJob", "/$defs/ComputeContainerCreate/properties/script_b64", "property", kContainerScriptReason},
    {"createService", "/$defs/ComputeContainerCreate/properties/script_b64", "property", kContainerScriptReason},
    {"createChatCompletion", "/$defs/OpenAIChatCompletionRequestParams/properties/tool_choice", "any",
     kToolChoiceReason},
    {"createChatCompletionStream", "/$defs/OpenAIChatCompletionRequestParams/properties/tool_choice", "any",
     kToolChoiceReason},
    {"createMemoryStore", "/$defs/MemoryStoreMetadata/default", "default", kMemoryMetadataReason},
    {"updateMemoryStore", "/$defs/MemoryStoreMetadata/default", "default", kMemoryMetadataReason},
    {"createMemoryEntry", "/$defs/MemoryStoreMetadata/default", "default", kMemoryMetadataReason},
    {"updateMemoryEntry", "/$defs/MemoryStoreMetadata/default", "default", kMemoryMetadataReason},
    {"createEvalSuite", "/$defs/CreateEvalSuiteRequest/properties/metadata/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalSuiteManifest/properties/metadata/default", "default", kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalTask/properties/metadata/default", "default", kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalTask/properties/output_extraction/default", "default", kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalEmbeddingConfig/properties/k_values/default", "default", kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalOutputExtraction/anyOf/2/properties/group/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalOutputExtraction/anyOf/3/properties/group/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuite", "/$defs/EvalPythonGrader/properties/contract/default", "default", kRefDefaultReason},
    {"createEvalSuite", "/$defs/EvalOutputExtraction/discriminator", "discriminator", kEmptyMappingReason},
    {"createEvalSuiteVersion", "/$defs/CreateEvalSuiteVersionRequest/properties/metadata/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalSuiteManifest/properties/metadata/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalTask/properties/metadata/default", "default", kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalTask/properties/output_extraction/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalEmbeddingConfig/properties/k_values/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalOutputExtraction/anyOf/2/properties/group/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalOutputExtraction/anyOf/3/properties/group/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalPythonGrader/properties/contract/default", "default", kRefDefaultReason},
    {"createEvalSuiteVersion", "/$defs/EvalOutputExtraction/discriminator", "discriminator", kEmptyMappingReason},
    {"importAgentEvalRun", "/$defs/ImportAgentRunRequest/properties/trials/default", "default",
     kSchemaOnlyDefaultReason},
    {"importAgentEvalRun", "/$defs/ImportAgentRunRequest/properties/trials/items/properties/scores/default", "default",
     kSchemaOnlyDefaultReason},
    {"appendAgentEvalTrials", "/$defs/AppendAgentTrialsRequest/properties/trials/default", "default",
     kSchemaOnlyDefaultReason},
    {"appendAgentEvalTrials", "/$defs/AppendAgentTrialsRequest/properties/trials/items/properties/scores/default",
     "default", kSchemaOnlyDefaultReason},
    {"importHistoricalEvalResults", "/$defs/ImportHistoricalEvalResultsRequest/properties/metadata/default", "default",
     kSchemaOnlyDefaultReason},
    {"importHistoricalEvalResults", "/$defs/ImportHistoricalEvalResultsRequest/properties/source/default", "default",
     kSchemaOnlyDefaultReason},
    {"createFineTuningJob",
     "/$defs/CreateFineTuningJobRequest/properties/hyperparameters/anyOf/0/properties/batch_size/anyOf/0/anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob",
     "/$defs/CreateFineTuningJobRequest/properties/hyperparameters/anyOf/0/properties/learning_rate_multiplier/anyOf/0/"
     "anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob",
     "/$defs/CreateFineTuningJobRequest/properties/hyperparameters/anyOf/0/properties/n_epochs/anyOf/0/anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/DpoHyperparameters/properties/batch_size/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/DpoHyperparameters/properties/beta/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/DpoHyperparameters/properties/learning_rate_multiplier/anyOf/0/anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/DpoHyperparameters/properties/n_epochs/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/ReinforcementHyperparameters/properties/batch_size/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/ReinforcementHyperparameters/properties/compute_multiplier/anyOf/0/anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/ReinforcementHyperparameters/properties/eval_interval/anyOf/0/anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/ReinforcementHyperparameters/properties/eval_samples/anyOf/0/anyOf/0/const",
     "const", kAutoOrNumberReason},
    {"createFineTuningJob",
     "/$defs/ReinforcementHyperparameters/properties/learning_rate_multiplier/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/ReinforcementHyperparameters/properties/n_epochs/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/SupervisedHyperparameters/properties/batch_size/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob",
     "/$defs/SupervisedHyperparameters/properties/learning_rate_multiplier/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createFineTuningJob", "/$defs/SupervisedHyperparameters/properties/n_epochs/anyOf/0/anyOf/0/const", "const",
     kAutoOrNumberReason},
    {"createMcpServer", "/$defs/CreateMcpServerRequest/properties/require_approval/default", "default",
     kRefDefaultReason},
    {"createMcpServer", "/$defs/CreateMcpServerRequest/properties/metadata/default", "default",
     "the schema names the gateway's default {}; the field has no default tag and an unset map is left out"},
    {"createEvalRun", "/$defs/CreateEvalRunRequest/properties/generation/default", "default", kSchemaOnlyDefaultReason},
    {"createEvalRun", "/$defs/CreateEvalRunRequest/properties/metadata/default", "default", kSchemaOnlyDefaultReason},
    {"analytics_query", "/$defs/AnalyticsQueryRequest/properties/filters/default", "default",
     "the schema defaults the filters to []; the field has no default tag and an empty list is left out"},
    {"createEvalSchedule", "/$defs/CreateEvalScheduleRequest/properties/overlap_policy/default", "default",
     kRefDefaultReason},
    {"createEvalSchedule", "/$defs/CreateEvalScheduleRequest/properties/metadata/default", "default",
     kSchemaOnlyDefaultReason},
    {"createEvalSchedule", "/$defs/EvalScheduleRunConfig/properties/generation/default", "default",
     kSchemaOnlyDefaultReason},
    {"updateEvalSchedule", "/$defs/EvalScheduleRunConfig/properties/generation/default", "default",
     kSchemaOnlyDefaultReason},
};

// ---- Schema access ------------------------------------------------------------------------------

std::string PointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// A schema node and its JSON pointer.
struct At {
  const json::Node* node = nullptr;
  std::string pointer;
  At Child(std::string_view key) const { return {node->Find(key), pointer + "/" + PointerToken(key)}; }
  At Item(size_t i) const { return {node->items()[i], pointer + "/" + std::to_string(i)}; }
};

const json::Node* NodeAtPointer(const json::Node& root, std::string_view pointer) {
  const json::Node* n = &root;
  while (n != nullptr && !pointer.empty()) {
    pointer.remove_prefix(1);
    const size_t slash = pointer.find('/');
    std::string token(pointer.substr(0, slash));
    pointer = slash == std::string_view::npos ? std::string_view() : pointer.substr(slash);
    for (size_t p = 0; (p = token.find("~1", p)) != std::string::npos;) token.replace(p, 2, "/");
    for (size_t p = 0; (p = token.find("~0", p)) != std::string::npos;) token.replace(p, 2, "~");
    if (n->type == json::Type::Array) {
      const size_t i = std::stoul(token);
      n = i < n->items().size() ? n->items()[i] : nullptr;
    } else {
      n = n->Find(token);
    }
  }
  return n;
}

bool IsNullType(const json::Node& n) {
  const json::Node* t = n.Find("type");
  return n.members().size() == 1 && t != nullptr && t->str() == "null";
}

std::vector<std::string_view> Strings(const json::Node* list) {
  std::vector<std::string_view> out;
  if (list == nullptr) return out;
  for (const json::Node* n : list->items()) out.push_back(n->type == json::Type::String ? n->str() : n->raw());
  return out;
}

// The values of a list of texts, comma-separated.
template <typename Range>
std::string JoinTexts(const Range& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ", ";
    out += std::string_view(v);
  }
  return out;
}

std::string Compact(std::string_view raw) {
  std::string out;
  if (!json::AppendCompact(out, raw)) return std::string(raw);
  return out;
}

double Number(const json::Node& n) { return ParseFloat(n.raw()).value_or(-1); }

// The alternatives of a node: its "anyOf", else its "oneOf".
const json::Node* Alternatives(const json::Node& n, std::string& keyword) {
  for (std::string_view k : {"anyOf", "oneOf"}) {
    if (const json::Node* alts = n.Find(k); alts != nullptr && alts->type == json::Type::Array) {
      keyword = k;
      return alts;
    }
  }
  return nullptr;
}

// Alternatives that only list required names, beside the object's properties.
bool RequiredAlternatives(const json::Node& alts) {
  for (const json::Node* a : alts.items()) {
    if (a->members().size() != 1 || a->Find("required") == nullptr) return false;
  }
  return true;
}

// The alternatives of a node that are values (not null, not lists of required names), with their pointers;
// nullable tells whether null is one of them or of the node's type list.
std::vector<At> ValueAlternatives(const At& s, bool* nullable = nullptr) {
  std::vector<At> out;
  std::string keyword;
  const json::Node* alts = Alternatives(*s.node, keyword);
  if (nullable != nullptr) {
    const json::Node* type = s.node->Find("type");
    const std::vector<std::string_view> types =
        Strings(type != nullptr && type->type == json::Type::Array ? type : nullptr);
    *nullable = std::find(types.begin(), types.end(), "null") != types.end();
  }
  if (alts == nullptr || RequiredAlternatives(*alts)) return out;
  for (size_t i = 0; i < alts->items().size(); ++i) {
    if (!IsNullType(*alts->items()[i])) {
      out.push_back(s.Child(keyword).Item(i));
    } else if (nullable != nullptr) {
      *nullable = true;
    }
  }
  return out;
}

// The values of an enumeration node: its "enum", or its value alternatives when they are all text constants.
std::vector<std::string_view> EnumerationOf(const At& s) {
  if (const json::Node* e = s.node->Find("enum")) return Strings(e);
  std::vector<std::string_view> out;
  for (const At& a : ValueAlternatives(s)) {
    const json::Node* c = a.node->Find("const");
    if (c == nullptr || c->type != json::Type::String) return {};
    out.push_back(c->str());
  }
  return out;
}

// The definition a "$ref" names (no node when it names none); other nodes are themselves.
At FollowRef(const json::Node& root, At s) {
  for (int hops = 0; s.node != nullptr && hops < 32; ++hops) {
    const json::Node* ref = s.node->Find("$ref");
    if (ref == nullptr) return s;
    const std::string_view target = ref->str();
    if (!target.starts_with("#")) return {nullptr, s.pointer};
    s = {NodeAtPointer(root, target.substr(1)), std::string(target.substr(1))};
  }
  return s;
}

// One step towards the value a node stands for: its definition, or its only value alternative; nullopt when the
// node is the value itself.
std::optional<At> Step(const json::Node& root, const At& s) {
  if (s.node->Find("$ref") != nullptr) return FollowRef(root, s);
  std::vector<At> values = ValueAlternatives(s);
  if (values.size() == 1) return std::move(values[0]);
  return std::nullopt;
}

// ---- Model access -------------------------------------------------------------------------------

// A model type seen through its pointer and optional-nullable wrappers.
struct Held {
  const TypeDesc* base = nullptr;
  bool nilable = false;   // pointer, optional-nullable, list, map or any value: null can be held
  bool nullable = false;  // optional-nullable: null is sent
};
Held HeldOf(const TypeDesc* t) {
  Held h;
  while (t->kind == Kind::Optional || t->kind == Kind::OptionalNullable) {
    h.nilable = true;
    if (t->kind == Kind::OptionalNullable) h.nullable = true;
    t = t->elem;
  }
  h.base = t;
  if (t->kind == Kind::Any || t->kind == Kind::RawJSON || t->kind == Kind::List || t->kind == Kind::Map) {
    h.nilable = true;
  }
  return h;
}

// A field the codec writes whatever its value: neither omitzero nor omitempty, not optional-nullable.
bool AlwaysWritten(const ResolvedField& f) {
  return f.type->kind != Kind::OptionalNullable && !f.info.json.omitZero && !f.info.json.omitEmpty;
}

// A field that is a member of the JSON object: not skipped, not the additional-properties map.
bool InJSON(const ResolvedField& f) { return !f.info.json.skip && !f.info.additionalProperties; }

// The members of a union as a schema's alternatives list them: one alternative per member, or one per slot
// (members sharing a slot count once, with the labels of all of them).
struct Member {
  const su::UnionMemberDesc* desc;
  std::vector<std::string_view> labels;
};
std::vector<Member> MembersFor(const TypeDesc& u, size_t alternatives) {
  std::vector<Member> out;
  for (const su::UnionMemberDesc& m : u.members) {
    auto it = std::find_if(out.begin(), out.end(), [&](const Member& o) { return o.desc->Name == m.Name; });
    if (it == out.end() || alternatives == u.members.size()) {
      out.push_back({&m, {m.Label}});
    } else {
      it->labels.push_back(m.Label);
    }
  }
  return out;
}

std::string RecordWhere(const TypeDesc& rec, const ResolvedField& f) {
  return std::string(rec.name) + "." + std::string(f.name);
}

// What both checks of one operation's schema share: the document, and where findings and coverage go.
class SchemaCheck {
 public:
  SchemaCheck(std::string_view op, const json::Node& root, std::vector<Finding>& out, Coverage& reach)
      : op_(op), root_(root), out_(out), reach_(reach) {}

 protected:
  void Add(const At& s, std::string check, std::string text) {
    out_.push_back({std::string(op_), s.pointer, std::move(check), std::move(text)});
  }

  std::string_view op_;
  const json::Node& root_;
  std::vector<Finding>& out_;
  Coverage& reach_;
};

// ---- The model check ----------------------------------------------------------------------------

class ModelCheck : SchemaCheck {
 public:
  using SchemaCheck::SchemaCheck;

  // A schema node against a model type.
  void Value(At s, const TypeDesc* type, const std::string& where) {
    s = Follow(std::move(s));
    if (s.node == nullptr) return;
    const Held held = HeldOf(type);
    const TypeDesc* m = held.base;
    if (!seen_.insert({s.node, type}).second) return;

    // Nullability, then the value the alternatives leave.
    std::string keyword;
    const json::Node* alts = Alternatives(*s.node, keyword);
    const bool valueAlternatives = alts != nullptr && !RequiredAlternatives(*alts);
    bool nullable = false;
    std::vector<At> values = ValueAlternatives(s, &nullable);
    if (nullable && !held.nilable) Add(s, "nullable", where + " cannot hold null, the schema allows it");
    if (held.nullable && !nullable) Add(s, "nullable", where + " sends null, the schema does not allow it");
    if (m->kind == Kind::Any || m->kind == Kind::RawJSON) {
      if (values.empty()) values.push_back(s);
      for (const At& v : values) {
        if (HasShape(Follow(v))) {
          Add(s, "any", where + " is any JSON value, the schema gives it a shape");
          break;
        }
      }
      return;
    }
    if (valueAlternatives) {
      if (values.size() == 1) return Value(values[0], m, where);
      if (AllConstants(values)) return Enumeration(s, values, m, where);
      return Union(s, values, m, where);
    }
    Single(s, m, where);
  }

 private:
  // A record's JSON object: its properties, required members and additional properties.
  void Record(At s, const TypeDesc& rec, const json::Node* extraRequired = nullptr) {
    const su::ResolvedType& rt = su::Resolve(rec);
    const json::Node* props = s.node->Find("properties");
    reach_.objects.insert(s.node);
    std::set<std::string_view> keys;
    for (const json::Member& p : props != nullptr ? props->members() : std::span<const json::Member>()) {
      keys.insert(p.key);
      At ps = s.Child("properties").Child(p.key);
      const ResolvedField* f = FieldByKey(rt, p.key);
      if (f == nullptr) {
        Add(ps, "property", std::string(rec.name) + " has no field with the JSON key \"" + std::string(p.key) + "\"");
        continue;
      }
      ++reach_.properties;
      Field(ps, rec, *f);
    }
    std::set<std::string_view> required;
    for (std::string_view k : Strings(s.node->Find("required"))) required.insert(k);
    for (std::string_view k : Strings(extraRequired)) required.insert(k);
    for (std::string_view k : required) {
      if (!keys.count(k))
        Add(s.Child("required"), "required", std::string(rec.name) + ": \"" + std::string(k) + "\" is no property");
    }
    for (const ResolvedField& f : rt.fields) {
      if (!InJSON(f)) continue;
      const std::string& key = f.info.json.key;
      if (!keys.count(key)) {
        Add(s.Child("properties"), "field", RecordWhere(rec, f) + " (\"" + key + "\") is not in the schema");
        continue;
      }
      const At ps = s.Child("properties").Child(key);
      if (required.count(key) && !AlwaysWritten(f)) {
        Add(ps, "required", RecordWhere(rec, f) + " may be left out, the schema requires it");
      } else if (!required.count(key) && AlwaysWritten(f) && !f.info.hasDefault && !f.info.isConst &&
                 !(HeldOf(f.type).nilable && AllowsNull(ps))) {
        Add(ps, "required", RecordWhere(rec, f) + " is always written, the schema does not require it");
      }
    }
    const json::Node* ap = s.node->Find("additionalProperties");
    const bool schemaAP =
        ap != nullptr && (ap->type == json::Type::Object || (ap->type == json::Type::Bool && ap->boolean));
    if (rt.additionalPropertiesField < 0) {
      if (schemaAP)
        Add(s.Child("additionalProperties"), "additionalProperties", std::string(rec.name) + " keeps no other members");
      return;
    }
    const ResolvedField& apf = rt.fields[static_cast<size_t>(rt.additionalPropertiesField)];
    if (!schemaAP) {
      Add(s, "additionalProperties", RecordWhere(rec, apf) + " keeps other members, the schema allows none");
    } else if (ap->type == json::Type::Object) {
      const TypeDesc* map = HeldOf(apf.type).base;
      if (map->kind == Kind::Map) Value(s.Child("additionalProperties"), map->elem, RecordWhere(rec, apf) + "[]");
    }
  }

  // Follows "$ref" to the definition.
  At Follow(At s) {
    At target = FollowRef(root_, s);
    if (s.node != nullptr && target.node == nullptr) Add(s, "$ref", "names no definition of this document");
    return target;
  }

  // Whether a property's schema admits null.
  bool AllowsNull(At ps) {
    ps = Follow(std::move(ps));
    if (ps.node == nullptr) return false;
    bool nullable = false;
    for (const At& v : ValueAlternatives(ps, &nullable)) nullable = nullable || AllowsNull(v);
    return nullable;
  }

  // A schema that says something of the value: a type, members, elements, values or alternatives.
  static bool HasShape(const At& s) {
    if (s.node == nullptr) return false;
    for (std::string_view k :
         {"type", "properties", "items", "additionalProperties", "enum", "const", "anyOf", "oneOf"}) {
      if (s.node->Find(k) != nullptr) return true;
    }
    return false;
  }

  static std::string_view TypeName(const json::Node& n) {
    const json::Node* t = n.Find("type");
    if (t == nullptr) return {};
    if (t->type == json::Type::String) return t->str();
    for (std::string_view v : Strings(t)) {
      if (v != "null") return v;
    }
    return {};
  }
  bool AllConstants(const std::vector<At>& values) {
    for (const At& v : values) {
      if (v.node->Find("const") == nullptr) return false;
    }
    return true;
  }

  static const ResolvedField* FieldByKey(const su::ResolvedType& rt, std::string_view key) {
    for (const ResolvedField& f : rt.fields) {
      if (InJSON(f) && f.info.json.key == key) return &f;
    }
    return nullptr;
  }

  // A schema property against the record field holding it: its default, then its value.
  void Field(At ps, const TypeDesc& rec, const ResolvedField& f) {
    const std::string where = RecordWhere(rec, f);
    const At def = DefaultOf(ps);
    if (def.node != nullptr && f.info.isConst) {
      // A constant needs no default tag: the schema's default can only be the constant.
      if (!SameValue(*def.node, f.info.constText)) {
        Add(def, "default",
            where + " is the constant " + f.info.constText + ", the schema defaults to " +
                std::string(def.node->raw()));
      }
    } else if (def.node != nullptr && !f.info.hasDefault) {
      Add(def, "default", where + " has no default, the schema's is " + std::string(def.node->raw()));
    } else if (def.node == nullptr && f.info.hasDefault) {
      Add(ps, "default", where + " defaults to " + f.info.defaultText + ", the schema has no default");
    } else if (def.node != nullptr && !SameValue(*def.node, f.info.defaultText)) {
      Add(def, "default",
          where + " defaults to " + f.info.defaultText + ", the schema to " + std::string(def.node->raw()));
    }
    if (f.info.isConst) {
      const At c = Follow(ps);
      const json::Node* sc = c.node != nullptr ? c.node->Find("const") : nullptr;
      if (sc == nullptr) {
        Add(ps, "const", where + " is the constant " + f.info.constText + ", the schema has no const");
      } else if (!SameValue(*sc, f.info.constText)) {
        Add(c.Child("const"), "const",
            where + " is the constant " + f.info.constText + ", the schema's is " + std::string(sc->raw()));
      }
      return;
    }
    Value(ps, f.type, where);
  }

  // The "default" of a property: on its node, or on the definition or the value alternative it stands for.
  At DefaultOf(At ps) {
    for (int hops = 0; ps.node != nullptr && hops < 32; ++hops) {
      if (ps.node->Find("default") != nullptr) return ps.Child("default");
      std::optional<At> next = Step(root_, ps);
      if (!next) return {};
      ps = std::move(*next);
    }
    return {};
  }

  static bool SameValue(const json::Node& schema, std::string_view tagText) {
    switch (schema.type) {
      case json::Type::String:
        return schema.str() == tagText;
      case json::Type::Number: {
        auto v = ParseFloat(tagText);
        return v && *v == Number(schema);
      }
      default:
        return Compact(schema.raw()) == Compact(tagText);
    }
  }

  // A node of one type (no value alternatives left) against a model type.
  void Single(At s, const TypeDesc* m, const std::string& where) {
    const json::Node& n = *s.node;
    if (const json::Node* c = n.Find("const")) {
      if (m->kind == Kind::TextEnum && !m->open() && m->values.size() == 1 && c->type == json::Type::String &&
          m->values[0] == c->str()) {
        return;
      }
      Add(s.Child("const"), "const", where + " (" + Describe(*m) + ") is not the constant " + std::string(c->raw()));
      return;
    }
    if (const json::Node* e = n.Find("enum")) return Enum(s.Child("enum"), *e, m, where);
    const std::string_view type = TypeName(n);
    const json::Node* format = n.Find("format");
    const std::string_view fmt = format != nullptr ? format->str() : std::string_view();
    bool ok = false;
    if (type == "string") {
      ok = (m->kind == Kind::Text && fmt != "date-time" && fmt != "date") ||
           (m->kind == Kind::DateTime && fmt == "date-time") || (m->kind == Kind::Date && fmt == "date");
    } else if (type == "integer") {
      ok = m->kind == Kind::Int64;
    } else if (type == "number") {
      ok = m->kind == Kind::Double;
    } else if (type == "boolean") {
      ok = m->kind == Kind::Bool;
    } else if (type == "array") {
      ok = m->kind == Kind::List;
      if (ok && n.Find("items") != nullptr) Value(s.Child("items"), m->elem, where + "[]");
    } else if (type == "object" || (type.empty() && n.Find("properties") != nullptr)) {
      return Object(s, m, where);
    } else if (type.empty()) {
      ok = false;  // an arbitrary JSON value; any values returned early
    }
    if (!ok) {
      Add(s, "type",
          where + " is " + Describe(*m) + ", the schema " + (type.empty() ? "any JSON value" : std::string(type)) +
              (fmt.empty() ? "" : " (" + std::string(fmt) + ")"));
    }
  }

  void Object(At s, const TypeDesc* m, const std::string& where) {
    const json::Node& n = *s.node;
    std::string keyword;
    const json::Node* alts = Alternatives(n, keyword);
    if (m->kind == Kind::Record) return Record(s, *m);
    if (m->kind == Kind::Union && alts != nullptr && RequiredAlternatives(*alts)) {
      const std::vector<Member> members = MembersFor(*m, alts->items().size());
      if (members.size() != alts->items().size()) {
        Add(s.Child(keyword), "members",
            where + " (" + std::string(m->name) + ") has " + std::to_string(members.size()) + " members, the schema " +
                std::to_string(alts->items().size()) + " alternatives");
        return;
      }
      for (size_t i = 0; i < members.size(); ++i) {
        const TypeDesc* rec = HeldOf(su::ResolveRef(members[i].desc->Type)).base;
        if (rec->kind != Kind::Record) {
          Add(s.Child(keyword).Item(i), "type", where + "." + std::string(members[i].desc->Name) + " is not a record");
          continue;
        }
        if (seen_.insert({alts->items()[i], rec}).second) Record(s, *rec, alts->items()[i]->Find("required"));
      }
      return;
    }
    if (m->kind == Kind::Map && n.Find("properties") == nullptr) {
      const json::Node* ap = n.Find("additionalProperties");
      if (ap != nullptr && ap->type == json::Type::Object)
        return Value(s.Child("additionalProperties"), m->elem, where + "[]");
      if (ap == nullptr || ap->boolean) {
        if (HeldOf(m->elem).base->kind != Kind::Any) {
          Add(s, "type", where + " is a map of " + Describe(*m->elem) + ", the schema's values are any JSON value");
        }
        return;
      }
    }
    Add(s, "type", where + " is " + Describe(*m) + ", the schema an object");
  }

  void Enum(At s, const json::Node& e, const TypeDesc* m, const std::string& where) {
    if (m->kind == Kind::TextEnum) {
      const std::vector<std::string_view> values = Strings(&e);
      if (!std::equal(values.begin(), values.end(), m->values.begin(), m->values.end())) {
        Add(s, "enum",
            where + " (" + std::string(m->name) + ") has [" + JoinTexts(m->values) + "], the schema [" +
                JoinTexts(values) + "]");
      }
      return;
    }
    if (m->kind == Kind::IntEnum) {
      std::vector<int64_t> values;
      for (const json::Node* v : e.items()) values.push_back(ParseIntBase0(v->raw()).value_or(-1));
      if (!std::equal(values.begin(), values.end(), m->intValues.begin(), m->intValues.end())) {
        Add(s, "enum", where + " (" + std::string(m->name) + ") has other values than the schema");
      }
      return;
    }
    Add(s, "enum", where + " is " + Describe(*m) + ", the schema an enumeration [" + JoinTexts(Strings(&e)) + "]");
  }

  // Alternatives that are all constants: an enumeration.
  void Enumeration(At s, const std::vector<At>& values, const TypeDesc* m, const std::string& where) {
    const std::vector<std::string_view> texts = EnumerationOf(s);
    if (texts.size() != values.size()) {  // constants that are not all texts: numbers
      if (m->kind != Kind::Double) Add(s, "type", where + " is " + Describe(*m) + ", the schema a number enumeration");
      return;
    }
    if (m->kind != Kind::TextEnum || !std::equal(texts.begin(), texts.end(), m->values.begin(), m->values.end())) {
      Add(s, "enum", where + " is " + Describe(*m) + ", the schema the constants [" + JoinTexts(texts) + "]");
    }
  }

  void Union(At s, const std::vector<At>& values, const TypeDesc* m, const std::string& where) {
    if (m->kind != Kind::Union) {
      Add(s, "type", where + " is " + Describe(*m) + ", the schema " + std::to_string(values.size()) + " alternatives");
      return;
    }
    const std::vector<Member> members = MembersFor(*m, values.size());
    if (members.size() != values.size()) {
      Add(s, "members",
          where + " (" + std::string(m->name) + ") has " + std::to_string(members.size()) + " members, the schema " +
              std::to_string(values.size()) + " alternatives");
      return;
    }
    const bool onePerMember = members.size() != MembersFor(*m, 0).size();
    std::vector<std::string_view> labels;
    for (size_t i = 0; i < members.size(); ++i) {
      const std::string member = std::string(m->name) + "." + std::string(members[i].desc->Name);
      Value(values[i], su::ResolveRef(members[i].desc->Type), member);
      labels.insert(labels.end(), members[i].labels.begin(), members[i].labels.end());
      if (m->discriminator.empty()) continue;
      const At alt = Follow(values[i]);
      const At key = alt.Child("properties").node != nullptr ? alt.Child("properties").Child(m->discriminator) : At{};
      const At value = Follow(key);
      std::vector<std::string_view> schemaLabels;
      if (value.node != nullptr) {
        if (const json::Node* c = value.node->Find("const")) schemaLabels.push_back(c->str());
        schemaLabels = value.node->Find("enum") != nullptr ? Strings(value.node->Find("enum")) : schemaLabels;
      }
      // One alternative per slot lists the labels of its members; one per member lists its label among others.
      const bool labelled = onePerMember
                                ? std::count(schemaLabels.begin(), schemaLabels.end(), members[i].labels[0]) == 1
                                : schemaLabels == members[i].labels;
      if (!labelled) {
        Add(value.node != nullptr ? value : alt, "discriminator",
            member + " is labelled [" + JoinTexts(members[i].labels) + "], the schema's \"" +
                std::string(m->discriminator) + "\" is [" + JoinTexts(schemaLabels) + "]");
      }
    }
    if (const json::Node* d = s.node->Find("discriminator")) {
      const json::Node* name = d->Find("propertyName");
      std::set<std::string_view> mapped, ours(labels.begin(), labels.end());
      if (const json::Node* mapping = d->Find("mapping")) {
        for (const json::Member& e : mapping->members()) mapped.insert(e.key);
      }
      if (name == nullptr || name->str() != m->discriminator || mapped != ours) {
        Add(s.Child("discriminator"), "discriminator",
            std::string(m->name) + " is told apart by \"" + std::string(m->discriminator) + "\" with [" +
                JoinTexts(labels) + "]");
      }
    }
  }

  static std::string Describe(const TypeDesc& t) {
    if (t.kind == Kind::Optional) return "*" + Describe(*t.elem);
    if (t.kind == Kind::OptionalNullable) return "nullable " + Describe(*t.elem);
    if (t.kind == Kind::List) return "a list of " + Describe(*t.elem);
    if (t.kind == Kind::Map) return "a map of " + Describe(*t.elem);
    return std::string(su::KindName(t.kind)) + (t.pkg.empty() ? "" : " " + std::string(t.name));
  }

  std::set<std::pair<const json::Node*, const TypeDesc*>> seen_;
};

// ---- The flag check -----------------------------------------------------------------------------

// The schema property a flag's field path reaches, and the field.
struct Target {
  At schema;
  const ResolvedField* field = nullptr;
  bool required = false;  // the property is in its object's "required"
};

class FlagCheck : SchemaCheck {
 public:
  using SchemaCheck::SchemaCheck;

  // Rows whose field paths are relative to record, whose JSON object is the schema node s.
  void Rows(std::span<const FlagMeta> rows, const TypeDesc* record, const At& s, std::string_view prefix = {}) {
    for (const FlagMeta& row : rows) {
      std::string_view path = row.FieldPath;
      if (!prefix.empty()) {
        if (!path.starts_with(prefix) || path.size() == prefix.size() || path[prefix.size()] != '.') continue;
        path.remove_prefix(prefix.size() + 1);
      }
      if (auto t = Reach(record, s, path)) {
        Row(row, *t);
      } else {
        Add(s, "flag path",
            "--" + std::string(row.FlagName) + " (" + std::string(row.FieldPath) + ") reaches no property");
      }
    }
  }

 private:
  // The value a node stands for: its references followed and its null alternative dropped.
  At Plain(At s) const {
    for (int hops = 0; s.node != nullptr && hops < 32; ++hops) {
      std::optional<At> next = Step(root_, s);
      if (!next) return s;
      s = std::move(*next);
    }
    return s;
  }

  std::optional<Target> Reach(const TypeDesc* record, At s, std::string_view path) const {
    Target t;
    while (!path.empty()) {
      const TypeDesc* rec = HeldOf(record).base;
      if (rec->kind != Kind::Record) return std::nullopt;
      const size_t dot = path.find('.');
      const su::ResolvedType& rt = su::Resolve(*rec);
      const int idx = rt.FieldIndex(path.substr(0, dot));
      if (idx < 0) return std::nullopt;
      t.field = &rt.fields[static_cast<size_t>(idx)];
      if (!InJSON(*t.field)) return std::nullopt;
      s = Plain(std::move(s));
      if (s.node == nullptr || s.node->Find("properties") == nullptr) return std::nullopt;
      const std::vector<std::string_view> required = Strings(s.node->Find("required"));
      t.required = std::find(required.begin(), required.end(), t.field->info.json.key) != required.end();
      s = s.Child("properties").Child(t.field->info.json.key);
      if (s.node == nullptr) return std::nullopt;  // the model check reports the missing property
      record = t.field->type;
      path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    if (t.field == nullptr) return std::nullopt;
    t.schema = std::move(s);
    return t;
  }

  void Row(const FlagMeta& row, const Target& t) {
    const At n = Plain(t.schema);
    if (n.node == nullptr) return;
    ++reach_.rows;
    const std::string where = "--" + std::string(row.FlagName) + " (" + std::string(row.FieldPath) + ")";
    const json::Node* minLength = n.node->Find("minLength");
    const json::Node* minimum = n.node->Find("minimum");
    const json::Node* maximum = n.node->Find("maximum");
    switch (row.Kind) {
      case flagutil::FlagKindString: {
        const int64_t schema = minLength != nullptr ? static_cast<int64_t>(Number(*minLength)) : 0;
        if (row.MinLength != schema) {
          Add(n, "flag minLength",
              where + " has MinLength " + std::to_string(row.MinLength) + ", the schema " + std::to_string(schema));
        }
        break;
      }
      case flagutil::FlagKindInt64:
      case flagutil::FlagKindFloat64:
        Bound(n, "flag minimum", where, row.HasMinimum, row.Minimum, minimum);
        Bound(n, "flag maximum", where, row.HasMaximum, row.Maximum, maximum);
        break;
      default:
        if (row.MinLength != 0 || row.HasMinimum || row.HasMaximum) {
          Add(n, "flag bound", where + " states a bound its kind never applies");
        }
    }
    if (row.Kind == flagutil::FlagKindEnum) {
      const std::vector<std::string_view> values = EnumerationOf(n);
      if (!std::equal(values.begin(), values.end(), row.EnumValues.begin(), row.EnumValues.end())) {
        Add(n, "flag enum",
            where + " takes [" + JoinTexts(row.EnumValues) + "], the schema [" + JoinTexts(values) + "]");
      }
    }
    // A union flag's requirement is its union description's.
    const bool required = row.Union != nullptr ? !row.Union->Optional : row.Required;
    if (required != t.required) {
      Add(n, "flag required",
          where + (required ? " is required, the schema's property is not"
                            : " is optional, the schema's property is required"));
    }
    if (row.Union != nullptr) Variants(row, t, n);
  }

  void Bound(const At& n, std::string check, const std::string& where, bool has, double value,
             const json::Node* schema) {
    if (has == (schema != nullptr) && (!has || value == Number(*schema))) return;
    Add(n, std::move(check),
        where + (has ? " has " + FormatFloat(value, 'g', -1) : " has none") + ", the schema " +
            (schema != nullptr ? std::string(schema->raw()) : "none"));
  }

  // A union flag's variant rows, against the alternative of their member.
  void Variants(const FlagMeta& row, const Target& t, const At& n) {
    const TypeDesc* u = HeldOf(t.field->type).base;
    const std::vector<At> values = ValueAlternatives(n);
    if (u->kind != Kind::Union || values.empty()) return;
    const std::vector<Member> members = MembersFor(*u, values.size());
    for (const flagutil::UnionVariantMeta& v : row.Union->Variants) {
      auto it =
          std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.desc->Name == v.FieldName; });
      const size_t i = static_cast<size_t>(it - members.begin());
      if (it == members.end() || i >= values.size()) continue;  // the model check reports the members
      Rows(v.Fields, su::ResolveRef(it->desc->Type), values[i]);
    }
  }
};

// ---- The whole tree -----------------------------------------------------------------------------

// The object schemas of a document (nodes with "properties"), found through the keywords that hold schemas.
void ObjectSchemas(const At& s, std::vector<At>& out) {
  if (s.node == nullptr || s.node->type != json::Type::Object) return;
  if (s.node->Find("properties") != nullptr) out.push_back(s);
  for (std::string_view map : {"$defs", "properties"}) {
    if (const json::Node* m = s.node->Find(map)) {
      for (const json::Member& e : m->members()) ObjectSchemas(s.Child(map).Child(e.key), out);
    }
  }
  for (std::string_view one : {"items", "additionalProperties"}) ObjectSchemas(s.Child(one), out);
  for (std::string_view list : {"anyOf", "oneOf"}) {
    if (const json::Node* l = s.node->Find(list)) {
      for (size_t i = 0; i < l->items().size(); ++i) ObjectSchemas(s.Child(list).Item(i), out);
    }
  }
}

// Every disagreement of every JSON-body operation's schema with its model and flag rows.
struct TreeCheck {
  std::vector<Finding> findings;
  Coverage reach;
  std::set<std::string_view> operations;  // the operations whose schema was checked
  std::vector<std::string> unreached;     // object schemas no record was held against
};

TreeCheck CheckTree() {
  std::vector<const CommandDesc*> commands;
  for (const GroupDesc* g : CommandGroups()) CollectCommands(*g, commands);
  TreeCheck out;
  for (const CommandDesc* cmd : commands) {
    const su::OperationDesc& op = *cmd->Operation;
    const std::string_view text = su::BodySchema(op.OperationID);
    if (op.Body == nullptr || op.Body->SerializationMethod != "json" || text.empty()) continue;
    const std::string id(op.OperationID);
    auto doc = json::Document::Parse(text);
    if (!doc) {
      out.findings.push_back({id, "", "parse", doc.error().Text()});
      continue;
    }
    const bool whole = op.Body->Field == "Request";
    const TypeDesc* body = op.RequestType;
    if (!whole) {
      const su::ResolvedType& rt = su::Resolve(*op.RequestType);
      const int idx = rt.FieldIndex(op.Body->Field);
      if (idx < 0) {
        out.findings.push_back({id, "", "body", "no request field " + std::string(op.Body->Field)});
        continue;
      }
      body = rt.fields[static_cast<size_t>(idx)].type;
    }
    out.operations.insert(op.OperationID);
    ++out.reach.schemas;
    const At root{&doc->root(), ""};
    ModelCheck(op.OperationID, doc->root(), out.findings, out.reach)
        .Value(root, body, std::string(HeldOf(body).base->name));
    const auto table = flagutil::DeriveFlagTable(op.RequestType, cmd->Flags);
    FlagCheck(op.OperationID, doc->root(), out.findings, out.reach)
        .Rows(table->rows(), body, root, whole ? std::string_view() : op.Body->Field);
    std::vector<At> objects;
    ObjectSchemas(root, objects);
    for (const At& o : objects) {
      if (!out.reach.objects.count(o.node)) out.unreached.push_back(id + " " + o.pointer);
    }
  }
  return out;
}

bool Covers(const Exception& e, const Finding& f) {
  return e.op == f.op && e.pointer == f.pointer && e.check == f.check;
}

TEST(BodySchemas, AgreeWithTheModelAndTheFlagRows) {
  const TreeCheck tree = CheckTree();
  for (const Finding& f : tree.findings) {
    const bool known =
        std::any_of(std::begin(kExceptions), std::end(kExceptions), [&](const Exception& e) { return Covers(e, f); });
    if (!known) {
      ADD_FAILURE() << f.op << " " << (f.pointer.empty() ? "/" : f.pointer) << " [" << f.check << "] " << f.text;
    }
  }
  for (const Exception& e : kExceptions) {
    const bool live =
        std::any_of(tree.findings.begin(), tree.findings.end(), [&](const Finding& f) { return Covers(e, f); });
    EXPECT_TRUE(live) << "exception no longer applies: " << e.op << " " << e.pointer << " [" << e.check << "] ("
                      << e.reason << ")";
  }
}

// The walk reaches every schema file, every object schema in it (but those under a value the model holds as any
// JSON value, which are listed exceptions) and every flag row of a body field: a walk that stopped early would
// pass on nothing.
TEST(BodySchemas, TheCheckReachesEverySchemaObjectAndFlag) {
  const TreeCheck tree = CheckTree();
  for (const testing::SchemaFile& file : testing::SchemaFiles()) {
    EXPECT_TRUE(tree.operations.count(file.OperationID)) << file.Path << " was not checked";
  }
  for (const std::string& u : tree.unreached) {
    const bool underAny = std::any_of(tree.findings.begin(), tree.findings.end(), [&](const Finding& f) {
      return f.check == "any" && u.starts_with(f.op + " " + f.pointer + "/");
    });
    EXPECT_TRUE(underAny) << u << " was held against no record";
  }
  EXPECT_GT(tree.reach.objects.size(), 400u);
  EXPECT_GT(tree.reach.properties, 1500u);
  EXPECT_GT(tree.reach.rows, 250u);
}

}  // namespace
}  // namespace vorn::cli

// Registration of a command's flag table (a union row as its union, variant and field flags), the prompt and body
// annotations, the start-up check of a table against its request type, and the construction sequence of an
// operation command.
#include "flagutil/register.h"

#include <string>
#include <utility>

#include "base/gofmt.h"
#include "sdk/utils/codec.h"

namespace vorn::flagutil {

namespace {

using cmdline::Command;
using cmdline::Flag;
using sdk::utils::Kind;
using sdk::utils::TypeDesc;

constexpr std::string_view kTrue[] = {"true"};
// A bytes flag reads "file:<path>" (or takes "b64:<base64>").
constexpr std::string_view kBytesFileLead = "file:";
constexpr std::string_view kWholeBodyFlags[] = {kBodyFlagName};

// A boolean annotation is ["true"] while it holds and absent otherwise.
void SetBoolAnnotation(Flag& f, std::string_view key, bool on) {
  if (on) {
    f.SetAnnotation(key, std::span<const std::string_view>(kTrue));
  } else {
    f.RemoveAnnotation(key);
  }
}

// A text annotation is left as it was when the new text is empty.
void SetTextAnnotation(Flag& f, std::string_view key, std::string_view text) {
  if (!text.empty()) f.SetAnnotation(key, {text});
}

void SetListAnnotation(Flag& f, std::string_view key, std::span<const std::string_view> values) {
  if (values.empty()) {
    f.RemoveAnnotation(key);
  } else {
    f.SetAnnotation(key, values);
  }
}

}  // namespace

// ---- lookup ----

Flag* InheritedFlag(Command& cmd, std::string_view name) {
  const Command::FlagLookup f = cmd.FindFlag(name);
  return f.inherited ? f.flag : nullptr;
}

Flag* OwnFlag(Command& cmd, std::string_view name) {
  const Command::FlagLookup f = cmd.FindFlag(name);
  return f.inherited ? nullptr : f.flag;
}

// ---- registration ----

std::string_view promptKindName(FlagKind kind) {
  switch (kind) {
    case FlagKindString:
    case FlagKindDateTime:
    case FlagKindDate:
    case FlagKindBytes:
      return "string";
    case FlagKindBool:
      return "bool";
    case FlagKindInt64:
      return "int64";
    case FlagKindFloat64:
      return "float64";
    case FlagKindStringArray:
    case FlagKindFileArray:
      return "string-array";
    case FlagKindEnum:
    case FlagKindIntEnum:
      return "enum";
    case FlagKindJSON:
    case FlagKindUnion:
      return "json";
    case FlagKindFile:
      return "file";
  }
  return {};
}

bool promptMetaRequired(const FlagMeta& row) { return row.Required; }

void registerStringFlag(Command& cmd, const FlagMeta& row) {
  cmd.Flags().String(row.FlagName, row.Shorthand, row.DefaultStr, row.Description);
}

void RegisterFlags(Command& cmd, std::span<const FlagMeta> table) {
  for (size_t i = 0; i < table.size(); ++i) {
    const FlagMeta& row = table[i];
    if (InheritedFlag(cmd, row.FlagName) != nullptr || OwnFlag(cmd, row.FlagName) != nullptr) continue;

    cmdline::FlagSet& flags = cmd.Flags();
    switch (row.Kind) {
      case FlagKindString:
      case FlagKindDateTime:
      case FlagKindDate:
      case FlagKindEnum:
      case FlagKindIntEnum:
      case FlagKindJSON:
      case FlagKindFile:
      case FlagKindBytes:
        registerStringFlag(cmd, row);
        break;
      case FlagKindFileArray:
        // The usage document calls the list repeatable: every value given adds its files, in order.
        registerStringFlag(cmd, row);
        if (Flag* f = OwnFlag(cmd, row.FlagName)) f->joinsRepeats = true;
        break;
      case FlagKindBool:
        flags.Bool(row.FlagName, row.Shorthand, row.DefaultBool, row.Description);
        break;
      case FlagKindInt64:
        flags.Int64(row.FlagName, row.Shorthand, row.DefaultInt, row.Description);
        break;
      case FlagKindFloat64:
        flags.Float64(row.FlagName, row.Shorthand, row.DefaultFloat, row.Description);
        break;
      case FlagKindStringArray:
        flags.StringArray(row.FlagName, row.Shorthand, {}, row.Description);
        break;
      case FlagKindUnion:
        if (row.Union != nullptr) registerUnionFlags(cmd, row);
        break;
    }

    Flag* f = OwnFlag(cmd, row.FlagName);
    if (f == nullptr) continue;
    // Nothing can fail here: the flag was just found.
    (void)AnnotatePromptFlag(cmd, row.FlagName,
                             PromptAnnotation{
                                 .Required = promptMetaRequired(row),
                                 .Prompt = true,
                                 .Kind = promptKindName(row.Kind),
                                 .Values = row.EnumValues,
                                 .Order = static_cast<int64_t>(i),
                                 .Env = row.EnvVar,
                                 .Config = row.ConfigKey,
                                 .DefaultResolves = row.HasDefault,
                             });
    if (!row.Group.empty()) f->SetAnnotation(kAnnotationGroup, {row.Group});
    SetBoolAnnotation(*f, kAnnotationPromptSecret, row.Secret);
    // A credential the model declares is one to the parser too: no other flag takes it as a value.
    f->credential = row.Credential;
    f->secret = row.Secret;
    // The values the help lists are what completion offers where the flag takes the text itself; a JSON flag
    // takes them quoted, which a completed word cannot give.
    if (row.Kind == FlagKindEnum) SetListAnnotation(*f, cmdline::kFlagValuesAnnotation, row.HelpValues);
    // Completion offers file names only where the value names a file.
    if (row.Kind == FlagKindFile || row.Kind == FlagKindFileArray)
      f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
    if (row.Kind == FlagKindBytes) f->SetAnnotation(cmdline::kFlagFilesAnnotation, {kBytesFileLead});
  }
}

Error AnnotatePromptFlag(Command& cmd, std::string_view flagName, const PromptAnnotation& a) {
  Flag* f = cmd.LookupFlag(flagName);
  if (f == nullptr) return Errorf("cannot annotate unknown flag --%s", flagName);

  SetBoolAnnotation(*f, kAnnotationRequired, a.Required);
  SetBoolAnnotation(*f, kAnnotationPrompt, a.Prompt);
  SetBoolAnnotation(*f, kAnnotationPromptDirect, a.Direct);
  SetTextAnnotation(*f, kAnnotationPromptLabel, a.Label);
  SetTextAnnotation(*f, kAnnotationPromptKind, a.Kind);
  SetListAnnotation(*f, kAnnotationPromptValues, a.Values);
  f->SetAnnotation(kAnnotationPromptOrder, {std::string_view(std::to_string(a.Order))});
  SetTextAnnotation(*f, kAnnotationEnv, a.Env);
  SetTextAnnotation(*f, kAnnotationConfig, a.Config);
  SetBoolAnnotation(*f, kAnnotationDefaultResolves, a.DefaultResolves);
  SetListAnnotation(*f, kAnnotationBodyField, a.BodyFields);
  SetBoolAnnotation(*f, kAnnotationBodyFlag, a.BodyFlag);
  SetBoolAnnotation(*f, kAnnotationDocSurface, a.DocSurface);
  return {};
}

// ---- union flags ----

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

// ---- body annotations ----

bool isBodyFieldPath(std::string_view path, std::string_view bodyField) {
  if (bodyField.empty() || path == bodyField) return true;
  return path.size() > bodyField.size() && path.substr(0, bodyField.size()) == bodyField &&
         path[bodyField.size()] == '.';
}

void annotateBodySource(Command& cmd, std::string_view flagName, std::span<const std::string_view> wholeBodyFlags) {
  if (Flag* f = OwnFlag(cmd, flagName)) f->SetAnnotation(kAnnotationBodyField, wholeBodyFlags);
}

namespace {

void AnnotateUnionBodySources(Command& cmd, const UnionMeta& u, std::span<const std::string_view> names) {
  for (const UnionVariantMeta& v : u.Variants) {
    annotateBodySource(cmd, v.FlagName, names);
    annotateAllBodySources(cmd, v.Fields, names);
  }
}

}  // namespace

void annotateAllBodySources(Command& cmd, std::span<const FlagMeta> rows, std::span<const std::string_view> names) {
  for (const FlagMeta& row : rows) {
    annotateBodySource(cmd, row.FlagName, names);
    if (row.Union != nullptr) AnnotateUnionBodySources(cmd, *row.Union, names);
  }
}

Error AnnotateBodyFields(Command& cmd, std::span<const FlagMeta> table, std::string_view bodyField,
                         std::span<const std::string_view> wholeBodyFlags) {
  for (const FlagMeta& row : table) {
    if (!isBodyFieldPath(row.FieldPath, bodyField)) continue;
    annotateBodySource(cmd, row.FlagName, wholeBodyFlags);
    if (row.Union != nullptr) AnnotateUnionBodySources(cmd, *row.Union, wholeBodyFlags);
  }
  return {};
}

// ---- table checks ----

Error validateFieldPath(const TypeDesc& type, std::string_view path) {
  const TypeDesc* cur = &type;
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    const std::string_view name =
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An optional reference is stepped through by its type alone, so the checked value never changes.
    cur = sdk::utils::Deref(cur);
    if (cur == nullptr || (cur->kind != Kind::Record && cur->kind != Kind::Union)) {
      return Errorf("expected struct at %q, got %s", name,
                    cur == nullptr ? std::string_view("nothing") : sdk::utils::KindName(cur->kind));
    }
    auto resolved = sdk::utils::TryResolve(*cur);
    if (!resolved) return resolved.error();
    const int idx = (*resolved)->FieldIndex(name);
    if (idx < 0) return Errorf("field %q not found (target type: %s)", name, sdk::utils::GoTypeName(*cur));
    cur = (*resolved)->fields[static_cast<size_t>(idx)].type;
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

Error ValidateMeta(const TypeDesc& requestType, std::span<const FlagMeta> table) {
  for (const FlagMeta& row : table) {
    if (Error err = validateFieldPath(requestType, row.FieldPath)) {
      return Errorf("invalid metadata for flag --%s: %w", row.FlagName, err);
    }
  }
  return {};
}

// ---- construction ----

Result<std::unique_ptr<Command>> NewOperationCommand(const OperationCommandRow& def, cmdline::RunEFunc run) {
  const std::string_view name = def.GeneratedName.empty() ? def.Name : def.GeneratedName;

  auto cmd = std::make_unique<Command>(def.Name, def.Short);
  if (!def.Aliases.empty()) cmd->SetAliases(std::vector<std::string>(def.Aliases.begin(), def.Aliases.end()));
  cmd->SetLong(def.Long);
  cmd->SetExample(def.Example);
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(std::move(run));
  cmd->SetAnnotation(kOperationAnnotation, def.OperationID);

  if (!def.Flags.empty()) RegisterFlags(*cmd, def.Flags);

  if (def.RequestType != nullptr) {
    if (Error err = ValidateMeta(*def.RequestType, def.Flags)) {
      return Fail(Errorf("invalid metadata for %s: %w", name, err));
    }
  }

  if (def.HasBodyFlag) {
    cmd->Flags().String(kBodyFlagName, "", "", def.BodyIsBinary ? kBinaryBodyFlagHelp : kBodyFlagHelp);
    if (Flag* body = OwnFlag(*cmd, kBodyFlagName)) body->SetAnnotation(cmdline::kFlagFilesAnnotation, {"@"});
    (void)AnnotatePromptFlag(*cmd, kBodyFlagName, PromptAnnotation{.Kind = "json", .BodyFlag = true});
    cmd->SetAnnotation(kWholeBodyFlagAnnotation, kBodyFlagName);
    if (Error err = AnnotateBodyFields(*cmd, def.Flags, def.BodyField, kWholeBodyFlags)) {
      return Fail(Errorf("annotate body fields for %s: %w", name, err));
    }
    if (def.HasSchema) {
      cmd->Flags().Bool(kSchemaFlagName, "", false, kSchemaFlagHelp);
      (void)AnnotatePromptFlag(*cmd, kSchemaFlagName, PromptAnnotation{.Kind = "bool", .DocSurface = true});
    }
  }
  return cmd;
}

Result<Command*> AddOperationCommand(Command& parent, const OperationCommandRow& def, cmdline::RunEFunc run) {
  auto cmd = NewOperationCommand(def, std::move(run));
  if (!cmd) return Fail(cmd.error());
  return parent.AddCommand(std::move(*cmd));
}

}  // namespace vorn::flagutil

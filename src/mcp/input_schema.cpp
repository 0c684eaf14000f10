// The table of a tool's arguments from its command as the tree builds it: the keys a bulk line takes, each typed as
// the line builder reads it (argument_schema.cpp), a walk's and a wait's, and every other name a call may give with
// why it never gives it; the input schema written from it.
#include "mcp/input_schema.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/gofmt.h"
#include "calls/loop_inputs.h"
#include "calls/operation_facts.h"
#include "clierrors/clierrors.h"
#include "flagutil/body.h"
#include "flagutil/derive.h"
#include "flagutil/flags.h"
#include "flagutil/register.h"
#include "json/json.h"
#include "mcp/argument_schema.h"
#include "mcp/jsonrpc.h"
#include "mcp/resources.h"
#include "output/files.h"
#include "sdk/utils/operation.h"

namespace vorn::mcp {

namespace {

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

// Why a call never gives a name the tool does not take.
RefusedAs WhyNever(const cli::CommandDesc& desc, const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Command::FlagLookup found = cmd.FindFlag(name);
  if (found.flag != nullptr && found.flag->credential) {
    return calls::IsOwnCredentialFlag(*desc.Operation, name) ? RefusedAs::kOwnCredential : RefusedAs::kCredential;
  }
  if (found.flag != nullptr && found.inherited) return RefusedAs::kGlobalFlag;
  if (name == "help" || name == flagutil::kSchemaFlagName) return RefusedAs::kDescription;
  if (IsWalkArgument(name)) return RefusedAs::kNoPages;
  if (IsWaitArgument(name)) return RefusedAs::kNoJob;
  if (calls::IsLoopFlagName(name)) return RefusedAs::kLoopFlag;
  return RefusedAs::kUnknown;
}

// A refusal of a name, as the reason says it; an unknown one with the nearest argument of the table's.
std::string RefusalText(const InputSchema& table, RefusedAs why, std::string_view name) {
  if (why == RefusedAs::kUnknown) {
    std::vector<std::string_view> names;
    for (const Argument& a : table.arguments) names.push_back(a.name);
    const std::string near = flagutil::closestMatch(name, names);
    return near.empty() ? Format("unknown argument %q", name)
                        : Format("unknown argument %q (did you mean %q?)", name, near);
  }
  switch (why) {
    case RefusedAs::kServerSets:
      return Format("%q is set by the server's --on-behalf-of for every call", name);
    case RefusedAs::kOwnCredential:
      return Format("%q is a credential: the server takes it once, at start (--%s), and never from a call", name,
                    name);
    case RefusedAs::kCredential:
      return Format("%q is a credential: the server reads it once, at start, and never from a call", name);
    case RefusedAs::kGlobalFlag:
      return Format("%q is a global flag: the server's command line sets it for every call", name);
    case RefusedAs::kDescription:
      return Format("%q is not an argument: describe_operation gives a tool's whole definition", name);
    case RefusedAs::kNoPages:
      return Format("%q is not an argument of %s: it has no pages to walk", name, table.tool);
    case RefusedAs::kNoJob:
      return Format("%q is not an argument of %s: it has no job to wait for", name, table.tool);
    case RefusedAs::kLoopFlag:
    case RefusedAs::kUnknown:
      break;
  }
  return Format("%q is a loop flag: a tool call is one call", name);
}

// The roles of the table: each argument's, a walk's and a wait's names where the command walks or waits, and every
// other name the command's flags, help, the schema flag and the loops give, with why a call never gives it.
void AddRoles(InputSchema& schema, const cli::CommandDesc& desc, cmdline::Command& cmd) {
  for (size_t i = 0; i < schema.arguments.size(); ++i) {
    schema.roles[schema.arguments[i].name] =
        ArgumentRole{.is = schema.arguments[i].is, .argument = static_cast<int>(i)};
  }
  std::vector<std::string_view> names{"help", flagutil::kSchemaFlagName, calls::kAllPagesFlag, calls::kMaxItemsFlag,
                                      calls::kWaitFlag, calls::kWaitForFlag, calls::kWaitIntervalFlag,
                                      calls::kWaitTimeoutFlag};
  names.insert(names.end(), std::begin(calls::kBulkFlags), std::end(calls::kBulkFlags));
  for (const cmdline::FlagSet* set : {&cmd.Flags(), &cmd.LocalFlags(), &cmd.InheritedFlags()}) {
    for (const cmdline::Flag* f : set->Flags()) names.push_back(f->name);
  }
  for (std::string_view name : names) {
    if (schema.roles.find(name) != schema.roles.end()) continue;
    ArgumentRole role;
    if (desc.Paging != nullptr && IsWalkArgument(name)) role.is = ArgumentIs::kWalk;
    if (desc.Wait != nullptr && IsWaitArgument(name)) role.is = ArgumentIs::kWait;
    if (role.is == ArgumentIs::kRefused) role.why = WhyNever(desc, cmd, name);
    if (role.is != ArgumentIs::kRefused || role.why != RefusedAs::kUnknown) schema.roles.emplace(std::string(name), role);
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

  SchemaFacts facts{.op = &op, .bodyField = calls::BodyFieldOf(op)};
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
    InputArgumentSchema written = InputArgument(*f, row, hasBody, bodyArgument, tool, desc, facts);
    Argument argument{f->name, std::move(written.schema), written.required, written.file};
    argument.body = written.body;
    if (const std::vector<std::string>* leads = f->Annotation(cmdline::kFlagFilesAnnotation)) {
      argument.fileLeads = *leads;
    }
    const flagutil::FlagMeta* own = RowOf(derived->rows(), f->name);
    argument.fileList = own != nullptr && own->Kind == flagutil::FlagKindFileArray;
    schema.arguments.push_back(std::move(argument));
  }
  if (tool != nullptr) schema.tool = tool->name;
  AddRoles(schema, desc, *cmd);
  if (facts.usesDefs && facts.body != nullptr) schema.defs = DefinitionsOf(*facts.body);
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
  const RefusedAs why = role.serverSets && endUserSet ? RefusedAs::kServerSets : role.why;
  if (role.is != ArgumentIs::kRefused && why != RefusedAs::kServerSets) return {};
  std::string text = RefusalText(*this, why, name);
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
  json::Object properties(kSchemaStrings);
  std::vector<std::string> required;
  for (const Argument& a : schema.arguments) {
    if (isHidden(a.name)) continue;
    properties.Raw(a.name, a.schema);
    if (a.required) required.push_back(json::QuoteString(a.name, kSchemaStrings));
  }
  json::Object out(kSchemaStrings);
  out.String("type", "object").Raw("properties", properties.Done());
  if (!required.empty()) out.Array("required", required);
  out.Bool("additionalProperties", false);
  if (!schema.defs.empty()) out.Raw("$defs", schema.defs);
  return out.Done();
}

}  // namespace vorn::mcp

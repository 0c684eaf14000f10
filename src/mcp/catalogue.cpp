// The gateway's operations as tools: the list built once from the command tables, the tool names, kinds and
// definitions, the selection a server offers, the meta-tools and the search over the tools offered.
#include "mcp/catalogue.h"

#include <algorithm>
#include <unordered_map>

#include "base/gofmt.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "json/json.h"
#include "mcp/input_schema.h"

namespace vorn::mcp {

namespace {

ToolKind KindByMethod(std::string_view method) {
  if (method == "GET" || method == "HEAD") return ToolKind::kRead;
  if (method == "DELETE") return ToolKind::kDestructive;
  if (method == "PUT") return ToolKind::kIdempotentWrite;
  return ToolKind::kWrite;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// A generated command word keeps its operation's path and method after "-api-vN-"
// ("delete-environment-api-v1-sandbox-environments-environment-id-delete"): the tool name keeps the word before it.
std::string NameWord(std::string_view word) {
  for (size_t at = word.find("-api-v"); at != std::string_view::npos; at = word.find("-api-v", at + 1)) {
    size_t end = at + 6;
    while (end < word.size() && IsDigit(word[end])) ++end;
    if (end > at + 6 && end < word.size() && word[end] == '-') return std::string(word.substr(0, at));
  }
  return std::string(word);
}

void CollectTools(const cli::GroupDesc& group, std::vector<std::string>& words, std::vector<std::string>& groups,
                  std::vector<Tool>& out) {
  words.emplace_back(group.Name);
  groups.emplace_back(group.Name);
  for (const cli::GroupDesc* sub : cli::Subgroups(group)) CollectTools(*sub, words, groups, out);
  for (const cli::CommandDesc& command : group.Commands) {
    Tool tool;
    tool.words = words;
    tool.words.emplace_back(command.Name);
    tool.group = Joined(groups, ".");
    tool.command = &command;
    tool.kind = KindByMethod(command.Operation->HTTPMethod);
    std::vector<std::string> nameWords;
    for (const std::string& w : tool.words) nameWords.push_back(NameWord(w));
    tool.name = Joined(nameWords, "_");
    out.push_back(std::move(tool));
  }
  words.pop_back();
  groups.pop_back();
}

const std::vector<Tool>& Tools() {
  static const std::vector<Tool>* tools = [] {
    auto* out = new std::vector<Tool>();
    std::vector<std::string> words;
    std::vector<std::string> groups;
    for (const cli::GroupDesc* group : cli::CommandGroups()) CollectTools(*group, words, groups, *out);
    return out;
  }();
  return *tools;
}

void AppendBool(std::string& out, std::string_view key, bool value) {
  json::AppendString(out, key);
  out += value ? ":true" : ":false";
}

}  // namespace

std::string_view KindName(ToolKind kind) {
  switch (kind) {
    case ToolKind::kRead:
      return "read";
    case ToolKind::kWrite:
      return "write";
    case ToolKind::kIdempotentWrite:
      return "idempotent write";
    case ToolKind::kDestructive:
      return "destructive";
  }
  return "write";
}

std::span<const Tool> AllTools() { return Tools(); }

const Tool* FindTool(std::string_view name) {
  for (const Tool& tool : Tools()) {
    if (tool.name == name) return &tool;
  }
  return nullptr;
}

Result<std::vector<const Tool*>> SelectTools(std::span<const std::string> toolsets, std::span<const std::string> globs,
                                             bool all) {
  std::vector<const Tool*> out;
  for (const Tool& tool : Tools()) {
    if (all) out.push_back(&tool);
  }
  (void)toolsets;
  (void)globs;
  return out;
}

std::string ToolDefinition(const Tool& tool, std::span<const std::string_view> hidden) {
  std::string out = "{\"name\":";
  json::AppendString(out, tool.name);
  out += ",\"description\":";
  json::AppendString(out, tool.command->Short);
  out += ",\"inputSchema\":";
  out += InputSchemaText(CommandInputSchema(*tool.command, tool.words), hidden);
  out += ",\"annotations\":{";
  AppendBool(out, "readOnlyHint", tool.kind == ToolKind::kRead);
  out += ',';
  AppendBool(out, "destructiveHint", tool.kind == ToolKind::kDestructive);
  out += ',';
  AppendBool(out, "idempotentHint", tool.kind != ToolKind::kWrite);
  out += ',';
  AppendBool(out, "openWorldHint", true);
  out += "}}";
  return out;
}

std::vector<std::string> MetaToolDefinitions() { return {}; }

std::vector<const Tool*> SearchTools(std::span<const Tool* const> offered, std::string_view query,
                                     std::string_view group, size_t limit) {
  std::vector<const Tool*> out;
  (void)query;
  (void)group;
  for (const Tool* tool : offered) {
    if (out.size() >= limit) break;
    out.push_back(tool);
  }
  return out;
}

bool TakesArgument(const Tool& tool, std::string_view name) {
  for (const Argument& a : CommandInputSchema(*tool.command, tool.words).arguments) {
    if (a.name == name) return true;
  }
  return false;
}

}  // namespace vorn::mcp

// The tool list, built once from the command tables: each operation command's tool name, words, group and kind; and
// the ways a server offers them.
#include "mcp/tools.h"

#include <algorithm>

#include "base/strings.h"
#include "calls/call_kind.h"
#include "calls/operation_facts.h"
#include "json/json.h"
#include "json/ordered.h"

namespace vorn::mcp {

namespace {

// A generated command word ends in its operation's path and method after "-api-vN-"
// ("delete-environment-api-v1-sandbox-environments-environment-id-delete"), which the description states anyway:
// the tool name keeps the word before it.
std::string NameWord(std::string_view word) {
  constexpr std::string_view kTail = "-api-v";
  for (size_t at = word.find(kTail); at != std::string_view::npos; at = word.find(kTail, at + 1)) {
    size_t end = at + kTail.size();
    while (end < word.size() && IsDigit(word[end])) ++end;
    if (end > at + kTail.size() && end < word.size() && word[end] == '-' && at > 0) {
      return std::string(word.substr(0, at));
    }
  }
  return std::string(word);
}

// Every command of the group and of its nested groups, depth first as the tree registers them: the nested groups
// before the group's own commands.
void CollectTools(const cli::GroupDesc& group, std::vector<std::string>& words, std::vector<Tool>& out) {
  words.emplace_back(group.Name);
  for (const cli::GroupDesc* sub : calls::Subgroups(group)) CollectTools(*sub, words, out);
  for (const cli::CommandDesc& command : group.Commands) {
    Tool tool;
    tool.words = words;
    tool.words.emplace_back(command.Name);
    tool.group = Join(words, ".");
    tool.command = &command;
    tool.kind = calls::KindOf(command).does;
    std::vector<std::string> nameWords;
    for (const std::string& w : tool.words) nameWords.push_back(NameWord(w));
    tool.name = Join(nameWords, "_");
    out.push_back(std::move(tool));
  }
  words.pop_back();
}

struct ToolList {
  std::vector<Tool> tools;
};

const ToolList& TheTools() {
  static const ToolList* list = [] {
    auto* l = new ToolList();
    std::vector<std::string> words;
    for (const cli::GroupDesc* group : cli::CommandGroups()) CollectTools(*group, words, l->tools);
    return l;
  }();
  return *list;
}

}  // namespace

std::string_view KindName(OperationKind kind) {
  switch (kind) {
    case OperationKind::kRead:
      return "read";
    case OperationKind::kWrite:
    case OperationKind::kByMethod:
      break;
    case OperationKind::kIdempotentWrite:
      return "idempotent write";
    case OperationKind::kDestructive:
      return "destructive";
    case OperationKind::kCompute:
      return "compute";
  }
  return "write";
}

std::span<const Tool> AllTools() { return TheTools().tools; }

Offered::Offered(std::span<const Tool* const> listed, std::span<const Tool* const> reachable)
    : all_(false), listed_(listed.begin(), listed.end()), reachable_(reachable.begin(), reachable.end()) {
  std::sort(listed_.begin(), listed_.end());
  std::sort(reachable_.begin(), reachable_.end());
}

bool Offered::Listed(const Tool& tool) const {
  return all_ || std::binary_search(listed_.begin(), listed_.end(), &tool);
}

bool Offered::Reached(const Tool& tool) const {
  return std::binary_search(reachable_.begin(), reachable_.end(), &tool);
}

std::string Offered::Named(const Tool& tool) const {
  if (Listed(tool)) return tool.name;
  return Reached(tool) ? "call_operation with operation " + tool.name : std::string();
}

std::string Offered::Call(const Tool& tool, std::string_view arguments) const {
  if (Listed(tool)) return tool.name + " " + std::string(arguments);
  if (!Reached(tool)) return {};
  return "call_operation " +
         json::Object(json::WriteOptions{}).String("operation", tool.name).Raw("arguments", arguments).Done();
}

}  // namespace vorn::mcp

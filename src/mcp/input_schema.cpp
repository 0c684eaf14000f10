// A tool's input schema from its command as the tree builds it: the keys a bulk line takes, typed as the line
// builder reads each one.
#include "mcp/input_schema.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "cli/bulk_flags.h"
#include "cli/cli.h"
#include "flagutil/register.h"
#include "json/json.h"

namespace vorn::mcp {

namespace {

// The tree the schemas are read from, built once.
cmdline::Command* SchemaTree() {
  static cmdline::Command* root = [] {
    auto made = cli::NewRootCommand();
    return made ? made->release() : nullptr;
  }();
  return root;
}

cmdline::Command* FindCommand(std::span<const std::string> words) {
  cmdline::Command* cmd = SchemaTree();
  for (const std::string& word : words) {
    if (cmd == nullptr) return nullptr;
    cmd = cmd->FindChild(word);
  }
  return cmd;
}

std::string SchemaOfFlag(const cmdline::Flag& flag) {
  std::string out = "{\"type\":";
  switch (flag.type) {
    case cmdline::FlagType::kBool:
      out += "\"boolean\"";
      break;
    case cmdline::FlagType::kInt64:
      out += "\"integer\"";
      break;
    case cmdline::FlagType::kFloat64:
      out += "\"number\"";
      break;
    case cmdline::FlagType::kStringArray:
      out += "\"array\",\"items\":{\"type\":\"string\"}";
      break;
    case cmdline::FlagType::kString:
      out += "\"string\"";
      break;
  }
  if (!flag.usage.empty()) {
    out += ",\"description\":";
    json::AppendString(out, flag.usage);
  }
  out += '}';
  return out;
}

InputSchema Make(std::span<const std::string> words) {
  InputSchema schema;
  cmdline::Command* cmd = FindCommand(words);
  if (cmd == nullptr) return schema;
  for (const cmdline::Flag* f : cmd->LocalFlags().Flags()) {
    if (cmd->FindFlag(f->name).inherited || f->credential || f->name == "help" ||
        f->name == flagutil::kSchemaFlagName || cli::IsLoopFlagName(f->name) ||
        f->name.find('.') != std::string::npos) {
      continue;
    }
    schema.arguments.push_back({f->name, SchemaOfFlag(*f), false});
  }
  return schema;
}

}  // namespace

const InputSchema& CommandInputSchema(const cli::CommandDesc& command, std::span<const std::string> words) {
  static std::mutex mu;
  static std::unordered_map<const cli::CommandDesc*, std::unique_ptr<InputSchema>> made;
  std::lock_guard<std::mutex> lock(mu);
  std::unique_ptr<InputSchema>& slot = made[&command];
  if (!slot) slot = std::make_unique<InputSchema>(Make(words));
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
  bool first = true;
  for (const Argument& a : schema.arguments) {
    if (isHidden(a.name)) continue;
    if (!first) out += ',';
    first = false;
    json::AppendString(out, a.name);
    out += ':';
    out += a.schema;
  }
  out += '}';
  std::string required;
  for (const Argument& a : schema.arguments) {
    if (!a.required || isHidden(a.name)) continue;
    required += required.empty() ? "" : ",";
    json::AppendString(required, a.name);
  }
  if (!required.empty()) out += ",\"required\":[" + required + "]";
  out += ",\"additionalProperties\":false";
  if (!schema.defs.empty()) out += ",\"$defs\":" + schema.defs;
  out += '}';
  return out;
}

}  // namespace vorn::mcp

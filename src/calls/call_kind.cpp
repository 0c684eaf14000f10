// The kind of a call, from its row and its operation's method.
#include "calls/call_kind.h"

#include <cctype>
#include <unordered_map>

#include "calls/operation_facts.h"

namespace vorn::calls {

namespace {

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

using CommandsByOperation = std::unordered_map<const sdk::utils::OperationDesc*, const CommandDesc*>;

void CollectCommands(const GroupDesc& group, CommandsByOperation& out) {
  for (const GroupDesc* sub : Subgroups(group)) CollectCommands(*sub, out);
  for (const CommandDesc& command : group.Commands) {
    if (command.Operation != nullptr) out.emplace(command.Operation, &command);
  }
}

const CommandsByOperation& TheCommands() {
  static const CommandsByOperation* commands = [] {
    auto* out = new CommandsByOperation();
    for (const GroupDesc* group : CommandGroups()) CollectCommands(*group, *out);
    return out;
  }();
  return *commands;
}

}  // namespace

CallKind KindByMethod(std::string_view httpMethod) {
  if (EqualFold(httpMethod, "GET") || EqualFold(httpMethod, "HEAD")) {
    return {OperationKind::kRead, CallRepeat::kFree};
  }
  if (EqualFold(httpMethod, "DELETE")) return {OperationKind::kDestructive, CallRepeat::kIdempotent};
  if (EqualFold(httpMethod, "PUT")) return {OperationKind::kIdempotentWrite, CallRepeat::kIdempotent};
  return {OperationKind::kWrite, CallRepeat::kOnce};
}

CallKind KindOf(const CommandDesc& command) {
  CallKind kind = KindByMethod(command.Operation != nullptr ? command.Operation->HTTPMethod : std::string_view());
  if (command.Kind != OperationKind::kByMethod) kind.does = command.Kind;
  return kind;
}

CallKind KindOf(const sdk::utils::OperationDesc& op) {
  const CommandsByOperation& commands = TheCommands();
  const auto found = commands.find(&op);
  return found != commands.end() ? KindOf(*found->second) : KindByMethod(op.HTTPMethod);
}

}  // namespace vorn::calls

// The credential flags of the whole command tree, as its tables declare them (the global security flags, each
// operation's own security fields, the fields the model marks secret): what the parser judges a word by.
#include <algorithm>
#include <map>
#include <optional>

#include "cli/cli.h"
#include "cli/operation_facts.h"
#include "sdk/utils/tags.h"

namespace vorn::cli {

std::vector<const sdk::utils::ResolvedField*> CredentialFields(const sdk::utils::OperationDesc& op) {
  std::vector<const sdk::utils::ResolvedField*> out;
  if (op.Security != sdk::utils::SecurityKind::Own || op.SecurityType == nullptr) return out;
  for (const sdk::utils::ResolvedField& f : sdk::utils::Resolve(*op.SecurityType).fields) {
    if (sdk::utils::parseSecurityTag(f)) out.push_back(&f);
  }
  return out;
}

namespace {

void CollectOwnCredentialNames(const GroupDesc& group, std::vector<std::string>& out) {
  for (const GroupDesc* sub : Subgroups(group)) CollectOwnCredentialNames(*sub, out);
  for (const CommandDesc& command : group.Commands) {
    if (command.Operation == nullptr) continue;
    for (const sdk::utils::ResolvedField* f : CredentialFields(*command.Operation)) out.push_back(GeneratedName(f->name));
  }
}

}  // namespace

const std::vector<std::string>& OwnCredentialFlagNames() {
  static const std::vector<std::string>* names = [] {
    auto* out = new std::vector<std::string>();
    for (const GroupDesc* group : CommandGroups()) CollectOwnCredentialNames(*group, *out);
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return out;
  }();
  return *names;
}

bool IsOwnCredentialFlag(const sdk::utils::OperationDesc& op, std::string_view name) {
  for (const sdk::utils::ResolvedField* f : CredentialFields(op)) {
    if (GeneratedName(f->name) == name) return true;
  }
  return false;
}

namespace {

std::optional<BuiltCredentialFlags>& BuiltCredentialLists() {
  static std::optional<BuiltCredentialFlags> built;
  return built;
}

void CollectFlagNames(cmdline::Command& cmd, std::map<std::string, std::pair<bool, bool>>& seen) {
  cmd.MergePersistentFlags();
  for (const cmdline::Flag* f : cmd.Flags().Flags()) {
    auto& [credential, ordinary] = seen[f->name];
    (f->credential ? credential : ordinary) = true;
  }
  for (cmdline::Command* child : cmd.Commands()) CollectFlagNames(*child, seen);
}

std::vector<std::string> CopiedNames(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

}  // namespace

Result<TreeCredentialFlags> ListTreeCredentialFlags() {
  auto root = NewRootCommand();
  if (!root) return Fail(root.error());
  std::map<std::string, std::pair<bool, bool>> seen;
  CollectFlagNames(**root, seen);
  if (Error err = (*root)->BuildError()) return Fail(err);
  TreeCredentialFlags out;
  for (const auto& [name, marks] : seen) {
    if (!marks.first) continue;
    (marks.second ? out.somewhere : out.everywhere).push_back(name);
  }
  return out;
}

void SetBuiltCredentialFlags(BuiltCredentialFlags flags) { BuiltCredentialLists() = flags; }

const TreeCredentialFlags& TreeCredentials() {
  static const TreeCredentialFlags* flags = [] {
    if (const std::optional<BuiltCredentialFlags>& built = BuiltCredentialLists()) {
      return new TreeCredentialFlags{CopiedNames(built->everywhere), CopiedNames(built->somewhere)};
    }
    Result<TreeCredentialFlags> listed = ListTreeCredentialFlags();
    return new TreeCredentialFlags(listed ? std::move(*listed) : TreeCredentialFlags{});
  }();
  return *flags;
}

const std::vector<std::string>& TableCredentialNames() {
  static const std::vector<std::string>* names = [] {
    const TreeCredentialFlags& tree = TreeCredentials();
    auto* out = new std::vector<std::string>(tree.everywhere);
    out->insert(out->end(), tree.somewhere.begin(), tree.somewhere.end());
    std::sort(out->begin(), out->end());
    return out;
  }();
  return *names;
}

bool IsTreeCredentialFlag(std::string_view name) {
  // A name of one letter is a shorthand bundle's ("-o"), which no credential flag of the tree has.
  if (name.size() < 2) return false;
  if (const std::optional<BuiltCredentialFlags>& built = BuiltCredentialLists()) {
    return std::binary_search(built->everywhere.begin(), built->everywhere.end(), name);
  }
  const std::vector<std::string>& everywhere = TreeCredentials().everywhere;
  return std::binary_search(everywhere.begin(), everywhere.end(), name);
}

}  // namespace vorn::cli

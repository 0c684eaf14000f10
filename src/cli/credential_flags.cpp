// The credential flags of the whole command tree, as its tables declare them (the global security flags, each
// operation's own security fields, the fields the model marks secret): what the parser judges a word by.
#include <algorithm>
#include <map>

#include "cli/cli.h"
#include "cli/group.h"
#include "flagutil/build.h"
#include "flagutil/derive.h"
#include "sdk/utils/tags.h"
#include "settings/globalflags.h"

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

void AddCredentialRows(std::span<const flagutil::FlagMeta> rows, std::vector<std::string>& out) {
  for (const flagutil::FlagMeta& row : rows) {
    if (row.Credential) out.emplace_back(row.FlagName);
    if (row.Union == nullptr) continue;
    for (const flagutil::UnionVariantMeta& v : row.Union->Variants) AddCredentialRows(v.Fields, out);
  }
}

void AddGroupCredentials(const GroupDesc& group, std::vector<std::string>& out) {
  for (const GroupDesc* sub : Subgroups(group)) AddGroupCredentials(*sub, out);
  for (const CommandDesc& desc : group.Commands) {
    for (const sdk::utils::ResolvedField* f : CredentialFields(*desc.Operation)) out.push_back(GeneratedName(f->name));
    AddCredentialRows(flagutil::DeriveFlagTable(desc.Operation->RequestType, desc.Flags, desc.Operation)->rows(), out);
  }
}

// Every flag name that holds a credential on some command, from the tables alone, without building a command: the
// names a word must name before the whole tree is asked.
const std::vector<std::string>& DeclaredCredentialNames() {
  static const std::vector<std::string>* names = [] {
    auto* out = new std::vector<std::string>();
    for (const settings::GlobalFlag& g : settings::GlobalFlags()) {
      if (g.Credential()) out->emplace_back(g.name);
    }
    for (const GroupDesc* g : CommandGroups()) AddGroupCredentials(*g, *out);
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return out;
  }();
  return *names;
}

void CollectFlagNames(cmdline::Command& cmd, std::map<std::string, std::pair<bool, bool>>& seen) {
  cmd.MergePersistentFlags();
  for (const cmdline::Flag* f : cmd.Flags().Flags()) {
    auto& [credential, ordinary] = seen[f->name];
    (f->credential ? credential : ordinary) = true;
  }
  for (cmdline::Command* child : cmd.Commands()) CollectFlagNames(*child, seen);
}

}  // namespace

TreeCredentialFlags ListTreeCredentialFlags() {
  TreeCredentialFlags out;
  auto root = NewRootCommand();
  if (!root) return out;
  std::map<std::string, std::pair<bool, bool>> seen;
  CollectFlagNames(**root, seen);
  for (const auto& [name, marks] : seen) {
    if (!marks.first) continue;
    (marks.second ? out.somewhere : out.everywhere).push_back(name);
  }
  return out;
}

const std::vector<std::string>& TableCredentialNames() { return DeclaredCredentialNames(); }

const TreeCredentialFlags& TreeCredentials() {
  static const TreeCredentialFlags* flags = new TreeCredentialFlags(ListTreeCredentialFlags());
  return *flags;
}

bool IsTreeCredentialFlag(std::string_view name) {
  // A name of one letter is a shorthand bundle's ("-o"), which no credential flag of the tree has.
  if (name.size() < 2) return false;
  const std::vector<std::string>& declared = DeclaredCredentialNames();
  if (!std::binary_search(declared.begin(), declared.end(), name)) return false;
  // Only a name declared a credential somewhere needs the whole tree: is it an ordinary flag of another command?
  const std::vector<std::string>& everywhere = TreeCredentials().everywhere;
  return std::binary_search(everywhere.begin(), everywhere.end(), name);
}

}  // namespace vorn::cli

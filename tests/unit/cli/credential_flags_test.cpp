// The credential flags of the whole tree, as the tables declare them: listed in full, so that a change to the set
// is a change to this test; and the lists the build wrote, which the program judges words by, are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calls_layer.h"
#include "cli/cli.h"
#include "cli/group.h"
#include "calls/operation_facts.h"
#include "flagutil/derive.h"
#include "settings/globalflags.h"

namespace vorn::cli {

extern const std::span<const std::string_view> kBuiltCredentialEverywhere;
extern const std::span<const std::string_view> kBuiltCredentialSomewhere;

namespace {

const std::vector<std::string> kEverywhere = {
    "analytics-capture-key",
    "auth.api-key.value",
    "authorization",
    "bearer-auth",
    "bearer-token",
    "code",
    "data",
    "headers",
    "password",
    "session-cookie",
    "token",
    "x-hugging-face-token",
};
// A credential on some commands and an ordinary flag of others: a credential word only where it is one.
const std::vector<std::string> kSomewhere = {"webhook-secret"};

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

// Every flag the tables mark a credential, read from the rows alone without building a command: the global
// security flags, each operation's own security fields and every derived flag row, union variants included.
std::vector<std::string> DeclaredCredentialNames() {
  std::vector<std::string> out;
  for (const settings::GlobalFlag& g : settings::GlobalFlags()) {
    if (g.Credential()) out.emplace_back(g.name);
  }
  for (const GroupDesc* g : CommandGroups()) AddGroupCredentials(*g, out);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> BuiltNames(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

// The global security flag, the operations' own security fields and the fields the model marks secret; nothing a
// name alone suggests (--max-tokens, --session-id, --author, --keyword are ordinary).
TEST(TreeCredentialFlagsTest, ListsEveryDeclaredCredentialFlag) {
  const Result<flagutil::TreeCredentialFlags> flags = ListTreeCredentialFlags();
  ASSERT_TRUE(flags) << flags.error().Text();
  EXPECT_EQ(flags->everywhere, kEverywhere);
  EXPECT_EQ(flags->somewhere, kSomewhere);
  // The tables alone name the same flags as the tree built whole: no flag the tree adds is a credential.
  std::vector<std::string> both = kEverywhere;
  both.insert(both.end(), kSomewhere.begin(), kSomewhere.end());
  std::sort(both.begin(), both.end());
  EXPECT_EQ(DeclaredCredentialNames(), both);
}

// What the program links: a build whose lists differ from its own tree would judge words by stale names.
TEST(TreeCredentialFlagsTest, BuiltListsAreTheTreesOwn) {
  const Result<flagutil::TreeCredentialFlags> flags = ListTreeCredentialFlags();
  ASSERT_TRUE(flags) << flags.error().Text();
  EXPECT_EQ(BuiltNames(kBuiltCredentialEverywhere), flags->everywhere);
  EXPECT_EQ(BuiltNames(kBuiltCredentialSomewhere), flags->somewhere);
}

TEST(TreeCredentialFlagsTest, JudgesByTheBuiltLists) {
  flagutil::SetBuiltCredentialFlags({kBuiltCredentialEverywhere, kBuiltCredentialSomewhere});
  EXPECT_EQ(flagutil::TreeCredentials().everywhere, kEverywhere);
  EXPECT_EQ(flagutil::TreeCredentials().somewhere, kSomewhere);
  std::vector<std::string> both = kEverywhere;
  both.insert(both.end(), kSomewhere.begin(), kSomewhere.end());
  std::sort(both.begin(), both.end());
  EXPECT_EQ(flagutil::TableCredentialNames(), both);
  for (std::string_view name : kEverywhere) EXPECT_TRUE(flagutil::IsTreeCredentialFlag(name)) << name;
  for (std::string_view name : {"webhook-secret", "keyword", "max-tokens", "session-id", "value", "key", "help"}) {
    EXPECT_FALSE(flagutil::IsTreeCredentialFlag(name)) << name;
  }
}

}  // namespace
}  // namespace vorn::cli

// The credential flags of the whole tree, as the tables declare them: listed in full, so that a change to the set
// is a change to this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vorn::cli {
namespace {

// The global security flag, the operations' own security fields and the fields the model marks secret; nothing a
// name alone suggests (--max-tokens, --session-id, --author, --keyword are ordinary).
TEST(TreeCredentialFlagsTest, ListsEveryDeclaredCredentialFlag) {
  const TreeCredentialFlags flags = ListTreeCredentialFlags();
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
  EXPECT_EQ(flags.everywhere, kEverywhere);
  EXPECT_EQ(flags.somewhere, kSomewhere);
  for (std::string_view name : kEverywhere) EXPECT_TRUE(IsTreeCredentialFlag(name)) << name;
  // The tables alone name the same flags as the tree built whole: no flag the tree adds is a credential.
  std::vector<std::string> both = kEverywhere;
  both.insert(both.end(), kSomewhere.begin(), kSomewhere.end());
  std::sort(both.begin(), both.end());
  EXPECT_EQ(TableCredentialNames(), both);
  for (std::string_view name : {"webhook-secret", "keyword", "max-tokens", "session-id", "value", "key"}) {
    EXPECT_FALSE(IsTreeCredentialFlag(name)) << name;
  }
}

}  // namespace
}  // namespace vorn::cli

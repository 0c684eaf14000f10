// The kind of a call, one fact for the tool server's guards, the bulk run's resend rules and the transport: what
// each of them decides from it, for every command of the tables, is what each decided before from the row's declared
// kind and the HTTP method alone.
#include "calls/call_kind.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calls/bulk_policy.h"
#include "calls/operation_facts.h"

namespace vorn::calls {
namespace {

void Collect(const GroupDesc& group, std::vector<const CommandDesc*>& out) {
  for (const GroupDesc* sub : Subgroups(group)) Collect(*sub, out);
  for (const CommandDesc& command : group.Commands) {
    if (command.Operation != nullptr) out.push_back(&command);
  }
}

std::vector<const CommandDesc*> AllCommands() {
  std::vector<const CommandDesc*> out;
  for (const GroupDesc* group : CommandGroups()) Collect(*group, out);
  return out;
}

// The rules as each reader held them, by the method's text.
OperationKind ToolRule(const CommandDesc& command) {
  if (command.Kind != OperationKind::kByMethod) return command.Kind;
  const std::string_view method = command.Operation->HTTPMethod;
  if (method == "GET" || method == "HEAD") return OperationKind::kRead;
  if (method == "DELETE") return OperationKind::kDestructive;
  if (method == "PUT") return OperationKind::kIdempotentWrite;
  return OperationKind::kWrite;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

struct BulkRule {
  bool read, idempotent, sentRecord;
};
BulkRule BulkRuleOf(std::string_view method, bool ownKey) {
  const std::string m = Upper(method);
  const bool read = m == "GET" || m == "HEAD";
  const bool idempotent = m == "PUT" || m == "DELETE" || ownKey;
  return {read, idempotent, !read && !idempotent};
}

bool TransportRule(std::string_view method) { return method.empty() || method == "GET" || method == "HEAD"; }

TEST(CallKind, EveryCommandDecidesAsItsRowAndMethodDidBefore) {
  const std::vector<const CommandDesc*> commands = AllCommands();
  ASSERT_GE(commands.size(), 400u);
  std::set<std::pair<std::string, OperationKind>> declaredOtherwise;  // a method and a kind a row declares for it
  for (const CommandDesc* command : commands) {
    const sdk::utils::OperationDesc& op = *command->Operation;
    SCOPED_TRACE(std::string(op.OperationID));
    const CallKind kind = KindOf(*command);
    EXPECT_NE(kind.does, OperationKind::kByMethod);
    // The tool server's guards.
    EXPECT_EQ(kind.does, ToolRule(*command));
    // The bulk run's resends, with and without the line's own key.
    for (bool ownKey : {false, true}) {
      const BulkCall call{kind, ownKey};
      const BulkRule want = BulkRuleOf(op.HTTPMethod, ownKey);
      EXPECT_EQ(IsRead(call), want.read) << ownKey;
      EXPECT_EQ(IsIdempotent(call), want.idempotent) << ownKey;
      EXPECT_EQ(NeedsSentRecord(call), want.sentRecord) << ownKey;
    }
    // The transport's sends again.
    EXPECT_EQ(kind.MayLeaveTwice(), TransportRule(op.HTTPMethod));
    // The operation alone, as a loop's step names it, has its command's kind.
    EXPECT_EQ(KindOf(op), kind);
    if (kind.does != KindByMethod(op.HTTPMethod).does) declaredOtherwise.emplace(op.HTTPMethod, kind.does);
  }
  // The walk met rows whose declared kind is not their method's, which are sent again only as their method allows:
  // POSTs that read, that compute and that destroy.
  for (OperationKind does : {OperationKind::kRead, OperationKind::kCompute, OperationKind::kDestructive}) {
    EXPECT_TRUE(declaredOtherwise.contains({"POST", does})) << static_cast<int>(does);
  }
}

TEST(CallKind, AnOperationNoCommandHoldsGoesByItsMethod) {
  struct Case {
    std::string_view method;
    OperationKind does;
    CallRepeat repeat;
  };
  const Case kCases[] = {
      {"GET", OperationKind::kRead, CallRepeat::kFree},
      {"head", OperationKind::kRead, CallRepeat::kFree},
      {"PUT", OperationKind::kIdempotentWrite, CallRepeat::kIdempotent},
      {"Delete", OperationKind::kDestructive, CallRepeat::kIdempotent},
      {"POST", OperationKind::kWrite, CallRepeat::kOnce},
      {"PATCH", OperationKind::kWrite, CallRepeat::kOnce},
      {"PROPFIND", OperationKind::kWrite, CallRepeat::kOnce},
      {"", OperationKind::kWrite, CallRepeat::kOnce},
  };
  for (const Case& c : kCases) {
    const sdk::utils::OperationDesc op{.OperationID = "unheld", .HTTPMethod = c.method, .PathTemplate = "/unheld"};
    const CallKind want{c.does, c.repeat};
    EXPECT_EQ(KindByMethod(c.method), want) << c.method;
    EXPECT_EQ(KindOf(op), want) << c.method;
  }
}

}  // namespace
}  // namespace vorn::calls

// `vorn mcp`: a local command of the tree whose flags, their reading and the server itself are the tool server's,
// which the tree keeps with its root.
#include "cli/mcp.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/gofmt.h"
#include "cli/cli.h"
#include "cli/waiting.h"
#include "usage/usage.h"

namespace vorn::cli {

namespace {

constexpr std::string_view kMcpLong =
    "Serve the gateway's operations as tools to an AI agent over standard input and output (Model Context "
    "Protocol).\n\nAn agent host starts the server (command vorn, arguments [\"mcp\"]) and speaks JSON-RPC with it, "
    "one message a line. By default it offers three tools: search_operations, describe_operation and "
    "call_operation, which find, describe and call any operation; --toolsets, --tools or --all offer operations as "
    "tools of their own. A tool's arguments are the command's flags, and its answer is exactly what -o json prints.\n\n"
    "Tools that compute an answer and keep nothing (embeddings, chat completions, classification, extraction, speech, "
    "transcripts, images) send unless --read-only is given; tools that create or change things send only with "
    "--allow-writes, and tools that delete, cancel, terminate, revoke or roll back only with --allow-destructive as "
    "well, each everywhere or only in the toolsets it names (--allow-writes=llm.batches,llm.files); with "
    "--confirm-destructive or --confirm-writes, a call those hold back is asked about through the host instead, when "
    "the host can ask its person, and sent once if the person accepts. The credential "
    "comes from --bearer-auth, VORN_BEARER_AUTH, the OS keychain or the config file, read once at start; nothing is "
    "ever prompted for. An operation that sends a credential of its own (analytics capture: --analytics-capture-key) "
    "takes it from the same flag given here.";

// The key the tree's root keeps its tool server under.
constexpr char kToolServerKey = 0;

// The global flags the help lists: every one but those the server refuses.
std::string TakenGlobalFlagUsages(const std::function<bool(std::string_view)>& refuses,
                                  const cmdline::FlagSet& inherited) {
  cmdline::FlagSet taken;
  for (cmdline::Flag* f : inherited.Flags()) {
    if (!refuses || !refuses(f->name)) taken.AddFlag(f);
  }
  return groupedGlobalFlagUsages(taken);
}

Error runMcpCmd(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  const ToolServer* server = ToolServerOf(*cmd.Root());
  if (server == nullptr || !server->serve) return NewError(Format("%s is not part of this build", cmd.CommandPath()));
  return server->serve(cmd, RunFlagsForHint(cmd), Version);
}

}  // namespace

void KeepToolServer(cmdline::Command& root, ToolServer server) { root.Keep(&kToolServerKey, std::move(server)); }

const ToolServer* ToolServerOf(const cmdline::Command& root) {
  const std::any* kept = root.Kept(&kToolServerKey);
  return kept != nullptr ? std::any_cast<ToolServer>(kept) : nullptr;
}

void initMcpCmd(cmdline::Command& root) {
  const ToolServer* server = ToolServerOf(root);
  auto cmd = std::make_unique<cmdline::Command>(kMcpCommand, kMcpShort);
  cmd->SetLong(kMcpLong);
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(runMcpCmd);
  // Its help lists the flags it takes: the global ones it refuses are left out.
  auto usage = std::make_shared<cmdline::UsageTemplate>(*groupedUsageTemplate());
  usage->inheritedFlags = [refuses = server != nullptr ? server->refuses : nullptr](const cmdline::FlagSet& inherited) {
    return TakenGlobalFlagUsages(refuses, inherited);
  };
  cmd->SetUsageTemplate(std::move(usage));
  if (server != nullptr && server->declare) server->declare(cmd->Flags());
  root.AddCommand(std::move(cmd));
}

}  // namespace vorn::cli

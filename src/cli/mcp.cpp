// `vorn mcp`: a local command whose flags are read and refused here, before standard input is read; the server itself
// is the program's, handed in through SetToolServer.
#include "cli/mcp.h"
#include "cli/waiting.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "base/bytesize.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "cli/cli.h"
#include "cli/calls_layer.h"
#include "calls/operation_facts.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "http/http.h"
#include "sdk/utils/tags.h"
#include "settings/globalflags.h"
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

constexpr std::string_view kToolsetsFlag = "toolsets";
constexpr std::string_view kToolsFlag = "tools";
constexpr std::string_view kAllFlag = "all";
constexpr std::string_view kAllowWritesFlag = "allow-writes";
constexpr std::string_view kAllowDestructiveFlag = "allow-destructive";
constexpr std::string_view kReadOnlyFlag = "read-only";
constexpr std::string_view kConfirmDestructiveFlag = "confirm-destructive";
constexpr std::string_view kConfirmWritesFlag = "confirm-writes";
// What --allow-writes and --allow-destructive hold when given bare: every toolset.
constexpr std::string_view kEverywhere = "all";
constexpr std::string_view kOnBehalfOfFlag = "on-behalf-of";
constexpr std::string_view kFilesRootFlag = "files-root";
constexpr std::string_view kInFlightFlag = "in-flight";
constexpr std::string_view kMaxAnswerFlag = "max-answer";
constexpr std::string_view kPageSizeFlag = "page-size";
constexpr std::string_view kSchemasFlag = "schemas";

constexpr int kInFlightMost = 64;
constexpr int kPageSizeMost = 1000;
constexpr std::string_view kOnBehalfOfHeader = "X-On-Behalf-Of";

// The global flags that shape what a command prints: the server's answers are protocol messages, each holding what
// -o json prints.
constexpr std::string_view kRenderingFlags[] = {settings::flag::kOutputFormat, settings::flag::kJq,
                                                settings::flag::kRawOutput, settings::flag::kIncludeHeaders,
                                                settings::flag::kColor};

constexpr std::string_view kOwnCredentialHelp =
    "Credential of the operations that send their own, as their command takes it (read once at start)";

// The global flags the help lists: every one but those the server refuses (the rendering flags, and --interactive,
// since it never prompts).
std::string TakenGlobalFlagUsages(const cmdline::FlagSet& inherited) {
  cmdline::FlagSet taken;
  for (cmdline::Flag* f : inherited.Flags()) {
    const bool refused = f->name == settings::flag::kInteractive ||
                         std::find(std::begin(kRenderingFlags), std::end(kRenderingFlags), f->name) !=
                             std::end(kRenderingFlags);
    if (!refused) taken.AddFlag(f);
  }
  return groupedGlobalFlagUsages(taken);
}

// The header an operation's own credential goes in, by the tables' security tags; empty when none does.
std::string OwnCredentialFlagOfHeader(std::string_view header) {
  for (const GroupDesc* group : CommandGroups()) {
    std::vector<const GroupDesc*> pending{group};
    while (!pending.empty()) {
      const GroupDesc* g = pending.back();
      pending.pop_back();
      for (const GroupDesc* sub : Subgroups(*g)) pending.push_back(sub);
      for (const CommandDesc& command : g->Commands) {
        if (command.Operation == nullptr) continue;
        for (const sdk::utils::ResolvedField* f : CredentialFields(*command.Operation)) {
          const std::optional<sdk::utils::securityTag> tag = sdk::utils::parseSecurityTag(*f);
          if (tag && tag->SubType == "header" && EqualFoldASCII(tag->Name, header)) return GeneratedName(f->name);
        }
      }
    }
  }
  return {};
}

ToolServer& InstalledServer() {
  static ToolServer server;
  return server;
}

Error Refusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

const cmdline::Flag* Given(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = cmd.LookupFlag(name);
  return f != nullptr && f->changed ? f : nullptr;
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> out;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view item = TrimSpace(text.substr(0, comma));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

// An integer flag given within [least, most]; its refusal names the range in what it counts.
Error IntInRange(const cmdline::Command& cmd, std::string_view name, int64_t least, int64_t most,
                 std::string_view counts, int64_t& out) {
  const cmdline::Flag* f = Given(cmd, name);
  if (f == nullptr) return {};
  const int64_t v = f->Int64Value();
  if (v < least || v > most) {
    return Refusal(
        most == INT64_MAX
            ? Format("invalid argument %s for --%s: at least %d %s", Quote(f->ValueString()), name, least, counts)
            : Format("invalid argument %s for --%s: %d to %d %s", Quote(f->ValueString()), name, least, most, counts));
  }
  out = v;
  return {};
}

// --allow-writes or --allow-destructive: not given, bare, "all" or "true" (every toolset), "false" (none), or the
// toolsets it names (each a --toolsets group path).
Error ReadAllowance(const cmdline::Command& cmd, std::string_view name, bool& allowed,
                    std::vector<std::string>& toolsets) {
  const cmdline::Flag* f = Given(cmd, name);
  if (f == nullptr) return {};
  const std::string_view value = TrimSpace(f->StringValue());
  if (value == kEverywhere || value == "true" || value == "false") {
    allowed = value != "false";
    return {};
  }
  toolsets = SplitList(value);
  if (toolsets.empty()) {
    return Refusal(Format(
        "invalid value for --%s: empty; give group paths such as agents,llm.batches, or the flag alone for every one",
        name));
  }
  // The server holds each name to the toolsets there are, as it does --toolsets.
  allowed = true;
  return {};
}

Error ReadFlags(cmdline::Command& cmd, ToolServerFlags& flags) {
  const std::string path = cmd.CommandPath();
  for (std::string_view name : kRenderingFlags) {
    if (Given(cmd, name) != nullptr) {
      return Refusal(
          Format("--%s cannot be used with %s: each answer is a protocol message holding what -o json "
                 "prints",
                 name, path));
    }
  }
  if (const cmdline::Flag* f = Given(cmd, settings::flag::kInteractive); f != nullptr && f->BoolValue()) {
    return Refusal(Format("--%s cannot be used with %s: the server never prompts", settings::flag::kInteractive, path));
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  if (!run.headers) return run.headers.error();
  bool onBehalfOfHeader = false;
  if (*run.headers) {
    for (const auto& [name, value] : **run.headers) {
      // An agent host keeps the server's command line in a file of its settings, and shows it.
      if (const std::string flag = OwnCredentialFlagOfHeader(name); !flag.empty()) {
        return Refusal(Format("-H %s cannot be used with %s: give that credential with --%s",
                              Quote(MaskHeaderName(name)), path, flag));
      }
      if (IsSecretHeaderName(name)) {
        return Refusal(
            Format("-H %s cannot be used with %s: a header that holds a credential does not go on the "
                   "server's command line; store the credential with vorn configure",
                   Quote(MaskHeaderName(name)), path));
      }
      if (EqualFoldASCII(name, kOnBehalfOfHeader)) onBehalfOfHeader = true;
    }
  }
  if (const cmdline::Flag* f = Given(cmd, kToolsetsFlag)) {
    flags.toolsets = SplitList(f->StringValue());
    if (flags.toolsets.empty()) {
      return Refusal(
          Format("invalid value for --%s: empty; give group paths such as agents,llm.batches", kToolsetsFlag));
    }
  }
  if (const cmdline::Flag* f = Given(cmd, kToolsFlag)) {
    for (const std::string& glob : f->StringArrayValue()) {
      if (TrimSpace(glob).empty()) return Refusal(Format("invalid value for --%s: empty; give a glob", kToolsFlag));
      flags.tools.emplace_back(TrimSpace(glob));
    }
  }
  flags.all = Given(cmd, kAllFlag) != nullptr && cmd.LookupFlag(kAllFlag)->BoolValue();
  flags.readOnly = Given(cmd, kReadOnlyFlag) != nullptr && cmd.LookupFlag(kReadOnlyFlag)->BoolValue();
  if (Error err = ReadAllowance(cmd, kAllowWritesFlag, flags.allowWrites, flags.writeToolsets)) return err;
  if (Error err = ReadAllowance(cmd, kAllowDestructiveFlag, flags.allowDestructive, flags.destructiveToolsets)) {
    return err;
  }
  if (flags.readOnly && (flags.allowWrites || flags.allowDestructive)) {
    return Refusal(Format("--%s cannot be used with --%s", kReadOnlyFlag,
                          flags.allowWrites ? kAllowWritesFlag : kAllowDestructiveFlag));
  }
  if (flags.allowDestructive && !flags.allowWrites) {
    return Refusal(Format("--%s needs --%s", kAllowDestructiveFlag, kAllowWritesFlag));
  }
  // A person's confirmation stands in for an allowance: it asks before what the allowance holds back, where the
  // server may send at all. A destructive call writes, so it is asked about only where writes may send; a write needs
  // nothing more. What an allowance lets through everywhere leaves its confirmation nothing to ask.
  flags.confirmDestructive =
      Given(cmd, kConfirmDestructiveFlag) != nullptr && cmd.LookupFlag(kConfirmDestructiveFlag)->BoolValue();
  flags.confirmWrites = Given(cmd, kConfirmWritesFlag) != nullptr && cmd.LookupFlag(kConfirmWritesFlag)->BoolValue();
  if (flags.readOnly && (flags.confirmWrites || flags.confirmDestructive)) {
    return Refusal(Format("--%s cannot be used with --%s", kReadOnlyFlag,
                          flags.confirmWrites ? kConfirmWritesFlag : kConfirmDestructiveFlag));
  }
  if (flags.confirmDestructive && !flags.allowWrites) {
    return Refusal(Format("--%s needs --%s", kConfirmDestructiveFlag, kAllowWritesFlag));
  }
  if (flags.confirmDestructive && flags.allowDestructive && flags.destructiveToolsets.empty()) {
    return Refusal(Format("--%s cannot be used with --%s for every toolset: no destructive call is left to ask about",
                          kConfirmDestructiveFlag, kAllowDestructiveFlag));
  }
  if (flags.confirmWrites && flags.allowWrites && flags.writeToolsets.empty()) {
    return Refusal(Format("--%s cannot be used with --%s for every toolset: no write is left to ask about",
                          kConfirmWritesFlag, kAllowWritesFlag));
  }
  if (const cmdline::Flag* f = Given(cmd, kOnBehalfOfFlag)) {
    const std::string& id = f->StringValue();
    if (id.empty()) return Refusal(Format("invalid value for --%s: empty; give the end user's id", kOnBehalfOfFlag));
    if (!http::ValidHeaderValue(id)) {
      return Refusal(Format("invalid value for --%s: a header value cannot hold CR, LF or NUL", kOnBehalfOfFlag));
    }
    if (onBehalfOfHeader) {
      return Refusal(Format("-H %s cannot be used with --%s: both set the same header", Quote(kOnBehalfOfHeader),
                            kOnBehalfOfFlag));
    }
    flags.onBehalfOf = id;
  }
  if (const cmdline::Flag* f = Given(cmd, kFilesRootFlag)) {
    const std::string& dir = f->StringValue();
    if (dir.empty()) return Refusal(Format("invalid value for --%s: empty; give a directory", kFilesRootFlag));
    char resolved[PATH_MAX];
    if (::realpath(dir.c_str(), resolved) == nullptr) {
      return Refusal(Format("invalid value for --%s: %s: %s", kFilesRootFlag, Quote(dir), SystemReason(errno)));
    }
    struct stat st {};
    if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
      return Refusal(Format("invalid value for --%s: %s is not a directory", kFilesRootFlag, Quote(dir)));
    }
    flags.filesRoot = dir;
    flags.filesRootReal = resolved;
  }
  int64_t n = flags.inFlight;
  if (Error err = IntInRange(cmd, kInFlightFlag, 1, kInFlightMost, "calls under way at once", n)) return err;
  flags.inFlight = static_cast<int>(n);
  if (const cmdline::Flag* f = Given(cmd, kMaxAnswerFlag)) {
    Result<uint64_t> size = ParseByteSize(f->StringValue());
    if (!size) {
      return Refusal(Format("invalid argument %s for --%s: %s", Quote(f->StringValue()), kMaxAnswerFlag,
                            size.error().Text()));
    }
    if (*size == 0) {
      return Refusal(Format("invalid argument %s for --%s: at least 1 byte", Quote(f->StringValue()), kMaxAnswerFlag));
    }
    flags.maxAnswer = *size;
  }
  // The operations' own credentials, as their commands take them: the flag given, its value sent as it is (the
  // global --bearer-auth too, where an operation's own record has that field).
  for (const std::string& name : OwnCredentialFlagNames()) {
    const cmdline::Flag* f = Given(cmd, name);
    if (f == nullptr || f->ValueString().empty()) continue;
    if (!http::ValidHeaderValue(f->ValueString())) {
      return Refusal(Format("invalid value for --%s: a credential cannot hold CR, LF or NUL", name));
    }
    flags.operationCredentials.emplace(name, f->ValueString());
  }
  if (const cmdline::Flag* f = Given(cmd, kSchemasFlag)) {
    const std::string_view form = TrimSpace(f->StringValue());
    if (form == "full") {
      flags.schemas = calls::SchemaForm::kFull;
    } else if (form == "portable") {
      flags.schemas = calls::SchemaForm::kPortable;
    } else if (form == "strict") {
      flags.schemas = calls::SchemaForm::kStrict;
    } else {
      return Refusal(Format("invalid argument %s for --%s: give full, portable or strict", Quote(f->StringValue()),
                            kSchemasFlag));
    }
  }
  n = flags.pageSize;
  if (Error err = IntInRange(cmd, kPageSizeFlag, 1, kPageSizeMost, "tools a page", n)) return err;
  flags.pageSize = static_cast<int>(n);
  // Last: a person who typed the command learns what it is for only once the flags hold.
  const ProcessEnv& process = flagutil::ProcessOf(cmd);
  if (process.isTerminal && process.isTerminal(0)) {
    return Refusal(Format("%s speaks JSON-RPC on standard input: start it from an agent host", path));
  }
  return {};
}

Error runMcpCmd(cmdline::Command& cmd, const cmdline::Args&) {
  if (usage::UsageRequested(&cmd)) return usage::EmitSchema(cmd, cmd.OutOrStdout());
  ToolServerFlags flags;
  if (Error err = ReadFlags(cmd, flags)) return err;
  flags.hintFlags = RunFlagsForHint(cmd);
  flags.version = Version;
  const ToolServer& server = InstalledServer();
  if (!server) return NewError(Format("%s is not part of this build", cmd.CommandPath()));
  return server(cmd, flags);
}

}  // namespace

void SetToolServer(ToolServer server) { InstalledServer() = std::move(server); }

void initMcpCmd(cmdline::Command& root) {
  auto cmd = std::make_unique<cmdline::Command>(kMcpCommand, kMcpShort);
  cmd->SetLong(kMcpLong);
  cmd->SetArgsCheck(cmdline::NoArgs);
  cmd->SetRunE(runMcpCmd);
  // Its help lists the flags it takes: the global ones it refuses are left out.
  auto usage = std::make_shared<cmdline::UsageTemplate>(*groupedUsageTemplate());
  usage->inheritedFlags = TakenGlobalFlagUsages;
  cmd->SetUsageTemplate(std::move(usage));
  cmdline::FlagSet& flags = cmd->Flags();
  // The defaults stay zero, so that the listing shows only what the help texts say of them.
  flags.String(kToolsetsFlag, "", "", "Offer these groups' operations as tools (e.g. agents,llm.batches)");
  flags.StringArray(kToolsFlag, "", {}, "Offer the operations whose tool names match GLOB (repeatable)");
  flags.Bool(kAllFlag, "", false, "Offer every operation as a tool (about 870 kB of definitions, some 215k tokens)");
  if (cmdline::Flag* f = flags.String(kAllowWritesFlag, "", "",
                                     "Let tools that create or change things send: everywhere, or only in the "
                                     "`TOOLSETS` given (--allow-writes=llm.batches,llm.files)")) {
    f->noOptDefVal = kEverywhere;
  }
  if (cmdline::Flag* f = flags.String(kAllowDestructiveFlag, "", "",
                                     "Let tools that delete, cancel, terminate, revoke or roll back send: everywhere "
                                     "writes may, or only in the `TOOLSETS` given (needs --allow-writes there)")) {
    f->noOptDefVal = kEverywhere;
  }
  flags.Bool(kConfirmDestructiveFlag, "", false,
             "Ask the person through the host before a destructive call instead of refusing it");
  flags.Bool(kConfirmWritesFlag, "", false,
             "Ask the person through the host before a write instead of refusing it, where --allow-writes does not "
             "let it send");
  flags.Bool(kReadOnlyFlag, "", false, "Offer only calls that read; refuse calls that compute, write or delete");
  flags.String(kOnBehalfOfFlag, "", "", "Send X-On-Behalf-Of: ID on every call; the tools lose that argument");
  if (cmdline::Flag* f =
          flags.String(kFilesRootFlag, "", "", "File arguments are read, and binary answers written, only under DIR")) {
    f->SetAnnotation(cmdline::kFlagFilesAnnotation, {""});
  }
  flags.Int64(kInFlightFlag, "", 0, "Calls under way at once, 1-64 (default 8)");
  flags.String(kMaxAnswerFlag, "", "",
               "Cut answers longer than SIZE (bytes, or with KiB, MiB, GiB: 64KiB), with a note (default 1 MiB)");
  flags.Int64(kPageSizeFlag, "", 0, "Tools per tools/list page, 1-1000 (default: all in one page)");
  flags.String(kSchemasFlag, "", "",
               "Input schemas as `FORM`: full (default; hosts that take all of JSON Schema), portable (no "
               "references, choices of kinds, formats or constants, those said in words: hosts whose model API "
               "takes only a common subset; some 4% fewer bytes), or strict (portable, every object closed and "
               "every member required, null for one not given: hosts that hold calls to the schema; some 17% more)");
  // The operations' own credential flags, which the command line takes on each of those commands; the global
  // credential's flag is the root's already.
  for (const std::string& name : OwnCredentialFlagNames()) {
    const auto global = settings::GlobalFlags();
    if (std::any_of(global.begin(), global.end(), [&name](const settings::GlobalFlag& g) { return g.name == name; }))
      continue;
    if (cmdline::Flag* f = flags.String(name, "", "", kOwnCredentialHelp)) {
      f->credential = true;
      f->secret = true;
    }
  }
  root.AddCommand(std::move(cmd));
}

}  // namespace vorn::cli

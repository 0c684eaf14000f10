// `vorn mcp`'s flags: declared on the command, and read and refused here, in the order a person fixes them in, before
// standard input is read.
#include "mcp/settings.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "base/bytesize.h"
#include "base/gofmt.h"
#include "base/secrets.h"
#include "base/strings.h"
#include "calls/operation_facts.h"
#include "clierrors/clierrors.h"
#include "flagutil/runsettings.h"
#include "http/http.h"
#include "mcp/catalogue.h"
#include "mcp/listen_settings.h"
#include "sdk/utils/tags.h"
#include "settings/globalflags.h"
#include "tables/rows.h"

namespace vorn::mcp {

namespace {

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

constexpr int kPageSizeMost = 1000;

// The global flags that shape what a command prints: the server's answers are protocol messages, each holding what
// -o json prints.
constexpr std::string_view kRenderingFlags[] = {settings::flag::kOutputFormat, settings::flag::kJq,
                                                settings::flag::kRawOutput, settings::flag::kIncludeHeaders,
                                                settings::flag::kColor};

constexpr std::string_view kOwnCredentialHelp =
    "Credential of the operations that send their own, as their command takes it (read once at start)";

using calls::CredentialFields;
using calls::GeneratedName;
using calls::OwnCredentialFlagNames;
using calls::Subgroups;
using cli::CommandDesc;
using cli::GroupDesc;

// The header an operation's own credential goes in, by the tables' security tags; empty when none does.
std::string OwnCredentialFlagOfHeader(std::string_view header) {
  for (const GroupDesc* group : cli::CommandGroups()) {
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

Error FlagRefusal(std::string text) { return clierrors::WithCLIValidation(NewError(std::move(text))); }

const cmdline::Flag* Given(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = cmd.LookupFlag(name);
  return f != nullptr && f->changed ? f : nullptr;
}

bool GivenTrue(const cmdline::Command& cmd, std::string_view name) {
  const cmdline::Flag* f = Given(cmd, name);
  return f != nullptr && f->BoolValue();
}

// An integer flag given within [least, most]; its refusal names the range in what it counts.
Error IntInRange(const cmdline::Command& cmd, std::string_view name, int64_t least, int64_t most,
                 std::string_view counts, int& out) {
  const cmdline::Flag* f = Given(cmd, name);
  if (f == nullptr) return {};
  const int64_t v = f->Int64Value();
  if (v < least || v > most) {
    return FlagRefusal(
        most == INT64_MAX
            ? Format("invalid argument %s for --%s: at least %d %s", Quote(f->ValueString()), name, least, counts)
            : Format("invalid argument %s for --%s: %d to %d %s", Quote(f->ValueString()), name, least, most, counts));
  }
  out = static_cast<int>(v);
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
    return FlagRefusal(Format(
        "invalid value for --%s: empty; give group paths such as agents,llm.batches, or the flag alone for every one",
        name));
  }
  // The server holds each name to the toolsets there are, as it does --toolsets.
  allowed = true;
  return {};
}

// The global flags the server refuses, and the -H headers it does: none holds a credential, or sets what a flag of
// its own sets. onBehalfOfHeader: -H sets X-On-Behalf-Of.
Error ReadGlobals(const cmdline::Command& cmd, bool& onBehalfOfHeader) {
  const std::string path = cmd.CommandPath();
  for (std::string_view name : kRenderingFlags) {
    if (Given(cmd, name) != nullptr) {
      return FlagRefusal(
          Format("--%s cannot be used with %s: each answer is a protocol message holding what -o json "
                 "prints",
                 name, path));
    }
  }
  if (GivenTrue(cmd, settings::flag::kInteractive)) {
    return FlagRefusal(
        Format("--%s cannot be used with %s: the server never prompts", settings::flag::kInteractive, path));
  }
  const settings::RunSettings& run = flagutil::RunSettingsOf(cmd);
  if (!run.headers) return run.headers.error();
  if (!*run.headers) return {};
  for (const auto& [name, value] : **run.headers) {
    // An agent host keeps the server's command line in a file of its settings, and shows it.
    if (const std::string flag = OwnCredentialFlagOfHeader(name); !flag.empty()) {
      return FlagRefusal(Format("-H %s cannot be used with %s: give that credential with --%s",
                                Quote(MaskHeaderName(name)), path, flag));
    }
    if (IsSecretHeaderName(name)) {
      return FlagRefusal(
          Format("-H %s cannot be used with %s: a header that holds a credential does not go on the "
                 "server's command line; store the credential with vorn configure",
                 Quote(MaskHeaderName(name)), path));
    }
    if (EqualFoldASCII(name, kOnBehalfOfHeader)) onBehalfOfHeader = true;
  }
  return {};
}

// --toolsets, --tools and --all: what is offered as tools of their own.
Error ReadOffered(const cmdline::Command& cmd, ServerSettings& s) {
  if (const cmdline::Flag* f = Given(cmd, kToolsetsFlag)) {
    s.toolsets = SplitList(f->StringValue());
    if (s.toolsets.empty()) {
      return FlagRefusal(
          Format("invalid value for --%s: empty; give group paths such as agents,llm.batches", kToolsetsFlag));
    }
  }
  if (const cmdline::Flag* f = Given(cmd, kToolsFlag)) {
    for (const std::string& glob : f->StringArrayValue()) {
      if (TrimSpace(glob).empty()) return FlagRefusal(Format("invalid value for --%s: empty; give a glob", kToolsFlag));
      s.tools.emplace_back(TrimSpace(glob));
    }
  }
  s.all = GivenTrue(cmd, kAllFlag);
  return {};
}

// The guards: --read-only, the allowances and the confirmations, read; what each needs and what it cannot be used
// with is judged on the values, as a caller's entry's are.
Error ReadGuards(const cmdline::Command& cmd, CallSettings& c) {
  c.readOnly = GivenTrue(cmd, kReadOnlyFlag);
  if (Error err = ReadAllowance(cmd, kAllowWritesFlag, c.allowWrites, c.writeToolsets)) return err;
  if (Error err = ReadAllowance(cmd, kAllowDestructiveFlag, c.allowDestructive, c.destructiveToolsets)) return err;
  c.confirmDestructive = GivenTrue(cmd, kConfirmDestructiveFlag);
  c.confirmWrites = GivenTrue(cmd, kConfirmWritesFlag);
  if (Error err = GuardsRefusal(c, FlagName)) return clierrors::WithCLIValidation(std::move(err));
  return {};
}

Error ReadOnBehalfOf(const cmdline::Command& cmd, bool onBehalfOfHeader, CallSettings& c) {
  const cmdline::Flag* f = Given(cmd, kOnBehalfOfFlag);
  if (f == nullptr) return {};
  const std::string& id = f->StringValue();
  if (id.empty()) return FlagRefusal(Format("invalid value for --%s: empty; give the end user's id", kOnBehalfOfFlag));
  if (!http::ValidHeaderValue(id)) {
    return FlagRefusal(Format("invalid value for --%s: a header value cannot hold CR, LF or NUL", kOnBehalfOfFlag));
  }
  if (onBehalfOfHeader) {
    return FlagRefusal(
        Format("-H %s cannot be used with --%s: both set the same header", Quote(kOnBehalfOfHeader), kOnBehalfOfFlag));
  }
  c.onBehalfOf = id;
  return {};
}

Error ReadFilesRoot(const cmdline::Command& cmd, ServerSettings& s) {
  const cmdline::Flag* f = Given(cmd, kFilesRootFlag);
  if (f == nullptr) return {};
  const std::string& dir = f->StringValue();
  if (dir.empty()) return FlagRefusal(Format("invalid value for --%s: empty; give a directory", kFilesRootFlag));
  char resolved[PATH_MAX];
  if (::realpath(dir.c_str(), resolved) == nullptr) {
    return FlagRefusal(Format("invalid value for --%s: %s: %s", kFilesRootFlag, Quote(dir), SystemReason(errno)));
  }
  struct stat st {};
  if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
    return FlagRefusal(Format("invalid value for --%s: %s is not a directory", kFilesRootFlag, Quote(dir)));
  }
  s.filesRoot = dir;
  s.calls.filesRootReal = resolved;
  return {};
}

Error ReadMaxAnswer(const cmdline::Command& cmd, CallSettings& c) {
  const cmdline::Flag* f = Given(cmd, kMaxAnswerFlag);
  if (f == nullptr) return {};
  Result<uint64_t> size = ParseByteSize(f->StringValue());
  if (!size) {
    return FlagRefusal(
        Format("invalid argument %s for --%s: %s", Quote(f->StringValue()), kMaxAnswerFlag, size.error().Text()));
  }
  if (*size == 0) {
    return FlagRefusal(
        Format("invalid argument %s for --%s: at least 1 byte", Quote(f->StringValue()), kMaxAnswerFlag));
  }
  c.maxAnswer = *size;
  return {};
}

// The operations' own credentials, as their commands take them: the flag given, its value sent as it is (the
// global --bearer-auth too, where an operation's own record has that field).
Error ReadOwnCredentials(const cmdline::Command& cmd, CallSettings& c) {
  for (const std::string& name : OwnCredentialFlagNames()) {
    const cmdline::Flag* f = Given(cmd, name);
    if (f == nullptr || f->ValueString().empty()) continue;
    if (!http::ValidHeaderValue(f->ValueString())) {
      return FlagRefusal(Format("invalid value for --%s: a credential cannot hold CR, LF or NUL", name));
    }
    c.operationCredentials.emplace(name, f->ValueString());
  }
  return {};
}

Error ReadSchemas(const cmdline::Command& cmd, SchemaForm& schemas) {
  const cmdline::Flag* f = Given(cmd, kSchemasFlag);
  if (f == nullptr) return {};
  constexpr std::pair<std::string_view, SchemaForm> kForms[] = {
      {"full", SchemaForm::kFull}, {"portable", SchemaForm::kPortable}, {"strict", SchemaForm::kStrict}};
  const std::string_view form = TrimSpace(f->StringValue());
  for (const auto& [name, value] : kForms) {
    if (form == name) {
      schemas = value;
      return {};
    }
  }
  return FlagRefusal(
      Format("invalid argument %s for --%s: give full, portable or strict", Quote(f->StringValue()), kSchemasFlag));
}

}  // namespace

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

std::string FlagName(std::string_view key) { return Format("--%s", key); }

Error GuardsRefusal(const CallSettings& c, const KeyNamer& name) {
  const auto refusal = [](std::string text) { return NewError(std::move(text)); };
  if (c.readOnly && (c.allowWrites || c.allowDestructive)) {
    return refusal(Format("%s cannot be used with %s", name(kReadOnlyFlag),
                          name(c.allowWrites ? kAllowWritesFlag : kAllowDestructiveFlag)));
  }
  if (c.allowDestructive && !c.allowWrites) {
    return refusal(Format("%s needs %s", name(kAllowDestructiveFlag), name(kAllowWritesFlag)));
  }
  // A person's confirmation stands in for an allowance: it asks before what the allowance holds back, where the
  // server may send at all. A destructive call writes, so it is asked about only where writes may send; a write needs
  // nothing more. What an allowance lets through everywhere leaves its confirmation nothing to ask.
  if (c.readOnly && (c.confirmWrites || c.confirmDestructive)) {
    return refusal(Format("%s cannot be used with %s", name(kReadOnlyFlag),
                          name(c.confirmWrites ? kConfirmWritesFlag : kConfirmDestructiveFlag)));
  }
  if (c.confirmDestructive && !c.allowWrites) {
    return refusal(Format("%s needs %s", name(kConfirmDestructiveFlag), name(kAllowWritesFlag)));
  }
  if (c.confirmDestructive && c.allowDestructive && c.destructiveToolsets.empty()) {
    return refusal(Format("%s cannot be used with %s for every toolset: no destructive call is left to ask about",
                          name(kConfirmDestructiveFlag), name(kAllowDestructiveFlag)));
  }
  if (c.confirmWrites && c.allowWrites && c.writeToolsets.empty()) {
    return refusal(Format("%s cannot be used with %s for every toolset: no write is left to ask about",
                          name(kConfirmWritesFlag), name(kAllowWritesFlag)));
  }
  return {};
}

bool WithinToolsets(std::string_view toolset, std::span<const std::string> toolsets) {
  if (toolsets.empty()) return true;
  return std::any_of(toolsets.begin(), toolsets.end(), [toolset](const std::string& w) {
    return toolset == w || (toolset.size() > w.size() && toolset.starts_with(w) && toolset[w.size()] == '.');
  });
}

// Allowances to toolsets: each a toolset there is, and each destructive one where writes may send too, since a
// destructive call writes. Destructive calls given bare go where writes may.
Result<std::vector<std::string>> DestructiveToolsets(const CallSettings& c, const KeyNamer& name) {
  for (const auto& [key, toolsets] : {std::pair{kAllowWritesFlag, &c.writeToolsets},
                                      std::pair{kAllowDestructiveFlag, &c.destructiveToolsets}}) {
    for (const std::string& toolset : *toolsets) {
      if (!IsToolset(toolset)) {
        return Fail(NewError(Format("invalid value for %s: %s", name(key), UnknownToolset("toolset", toolset))));
      }
    }
  }
  if (c.writeToolsets.empty()) return c.destructiveToolsets;
  if (c.destructiveToolsets.empty()) return c.writeToolsets;
  for (const std::string& toolset : c.destructiveToolsets) {
    if (!WithinToolsets(toolset, c.writeToolsets)) {
      return Fail(NewError(Format("%s=%s needs %s to name %s, or a group it is in, too (it names %s)",
                                  name(kAllowDestructiveFlag), toolset, name(kAllowWritesFlag), toolset,
                                  Join(c.writeToolsets, ","))));
    }
  }
  return c.destructiveToolsets;
}

Result<std::vector<std::string>> DestructiveToolsets(const CallSettings& flags) {
  auto toolsets = DestructiveToolsets(flags, FlagName);
  if (!toolsets) return Fail(clierrors::WithExitCode(clierrors::WithCLIValidation(toolsets.error()), 2));
  return toolsets;
}

bool RefusesGlobalFlag(std::string_view name) {
  return name == settings::flag::kInteractive ||
         std::find(std::begin(kRenderingFlags), std::end(kRenderingFlags), name) != std::end(kRenderingFlags);
}

Result<ServerSettings> ReadSettings(const cmdline::Command& cmd) {
  ServerSettings s;
  bool onBehalfOfHeader = false;
  if (Error err = ReadGlobals(cmd, onBehalfOfHeader)) return Fail(std::move(err));
  if (Error err = ReadOffered(cmd, s)) return Fail(std::move(err));
  if (Error err = ReadGuards(cmd, s.calls)) return Fail(std::move(err));
  if (Error err = ReadOnBehalfOf(cmd, onBehalfOfHeader, s.calls)) return Fail(std::move(err));
  if (Error err = ReadFilesRoot(cmd, s)) return Fail(std::move(err));
  if (Error err = IntInRange(cmd, kInFlightFlag, 1, kInFlightMost, "calls under way at once", s.inFlight)) {
    return Fail(std::move(err));
  }
  if (Error err = ReadMaxAnswer(cmd, s.calls)) return Fail(std::move(err));
  if (Error err = ReadOwnCredentials(cmd, s.calls)) return Fail(std::move(err));
  if (Error err = ReadSchemas(cmd, s.schemas)) return Fail(std::move(err));
  if (Error err = IntInRange(cmd, kPageSizeFlag, 1, kPageSizeMost, "tools a page", s.pageSize)) {
    return Fail(std::move(err));
  }
  auto listen = ReadListenSettings(cmd);
  if (!listen) return Fail(listen.error());
  s.listen = std::move(*listen);
  // Last: a person who typed the command learns what it is for only once the flags hold. A shared server reads
  // nothing from its standard input.
  const ProcessEnv& process = flagutil::ProcessOf(cmd);
  if (!s.listen && process.isTerminal && process.isTerminal(0)) {
    return Fail(
        FlagRefusal(Format("%s speaks JSON-RPC on standard input: start it from an agent host", cmd.CommandPath())));
  }
  return s;
}

settings::RunSettings AnswersRun(const settings::RunSettings& run) {
  settings::RunSettings json = run;
  json.form = settings::OutputForm::kJSON;
  json.formExplicit = true;
  json.jq.clear();
  json.errorJq.clear();
  json.rawOutput = false;
  json.includeHeaders = false;
  json.color = settings::ColorMode::kNever;
  json.agentMode = true;
  json.jsonDryRun = json.dryRun;
  return json;
}

void DeclareFlags(cmdline::FlagSet& flags) {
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
  DeclareListenFlags(flags);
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
}

}  // namespace vorn::mcp

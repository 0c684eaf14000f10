// The tool server's settings: `vorn mcp`'s flags, declared on the command the command line registers, read and
// refused once at start, before standard input is read, into the one value the server is made of.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calls/wait.h"
#include "cmdline/command.h"
#include "mcp/calls.h"
#include "mcp/listen_settings.h"
#include "mcp/portable_schema.h"
#include "mcp/sealed_state.h"
#include "settings/settings.h"

namespace vorn::mcp {

// The header --on-behalf-of sets on every call.
inline constexpr std::string_view kOnBehalfOfHeader = "X-On-Behalf-Of";

// The most calls under way at once, a server's or a caller's.
inline constexpr int kInFlightMost = 64;

// What the server is made of: its flags, each checked, and what its start learned (the credential, the secrets it
// holds), passed down whole.
struct ServerSettings {
  std::vector<std::string> toolsets;  // --toolsets, split at its commas
  std::vector<std::string> tools;     // --tools, in order
  bool all = false;
  std::string filesRoot;  // --files-root as given; calls.filesRootReal as the system resolves it
  int inFlight = 8;
  // The calls a second each caller of the shared server may start (a caller's entry's rate); 0: no bound.
  double rate = 0;
  int pageSize = 0;  // 0: every tool on one page
  SchemaForm schemas = SchemaForm::kFull;
  std::string version;  // the program's, as `vorn version` says it, and as the server names itself
  // What every call is made under: the guards, the bound of an answer, the files root, the credentials.
  CallSettings calls;
  // The run's settings as the answers are written: what -o json prints in agent mode.
  settings::RunSettings run;
  // --listen's: the server is shared over HTTP; none: it serves standard input and output.
  std::optional<ListenSettings> listen;
  // What the task ids and confirmations the server hands out are sealed with, one for every source of the process;
  // none: a key of each source's own (what it seals is read by nobody else).
  std::shared_ptr<StateSeal> seal;
  // Whom they are sealed for: the caller of a shared server, and the profile its calls go with.
  StateOwner owner;
};

// What the command line hands the server with its command, which only the command line knows.
struct Handed {
  std::vector<calls::HintFlag> hintFlags;  // the run's flags a way to wait again repeats
  std::string version;
};

// Declares the server's own flags on its command.
void DeclareFlags(cmdline::FlagSet& flags);
// The global flags the server refuses: the rendering flags (each answer is a protocol message holding what -o json
// prints) and --interactive (it never prompts).
bool RefusesGlobalFlag(std::string_view name);
// The command's flags read into the server's settings (calls.dryRun, the run's settings and what the start learns
// are not set here); a refusal is a usage error, before standard input is read.
Result<ServerSettings> ReadSettings(const cmdline::Command& cmd);
// How a refusal of the guards names a key ("read-only", "allow-writes"): the server's flags as --read-only, a
// caller's entry as it spells its keys.
using KeyNamer = std::function<std::string(std::string_view key)>;
std::string FlagName(std::string_view key);
// What the guards' values cannot be together, in the flags' words with the keys named by name: none when they hold.
// The flags and each caller's entry are judged by this one rule.
Error GuardsRefusal(const CallSettings& c, const KeyNamer& name);
// The toolsets where destructive calls may send: each allowance's a toolset there is, each destructive one where
// writes may send too; given bare, where writes may. The flags' refusal is a usage error (exit 2).
Result<std::vector<std::string>> DestructiveToolsets(const CallSettings& c, const KeyNamer& name);
Result<std::vector<std::string>> DestructiveToolsets(const CallSettings& flags);
// A comma-separated list's items, each trimmed, empty ones left out.
std::vector<std::string> SplitList(std::string_view text);
// Whether toolset is one of toolsets or in a group of them; empty toolsets: every one.
bool WithinToolsets(std::string_view toolset, std::span<const std::string> toolsets);
// The run's settings of the command line as the server's answers are written: -o json in agent mode, with nothing
// that would shape it otherwise (no jq, no colour, no headers).
settings::RunSettings AnswersRun(const settings::RunSettings& run);

}  // namespace vorn::mcp

// The command layer: process dispatch, the root command with its global flags and command groups, the
// grouped help, and the local commands (configure, auth, whoami, version, explore).
#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/process.h"
#include "cmdline/command.h"
#include "config/config.h"
#include "flagutil/credential_names.h"
#include "settings/settings.h"
#include "tables/rows.h"

namespace vorn::cli {

// What `version` prints and the explorer shows; the entry point overrides them from its build strings.
extern std::string Version;
extern std::string BuildTime;
// The commit the build comes from (short form); empty when the build was not made from a checkout.
extern std::string Commit;

// The output formats and colour modes, in the order help texts and validation list them.

struct ToolServer;

// ---- dispatch ----
// Runs args on a new tree that keeps env and process, the entry point's, for the run, and the tool server `vorn mcp`
// hands its command to (none: the command says it is not part of the build).
Error Execute(const std::vector<std::string>& args, config::Sources& env, const ProcessEnv& process,
              const ToolServer* toolServer = nullptr);
Error ExecuteRoot(const cmdline::Context& ctx, cmdline::Command& root, const std::vector<std::string>& args);
bool shouldAutoExplore(const std::vector<std::string>& args, const settings::RunSettings& run,
                       const ProcessEnv& process);
std::vector<std::string> ExplorerHandoffArgs(cmdline::Command& root, const std::vector<std::string>& words);

// ---- the tree ----
// toolServer: what `vorn mcp` declares its flags by and hands its command to; none: the command has no flags of its
// own and says it is not part of the build.
Result<std::unique_ptr<cmdline::Command>> NewRootCommand(const ToolServer* toolServer = nullptr);

// Lists the flags that hold a credential on some command of the tree, each marked as its table declares it: a walk
// of a new tree built whole. Every tree built installs it as the lister of flagutil's credential names, which the
// program hands the build's own lists instead (flagutil::SetBuiltCredentialFlags).
Result<flagutil::TreeCredentialFlags> ListTreeCredentialFlags();

// The run function of a group command: the usage document under --usage, else the group's help.
Error GroupRun(cmdline::Command& cmd, const cmdline::Args& args);

// ---- help ----
// The sections of the flags that make a loop of a command, which its help lists after the command's own flags.
inline constexpr std::string_view kPagingSection = "Paging";
inline constexpr std::string_view kWaitingSection = "Waiting";
inline constexpr std::string_view kBulkSection = "Bulk runs";
// The tool server's flags of a shared server (`vorn mcp --listen`); the tool server names the section in its flags'
// annotation by this title.
inline constexpr std::string_view kSharedServerSection = "Shared server";
// Puts a flag (none: nothing) in one of those sections; returns it.
cmdline::Flag* InHelpSection(cmdline::Flag* flag, std::string_view section);
// The help topics beside the commands (`vorn help bulk`).
void initHelpTopics(cmdline::Command& root);
// A topic's text filled to width cells a line: each line of text a paragraph, its lines after the first at its own
// indent, or a table row (columns two spaces or more apart), its last column's text going on under that column.
// Words break no line, so a word wider than the room is the one line that may be wider.
std::string FlowHelpTopic(std::string_view text, int width);
// The width a topic is filled to when written to out: the window's on a terminal, 80 otherwise.
int HelpTopicColumns(const ProcessEnv& process, std::ostream& out);

std::shared_ptr<const cmdline::UsageTemplate> groupedUsageTemplate();
std::string groupedFlagUsages(const cmdline::FlagSet& flags);
std::string groupedGlobalFlagUsages(const cmdline::FlagSet& flags);
std::string renderOperationGroups(const std::vector<cmdline::Flag*>& visibleFlags);
bool ParseGroupOrder(std::string_view text, int64_t& value);

// ---- local commands ----
void initConfigureCmd(cmdline::Command& root);
// The mark of a command that writes the selected profile's file, and so may name a profile that does not exist yet.
inline constexpr std::string_view kCreatesProfileAnnotation = "vorn:creates-profile";
// The mark of a command that reads no credential and reaches no server (version, help, completion): a profile that
// does not exist, or a name that is none, is passed over rather than refused.
inline constexpr std::string_view kAnyProfileAnnotation = "vorn:any-profile";
void initWhoamiCmd(cmdline::Command& root);
Error initVersionCmd(cmdline::Command& root);
Error initAuthCmd(cmdline::Command& root);
void initExploreCmd(cmdline::Command& root);
Error runWhoamiCmd(cmdline::Command& cmd, const cmdline::Args& args);
// "(not set)", "****" for 1..4 bytes, else the first two bytes, "******" and the last two.
std::string maskSecret(std::string_view value);

}  // namespace vorn::cli

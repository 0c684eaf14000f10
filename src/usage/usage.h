// Machine-readable self-descriptions: the KDL usage document of any command (--usage), the JSON Schema of an
// operation's request body (--schema), and the interceptor that makes --usage work on every command.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"
#include "settings/globalflags.h"

namespace vorn::usage {

// Command annotations read or written here.
inline constexpr std::string_view kUsageDynamicAnnotation = "mintforge_usage_dynamic";
inline constexpr std::string_view kPromptArgsAnnotation = "mintforge_prompt_args";
inline constexpr std::string_view kArgsHelpAnnotation = "mintforge_args_help";
inline constexpr std::string_view kSynthesizedGroupAnnotation = "mintforge_usage_synthesized_group";

// A flag annotation, "true": a flag many commands share, which the root document declares once at its head (beside
// the global flags, naming the commands without it) instead of in the node of every command that has it. Each
// command's own entry still lists it.
inline constexpr std::string_view kDeclaredOnceAnnotation = "usage_declared_once";

// The global boolean flag that asks for the usage document, and its help text.
inline constexpr std::string_view kUsageFlagName = settings::flag::kUsage;
inline constexpr std::string_view kUsageFlagHelp = "Print the CLI Usage schema in KDL format";

// ---- usage documents ----

// The version text the root document names (what `version` prints). Set once by the entry point.
void SetProgramVersion(std::string_view version);

// True when the boolean flag "usage" is set, looked up among the command's own flags, then the inherited ones.
// False for a null command, a missing flag or a flag that is not boolean.
bool UsageRequested(cmdline::Command* cmd);

// The root document as the build wrote it from this same tree (the build's write_root_usage helper): the program
// sets it at start, and EmitSchema then prints it for the root instead of building every command to write it.
void SetBuiltRootDocument(std::string_view doc);

// Writes the command's usage document: the live document when the command is marked dynamic or is not part
// of the documented tree (a hidden command or one below a hidden command), else its documented entry.
// Returns the writer's error.
Error EmitSchema(cmdline::Command& cmd, std::ostream& out);

// The documented texts, built from the tree when asked. The root document describes the whole tool; the
// entry of any other command is its block of the root document moved to the left margin, with the flags the root
// declares once (kDeclaredOnceAnnotation) among its own.
std::string RootDocument(cmdline::Command& root);
std::string CommandEntry(cmdline::Command& cmd);

// The document built from the live command alone (its own flags in name order, aliases, positional arguments).
std::string emitLiveSchema(cmdline::Command& cmd);

// ---- KDL string writers ----

// A one-line KDL string literal with the characters KDL forbids or reads as line breaks escaped.
std::string kdlQuote(std::string_view text);
// A KDL multi-line string whose lines start at indent; falls back to kdlQuote for one-line texts and for texts
// whose lines would lose white space.
std::string kdlQuoteAt(std::string_view text, std::string_view indent);
// One line of a multi-line string: escaped as kdlQuote, except quotes, of which only every third in a row is.
std::string KDLEscapeMultilineLine(std::string_view line);

// ---- interception ----

// Installs the usage handling on the command and all its descendants (children first), help topics left as they
// are: every lifecycle hook is skipped under --usage, and the run function prints the usage document under --usage,
// else runs what the command ran before, else shows the help. Existing hooks and run functions are kept and called.
// Call once on the finished tree (the help and completion commands included); children a lazy builder adds later are
// not walked: apply it to them from the root's build hook.
void Intercept(cmdline::Command& cmd);
// A group Intercept made runnable so that --usage works on it (a group with no run function, no argument rule
// and children).
bool GroupMadeRunnable(const cmdline::Command& cmd);

// Take the parser's required-flag marks off the command's flags while the usage document is printed, and put
// them back afterwards. The record is process-wide and safe for concurrent use.
void DisarmRequiredFlags(cmdline::Command& cmd);
void RearmRequiredFlags(cmdline::Command& cmd);

// ---- request-body schemas ----

// Writes a request body's JSON Schema (draft 2020-12, in canonical form: compact, members sorted by key, <, >
// and & written as \u003c, \u003e, \u0026; the operation row holds it) and one line feed. Returns the
// writer's error.
Error EmitBodySchema(std::ostream& out, std::string_view schema);

}  // namespace vorn::usage

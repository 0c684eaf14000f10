// What the prompting layer asks: the prompting interface and its fields and answers, the declared positional
// arguments of a command, and the plan that picks the missing inputs of one invocation and orders them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "cmdline/command.h"

namespace vorn::interactive {

// Where an answer goes.
enum promptTarget : int {
  kPromptTargetArg = 0,   // a positional argument
  kPromptTargetFlag = 1,  // a flag
};

// One input to ask.
struct PromptField {
  std::string ID;       // "flag:" + flag name, or "arg:" + argument name
  std::string Name;     // display name; ends in " (required)" for a required input
  std::string Summary;  // shown under the title
  std::string Kind;     // "bool", "enum", "json", "int64", "float64", "string-array", "file", "string", ...
  bool Required = false;
  bool Direct = false;               // optional, but asked on its own rather than inside the optional group
  bool Repeatable = false;           // several values, one per entry
  bool Secret = false;               // typed without echo
  std::vector<std::string> Options;  // the choices of an "enum" input
  promptTarget target = kPromptTargetFlag;
  std::string flagName;  // flags only
  int argIndex = 0;      // arguments only: index among the declarations
  // The refusal its flag would make of a text typed in: the field keeps the person until it passes.
  std::function<Error(const std::string& text)> check;
};

// One answer; answers correspond by position to the fields asked.
struct PromptAnswer {
  bool Set = false;                 // the person supplied a value
  std::vector<std::string> Values;  // as entered, untrimmed
};

// Asks a person the planned fields.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual Result<std::vector<PromptAnswer>> Prompt(cmdline::Command& cmd, const std::vector<PromptField>& fields) = 0;
};

// A context that makes the prompting of the command executed with it use prompter instead of the forms.
cmdline::Context WithPrompter(const cmdline::Context& ctx, std::shared_ptr<Prompter> prompter);
// The prompter in the command's context, or nullptr.
std::shared_ptr<Prompter> injectedPrompter(const cmdline::Command& cmd);

// The declaration of one positional argument (JSON keys in comments).
struct ArgSpec {
  std::string Name;                      // "name"
  std::string Summary;                   // "summary", left out when empty
  bool Required = false;                 // "required", left out when false
  bool Variadic = false;                 // "variadic", left out when false
  std::string BodyKey;                   // "body_key", left out when empty
  std::vector<std::string> SatisfiedBy;  // "satisfied_by", left out when empty
};

// The missing inputs of one invocation: needed is true when at least one required input is missing, and then
// fields is the whole ordered plan (required arguments, required flags, optional arguments, direct flags, the
// other flags); otherwise fields is empty. Never fails.
struct Plan {
  std::vector<PromptField> fields;
  bool needed = false;
};
Plan promptPlan(cmdline::Command& cmd, const std::vector<std::string>& args, const std::vector<ArgSpec>& declarations);

// ---- the plan's rules, shared with the interceptor and the forms ----

// The flag's value reads as a true boolean.
bool FlagReadsTrue(const cmdline::Flag& flag);
// The annotation exists and its first value is exactly "true".
bool annotationTrue(const cmdline::Flag& flag, std::string_view key);
// The first value of the annotation; empty when it is missing or empty.
std::string firstAnnotation(const cmdline::Flag& flag, std::string_view key);
// "agent-id", required -> "Agent Id (required)"; "body-param.telegram.name" -> "Name"; a non-blank label wins.
std::string displayName(std::string_view name, std::string_view label, bool required);
// help + " · --name" (or "--name"), plus " · optional; leave empty for the default" when direct.
std::string flagSummary(const cmdline::Flag& flag, bool direct);
// The prompt kind and whether the input is repeatable.
std::pair<std::string, bool> promptKind(const cmdline::Flag& flag);
// The sort key; the largest integer for a missing flag, a missing annotation or an unreadable one.
int64_t promptOrder(const cmdline::Flag* flag);
// Given, defaulted, supplied through the body, the environment or the configuration file.
bool flagResolved(cmdline::Command& cmd, const cmdline::Flag* flag);
// Stable: by promptOrder ascending, ties by flag name.
void sortPromptFlags(cmdline::Command& cmd, std::vector<PromptField>& fields);
// The declaration at index is covered by a positional argument or by one of its SatisfiedBy flags.
bool argResolved(cmdline::Command& cmd, size_t index, const ArgSpec& declaration, const std::vector<std::string>& args);
// The flag exists, was given, and holds a value that counts as present.
bool alternativeFlagSet(cmdline::Command& cmd, std::string_view name);

}  // namespace vorn::interactive

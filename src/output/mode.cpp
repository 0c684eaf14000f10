// Agent mode and the per-command output decisions. The agent flags are atomics so any thread may read them; the
// pre-parsed strings are written before the command runs and only read afterwards.
#include "output/mode.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "base/strings.h"
#include "cmdline/flag.h"
#include "config/config.h"
#include "flagutil/flags.h"
#include "output/files.h"

namespace vorn::output {
namespace {

std::atomic<bool> agentMode{false};
std::atomic<bool> agentModeResolved{false};
std::string preparsedOutputFormat;
std::string preparsedJq;

// The parser's boolean spellings.
std::optional<bool> parseBool(std::string_view s) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") return false;
  return std::nullopt;
}

// Declares a string flag in the throw-away set: a name already there is skipped, a shorthand already taken is
// dropped.
cmdline::Flag* declare(cmdline::FlagSet& fs, std::string_view name, std::string_view shorthand,
                       std::string_view noOptDefVal) {
  if (fs.Lookup(name)) return nullptr;
  if (!shorthand.empty() && fs.ShorthandLookup(shorthand)) shorthand = {};
  cmdline::Flag* f = fs.String(name, shorthand, "", "");
  f->noOptDefVal = std::string(noOptDefVal);
  return f;
}

}  // namespace

const std::vector<std::string_view> kAgentEnvMarkers = {
    "CLAUDECODE", "CLAUDE_CODE",      "CURSOR_AGENT",   "CODEX",    "AIDER",
    "CLINE",      "WINDSURF_AGENT",   "GITHUB_COPILOT", "AMAZON_Q", "GEMINI_CODE_ASSIST",
    "SRC_CODY",   "FORCE_AGENT_MODE",
};

bool isTruthyEnvVar(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  std::string lower(v);
  for (char& c : lower) c = ToLowerASCII(c);
  return lower == "1" || lower == "true" || lower == "yes";
}

void InitAgentMode(const cmdline::Command& cmd) {
  auto [value, given] = flagutil::GetBoolFlag(cmd, "agent-mode");
  if (given) {
    agentMode.store(value);
    agentModeResolved.store(true);
    return;
  }
  bool expected = false;
  if (!agentModeResolved.compare_exchange_strong(expected, true)) return;
  for (std::string_view marker : kAgentEnvMarkers) {
    if (isTruthyEnvVar(std::string(marker).c_str())) {
      agentMode.store(true);
      return;
    }
  }
}

bool IsAgentMode() { return agentMode.load(); }

void ResetAgentModeForTest() {
  agentMode.store(false);
  agentModeResolved.store(false);
  ResetPreparsedRendering();
}

void ResetPreparsedRendering() {
  preparsedOutputFormat.clear();
  preparsedJq.clear();
}

const std::string& PreparsedOutputFormat() { return preparsedOutputFormat; }
const std::string& PreparsedJqExpression() { return preparsedJq; }

void PreparseRenderingFlags(cmdline::Command* target, const std::vector<std::string>& args) {
  ResetPreparsedRendering();
  cmdline::FlagSet fs("rendering");
  fs.SetIgnoreUnknownFlags(true);
  fs.SetInterspersed(true);
  declare(fs, "agent-mode", "", "true");
  declare(fs, "output-format", "o", "");
  declare(fs, "jq", "q", "");
  if (target) {
    target->MergePersistentFlags();
    for (const cmdline::Flag* f : target->Flags().InDefinitionOrder()) {
      declare(fs, f->name, f->ShorthandText(), f->noOptDefVal);
    }
  }
  // A parse error (or an undeclared --help) ends the parse; what was read before it counts.
  (void)fs.Parse(args);
  (void)fs.TakeWarnings();
  if (fs.Changed("agent-mode")) {
    if (auto b = parseBool(fs.Lookup("agent-mode")->StringValue())) {
      agentMode.store(*b);
      agentModeResolved.store(true);
    }
  }
  if (fs.Changed("output-format")) preparsedOutputFormat = fs.Lookup("output-format")->StringValue();
  if (fs.Changed("jq")) preparsedJq = fs.Lookup("jq")->StringValue();
}

std::string resolveOutputFormat(const cmdline::Command& cmd) {
  std::string fallback = preparsedOutputFormat;
  if (fallback.empty()) fallback = config::GetString("output-format");
  return flagutil::ResolveOutputFormat(cmd, fallback, IsAgentMode());
}

bool outputFormatExplicit(const cmdline::Command& cmd) {
  return !preparsedOutputFormat.empty() || flagutil::FlagChanged(cmd, "output-format") ||
         !config::GetString("output-format").empty();
}

bool WantsRawJSON(const cmdline::Command& cmd) {
  return !flagutil::GetStringFlag(cmd, "jq").first.empty() || resolveOutputFormat(cmd) == "json";
}

bool IsMachineMode(const cmdline::Command& cmd) {
  if (IsAgentMode()) return true;
  if (!flagutil::GetStringFlag(cmd, "jq").first.empty()) return true;
  const std::string format = resolveOutputFormat(cmd);
  return format != "pretty" && format != "table";
}

namespace {

bool colorizeDescriptor(std::string_view mode, int fd) {
  if (IsAgentMode()) return false;
  if (mode == "never") return false;
  if (mode == "always") return true;
  if (std::getenv("NO_COLOR")) return false;
  if (std::getenv("FORCE_COLOR")) return true;
  return fd >= 0 && isatty(fd) == 1;
}

}  // namespace

bool ShouldColorize(std::string_view mode) { return colorizeDescriptor(mode, STDOUT_FILENO); }

bool ShouldColorize(std::string_view mode, std::ostream& w) { return colorizeDescriptor(mode, streamDescriptor(w)); }

bool shouldRenderStructuredError(std::string_view format, std::string_view jq) {
  return IsAgentMode() || format == "json" || !jq.empty();
}

}  // namespace vorn::output

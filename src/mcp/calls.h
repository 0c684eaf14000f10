// A tool call: its arguments made a bulk line of the operation's command and built by the line builder, its guards
// and refusals answered at once, the call a policy on the server's loop driver, and its end made the tools/call result
// (exactly what -o json prints, or agent mode's error object).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bulk_line_flags.h"
#include "cli/loop.h"
#include "cmdline/command.h"
#include "flagutil/derive.h"
#include "json/json.h"
#include "mcp/catalogue.h"
#include "output/target.h"
#include "settings/settings.h"

namespace vorn::mcp {

// Every call ends within this unless its request asked for progress: the reference client gives up on a request at
// 60 s.
inline constexpr std::chrono::seconds kCallCutAfter{55};

// The argument --on-behalf-of takes away from the tools that have it.
inline constexpr std::string_view kOnBehalfOfArgument = "x-on-behalf-of";

// What the server's calls share, decided once at start.
struct CallSettings {
  bool allowWrites = false;
  bool allowDestructive = false;
  bool dryRun = false;
  std::string onBehalfOf;     // empty: none
  std::string filesRootReal;  // empty: files are read where they are, and no answer is written to one
  uint64_t maxAnswer = uint64_t{1} << 20;
};

// A tools/call result, compact JSON: one text block, structure when given, isError.
std::string TextResult(std::string_view text, bool isError, std::optional<std::string_view> structured = std::nullopt);

class ToolCalls;

// One call under way: a policy of one call on the driver.
class ToolCall final : public cli::LoopPolicy {
 public:
  ToolCall(std::string id, const Tool& tool, sdk::utils::Value request, std::optional<sdk::utils::SecuritySource> own);

  // Handed to the driver: the context its call runs on and the time it is cut at (none: it is never cut).
  void Hand(http::Context ctx, std::optional<http::Clock::time_point> cutAt);

  cli::LoopStep Start() override;
  cli::LoopStep Answered(cli::LoopReply reply, bool cut) override;
  const http::Context* CallContext() const override { return &ctx_; }
  Error Finish() override { return {}; }

  const std::string& id() const { return id_; }
  const Tool& tool() const { return *tool_; }

 private:
  friend class ToolCalls;
  std::string id_;
  const Tool* tool_;
  sdk::utils::Value request_;
  std::optional<sdk::utils::SecuritySource> own_;
  http::Context ctx_;
  std::optional<http::Clock::time_point> cutAt_;
  std::optional<cli::LoopReply> reply_;
  bool cut_ = false;
};

// The calls of one server: what a tool's command needs to build its lines, kept once made, and the making of results.
class ToolCalls {
 public:
  // root: the tree whose commands the tools are; json: the run's settings as -o json in agent mode would have them;
  // previews: where the dry-run client writes each call's preview.
  ToolCalls(cmdline::Command& root, CallSettings settings, settings::RunSettings json, std::ostringstream* previews);
  ~ToolCalls();

  // A call of the tool: its result at once (a guard, a refusal: nothing is sent), or the call to hand to the driver.
  // Warnings of its build are added to warnings.
  struct Made {
    std::string result;
    std::unique_ptr<ToolCall> call;
  };
  Made Make(std::string id, const Tool& tool, const json::Node& arguments, std::vector<std::string>& warnings);

  // The result of a call whose step ended; why: what cut it, when something did besides its own time (the end of
  // input, a signal), for its message.
  std::string ResultOf(ToolCall& call, std::string_view why);

  // The result of a refusal, as agent mode writes a failure of the command line.
  std::string Refused(const Error& err) const;

 private:
  struct Entry;
  Entry* EntryOf(const Tool& tool);
  output::Target TargetOf(const Entry& entry, std::ostream& out, std::ostream& err) const;
  std::string Failed(const Entry& entry, const Error& err) const;
  // The answer, over --max-answer or binary, as the result holds it.
  std::string Answer(const Entry& entry, const Tool& tool, std::string text, std::string_view mediaType, bool binary);
  Result<std::string> WriteUnderRoot(const Tool& tool, std::string_view text, bool binary);
  // The arguments as the line the builder takes, files checked (and under --files-root made absolute), or the refusal.
  Result<std::string> LineOf(const Entry& entry, const Tool& tool, const json::Node& arguments) const;

  cmdline::Command& root_;
  const CallSettings settings_;
  const settings::RunSettings json_;
  std::ostringstream* previews_;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
  int rootFd_ = -1;
  uint64_t written_ = 0;  // answers written under the root
};

}  // namespace vorn::mcp

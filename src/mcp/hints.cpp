// A failure's hints for a tool call: each kind worded as what a call can do, or left out where a call has no such way;
// the credential's say that it is the server's.
#include "mcp/hints.h"

#include <algorithm>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "json/json.h"
#include "json/ordered.h"
#include "mcp/jsonrpc.h"
#include "output/classify.h"

namespace vorn::mcp {

namespace {

// Flags of the command line that no tool call takes.
constexpr std::string_view kCommandLineOnly[] = {"--dry-run", "--help", "--usage", "--schema", "--debug"};

constexpr std::string_view kArgumentsHint =
    "describe_operation gives the operation's arguments by name, with their schema";
// "%s": NoCredential's words.
constexpr std::string_view kNoCredentialHint =
    "The server has %s in the server's arguments, then start the server again";
constexpr std::string_view kCredentialHint =
    "The server's credential was turned away: run %s, or give another with --bearer-auth in the server's "
    "arguments, then start the server again";

bool NamesCommandLineFlag(std::string_view hint) {
  for (std::string_view flag : kCommandLineOnly) {
    for (size_t at = hint.find(flag); at != std::string_view::npos; at = hint.find(flag, at + 1)) {
      const size_t end = at + flag.size();
      if (end == hint.size() || !(IsAlnum(hint[end]) || hint[end] == '-')) return true;
    }
  }
  return false;
}

}  // namespace

std::string NoCredential(const HintFacts& facts) {
  if (facts.keychainUnreached.empty()) return Format("no credential: run %s, or give --bearer-auth", facts.configure);
  // The host started the server without the session's bus, or with one that is not there: the credential a person
  // stored may well be in the keychain all the same.
  return Format(
      "no credential: %s, so a credential kept there cannot be read; a host passes the session bus to the server with "
      "DBUS_SESSION_BUS_ADDRESS in the environment of the server's entry, or the credential can be kept in the "
      "config file (security.bearer_auth in %s); or give --bearer-auth",
      facts.keychainUnreached, facts.configFile.empty() ? std::string_view("the config file") : facts.configFile);
}

std::string ToolCallWords(const output::Hint& hint) {
  using output::HintKind;
  switch (hint.kind) {
    case HintKind::kWords:
      // Words of their own may still name a flag of the command line.
      return NamesCommandLineFlag(hint.words) ? std::string() : hint.words;
    case HintKind::kGiveCredential:  // the credential is the server's: ToolCallWording's first hint says so
    case HintKind::kExamples:
    case HintKind::kFailureDetail:
      return {};
    case HintKind::kPreview:
      return std::string(kArgumentsHint);
    case HintKind::kMoreDetail:
      return "Review the server message";
    case HintKind::kUnavailable:
      return "This operation is not available in this build; search_operations finds those that are";
    case HintKind::kWaitAgain:
      return "The background operation did not reach the state waited for in time and goes on; wait again with its "
             "get operation, its ids and the \"wait\" argument";
    // The way on of a loop the tool server ran, its facts the call's arguments.
    case HintKind::kResumeWalk:
      return "resume the walk with " + hint.facts;
    case HintKind::kWaitAgainWith:
      return "wait again with " + hint.facts;
    case HintKind::kSendWhatIsLeft:  // a tool call runs no bulk run
      return {};
  }
  return {};
}

std::vector<std::string> ToolCallWording(std::string_view type, std::span<const output::Hint> hints,
                                         const HintFacts& facts) {
  std::vector<std::string> out;
  auto add = [&out](std::string hint) {
    if (!hint.empty() && std::find(out.begin(), out.end(), hint) == out.end()) out.push_back(std::move(hint));
  };
  // The credential is the server's, given where the server starts.
  if (type == output::kAuthenticationError) {
    add(facts.noCredential ? Format(kNoCredentialHint, NoCredential(facts)) : Format(kCredentialHint, facts.configure));
  }
  for (const output::Hint& hint : hints) add(ToolCallWords(hint));
  return out;
}

output::HintWording ToolCallWording(const HintFacts& facts) {
  return [facts](std::string_view type, std::span<const output::Hint> hints) {
    return ToolCallWording(type, hints, facts);
  };
}

std::string PlainHints(std::string object) {
  auto doc = json::Document::Parse(object);
  if (!doc || doc->root().type != json::Type::Object) return object;
  json::Object out;
  for (const json::Member& m : doc->root().members()) {
    if (m.key != "hints" || m.value->type != json::Type::Array) {
      out.Raw(m.key, *Compact(m.value->raw()));
      continue;
    }
    std::vector<std::string_view> hints;
    for (const json::Node* item : m.value->items()) {
      const bool fresh = item->type == json::Type::String && !item->str().empty() &&
                         std::find(hints.begin(), hints.end(), item->str()) == hints.end();
      if (fresh) hints.push_back(item->str());
    }
    json::List plain;
    for (std::string_view hint : hints) plain.String(hint);
    out.Add(m.key, plain);
  }
  return out.Done();
}

}  // namespace vorn::mcp

// A failure's hints for a tool call: each of the command line's that asks for a flag a call cannot take is replaced
// by what a call can do, or left out; the credential's say that it is the server's.
#include "mcp/hints.h"

#include <algorithm>
#include <vector>

#include "base/gofmt.h"
#include "base/strings.h"
#include "json/json.h"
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

// The command line's hints that a call's own replace; an empty replacement leaves the hint out.
struct Replacement {
  std::string_view hint;
  std::string_view with;
};
constexpr Replacement kReplacements[] = {
    {"Use --dry-run to preview the request and check parameters", kArgumentsHint},
    {"Run the command with --help for runnable examples, or --usage for the machine-readable surface", ""},
    {"Review the server message and retry with --debug if more response detail is needed",
     "Review the server message"},
    {"Re-run with --debug for the full failure detail", ""},
    {"This command is not available in this build; run --usage to list the supported surface",
     "This operation is not available in this build; search_operations finds those that are"},
    {"The background operation did not reach the state waited for in time and goes on; wait again with its get "
     "command, its ids and --wait",
     "The background operation did not reach the state waited for in time and goes on; wait again with its get "
     "operation, its ids and the \"wait\" argument"},
};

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

std::string ToolCallHints(std::string object, const HintFacts& facts) {
  auto doc = json::Document::Parse(object);
  if (!doc || doc->root().type != json::Type::Object) return object;
  const json::Node& root = doc->root();
  const json::Node* type = root.Find("error_type");
  const bool authentication = type != nullptr && type->type == json::Type::String &&
                              type->str() == output::kAuthenticationError;
  std::string out = "{";
  bool first = true;
  for (const json::Member& m : root.members()) {
    if (!first) out += ',';
    first = false;
    out += JSONString(m.key);
    out += ':';
    if (m.key != "hints" || m.value->type != json::Type::Array) {
      out += *Compact(m.value->raw());
      continue;
    }
    std::vector<std::string> hints;
    auto add = [&hints](std::string_view hint) {
      if (!hint.empty() && std::find(hints.begin(), hints.end(), hint) == hints.end()) hints.emplace_back(hint);
    };
    // The credential is the server's, given where the server starts.
    if (authentication) {
      add(facts.noCredential ? Format(kNoCredentialHint, NoCredential(facts))
                             : Format(kCredentialHint, facts.configure));
    }
    for (const json::Node* item : m.value->items()) {
      if (item->type != json::Type::String) continue;
      std::string_view hint = item->str();
      if (hint.starts_with("Set VORN_BEARER_AUTH")) continue;
      for (const Replacement& r : kReplacements) {
        if (hint == r.hint) hint = r.with;
      }
      if (!NamesCommandLineFlag(hint)) add(hint);
    }
    out += '[';
    for (size_t i = 0; i < hints.size(); ++i) {
      if (i > 0) out += ',';
      out += JSONString(hints[i]);
    }
    out += ']';
  }
  out += '}';
  return out;
}

}  // namespace vorn::mcp

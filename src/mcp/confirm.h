// A person's confirmation in place of a guard's refusal: a call that --confirm-destructive or --confirm-writes leaves
// to a person is asked about through the host (a form of no fields, whose accept is "Send"), and sent once if the
// person accepts; anything else is the guard's refusal, nothing sent. What is asked, and how an answer is read, is the
// same whatever carries it; an asker (mcp/asker.h) carries it as the client's revision does.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/redaction.h"
#include "tables/meta.h"

namespace vorn::mcp {

// Whether the client can ask its person in a form: the capabilities it declared (an object) have an elicitation
// object that declares form mode, or no mode at all (which stands for form mode).
bool AsksInForms(const json::Node* capabilities);

// What the person is asked about one call.
struct Question {
  std::string message;

  // The params of elicitation/create that ask it: the message and a form of no fields. withMode: the revision names
  // the mode ("form").
  std::string Form(bool withMode) const;
};

// The question about a call of the tool: the operation, its method and path, every argument the call gives as
// "name: value" (the value as JSON, cut at 200 bytes; the ids first, in the path's order; at most 2 KB of them, secrets
// masked), and what the guard says it does.
// does: "deletes, cancels, terminates, revokes or rolls back"; lacks: what the server was not started with.
Question AskAbout(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                  std::string_view does, std::string_view lacks, const Redaction& redaction);

// Whether an answer to the question (the client's result of elicitation/create, none for an error) says "Send": its
// action is "accept". Decline, cancel and anything else say "Do not send".
bool SaysSend(const json::Node* result);

// The key a request of 2026-07-28 gets its question under, in an input_required result's inputRequests, and its
// answer under, in the retry's inputResponses.
inline constexpr std::string_view kConfirmInput = "confirm";

// The members of the input_required result that asks the question of a request standing alone (2026-07-28): its
// inputRequests (the elicitation/create that asks it) and its requestState, which the retry gives back.
std::string InputRequired(const Question& question, std::string_view requestState);

// What a question asked inside a result carries to the request that answers it, which the client holds meanwhile
// and may change: the tool, a digest of the call's arguments, when it expires and a nonce, tagged with a key this
// process alone holds (so a server started again reads none of an earlier one's). A state is spent by the one call it
// lets through, or turns away.
class ConfirmStates {
 public:
  enum class Check : uint8_t {
    kValid,      // this process made it for this call, it is unexpired, and it is now spent
    kForged,     // not one this process made: changed, made up, or made by another process
    kExpired,    // made for this call, but too long ago
    kOtherCall,  // made for another tool or other arguments
    kSpent,      // already used by a call
  };
  // How long a question waits for its answer.
  static constexpr int64_t kLifetimeMs = 5 * 60 * 1000;

  // A key of random bytes; key: the given one.
  ConfirmStates();
  explicit ConfirmStates(std::string key);

  // The state of a question about a call of the tool with the arguments (their compact JSON), asked at nowMs.
  std::string Issue(std::string_view tool, std::string_view arguments, int64_t nowMs);
  // Whether state lets this call through at nowMs; a valid state is spent.
  Check Spend(std::string_view state, std::string_view tool, std::string_view arguments, int64_t nowMs);

 private:
  void Forget(int64_t nowMs);

  std::string key_;
  std::map<std::string, int64_t, std::less<>> spent_;  // nonce → expiry, kept until the state would expire anyway
};

}  // namespace vorn::mcp

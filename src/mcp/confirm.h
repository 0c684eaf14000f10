// A person's confirmation in place of a guard's refusal: a call that --confirm-destructive or --confirm-writes leaves
// to a person is asked about through the host (a form of no fields, whose accept is "Send"), and sent once if the
// person accepts; anything else is the guard's refusal, nothing sent. What is asked, and how an answer is read, is the
// same whatever carries it; an asker (mcp/asker.h) carries it as the client's revision does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"
#include "mcp/catalogue.h"
#include "mcp/redaction.h"
#include "mcp/sealed_state.h"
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

// What a question asked inside a result carries to the request that answers it, which the client holds meanwhile:
// the tool, a digest of the call's arguments, whom it was asked for, when it expires, a nonce and, where the operation
// takes one, the idempotency key the call is sent with, sealed (mcp/sealed_state.h) so that the client can neither
// read nor change it and any replica of a shared server opens it. A state is spent by the one call it lets through,
// or turns away, in the process that sees it; another process that sees it again within its lifetime sends the call
// with the same idempotency key, so that the gateway can tell it is the same call.
class ConfirmStates {
 public:
  enum class Check : uint8_t {
    kValid,      // made for this call and this caller, unexpired, and now spent
    kForged,     // not one this server made: changed, made up, sealed under another key, or another caller's
    kExpired,    // made for this call, but too long ago
    kOtherCall,  // made for another tool or other arguments
    kSpent,      // already used by a call here, or too many are remembered to remember one more
  };
  // How long a question waits for its answer.
  static constexpr int64_t kLifetimeMs = 5 * 60 * 1000;

  // seal: the process's, which remembers the states spent; owner: whom the states are asked for.
  ConfirmStates(StateSeal& seal, StateOwner owner) : seal_(seal), owner_(std::move(owner)) {}

  // The state of a question about a call of the tool with the arguments (their compact JSON), asked at nowMs;
  // idempotencyKey: the one the call is sent with, carried by the state; empty: none. Empty when it cannot be sealed.
  std::string Issue(std::string_view tool, std::string_view arguments, int64_t nowMs,
                    std::string_view idempotencyKey = {});
  // Whether state lets this call through at nowMs; a valid state is spent.
  struct Spent {
    Check check = Check::kForged;
    std::string idempotencyKey;  // the state's, when it carries one
  };
  Spent Spend(std::string_view state, std::string_view tool, std::string_view arguments, int64_t nowMs);

 private:
  StateSeal& seal_;
  const StateOwner owner_;
};

}  // namespace vorn::mcp

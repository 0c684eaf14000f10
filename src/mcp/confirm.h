// A person's confirmation in place of a guard's refusal: a call that --confirm-destructive or --confirm-writes leaves
// to a person is asked about through the host (a form of no fields, whose accept is "Send"), and sent once if the
// person accepts; anything else is the guard's refusal, nothing sent. What is asked, and how an answer is read, is the
// same whatever carries it; an asker (mcp/asker.h) carries it as the client's revision does.
#pragma once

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

// The question about a call of the tool: the operation, its method and path and the ids the call names (the path
// parameters' values, as the call's arguments give them, secrets masked), and what the guard says it does.
// does: "deletes, cancels, terminates, revokes or rolls back"; lacks: what the server was not started with.
Question AskAbout(const Tool& tool, std::span<const flagutil::FlagMeta> rows, const json::Node& arguments,
                  std::string_view does, std::string_view lacks, const Redaction& redaction);

// Whether an answer to the question (the client's result of elicitation/create, none for an error) says "Send": its
// action is "accept". Decline, cancel and anything else say "Do not send".
bool SaysSend(const json::Node* result);

}  // namespace vorn::mcp

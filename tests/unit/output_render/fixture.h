// Fixture model types and a small command tree for the rendering tests: response records with a body, byte
// and event-stream fields, chat-like and responses-like stream events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/render.h"
#include "cmdline/command.h"
#include "flagutil/runsettings.h"
#include "http/http.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"
#include "support/global_flags.h"
#include "support/typeexpr.h"

namespace vorn::output::fixture {

using ::vorn::sdk::utils::kAny;
using ::vorn::sdk::utils::kBytes;
using ::vorn::sdk::utils::kByteStream;
using ::vorn::sdk::utils::kEventStream;
using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::MapOf;
using ::vorn::sdk::utils::Ptr;

using namespace std::literals;
using sdk::utils::FieldDesc;
using sdk::utils::TypeDesc;
using sdk::utils::UnionMemberDesc;
using sdk::utils::Value;

inline constexpr std::string_view kPkg = "rendertest"sv;

inline constexpr FieldDesc kThingFields[] = {
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Count"sv, kInt64, R"(json:"count")"sv},
};
inline constinit const TypeDesc Thing = sdk::utils::Record(kPkg, "Thing"sv, kThingFields);

// An operation response: metadata, the decoded body, a stream, a header map.
inline constexpr FieldDesc kThingResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv}, {"hidden"sv, kText, ""sv},
    {"Events"sv, kEventStream, ""sv},      {"Object"sv, Ptr(Thing), ""sv},
    {"Label"sv, Ptr(kText), ""sv},         {"Headers"sv, MapOf(ListOf(kText)), R"(json:"-")"sv},
};
inline constinit const TypeDesc ThingResponse = sdk::utils::Record(kPkg, "ThingResponse"sv, kThingResponseFields);

inline constexpr FieldDesc kBinaryResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseStream"sv, kByteStream, ""sv},
    {"Data"sv, kBytes, ""sv},
};
inline constinit const TypeDesc BinaryResponse = sdk::utils::Record(kPkg, "BinaryResponse"sv, kBinaryResponseFields);

// A chat-like stream: a union chosen by the event name.
inline constexpr FieldDesc kChatMessageFields[] = {
    {"Event"sv, kText, R"(const:"message" json:"event")"sv},
    {"Data"sv, kAny, R"(json:"data")"sv},
};
inline constinit const TypeDesc ChatMessage = sdk::utils::Record(kPkg, "ChatMessage"sv, kChatMessageFields);
inline constexpr FieldDesc kChatDoneFields[] = {
    {"Event"sv, kText, R"(const:"done" json:"event")"sv},
    {"Data"sv, kAny, R"(json:"data")"sv},
};
inline constinit const TypeDesc ChatDone = sdk::utils::Record(kPkg, "ChatDone"sv, kChatDoneFields);
inline constexpr FieldDesc kChatErrorFields[] = {
    {"Event"sv, kText, R"(const:"error" json:"event")"sv},
    {"Data"sv, kAny, R"(json:"data")"sv},
};
inline constinit const TypeDesc ChatError = sdk::utils::Record(kPkg, "ChatError"sv, kChatErrorFields);
inline constexpr UnionMemberDesc kChatEventMembers[] = {
    {"ChatMessage"sv, "message"sv, ChatMessage},
    {"ChatDone"sv, "done"sv, ChatDone},
    {"ChatError"sv, "error"sv, ChatError},
};
inline constinit const TypeDesc ChatEvent = sdk::utils::Union(kPkg, "ChatEvent"sv, kChatEventMembers, "event"sv, true);

// A responses-like stream: a record whose Data is a union chosen by "type".
inline constexpr FieldDesc kStepCreatedFields[] = {
    {"Type"sv, kText, R"(const:"response.created" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
};
inline constinit const TypeDesc StepCreated = sdk::utils::Record(kPkg, "StepCreated"sv, kStepCreatedFields);
inline constexpr FieldDesc kStepFailedFields[] = {
    {"Type"sv, kText, R"(const:"response.failed" json:"type")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
};
inline constinit const TypeDesc StepFailed = sdk::utils::Record(kPkg, "StepFailed"sv, kStepFailedFields);
inline constexpr FieldDesc kStepErrorFields[] = {
    {"Type"sv, kText, R"(const:"error" json:"type")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
inline constinit const TypeDesc StepError = sdk::utils::Record(kPkg, "StepError"sv, kStepErrorFields);
inline constexpr UnionMemberDesc kStepMembers[] = {
    {"StepCreated"sv, "response.created"sv, StepCreated},
    {"StepFailed"sv, "response.failed"sv, StepFailed},
    {"StepError"sv, "error"sv, StepError},
};
inline constinit const TypeDesc Step = sdk::utils::Union(kPkg, "Step"sv, kStepMembers, "type"sv, false);
inline constexpr FieldDesc kStepEventFields[] = {
    {"Event"sv, Ptr(kText), R"(json:"event,omitzero")"sv},
    {"Data"sv, Step, R"(json:"data")"sv},
    {"ID"sv, Ptr(kText), R"(json:"id,omitzero")"sv},
    {"Retry"sv, Ptr(kInt64), R"(json:"retry,omitzero")"sv},
};
inline constinit const TypeDesc StepEvent = sdk::utils::Record(kPkg, "StepEvent"sv, kStepEventFields);

inline constexpr const TypeDesc* kTypes[] = {
    &Thing,     &ThingResponse, &BinaryResponse, &ChatMessage, &ChatDone, &ChatError,
    &ChatEvent, &StepCreated,   &StepFailed,     &StepError,   &Step,     &StepEvent,
};

inline void RegisterOnce() {
  static bool done = [] {
    sdk::utils::RegisterTypesForTest(kTypes);
    return true;
  }();
  (void)done;
}

// A root with the global rendering flags and one operation command with the binary flags; its output and
// error streams are buffers. The renderers get the command as the command layer hands it over (cli::OutputTarget).
struct Tree {
  std::unique_ptr<cmdline::Command> root;
  cmdline::Command* cmd = nullptr;
  std::ostringstream out;
  std::ostringstream err;

  Tree() : root(std::make_unique<cmdline::Command>("vorn", "Gateway client")) {
    RegisterOnce();
    testsupport::DeclareGlobalFlags(*root);
    // The forms are compared as text: colour is never given, whatever standard output is.
    (void)root->PersistentFlags().Set("color", "never");
    auto c = std::make_unique<cmdline::Command>("get", "Get a thing");
    c->Flags().String("output-file", "", "", "File");
    c->Flags().Bool("output-b64", "", false, "Base64");
    cmd = root->AddCommand(std::move(c));
    root->SetOut(&out);
    root->SetErr(&err);
  }

  cmdline::Command& Parse(const std::vector<std::string>& args) {
    Error e = cmd->ParseFlags(args);
    EXPECT_FALSE(e) << e.Text();
    testsupport::ResolveParsed(*cmd);
    return *cmd;
  }
};

// A response with the given record, body and headers.
inline sdk::utils::OperationResponse MakeResponse(Value record, std::string body,
                                                  std::vector<std::pair<std::string, std::string>> headers = {}) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = 200;
  res->body = http::MemoryBody(std::move(body));
  for (auto& [k, v] : headers) res->header.Add(k, v);
  sdk::utils::OperationResponse r;
  r.Record = std::move(record);
  r.HTTPMeta.Response = res;
  return r;
}

// A decoded Thing as the Object field of a ThingResponse.
inline Value ThingRecord(std::string name, int64_t count) {
  Value v = Value::MakeRecord(ThingResponse);
  Value thing = Value::MakeRecord(Thing);
  thing.field("Name") = Value::Text(std::move(name));
  thing.field("Count") = Value::Int(count);
  v.field("Object") = std::move(thing);
  return v;
}

// Whether some error of the chain carries the validation reason (exit code 2).
inline bool IsValidation(const Error& err) {
  return Walk(err,
              [](const Error& e) { return e.node()->CLIReason() == std::optional<std::string>("CLI_VALIDATION"); });
}

}  // namespace vorn::output::fixture

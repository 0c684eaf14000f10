// Error classification: every failure of a command ends in one Classification (type, reason, status,
// message, hints, body, origin), and the type fixes the process exit code.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "http/http.h"
#include "output/hint.h"

namespace vorn::output {

// ---- vocabulary ----

// The closed set of error types; each fixes an exit code (ExitCodeFor).
using ErrorType = std::string;
inline constexpr std::string_view kAuthenticationError = "authentication_error";
inline constexpr std::string_view kAuthorizationError = "authorization_error";
inline constexpr std::string_view kNotFound = "not_found";
inline constexpr std::string_view kValidationError = "validation_error";
inline constexpr std::string_view kRateLimitError = "rate_limit_error";
inline constexpr std::string_view kServerError = "server_error";
inline constexpr std::string_view kConnectionError = "connection_error";
inline constexpr std::string_view kProtocolError = "protocol_error";
inline constexpr std::string_view kAPIError = "api_error";
inline constexpr std::string_view kRuntimeError = "runtime_error";
inline constexpr std::string_view kUnsupportedError = "unsupported_error";
inline constexpr std::string_view kAsyncFailed = "async_failed";
inline constexpr std::string_view kAsyncTimeout = "async_timeout";
inline constexpr std::string_view kAsyncUnknownState = "async_unknown_state";

// Where a failure came from: "api", "cli" or "stream".
using ErrorOrigin = std::string;
inline constexpr std::string_view kOriginAPI = "api";
inline constexpr std::string_view kOriginCLI = "cli";
inline constexpr std::string_view kOriginStream = "stream";

// The program name filled into hints.
inline constexpr std::string_view kProgramName = "vorn";

// The command annotation holding extra hints per reason: a JSON object mapping a reason to a list of texts.
inline constexpr std::string_view kCommandHintsAnnotation = "mintforge_command_hints";

// ---- the classification ----

// An immutable text shared with whatever holds it (the error an error body came from), so that copies of a
// classification never copy a body.
class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string text);
  // view stays valid as long as owner lives.
  SharedText(std::shared_ptr<const void> owner, std::string_view view) : owner_(std::move(owner)), view_(view) {}
  SharedText& operator=(std::string text) { return *this = SharedText(std::move(text)); }

  // A part of this text, sharing it.
  SharedText part(std::string_view sub) const { return SharedText(owner_, sub); }
  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  bool empty() const { return view_.empty(); }
  size_t size() const { return view_.size(); }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view_ == b.view_; }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view_ == b; }
  friend std::ostream& operator<<(std::ostream& os, const SharedText& t) { return os << t.view_; }

 private:
  std::shared_ptr<const void> owner_;
  std::string_view view_;
};

// One step of a path into an error body: a member name, or a wildcard over every element of a list.
struct reasonCarrierSegment {
  std::string field;
  bool isWild = false;
  friend bool operator==(const reasonCarrierSegment&, const reasonCarrierSegment&) = default;
};

struct Classification {
  ErrorType Type;                  // never empty after Classify
  std::string Reason;              // a CLI reason, or empty
  int StatusCode = 0;              // HTTP status of the failed call; 0 when there was none
  std::string Message;             // one line for the user
  std::vector<std::string> Hints;  // de-duplicated; empty when there are none
  std::vector<Hint> Said;          // the same hints by kind, one for each of Hints, which are their command line's words
  // The decoded error body as its exact JSON text (numbers keep their literals); none when the body was
  // empty or not JSON. The value may be of any JSON kind.
  std::optional<SharedText> Body;
  SharedText RawBody;  // the error body as received
  ErrorOrigin Origin;
  std::vector<reasonCarrierSegment> reasonCarrier;  // where a reason probe found the reason
  std::vector<int> reasonCarrierPath;               // list indexes taken at the wildcard segments

  friend bool operator==(const Classification&, const Classification&) = default;
};

// ---- capabilities, found in a chain with FindAs ----

// Offered by errors that carry a classification (classifiedError, renderedError).
class ClassificationCapability {
 public:
  virtual ~ClassificationCapability() = default;
  virtual const output::Classification& Classification() const = 0;
};

// Offered by errorOriginMarker.
class ErrorOriginCapability {
 public:
  virtual ~ErrorOriginCapability() = default;
  virtual output::ErrorOrigin ErrorOrigin() const = 0;
};

// Offered by the failure of a loop of calls that ended after the command's own call went out (a walk's later page, a
// wait's later read): the command line was taken and acted on, so whatever answer ended the loop, it ends as no usage
// error.
class LaterCallCapability {
 public:
  virtual ~LaterCallCapability() = default;
  virtual bool AfterOwnCall() const = 0;
};

// Extra members an error may add to the classified envelope. No error of this program offers it.
class MachineErrorFieldsCapability {
 public:
  virtual ~MachineErrorFieldsCapability() = default;
  // Member name and its JSON text.
  virtual std::vector<std::pair<std::string, std::string>> MachineErrorFields() const = 0;
};

// ---- error records ----

class errorOriginMarker final : public ErrorNode, public ErrorOriginCapability {
 public:
  errorOriginMarker(Error err, std::string origin) : err_(std::move(err)), origin_(std::move(origin)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }
  output::ErrorOrigin ErrorOrigin() const override { return origin_; }

 private:
  Error err_;
  std::string origin_;
};
Error withErrorOrigin(Error err, std::string_view origin);

class classifiedError : public ErrorNode, public ClassificationCapability {
 public:
  classifiedError(Error err, output::Classification c) : err_(std::move(err)), c_(std::move(c)) {}
  std::string Message() const override { return err_.Text(); }
  std::vector<Error> Unwrap() const override { return {err_}; }
  const output::Classification& Classification() const override { return c_; }

 private:
  Error err_;
  output::Classification c_;
};

class renderedError final : public classifiedError {
 public:
  using classifiedError::classifiedError;
  bool Rendered() const override { return true; }
};

// An error event of an event stream; Body is the event's JSON text.
class StreamEventError final : public ErrorNode {
 public:
  explicit StreamEventError(std::string body) : Body(std::move(body)) {}
  // "stream error event: " and the event's error message, else the whole body.
  std::string Message() const override;
  std::string Body;
};

// ---- operations ----

// The classification of err; the empty record for no error. commandHints is the command's hint annotation
// (kCommandHintsAnnotation), empty when there is none.
Classification Classify(std::string_view commandHints, const Error& err);
// The classification carried by the first error of the chain that offers one.
std::optional<Classification> ClassificationFrom(const Error& err);
// Whether the first error of the chain that answers Rendered says so; false when none does.
bool IsRendered(const Error& err);

// The error marked with the exit code of c's type (unchanged when the type is empty).
Error withClassificationExitCode(Error err, const Classification& c);
// The error, unwritten, carrying c and its exit code; unchanged when it already carries a classification.
Error retainClassification(Error err, const Classification& c);
// The error marked as written, carrying c and its exit code; unchanged when already rendered.
Error markRendered(Error err, const Classification& c);

// 2 for "validation_error", 3 for "authentication_error" and "authorization_error", 1 otherwise.
int ExitCodeFor(std::string_view type);
// The exit code of err classified as c: its type's, but 1 for a usage error that ended a loop of calls after the
// command's own call went out.
int ExitCodeOf(const Error& err, const Classification& c);

// ---- field extractors (along the single-unwrap link) ----

int extractErrorStatusCode(const Error& err);
// The body of the first error that has one (shared with it, not copied), else the re-readable body of its
// response, else the error's text when that is JSON.
SharedText extractErrorBody(const Error& err);
// The header map of the first error that keeps its response in RawResponse; none otherwise.
std::optional<http::Header> extractErrorResponseHeaders(const Error& err);

// ---- pieces of Classify ----

ErrorType classifyHTTPStatus(int status);
std::string normalizeCLIReason(std::string_view reason);
ErrorType cliReasonErrorType(std::string_view reason);
std::string exitCodeReason(int code);
std::string syntheticCLIReason(std::string_view type);
ErrorType classifyStatuslessError(const Error& err, std::string_view origin);
bool isConnectionError(const Error& err);
bool isProtocolError(const Error& err);
std::vector<std::string> errorCLIHints(const Error& err);
// The same as kinds: the first error of the chain that has hints gives them, its kinds where it holds them as kinds
// (HintsCapability), else its words.
std::vector<Hint> ErrorHints(const Error& err);
std::optional<std::vector<std::pair<std::string, std::vector<std::string>>>> declaredCommandHints(
    std::string_view commandHints);
bool isValidJSON(std::string_view text);
// ---- reason probes: a path into the error object and rules for the texts found there ----

struct errorRule {
  ErrorType Type;
  std::vector<std::string> Hints;
};
// One non-empty text found along a probe's path, with the list indexes taken at its wildcards.
struct reasonOccurrence {
  std::string text;
  std::vector<int> indexes;
  friend bool operator==(const reasonOccurrence&, const reasonOccurrence&) = default;
};
struct errorProbe {
  std::vector<reasonCarrierSegment> path;
  bool anyText = false;  // any non-empty text found counts as the reason
  std::vector<std::pair<std::string, errorRule>> rules;

  const errorRule* rule(std::string_view text) const;
};
// Picks the reason among the occurrences; sets Reason, the carrier, the rule's type and its hints.
bool probeSelectsReason(const errorProbe& probe, const std::vector<reasonOccurrence>& occurrences, Classification& c,
                        std::vector<std::string>& reasonHints);
// Classify with the given probe table in place of the program's (which is empty).
Classification ClassifyWithProbes(std::string_view commandHints, const Error& err,
                                  const std::vector<errorProbe>& probes);

// The built-in hints of an error type, program name filled in; empty for an unknown type.
std::vector<std::string> TypeHints(std::string_view type);

}  // namespace vorn::output

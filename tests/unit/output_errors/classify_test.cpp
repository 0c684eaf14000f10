// Error classification: type, reason, status, origin, message, hints and exit code of every kind of failure.
#include "output/classify.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/gofmt.h"
#include "clierrors/clierrors.h"
#include "flagutil/flags.h"
#include "http/http.h"
#include "sdk/models/sdkerrors/sdkerrors.h"

namespace vorn::output {
namespace {

using sdk::sdkerrors::SDKDefaultError;
using sdk::sdkerrors::UndecodedErrorBody;

// The status goes into both the response and the error, and the error keeps the response so that
// its headers can be read back later, as Extractors does with X-Request-Id. The expected texts
// show the status joined to the message: apiError(401, "") reads "API error occurred: Status 401".
Error apiError(int status, std::string body, std::string message = "API error occurred") {
  auto res = std::make_shared<http::Response>();
  res->statusCode = status;
  res->header.Set("X-Request-Id", "req-1");
  return MakeError<SDKDefaultError>(std::move(message), status, std::move(body), res);
}

// Hint lists are compared whole, so wording and order both count. The 401 row, the undecoded 401
// row and the row with exit code 3 share this list; 403 has its own.
const std::vector<std::string> kAuthHints = {"Set VORN_BEARER_AUTH (or use --bearer-auth)",
                                             "Run 'vorn whoami' to check current authentication status"};
// The entries are also used one at a time, because other hints may stand before them (from the
// response body) or after them (declared by the command).
const std::vector<std::string> kValidationHints = {
    "Use --dry-run to preview the request and check parameters",
    "Run the command with --help for runnable examples, or --usage for the machine-readable surface"};

TEST(ClassifyTest, Table) {
  struct Case {
    const char* name;
    Error err;
    // The reason is empty where the server answered with a status, and for the stream event. The
    // rows with a CLI_ reason all have status 0.
    std::string type, reason, origin, message;
    // Zero when the error chain carries no HTTP status. An error body that could not be decoded
    // still keeps its 401.
    int status;
    std::vector<std::string> hints;
    // In these rows 2 goes with validation_error, 3 with authentication_error and
    // authorization_error, and 1 with every other type.
    int exit;
  };
  const Case kCases[] = {
      {"transport",
       Errorf("error sending request: %w", NewError("dial tcp 127.0.0.1:1: connect: connection refused")),
       "connection_error",
       "CLI_CONNECTION",
       "api",
       "error sending request: dial tcp 127.0.0.1:1: connect: connection refused",
       0,
       {"Check network connectivity", "Verify the server URL with --server-url"},
       1},
      {"request body that fails to read on the way out",
       Errorf("error sending request: %w",
              Errorf("Post \"http://h/f\": %w",
                     MakeError<http::BodyReadError>(NewError("read /dev/stdin: input/output error")))),
       "runtime_error",
       "CLI_RUNTIME",
       "cli",
       "error sending request: Post \"http://h/f\": read /dev/stdin: input/output error",
       0,
       {"Re-run with --debug for the full failure detail"},
       1},
      {"deadline",
       Errorf("waiting for the answer: %w", http::ErrDeadlineExceeded()),
       "connection_error",
       "CLI_CONNECTION",
       "api",
       "waiting for the answer: context deadline exceeded",
       0,
       {"Check network connectivity", "Verify the server URL with --server-url"},
       1},
      {"400 validation body",
       apiError(400, R"({"error":{"message":"name is required","hints":["pass --name"]}})"),
       "validation_error",
       "",
       "api",
       "name is required",
       400,
       {"pass --name", kValidationHints[0], kValidationHints[1]},
       2},
      {"401", apiError(401, ""), "authentication_error", "", "api", "API error occurred: Status 401", 401, kAuthHints,
       3},
      {"403",
       apiError(403, R"({"message":"forbidden"})"),
       "authorization_error",
       "",
       "api",
       "forbidden",
       403,
       {"The caller is not permitted to access this resource",
        "Run 'vorn whoami' to check which credentials are in use"},
       3},
      {"404",
       apiError(404, R"({"error":{"message":"agent not found","hints":["check the id",""]}})"),
       "not_found",
       "",
       "api",
       "agent not found",
       404,
       {"check the id", "Verify the resource identifier is correct"},
       1},
      {"409",
       apiError(409, R"({"error":"conflict"})"),
       "api_error",
       "",
       "api",
       "conflict",
       409,
       {"Review the server message and retry with --debug if more response detail is needed"},
       1},
      {"429",
       apiError(429, "slow down"),
       "rate_limit_error",
       "",
       "api",
       "API error occurred: Status 429",
       429,
       {"Rate limited — retry after a delay"},
       1},
      {"500",
       apiError(500, R"({"error":"boom"})"),
       "server_error",
       "",
       "api",
       "boom",
       500,
       {"The server failed to process the request — retry after a short delay"},
       1},
      {"unexpected success status",
       apiError(200, "", "unknown content-type received: text/html"),
       "api_error",
       "",
       "api",
       "unknown content-type received: text/html: Status 200",
       200,
       {"Review the server message and retry with --debug if more response detail is needed"},
       1},
      {"decode failure",
       Errorf("error unmarshaling json response body: %w",
              NewError("invalid character 'x' looking for beginning of value")),
       "protocol_error",
       "CLI_PROTOCOL",
       "api",
       "error unmarshaling json response body: invalid character 'x' looking for beginning of value",
       0,
       {"The server responded, but the response could not be decoded against the schema this CLI was built from",
        "Retrying will not help; report the decode error together with the output of 'vorn version'"},
       1},
      {"undecoded 401 body keeps its status",
       MakeError<UndecodedErrorBody>(NewError("json: cannot unmarshal string into Go value of type int"), 401,
                                     R"({"code":"x"})", nullptr),
       "authentication_error", "", "api", "json: cannot unmarshal string into Go value of type int", 401, kAuthHints,
       3},
      {"cli validation", MakeError<flagutil::MissingRequiredFlagError>("name"), "validation_error", "CLI_VALIDATION",
       "cli", "missing required flag: --name", 0, kValidationHints, 2},
      {"coded 3 without reason", clierrors::WithExitCode(NewError("no credential"), 3), "authentication_error",
       "CLI_AUTHENTICATION", "cli", "no credential", 0, kAuthHints, 3},
      {"plain failure",
       NewError("something broke"),
       "runtime_error",
       "CLI_RUNTIME",
       "cli",
       "something broke",
       0,
       {"Re-run with --debug for the full failure detail"},
       1},
      {"stream event",
       MakeError<StreamEventError>(R"({"error":{"message":"overloaded"}})"),
       "api_error",
       "",
       "stream",
       "overloaded",
       0,
       {"Review the server message and retry with --debug if more response detail is needed"},
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every row is tagged as coming from the API, yet some expect "cli" or "stream". The tag is
    // therefore a default that the kind of error can override: a missing flag stays "cli" even
    // under this tag.
    Classification got = Classify({}, withErrorOrigin(c.err, kOriginAPI));
    EXPECT_EQ(got.Type, c.type);
    EXPECT_EQ(got.Reason, c.reason);
    EXPECT_EQ(got.Origin, c.origin);
    EXPECT_EQ(got.Message, c.message);
    EXPECT_EQ(got.StatusCode, c.status);
    // The 404 row shows how the list is built: the body gives "check the id" and an empty string,
    // the empty one is dropped, and the hint for the status follows.
    EXPECT_EQ(got.Hints, c.hints);
    EXPECT_EQ(ExitCodeFor(got.Type), c.exit);
    // The exit code is reached in two ways, from the type and from the marked error itself. Both
    // have to agree, or the process could end with a code that contradicts the rendered type.
    EXPECT_EQ(clierrors::ExitCode(markRendered(c.err, got)), c.exit);
  }
}

// The wrapping text is the one the "decode failure" row uses, where the API tag gives
// protocol_error. With the CLI tag the same wording is an ordinary runtime failure, since the JSON
// at fault did not come from the server.
TEST(ClassifyTest, OriginCLIStopsProtocolDetection) {
  Error decode = Errorf("error unmarshaling json response body: %w", NewError("unexpected end of JSON input"));
  Classification c = Classify({}, withErrorOrigin(decode, kOriginCLI));
  EXPECT_EQ(c.Type, "runtime_error");
  EXPECT_EQ(c.Origin, "cli");
}

TEST(ClassifyTest, Messages) {
  struct Case {
    std::string body;
    std::string message;
  };
  // All bodies come with status 422. A list under "error" gives its message when it has one
  // element; with two there is no single answer, so the error's own text is used, as it is for a
  // "detail" list. A message inside "error" wins over one at the top, hence "inner" and not "top".
  const Case kCases[] = {
      {R"({"detail":[{"loc":["body"],"msg":"bad"}]})", "API error occurred: Status 422"},
      {R"({"error":[{"message":"only one"}]})", "only one"},
      {R"({"error":[{"message":"one"},{"message":"two"}]})", "API error occurred: Status 422"},
      {R"({"error":"quota exceeded"})", "quota exceeded"},
      {R"({"message":"top","error":{"message":"inner"}})", "inner"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Classify({}, apiError(422, c.body)).Message, c.message);
  }
}

TEST(ClassifyTest, BodyKeepsExactNumbersAndRawText) {
  // The limit is above the signed 64-bit maximum, 9223372036854775807, and a double would round
  // it, so reading it as either would change the digits. "message" also stands before "limit", so
  // sorting the members would show too.
  std::string body = R"({"error":{"message":"x","limit":12345678901234567890}})";
  Classification c = Classify({}, apiError(400, body));
  EXPECT_EQ(c.RawBody, body);
  ASSERT_TRUE(c.Body.has_value());
  EXPECT_EQ(*c.Body, body);
  // The parsed body is absent when the text is not JSON, so callers must test it before use.
  EXPECT_FALSE(Classify({}, apiError(400, "not json")).Body.has_value());
}

TEST(ClassifyTest, StoredClassificationWins) {
  Classification first = Classify({}, apiError(404, ""));
  // Attaches a classification without marking the error as rendered. The %w wrap below must still
  // lead to it, so that classifying the outer error gives the stored result and does not work it
  // out again.
  Error kept = retainClassification(apiError(404, ""), first);
  Error again = Errorf("wrapped: %w", kept);
  EXPECT_EQ(Classify({}, again), first);
  EXPECT_FALSE(IsRendered(kept));
  // A second call must not replace what is stored: a blank classification is offered and the same
  // error comes back.
  EXPECT_EQ(retainClassification(kept, Classification{}), kept);
  Error rendered = markRendered(kept, first);
  EXPECT_TRUE(IsRendered(rendered));
  // Marking twice changes nothing, and an empty error stays empty, so a success cannot turn into a
  // failure by being marked.
  EXPECT_EQ(markRendered(rendered, first), rendered);
  EXPECT_FALSE(markRendered(Error(), first));
}

TEST(ClassifyTest, CommandDeclaredHintsAndServerURLHints) {
  const std::string hints =
      R"({"CLI_VALIDATION":["check the flag","Use --dry-run to preview the request and check parameters"]})";
  // The address opens an IPv6 bracket and does not close it, so it cannot be parsed as a URL.
  Classification c = Classify(hints, clierrors::ValidateServerURL("http://[::1"));
  EXPECT_EQ(c.Type, "validation_error");
  // General hints come first, then the one for the server URL, then those the command declared for
  // CLI_VALIDATION. The second declared hint equals kValidationHints[0] and is not repeated, which
  // leaves four entries out of five.
  EXPECT_EQ(c.Hints,
            (std::vector<std::string>{kValidationHints[0], kValidationHints[1],
                                      "Pass a valid URL with --server-url (for example, https://api.example.com)",
                                      "check the flag"}));
  // Each reason must map to a list; a bare string makes the whole declaration unusable and gives
  // no value.
  EXPECT_FALSE(declaredCommandHints(R"({"CLI_VALIDATION":"not a list"})").has_value());
}

TEST(ClassifyTest, StreamEventErrorText) {
  EXPECT_EQ(StreamEventError(R"({"error":{"message":"bad"}})").Message(), "stream error event: bad");
  // An empty message says nothing, so the raw event is shown in its place, as it is for an event
  // that is not JSON.
  EXPECT_EQ(StreamEventError(R"({"error":{"message":""}})").Message(),
            R"(stream error event: {"error":{"message":""}})");
  EXPECT_EQ(StreamEventError("oops").Message(), "stream error event: oops");
}

TEST(ClassifyTest, Extractors) {
  // The error is wrapped first, so each extractor has to walk the chain to reach the status, the
  // body and the headers.
  Error err = Errorf("call failed: %w", apiError(502, "upstream"));
  EXPECT_EQ(extractErrorStatusCode(err), 502);
  EXPECT_EQ(extractErrorBody(err), "upstream");
  auto headers = extractErrorResponseHeaders(err);
  ASSERT_TRUE(headers.has_value());
  EXPECT_EQ(headers->Get("X-Request-Id"), "req-1");
  // A plain error has no body field; here its text is itself JSON and is taken as the body.
  EXPECT_EQ(extractErrorBody(NewError(R"({"a":1})")), R"({"a":1})");
  EXPECT_EQ(extractErrorStatusCode(NewError("x")), 0);
  EXPECT_FALSE(extractErrorResponseHeaders(NewError("x")).has_value());
}

TEST(ClassifyTest, ReasonProbeSelectsFromBody) {
  // The path goes into "details", then through each element of that list, then to "reason". The
  // values found are looked up in the table, whose entries hold a type and hints. HINTED has an
  // empty type on purpose.
  errorProbe probe{{{"details", false}, {"", true}, {"reason", false}},
                   false,
                   {{"QUOTA", {"rate_limit_error", {"raise your quota"}}}, {"HINTED", {"", {"try later"}}}}};
  // OTHER is not in the table and HINTED has no type, so QUOTA is selected although it comes last.
  // Its type replaces the validation_error that status 400 would give.
  Error err = apiError(400, R"({"details":[{"reason":"OTHER"},{"reason":"HINTED"},{"reason":"QUOTA"}]})");
  Classification c = ClassifyWithProbes({}, err, {probe});
  EXPECT_EQ(c.Type, "rate_limit_error");
  EXPECT_EQ(c.Reason, "QUOTA");
  // The index of the list element that held the selected reason, counted from 0.
  EXPECT_EQ(c.reasonCarrierPath, std::vector<int>{2});
  // The hints of the selected entry stand alone; the usual ones for the status or the type are not
  // added.
  EXPECT_EQ(c.Hints, std::vector<std::string>{"raise your quota"});
  // No selection: the status decides and the reason stays empty.
  EXPECT_EQ(ClassifyWithProbes({}, apiError(400, R"({"details":[{"reason":"OTHER"}]})"), {probe}).Reason, "");
}

}  // namespace
}  // namespace vorn::output

// Error rendering: the text forms, the JSON forms outside agent mode, the agent envelope, the command-line
// failures, the once-only rule and the dry-run rule, driven through a small command tree as the dispatcher runs it
// (with the command layer's error hooks and output target).
#include "output/errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/gofmt.h"
#include "cli/render.h"
#include "clierrors/clierrors.h"
#include "flagutil/flags.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/encode.h"
#include "output/mode.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "support/global_flags.h"

namespace vorn::output {
namespace {

using sdk::sdkerrors::SDKDefaultError;

// The message is fixed, since the cases differ in status and body. The header is there for the
// --include-headers cases and must not show up in the others.
Error statusError(int status, std::string body) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = status;
  res->header.Set("X-Request-Id", "req-1");
  return MakeError<SDKDefaultError>("API error occurred", status, std::move(body), res);
}

// What one run leaves behind. Empty text together with an error that is not marked as rendered
// means that the message is still to be printed by the entry point.
struct Outcome {
  std::string stderrText;
  Error err;  // what the entry point receives
  int exitCode = 0;
};

using Body = std::function<Error(cmdline::Command&)>;

// Builds root "vorn" with the global rendering flags and a child "get" whose run is body, installs the error
// handling, then runs the arguments as the entry point does: pre-parse, execute, CLIError.
Outcome dispatch(const std::vector<std::string>& args, const Body& body, bool requireName = false,
                 const std::function<void(cmdline::Command&)>& inspect = {}) {
  auto root = std::make_unique<cmdline::Command>("vorn");
  // The flags have to be declared before "color" can be set on them.
  testsupport::DeclareGlobalFlags(*root);
  // The forms are compared as text: colour is never given, whatever standard error is.
  (void)root->PersistentFlags().Set("color", "never");
  auto child = std::make_unique<cmdline::Command>("get");
  child->Flags().String("name", "", "", "a name");
  // The flag is required by way of an annotation, which UsageLiftsRequiredFlagsForTheRunOnly looks
  // up during and after the run.
  if (requireName) (void)child->Flags().SetAnnotation("name", cmdline::kRequiredFlagAnnotation, {"true"});
  // The body is captured by value because the command keeps this function. Settings are resolved
  // before the body runs, so that a RenderError call inside it sees the output format given on the
  // command line.
  child->SetRunE([body](cmdline::Command& c, const cmdline::Args&) {
    testsupport::ResolveParsed(c);
    return body(c);
  });
  // The root takes over the child, so a plain pointer is kept for the inspection at the end. It is
  // valid as long as root is.
  cmdline::Command* get = root->AddCommand(std::move(child));
  std::ostringstream errStream, outStream;
  root->SetErr(&errStream);
  root->SetOut(&outStream);
  // Errors and usage text of the command layer are silenced, so that the captured text is what the
  // error handling wrote. CommandLineFailures relies on this when it expects no output at all.
  root->SetSilenceErrors(true);
  root->SetSilenceUsage(true);
  cli::InstallErrorHandling(*root);
  root->SetArgs(args);
  testsupport::PrepareRun(*root, args);
  cmdline::Executed ex = root->ExecuteC();
  // When parsing fails, the run function above is not reached and has resolved nothing, so it is
  // done here for the failure path. With no command found, the root serves as the output target
  // below.
  if (ex.command != nullptr) testsupport::ResolveParsed(*ex.command);
  Outcome o;
  o.err = CLIError(cli::OutputTarget(ex.command != nullptr ? *ex.command : *root), ex.error);
  o.exitCode = clierrors::ExitCode(o.err);
  // Read after CLIError, which may itself write to the stream.
  o.stderrText = errStream.str();
  // Runs after execution but before root is destroyed, so the inspection sees the flags as the run
  // left them.
  if (inspect) inspect(*get);
  return o;
}

// The trees run in a process of nothing: no agent marker, no VORN_OUTPUT_FORMAT.
class ErrorsTest : public ::testing::Test {};

// Holds the error by value, so the returned function can run after this call has ended. It returns
// the result of RenderError and not err itself, because the result carries the mark that stops a
// second rendering.
Body failWith(Error err) {
  return [err](cmdline::Command& c) { return RenderError(cli::OutputTarget(c), err); };
}

TEST_F(ErrorsTest, TextForms) {
  struct Case {
    const char* name;
    Error err;
    std::string want;
    int exit;
  };
  // With a body the heading is "API Error (HTTP N):", without one the error's own text follows
  // "Error:". A JSON body is indented with its keys sorted, so "code" comes before "message"
  // although it was sent after it. Statuses 401 and 403 add the credential hint, whatever the
  // body.
  const Case kCases[] = {
      {"404 json body", statusError(404, R"({"error":{"message":"agent not found","code":7}})"),
       "\nAPI Error (HTTP 404):\n{\n  \"error\": {\n    \"code\": 7,\n    \"message\": \"agent not found\"\n  }\n}\n",
       1},
      {"401 no body", statusError(401, ""),
       "\nError: API error occurred: Status 401\n\nHint: run 'vorn configure' to set up or update your credentials.\n",
       3},
      {"403 text body", statusError(403, "denied"),
       "\nAPI Error (HTTP 403):\ndenied\n\nHint: run 'vorn configure' to set up or update your credentials.\n", 3},
      {"no status, no body", Errorf("error sending request: %w", NewError("EOF")),
       "\nError: error sending request: EOF\n", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = dispatch({"get"}, failWith(c.err));
    EXPECT_EQ(o.stderrText, c.want);
    EXPECT_EQ(o.exitCode, c.exit);
    // The mark tells the entry point that the message has been printed.
    EXPECT_TRUE(IsRendered(o.err));
  }
}

TEST_F(ErrorsTest, JSONFormsOutsideAgentMode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Error err;
    std::string want;
    int exit;
  };
  // An object body receives exit_code and status_code as members, and these win over members of
  // the same name: the 9 sent with the 422 becomes 2. A body of another kind goes under "body",
  // beside an "error" text. Numbers are rewritten, 1.50 as 1.5. Giving --jq selects the JSON form
  // too, but its filter is not applied: ".error" still yields the whole object.
  const Case kCases[] = {
      {"422 object body",
       {"get", "-o", "json"},
       statusError(422, R"({"detail":"bad","exit_code":9,"n":1.50})"),
       "{\n  \"detail\": \"bad\",\n  \"exit_code\": 2,\n  \"n\": 1.5,\n  \"status_code\": 422\n}\n",
       2},
      {"jq with text body",
       {"get", "--jq", ".error"},
       statusError(500, "<html>oops</html>"),
       "{\n  \"body\": \"\\u003chtml\\u003eoops\\u003c/html\\u003e\",\n  \"error\": \"API error occurred: Status "
       "500\\n\\u003chtml\\u003eoops\\u003c/html\\u003e\",\n  \"exit_code\": 1,\n  \"status_code\": 500\n}\n",
       1},
      {"401 gets the credential hint",
       {"get", "-o", "json"},
       statusError(401, R"({"_hint":"x","status_code":401})"),
       "{\n  \"_hint\": \"run 'vorn configure' to set up or update your credentials\",\n  \"exit_code\": 3,\n  "
       "\"status_code\": 401\n}\n",
       3},
      {"list body",
       {"get", "-o", "json"},
       statusError(400, "[1]"),
       "{\n  \"body\": [\n    1\n  ],\n  \"error\": \"API error occurred: Status 400\\n[1]\",\n  \"exit_code\": 2,\n  "
       "\"status_code\": 400\n}\n",
       2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = dispatch(c.args, failWith(c.err));
    EXPECT_EQ(o.stderrText, c.want);
    EXPECT_EQ(o.exitCode, c.exit);
  }
}

// A long body is written in pieces; the text is the same as if it were escaped whole, whatever falls on the
// cuts: multi-byte characters, characters that are escaped, broken sequences and long runs of stray bytes.
TEST_F(ErrorsTest, LongBodiesAreWrittenAsWhole) {
  std::string body;
  // The length of a line changes with the digits of i and with the extra bytes, so characters of
  // two, three and four bytes fall at shifting offsets and different ones meet the cuts.
  for (int i = 0; body.size() < 300000; ++i) {
    body += "line <" + std::to_string(i) + "> & \"caf\xC3\xA9\" \xE2\x80\xA8\xF0\x9F\x98\x80\t";
    if (i % 97 == 0) body += "\xE2\x82";               // a sequence cut short
    if (i % 211 == 0) body += std::string(9, '\x80');  // stray continuation bytes
    body += '\n';
  }
  // Escaped and read back, a byte that is not UTF-8 is U+FFFD, which is written as it is.
  auto readBack = [](const std::string& s) {
    // The parsed document is a temporary that lives until the outer QuoteString has returned, so
    // the string taken from it can still be read there.
    return json::QuoteString(json::Document::Parse(json::QuoteString(s))->root().str());
  };
  // The error's own text includes the body after a line break, so the JSON form carries the long
  // body twice, under "body" and under "error".
  const std::string text = "API error occurred: Status 500\n" + body;
  Outcome pretty = dispatch({"get"}, failWith(statusError(500, body)));
  // The text form copies the body byte for byte, broken sequences included, and adds one line
  // break.
  EXPECT_EQ(pretty.stderrText, "\nAPI Error (HTTP 500):\n" + body + "\n");
  Outcome machine = dispatch({"get", "-o", "json"}, failWith(statusError(500, body)));
  EXPECT_EQ(machine.stderrText, "{\n  \"body\": " + readBack(body) + ",\n  \"error\": " + readBack(text) +
                                    ",\n  \"exit_code\": 1,\n  \"status_code\": 500\n}\n");
  // Here the long text is a value inside an object, so it passes through the writing of a parsed
  // body and not through that of a plain text body.
  const std::string object = R"({"error":{"detail":)" + json::QuoteString(body) + R"(,"message":"boom"}})";
  Outcome agent = dispatch({"get", "--agent-mode"}, failWith(statusError(500, object)));
  const std::string want = "    \"detail\": " + readBack(body) + ",\n    \"message\": \"boom\"\n  },";
  const size_t at = agent.stderrText.find("    \"detail\": ");
  // Without a match, substr would throw on npos, so the test stops here first. The comparison
  // covers the detail and what closes its object, not the rest of the envelope.
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(agent.stderrText.substr(at, want.size()), want);
}

// Indented text grows with depth times size; once it would pass four times the body plus 64 KiB the body is
// written compact. Arrays nested d deep are 2d bytes and 2d*d indented; inside the JSON object one level deeper.
TEST_F(ErrorsTest, DeepBodiesAreWrittenCompactPastTheirBudget) {
  // For example, nested(2) is "[[]]", 4 bytes. Indented it takes three lines and 8 bytes, which is
  // 2*2*2.
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // 2*183*183 = 66978 <= 4*366 + 65536; 2*184*184 = 67712 > 4*368 + 65536.
  Outcome within = dispatch({"get"}, failWith(statusError(500, nested(183))));
  // The budget at this depth is 67000 bytes, so 66978 just fits. The last 1 is the closing line
  // break.
  EXPECT_EQ(within.stderrText.size(), std::string("\nAPI Error (HTTP 500):\n").size() + 66978 + 1);
  EXPECT_TRUE(within.stderrText.starts_with("\nAPI Error (HTTP 500):\n[\n  [\n    ["))
      << within.stderrText.substr(0, 40);
  Outcome past = dispatch({"get"}, failWith(statusError(500, nested(184))));
  EXPECT_EQ(past.stderrText, "\nAPI Error (HTTP 500):\n" + nested(184) + "\n");

  // The object's own lines add 51 bytes: 51 + 2*181 + 2*180*183 = 66293 <= 4*368 + 65536, and at 182 deep
  // 67023 > 4*370 + 65536.
  Outcome machineWithin = dispatch({"get", "-o", "json"}, failWith(statusError(500, R"({"a":)" + nested(181) + "}")));
  // The budget here is 67008 bytes. One level more makes 67023 against 67016, so the compact form
  // begins seven bytes past the limit.
  EXPECT_EQ(machineWithin.stderrText.size(), 66293u + 1);
  EXPECT_TRUE(machineWithin.stderrText.starts_with("{\n  \"a\": [\n    [")) << machineWithin.stderrText.substr(0, 40);
  // Both ways of asking for JSON must fall back alike. The compact form still carries exit_code
  // and status_code.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"get", "-o", "json"}, {"get", "--jq", "."}}) {
    Outcome machinePast = dispatch(args, failWith(statusError(500, R"({"a":)" + nested(182) + "}")));
    EXPECT_EQ(machinePast.stderrText, R"({"a":)" + nested(182) + R"(,"exit_code":1,"status_code":500})" + "\n");
  }
  // The members are sorted, so "a" and its nested value come before "error_type". The hints and
  // the message follow, which is why the start alone is compared.
  Outcome agentPast = dispatch({"get", "--agent-mode"}, failWith(statusError(500, R"({"a":)" + nested(182) + "}")));
  EXPECT_TRUE(agentPast.stderrText.starts_with(R"({"a":)" + nested(182) + R"(,"error_type":"server_error",)"))
      << agentPast.stderrText.substr(0, 40);
  // A text body is the same either way; a flat body of any size stays indented.
  std::string flat = "[";
  // The text is 288891 bytes long. Indenting adds a line break and two spaces for each number,
  // about 150000 bytes, far below a budget of more than a million. Size alone therefore does not
  // lead to the compact form.
  for (int i = 0; i < 50000; ++i) flat += (i > 0 ? "," : "") + std::to_string(i);
  flat += "]";
  Outcome wide = dispatch({"get"}, failWith(statusError(500, flat)));
  EXPECT_TRUE(wide.stderrText.starts_with("\nAPI Error (HTTP 500):\n[\n  0,\n  1,\n")) << wide.stderrText.substr(0, 40);
}

TEST_F(ErrorsTest, AgentEnvelope) {
  // The body's members stay at the top level and the classification is added beside them. The
  // body's "_hint" is left out, its own hint comes first in the top-level list, and the limit
  // keeps all its digits. There is no error_reason, since a failure with a status has none.
  Outcome o = dispatch({"get", "--agent-mode"},
                       failWith(statusError(404, R"({"error":{"message":"agent not found","hints":["check the id"]},)"
                                                 R"("_hint":"dropped","limit":12345678901234567890})")));
  EXPECT_EQ(
      o.stderrText,
      "{\n"
      "  \"error\": {\n    \"hints\": [\n      \"check the id\"\n    ],\n    \"message\": \"agent not found\"\n  },\n"
      "  \"error_type\": \"not_found\",\n"
      "  \"exit_code\": 1,\n"
      "  \"hints\": [\n    \"check the id\",\n    \"Verify the resource identifier is correct\"\n  ],\n"
      "  \"limit\": 12345678901234567890,\n"
      "  \"message\": \"agent not found\",\n"
      "  \"status_code\": 404\n"
      "}\n");
  EXPECT_EQ(o.exitCode, 1);
}

TEST_F(ErrorsTest, AgentEnvelopeOfTextBodyAndTransportError) {
  Outcome text = dispatch({"get", "--agent-mode"}, failWith(statusError(502, "bad gateway")));
  // The two texts differ on purpose: "error" holds the full text with the body after a line break,
  // "message" the classified text without it.
  EXPECT_EQ(text.stderrText,
            "{\n  \"body\": \"bad gateway\",\n  \"error\": \"API error occurred: Status 502\\nbad gateway\",\n"
            "  \"error_type\": \"server_error\",\n  \"exit_code\": 1,\n"
            "  \"hints\": [\n    \"The server failed to process the request — retry after a short delay\"\n  ],\n"
            "  \"message\": \"API error occurred: Status 502\",\n  \"status_code\": 502\n}\n");
  // No response arrived, so status_code and body are left out, and error_reason appears because
  // this failure has a reason.
  Outcome net = dispatch({"get", "--agent-mode"}, failWith(Errorf("error sending request: %w", NewError("EOF"))));
  EXPECT_EQ(
      net.stderrText,
      "{\n  \"error\": \"error sending request: EOF\",\n  \"error_reason\": \"CLI_CONNECTION\",\n"
      "  \"error_type\": \"connection_error\",\n  \"exit_code\": 1,\n"
      "  \"hints\": [\n    \"Check network connectivity\",\n    \"Verify the server URL with --server-url\"\n  ],\n"
      "  \"message\": \"error sending request: EOF\"\n}\n");
}

TEST_F(ErrorsTest, ResponseHeaders) {
  Outcome text = dispatch({"get", "--include-headers"}, failWith(statusError(404, "")));
  // In the text form the headers come before the error.
  EXPECT_EQ(text.stderrText, "\nResponse Headers:\n  X-Request-Id:  req-1\n\nError: API error occurred: Status 404\n");
  Outcome agent = dispatch({"get", "--include-headers", "--agent-mode"}, failWith(statusError(404, R"({"a":1})")));
  // An underscore sorts before lower-case letters, so the headers lead the object and "a" follows
  // them.
  EXPECT_NE(agent.stderrText.find("\n  \"_response_headers\": {\n    \"X-Request-Id\": \"req-1\"\n  },\n  \"a\": 1,"),
            std::string::npos)
      << agent.stderrText;
  // A list cannot take members, so it is wrapped in an object, and that object carries the
  // headers.
  Outcome json = dispatch({"get", "--include-headers", "-o", "json"}, failWith(statusError(404, "[]")));
  EXPECT_NE(json.stderrText.find("\"_response_headers\": {\n    \"X-Request-Id\": \"req-1\"\n  }"), std::string::npos)
      << json.stderrText;
}

TEST_F(ErrorsTest, AgentModeMissingRequiredFlag) {
  // The body would succeed, so the failure comes from the required flag that is not given. No
  // RenderError call is involved: the installed error handling and CLIError have to produce the
  // envelope by themselves.
  Outcome o = dispatch(
      {"get", "--agent-mode"}, [](cmdline::Command&) { return Error(); }, true);
  EXPECT_EQ(o.stderrText,
            "{\n  \"error\": \"required flag(s) \\\"name\\\" not set\",\n  \"error_reason\": \"CLI_VALIDATION\",\n"
            "  \"error_type\": \"validation_error\",\n  \"exit_code\": 2,\n"
            "  \"hints\": [\n    \"Use --dry-run to preview the request and check parameters\",\n"
            "    \"Run the command with --help for runnable examples, or --usage for the machine-readable surface\"\n"
            "  ],\n  \"message\": \"required flag(s) \\\"name\\\" not set\"\n}\n");
  EXPECT_EQ(o.exitCode, 2);
}

TEST_F(ErrorsTest, CommandLineFailures) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Body body;
    std::string want;  // standard error as written here; "" when left to the entry point
    // True when the message was written during the run. The pretty rows leave it to the entry
    // point, the JSON rows do not.
    bool rendered;
    int exit;
  };
  auto none = [](cmdline::Command&) { return Error(); };
  // In the second row the unknown flag stands before -o json, and the JSON form must be chosen all
  // the same.
  const Case kCases[] = {
      {"unknown flag, pretty", {"get", "--bogus"}, none, "", false, 2},
      {"unknown flag before -o json",
       {"get", "--bogus", "-o", "json"},
       none,
       "{\n  \"error\": \"unknown flag: --bogus\",\n  \"exit_code\": 2\n}\n",
       true,
       2},
      {"server URL error, json",
       {"get", "-o", "json"},
       [](cmdline::Command&) { return flagutil::ValidateServerURL("http://[::1"); },
       "",
       true,
       2},
      {"runtime failure, pretty", {"get"}, [](cmdline::Command&) { return NewError("disk full"); }, "", false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = dispatch(c.args, c.body);
    // An empty want has two uses. For a rendered row it means that the text is checked elsewhere,
    // as with the server URL error after the loop; for the others the check below demands silence.
    if (!c.want.empty()) {
      EXPECT_EQ(o.stderrText, c.want);
    }
    EXPECT_EQ(IsRendered(o.err), c.rendered);
    EXPECT_EQ(o.exitCode, c.exit);
    // Errors left to the entry point are classified as well, so the exit code and the type are
    // settled before anything is printed.
    EXPECT_TRUE(ClassificationFrom(o.err).has_value());
    if (!c.rendered) {
      EXPECT_EQ(o.stderrText, "");
    }
  }
  Outcome url =
      dispatch({"get", "-o", "json"}, [](cmdline::Command&) { return flagutil::ValidateServerURL("http://[::1"); });
  // The closing bracket is part of the match, so the URL hint has to be the whole list, without
  // the general validation hints.
  EXPECT_NE(url.stderrText.find("  \"hints\": [\n    \"Pass a valid URL with --server-url (for example, "
                                "https://api.example.com)\"\n  ]"),
            std::string::npos)
      << url.stderrText;
}

TEST_F(ErrorsTest, WrittenOnce) {
  Error returned;
  Outcome o = dispatch({"get", "-o", "json"}, [&](cmdline::Command& c) {
    returned = RenderError(cli::OutputTarget(c), statusError(404, R"({"message":"gone"})"));
    return returned;
  });
  // CLIError receives an error already marked as rendered and hands it back as it is. The exact
  // text below would show a second copy.
  EXPECT_EQ(o.err, returned);
  EXPECT_EQ(o.stderrText, "{\n  \"exit_code\": 1,\n  \"message\": \"gone\",\n  \"status_code\": 404\n}\n");
  // This command has none of the global flags declared, and the rendered error still comes back
  // unchanged.
  EXPECT_EQ(CLIError(cli::OutputTarget(*std::make_unique<cmdline::Command>("x")), o.err), o.err);
}

TEST_F(ErrorsTest, UsageLiftsRequiredFlagsForTheRunOnly) {
  auto required = [](cmdline::Command& c) {
    return c.Flags().Lookup("name")->Annotation(cmdline::kRequiredFlagAnnotation) != nullptr;
  };
  // Both start with the value that fails, so the test cannot pass if one of the functions is not
  // called.
  bool requiredDuringRun = true, requiredAfter = false;
  Outcome o = dispatch(
      {"get", "--usage"},
      [&](cmdline::Command& c) {
        requiredDuringRun = required(c);
        return Error();
      },
      true, [&](cmdline::Command& get) { requiredAfter = required(get); });
  // The required flag is missing from the arguments, yet --usage must succeed. The annotation is
  // gone while the body runs and is back when the tree is inspected.
  EXPECT_FALSE(o.err) << o.err.Text();
  EXPECT_FALSE(requiredDuringRun);
  EXPECT_TRUE(requiredAfter);
}

TEST_F(ErrorsTest, FormatErrorBody) {
  // Keys are sorted, 1.0 becomes 1 and "<" is escaped.
  EXPECT_EQ(formatErrorBody(R"({"b":1.0,"a":"<"})"), "{\n  \"a\": \"\\u003c\",\n  \"b\": 1\n}");
  EXPECT_EQ(formatErrorBody("not json"), "not json");
  // 1e400 is beyond the range of a double, about 1.8e308, so the text is returned as it came,
  // without indentation.
  EXPECT_EQ(formatErrorBody("[1e400]"), "[1e400]");
}

// The agent envelope's body for an answer that is not an object: text as a JSON string, JSON as itself.
TEST_F(ErrorsTest, AgentEnvelopeBodies) {
  struct Case {
    const char* body;
    const char* want;
  };
  // Text that is not JSON gains quotes, while a body that is already a JSON string does not get a
  // second pair. A null body is kept as null and not treated as missing.
  const Case kCases[] = {{"oops", "\"oops\""}, {"null", "null"}, {"\"x\"", "\"x\""}};
  for (const Case& c : kCases) {
    Outcome o = dispatch({"get", "--agent-mode"}, failWith(statusError(418, c.body)));
    // The opening brace is part of the match because "body" sorts before the other members.
    EXPECT_NE(o.stderrText.find(std::string("{\n  \"body\": ") + c.want + ",\n"), std::string::npos)
        << c.body << ": " << o.stderrText;
  }
}

}  // namespace
}  // namespace vorn::output

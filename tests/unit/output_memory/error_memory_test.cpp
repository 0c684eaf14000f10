// How much memory writing a failed call takes beyond the error itself, counted by the test binary's allocator
// (support.h): a large error body is never copied whole while it is written.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/render.h"
#include "cmdline/command.h"
#include "flagutil/runsettings.h"
#include "json/json.h"
#include "output/errors.h"
#include "output/mode.h"
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "support/global_flags.h"
#include "unit/output_memory/support.h"

namespace vorn::output {
namespace {

using sdk::sdkerrors::SDKDefaultError;

// The error of an answer with this body, as the call sequence makes it: the error holds the body and its
// response a re-readable copy.
Error apiError(const std::string& body) {
  auto res = std::make_shared<http::Response>();
  res->statusCode = 500;
  res->body = http::MemoryBody(body);
  return MakeError<SDKDefaultError>("API error occurred", 500, body, res);
}

struct Written {
  size_t extraPeak = 0;  // the most memory held at once while writing, beyond what was held before
  size_t bytes = 0;      // how much was written
};

Written writeFailure(const std::vector<std::string>& args, const Error& err) {
  auto root = testing::RenderingRoot();
  auto child = std::make_unique<cmdline::Command>("get");
  Written w;
  child->SetRunE([&](cmdline::Command& c, const cmdline::Args&) {
    testsupport::ResolveParsed(c);
    testing::ResetPeak();
    const size_t before = testing::LiveBytes();
    Error rendered = RenderError(cli::OutputTarget(c), err);
    w.extraPeak = testing::PeakBytes() - before;
    return rendered;
  });
  root->AddCommand(std::move(child));
  testing::CountingBuf sink;
  std::ostream errStream(&sink);
  std::ostringstream outStream;
  root->SetErr(&errStream);
  root->SetOut(&outStream);
  root->SetSilenceErrors(true);
  root->SetSilenceUsage(true);
  cli::InstallErrorHandling(*root);
  root->SetArgs(args);
  (void)root->ExecuteC();
  w.bytes = sink.written;
  return w;
}

// A body of text lines, or a JSON object with one long member, written in every error form. A text body is
// held once more at most (the error's own text, which holds it); a JSON one twice (the reader's room for the
// document and for the decoded long string), never a copy per step of the way.
TEST(ErrorMemory, LargeBodiesAreWrittenWithoutCopies) {
  constexpr size_t kSize = size_t{16} << 20;
  std::string text;
  text.reserve(kSize);
  while (text.size() < kSize) text += "upstream <failure> & line of text \xC3\xA9\n";
  std::string json = "{\"error\":{\"message\":\"boom\",\"detail\":" + json::QuoteString(text) + "}}";
  struct Case {
    const char* name;
    const std::string* body;
    std::vector<std::string> args;
    double bodies;  // the most memory allowed beyond the error, in bodies
  };
  const Case kCases[] = {
      {"text, pretty", &text, {"get"}, 1.25},
      {"text, json", &text, {"get", "-o", "json"}, 1.25},
      {"text, agent mode", &text, {"get", "--agent-mode"}, 1.25},
      {"json, pretty", &json, {"get"}, 2.25},
      {"json, json", &json, {"get", "-o", "json"}, 2.25},
      {"json, agent mode", &json, {"get", "--agent-mode"}, 2.25},
  };
  for (const Case& c : kCases) {
    const Error err = apiError(*c.body);
    const Written w = writeFailure(c.args, err);
    EXPECT_GE(w.bytes, c.body->size()) << c.name;
    EXPECT_LE(static_cast<double>(w.extraPeak), static_cast<double>(c.body->size()) * c.bodies)
        << c.name << ": " << w.extraPeak << " bytes for a body of " << c.body->size();
  }
}

}  // namespace
}  // namespace vorn::output

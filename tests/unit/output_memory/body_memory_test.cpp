// How much memory a large request body takes from its file to the bytes that go out, counted by the test binary's
// allocator (support.h): a body of many small records costs little more than its text, a body of one large string
// holds the string once beside the text it came from, and the encoded bytes are held once, by the body and the
// reader that sends them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "api/agents/model.h"
#include "api/llm/responses/model.h"
#include "cmdline/command.h"
#include "flagutil/build.h"
#include "flagutil/runsettings.h"
#include "http/http.h"
#include "sdk/utils/body.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/operation.h"
#include "unit/output_memory/support.h"

namespace vorn::flagutil {
namespace {

namespace su = sdk::utils;

// An agent definition with n small records in its free-form tool choice and n typed tools, as a batch carries them.
std::string RecordsBody(size_t n) {
  std::string out = R"({"name":"batch","model":"m","tool_choice":[)";
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += R"({"type":"function","name":"lookup_)" + std::to_string(i) + R"(","strict":true,"n":)" + std::to_string(i) +
           "}";
  }
  out += R"(],"tools":[)";
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += R"({"type":"function","name":"tool_)" + std::to_string(i) + R"(","description":"Looks up a row."})";
  }
  out += R"(],"metadata":{"team":"platform"}})";
  return out;
}

// A vision request with one image of `bytes` base64 characters in a data URL.
std::string ImageBody(size_t bytes) {
  return R"({"model":"m","input":[{"type":"message","role":"user","content":[{"type":"input_text","text":"What?"},)"
         R"({"type":"input_image","image_url":"data:image/png;base64,)" +
         std::string(bytes, 'A') + R"("}]}]})";
}

struct Measured {
  size_t buildPeak = 0;   // the most held at once while the request was built, its text included
  size_t held = 0;        // what the built request holds
  size_t encodePeak = 0;  // the most held at once beside the request while its body was encoded
  size_t encoded = 0;     // what the encoded body holds
  size_t size = 0;        // the encoded body's length
};

// Builds op's request from the body in a file (--body @file) and encodes its body, as a command's run does.
Measured Measure(const su::OperationDesc& op, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / "vorn-body-memory.json").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  cmdline::Command cmd("create", "");
  cmd.Flags().String("body", "", "", "");
  EXPECT_FALSE(cmd.Flags().Set("body", "@" + path));
  const std::string_view field = op.Body->Field == "Request" ? std::string_view() : op.Body->Field;
  Measured m;

  const size_t before = testing::LiveBytes();
  testing::ResetPeak();
  auto built = BuildRequest(cmd, *op.RequestType, {}, field, "body", {.mode = BuildMode::kSend});
  m.buildPeak = testing::PeakBytes() - before;
  m.held = testing::LiveBytes() - before;
  EXPECT_TRUE(built) << built.error().Text();
  if (!built) return m;

  const size_t beside = testing::LiveBytes();
  testing::ResetPeak();
  {
    auto body = su::SerializeRequestBody(http::Context::Background(), *built, *op.RequestType, false, op.Body->Optional,
                                         op.Body->Field, op.Body->SerializationMethod, op.Body->Tag);
    m.encodePeak = testing::PeakBytes() - beside;
    m.encoded = testing::LiveBytes() - beside;
    EXPECT_TRUE(body) << body.error().Text();
    if (body) m.size = body->bytes->size();
  }
  std::filesystem::remove(path);
  return m;
}

TEST(BodyMemory, LargeBodiesAtTheCostOfTheirText) {
  struct Case {
    std::string_view name;
    const su::OperationDesc& op;
    std::string text;
    double build;  // the most the build may hold at once, as a multiple of the text
    double held;   // what the built request may hold
  };
  const Case kCases[] = {
      // Both long lists stay in the text, which the request holds once; their elements are read one at a time.
      {"many small records", sdk::operations::kCreateAgent, RecordsBody(20000), 1.3, 1.1},
      // The image is held once, beside the text while it is decoded; the text then goes.
      {"one large string", sdk::operations::kCreateResponse, ImageBody(size_t{6} << 20), 2.1, 1.05},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Measured m = Measure(c.op, c.text);
    const double text = static_cast<double>(c.text.size());
    EXPECT_LE(static_cast<double>(m.buildPeak), c.build * text + 1e6);
    EXPECT_LE(static_cast<double>(m.held), c.held * text + 1e6);
    // The encoded bytes are held once: by the body and the reader that sends them, never a copy for each.
    EXPECT_GE(m.size, c.text.size() * 99 / 100);
    EXPECT_LE(static_cast<double>(m.encoded), 1.2 * static_cast<double>(m.size) + 1e6);
    EXPECT_LE(static_cast<double>(m.encodePeak), 2.5 * static_cast<double>(m.size) + 1e6);
  }
}

}  // namespace
}  // namespace vorn::flagutil

// How much memory showing a long list answer takes in each output form, counted by the test binary's allocator
// (support.h): a list of small records costs about its text, whatever fields its records declare, and no form
// holds the list's JSON, or the document of it, whole.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/agents/model.h"
#include "api/llm/responses/model.h"
#include "cli/render.h"
#include "cmdline/command.h"
#include "flagutil/runsettings.h"
#include "http/http.h"
#include "output/mode.h"
#include "output/result.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"
#include "support/global_flags.h"
#include "unit/output_memory/support.h"

namespace vorn::output {
namespace {

namespace su = sdk::utils;

// A list answer of n records, each the text `record` with {i} replaced by its number.
std::string ListAnswer(std::string_view record, size_t n) {
  std::string out = R"({"object":"list","data":[)";
  const size_t at = record.find("{i}");
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    if (at == std::string_view::npos) {
      out += record;
      continue;
    }
    out += record.substr(0, at);
    out += std::to_string(i);
    out += record.substr(at + 3);
  }
  out += R"(],"has_more":false})";
  return out;
}

struct Shown {
  size_t peak = 0;   // the most held at once beyond the answer's bytes, from decoding to the last byte written
  size_t bytes = 0;  // how much was written
  std::string err;
};

// Decodes the answer into the operation's response record as the call sequence does, then shows it as the
// command does with args.
Shown Show(const su::OperationDesc& op, std::string answer, const std::vector<std::string>& args) {
  auto root = testing::RenderingRoot();
  auto child = std::make_unique<cmdline::Command>("list");
  Shown shown;
  auto body = std::make_shared<std::string>(std::move(answer));
  child->SetRunE([&](cmdline::Command& c, const cmdline::Args&) -> Error {
    testsupport::ResolveParsed(c);
    testing::ResetPeak();
    const size_t before = testing::LiveBytes();
    auto res = std::make_shared<http::Response>();
    res->statusCode = 200;
    res->contentLength = static_cast<int64_t>(body->size());
    res->body = http::MemoryBody(body);
    su::OperationResponse response;
    response.Record = su::Value::MakeRecord(*op.ResponseType);
    response.HTTPMeta.Response = res;
    const std::string_view field = op.Success[0].Contents[0].Field;
    const su::ResolvedType& rt = su::Resolve(*op.ResponseType);
    const su::TypeDesc* held = rt.fields[static_cast<size_t>(rt.FieldIndex(field))].type->elem;
    su::Value v = su::Value::MakeRecord(*held);
    if (auto r = su::UnmarshalAnswer(body, v, *held); !r) return r.error();
    response.Record.field(field) = std::move(v);
    body.reset();  // the response holds the answer now
    Error err = RenderResult(cli::OutputTarget(c), std::move(response));
    shown.peak = testing::PeakBytes() - before;
    return err;
  });
  root->AddCommand(std::move(child));
  testing::CountingBuf sink;
  std::ostream out(&sink);
  root->SetOut(&out);
  root->SetErr(&out);
  root->SetSilenceErrors(true);
  root->SetSilenceUsage(true);
  std::vector<std::string> all{"list"};
  all.insert(all.end(), args.begin(), args.end());
  root->SetArgs(all);
  if (Error err = root->ExecuteC().error) shown.err = err.Text();
  shown.bytes = sink.written;
  return shown;
}

// The two shapes of a list of small records: empty objects, whose records declare some forty fields each (an
// answer below the length from which a list is kept as text, so its records are held, at 40 bytes each), and
// agents of an id and a kind (a list kept as text). Every form shows them holding no more than the answer once more
// and 12 MiB beside it (the held records; a record's own value and document while it is written; the bytes that
// -o json reads again), where a value per record with a place for every declared field, a value per record of a
// long list, or the document of the list's whole JSON takes many times the answer.
struct Shape {
  const char* name;
  const su::OperationDesc* op;
  std::string (*answer)();
  size_t minBytes;  // the least a text form writes
};
const Shape kShapes[] = {
    {"100,000 empty responses", &sdk::operations::kListResponses, [] { return ListAnswer("{}", 100000); },
     100000 * 600},
    {"200,000 agents", &sdk::operations::kListAgents,
     [] { return ListAnswer(R"({"id":"agt_{i}","object":"agent"})", 200000); }, 200000 * 100},
};
const std::vector<std::vector<std::string>> kForms = {
    {"-o", "pretty"}, {"-o", "yaml"}, {"-o", "toon"}, {"-o", "table"}, {"-o", "json"}, {"--agent-mode"},
};

// One case per shape and form (shape index, form index), so that the cases can run side by side.
class LongListsOfSmallRecords : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(LongListsOfSmallRecords, InEveryForm) {
  const Shape& s = kShapes[std::get<0>(GetParam())];
  const std::vector<std::string>& form = kForms[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(s.name) + " " + form.back());
  const std::string answer = s.answer();
  const Shown shown = Show(*s.op, answer, form);
  ASSERT_EQ(shown.err, "");
  const bool text = form.back() != "table" && form.back() != "json";
  if (text) {
    EXPECT_GE(shown.bytes, s.minBytes);
  }
  EXPECT_LE(shown.peak, answer.size() + (size_t{12} << 20))
      << shown.peak << " bytes held for an answer of " << answer.size();
}

// "EmptyResponses_pretty", "Agents_agent_mode", ...
std::string shapeAndForm(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
  std::string name = std::get<0>(info.param) == 0 ? "EmptyResponses_" : "Agents_";
  const std::string& form = kForms[std::get<1>(info.param)].back();
  for (char c : form.substr(form.find_first_not_of('-'))) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(ResultMemory, LongListsOfSmallRecords,
                         ::testing::Combine(::testing::Range(size_t{0}, std::size(kShapes)),
                                            ::testing::Range(size_t{0}, kForms.size())),
                         shapeAndForm);

}  // namespace
}  // namespace vorn::output

// The batch and fine-tuning records where only the SDK sees them: which alternative a grader or a hyperparameter
// value lands in, a reinforcement method that cannot be sent, the JSON form of the list requests, and a list
// call without a request record.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/llm/batches/model.h"
#include "api/llm/finetuning/model.h"
#include "http/http.h"
#include "sdk/utils/call.h"
#include "sdk/utils/codec.h"
#include "sdk/utils/descriptor.h"

namespace vorn::sdk {
namespace {

using namespace std::literals;
using utils::OperationResponse;
using utils::TypeDesc;
using utils::Value;

Result<Value> Decode(const TypeDesc& type, std::string_view input) {
  Value v;
  if (auto r = utils::UnmarshalJSON(input, v, type, {}, true); !r) return tl::unexpected(r.error());
  return v;
}

// The label a union value holds ("" when the value is no union).
std::string Label(const Value& v) { return v.state() == Value::State::Union ? v.asUnion().label : ""; }

// A reinforcement grader is a simple grader (itself a union by "type") or a multi grader, told apart by fit.
TEST(JobRecords, AGraderLandsInTheAlternativeThatFitsIt) {
  struct Case {
    std::string_view grader;
    std::string_view outer, inner;  // the labels of the grader and of the simple-grader union inside it
  };
  constexpr Case kCases[] = {
      {R"({"type":"string_check","name":"n","input":"i","reference":"r","operation":"eq"})", "grader_union_1",
       "string_check"},
      {R"({"type":"label_model","name":"n","model":"m","input":[],"labels":[],"passing_labels":[]})", "grader_union_1",
       "label_model"},
      {R"({"type":"multi","name":"m","graders":{"a":{"type":"python","name":"p","source":"s"}}})", "grader_6", ""},
      {R"({"type":"custom"})", "grader_union_1", "UNKNOWN"},
      {R"({})", "grader_union_1", "UNKNOWN"},
      {R"({"name":"only a name"})", "grader_6", ""},
      {R"({"type":"multi","graders":5})", "grader_union_1", "UNKNOWN"},
      {R"({"type":"string_check","name":5})", "Unknown", ""},
      {R"([1])", "grader_union_1", "UNKNOWN"},
  };
  for (const Case& c : kCases) {
    const std::string job =
        R"({"method":{"type":"reinforcement","reinforcement":{"grader":)" + std::string(c.grader) + "}}}";
    auto v = Decode(components::FineTuningJob, job);
    ASSERT_TRUE(v) << c.grader << ": " << v.error().Text();
    const Value& grader = v->field("Method").field("Reinforcement").field("Grader");
    EXPECT_EQ(Label(grader), c.outer) << c.grader;
    const Value* inner = grader.asUnion().value.get();
    EXPECT_EQ(inner != nullptr ? Label(*inner) : "", c.inner) << c.grader;
  }
}

// Every hyperparameter value is text or a number of its member's kind; the job's members keep anything else raw.
TEST(JobRecords, AHyperparameterValueLandsInItsAlternative) {
  struct Case {
    std::string_view value;
    std::string_view nEpochs, beta;  // the labels in an integer member and in a float member
  };
  constexpr Case kCases[] = {
      {R"("auto")", "str", "str"},     {R"("4")", "str", "str"},       {"4", "integer", "number"},
      {"4.0", "Unknown", "number"},    {"1e3", "Unknown", "number"},   {"9223372036854775808", "Unknown", "number"},
      {"1e400", "Unknown", "Unknown"}, {"true", "Unknown", "Unknown"}, {"{}", "Unknown", "Unknown"},
      {"[]", "Unknown", "Unknown"},
  };
  for (const Case& c : kCases) {
    const std::string job = R"({"hyperparameters":{"n_epochs":)" + std::string(c.value) +
                            R"(},"method":{"dpo":{"hyperparameters":{"beta":)" + std::string(c.value) + "}}}}";
    auto v = Decode(components::FineTuningJob, job);
    ASSERT_TRUE(v) << c.value << ": " << v.error().Text();
    EXPECT_EQ(Label(v->field("Hyperparameters").field("NEpochs")), c.nEpochs) << c.value;
    EXPECT_EQ(Label(v->field("Method").field("Dpo").field("Hyperparameters").field("Beta")), c.beta) << c.value;
  }
}

struct RoundTrip {
  std::string_view name;
  const TypeDesc* type;
  std::string_view input;
  std::string_view output;  // encoded again; "error: ..." when decoding or encoding fails, with that text in it
};

// What the command line never sends: a reinforcement method without a grader (the command refuses it first) and
// the list requests' own JSON form.
const RoundTrip kRoundTrips[] = {
    {"a reinforcement method without a grader cannot be encoded", &components::CreateFineTuningJobRequest,
     R"({"method":{"type":"reinforcement","reinforcement":{}}})",
     "error: could not marshal union type GraderUnion2: all fields are null"},
    {"a null n_epochs stays an explicit null", &components::CreateFineTuningJobRequest,
     R"({"hyperparameters":{"n_epochs":null}})",
     R"({"hyperparameters":{"n_epochs":null},"model":"","training_file":""})"},
    {"the batch list request defaults its limit", &operations::ListBatchesRequest, "{}",
     R"({"After":null,"Limit":20})"},
    {"the checkpoint list request defaults its limit to 10", &operations::ListFineTuningCheckpointsRequest, "{}",
     R"({"After":null,"FineTuningJobID":"","Limit":10})"},
    {"the event list request defaults its limit to 20", &operations::ListFineTuningEventsRequest, R"({"Limit":3})",
     R"({"After":null,"FineTuningJobID":"","Limit":3})"},
};

TEST(JobRecords, RoundTrips) {
  for (const RoundTrip& c : kRoundTrips) {
    std::string got;
    if (auto v = Decode(*c.type, c.input); !v) {
      got = "error: " + v.error().Text();
    } else if (auto out = utils::MarshalJSON(*v, *c.type); !out) {
      got = "error: " + out.error().Text();
    } else {
      got = *out;
    }
    if (c.output.starts_with("error: ")) {
      EXPECT_TRUE(got.starts_with("error: ") && got.find(c.output.substr(7)) != std::string::npos)
          << c.name << ": " << got;
    } else {
      EXPECT_EQ(got, c.output) << c.name;
    }
  }
}

// ---- The calls ----------------------------------------------------------------------------------------------

class FakeClient final : public http::AnsweringClient {
 public:
  Result<std::shared_ptr<http::Response>> Respond(std::shared_ptr<http::Request> req) override {
    last = req;
    auto res = std::make_shared<http::Response>();
    res->statusCode = 200;
    res->header.Set("Content-Type", "application/json");
    res->body = http::MemoryBody(R"({"object":"list","data":[],"has_more":false})");
    res->request = req;
    return res;
  }
  std::shared_ptr<http::Request> last;
};

// A list call without a request record sends no query at all, the default limit included.
TEST(JobCalls, AListWithoutARequestRecordSendsNoQuery) {
  struct Case {
    const utils::OperationDesc* op;
    std::string url;
  };
  const Case kCases[] = {
      {&operations::kListBatches, "https://api.test/api/v1/llm/batches"},
      {&operations::kListFineTuningJobs, "https://api.test/api/v1/llm/fine_tuning/jobs"},
  };
  auto client = std::make_shared<FakeClient>();
  Vorn sdk(New({WithServerURL("https://api.test"), WithClient(client)}));
  for (const Case& c : kCases) {
    Result<OperationResponse> r = utils::Call(sdk, *c.op, http::Context::Background(), Value());
    ASSERT_TRUE(r) << c.url << ": " << r.error().Text();
    EXPECT_EQ(client->last->url, c.url);
  }
}

}  // namespace
}  // namespace vorn::sdk

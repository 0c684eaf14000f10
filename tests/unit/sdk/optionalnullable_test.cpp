// The three-state optional-nullable field as the record codec reads and writes it, and the zero values.
#include "sdk/optionalnullable/optionalnullable.h"

#include <gtest/gtest.h>

#include "sdk/utils/codec.h"
#include "support/typeexpr.h"
#include "support/values.h"

namespace vorn::sdk::optionalnullable {

using ::vorn::sdk::utils::kInt64;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::NullableOf;
namespace {

using namespace std::literals;
using utils::FieldDesc;
using utils::Kind;
using utils::TypeDesc;
using utils::Value;

// Message is declared before Code so that declaration order and key order differ.
extern const TypeDesc FineTuningError;
// Param is not set by the tests below, and its omitzero keeps it out of the text, which is why the
// expected error object ends after "code".
constexpr FieldDesc kErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Param"sv, NullableOf(kText), R"(json:"param,omitzero")"sv},
};
// The declared order is id, error, n_epochs, yet the expected texts put error before id: the job
// is written in key order, while the error inside it keeps its declared order.
constexpr FieldDesc kJobFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Error"sv, NullableOf(FineTuningError), R"(json:"error,omitzero")"sv},
    {"NEpochs"sv, NullableOf(kInt64), R"(json:"n_epochs,omitzero")"sv},
};
// The error record has no JSON operations of its own; the job has.
constinit const TypeDesc FineTuningError = utils::Record("ontest"sv, "FineTuningError"sv, kErrorFields, 0);
constinit const TypeDesc FineTuningJob = utils::Record("ontest"sv, "FineTuningJob"sv, kJobFields);
constexpr const TypeDesc* kTypes[] = {&FineTuningError, &FineTuningJob};

// A reference has to be returned even when the expression fails to resolve, so the failure is
// recorded and kAny stands in. The caller's loop can then go on and report its remaining cases.
const TypeDesc& NullableTypeOf(std::string_view expr) {
  auto t = utils::ResolveTypeExpr(expr, "ontest");
  if (!t) {
    ADD_FAILURE() << t.error().Text();
    return utils::kAny;
  }
  return **t;
}

// Without a message the field stays as MakeRecord left it, which is not the same step as setting
// it to empty text.
Value ErrorRecord(std::string code, std::optional<std::string> message = std::nullopt) {
  Value v = Value::MakeRecord(FineTuningError);
  v.field("Code") = Value::Text(std::move(code));
  if (message) v.field("Message") = Value::Text(std::move(*message));
  return v;
}

class OptionalNullableTest : public ::testing::Test {
 protected:
  // Runs once before the tests of the suite, so the names are known when ZeroValues resolves
  // "FineTuningError".
  static void SetUpTestSuite() { utils::RegisterTypesForTest(kTypes); }
};

// Reads a text into a job and writes it back, so the three states must survive both directions.
// The unknown key "extra" of the last case is accepted on reading and is gone from the written
// text.
TEST_F(OptionalNullableTest, MembersOfADecodedRecord) {
  struct Case {
    std::string_view input;
    bool isSet, isNull;
    std::string written;
  };
  const Case kCases[] = {
      {R"({"id":"j1","error":null})", true, true, R"({"error":null,"id":"j1"})"},
      {R"({"id":"j2"})", false, false, R"({"id":"j2"})"},
      {R"({"error":{"message":"m","code":"c","extra":1},"id":"j3"})", true, false,
       R"({"error":{"message":"m","code":"c"},"id":"j3"})"},
  };
  for (const auto& c : kCases) {
    // A new record for each case, so that an error set by one input cannot pass for a result of
    // the next.
    Value job = Value::MakeRecord(FineTuningJob);
    auto r = utils::UnmarshalJSON(c.input, job, FineTuningJob, "", true, {});
    ASSERT_TRUE(r) << c.input << ": " << r.error().Text();
    // Null counts as set: the first case expects both "not absent" and "null", while the second,
    // with no key at all, expects neither.
    EXPECT_EQ(!job.field("Error").absent(), c.isSet) << c.input;
    EXPECT_EQ(job.field("Error").isNull(), c.isNull) << c.input;
    EXPECT_TRUE(job.field("NEpochs").absent()) << c.input;
    auto written = utils::MarshalJSON(job, FineTuningJob, "", true);
    ASSERT_TRUE(written) << c.input << ": " << written.error().Text();
    EXPECT_EQ(*written, c.written) << c.input;
  }
}

// Moves one field through value, null and absent, and checks the text after each step.
TEST_F(OptionalNullableTest, ElementNullThenAbsentAsWritten) {
  Value job = Value::MakeRecord(FineTuningJob);
  job.field("ID") = Value::Text("j1");
  // A copy taken before Error is touched; the last check compares against it.
  const Value untouched = job;

  job.field("Error") = ErrorRecord("c", "m");
  EXPECT_EQ(*utils::MarshalJSON(job, FineTuningJob, "", true), R"({"error":{"message":"m","code":"c"},"id":"j1"})");

  job.field("Error") = Value::Null();
  EXPECT_EQ(*utils::MarshalJSON(job, FineTuningJob, "", true), R"({"error":null,"id":"j1"})");

  // An empty Value makes the field absent again, so the key disappears, whereas Null kept it as
  // "error":null.
  job.field("Error") = Value();
  EXPECT_EQ(*utils::MarshalJSON(job, FineTuningJob, "", true), R"({"id":"j1"})");
  EXPECT_EQ(job, untouched);
}

// The zero of a pointer or of any is the absent Value, but a text, number, list, map or record has
// a present one, such as "" or 0.
TEST_F(OptionalNullableTest, ZeroValues) {
  struct Case {
    std::string_view type;
    Value zero;
  };
  const Case kCases[] = {
      {"string", Value::Text("")},
      {"int64", Value::Int(0)},
      {"float64", Value::Double(0)},
      {"bool", Value::Bool(false)},
      {"time", Value::Time(DateTime{})},
      {"date", Value::Date(DateTime{})},
      {"[]string", Value::MakeList()},
      {"map[string]any", Value::MakeMap()},
      {"any", Value()},
      {"*string", Value()},
      {"FineTuningError", Value::MakeRecord(FineTuningError)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ZeroOf(NullableTypeOf(c.type)), c.zero) << c.type;
  }
}

}  // namespace
}  // namespace vorn::sdk::optionalnullable

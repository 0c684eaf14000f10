// The three-state optional-nullable value: its queries in every state, the JSON reading and
// writing of the field and of the record that holds it, and recognition by field type.
#include "sdk/optionalnullable/optionalnullable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sdk/utils/codec.h"
#include "support/typeexpr.h"

namespace vorn::sdk::optionalnullable {

using ::vorn::sdk::utils::NullableOf;
using ::vorn::sdk::utils::kText;
using ::vorn::sdk::utils::kInt64;
namespace {

using namespace std::literals;
using utils::FieldDesc;
using utils::Kind;
using utils::TypeDesc;
using utils::Value;

// Message is declared before Code so that declaration order and key order differ.
extern const TypeDesc FineTuningError;
constexpr FieldDesc kErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Param"sv, NullableOf(kText), R"(json:"param,omitzero")"sv},
};
constexpr FieldDesc kJobFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Error"sv, NullableOf(FineTuningError), R"(json:"error,omitzero")"sv},
    {"NEpochs"sv, NullableOf(kInt64), R"(json:"n_epochs,omitzero")"sv},
};
// The error record has no JSON operations of its own; the job has.
constinit const TypeDesc FineTuningError = utils::Record("ontest"sv, "FineTuningError"sv, kErrorFields, 0);
constinit const TypeDesc FineTuningJob = utils::Record("ontest"sv, "FineTuningJob"sv, kJobFields);
constexpr const TypeDesc* kTypes[] = {&FineTuningError, &FineTuningJob};

const TypeDesc& TypeOf(std::string_view expr) {
  auto t = utils::ResolveTypeExpr(expr, "ontest");
  if (!t) {
    ADD_FAILURE() << t.error().Text();
    return utils::kAny;
  }
  return **t;
}

Value ErrorRecord(std::string code, std::optional<std::string> message = std::nullopt) {
  Value v = Value::MakeRecord(FineTuningError);
  v.field("Code") = Value::Text(std::move(code));
  if (message) v.field("Message") = Value::Text(std::move(*message));
  return v;
}

class OptionalNullableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { utils::RegisterTypesForTest(kTypes); }
};

TEST_F(OptionalNullableTest, QueriesInEachState) {
  const TypeDesc& type = TypeOf("nullable[FineTuningError]");
  const Value zero = Value::MakeRecord(FineTuningError);
  struct Case {
    const char* what;
    Value slot;
    bool isSet, isNull, holds;
    std::string json;
  };
  const Case kCases[] = {
      {"absent", Value(), false, false, false, "null"},
      {"null", Value::Null(), true, true, false, "null"},
      {"holding", ErrorRecord("invalid_file", "bad line"), true, false, true,
       R"({"message":"bad line","code":"invalid_file"})"},
  };
  for (const auto& c : kCases) {
    OptionalNullableView v(type, c.slot);
    EXPECT_EQ(&v.ElemType(), &FineTuningError) << c.what;
    EXPECT_EQ(v.IsSet(), c.isSet) << c.what;
    EXPECT_EQ(v.IsNull(), c.isNull) << c.what;

    auto [held, set] = v.Get();
    EXPECT_EQ(set, c.isSet) << c.what;
    EXPECT_EQ(held, c.holds ? &c.slot : nullptr) << c.what;

    auto [copy, zeroSet] = v.GetOrZero();
    EXPECT_EQ(zeroSet, c.isSet) << c.what;
    EXPECT_EQ(copy, c.holds ? c.slot : zero) << c.what;

    auto [untyped, untypedSet] = v.GetUntyped();
    EXPECT_EQ(untypedSet, c.isSet) << c.what;
    ASSERT_EQ(untyped.has_value(), c.holds) << c.what;
    if (untyped) {
      EXPECT_EQ(untyped->type, &FineTuningError) << c.what;
      EXPECT_EQ(untyped->value, c.slot) << c.what;
    }

    auto json = v.MarshalJSON();
    ASSERT_TRUE(json) << c.what << ": " << json.error().Text();
    EXPECT_EQ(*json, c.json) << c.what;
  }
}

TEST_F(OptionalNullableTest, MembersOfADecodedRecord) {
  const TypeDesc& errorType = *utils::Resolve(FineTuningJob).fields[1].type;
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
    Value job = Value::MakeRecord(FineTuningJob);
    auto r = utils::UnmarshalJSON(c.input, job, FineTuningJob, "", true, {});
    ASSERT_TRUE(r) << c.input << ": " << r.error().Text();
    OptionalNullableView error(errorType, job.field("Error"));
    EXPECT_EQ(error.IsSet(), c.isSet) << c.input;
    EXPECT_EQ(error.IsNull(), c.isNull) << c.input;
    EXPECT_FALSE(OptionalNullableView(TypeOf("nullable[int64]"), job.field("NEpochs")).IsSet()) << c.input;
    auto written = utils::MarshalJSON(job, FineTuningJob, "", true);
    ASSERT_TRUE(written) << c.input << ": " << written.error().Text();
    EXPECT_EQ(*written, c.written) << c.input;
  }
}

TEST_F(OptionalNullableTest, UnmarshalJSON) {
  enum class Start { Absent, Null, Five };
  struct Case {
    std::string_view type;
    Start start;
    std::string_view input;
    bool ok;
    Value want;  // the slot afterwards
  };
  const Case kCases[] = {
      {"nullable[int64]", Start::Five, R"("5")", false, Value::Int(5)},
      {"nullable[int64]", Start::Five, "null", true, Value::Null()},
      {"nullable[int64]", Start::Absent, "7", true, Value::Int(7)},
      {"nullable[int64]", Start::Absent, "9007199254740993", true, Value::Int(9007199254740993)},
      {"nullable[int64]", Start::Absent, "1.5", false, Value()},
      {"nullable[int64]", Start::Null, "{", false, Value::Null()},
      {"nullable[int64]", Start::Null, "", false, Value::Null()},
      {"nullable[string]", Start::Absent, R"("")", true, Value::Text("")},
      {"nullable[string]", Start::Absent, "abc", false, Value()},
      {"nullable[string]", Start::Five, R"("x")", true, Value::Text("x")},
      {"nullable[[]string]", Start::Absent, R"(["a","b"])", true,
       Value::MakeList({Value::Text("a"), Value::Text("b")})},
      {"nullable[[]string]", Start::Absent, R"({"a":1})", false, Value()},
      {"nullable[map[string]string]", Start::Null, R"({"b":"2","a":"1"})", true,
       Value::MakeMap({{"a", Value::Text("1")}, {"b", Value::Text("2")}})},
      {"nullable[FineTuningError]", Start::Absent, R"({"code":"c"})", true, ErrorRecord("c")},
      {"nullable[FineTuningError]", Start::Absent, R"({"CODE":"c","other":1})", true, ErrorRecord("c")},
      {"nullable[FineTuningError]", Start::Null, R"(["c"])", false, Value::Null()},
  };
  for (const auto& c : kCases) {
    Value slot = c.start == Start::Absent ? Value() : c.start == Start::Null ? Value::Null() : Value::Int(5);
    OptionalNullable v(TypeOf(c.type), slot);
    auto r = v.UnmarshalJSON(c.input);
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.type << " " << c.input;
    if (!c.ok) {
      EXPECT_FALSE(r.error().Text().empty()) << c.type << " " << c.input;
    }
    EXPECT_EQ(slot, c.want) << c.type << " " << c.input;
  }
}

TEST_F(OptionalNullableTest, ElementJSONRoundTrip) {
  struct Case {
    std::string_view type;
    std::string_view json;
  };
  const Case kCases[] = {
      {"nullable[string]", R"("a\u003cb")"},
      {"nullable[int64]", "-9007199254740993"},
      {"nullable[float64]", "0.25"},
      {"nullable[bool]", "false"},
      {"nullable[map[string]string]", R"({"a":"1","b":"2"})"},
      {"nullable[[]float64]", "[1,2.5]"},
      {"nullable[time]", R"("2024-01-15T10:30:00.12Z")"},
      {"nullable[any]", R"({"k":[1,"x",true]})"},
  };
  for (const auto& c : kCases) {
    Value slot;
    OptionalNullable v(TypeOf(c.type), slot);
    auto r = v.UnmarshalJSON(c.json);
    ASSERT_TRUE(r) << c.type << ": " << r.error().Text();
    EXPECT_TRUE(v.IsSet()) << c.type;
    EXPECT_FALSE(v.IsNull()) << c.type;
    auto json = v.MarshalJSON();
    ASSERT_TRUE(json) << c.type << ": " << json.error().Text();
    EXPECT_EQ(*json, c.json) << c.type;
  }
}

TEST_F(OptionalNullableTest, MarshalErrorOfTheElement) {
  Value slot = Value::Double(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(OptionalNullableView(TypeOf("nullable[float64]"), slot).MarshalJSON());
}

TEST_F(OptionalNullableTest, SetNoneThenUnset) {
  Value job = Value::MakeRecord(FineTuningJob);
  job.field("ID") = Value::Text("j1");
  const Value untouched = job;
  OptionalNullable error(TypeOf("nullable[FineTuningError]"), job.field("Error"));

  error.Set(ErrorRecord("c", "m"));
  EXPECT_FALSE(error.IsNull());
  EXPECT_EQ(*utils::MarshalJSON(job, FineTuningJob, "", true), R"({"error":{"message":"m","code":"c"},"id":"j1"})");

  error.Set(std::nullopt);
  EXPECT_TRUE(error.IsSet());
  EXPECT_TRUE(error.IsNull());
  EXPECT_EQ(*utils::MarshalJSON(job, FineTuningJob, "", true), R"({"error":null,"id":"j1"})");

  error.Unset();
  EXPECT_FALSE(error.IsSet());
  EXPECT_EQ(*utils::MarshalJSON(job, FineTuningJob, "", true), R"({"id":"j1"})");
  EXPECT_EQ(job, untouched);
}

TEST_F(OptionalNullableTest, SetWithAnAbsentElementIsNull) {
  Value slot = Value::MakeList({Value::Text("a")});
  OptionalNullable v(TypeOf("nullable[[]string]"), slot);
  v.Set(Value());
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(*v.MarshalJSON(), "null");
}

TEST_F(OptionalNullableTest, CopiesAreIndependent) {
  const TypeDesc& type = TypeOf("nullable[int64]");
  Value original = Value::Int(5);
  Value copy = original;
  OptionalNullable(type, original).Set(std::nullopt);
  EXPECT_TRUE(OptionalNullableView(type, original).IsNull());
  auto [held, set] = OptionalNullableView(type, copy).Get();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(set);
  EXPECT_EQ(*held, Value::Int(5));
}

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
    EXPECT_EQ(ZeroOf(TypeOf(c.type)), c.zero) << c.type;
    Value absent;
    auto [zero, set] = OptionalNullableView(TypeOf("nullable[" + std::string(c.type) + "]"), absent).GetOrZero();
    EXPECT_FALSE(set) << c.type;
    EXPECT_EQ(zero, c.zero) << c.type;
  }
}

TEST_F(OptionalNullableTest, AsOptionalNullable) {
  struct Case {
    std::string_view type;
    bool want;
  };
  const Case kCases[] = {
      {"nullable[string]", true},
      {"nullable[[]string]", true},
      {"nullable[FineTuningError]", true},
      {"string", false},
      {"*string", false},
      {"[]string", false},
      {"any", false},
      {"FineTuningError", false},
  };
  const Value slot = Value::Text("v");
  for (const auto& c : kCases) {
    auto view = AsOptionalNullable(TypeOf(c.type), slot);
    EXPECT_EQ(view.has_value(), c.want) << c.type;
  }

  // Through the field descriptors and the type-erased interface.
  const utils::ResolvedField& field = utils::Resolve(FineTuningJob).fields[2];
  const Value epochs = Value::Int(3);
  auto view = AsOptionalNullable(field, epochs);
  ASSERT_TRUE(view);
  const OptionalNullableInterface& erased = *view;
  auto [untyped, set] = erased.GetUntyped();
  EXPECT_TRUE(set);
  ASSERT_TRUE(untyped);
  EXPECT_EQ(untyped->type, &utils::kInt64);
  EXPECT_EQ(untyped->value, Value::Int(3));
  EXPECT_FALSE(AsOptionalNullable(utils::Resolve(FineTuningJob).fields[0], epochs));
}

TEST_F(OptionalNullableTest, UntypedAnyElementIsNotWrappedAgain) {
  const Value held = Value::MakeMap({{"k", Value::Double(1)}});
  auto [untyped, set] = OptionalNullableView(TypeOf("nullable[any]"), held).GetUntyped();
  ASSERT_TRUE(untyped);
  EXPECT_EQ(untyped->type, &utils::kAny);
  EXPECT_EQ(untyped->value, held);
}

}  // namespace
}  // namespace vorn::sdk::optionalnullable

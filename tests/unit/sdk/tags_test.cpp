// Field-tag parsing, scalar texts, presence tests and the media-type, status and placeholder
// helpers of the call sequence.
#include "sdk/utils/tags.h"

#include <gtest/gtest.h>

#include "base/timeval.h"
#include "support/tag_equal.h"
#include "support/typeexpr.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

constexpr FieldDesc kTagsGlobalsFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(kText), ""sv},
    {"Model"sv, kText, ""sv},
};
constexpr FieldDesc kRequestFields[] = {
    {"Limit"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=limit")"sv},
    {"Order"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=order")"sv},
    {"Model"sv, kText, R"(queryParam:"style=form,explode=true,name=model")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
};
constinit const TypeDesc TagsGlobals = Record("tagstest"sv, "Globals"sv, kTagsGlobalsFields);
constinit const TypeDesc TagsListRequest = Record("tagstest"sv, "ListRequest"sv, kRequestFields);
constexpr const TypeDesc* kTagTypes[] = {&TagsGlobals, &TagsListRequest};

const TypeDesc& TagTypeOf(std::string_view expr) {
  auto t = ResolveTypeExpr(expr, "tagstest");
  if (!t) {
    ADD_FAILURE() << t.error().Text();
    return kAny;
  }
  return **t;
}

class TagsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTypesForTest(kTagTypes); }
};

TEST_F(TagsTest, ParseStructTag) {
  struct Case {
    std::string_view tag;
    std::optional<OptionMap> want;
  };
  const Case kCases[] = {
      {R"(pathParam:"style=simple,explode=false,name=agent_id")",
       OptionMap{{"style", "simple"}, {"explode", "false"}, {"name", "agent_id"}}},
      {R"(pathParam:"inline")", OptionMap{{"inline", "true"}}},
      // Two equals signs in one item: the item is dropped, its neighbours are kept.
      {R"(pathParam:"name=a=b,style=simple")", OptionMap{{"style", "simple"}}},
      {R"(pathParam:"name=a,name=b")", OptionMap{{"name", "b"}}},
      {R"(pathParam:"name=")", OptionMap{{"name", ""}}},
      {R"(pathParam:"")", std::nullopt},
      {R"(queryParam:"inline")", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parseStructTag("pathParam", c.tag), c.want) << c.tag;
  }
}

TEST_F(TagsTest, ParseParamTag) {
  struct Case {
    std::string_view key;
    std::string_view name;
    std::string_view tag;
    std::optional<paramTag> want;
  };
  const Case kCases[] = {
      {"queryParam", "AgentID", R"(union:"member" queryParam:"inline")", paramTag{"form", true, "agentid", "", true}},
      {"pathParam", "AgentID", R"(pathParam:"style=simple,explode=false,name=agent_id")",
       paramTag{"simple", false, "agent_id", "", false}},
      {"pathParam", "AgentID", R"(pathParam:"style=simple,explode=false")",
       paramTag{"simple", false, "agentid", "", false}},
      {"queryParam", "Filter", R"(queryParam:"style=form,name=a=b")", paramTag{"form", true, "filter", "", false}},
      {"queryParam", "Tags", R"(queryParam:"explode=TRUE")", paramTag{"form", false, "tags", "", false}},
      {"queryParam", "Tags", R"(queryParam:"explode=1")", paramTag{"form", false, "tags", "", false}},
      {"pathParam", "Tags", R"(pathParam:"explode")", paramTag{"simple", true, "tags", "", false}},
      {"queryParam", "Tags", R"(queryParam:"inline=yes,serialization=json,style=deepObject")",
       paramTag{"deepObject", true, "tags", "json", false}},
      {"header", "XOnBehalfOf", R"(header:"style=simple,explode=false,name=X-On-Behalf-Of")",
       paramTag{"simple", false, "X-On-Behalf-Of", "", false}},
      {"header", "XOnBehalfOf", R"(queryParam:"name=x")", std::nullopt},
      {"header", "XOnBehalfOf", R"(header:"")", std::nullopt},
  };
  for (const auto& c : kCases) {
    bool query = c.key == "queryParam";
    EXPECT_EQ(parseParamTag(c.key, c.name, c.tag, query ? "form" : "simple", query), c.want) << c.tag;
  }
  // The descriptor overload reads the declared name and tag of the row.
  const ResolvedField& model = Resolve(TagsListRequest).fields[2];
  EXPECT_EQ(parseParamTag("queryParam", model, "form", true), (paramTag{"form", true, "model", "", false}));
  EXPECT_EQ(parseParamTag("queryParam", Resolve(TagsGlobals).fields[1], "form", true), std::nullopt);
}

TEST_F(TagsTest, BodyAndSecurityTags) {
  EXPECT_EQ(getRequestTag(R"(request:"mediaType=application/json")"), requestTag{"application/json"});
  EXPECT_EQ(getRequestTag(R"(request:"mediaType")"), requestTag{"true"});
  EXPECT_EQ(getRequestTag(R"(request:"other=x")"), requestTag{"application/octet-stream"});
  EXPECT_EQ(getRequestTag(R"(json:"body")"), std::nullopt);

  struct MultipartCase {
    std::string_view tag;
    multipartFormTag want;
  };
  const MultipartCase kMultipart[] = {
      {R"(multipartForm:"file")", {true, false, false, ""}},
      {R"(multipartForm:"content")", {false, true, false, ""}},
      {R"(multipartForm:"name=purpose")", {false, false, false, "purpose"}},
      {R"(multipartForm:"json,file=false")", {false, false, true, ""}},
      {R"(json:"x")", {false, false, false, ""}},
  };
  for (const auto& c : kMultipart) EXPECT_EQ(parseMultipartFormTag(c.tag), c.want) << c.tag;

  struct FormCase {
    std::string_view tag;
    formTag want;
  };
  const FormCase kForm[] = {
      {"", {"", false, "form", true}},
      {R"(form:"name=grant_type")", {"grant_type", false, "form", true}},
      {R"(form:"name=scope,json,style=pipeDelimited,explode=false")", {"scope", true, "pipeDelimited", false}},
      {R"(form:"explode=True")", {"", false, "form", false}},
  };
  for (const auto& c : kForm) EXPECT_EQ(parseFormTag(c.tag), c.want) << c.tag;

  struct SecurityCase {
    std::string_view tag;
    std::optional<securityTag> want;
  };
  const SecurityCase kSecurity[] = {
      {R"(security:"scheme,type=http,subtype=bearer,name=Authorization")",
       securityTag{false, true, false, "Authorization", "http", "bearer", ""}},
      {R"(security:"option")", securityTag{true, false, false, "", "", "", ""}},
      {R"(security:"composite,env=VORN_API_KEY,name=a=b")",
       securityTag{false, false, true, "", "", "", "VORN_API_KEY"}},
      {R"(security:"")", std::nullopt},
      {R"(json:"x")", std::nullopt},
  };
  for (const auto& c : kSecurity) EXPECT_EQ(parseSecurityTag(c.tag), c.want) << c.tag;
}

TEST_F(TagsTest, ConstAndDefaultTags) {
  struct Case {
    std::string_view tag;
    std::optional<std::string> constText;
    std::optional<std::string> defaultText;
  };
  const Case kCases[] = {
      {R"(const:"list" json:"object")", "list", std::nullopt},
      {R"(json:"limit" default:"100")", std::nullopt, "100"},
      {R"(const:"" default:"")", std::nullopt, std::nullopt},
      {R"(default:"a \"b\"")", std::nullopt, "a \"b\""},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parseConstTag(c.tag), c.constText) << c.tag;
    EXPECT_EQ(parseDefaultTag(c.tag), c.defaultText) << c.tag;
  }
}

TEST_F(TagsTest, ValToString) {
  const DateTime base = FromCivil(2024, 1, 15, 10, 30, 0, 0, 0);
  struct Case {
    Value value;
    std::string want;
  };
  const Case kCases[] = {
      {Value::Time(base), "2024-01-15T10:30:00Z"},
      {Value::Time(FromCivil(2024, 1, 15, 10, 30, 0, 120000000, 0)), "2024-01-15T10:30:00.12Z"},
      {Value::Time(FromCivil(2024, 1, 15, 10, 30, 0, 1, 0)), "2024-01-15T10:30:00.000000001Z"},
      {Value::Time(FromCivil(2024, 1, 15, 10, 30, 0, 0, 2 * 3600)), "2024-01-15T10:30:00+02:00"},
      {Value::Time(FromCivil(2024, 1, 15, 10, 30, 0, 0, -(5 * 3600 + 30 * 60))), "2024-01-15T10:30:00-05:30"},
      {Value::Double(1000000), "1e+06"},
      {Value::Double(100000), "100000"},
      {Value::Double(0.00001), "1e-05"},
      {Value::Double(0.0001), "0.0001"},
      {Value::Double(0.25), "0.25"},
      {Value::Double(1234567), "1.234567e+06"},
      {Value::Double(-1.5), "-1.5"},
      {Value::Int(-42), "-42"},
      {Value::Int(0), "0"},
      {Value::Bool(true), "true"},
      {Value::Bool(false), "false"},
      {Value::BigInt("-123456789012345678901234567890"), "-123456789012345678901234567890"},
      {Value::Text("a b&c"), "a b&c"},
      {Value::Text(""), ""},
      {Value::Date(FromCivil(2024, 2, 29, 0, 0, 0, 0, 0)), "2024-02-29"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(valToString(c.value), c.want) << c.want;
  }
}

// A list item decoded from null is unset: a query or form value writes it as its type's zero text, never as nil.
TEST_F(TagsTest, UnsetValueTextByType) {
  struct Case {
    std::string_view type;
    std::string_view want;
  };
  const Case kCases[] = {
      {"string", ""}, {"int64", "0"}, {"float64", "0"}, {"bool", "false"}, {"*string", "<nil>"}, {"any", "<nil>"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(valToString(TagTypeOf(c.type), Value()), c.want) << c.type;
  }
  EXPECT_EQ(valToString(TagTypeOf("string"), Value::Text("x")), "x");
}

TEST_F(TagsTest, Nil) {
  struct Case {
    std::string_view type;
    Value value;
    bool nil;
  };
  const Case kCases[] = {
      {"[]string", Value::MakeList(), false},
      {"[]string", Value(), true},
      {"[]string", Value::MakeList({Value::Text("a")}), false},
      {"map[string]string", Value(), true},
      {"map[string]string", Value::MakeMap(), false},
      {"map[string]string", Value::MakeMap({{"k", Value::Text("v")}}), false},
      {"string", Value::Text(""), false},
      {"string", Value(), false},  // a plain text slot is never absent: it reads as ""
      {"int64", Value::Int(0), false},
      {"*string", Value(), true},
      {"*string", Value::Text(""), false},
      {"any", Value(), true},
      {"any", Value::Null(), true},
      {"any", Value::Double(0), false},
      {"nullable[string]", Value(), true},
      {"nullable[string]", Value::Null(), false},
      {"nullable[[]string]", Value::MakeList(), false},
  };
  for (const auto& c : kCases) {
    const TypeDesc& t = TagTypeOf(c.type);
    EXPECT_EQ(isNil(t, c.value), c.nil) << c.type << " " << valToString(c.value);
  }
}

TEST_F(TagsTest, PopulateFromGlobals) {
  const ResolvedType& request = Resolve(TagsListRequest);
  const ResolvedField& limit = request.fields[0];
  const ResolvedField& order = request.fields[1];
  const ResolvedField& model = request.fields[2];
  const ResolvedField& cursor = request.fields[3];
  Value globals = Value::MakeRecord(TagsGlobals);
  globals.field("Limit") = Value::Int(50);
  globals.field("Order") = Value::Text("asc");
  const Value own = Value::Int(7);
  const Value absent;
  const Value text = Value::Text("m");

  struct Case {
    const char* what;
    const ResolvedField* field;
    const Value* value;
    const Value* globals;
    const Value* want;
    bool flag;
  };
  const Case kCases[] = {
      {"no globals record", &limit, &absent, nullptr, &absent, false},
      {"no globals record, own value", &limit, &own, nullptr, &own, false},
      {"present optional keeps its value", &limit, &own, &globals, &own, true},
      {"absent optional takes the tagged global", &limit, &absent, &globals, &globals.field("Limit"), true},
      {"global without a tag of the key", &order, &absent, &globals, &absent, false},
      {"not optional", &model, &text, &globals, &text, true},
      {"no global of that name", &cursor, &absent, &globals, &absent, false},
  };
  for (const auto& c : kCases) {
    GlobalsLookup got = populateFromGlobals(*c.field, *c.value, "queryParam", c.globals);
    EXPECT_EQ(got.value, c.want) << c.what;
    EXPECT_EQ(got.fromGlobals, c.flag) << c.what;
  }
}

TEST_F(TagsTest, MatchContentType) {
  struct Case {
    std::string_view contentType;
    std::string_view pattern;
    bool want;
  };
  const Case kCases[] = {
      {"", "application/octet-stream", true},
      {"", "application/*", true},
      {"", "*/octet-stream", true},
      {"", "*", true},
      {"", "*/*", true},
      {"", "application/json", false},
      {"application/json; charset=utf-8", "application/json", true},
      {"application/json;charset=\"utf-8\"", "application/json", true},
      {"application/json;", "application/json", true},
      {"Application/JSON", "application/json", true},
      {"application/json", "Application/JSON", false},
      {"text/event-stream", "text/*", true},
      {"text/event-stream", "*/event-stream", true},
      {"text/event-stream", "application/*", false},
      {"text/event-stream", "*/json", false},
      {"text/event-stream", "text/plain", false},
      // Malformed parameter lists: only the byte-equal pattern and the wildcards match.
      {"application/json; charset", "application/json; charset", true},
      {"application/json; charset", "*", true},
      {"application/json; charset", "*/*", true},
      {"application/json; charset", "application/json", false},
      {"application/json; charset", "application/*", false},
      {"application/json; charset=\"utf-8", "application/json", false},
      {"application/json; =utf-8", "application/json", false},
      {"application/json; a=1; a=2", "application/json", false},
      {"application/json x", "application/json", false},
      {"application/json/x", "application/json", false},
      // A bare type parses but has no subtype to widen.
      {"APPLICATION", "application", true},
      {"application", "application/*", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MatchContentType(c.contentType, c.pattern), c.want) << c.contentType << " vs " << c.pattern;
  }
}

TEST_F(TagsTest, ParseMediaTypeParameters) {
  auto parsed = ParseMediaType(R"(Multipart/Form-Data; Boundary="a \"b\" c";  charset=UTF-8)");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->type, "multipart/form-data");
  EXPECT_EQ(parsed->params, (std::map<std::string, std::string>{{"boundary", "a \"b\" c"}, {"charset", "UTF-8"}}));
  EXPECT_FALSE(ParseMediaType(""));
  EXPECT_FALSE(ParseMediaType("/json"));
  EXPECT_FALSE(ParseMediaType("text/"));
  // Space, tab, CR and LF around the parts are linear white space; \v and \f are not.
  auto spaced = ParseMediaType(" text/plain \t;\r\n a=b");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->type, "text/plain");
  EXPECT_EQ(spaced->params, (std::map<std::string, std::string>{{"a", "b"}}));
  EXPECT_FALSE(ParseMediaType("text/plain\v"));
  EXPECT_FALSE(ParseMediaType("\ftext/plain"));
}

TEST_F(TagsTest, MatchStatusCodes) {
  struct Case {
    std::vector<std::string_view> patterns;
    int status;
    bool want;
  };
  const std::vector<std::string_view> errors = {"4XX", "5XX"};
  const Case kCases[] = {
      {errors, 400, true},   {errors, 404, true},   {errors, 499, true},   {errors, 500, true},  {errors, 599, true},
      {errors, 200, false},  {errors, 302, false},  {errors, 399, false},  {errors, 600, false}, {{"404"}, 404, true},
      {{"404"}, 405, false}, {{"404"}, 400, false}, {{"2XX"}, 204, true},  {{"XX"}, 200, false}, {{"4"}, 404, false},
      {{"4"}, 4, true},      {{}, 200, false},      {{"+200"}, 200, true}, {{"20x"}, 299, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MatchStatusCodes(std::span<const std::string_view>(c.patterns), c.status), c.want)
        << (c.patterns.empty() ? "" : c.patterns[0]) << " " << c.status;
  }
}

TEST_F(TagsTest, Contains) {
  constexpr std::string_view kOptions[] = {"timeout", "skipDeserialization"};
  EXPECT_TRUE(Contains(kOptions, "timeout"));
  EXPECT_FALSE(Contains(kOptions, "Timeout"));
  EXPECT_FALSE(Contains(std::span<const std::string_view>(), ""));
}

TEST_F(TagsTest, ReplaceParameters) {
  const ParameterMap values = {{"agent_id", "a1"}, {"", "blank"}, {"a{b", "nested"}};
  const ParameterMap other = {{"x", "1"}};
  const ParameterMap kEmpty;
  struct Case {
    std::string_view text;
    const ParameterMap* values;
    std::string want;
  };
  const Case kCases[] = {
      {"/api/v1/agents/{agent_id}", &values, "/api/v1/agents/a1"},
      {"/api/v1/agents/{agent_id}/runs/{run_id}", &values, "/api/v1/agents/a1/runs/"},
      {"/api/v1/agents/{agent_id}", &other, "/api/v1/agents/"},
      {"/api/v1/agents/{agent_id}", nullptr, "/api/v1/agents/{agent_id}"},
      {"/api/v1/agents/{agent_id}", &kEmpty, "/api/v1/agents/{agent_id}"},
      {"{agent_id}{agent_id}", &values, "a1a1"},
      {"{}", &values, "blank"},
      {"{a{b}", &values, "nested"},
      {"{agent\n_id}/{agent_id}", &values, "{agent\n_id}/a1"},
      {"{agent_id", &values, "{agent_id"},
      {"agent_id}", &values, "agent_id}"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ReplaceParameters(c.text, c.values), c.want) << c.text;
  }
}

TEST_F(TagsTest, SerializationMethods) {
  struct Case {
    std::string_view method;
    std::optional<std::string_view> want;
  };
  const Case kCases[] = {
      {"json", "application/json"},
      {"form", "application/x-www-form-urlencoded"},
      {"multipart", "multipart/form-data"},
      {"raw", "application/octet-stream"},
      {"string", "text/plain"},
      {"JSON", std::nullopt},
      {"xml", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(SerializationMethodMediaType(c.method), c.want) << c.method;
}

TEST_F(TagsTest, MediaTypeFamilies) {
  struct Case {
    std::string_view mediaType;
    bool json, multipart, form;
  };
  const Case kCases[] = {
      {"application/json", true, false, false},
      {"text/json", true, false, false},
      {"application/jsonl", true, false, false},
      {"application/vnd.api+json", true, false, false},
      {"application/problem+json; charset=utf-8", true, false, false},
      {"application/a+b+json", true, false, false},
      {"application/+json", false, false, false},
      {"application/a++json", false, false, false},
      {"application/foojson", false, false, false},
      {"application/xml", false, false, false},
      {"Application/JSON", true, false, false},
      {"TEXT/Json", true, false, false},
      {"application/Problem+JSON", true, false, false},
      {"application/x-ndjson", false, false, false},
      {"text/plain", false, false, false},
      {"", false, false, false},
      {"image/json", false, false, false},
      {" application/json", false, false, false},
      {"multipart/form-data", false, true, false},
      {"multipart/", false, true, false},
      {"multipart", false, false, false},
      {"Multipart/form-data", false, false, false},
      {"application/x-www-form-urlencoded", false, false, true},
      {"application/x-www-form-urlencoded; charset=utf-8", false, false, true},
      {"application/x-www-form", false, false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsJSONMediaType(c.mediaType), c.json) << c.mediaType;
    EXPECT_EQ(IsMultipartMediaType(c.mediaType), c.multipart) << c.mediaType;
    EXPECT_EQ(IsFormMediaType(c.mediaType), c.form) << c.mediaType;
  }
}

}  // namespace
}  // namespace vorn::sdk::utils

namespace vorn::sdk::utils::tagcheck {
namespace {

// The table check runs at compile time: each case is decided by the compiler, so a wrong verdict fails the build.
struct TagCase {
  std::string_view tag;
  Problem problem;
};
constexpr TagCase kTagCases[] = {
    {"", Problem::None},
    {R"(json:"object")", Problem::None},
    {R"(const:"list" json:"object")", Problem::None},
    {R"(json:"tools,omitzero")", Problem::None},
    {R"(json:"-")", Problem::None},
    {R"(default:"20" queryParam:"style=form,explode=true,name=limit")", Problem::None},
    {R"(pathParam:"style=simple,explode=false,name=agent_id")", Problem::None},
    {R"(queryParam:"inline")", Problem::None},
    {R"(request:"mediaType=multipart/form-data")", Problem::None},
    {R"(multipartForm:"file" json:"file")", Problem::None},
    {R"(multipartForm:"name=purpose")", Problem::None},
    {R"(security:"scheme,type=http,subtype=bearer,name=Authorization")", Problem::None},
    {R"(default:"a \"quoted\" text")", Problem::None},
    {R"(jsn:"tools")", Problem::UnknownKey},
    {R"(json:"tools,omitzer")", Problem::UnknownOption},
    {R"(json:"tools,omitzero,string")", Problem::UnknownOption},
    {R"(queryParam:"style=form,explod=true")", Problem::UnknownOption},
    {R"(queryParam:"name=a=b")", Problem::MalformedOption},
    {R"(queryParam:"name")", Problem::MalformedOption},
    {R"(queryParam:"explode=yes")", Problem::MalformedOption},
    {R"(union:"members")", Problem::UnknownOption},
    {R"(json:tools)", Problem::MalformedEntry},
    {R"(json:"tools)", Problem::MalformedEntry},
    {R"(json:"a"  const:"b")", Problem::MalformedEntry},
    {R"(json:"a"const:"b")", Problem::MalformedEntry},
    {R"(json:"a" json:"b")", Problem::MalformedEntry},
    {R"(:"a")", Problem::MalformedEntry},
};
consteval bool AllTagCasesHold() {
  for (const TagCase& c : kTagCases) {
    if (Find(c.tag) != c.problem) return false;
  }
  return true;
}
static_assert(AllTagCasesHold());

}  // namespace
}  // namespace vorn::sdk::utils::tagcheck

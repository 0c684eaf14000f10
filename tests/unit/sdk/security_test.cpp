// The security writer: which field of a security record wins, where each scheme puts its
// credential, bearer prefixing, basic credentials, query rewriting and refused header values.
#include "sdk/utils/security.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/gofmt.h"
#include "sdk/utils/params.h"
#include "support/typeexpr.h"

namespace vorn::sdk::utils {
namespace {

using namespace std::literals;

constexpr std::string_view kSecurityPkg = "securitytest"sv;

constexpr FieldDesc kSecurityRecordFields[] = {
    {"BearerAuth"sv, Ptr(kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
};
constinit const TypeDesc SecurityRecord = Record(kSecurityPkg, "Security"sv, kSecurityRecordFields);

constexpr FieldDesc kAnalyticsFields[] = {
    {"AnalyticsCaptureKey"sv, kText, R"(security:"scheme,type=apiKey,subtype=header,name=X-Analytics-Key")"sv},
};
constinit const TypeDesc AnalyticsSecurity = Record(kSecurityPkg, "AnalyticsSecurity"sv, kAnalyticsFields);

constexpr FieldDesc kOrgFields[] = {
    {"BearerAuth"sv, Ptr(kText), R"(security:"scheme,type=http,subtype=bearer,name=Authorization")"sv},
    {"SessionCookie"sv, Ptr(kText),
     R"(security:"scheme,type=apiKey,subtype=cookie,name=__Secure-vorn-auth-v2.session_token")"sv},
};
constinit const TypeDesc OrgSecurity = Record(kSecurityPkg, "OrgSecurity"sv, kOrgFields);

constexpr FieldDesc kQueryKeyFields[] = {
    {"Key"sv, kText, R"(security:"scheme,type=apiKey,subtype=query,name=api_key")"sv},
};
constinit const TypeDesc QueryKeySecurity = Record(kSecurityPkg, "QueryKeySecurity"sv, kQueryKeyFields);

constexpr FieldDesc kBasicFields[] = {
    {"Username"sv, kText, R"(security:"name=username")"sv},
    {"Password"sv, Ptr(kText), R"(security:"name=password")"sv},
};
constinit const TypeDesc BasicParts = Record(kSecurityPkg, "BasicParts"sv, kBasicFields);
constexpr FieldDesc kBasicSecurityFields[] = {
    {"Basic"sv, Ptr(BasicParts), R"(security:"scheme,type=http,subtype=basic,name=Authorization")"sv},
};
constinit const TypeDesc BasicSecurity = Record(kSecurityPkg, "BasicSecurity"sv, kBasicSecurityFields);

constexpr const TypeDesc* kSecurityTypes[] = {&SecurityRecord,   &AnalyticsSecurity, &OrgSecurity,
                                              &QueryKeySecurity, &BasicParts,        &BasicSecurity};

using Fields = std::vector<std::pair<std::string, std::vector<std::string>>>;

class SecurityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTypesForTest(kSecurityTypes); }
  const http::Context ctx_ = http::Context::Background();
};

TEST_F(SecurityTest, PrefixBearer) {
  struct Case {
    std::string_view in;
    std::string want;
  };
  const Case kCases[] = {
      {"tok", "Bearer tok"},       {"Bearer tok", "Bearer tok"}, {"bEARER tok", "bEARER tok"},
      {"Bearer", "Bearer Bearer"}, {"bearer ", "bearer "},       {"", "Bearer "},
  };
  for (const auto& c : kCases) EXPECT_EQ(prefixBearer(c.in), c.want) << c.in;
}

TEST_F(SecurityTest, PopulateSecurity) {
  struct Case {
    std::string_view name;
    const TypeDesc* type;
    std::function<void(Value&)> set;
    std::vector<std::string_view> fields;
    std::string url;
    Fields wantHeaders;
    std::string wantURL;
  };
  const Case kCases[] = {
      {"bearer absent: nothing, query kept",
       &SecurityRecord,
       [](Value&) {},
       {"BearerAuth"},
       "https://h/a?b=2&a=1",
       {},
       "https://h/a?a=1&b=2"},
      {"bearer prefixed",
       &SecurityRecord,
       [](Value& v) { v.field("BearerAuth") = Value::Text("tok"); },
       {"BearerAuth"},
       "https://h/a",
       {{"Authorization", {"Bearer tok"}}},
       "https://h/a"},
      {"bearer kept",
       &SecurityRecord,
       [](Value& v) { v.field("BearerAuth") = Value::Text("bearer tok"); },
       {},
       "https://h/a",
       {{"Authorization", {"bearer tok"}}},
       "https://h/a"},
      {"api key header with empty value",
       &AnalyticsSecurity,
       [](Value&) {},
       {},
       "https://h/a",
       {{"X-Analytics-Key", {""}}},
       "https://h/a"},
      {"both set: bearer only",
       &OrgSecurity,
       [](Value& v) {
         v.field("BearerAuth") = Value::Text("t");
         v.field("SessionCookie") = Value::Text("c");
       },
       {},
       "https://h/a",
       {{"Authorization", {"Bearer t"}}},
       "https://h/a"},
      {"cookie only",
       &OrgSecurity,
       [](Value& v) { v.field("SessionCookie") = Value::Text("c1"); },
       {},
       "https://h/a",
       {{"Cookie", {"__Secure-vorn-auth-v2.session_token=c1"}}},
       "https://h/a"},
      {"neither", &OrgSecurity, [](Value&) {}, {}, "https://h/a", {}, "https://h/a"},
      {"named field list picks the cookie",
       &OrgSecurity,
       [](Value& v) {
         v.field("BearerAuth") = Value::Text("t");
         v.field("SessionCookie") = Value::Text("c");
       },
       {"Missing", "SessionCookie"},
       "https://h/a",
       {{"Cookie", {"__Secure-vorn-auth-v2.session_token=c"}}},
       "https://h/a"},
      {"api key in the query, sorted with what is there",
       &QueryKeySecurity,
       [](Value& v) { v.field("Key") = Value::Text("k 1"); },
       {},
       "https://h/a?z=1&b=x+y",
       {},
       "https://h/a?api_key=k+1&b=x+y&z=1"},
      {"undecodable server query is kept",
       &QueryKeySecurity,
       [](Value& v) { v.field("Key") = Value::Text("k"); },
       {},
       "https://h/a?x=%zz",
       {},
       "https://h/a?x=%zz&api_key=k"},
      {"basic credentials",
       &BasicSecurity,
       [](Value& v) {
         Value parts = Value::MakeRecord(BasicParts);
         parts.field("Username") = Value::Text("user");
         parts.field("Password") = Value::Text("pass");
         v.field("Basic") = parts;
       },
       {},
       "https://h/a",
       {{"Authorization", {"Basic dXNlcjpwYXNz"}}},
       "https://h/a"},
  };
  for (const auto& c : kCases) {
    Value v = Value::MakeRecord(*c.type);
    c.set(v);
    http::Request req;
    req.url = c.url;
    auto result = PopulateSecurity(ctx_, req, AsSecuritySource(*c.type, v), c.fields);
    ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().Text();
    EXPECT_EQ(req.header.Fields(), c.wantHeaders) << c.name;
    EXPECT_EQ(req.url, c.wantURL) << c.name;
  }
}

TEST_F(SecurityTest, SourceErrorsAndNoSource) {
  http::Request req;
  req.url = "https://h/a?b=1&a=2";
  ASSERT_TRUE(PopulateSecurity(ctx_, req, SecuritySource{}).has_value());
  EXPECT_EQ(req.url, "https://h/a?b=1&a=2");

  Error boom = NewError("no credential");
  SecuritySource failing{&SecurityRecord, [&](const http::Context&) -> Result<Value> { return Fail(boom); }};
  auto result = PopulateSecurity(ctx_, req, failing);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), boom);
  EXPECT_EQ(req.url, "https://h/a?b=1&a=2");

  // An optional record that is not set writes nothing and leaves the query as it was.
  const TypeDesc* optional = *ResolveTypeExpr("*Security", kSecurityPkg);
  ASSERT_TRUE(PopulateSecurity(ctx_, req, AsSecuritySource(*optional, Value())).has_value());
  EXPECT_EQ(req.url, "https://h/a?b=1&a=2");
  EXPECT_TRUE(req.header.empty());
}

TEST_F(SecurityTest, RefusesLineBreaksInCredentials) {
  for (std::string_view bad : {"t\r\nX-Evil: 1"sv, "t\n"sv, "t\0"sv}) {
    Value v = Value::MakeRecord(SecurityRecord);
    v.field("BearerAuth") = Value::Text(std::string(bad));
    http::Request req;
    auto result = PopulateSecurity(ctx_, req, AsSecuritySource(SecurityRecord, v));
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(FindAs<HeaderValueError>(result.error()), nullptr);
    EXPECT_TRUE(req.header.empty());
  }
}

}  // namespace
}  // namespace vorn::sdk::utils

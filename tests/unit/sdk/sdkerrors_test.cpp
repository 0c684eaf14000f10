// Error values of answers: the default error's text and accessors, typed errors' JSON text.
#include "sdk/models/sdkerrors/sdkerrors.h"
#include "api/shared/sdkerrors.h"

#include <gtest/gtest.h>

#include "base/gofmt.h"
#include "sdk/utils/codec.h"
#include "support/typeexpr.h"

namespace vorn::sdk::sdkerrors {

using ::vorn::sdk::utils::ListOf;
using ::vorn::sdk::utils::kText;
namespace {

using namespace std::literals;
using utils::FieldDesc;
using utils::TypeDesc;

constexpr FieldDesc kDetailFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
// Path is declared before Message, so a nested record given as message then path is written back
// as path then message.
constinit const TypeDesc Detail = utils::Record("sdkerrorstest"sv, "Detail"sv, kDetailFields, 0);
// Declared with message before details, so the text must keep that order.
constexpr FieldDesc kBadRequestFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Details"sv, ListOf(Detail), R"(json:"details,omitempty")"sv},
};
constinit const TypeDesc BadRequest = utils::Record("sdkerrorstest"sv, "BadRequest"sv, kBadRequestFields, 0);
// Same fields as BadRequest but without omitempty on details: a missing list is written as null
// here and left out there.
constexpr FieldDesc kAlwaysDetailsFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
    {"Details"sv, ListOf(Detail), R"(json:"details")"sv},
};
constinit const TypeDesc AlwaysDetails = utils::Record("sdkerrorstest"sv, "AlwaysDetails"sv, kAlwaysDetailsFields, 0);
constexpr const TypeDesc* kTypes[] = {&Detail, &BadRequest, &AlwaysDetails};

TEST(SDKDefaultError, TextAndAccessors) {
  struct Case {
    std::string message;
    int status;
    std::string body;
    std::string want;
  };
  // An empty body adds nothing after the status, not even a line break. Otherwise a newline and
  // the body follow unchanged, inner line breaks included, so the 500 case spans three lines.
  const Case kCases[] = {
      {"unknown status code returned", 302, "", "unknown status code returned: Status 302"},
      {"API error occurred", 404, R"({"error":"nope"})", "API error occurred: Status 404\n{\"error\":\"nope\"}"},
      {"API error occurred", 500, "<html>\n down </html>", "API error occurred: Status 500\n<html>\n down </html>"},
  };
  for (const Case& c : kCases) {
    auto res = std::make_shared<http::Response>();
    res->statusCode = c.status;
    Error err = MakeError<SDKDefaultError>(c.message, c.status, c.body, res);
    EXPECT_EQ(err.Text(), c.want);
    // The lookup starts from a wrapping error, so it has to follow the %w chain, and it asks for
    // HTTPErrorInfo rather than the concrete type.
    const HTTPErrorInfo* info = FindAs<HTTPErrorInfo>(Errorf("wrapped: %w", err));
    // Stops the test here on a failed lookup, since the checks below go through the pointer.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Status(), c.status);
    EXPECT_EQ(info->BodyText(), c.body);
    // Compares pointers: the error shares the caller's response object instead of holding a copy.
    EXPECT_EQ(info->HTTPResponse(), res);
  }
}

TEST(TypedError, TextIsCompactJSONInDeclarationOrder) {
  utils::RegisterTypesForTest(kTypes);
  struct Case {
    const TypeDesc* type;
    std::string body;
    std::string want;
  };
  const Case kCases[] = {
      {&BadRequest, R"({"details":[{"message":"x","path":"p"}],"message":"m"})",
       R"({"message":"m","details":[{"path":"p","message":"x"}]})"},
      {&BadRequest, R"({"message":"m"})", R"({"message":"m"})"},
      {&AlwaysDetails, R"({"message":"m"})", R"({"message":"m","details":null})"},
      {&BadRequest, R"({"message":"<b>"})", R"({"message":"\u003cb\u003e"})"},
  };
  for (const Case& c : kCases) {
    // A fresh value for each case, so details decoded in the first cannot linger in the second,
    // which expects none.
    utils::Value v;
    ASSERT_TRUE(utils::UnmarshalJsonFromBytes(c.body, v, *c.type)) << c.body;
    auto res = std::make_shared<http::Response>();
    res->statusCode = 400;
    // The descriptor goes in along with the value, because the field names, their order and the
    // omitempty choice come from it.
    Error err = MakeError<TypedError>(*c.type, v, utils::HTTPMetadata{res, nullptr});
    EXPECT_EQ(err.Text(), c.want);
    EXPECT_EQ(FindAs<HTTPErrorInfo>(err)->Status(), 400);
    EXPECT_EQ(FindAs<TypedError>(err)->HTTPMeta.Response, res);
  }
}

TEST(SharedErrors, TextsOfTheSelfContainedTypes) {
  struct Case {
    const TypeDesc* type;
    std::string body;
    std::string want;
  };
  const Case kCases[] = {
      {&AnalyticsError, R"({"message":"m","code":"c"})", R"({"code":"c","message":"m"})"},
      {&RepoError, R"({"error":"e","correlation_id":"id"})", R"({"correlation_id":"id","error":"e"})"},
      {&ServiceUnavailableError, R"({"message":"a&b"})", R"({"message":"a\u0026b"})"},
  };
  for (const Case& c : kCases) {
    utils::Value v;
    ASSERT_TRUE(utils::UnmarshalJsonFromBytes(c.body, v, *c.type)) << c.body;
    // The metadata is empty, so the text has to come from the decoded value alone, with no
    // response at hand.
    EXPECT_EQ(MakeError<TypedError>(*c.type, v, utils::HTTPMetadata{}).Text(), c.want);
  }
}

TEST(UndecodedErrorBody, KeepsTheStatusAndTheCause) {
  Error cause = NewError("error unmarshaling json response body: bad");
  // The response is null, so the 401 and the body text read back below can come only from the
  // arguments given here.
  Error err = MakeError<UndecodedErrorBody>(cause, 401, "not json", nullptr);
  // The text is the cause's own; neither the status nor the undecoded body is added to it.
  EXPECT_EQ(err.Text(), cause.Text());
  // The cause stays in the chain as well, so callers can still match it through the outer error.
  EXPECT_TRUE(Is(err, cause));
  EXPECT_EQ(FindAs<HTTPErrorInfo>(err)->Status(), 401);
  EXPECT_EQ(FindAs<HTTPErrorInfo>(err)->BodyText(), "not json");
}

}  // namespace
}  // namespace vorn::sdk::sdkerrors

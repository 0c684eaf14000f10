// Descriptor tables of the shared typed errors.
#include "api/shared/sdkerrors.h"

#include "api/shared/errors.h"

namespace vorn::sdk::sdkerrors {

using namespace std::literals;
using utils::ListOf;
using utils::kText;
using utils::FieldDesc;
using utils::TypeDesc;

namespace {

constexpr std::string_view kPkg = "sdkerrors"sv;

constexpr FieldDesc kErrorEnvelopeFields[] = {
    {"Error_"sv, components::ErrorEnvelopeError, R"(json:"error")"sv},
};
constexpr FieldDesc kHTTPValidationErrorFields[] = {
    {"Detail"sv, ListOf(components::ValidationError), R"(json:"detail,omitempty")"sv},
};
constexpr FieldDesc kAnalyticsErrorFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};
constexpr FieldDesc kRepoErrorFields[] = {
    {"CorrelationID"sv, kText, R"(json:"correlation_id")"sv},
    {"Error_"sv, kText, R"(json:"error")"sv},
};
constexpr FieldDesc kServiceUnavailableErrorFields[] = {
    {"Message"sv, kText, R"(json:"message")"sv},
};

}  // namespace

constinit const TypeDesc ErrorEnvelope = utils::Record(kPkg, "ErrorEnvelope"sv, kErrorEnvelopeFields, 0);
constinit const TypeDesc HTTPValidationError =
    utils::Record(kPkg, "HTTPValidationError"sv, kHTTPValidationErrorFields, 0);
constinit const TypeDesc AnalyticsError = utils::Record(kPkg, "AnalyticsError"sv, kAnalyticsErrorFields, 0);
constinit const TypeDesc RepoError = utils::Record(kPkg, "RepoError"sv, kRepoErrorFields, 0);
constinit const TypeDesc ServiceUnavailableError =
    utils::Record(kPkg, "ServiceUnavailableError"sv, kServiceUnavailableErrorFields, 0);

}  // namespace vorn::sdk::sdkerrors

// Descriptor tables of the shared typed errors.
#include "api/shared/sdkerrors.h"

#include "api/shared/errors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::sdkerrors {

using namespace std::literals;

namespace {

// The key "error" holds a nested record here but plain text in RepoError, so two fields of the
// same name differ in type. A caller has to know which error it holds before reading Error_.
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

// These records use the variant without JSON operations because they only carry body fields for a
// TypedError, and their text form follows the row order of the tables above.
VORN_RECORD_WITHOUT_JSON(ErrorEnvelope);
VORN_RECORD_WITHOUT_JSON(HTTPValidationError);
VORN_RECORD_WITHOUT_JSON(AnalyticsError);
VORN_RECORD_WITHOUT_JSON(RepoError);
VORN_RECORD_WITHOUT_JSON(ServiceUnavailableError);

}  // namespace vorn::sdk::sdkerrors

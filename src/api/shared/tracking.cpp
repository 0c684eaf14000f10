// Descriptor table of the experiment-tracking tag.
#include "api/shared/tracking.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr FieldDesc kTagFields[] = {
    {"Key"sv, kText, R"(json:"key")"sv},
    {"Value"sv, kText, R"(json:"value")"sv},
};
VORN_RECORD_WITHOUT_JSON(Tag);

}  // namespace vorn::sdk::components

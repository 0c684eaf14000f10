// Descriptor tables of the file store's records. The "object" members hold no value of their own: they are
// always written with their constant and checked against it when read.
#include "api/llm/files/records.h"

#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

constexpr std::string_view kPkg = "components"sv;
constexpr FieldDesc kFileListFields[] = {
    {"object"sv, kText, R"(const:"list" json:"object")"sv},
    {"Data"sv, ListOf(File), R"(json:"data")"sv},
    {"FirstID"sv, Ptr(kText), R"(json:"first_id,omitzero")"sv},
    {"LastID"sv, Ptr(kText), R"(json:"last_id,omitzero")"sv},
    {"HasMore"sv, kBool, R"(json:"has_more")"sv},
};
constexpr FieldDesc kFileDeletionStatusFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, kText, R"(const:"file" json:"object")"sv},
    {"Deleted"sv, kBool, R"(json:"deleted")"sv},
};

VORN_OPEN_ENUM(Purpose, "assistants"sv, "batch"sv, "fine-tune"sv, "vision"sv, "user_data"sv, "evals"sv);
VORN_OPEN_ENUM(FileStatus, "uploaded"sv, "processed"sv, "error"sv);

constexpr FieldDesc kFileFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},
    {"object"sv, Ptr(kText), R"(const:"file" json:"object")"sv},
    {"Bytes"sv, kInt64, R"(json:"bytes")"sv},
    {"CreatedAt"sv, kInt64, R"(json:"created_at")"sv},
    {"ExpiresAt"sv, NullableOf(kInt64), R"(json:"expires_at,omitzero")"sv},
    {"Filename"sv, kText, R"(json:"filename")"sv},
    {"Purpose"sv, Purpose, R"(json:"purpose")"sv},
    {"Status"sv, Ptr(FileStatus), R"(json:"status,omitzero")"sv},
    {"StatusDetails"sv, Ptr(kText), R"(json:"status_details,omitzero")"sv},
};

VORN_RECORD(File);
VORN_RECORD(FileList);
VORN_RECORD(FileDeletionStatus);
}  // namespace vorn::sdk::components

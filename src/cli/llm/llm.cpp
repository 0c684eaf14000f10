// The `llm` container: no commands of its own, only the LLM command groups, registered in a fixed order.
#include <string_view>

#include "cli/rows.h"

namespace vorn::cli::llm {
namespace chat {
extern const GroupDesc kGroup;
}  // namespace chat
namespace classify {
extern const GroupDesc kGroup;
}  // namespace classify
namespace conversations {
extern const GroupDesc kGroup;
}  // namespace conversations
namespace embeddings {
extern const GroupDesc kGroup;
}  // namespace embeddings
namespace extract {
extern const GroupDesc kGroup;
}  // namespace extract
namespace files {
extern const GroupDesc kGroup;
}  // namespace files
namespace images {
extern const GroupDesc kGroup;
}  // namespace images
namespace responses {
extern const GroupDesc kGroup;
}  // namespace responses
namespace speech {
extern const GroupDesc kGroup;
}  // namespace speech

namespace {

using namespace std::literals;

// Registration order: batches, chat, conversations, embeddings, evals, feedback, files, fine-tuning, images,
// mcp-vault, memory-stores, models, prompts, responses, speech, usage-stats, classify, extract, skills,
// vector-stores. A group takes its place in this list when it is built.
constexpr const GroupDesc* kSubgroups[] = {
    &chat::kGroup,
    &conversations::kGroup,
    &embeddings::kGroup,
    &files::kGroup,
    &images::kGroup,
    &responses::kGroup,
    &speech::kGroup,
    &classify::kGroup,
    &extract::kGroup,
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "llm"sv, .Short = "Operations for llm"sv, .Long = "Operations for llm"sv, .Subgroups = kSubgroups};

}  // namespace vorn::cli::llm

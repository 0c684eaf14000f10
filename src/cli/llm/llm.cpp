// The `llm` container: no commands of its own, only the LLM command groups, registered in a fixed order.
#include <string_view>

#include "cli/rows.h"

namespace vorn::cli::llm {
namespace chat {
extern const GroupDesc kGroup;
}  // namespace chat
namespace conversations {
extern const GroupDesc kGroup;
}  // namespace conversations
namespace files {
extern const GroupDesc kGroup;
}  // namespace files
namespace responses {
extern const GroupDesc kGroup;
}  // namespace responses

namespace {

using namespace std::literals;

// Registration order: batches, chat, conversations, embeddings, evals, feedback, files, fine-tuning, images,
// mcp-vault, memory-stores, models, prompts, responses, speech, usage-stats, classify, extract, skills,
// vector-stores. A group takes its place in this list when it is built.
constexpr const GroupDesc* kSubgroups[] = {
    &chat::kGroup,
    &conversations::kGroup,
    &files::kGroup,
    &responses::kGroup,
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {
    .Name = "llm"sv, .Short = "Operations for llm"sv, .Long = "Operations for llm"sv, .Subgroups = kSubgroups};

}  // namespace vorn::cli::llm

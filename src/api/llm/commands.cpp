// The `llm` container: no commands of its own, only the LLM command groups. They register in this order:
// batches, chat, conversations, embeddings, evals, feedback, files, fine-tuning, images, mcp-vault,
// memory-stores, models, prompts, responses, speech, usage-stats, classify, extract, skills, vector-stores;
// their rows in api/groups.def follow it.
#include <string_view>

#include "tables/rows.h"

namespace vorn::cli::llm {

using namespace std::literals;

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "llm"sv, .Short = "Operations for llm"sv};

}  // namespace vorn::cli::llm

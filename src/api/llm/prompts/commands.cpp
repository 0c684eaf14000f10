// The `llm prompts` command group as data: the five prompt commands, then the four version commands; the generic group
// initialiser and run function do the rest.
#include <string_view>

#include "api/llm/prompts/model.h"
#include "api/shared/agentrows.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::prompts {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using agentrows::kLimitRow;

// The largest integer a JSON number holds exactly: the bound of every version number.
constexpr double kMaxVersion = 9007199254740991;

constexpr FlagMeta kIDRow = {.FlagName = "id"sv, .Shorthand = "i"sv, .FieldPath = "ID"sv, .Required = true};

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Name"sv, .Required = true, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Description"sv},
    {.FlagName = "template"sv, .Shorthand = "t"sv, .FieldPath = "Template"sv, .Required = true, .MinLength = 1},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Metadata"sv},
};

constexpr FlagMeta kListFlags[] = {
    kLimitRow,
    {.FlagName = "after"sv, .Shorthand = "a"sv, .FieldPath = "After"sv},
    {.FlagName = "order"sv, .FieldPath = "Order"sv, .Description = "Sort order by creation date"sv},
};

constexpr FlagMeta kGetFlags[] = {
    kIDRow,
    {.FlagName = "version-param"sv,
     .FieldPath = "Version"sv,
     .HasMinimum = true,
     .Minimum = -kMaxVersion,
     .HasMaximum = true,
     .Maximum = kMaxVersion},
    {.FlagName = "variables"sv, .FieldPath = "Variables"sv},
};

constexpr FlagMeta kUpdateFlags[] = {
    kIDRow,
    {.FlagName = "name"sv, .Shorthand = "n"sv, .FieldPath = "Body.Name"sv, .MinLength = 1},
    {.FlagName = "description"sv, .FieldPath = "Body.Description"sv},
    {.FlagName = "metadata"sv, .Shorthand = "m"sv, .FieldPath = "Body.Metadata"sv},
};

constexpr FlagMeta kIDFlags[] = {kIDRow};

constexpr FlagMeta kCreateVersionFlags[] = {
    kIDRow,
    {.FlagName = "template"sv, .Shorthand = "t"sv, .FieldPath = "Body.Template"sv, .Required = true, .MinLength = 1},
};

constexpr FlagMeta kListVersionsFlags[] = {
    kIDRow,
    kLimitRow,
    {.FlagName = "order"sv, .FieldPath = "Order"sv, .Description = "Sort order by version number"sv},
};

constexpr FlagMeta kGetVersionFlags[] = {
    kIDRow,
    {.FlagName = "version-param"sv,
     .Shorthand = "v"sv,
     .FieldPath = "Version"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = -kMaxVersion,
     .HasMaximum = true,
     .Maximum = kMaxVersion},
};

constexpr FlagMeta kRollbackFlags[] = {
    kIDRow,
    {.FlagName = "version-param"sv,
     .Shorthand = "v"sv,
     .FieldPath = "Body.Version"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = kMaxVersion},
};

constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create a prompt"sv,
     .Long = "Creates a new prompt with its first version. The template supports {{variable}} placeholders."sv,
     .Example = "  vorn prompts create --name Customer Support Classifier --template Classify the following customer "
                "message into one of these categories: {{categories}}\n\nMessage: {{message}}"sv,
     .Operation = &ops::kCreatePrompt,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List prompts"sv,
     .Long = "Returns a paginated list of prompts owned by the authenticated user."sv,
     .Example = "  vorn prompts list"sv,
     .Operation = &ops::kListPrompts,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Get a prompt"sv,
     .Long = "Retrieves a prompt by its ID, including the active template. Pass `version` to get a specific "
             "version's template. Pass `variables` as a JSON-encoded map to render the template with "
             "substitutions."sv,
     .Example = "  vorn prompts get --id prompt_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kGetPrompt,
     .Flags = kGetFlags},
    {.Name = "update"sv,
     .Short = "Update a prompt"sv,
     .Long = "Updates prompt metadata. To update the template content, create a new version instead."sv,
     .Example = "  vorn prompts update --id prompt_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kUpdatePrompt,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete a prompt"sv,
     .Long = "Deletes a prompt and all its versions."sv,
     .Example = "  vorn prompts delete --id prompt_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kDeletePrompt,
     .Flags = kIDFlags},
    {.Name = "create-version"sv,
     .Aliases = Words<"cv">,
     .Short = "Create a new version"sv,
     .Long = "Creates a new version of a prompt. The new version automatically becomes the active version. Fields "
             "not provided are carried forward from the previous version."sv,
     .Example = "  vorn prompts create-version --id prompt_aa87e2b1112a455b8deabed784372198 --template You are a "
                "customer support classifier. Classify the message into: {{categories}}\n\nRespond with only the "
                "category name.\n\nMessage: {{message}}"sv,
     .Operation = &ops::kCreatePromptVersion,
     .Flags = kCreateVersionFlags},
    {.Name = "list-versions"sv,
     .Aliases = Words<"lv">,
     .Short = "List versions"sv,
     .Long = "Returns the version history of a prompt, ordered by version number."sv,
     .Example = "  vorn prompts list-versions --id prompt_aa87e2b1112a455b8deabed784372198"sv,
     .Operation = &ops::kListPromptVersions,
     .Flags = kListVersionsFlags},
    {.Name = "get-version"sv,
     .Aliases = Words<"gv">,
     .Short = "Get a specific version"sv,
     .Long = "Retrieves a specific version of a prompt by version number."sv,
     .Example = "  vorn prompts get-version --id prompt_aa87e2b1112a455b8deabed784372198 --version-param 1"sv,
     .Operation = &ops::kGetPromptVersion,
     .Flags = kGetVersionFlags},
    {.Name = "rollback"sv,
     .Short = "Rollback to a version"sv,
     .Long = "Sets the active version of a prompt to a previous version. This does not delete newer versions — it "
             "only changes which version is active."sv,
     .Example = "  vorn prompts rollback --id prompt_aa87e2b1112a455b8deabed784372198 --version-param 1"sv,
     .Operation = &ops::kRollbackPrompt,
     .Flags = kRollbackFlags,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "prompts"sv, .Short = "Operations for prompts"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::prompts

// The `llm skills` command group as data: the skill commands, the version commands and the list of preconfigured
// skills; the generic group initialiser and run function do the rest (the uploads' forms are built from their flags
// alone, the two content downloads take the binary output path).
#include <string_view>

#include "api/llm/skills/model.h"
#include "api/shared/pagingrows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::llm::skills {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;
using paging::kAfterRow;
using paging::kLimitRow;

constexpr FlagMeta kSkillIDRow = {
    .FlagName = "skill-id"sv, .Shorthand = "s"sv, .FieldPath = "SkillID"sv, .Required = true};
constexpr FlagMeta kOrderRow = {.FlagName = "order"sv, .FieldPath = "Order"sv};

constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "files"sv,
     .Shorthand = "f"sv,
     .FieldPath = "Files"sv,
     .Description = "Skill files to upload (must include SKILL.md)"sv},
};

constexpr FlagMeta kListFlags[] = {kAfterRow, kLimitRow, kOrderRow};

constexpr FlagMeta kSkillIDFlags[] = {kSkillIDRow};

constexpr FlagMeta kUpdateFlags[] = {
    kSkillIDRow,
    {.FlagName = "default-version"sv, .FieldPath = "Body.DefaultVersion"sv, .Required = true},
};

constexpr FlagMeta kCreateVersionFlags[] = {
    kSkillIDRow,
    {.FlagName = "files"sv,
     .Shorthand = "f"sv,
     .FieldPath = "Body.Files"sv,
     .Description = "Skill version files to upload (must include SKILL.md)"sv},
    {.FlagName = "default"sv, .FieldPath = "Body.Default"sv, .Description = "Set this version as the default"sv},
};

constexpr FlagMeta kListVersionsFlags[] = {kSkillIDRow, kAfterRow, kLimitRow, kOrderRow};

constexpr FlagMeta kVersionFlags[] = {
    kSkillIDRow,
    {.FlagName = "version-param"sv, .Shorthand = "v"sv, .FieldPath = "Version"sv, .Required = true},
};

constexpr PagingDesc kListPaging = paging::AfterLastIDPaging(100);

constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create skill"sv,
     .Long = "Create a new skill by uploading files. The uploaded files must include a SKILL.md manifest. Accepts "
             "multipart form data with individual files or a single zip archive."sv,
     .Example = "  vorn skills create"sv,
     .Operation = &ops::kCreateSkill,
     .Flags = kCreateFlags},
    {.Name = "list"sv,
     .Short = "List skills"sv,
     .Long = "Returns a paginated list of skills."sv,
     .Example = "  vorn skills list"sv,
     .Operation = &ops::kListSkills,
     .Flags = kListFlags,
     .Paging = &kListPaging},
    {.Name = "get"sv,
     .Short = "Retrieve skill"sv,
     .Long = "Returns information about a specific skill."sv,
     .Example = "  vorn skills get --skill-id skill_1710000000000_abc123"sv,
     .Operation = &ops::kGetSkill,
     .Flags = kSkillIDFlags},
    {.Name = "update"sv,
     .Short = "Update skill"sv,
     .Long = "Update the default version pointer for a skill."sv,
     .Example = "  vorn skills update --skill-id skill_1710000000000_abc123 --default-version 2"sv,
     .Operation = &ops::kUpdateSkill,
     .Flags = kUpdateFlags},
    {.Name = "delete"sv,
     .Short = "Delete skill"sv,
     .Long = "Delete a skill and all its versions."sv,
     .Example = "  vorn skills delete --skill-id skill_1710000000000_abc123"sv,
     .Operation = &ops::kDeleteSkill,
     .Flags = kSkillIDFlags},
    {.Name = "content"sv,
     .Short = "Download skill content"sv,
     .Long = "Download the zip bundle for a skill's default version.\n\n"
             "This operation returns binary data. Use --output-file <path> to save to a file, or pipe the output to "
             "another command."sv,
     .Example = "  vorn skills content --skill-id skill_1710000000000_abc123"sv,
     .Operation = &ops::kGetSkillContent,
     .Flags = kSkillIDFlags,
     .Render = RenderKind::kBinary},
    {.Name = "create-version"sv,
     .Aliases = Words<"cv">,
     .Short = "Create skill version"sv,
     .Long = "Create a new immutable version of a skill by uploading files. The uploaded files must include a "
             "SKILL.md manifest."sv,
     .Example = "  vorn skills create-version --skill-id skill_1710000000000_abc123"sv,
     .Operation = &ops::kCreateSkillVersion,
     .Flags = kCreateVersionFlags},
    {.Name = "list-versions"sv,
     .Aliases = Words<"lv">,
     .Short = "List skill versions"sv,
     .Long = "Returns a paginated list of versions for a skill."sv,
     .Example = "  vorn skills list-versions --skill-id skill_1710000000000_abc123"sv,
     .Operation = &ops::kListSkillVersions,
     .Flags = kListVersionsFlags,
     .Paging = &kListPaging},
    {.Name = "get-version"sv,
     .Aliases = Words<"gv">,
     .Short = "Retrieve skill version"sv,
     .Long = "Returns information about a specific skill version."sv,
     .Example = "  vorn skills get-version --skill-id skill_1710000000000_abc123 --version-param 1"sv,
     .Operation = &ops::kGetSkillVersion,
     .Flags = kVersionFlags},
    {.Name = "delete-version"sv,
     .Aliases = Words<"dv">,
     .Short = "Delete skill version"sv,
     .Long = "Delete a specific version of a skill."sv,
     .Example = "  vorn skills delete-version --skill-id skill_1710000000000_abc123 --version-param 1"sv,
     .Operation = &ops::kDeleteSkillVersion,
     .Flags = kVersionFlags},
    {.Name = "version-content"sv,
     .Aliases = Words<"vc">,
     .Short = "Download skill version content"sv,
     .Long = "Download the zip bundle for a specific skill version.\n\n"
             "This operation returns binary data. Use --output-file <path> to save to a file, or pipe the output to "
             "another command."sv,
     .Example = "  vorn skills version-content --skill-id skill_1710000000000_abc123 --version-param 1"sv,
     .Operation = &ops::kGetSkillVersionContent,
     .Flags = kVersionFlags,
     .Render = RenderKind::kBinary},
    {.Name = "list-preconfigured"sv,
     .Aliases = Words<"lp">,
     .Short = "List preconfigured skills"sv,
     .Long = "Returns the list of preconfigured skills that ship with the gateway. These can be referenced in shell "
             "tool definitions as { type: 'preconfigured', name: '...' }."sv,
     .Example = "  vorn skills list-preconfigured"sv,
     .Operation = &ops::kListPreconfiguredSkills},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "skills"sv, .Short = "Operations for skills"sv, .Commands = kCommands};

}  // namespace vorn::cli::llm::skills

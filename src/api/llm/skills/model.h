// Records and operation rows of the skills, their versions and the preconfigured skills.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows: the skills, then their versions, then the preconfigured skills.
extern const utils::OperationDesc kCreateSkill;
extern const utils::OperationDesc kListSkills;
extern const utils::OperationDesc kGetSkill;
extern const utils::OperationDesc kUpdateSkill;
extern const utils::OperationDesc kDeleteSkill;
extern const utils::OperationDesc kGetSkillContent;
extern const utils::OperationDesc kCreateSkillVersion;
extern const utils::OperationDesc kListSkillVersions;
extern const utils::OperationDesc kGetSkillVersion;
extern const utils::OperationDesc kDeleteSkillVersion;
extern const utils::OperationDesc kGetSkillVersionContent;
extern const utils::OperationDesc kListPreconfiguredSkills;

}  // namespace vorn::sdk::operations

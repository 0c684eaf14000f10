// Records and operation rows of the skills, their versions and the preconfigured skills.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// Operation rows of the Skills service: the skills, then their versions, then the preconfigured skills.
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

// The Skills service: its operations in the order it lists them.
extern const utils::ServiceDesc kSkillsService;

}  // namespace vorn::sdk::operations

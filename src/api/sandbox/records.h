// Model types of sandbox sessions: the session records and their enumerations, code and command runs, the
// pricing rate card, session URLs and the workspace manifest.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc SessionKind;  // open: "standard", "browser", "coding_harness"

// Sessions. The request and response records of the same names in operations are the per-operation
// wrappers; these are the bodies.
extern const utils::TypeDesc CreateSessionRequest;
extern const utils::TypeDesc CreateSessionResponse;
extern const utils::TypeDesc SessionRecord;
extern const utils::TypeDesc TerminateSessionRequest;
extern const utils::TypeDesc TerminateSessionResponse;

// Code and command runs.
extern const utils::TypeDesc CodeRequest;
extern const utils::TypeDesc CodeResult;
extern const utils::TypeDesc CommandRequest;
extern const utils::TypeDesc CommandResult;

// The rate card.
extern const utils::TypeDesc SandboxPricingCard;
extern const utils::TypeDesc SandboxPricingUpdate;

// Session URLs and the workspace manifest.
extern const utils::TypeDesc SessionURLResponse;
extern const utils::TypeDesc WorkspaceManifest;

}  // namespace vorn::sdk::components

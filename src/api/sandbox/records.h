// Model types of sandbox sessions: the session records and their enumerations, code and command runs, the
// pricing rate card, session URLs and the workspace manifest.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc SessionKind;              // open: "standard", "browser", "coding_harness"
extern const utils::TypeDesc SessionStatus;            // open: "queued" ... "failed"
extern const utils::TypeDesc SandboxResourceClass;     // closed: "medium"
extern const utils::TypeDesc SandboxRuntimeProfile;    // open: "standard", "eval-python"
extern const utils::TypeDesc SandboxFeature;           // open: "python", "git", "claude-code"
extern const utils::TypeDesc SandboxProvider;          // open: "in-memory", "runner-docker", ...
extern const utils::TypeDesc CodingHarnessStopReason;  // open: "idle_expired", ...
extern const utils::TypeDesc MemoryMountAccess;        // open: "read_only", "read_write"
extern const utils::TypeDesc ManagedServiceName;       // closed: "coding_harness"
extern const utils::TypeDesc ManagedServiceStatus;     // open: "starting", "ready", "unhealthy", "stopped"
extern const utils::TypeDesc CodeRuntime;              // open: "python" ... "sh"

// Sessions. The request and response records of the same names in operations are the per-operation
// wrappers; these are the bodies.
extern const utils::TypeDesc CreateSessionRequest;
extern const utils::TypeDesc CreateSessionResponse;
extern const utils::TypeDesc SessionRecord;
extern const utils::TypeDesc ManagedServiceRecord;
extern const utils::TypeDesc MemoryMount;
extern const utils::TypeDesc TerminateSessionRequest;
extern const utils::TypeDesc TerminateSessionResponse;

// Code and command runs.
extern const utils::TypeDesc CodeRequest;
extern const utils::TypeDesc CodeResult;
extern const utils::TypeDesc CommandRequest;
extern const utils::TypeDesc CommandResult;
extern const utils::TypeDesc RuntimeResourceUsage;

// The rate card.
extern const utils::TypeDesc SandboxPriceRate;
extern const utils::TypeDesc SandboxPricingCard;
extern const utils::TypeDesc SandboxPricingUpdate;

// Session URLs and the workspace manifest.
extern const utils::TypeDesc SessionURLResponse;
extern const utils::TypeDesc WorkspaceFile;
extern const utils::TypeDesc WorkspaceManifest;

}  // namespace vorn::sdk::components

// Descriptor tables and operation rows of the sandbox session operations.
// Descriptor tables of sandbox sessions, code and command runs, the pricing rate card, session URLs and the
// workspace manifest.

#include "api/sandbox/model.h"

#include "api/shared/sandbox.h"
#include "api/shared/sdkerrors.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes the sandbox session API as constant data: what each request and answer looks like and
// how each HTTP call is made. A field table pairs member names with a value type and a tag, which
// gives the JSON key or the place in path, query or body. Record descriptors wrap these tables,
// and the operation rows at the end point to the records together with method, path template,
// body, answer and error data. The components half holds the JSON payloads, and the operations
// half wraps them with path and query parameters. The descriptors and rows are constinit, so the
// pointers between them hold before any dynamic initializer runs, and no mutable state is shared.
constexpr FieldDesc kTerminateSessionRequestFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"SessionToken"sv, NullableOf(kText), R"(json:"session_token,omitzero")"sv},
    {"ExpectedSessionKind"sv, NullableOf(SessionKind), R"(json:"expected_session_kind,omitzero")"sv},
};
// Only the session id, the command and the defaulted timeout are written when nothing else is set:
// id "s1" and command "ls" give {"session_id":"s1","command":"ls","timeout_seconds":60}. The
// omitzero members leave no key behind.
constexpr FieldDesc kCommandRequestFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"SessionToken"sv, NullableOf(kText), R"(json:"session_token,omitzero")"sv},
    {"CommandRequestID"sv, NullableOf(kText), R"(json:"command_request_id,omitzero")"sv},
    {"Command"sv, kText, R"(json:"command")"sv},
    {"Args"sv, ListOf(kText), R"(json:"args,omitzero")"sv},
    {"Cwd"sv, NullableOf(kText), R"(json:"cwd,omitzero")"sv},
    {"Env"sv, MapOf(kText), R"(json:"env,omitzero")"sv},
    {"TimeoutSeconds"sv, Ptr(kInt64), R"(default:"60" json:"timeout_seconds")"sv},
};
// The three memory figures are nullable and have no default, so a figure that was not reported
// stays distinct from a measured 0. OomKilled does have a default: a missing key reads as false,
// so false can also mean that nothing was said.
constexpr FieldDesc kRuntimeResourceUsageFields[] = {
    {"ReservedMemoryMib"sv, NullableOf(kInt64), R"(json:"reserved_memory_mib,omitzero")"sv},
    {"PeakMemoryMib"sv, NullableOf(kDouble), R"(json:"peak_memory_mib,omitzero")"sv},
    {"MemoryPressure"sv, NullableOf(kDouble), R"(json:"memory_pressure,omitzero")"sv},
    {"OomKilled"sv, Ptr(kBool), R"(default:"false" json:"oom_killed")"sv},
};

// Both prices default to 0. A rate with only PerHour set to 1.5 is written as
// {"per_hour":1.5,"per_gib_hour":0}, so a price left unset goes out as an explicit zero and not as
// an absent key.
constexpr FieldDesc kSandboxPriceRateFields[] = {
    {"PerHour"sv, Ptr(kDouble), R"(default:"0" json:"per_hour")"sv},
    {"PerGibHour"sv, Ptr(kDouble), R"(default:"0" json:"per_gib_hour")"sv},
};

constexpr FieldDesc kSessionURLResponseFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};
// A missing size reads as 0 through the default, so a Size of 0 alone does not prove that the file
// is empty. A missing etag stays unset, as it has no default.
constexpr FieldDesc kWorkspaceFileFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Size"sv, Ptr(kInt64), R"(default:"0" json:"size")"sv},
    {"Etag"sv, NullableOf(kText), R"(json:"etag,omitzero")"sv},
};

// The strings are the wire spellings themselves, compared and sent as text, so changing one
// changes the protocol. "stopped", "terminated" and "failed" are separate values, and code that
// asks whether a session has ended has to consider each of them.
VORN_OPEN_ENUM(SessionStatus, "queued"sv, "pending"sv, "provisioning"sv, "running"sv, "idle"sv, "stopping"sv,
               "stopped"sv, "terminated"sv, "failed"sv);
// One of the two closed sets declared here, the other being ManagedServiceName; both hold a single
// value. A further resource class has to be added to this list before it can be used by name.
VORN_CLOSED_ENUM(SandboxResourceClass, "medium"sv);
VORN_OPEN_ENUM(SandboxRuntimeProfile, "standard"sv, "eval-python"sv);
VORN_OPEN_ENUM(SandboxFeature, "python"sv, "git"sv, "claude-code"sv);
VORN_OPEN_ENUM(SandboxProvider, "in-memory"sv, "runner-docker"sv, "runner-process"sv, "runner-firecracker"sv);
// Used by the StopReason member of the session record, which is nullable: a session without a
// reason has no value there, and none of these strings stands for "not stopped".
VORN_OPEN_ENUM(CodingHarnessStopReason, "idle_expired"sv, "absolute_expired"sv, "user_suspend"sv, "runner_drain"sv,
               "runner_recovery"sv);
VORN_OPEN_ENUM(MemoryMountAccess, "read_only"sv, "read_write"sv);
// Access has no default in its tag, so an unset access is left out of the JSON. It is not written
// as "read_only", and a caller who needs a certain mode has to set it.
constexpr FieldDesc kMemoryMountFields[] = {
    {"StoreID"sv, kText, R"(json:"store_id")"sv},
    {"Label"sv, kText, R"(json:"label")"sv},
    {"Access"sv, Ptr(MemoryMountAccess), R"(json:"access,omitzero")"sv},
};
VORN_CLOSED_ENUM(ManagedServiceName, "coding_harness"sv);
VORN_OPEN_ENUM(ManagedServiceStatus, "starting"sv, "ready"sv, "unhealthy"sv, "stopped"sv);
// Name, port and generation are plain values that are written in every record, while an unset
// status or failure reason is omitted. The generation has no default here, unlike the member of
// the same name in the session record, which falls back to 1.
constexpr FieldDesc kManagedServiceRecordFields[] = {
    {"Name"sv, ManagedServiceName, R"(json:"name")"sv},
    {"ContainerPort"sv, kInt64, R"(json:"container_port")"sv},
    {"AssignmentGeneration"sv, kInt64, R"(json:"assignment_generation")"sv},
    {"Status"sv, Ptr(ManagedServiceStatus), R"(json:"status,omitzero")"sv},
    {"FailureReason"sv, NullableOf(kText), R"(json:"failure_reason,omitzero")"sv},
};
// "python" and "python3", "javascript" and "node", and "bash", "shell" and "sh" are separate
// values, and nothing in these tables folds them together. A code result reports its runtime from
// this same set, so compare the exact spelling.
VORN_OPEN_ENUM(CodeRuntime, "python"sv, "python3"sv, "javascript"sv, "node"sv, "go"sv, "bash"sv, "shell"sv, "sh"sv);

// Mirrors the command request with Runtime and Code in place of Command and Args. Runtime has no
// default: when unset, its key is left out, whereas an unset timeout is still sent as 60.
constexpr FieldDesc kCodeRequestFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"SessionToken"sv, NullableOf(kText), R"(json:"session_token,omitzero")"sv},
    {"Runtime"sv, Ptr(CodeRuntime), R"(json:"runtime,omitzero")"sv},
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Cwd"sv, NullableOf(kText), R"(json:"cwd,omitzero")"sv},
    {"Env"sv, MapOf(kText), R"(json:"env,omitzero")"sv},
    {"TimeoutSeconds"sv, Ptr(kInt64), R"(default:"60" json:"timeout_seconds")"sv},
};
// Used as the element type of managed_services in the session record, so its field rules apply to
// each entry of that list.
VORN_RECORD_WITHOUT_JSON(ManagedServiceRecord);
VORN_RECORD_WITHOUT_JSON(MemoryMount);

// Defaulted members carry their default in the tag, so they are written also when unset.
constexpr FieldDesc kCreateSessionRequestFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"SessionKey"sv, NullableOf(kText), R"(json:"session_key,omitzero")"sv},
    {"UserID"sv, Ptr(kText), R"(default:"demo-user" json:"user_id")"sv},
    {"SessionKind"sv, Ptr(SessionKind), R"(json:"session_kind,omitzero")"sv},
    {"ResourceClass"sv, NullableOf(SandboxResourceClass), R"(json:"resource_class,omitzero")"sv},
    {"TTLSeconds"sv, Ptr(kInt64), R"(default:"600" json:"ttl_seconds")"sv},
    {"SandboxFeatures"sv, ListOf(SandboxFeature), R"(json:"sandbox_features,omitzero")"sv},
    {"RuntimeProfile"sv, Ptr(SandboxRuntimeProfile), R"(json:"runtime_profile,omitzero")"sv},
    {"MemoryMounts"sv, ListOf(MemoryMount), R"(json:"memory_mounts,omitzero")"sv},
    {"QueueIfFull"sv, Ptr(kBool), R"(default:"false" json:"queue_if_full")"sv},
    {"SkipLlmCredentialExchange"sv, Ptr(kBool), R"(default:"false" json:"skip_llm_credential_exchange")"sv},
    {"EnvironmentID"sv, NullableOf(kInt64), R"(json:"environment_id,omitzero")"sv},
};
// Three members have defaults that hide an absent key: the generation reads as 1, the TTL as 600
// and the memory as 256. A caller cannot tell a reported 600 from a missing ttl_seconds. Status,
// the timestamps and the other members without a default stay unset instead, so check them before
// use.
constexpr FieldDesc kSessionRecordFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"SessionKey"sv, NullableOf(kText), R"(json:"session_key,omitzero")"sv},
    {"UserID"sv, kText, R"(json:"user_id")"sv},
    {"OrgID"sv, NullableOf(kText), R"(json:"org_id,omitzero")"sv},
    {"TeamID"sv, NullableOf(kText), R"(json:"team_id,omitzero")"sv},
    {"Status"sv, Ptr(SessionStatus), R"(json:"status,omitzero")"sv},
    {"SessionKind"sv, Ptr(SessionKind), R"(json:"session_kind,omitzero")"sv},
    {"ResourceClass"sv, NullableOf(SandboxResourceClass), R"(json:"resource_class,omitzero")"sv},
    {"AssignmentGeneration"sv, Ptr(kInt64), R"(default:"1" json:"assignment_generation")"sv},
    {"ManagedServices"sv, ListOf(ManagedServiceRecord), R"(json:"managed_services,omitzero")"sv},
    {"GithubRepositoryManifestVersion"sv, NullableOf(kInt64),
     R"(json:"github_repository_manifest_version,omitzero")"sv},
    {"EnvironmentID"sv, NullableOf(kInt64), R"(json:"environment_id,omitzero")"sv},
    {"EnvironmentSetupStatus"sv, NullableOf(kText), R"(json:"environment_setup_status,omitzero")"sv},
    {"TTLSeconds"sv, Ptr(kInt64), R"(default:"600" json:"ttl_seconds")"sv},
    {"WorkspaceExpiresAt"sv, NullableOf(kDateTimeType), R"(json:"workspace_expires_at,omitzero")"sv},
    {"LastUserActivityAt"sv, NullableOf(kDateTimeType), R"(json:"last_user_activity_at,omitzero")"sv},
    {"IdleExpiresAt"sv, NullableOf(kDateTimeType), R"(json:"idle_expires_at,omitzero")"sv},
    {"AbsoluteExpiresAt"sv, NullableOf(kDateTimeType), R"(json:"absolute_expires_at,omitzero")"sv},
    {"StopReason"sv, NullableOf(CodingHarnessStopReason), R"(json:"stop_reason,omitzero")"sv},
    {"RunnerCleanupHoldReason"sv, NullableOf(kText), R"(json:"runner_cleanup_hold_reason,omitzero")"sv},
    {"RunnerCleanupHeldAt"sv, NullableOf(kDateTimeType), R"(json:"runner_cleanup_held_at,omitzero")"sv},
    {"LastCheckpointAt"sv, NullableOf(kDateTimeType), R"(json:"last_checkpoint_at,omitzero")"sv},
    {"LastCheckpointGeneration"sv, NullableOf(kInt64), R"(json:"last_checkpoint_generation,omitzero")"sv},
    {"SandboxFeatures"sv, ListOf(SandboxFeature), R"(json:"sandbox_features,omitzero")"sv},
    {"RuntimeProfile"sv, Ptr(SandboxRuntimeProfile), R"(json:"runtime_profile,omitzero")"sv},
    {"MemoryMounts"sv, ListOf(MemoryMount), R"(json:"memory_mounts,omitzero")"sv},
    {"APIKeyID"sv, NullableOf(kText), R"(json:"api_key_id,omitzero")"sv},
    {"Permissions"sv, ListOf(kText), R"(json:"permissions,omitzero")"sv},
    {"SandboxMemoryMib"sv, Ptr(kInt64), R"(default:"256" json:"sandbox_memory_mib")"sv},
    {"CreatedAt"sv, Ptr(kDateTimeType), R"(json:"created_at,omitzero")"sv},
    {"UpdatedAt"sv, Ptr(kDateTimeType), R"(json:"updated_at,omitzero")"sv},
};

// Records without JSON operations of their own are read and written by the same field rules when nested
// or sent.
VORN_RECORD(CreateSessionRequest);
// One descriptor serves four answers: create and terminate nest it under "session", get returns it
// bare, and list returns an array of it. A change to its fields therefore reaches all four.
VORN_RECORD(SessionRecord);
// The record sits under a "session" key here, while the get operation answers with the same record
// at the top level. The two shapes are not interchangeable when decoding.
constexpr FieldDesc kTerminateSessionResponseFields[] = {
    {"Session"sv, SessionRecord, R"(json:"session")"sv},
};
// Of the answers described here, only this one has a session_token; the session record itself has
// no such member. A caller who needs the token for later requests has to keep it from this answer.
// It is nullable, so it may be absent.
constexpr FieldDesc kCreateSessionResponseFields[] = {
    {"Session"sv, SessionRecord, R"(json:"session")"sv},
    {"SessionToken"sv, NullableOf(kText), R"(json:"session_token,omitzero")"sv},
    {"Provider"sv, NullableOf(SandboxProvider), R"(json:"provider,omitzero")"sv},
};
VORN_RECORD_WITHOUT_JSON(CreateSessionResponse);
// This is the JSON body alone. The operations namespace below has a record of the same name that
// adds the path parameter and holds this one as its Body, which is why the table name
// kTerminateSessionRequestFields also exists twice. Qualify the name when both namespaces are in
// reach.
VORN_RECORD_WITHOUT_JSON(TerminateSessionRequest);
VORN_RECORD_WITHOUT_JSON(TerminateSessionResponse);

VORN_RECORD(CodeRequest);
VORN_RECORD(CommandRequest);
VORN_RECORD(RuntimeResourceUsage);
// An empty default is no default to the tag reader, so stdout and stderr are plain strings: a missing key
// reads as "" and an unset one is written as "", which is what a default of "" would give.
constexpr FieldDesc kCodeResultFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"Runtime"sv, CodeRuntime, R"(json:"runtime")"sv},
    {"Cwd"sv, kText, R"(json:"cwd")"sv},
    {"Stdout"sv, kText, R"(json:"stdout")"sv},
    {"Stderr"sv, kText, R"(json:"stderr")"sv},
    {"ExitCode"sv, kInt64, R"(json:"exit_code")"sv},
    {"FilesChanged"sv, ListOf(kText), R"(json:"files_changed,omitzero")"sv},
    {"ResourceUsage"sv, NullableOf(RuntimeResourceUsage), R"(json:"resource_usage,omitzero")"sv},
};
// Echoes the command and its arguments where a code result reports the runtime. The exit code is a
// plain number without omitzero, so a successful 0 is still written. Changed files and resource
// usage are omitted when unset.
constexpr FieldDesc kCommandResultFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"Command"sv, kText, R"(json:"command")"sv},
    {"Args"sv, ListOf(kText), R"(json:"args,omitzero")"sv},
    {"Cwd"sv, kText, R"(json:"cwd")"sv},
    {"Stdout"sv, kText, R"(json:"stdout")"sv},
    {"Stderr"sv, kText, R"(json:"stderr")"sv},
    {"ExitCode"sv, kInt64, R"(json:"exit_code")"sv},
    {"FilesChanged"sv, ListOf(kText), R"(json:"files_changed,omitzero")"sv},
    {"ResourceUsage"sv, NullableOf(RuntimeResourceUsage), R"(json:"resource_usage,omitzero")"sv},
};
VORN_RECORD(CodeResult);
VORN_RECORD(CommandResult);

// The pricing card and the pricing update both use this as the value type of their rates map. An
// entry read as {"per_hour":2} gets a per_gib_hour of 0 from the default.
VORN_RECORD(SandboxPriceRate);
// The "object" member has a const tag, so its value is fixed to "sandbox.pricing" and is not for
// the caller to choose. Rates is omitted when unset here, in contrast to the update below, whose
// rates key is always written.
constexpr FieldDesc kSandboxPricingCardFields[] = {
    {"object"sv, kText, R"(const:"sandbox.pricing" json:"object")"sv},
    {"Rates"sv, MapOf(SandboxPriceRate), R"(json:"rates,omitzero")"sv},
    {"UpdatedAt"sv, NullableOf(kDateTimeType), R"(json:"updated_at,omitzero")"sv},
    {"UpdatedBy"sv, NullableOf(kText), R"(json:"updated_by,omitzero")"sv},
};
// A full replace: an unset map is sent as null.
constexpr FieldDesc kSandboxPricingUpdateFields[] = {
    {"Rates"sv, MapOf(SandboxPriceRate), R"(json:"rates")"sv},
};
VORN_RECORD(SandboxPricingCard);
// Read by the plain JSON reader; each rate still goes through its own decoder.
VORN_RECORD_WITHOUT_JSON(SandboxPricingUpdate);

// Plain JSON both ways.
VORN_RECORD_WITHOUT_JSON(SessionURLResponse);
VORN_RECORD(WorkspaceFile);
// Files carries size and etag for each entry, while Paths is a bare list of strings. Each list is
// omitted on its own when unset, so one may be present without the other.
constexpr FieldDesc kWorkspaceManifestFields[] = {
    {"SessionID"sv, kText, R"(json:"session_id")"sv},
    {"Files"sv, ListOf(WorkspaceFile), R"(json:"files,omitzero")"sv},
    {"Paths"sv, ListOf(kText), R"(json:"paths,omitzero")"sv},
};
VORN_RECORD(WorkspaceManifest);

// The body of an archive download: with no paths it is {}.
constexpr FieldDesc kWorkspaceArchiveRequestFields[] = {
    {"Paths"sv, ListOf(kText), R"(json:"paths,omitzero")"sv},
};
// Holds the path selection only. The session id and token of an archive download travel in the
// URL, through operations::DownloadWorkspaceArchiveRequest, and do not belong in this body.
VORN_RECORD(WorkspaceArchiveRequest);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// The name in the tag has to equal the {session_id} placeholder in the path templates, as that is
// how the value finds its place. With id "s1" the template of getSession becomes
// /api/v1/sandbox/sessions/s1.
constexpr std::string_view kSandboxSessionIDTag = R"(pathParam:"style=simple,explode=false,name=session_id")"sv;
// Used by the URL, proxy and workspace requests, giving for example ?session_token=t1. Terminate,
// run code and run command carry their token inside the JSON body instead, so the token has two
// possible places depending on the operation.
constexpr std::string_view kSessionTokenTag = R"(queryParam:"style=form,explode=true,name=session_token")"sv;

constexpr FieldDesc kGetSessionRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
};
// The body type needs its components:: prefix: without it, the name would mean the wrapping record
// of this namespace and not the JSON payload.
constexpr FieldDesc kTerminateSessionRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"Body"sv, components::TerminateSessionRequest, kBodyTag},
};
// The session id occurs twice in such a call: here as a path parameter and again as session_id
// inside the CodeRequest body. They are two separate members, and the tables do not link them. The
// command and terminate requests are built the same way.
constexpr FieldDesc kRunCodeRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"Body"sv, components::CodeRequest, kBodyTag},
};
constexpr FieldDesc kRunCommandRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"Body"sv, components::CommandRequest, kBodyTag},
};
// Shared by GetBrowserSessionURLRequest and GetWorkspaceRequest. A member added here appears in
// both, so give a request its own table once its parameters differ.
constexpr FieldDesc kSessionTokenRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
};
// Port is an optional query parameter here, so 8080 is sent as port=8080. In the proxy request
// below it is a path segment and therefore a plain, required number.
constexpr FieldDesc kGetSessionURLRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
    {"Port"sv, NullableOf(kInt64), R"(queryParam:"style=form,explode=true,name=port")"sv},
};
// The doubled "RequestRequest" is the operation's own name, proxyBrowserPortRequest, followed by
// the usual suffix for a request record. Port and Subpath fill placeholders of the path and so are
// not nullable.
constexpr FieldDesc kProxyBrowserPortRequestRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"Port"sv, kInt64, R"(pathParam:"style=simple,explode=false,name=port")"sv},
    {"Subpath"sv, kText, R"(pathParam:"style=simple,explode=false,name=subpath")"sv},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
};

// The "-" tag keeps HTTPMeta out of the JSON. The second member has an empty tag, as the answer is
// a bare array with no key around it; it is found by its member name, which kSandboxListContent
// has to repeat letter for letter.
constexpr FieldDesc kListSessionsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseListSessionsAPIV1SandboxSessionsGet"sv, ListOf(components::SessionRecord), ""sv},
};
// The proxied service decides what its JSON looks like, so the body is held as a value of any
// type. The member name "Any" is the one given to JSONAnswer in the proxy operation.
constexpr FieldDesc kProxyBrowserPortRequestResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"Any"sv, kAny, ""sv},
};

// Workspace transfer. The file path keeps its "/" separators: nested paths address nested files.
constexpr std::string_view kFilePathTag = R"(pathParam:"style=simple,explode=false,name=file_path")"sv;
constexpr FieldDesc kDownloadWorkspaceFileRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"FilePath"sv, kText, kFilePathTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
};
// Used both in the upload's field table and in kOctetStreamBody, so the media type of the member
// and that of the body descriptor cannot drift apart. The zip tag below is shared in the same way.
constexpr std::string_view kOctetStreamBodyTag = R"(request:"mediaType=application/octet-stream")"sv;
constexpr std::string_view kZipBodyTag = R"(request:"mediaType=application/zip")"sv;
constexpr FieldDesc kUploadWorkspaceFileRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"FilePath"sv, kText, kFilePathTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
    {"Body"sv, kBytes, kOctetStreamBodyTag},
};
// Two things travel apart: the token goes into the query, while the list of wanted paths goes into
// the JSON body. Terminate differs, as its token is part of the body.
constexpr FieldDesc kDownloadWorkspaceArchiveRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
    {"Body"sv, components::WorkspaceArchiveRequest, kBodyTag},
};
// There is no file path, unlike the single-file upload: the target is the workspace as a whole,
// and the names of the files are inside the zip bytes.
constexpr FieldDesc kUploadWorkspaceArchiveRequestFields[] = {
    {"SessionID"sv, kText, kSandboxSessionIDTag},
    {"SessionToken"sv, NullableOf(kText), kSessionTokenTag},
    {"Body"sv, kBytes, kZipBodyTag},
};
// A download's answer is its open body, taken out by the output step and never encoded.
constexpr FieldDesc kDownloadResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponseStream"sv, kByteStream, ""sv},
};
// The answer is a JSON object of strings without a fixed set of keys, hence a map and not a
// record. The long member name has to match the one in the JSONAnswer of kUploadWorkspaceFile, so
// rename both together.
constexpr FieldDesc kUploadWorkspaceFileResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponsePutWorkspaceFileAPIV1SandboxSessionsSessionIDWorkspaceFilesFilePathPut"sv, MapOf(kText), ""sv},
};
constexpr FieldDesc kUploadWorkspaceArchiveResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ResponsePutWorkspaceArchiveAPIV1SandboxSessionsSessionIDWorkspaceArchivePut"sv, MapOf(kText), ""sv},
};

// Request wrappers such as this one are not JSON documents. Their members are spread over path,
// query and body by their tags, and only the Body member, where there is one, is sent as content.
VORN_RECORD_WITHOUT_JSON(GetSessionRequest);
VORN_RECORD_WITHOUT_JSON(TerminateSessionRequest);
VORN_RECORD_WITHOUT_JSON(RunCodeRequest);
VORN_RECORD_WITHOUT_JSON(RunCommandRequest);
// Written out in full because its table is not named after it: two records use
// kSessionTokenRequestFields, and each needs its own type name.
constinit const TypeDesc GetBrowserSessionURLRequest =
    utils::Record(kPkg, "GetBrowserSessionURLRequest"sv, kSessionTokenRequestFields, 0);
VORN_RECORD_WITHOUT_JSON(GetSessionURLRequest);
VORN_RECORD_WITHOUT_JSON(ProxyBrowserPortRequestRequest);
constinit const TypeDesc GetWorkspaceRequest =
    utils::Record(kPkg, "GetWorkspaceRequest"sv, kSessionTokenRequestFields, 0);

// The second argument names the member that receives the decoded body, and the success data of the
// operation has to use the same string. For getSession both say "SessionRecord"; if only one were
// changed, the answer would point to a member that the record does not have.
VORN_BODY_RESPONSE(CreateSessionResponse, "CreateSessionResponse", components::CreateSessionResponse);
// Has a field table of its own, as its body is a list and not a single component record. The proxy
// answer and the two upload answers use this form for a value of any type and for maps.
VORN_RECORD(ListSessionsResponse);
VORN_BODY_RESPONSE(GetSessionResponse, "SessionRecord", components::SessionRecord);
constinit const TypeDesc TerminateSessionResponse =
    utils::BodyResponse<"TerminateSessionResponse", components::TerminateSessionResponse>(kPkg,
                                                                                          "TerminateSessionResponse"sv);
VORN_BODY_RESPONSE(RunCodeResponse, "CodeResult", components::CodeResult);
VORN_BODY_RESPONSE(RunCommandResponse, "CommandResult", components::CommandResult);
// Reading and setting the prices both answer with the complete card, under the same member name
// but in two separate response types.
VORN_BODY_RESPONSE(GetSandboxPricingResponse, "SandboxPricingCard", components::SandboxPricingCard);
VORN_BODY_RESPONSE(SetSandboxPricingResponse, "SandboxPricingCard", components::SandboxPricingCard);
VORN_BODY_RESPONSE(GetBrowserSessionURLResponse, "SessionURLResponse", components::SessionURLResponse);
VORN_BODY_RESPONSE(GetSessionURLResponse, "SessionURLResponse", components::SessionURLResponse);
VORN_RECORD(ProxyBrowserPortRequestResponse);
VORN_BODY_RESPONSE(GetWorkspaceResponse, "WorkspaceManifest", components::WorkspaceManifest);
VORN_RECORD_WITHOUT_JSON(DownloadWorkspaceFileRequest);
VORN_RECORD_WITHOUT_JSON(UploadWorkspaceFileRequest);
VORN_RECORD_WITHOUT_JSON(DownloadWorkspaceArchiveRequest);
VORN_RECORD_WITHOUT_JSON(UploadWorkspaceArchiveRequest);
// Both downloads share one table, so each descriptor is written out with its own name. The
// ResponseStream member holds an open body, which the caller has to read to obtain the content.
constinit const TypeDesc DownloadWorkspaceFileResponse =
    utils::Record(kPkg, "DownloadWorkspaceFileResponse"sv, kDownloadResponseFields, 0);
constinit const TypeDesc DownloadWorkspaceArchiveResponse =
    utils::Record(kPkg, "DownloadWorkspaceArchiveResponse"sv, kDownloadResponseFields, 0);
VORN_RECORD(UploadWorkspaceFileResponse);
VORN_RECORD(UploadWorkspaceArchiveResponse);

// Selects the member named "Body" of the request wrapper, so the path and query parameters beside
// it stay out of the JSON.
constexpr BodyDesc kJSONBody{"Body"sv, "json"sv, kBodyTag, false};
// Create and set-pricing send the request record itself.
constexpr BodyDesc kSandboxWholeJSONBody{"Request"sv, "json"sv, kBodyTag, false};
// A subpath is a path of its own below the port: each of its segments is escaped and checked, and its first "?"
// starts the query of the proxied request.
constexpr std::string_view kSubpathParam[] = {"subpath"sv};

// An upload's bytes go out as they are; without any, the request carries no body and no Content-Type.
constexpr BodyDesc kOctetStreamBody{"Body"sv, "raw"sv, kOctetStreamBodyTag, true};
constexpr BodyDesc kZipBody{"Body"sv, "raw"sv, kZipBodyTag, true};
// Has to match the {file_path} placeholder. Listing the parameter here is what keeps its slashes
// as separators: "src/main.py" ends the URL as /workspace/files/src/main.py and not as one segment
// with an escaped slash.
constexpr std::string_view kFilePathParam[] = {"file_path"sv};
// Serves as the Accept value of the file download and as the content type expected in its answer,
// so what is asked for and what is matched stay the same. The zip constant does this for archives.
constexpr std::string_view kOctetStream = "application/octet-stream"sv;
constexpr std::string_view kSandboxZip = "application/zip"sv;

// The last string is the member of the response record that takes the decoded JSON, the same one
// that VORN_BODY_RESPONSE was given for CreateSessionResponse.
constexpr ResponseContent kSandboxCreateContent[] = {{"application/json"sv, ContentKind::JSON, "CreateSessionResponse"sv}};
constexpr ResponseContent kSandboxListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ResponseListSessionsAPIV1SandboxSessionsGet"sv}};
constexpr ResponseContent kTerminateContent[] = {
    {"application/json"sv, ContentKind::JSON, "TerminateSessionResponse"sv}};

// A download's body is handed over open, also when decoding is skipped; an answer without a Content-Type counts
// as octet-stream.
constexpr ResponseContent kOctetStreamContent[] = {{kOctetStream, ContentKind::Binary, "ResponseStream"sv}};
constexpr ResponseContent kSandboxZipContent[] = {{kSandboxZip, ContentKind::Binary, "ResponseStream"sv}};
constexpr SuccessStatus kOctetStreamSuccess[] = {{200, kOctetStreamContent}};
constexpr SuccessStatus kSandboxZipSuccess[] = {{200, kSandboxZipContent}};

// 200 and 202 are alike: only the status kept with the answer tells them apart.
constexpr SuccessStatus kSandboxCreateSuccess[] = {{200, kSandboxCreateContent}, {202, kSandboxCreateContent}};
constexpr SuccessStatus kSandboxListSuccess[] = {{200, kSandboxListContent}};
constexpr SuccessStatus kTerminateSuccess[] = {{200, kTerminateContent}};

// A declared 501 has no body type: it is answered like every other 5XX.

constinit const OperationDesc kCreateSession{.OperationID = "createSession"sv,
                                             .HTTPMethod = "POST"sv,
                                             .PathTemplate = "/api/v1/sandbox/sessions"sv,
                                             .RequestType = &components::CreateSessionRequest,
                                             .Body = &kSandboxWholeJSONBody,
                                             .ResponseType = &CreateSessionResponse,
                                             .Success = kSandboxCreateSuccess,
                                             .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// Has no request type and no body: the call takes no filter or paging parameters, and the answer
// is a single array of session records.
constinit const OperationDesc kListSessions{.OperationID = "listSessions"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/sandbox/sessions"sv,
                                            .ResponseType = &ListSessionsResponse,
                                            .Success = kSandboxListSuccess,
                                            .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// Takes the session id alone, without a token. A 422 is decoded as HTTPValidationError, as in the
// other rows that list it.
constinit const OperationDesc kGetSession{.OperationID = "getSession"sv,
                                          .HTTPMethod = "GET"sv,
                                          .PathTemplate = "/api/v1/sandbox/sessions/{session_id}"sv,
                                          .RequestType = &GetSessionRequest,
                                          .ResponseType = &GetSessionResponse,
                                          .Success = utils::JSONAnswer<"SessionRecord">,
                                          .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kTerminateSession{.OperationID = "terminateSession"sv,
                                                .HTTPMethod = "POST"sv,
                                                .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/terminate"sv,
                                                .RequestType = &TerminateSessionRequest,
                                                .Body = &kJSONBody,
                                                .ResponseType = &TerminateSessionResponse,
                                                .Success = kTerminateSuccess,
                                                .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kRunCode{.OperationID = "runCode"sv,
                                       .HTTPMethod = "POST"sv,
                                       .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/code"sv,
                                       .RequestType = &RunCodeRequest,
                                       .Body = &kJSONBody,
                                       .ResponseType = &RunCodeResponse,
                                       .Success = utils::JSONAnswer<"CodeResult">,
                                       .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// A nonzero exit code is ordinary data in the answer: the row binds an error type to the status
// 422 only, so a caller has to look at ExitCode to learn whether the command itself succeeded.
constinit const OperationDesc kRunCommand{.OperationID = "runCommand"sv,
                                          .HTTPMethod = "POST"sv,
                                          .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/commands"sv,
                                          .RequestType = &RunCommandRequest,
                                          .Body = &kJSONBody,
                                          .ResponseType = &RunCommandResponse,
                                          .Success = utils::JSONAnswer<"CommandResult">,
                                          .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// Reading the card declares no 422: one is answered like any other 4XX.
constinit const OperationDesc kGetSandboxPricing{.OperationID = "getSandboxPricing"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/sandbox/pricing"sv,
                                                 .ResponseType = &GetSandboxPricingResponse,
                                                 .Success = utils::JSONAnswer<"SandboxPricingCard">};
// The update record is the body, with no wrapper around it, as there are no path or query
// parameters to carry. Because rates replaces the whole map, send every rate that should remain
// and not only the changed ones.
constinit const OperationDesc kSetSandboxPricing{.OperationID = "setSandboxPricing"sv,
                                                 .HTTPMethod = "PUT"sv,
                                                 .PathTemplate = "/api/v1/sandbox/pricing"sv,
                                                 .RequestType = &components::SandboxPricingUpdate,
                                                 .Body = &kSandboxWholeJSONBody,
                                                 .ResponseType = &SetSandboxPricingResponse,
                                                 .Success = utils::JSONAnswer<"SandboxPricingCard">,
                                                 .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
constinit const OperationDesc kGetBrowserSessionURL{
    .OperationID = "getBrowserSessionUrl"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/browser-url"sv,
    .RequestType = &GetBrowserSessionURLRequest,
    .ResponseType = &GetBrowserSessionURLResponse,
    .Success = utils::JSONAnswer<"SessionURLResponse">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// Differs from the browser URL call in its path and in the optional port, and returns the same
// pair of session id and URL.
constinit const OperationDesc kGetSessionURL{.OperationID = "getSessionUrl"sv,
                                             .HTTPMethod = "GET"sv,
                                             .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/url"sv,
                                             .RequestType = &GetSessionURLRequest,
                                             .ResponseType = &GetSessionURLResponse,
                                             .Success = utils::JSONAnswer<"SessionURLResponse">,
                                             .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// With port 8080 and subpath "static/app.js?v=2" the path ends in /ports/8080/static/app.js, and
// v=2 goes into the query, where a session token may join it. "subpath" is named twice for this:
// once to keep its slashes and once to split off its query. Both have to match the placeholder.
constinit const OperationDesc kProxyBrowserPortRequest{
    .OperationID = "proxyBrowserPortRequest"sv,
    .HTTPMethod = "GET"sv,
    .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/ports/{port}/{subpath}"sv,
    .RequestType = &ProxyBrowserPortRequestRequest,
    .ResponseType = &ProxyBrowserPortRequestResponse,
    .Success = utils::JSONAnswer<"Any">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>,
    .MultiSegmentPathParams = kSubpathParam,
    .PathQueryParam = "subpath"sv};
constinit const OperationDesc kGetWorkspace{.OperationID = "getWorkspace"sv,
                                            .HTTPMethod = "GET"sv,
                                            .PathTemplate = "/api/v1/sandbox/sessions/{session_id}/workspace"sv,
                                            .RequestType = &GetWorkspaceRequest,
                                            .ResponseType = &GetWorkspaceResponse,
                                            .Success = utils::JSONAnswer<"WorkspaceManifest">,
                                            .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};

// Download and upload of a file share this template and differ in the method, GET or PUT. The
// archive path below is shared likewise by POST and PUT.
constexpr std::string_view kSandboxFilePath = "/api/v1/sandbox/sessions/{session_id}/workspace/files/{file_path}"sv;
constexpr std::string_view kArchivePath = "/api/v1/sandbox/sessions/{session_id}/workspace/archive"sv;
// Accept is set because the answer is raw bytes and not JSON. Only a 200 hands over the stream; a
// 422 still becomes an HTTPValidationError.
constinit const OperationDesc kDownloadWorkspaceFile{.OperationID = "downloadWorkspaceFile"sv,
                                                     .HTTPMethod = "GET"sv,
                                                     .PathTemplate = kSandboxFilePath,
                                                     .RequestType = &DownloadWorkspaceFileRequest,
                                                     .Accept = kOctetStream,
                                                     .ResponseType = &DownloadWorkspaceFileResponse,
                                                     .Success = kOctetStreamSuccess,
                                                     .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>,
                                                     .MultiSegmentPathParams = kFilePathParam};
// Sends raw bytes but gets JSON back, so it names a JSON member for its answer and sets no Accept
// of its own. Like the download, it has to list file_path as a multi-segment parameter, or the two
// would address nested files differently.
constinit const OperationDesc kUploadWorkspaceFile{
    .OperationID = "uploadWorkspaceFile"sv,
    .HTTPMethod = "PUT"sv,
    .PathTemplate = kSandboxFilePath,
    .RequestType = &UploadWorkspaceFileRequest,
    .Body = &kOctetStreamBody,
    .ResponseType = &UploadWorkspaceFileResponse,
    .Success = utils::JSONAnswer<"ResponsePutWorkspaceFileAPIV1SandboxSessionsSessionIDWorkspaceFilesFilePathPut">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>,
    .MultiSegmentPathParams = kFilePathParam};
// A POST although it only fetches, since the wanted paths travel in a JSON body. The media types
// differ by direction: JSON goes out and a zip stream comes back. The paths need no multi-segment
// entry here, as they are not part of the URL.
constinit const OperationDesc kDownloadWorkspaceArchive{.OperationID = "downloadWorkspaceArchive"sv,
                                                        .HTTPMethod = "POST"sv,
                                                        .PathTemplate = kArchivePath,
                                                        .RequestType = &DownloadWorkspaceArchiveRequest,
                                                        .Body = &kJSONBody,
                                                        .Accept = kSandboxZip,
                                                        .ResponseType = &DownloadWorkspaceArchiveResponse,
                                                        .Success = kSandboxZipSuccess,
                                                        .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
// The reverse of the archive download on the same path: zip bytes go out as the body, and a JSON
// map of strings comes back.
constinit const OperationDesc kUploadWorkspaceArchive{
    .OperationID = "uploadWorkspaceArchive"sv,
    .HTTPMethod = "PUT"sv,
    .PathTemplate = kArchivePath,
    .RequestType = &UploadWorkspaceArchiveRequest,
    .Body = &kZipBody,
    .ResponseType = &UploadWorkspaceArchiveResponse,
    .Success = utils::JSONAnswer<"ResponsePutWorkspaceArchiveAPIV1SandboxSessionsSessionIDWorkspaceArchivePut">,
    .Errors = utils::Errors<&sdkerrors::HTTPValidationError, 422>};
}  // namespace vorn::sdk::operations

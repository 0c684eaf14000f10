// The `sandbox` command group as data: sessions, code and command runs, the pricing rate card, session URLs,
// the port proxy, the workspace manifest and workspace file and archive transfer; the generic group initialiser and run
// function do the rest.
#include <string_view>

#include "api/sandbox/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::sandbox {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

// Only the session id is required, and the caller chooses it, which is what lets the wait below
// know the id before any answer arrives. HasMinimum goes with Minimum so that a limit of 0 can be
// told from no limit; here --ttl-seconds 1 is the lowest value in range and 0 is below it. Unlike
// get, this command gives --session-id no -s shorthand.
constexpr FlagMeta kCreateFlags[] = {
    {.FlagName = "session-id"sv, .FieldPath = "SessionID"sv, .Required = true, .MinLength = 1},
    {.FlagName = "session-key"sv, .FieldPath = "SessionKey"sv},
    {.FlagName = "user-id"sv, .Shorthand = "u"sv, .FieldPath = "UserID"sv},
    {.FlagName = "session-kind"sv, .FieldPath = "SessionKind"sv},
    {.FlagName = "resource-class"sv, .FieldPath = "ResourceClass"sv, .Description = "options: medium"sv},
    {.FlagName = "ttl-seconds"sv, .Shorthand = "t"sv, .FieldPath = "TTLSeconds"sv, .HasMinimum = true, .Minimum = 1},
    {.FlagName = "sandbox-features"sv, .FieldPath = "SandboxFeatures"sv},
    {.FlagName = "runtime-profile"sv, .FieldPath = "RuntimeProfile"sv},
    {.FlagName = "memory-mounts"sv, .Shorthand = "m"sv, .FieldPath = "MemoryMounts"sv},
    {.FlagName = "queue-if-full"sv, .FieldPath = "QueueIfFull"sv},
    {.FlagName = "skip-llm-credential-exchange"sv, .FieldPath = "SkipLlmCredentialExchange"sv},
    {.FlagName = "environment-id"sv, .Shorthand = "e"sv, .FieldPath = "EnvironmentID"sv},
};

// Fills the same SessionID field that the wait on a session reads from the request, so the field
// path and kSessionInRequest must change together.
constexpr FlagMeta kGetFlags[] = {
    {.FlagName = "session-id"sv, .Shorthand = "s"sv, .FieldPath = "SessionID"sv, .Required = true},
};

// The rows of the operations that name the session twice: in the path and in the body.
constexpr FlagMeta kPathSessionIDRow = {
    .FlagName = "session-id"sv, .Shorthand = "s"sv, .FieldPath = "SessionID"sv, .Required = true};
// A separate flag from --session-id, and both are required: the path copy does not fill the body
// copy. The run-command example therefore passes demo-python-20260316 twice. The "Body." part of
// the path steps into the request's body record.
constexpr FlagMeta kBodySessionIDRow = {
    .FlagName = "body-param.session-id"sv, .FieldPath = "Body.SessionID"sv, .Required = true};
// Optional, and carried in the body. Operations that take the token in the query use
// kQuerySessionTokenRow, whose field path has no "Body." part; the two rows are not
// interchangeable.
constexpr FlagMeta kBodySessionTokenRow = {.FlagName = "body-param.session-token"sv,
                                           .FieldPath = "Body.SessionToken"sv};

// Of these four flags only the two session ids are required.
constexpr FlagMeta kTerminateFlags[] = {
    kPathSessionIDRow,
    kBodySessionIDRow,
    kBodySessionTokenRow,
    {.FlagName = "body-param.expected-session-kind"sv, .FieldPath = "Body.ExpectedSessionKind"sv},
};

// This row and the next two are shared by run-code and run-command, so both body records need the
// fields Cwd, Env and TimeoutSeconds under these names.
constexpr FlagMeta kCwdRow = {.FlagName = "body-param.cwd"sv, .FieldPath = "Body.Cwd"sv};
constexpr FlagMeta kEnvRow = {.FlagName = "body-param.env"sv, .FieldPath = "Body.Env"sv};
// Sets no minimum, unlike --ttl-seconds of create, so this row by itself puts no lower limit on
// the value.
constexpr FlagMeta kTimeoutSecondsRow = {.FlagName = "body-param.timeout-seconds"sv,
                                         .FieldPath = "Body.TimeoutSeconds"sv};

// The source text is required but the runtime is not, so a call may name no runtime, as the
// command's example does.
constexpr FlagMeta kRunCodeFlags[] = {
    kPathSessionIDRow,
    kBodySessionIDRow,
    kBodySessionTokenRow,
    {.FlagName = "body-param.runtime"sv, .FieldPath = "Body.Runtime"sv},
    {.FlagName = "body-param.code"sv, .FieldPath = "Body.Code"sv, .Required = true},
    kCwdRow,
    kEnvRow,
    kTimeoutSecondsRow,
};

// The program and its arguments are separate fields: --body-param.command python3 names the
// program, and what follows it belongs in --body-param.args. Only the command is required.
constexpr FlagMeta kRunCommandFlags[] = {
    kPathSessionIDRow,
    kBodySessionIDRow,
    kBodySessionTokenRow,
    {.FlagName = "body-param.command-request-id"sv, .FieldPath = "Body.CommandRequestID"sv},
    {.FlagName = "body-param.command"sv, .FieldPath = "Body.Command"sv, .Required = true},
    {.FlagName = "body-param.args"sv, .FieldPath = "Body.Args"sv},
    kCwdRow,
    kEnvRow,
    kTimeoutSecondsRow,
};

// Takes the whole rate card as one JSON object keyed by SKU. It is required because the call
// replaces the card and does not merge into it.
constexpr FlagMeta kSetPricingFlags[] = {
    {.FlagName = "rates"sv, .Shorthand = "r"sv, .FieldPath = "Rates"sv, .Required = true},
};

// The session URL, proxy and workspace operations take the session token as a query parameter.
constexpr FlagMeta kURLSessionIDRow = {.FlagName = "session-id"sv, .FieldPath = "SessionID"sv, .Required = true};
// Has no shorthand, and kURLSessionIDRow has none either, so -s works for get, terminate and the
// two run commands but not for the commands built from these rows.
constexpr FlagMeta kQuerySessionTokenRow = {.FlagName = "session-token"sv, .FieldPath = "SessionToken"sv};

// Shared by get-browser-url and get-workspace; a row added here shows up in both commands.
constexpr FlagMeta kSessionTokenFlags[] = {kURLSessionIDRow, kQuerySessionTokenRow};

// The port is optional here, while the proxy command below requires it. The two therefore spell
// out their own port rows.
constexpr FlagMeta kGetURLFlags[] = {
    kURLSessionIDRow,
    kQuerySessionTokenRow,
    {.FlagName = "port"sv, .Shorthand = "p"sv, .FieldPath = "Port"sv},
};

// Port and subpath together name the target of the request, so both are required; 9222 with
// json/version is the pair used in the example.
constexpr FlagMeta kProxyFlags[] = {
    kURLSessionIDRow,
    {.FlagName = "port"sv, .Shorthand = "p"sv, .FieldPath = "Port"sv, .Required = true},
    {.FlagName = "subpath"sv, .FieldPath = "Subpath"sv, .Required = true},
    kQuerySessionTokenRow,
};

// Workspace transfer. --body-param fills the upload's whole body.
constexpr FlagMeta kFilePathRow = {
    .FlagName = "file-path"sv, .Shorthand = "f"sv, .FieldPath = "FilePath"sv, .Required = true};
// The path "Body" has no member after it: the value is the complete content, for example
// file:./config.json. A dotted --body-param.x flag elsewhere fills a single member instead. The
// row is not marked required.
constexpr FlagMeta kUploadBodyRow = {.FlagName = "body-param"sv, .Shorthand = "b"sv, .FieldPath = "Body"sv};

// The file is addressed by its path in the workspace, such as outputs/report.txt, and -f is short
// for that path, not for a local file.
constexpr FlagMeta kDownloadFileFlags[] = {kURLSessionIDRow, kFilePathRow, kQuerySessionTokenRow};
// The download rows plus the body: --file-path says where the bytes go in the workspace, and
// --body-param supplies them.
constexpr FlagMeta kUploadFileFlags[] = {kURLSessionIDRow, kFilePathRow, kQuerySessionTokenRow, kUploadBodyRow};
// --paths fills a body member although its name lacks the body-param prefix. Its -p means the port
// in get-url and the proxy command; that does not clash, since a shorthand needs to be unique only
// within one command's flags. The flag is optional, and the example leaves it out.
constexpr FlagMeta kDownloadArchiveFlags[] = {
    kURLSessionIDRow,
    kQuerySessionTokenRow,
    {.FlagName = "paths"sv, .Shorthand = "p"sv, .FieldPath = "Body.Paths"sv},
};
// No file path row here: an archive is extracted into the workspace, and its entries bring their
// own paths.
constexpr FlagMeta kUploadArchiveFlags[] = {kURLSessionIDRow, kQuerySessionTokenRow, kUploadBodyRow};

// The sv suffix on the last literal applies to the whole run of adjacent literals, so it must stay
// on the final piece when text is added. Names in backquotes are wire names; the matching flags
// use hyphens, as in --session-kind for `session_kind`.
constexpr std::string_view kCreateLong =
    "Create a sandbox session and return its public session metadata, session token, and provider.\n"
    "\n"
    "Set `session_kind` to `browser` to start a browser-backed session instead of a standard command/code "
    "sandbox. Set `queue_if_full` to `true` to queue the request instead of failing when runner capacity is "
    "temporarily unavailable. It does not queue requests for session kinds the deployment does not support.\n"
    "\n"
    "Browser sessions require a Firecracker-backed deployment; standard-only deployments reject them "
    "immediately with `browser_sessions_not_enabled`."sv;

// The subpath has to go before the query because the session token sits there. A base of
// /ports/9222?session_token=T becomes /ports/9222/json/version?session_token=T; appending to the
// end would make the subpath part of the token's value.
constexpr std::string_view kGetBrowserURLLong =
    "Return the public gateway URL for a browser session's CDP endpoint.\n"
    "\n"
    "Playwright can use this HTTP endpoint directly. Clients that need a WebSocket endpoint should request "
    "`json/version` and use its rewritten `webSocketDebuggerUrl`. Put subpaths before the query string, for "
    "example `/ports/9222/json/version?session_token=...`. Send the same VORN API-key authorization header on "
    "the HTTP and WebSocket requests.\n"
    "\n"
    "Standard sessions do not expose a public URL; use the command, code, and workspace operations instead."sv;

// The deprecation is told to users by this text and the command's Short alone; the row in
// kCommands is otherwise an ordinary one. The alias also takes --port, which get-browser-url does
// not.
constexpr std::string_view kGetURLLong =
    "DEPRECATED: Use sandbox.getBrowserUrl instead.\n"
    "\n"
    "Deprecated compatibility alias for `getBrowserUrl`. Return the public gateway URL for a browser session's "
    "CDP endpoint. Standard sessions do not expose a public URL; use the command, code, and workspace "
    "operations instead."sv;

// Two credentials are involved: the `session_token` in the query and the API key in the
// authorization header. One does not replace the other.
constexpr std::string_view kProxyLong =
    "Proxy an HTTP request to an exposed browser-session port through the gateway.\n"
    "\n"
    "Use the URL returned by `GET /sessions/{session_id}/browser-url` as the base, and put CDP subpaths such "
    "as `json/version` or `json/list` before its query string, keeping the `session_token` parameter. This "
    "proxy is intended for browser sessions on port 9222 and still requires the normal VORN API-key "
    "authorization header."sv;

// A worked case of the formula: 2 hours with 4 GiB reserved, at 0.4 per hour and 0.05 per
// GiB-hour, is 2 × (0.4 + 4 × 0.05) = 1.2. Memory is charged by what is reserved, not by what is
// used.
constexpr std::string_view kGetPricingLong =
    "Current sandbox pricing rate card, keyed by SKU (`standard`, `browser`, `eval-python`).\n"
    "\n"
    "Metered usage is billed as `hours × (per_hour + reserved_memory_GiB × per_gib_hour)`. SKUs without a "
    "configured rate accrue no spend.\n"
    "\n"
    "Cluster admins only."sv;

// To change one rate, send the full card again. A request holding just `standard` leaves `browser`
// and `eval-python` without a price.
constexpr std::string_view kSetPricingLong =
    "Replace the sandbox pricing rate card.\n"
    "\n"
    "Full-replace semantics: SKUs omitted from the request become unpriced and accrue no spend. Takes effect "
    "on the next meter window without a restart.\n"
    "\n"
    "Cluster admins only."sv;

// A session's state: running and idle are where a working session stays, the goal of its create; stopped and
// terminated are its ends, the goal of terminate.
constexpr WaitKey kSessionKeys[] = {{.Field = "SessionID"sv, .Flag = "session-id"sv}};
// One descriptor serves create, get and terminate, which differ only in their WaitUse. Each status
// word stands in exactly one of the four lists. "stopping" is still in progress because "stopped"
// follows it, while "running" and "idle" are kept apart from Success since a session can stay
// there without having ended. A new status must be put in a list here. Poll is the command path as
// a user types it, so renaming the group or its get command means changing it too.
constexpr WaitDesc kSessionWait = {.Noun = "sandbox session"sv,
                                   .Poll = "sandbox get"sv,
                                   .Operation = &ops::kGetSession,
                                   .Keys = kSessionKeys,
                                   .State = "Status"sv,
                                   .Success = Words<"stopped", "terminated">,
                                   .Failure = Words<"failed">,
                                   .InProgress = Words<"queued", "pending", "provisioning", "stopping">,
                                   .Steady = Words<"running", "idle">,
                                   .Reasons = Words<"StopReason">};
// The id is taken from the request and not from the response, which works for all three users
// because each requires --session-id. There is one entry for the one key in kSessionKeys.
constexpr WaitFrom kSessionInRequest[] = {{.Request = "SessionID"sv}};
// Sets no Goal: get has no state of its own to reach, unlike create and terminate below.
constexpr WaitUse kGetWait = {.Wait = &kSessionWait, .IDs = kSessionInRequest};
// The goal words come from the Steady list, not from Success. Without them a healthy new session
// would not count as finished, since Success holds only the ended states. With --queue-if-full a
// session may first be "queued", which is listed as in progress. This is the only use that sets
// Creates.
constexpr WaitUse kCreateWait = {
    .Wait = &kSessionWait, .IDs = kSessionInRequest, .Goal = Words<"running", "idle">, .Creates = true};
// Either end state will do, so a session that stops without being reported as terminated still
// meets the goal. "running" and "idle" are not in it: right after the call they mean that the
// session has not ended yet.
constexpr WaitUse kTerminateWait = {
    .Wait = &kSessionWait, .IDs = kSessionInRequest, .Goal = Words<"terminated", "stopped">};

// Aliases must be unique in the group: run-code holds "rc", so run-command has "rco". The two
// downloads set Render to kBinary because their answers are raw bytes and not records to print.
// download-archive fills a request body yet changes nothing, so its Kind is set to kRead outright;
// terminate is marked kDestructive. Only create, get and terminate have a Wait, as the other
// commands do not move a session towards a state. As in any command table, Flags must match the
// request type of the Operation beside them.
constexpr CommandDesc kCommands[] = {
    {.Name = "create"sv,
     .Short = "Create Session"sv,
     .Long = kCreateLong,
     .Example = "  vorn sandbox create --session-id demo-python-20260316"sv,
     .Operation = &ops::kCreateSession,
     .Flags = kCreateFlags,
     .Wait = &kCreateWait},
    {.Name = "list"sv,
     .Short = "List Sessions"sv,
     .Long = "List sandbox sessions visible to the authenticated caller."sv,
     .Example = "  vorn sandbox list"sv,
     .Operation = &ops::kListSessions},
    {.Name = "get"sv,
     .Short = "Get Session"sv,
     .Long = "Return the current state, configuration, and resource allocation for a sandbox session."sv,
     .Example = "  vorn sandbox get --session-id demo-python-20260316"sv,
     .Operation = &ops::kGetSession,
     .Flags = kGetFlags,
     .Wait = &kGetWait},
    {.Name = "get-pricing"sv,
     .Aliases = Words<"gp">,
     .Short = "Get Sandbox Pricing"sv,
     .Long = kGetPricingLong,
     .Example = "  vorn sandbox get-pricing"sv,
     .Operation = &ops::kGetSandboxPricing},
    {.Name = "set-pricing"sv,
     .Aliases = Words<"sp">,
     .Short = "Set Sandbox Pricing"sv,
     .Long = kSetPricingLong,
     .Example =
         R"(  vorn sandbox set-pricing --rates '{"standard":{"per_hour":0.1,"per_gib_hour":0.05},)"
         R"("browser":{"per_hour":0.4,"per_gib_hour":0.05},"eval-python":{"per_hour":0.2,"per_gib_hour":0.05}}')"sv,
     .Operation = &ops::kSetSandboxPricing,
     .Flags = kSetPricingFlags},
    {.Name = "get-browser-url"sv,
     .Aliases = Words<"gbu">,
     .Short = "Get Browser Session URL"sv,
     .Long = kGetBrowserURLLong,
     .Example = "  vorn sandbox get-browser-url --session-id browser-demo-20260318"sv,
     .Operation = &ops::kGetBrowserSessionURL,
     .Flags = kSessionTokenFlags},
    {.Name = "get-url"sv,
     .Aliases = Words<"gu">,
     .Short = "Get Browser Session URL (Deprecated)"sv,
     .Long = kGetURLLong,
     .Example = "  vorn sandbox get-url --session-id browser-demo-20260318"sv,
     .Operation = &ops::kGetSessionURL,
     .Flags = kGetURLFlags},
    {.Name = "proxy-browser-port-request"sv,
     .Aliases = Words<"pbpr">,
     .Short = "Proxy Browser Port Request"sv,
     .Long = kProxyLong,
     .Example =
         "  vorn sandbox proxy-browser-port-request --session-id browser-demo-20260318 --port 9222 --subpath json/version"sv,
     .Operation = &ops::kProxyBrowserPortRequest,
     .Flags = kProxyFlags},
    {.Name = "run-command"sv,
     .Aliases = Words<"rco">,
     .Short = "Run Command"sv,
     .Long = "Run a command in the session workspace and return stdout, stderr, exit code, and changed files."sv,
     .Example = "  vorn sandbox run-command --session-id demo-python-20260316 --body-param.session-id "
                "demo-python-20260316 --body-param.command python3"sv,
     .Operation = &ops::kRunCommand,
     .Flags = kRunCommandFlags},
    {.Name = "run-code"sv,
     .Aliases = Words<"rc">,
     .Short = "Run Code"sv,
     .Long = "Execute source code in the session workspace using a supported runtime and return the execution "
             "result."sv,
     .Example = "  vorn sandbox run-code --session-id demo-python-20260316 --body-param.session-id "
                "demo-python-20260316 --body-param.code \"open('hello.txt', 'w').write('hello'); print('done')\""sv,
     .Operation = &ops::kRunCode,
     .Flags = kRunCodeFlags},
    {.Name = "terminate"sv,
     .Short = "Terminate Session"sv,
     .Long = "Stop a sandbox session and release the backing sandbox resources."sv,
     .Example = "  vorn sandbox terminate --session-id demo-python-20260316 --body-param.session-id "
                "demo-python-20260316"sv,
     .Operation = &ops::kTerminateSession,
     .Flags = kTerminateFlags,
     .Wait = &kTerminateWait,
     .Kind = OperationKind::kDestructive},
    {.Name = "get-workspace"sv,
     .Aliases = Words<"gw">,
     .Short = "Get Workspace Manifest"sv,
     .Long = "List files currently stored in the session workspace, including paths, sizes, and etags."sv,
     .Example = "  vorn sandbox get-workspace --session-id demo-python-20260316"sv,
     .Operation = &ops::kGetWorkspace,
     .Flags = kSessionTokenFlags},
    {.Name = "download-file"sv,
     .Aliases = Words<"df">,
     .Short = "Download Workspace File"sv,
     .Long = "Download raw bytes from a file in the session workspace.\n\nThis operation returns binary data. Use "
             "--output-file <path> to save to a file, or pipe the output to another command."sv,
     .Example = "  vorn sandbox download-file --session-id demo-python-20260316 --file-path outputs/report.txt"sv,
     .Operation = &ops::kDownloadWorkspaceFile,
     .Flags = kDownloadFileFlags,
     .Render = RenderKind::kBinary},
    {.Name = "upload-file"sv,
     .Aliases = Words<"uf">,
     .Short = "Upload Workspace File"sv,
     .Long = "Upload raw bytes into the session workspace at the given path."sv,
     .Example = "  vorn sandbox upload-file --session-id demo-python-20260316 --file-path inputs/config.json "
                "--body-param file:./config.json"sv,
     .Operation = &ops::kUploadWorkspaceFile,
     .Flags = kUploadFileFlags},
    {.Name = "download-archive"sv,
     .Aliases = Words<"da">,
     .Short = "Download Workspace Archive"sv,
     .Long = "Download a zip archive containing the selected workspace paths.\n\nThis operation returns binary "
             "data. Use --output-file <path> to save to a file, or pipe the output to another command."sv,
     .Example = "  vorn sandbox download-archive --session-id demo-python-20260316"sv,
     .Operation = &ops::kDownloadWorkspaceArchive,
     .Flags = kDownloadArchiveFlags,
     .Render = RenderKind::kBinary,
     .Kind = OperationKind::kRead},
    {.Name = "upload-archive"sv,
     .Aliases = Words<"ua">,
     .Short = "Upload Workspace Archive"sv,
     .Long = "Upload a zip archive and extract its files into the session workspace."sv,
     .Example = "  vorn sandbox upload-archive --session-id demo-python-20260316 --body-param file:./workspace.zip"sv,
     .Operation = &ops::kUploadWorkspaceArchive,
     .Flags = kUploadArchiveFlags},
};

}  // namespace

// Gives the const definition below external linkage; each command group defines its own kGroup,
// and the enclosing namespace keeps them apart.
extern const GroupDesc kGroup;
// constinit makes the compiler reject the definition if it would need code to run at startup, so
// everything reachable from kCommands has to stay a constant expression.
constinit const GroupDesc kGroup = {.Name = "sandbox"sv, .Short = "Operations for sandbox"sv, .Commands = kCommands};

}  // namespace vorn::cli::sandbox

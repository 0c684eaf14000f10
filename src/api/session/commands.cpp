// The `session` command group as data: the two operations that authenticate with a browser or device-login
// session cookie, given by the command's own --session-cookie flag, instead of the bearer credential.
#include <string_view>

#include "api/session/model.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::session {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

constexpr FlagMeta kExchangeSessionTokenFlags[] = {
    {.FlagName = "audience"sv, .Shorthand = "a"sv, .FieldPath = "Audience"sv, .Required = true},
};

constexpr CommandDesc kCommands[] = {
    {.Name = "get-pending-invitation"sv,
     .Aliases = Words<"gpi">,
     .Short = "Find an unfinished invitation for the signed-in recipient"sv,
     .Long = "Requires a session with a verified email. Returns a pending, unexpired organization invitation first, "
             "otherwise an unclaimed, unexpired cluster invitation bound to that email. Open cluster invitations are "
             "never returned. Does not accept or modify the invitation."sv,
     .Example = "  vorn session get-pending-invitation"sv,
     .Operation = &ops::kGetPendingInvitation},
    {.Name = "exchange-session-token"sv,
     .Aliases = Words<"est">,
     .Short = "Exchange a live session for a delegated access token"sv,
     .Long = "Mints a short-lived, audience-bound token with the same authority as the current live browser or "
             "device-login session. Identity, tenancy, permissions, and lifetime cannot be selected by the caller. "
             "The JSON body is limited to 4 KiB."sv,
     .Example = "  vorn session exchange-session-token --audience https://api.vorn.dev"sv,
     .Operation = &ops::kExchangeSessionToken,
     .Flags = kExchangeSessionTokenFlags},
};

}  // namespace

extern const GroupDesc kGroup;
constinit const GroupDesc kGroup = {.Name = "session"sv, .Short = "Operations for session"sv, .Commands = kCommands};

}  // namespace vorn::cli::session

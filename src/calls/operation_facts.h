// What an operation's row implies for its command, beside the command's construction: the generated name, the
// body's field and flag, the operation's own credential fields and the record their flags give, and the groups the
// tables nest.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/utils/descriptor.h"
#include "tables/meta.h"
#include "sdk/utils/security.h"
#include "calls/rows.h"

namespace vorn::calls {

// The name construction errors give: the operation id in kebab case ("getAgent" -> "get-agent", "get_agent_get"
// -> "get-agent-get").
std::string GeneratedName(std::string_view operationID);

// The security record from the credential flags: given answers a credential flag's name with its value, none when
// it was not given. A field is set only when its flag was given, so an unset text field goes out empty and an unset
// optional one not at all.
sdk::utils::SecuritySource OwnSecurity(const sdk::utils::OperationDesc& op,
                                       const std::function<std::optional<std::string>(std::string_view)>& given);

// The fields of an operation's own security record, each given by a text flag of the command named after it
// (SessionCookie: --session-cookie). Empty for operations that use the configured credential.
std::vector<const sdk::utils::ResolvedField*> CredentialFields(const sdk::utils::OperationDesc& op);
// The names of those flags over every operation the tables hold, sorted, each once ("analytics-capture-key").
const std::vector<std::string>& OwnCredentialFlagNames();
// Whether name is one of the operation's own credential flags.
bool IsOwnCredentialFlag(const sdk::utils::OperationDesc& op, std::string_view name);

// The request's body field: "Body", or empty when there is no body or the request itself is the body.
std::string_view BodyFieldOf(const sdk::utils::OperationDesc& op);

// Whether the command takes the whole body as --body: a JSON or raw body (a multipart body is filled by flags).
bool HasBodyFlag(const sdk::utils::OperationDesc& op);

// The groups registered in parent, in registration order: the registration rows naming it, after the nested
// groups its own row lists (fixtures and groups built outside the registration list).
std::vector<const GroupDesc*> Subgroups(const GroupDesc& parent,
                                             std::span<const GroupRegistration> registrations =
                                                 GroupRegistrations());

// The header a request names its idempotency key in.
inline constexpr std::string_view kIdempotencyHeader = "Idempotency-Key";
// The command's own flag that fills the request's header parameter named Idempotency-Key (in any letter case), as
// the request model's header tag names it; empty when the command has none.
std::string_view IdempotencyKeyFlag(const CommandDesc& desc, std::span<const flagutil::FlagMeta> rows);

}  // namespace vorn::calls

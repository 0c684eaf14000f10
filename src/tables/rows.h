// Command groups as data: a group is one row naming its commands; a command is a row pointing at its
// operation and adding only what the command itself has (its word, aliases, help texts, flag table and how it
// shows the answer), and the list that registers every group. Group table files include only this header and the
// operation headers they point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "sdk/utils/operation.h"
#include "tables/meta.h"

namespace vorn::cli {

// How a command shows its answer.
enum class RenderKind : uint8_t {
  kResult,  // the response's content in the output format
  kStream,  // an event stream, one event at a time
  kBinary,  // bytes: --output-file, --output-b64, or a pipe
};

// Words written in place: .Aliases = Words<"ls", "l">.
template <sdk::utils::Literal... W>
inline constexpr std::string_view Words[] = {W.view()...};

// How a list command's pages are walked one after another (--all-pages, --max-items). Every name is a declared
// field name of the operation's request record (Cursor, PageSize) or of its answer record (the others); a member of
// a JSON body field is named by its path from the request, as a flag row's FieldPath names it ("Body.PageToken"). A
// test holds every row against its operation.
struct PagingDesc {
  std::string_view Cursor;      // the request field that takes the cursor ("After", "Cursor", "Page", "PageToken")
  std::string_view NextCursor;  // the answer field holding the next page's cursor; empty: the last item's "id"
  // The answer's flag that says there is more ("HasMore"); empty: a next cursor that is there, not null and not
  // empty says it.
  std::string_view More;
  std::string_view Items;     // the answer field holding the page's items ("Data")
  std::string_view PageSize;  // the request field that takes the page size ("Limit"); empty: the page has no size
  int64_t MaxPageSize = 0;    // the largest page size the operation allows; 0: none is sent unless the user gives one
  // With both More and NextCursor: true when there is more only while More says so and the next cursor is not
  // null, so that a page saying more without one is the last page; false when such a page is a fault that stops
  // the walk.
  bool MoreNeedsCursor = false;
};

// How a long job's state is read from the answer of its get, the command a wait polls (--wait, --wait-for,
// --wait-timeout, --wait-interval). Every name is a declared field name of the get's request record (a key's
// Field) or a path of declared names into its answer record ("Status", "Run.Info.Status"). The four classes
// together are exactly the state's declared values; a test holds every row against its operation.
struct WaitKey {
  std::string_view Field;  // the get's request field that takes the id ("BatchID")
  std::string_view Flag;   // the get's flag that fills it ("batch-id")
};
struct WaitDesc {
  std::string_view Noun;                       // how a message names one job ("batch", "fine-tuning job")
  std::string_view Poll;                       // the get's words below the program ("llm batches get")
  const sdk::utils::OperationDesc* Operation;  // the get
  std::span<const WaitKey> Keys;               // the ids that name one job, in the get's order
  std::string_view State;                      // the answer's state field
  std::span<const std::string_view> Success;
  std::span<const std::string_view> Failure;
  std::span<const std::string_view> InProgress;
  std::span<const std::string_view> Steady;   // states a working resource stays in ("running", "ready")
  std::span<const std::string_view> Reasons;  // fields a failure quotes, the first there: a text or a {message}
  std::string_view Done;                      // counts the progress line shows ("RequestCounts.Completed")
  std::string_view Total;
  // Instants in Unix seconds at which the job reached a final state ("CompletedAt"): one later than the command
  // shows a final state that is not an old one (WaitUse::SameID).
  std::span<const std::string_view> EndedAt;
  // The success a job that is no longer there (404) has reached ("deleted"); empty: a 404 is never a goal.
  std::string_view Gone;
};

// Where a command's answer (Answer, a path into its answer record) or, where the answer has none, its own request
// (Request, a field of its request record) names one of the job's ids.
struct WaitFrom {
  std::string_view Answer;
  std::string_view Request;
  // The answer may name no job (a denied approval continues in no run): there is then nothing to wait for.
  bool MayLack = false;
};

// A command that can wait for its job: the get itself, or a command that starts or changes the job.
struct WaitUse {
  const WaitDesc* Wait;
  std::span<const WaitFrom> IDs;           // one for each of the row's keys
  std::span<const std::string_view> Goal;  // empty: the first success, failure or steady state
  bool Creates = false;                    // the job may not be there yet: a 404 soon after is "not yet"
  // The job keeps its id through the command and its old final state may still show for a while.
  bool SameID = false;
  // The request field naming the job the command's answer continues in another ("RunID"), named beside it.
  std::string_view Continues;
  // A boolean request field without which the job never ends by itself ("Body.Finalize"): a wait needs it true.
  std::string_view Needs;
  // A boolean request field that turns the answer into a stream of events ("Stream"): a wait refuses it true.
  std::string_view Refuses;
};

// What an operation does to the gateway's state, as the tool server tells agents and guards its calls by; calls::KindOf
// resolves it once, beside how often the call may reach the gateway, which goes by the method alone. kByMethod:
// what its HTTP method says (GET reads, DELETE destroys, PUT writes idempotently, POST and PATCH write); a row states
// another kind only where its method says wrong (a POST that only reads: a search, a query, a batch get, a quote, a
// health check; a POST that cancels, terminates, revokes, rolls back or deletes). kCompute: a POST that computes an
// answer from its input and keeps nothing the gateway holds on to (an embedding, a completion, a classification, an
// extraction, speech, a transcript, an image); one whose request field "Store" asks the gateway to keep the result
// is a write on the calls that set it true. A test holds every row to its operation.
enum class OperationKind : uint8_t { kByMethod, kRead, kWrite, kIdempotentWrite, kDestructive, kCompute };

struct CommandDesc {
  std::string_view Name;  // the command word ("get")
  std::span<const std::string_view> Aliases;
  std::string_view Short;
  std::string_view Long;  // the long help; empty when it is the short one
  std::string_view Example;
  // Operation id, request type, security, body and body schema all come from here.
  const sdk::utils::OperationDesc* Operation = nullptr;
  std::span<const flagutil::FlagMeta> Flags;
  RenderKind Render = RenderKind::kResult;
  std::string_view StreamField;  // kStream: the response field holding the events
  // A command whose operation answers a whole document or an event stream: the boolean request field that asks
  // for the stream ("Stream"), as a flag row's FieldPath names it. The tool server, which answers whole, refuses it.
  std::string_view StreamSwitch;
  const PagingDesc* Paging = nullptr;  // a list whose pages can be walked; null for every other command
  const WaitUse* Wait = nullptr;       // a command that can wait for its job; null for every other command
  OperationKind Kind = OperationKind::kByMethod;
};

struct GroupDesc {
  std::string_view Name;
  std::span<const std::string_view> Aliases;
  std::string_view Short;
  std::string_view Long;
  std::span<const CommandDesc> Commands;  // in registration order
  // Groups nested in this one that are not in the registration list (fixtures), registered before those that are
  // and before the commands.
  std::span<const GroupDesc* const> Subgroups;
};

// The command groups, one registration row each (src/api/groups.def), in registration order: a root group
// has no parent; a nested group names the group it is registered in. Commands is the number of commands of the
// group's own table (its nested groups count theirs), which the tests check against the table.
struct GroupRegistration {
  const GroupDesc* Parent;
  const GroupDesc* Group;
  size_t Commands;
};
// Defined by the API data (src/api/groups.cpp).
std::span<const GroupRegistration> GroupRegistrations();
// The root groups in registration order.
std::span<const GroupDesc* const> CommandGroups();

// ---- Rows every group shares ------------------------------------------------------------------

// The end-user header every gateway operation accepts.
inline constexpr flagutil::FlagMeta kOnBehalfOfRow = {
    .FlagName = "x-on-behalf-of",
    .Shorthand = "x",
    .FieldPath = "XOnBehalfOf",
    .Description = "Optional external end-user identifier forwarded by the API gateway."};

}  // namespace vorn::cli

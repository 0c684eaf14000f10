// The `compute-services` command group as data: create, list, fetch and terminate long-running services, page
// through a service's events, instances and logs, and replace its scaling policy.
#include <string_view>

#include "api/computeservices/model.h"
#include "api/shared/computerows.h"
#include "tables/meta.h"
#include "tables/rows.h"

namespace vorn::cli::computeservices {
namespace {

using namespace std::literals;
using flagutil::FlagMeta;
namespace ops = sdk::operations;

using namespace compute;

// The rows come from the shared compute namespace, so an edit to one of them changes the other
// command groups that use it as well.
constexpr FlagMeta kListServicesFlags[] = {
    kStateRow,
    kCursorRow,
    kLimitRow,
};

// Only the service row is written out here, because the scaling, readiness and volume settings it
// carries belong to services. Its path leads to the Service field of ComputeResourceCreate, and
// its value is one object, not a flag for each setting.
constexpr FlagMeta kCreateServiceFlags[] = {
    kIdempotencyKeyRow, kAccessRow,
    kComputeRow,        kContainerRow,
    kLimitsRow,         kNameRow,
    kPlacementRow,      {.FlagName = "service"sv, .Shorthand = "s"sv, .FieldPath = "Body.Service"sv},
    kVolumesRow,
};

// get and terminate share one request shape.
constexpr FlagMeta kServiceIDFlags[] = {kIDRow};

// Each row has to match a field of the ListServiceEvents request, which is built from the shared
// event-list table.
constexpr FlagMeta kListServiceEventsFlags[] = {
    kIDRow,
    kCursorRow,
    kLimitRow,
    kOrderRow,
};

// The first five rows are shared ones; history exists for services alone. It goes with the History
// field of the request, whose default is false, so leaving the flag out lists current incarnations
// only.
constexpr FlagMeta kListServiceInstancesFlags[] = {
    kIDRow,
    kStateRow,
    kCursorRow,
    kLimitRow,
    kOrderRow,
    {.FlagName = "history"sv,
     .FieldPath = "History"sv,
     .Description = "Include retained terminal service-incarnation history. The default returns only current "
                    "non-terminal incarnations."sv},
};

// Logs take the same paging and order flags as events, plus the source filter.
constexpr FlagMeta kListServiceLogsFlags[] = {
    kIDRow, kSourceRow, kCursorRow, kLimitRow, kOrderRow,
};

// Only the last flag has a shorthand.
constexpr FlagMeta kUpdateServiceScalingFlags[] = {
    {.FlagName = "id"sv, .FieldPath = "ID"sv, .Required = true},
    {.FlagName = "idempotency-key"sv, .FieldPath = "IdempotencyKey"sv, .Required = true, .MinLength = 1},
    {.FlagName = "if-match"sv,
     .FieldPath = "IfMatch"sv,
     .MinLength = 1,
     .Description = "Optional strong entity tag containing the current desired scaling-policy generation."sv},
    {.FlagName = "idle-timeout-seconds"sv,
     .FieldPath = "Body.IdleTimeoutSeconds"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1},
    {.FlagName = "max-replicas"sv,
     .FieldPath = "Body.MaxReplicas"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 1},
    {.FlagName = "min-replicas"sv,
     .FieldPath = "Body.MinReplicas"sv,
     .Required = true,
     .HasMinimum = true,
     .Minimum = 0},
    {.FlagName = "target-concurrency-per-replica"sv,
     .Shorthand = "t"sv,
     .FieldPath = "Body.TargetConcurrencyPerReplica"sv,
     .HasMinimum = true,
     .Minimum = 1,
     .HasMaximum = true,
     .Maximum = 10000},
};

// Shared by the four list commands. Cursor and PageSize name request fields, NextCursor and Items
// name fields of the returned page, so all four requests and pages must keep these names. With
// pages of 200, a list of 450 items takes three requests: 200, 200 and 50.
constexpr PagingDesc kListPaging = {
    .Cursor = "Cursor"sv, .NextCursor = "NextCursor"sv, .Items = "Data"sv, .PageSize = "Limit"sv, .MaxPageSize = 200};

// A service's state. A service never ends by itself: ready is where a working one stays, and the goal of its create;
// running comes before it; terminated is an end not asked for, except after terminate-service.
constexpr WaitKey kServiceKeys[] = {{.Field = "ID"sv, .Flag = "id"sv}};
// Each state belongs to one group. Poll must stay equal to this group's name plus the name of its
// get command, and Keys supplies that command's --id from the service's ID. A new state of the
// gateway should be placed in one of these groups, as the group tells a waiting command whether to
// go on or how to end.
constexpr WaitDesc kServiceWait = {
    .Noun = "compute service"sv,
    .Poll = "compute-services get-service"sv,
    .Operation = &ops::kGetService,
    .Keys = kServiceKeys,
    .State = "State"sv,
    .Success = Words<"succeeded">,
    .Failure = Words<"failed", "terminated">,
    .InProgress = Words<"requested", "allocating", "provisioning", "running", "finalizing", "terminating">,
    .Steady = Words<"ready">,
    .Reasons = Words<"Reason">};
// For commands that are given the ID by the user, the wait takes it from the request.
constexpr WaitFrom kServiceInRequest[] = {{.Request = "ID"sv}};
// A create has no ID until the gateway answers, so it must be read from the returned service
// record.
constexpr WaitFrom kServiceInAnswer[] = {{.Answer = "ID"sv}};
// No Goal is set, so this use rests on the state groups of kServiceWait alone.
constexpr WaitUse kGetServiceWait = {.Wait = &kServiceWait, .IDs = kServiceInRequest};
// ready is merely steady in general, but naming it as the Goal makes it the end of this wait. A
// service that goes from provisioning through running to ready is done at ready, not at running.
constexpr WaitUse kCreateServiceWait = {
    .Wait = &kServiceWait, .IDs = kServiceInAnswer, .Goal = Words<"ready">, .Creates = true};
// terminated is listed under Failure in kServiceWait; the Goal turns it into the wanted end for
// this command.
constexpr WaitUse kTerminateServiceWait = {
    .Wait = &kServiceWait, .IDs = kServiceInRequest, .Goal = Words<"terminated">};

// The list commands carry Paging, while create, get and terminate carry a Wait.
// update-service-scaling has neither, so it returns with the gateway's acceptance and does not
// follow the rollout of the policy. terminate-service alone is marked destructive; a new command
// that ends or removes something needs the mark set explicitly.
constexpr CommandDesc kCommands[] = {
    {.Name = "list-services"sv,
     .Aliases = Words<"ls">,
     .Short = "List services"sv,
     .Example = "  vorn compute-services list-services"sv,
     .Operation = &ops::kListServices,
     .Flags = kListServicesFlags,
     .Paging = &kListPaging},
    {.Name = "create-service"sv,
     .Aliases = Words<"cs">,
     .Short = "Create a service"sv,
     .Example = "  vorn compute-services create-service --idempotency-key <value>"
                R"( --compute '{"accelerator":"<value>","ephemeral_disk_gb":709572,"gpu_count":103964}')"
                R"( --container '{"image":"registry.example.com/acme/server:latest","script_b64":"<value>"}')"sv,
     .Operation = &ops::kCreateService,
     .Flags = kCreateServiceFlags,
     .Wait = &kCreateServiceWait},
    {.Name = "get-service"sv,
     .Aliases = Words<"gs">,
     .Short = "Get a service"sv,
     .Example = "  vorn compute-services get-service --id <id>"sv,
     .Operation = &ops::kGetService,
     .Flags = kServiceIDFlags,
     .Wait = &kGetServiceWait},
    {.Name = "list-service-events"sv,
     .Aliases = Words<"lse">,
     .Short = "List service events"sv,
     .Example = "  vorn compute-services list-service-events --id <id>"sv,
     .Operation = &ops::kListServiceEvents,
     .Flags = kListServiceEventsFlags,
     .Paging = &kListPaging},
    {.Name = "list-service-instances"sv,
     .Aliases = Words<"lsi">,
     .Short = "List observed service instances"sv,
     .Example = "  vorn compute-services list-service-instances --id <id>"sv,
     .Operation = &ops::kListServiceInstances,
     .Flags = kListServiceInstancesFlags,
     .Paging = &kListPaging},
    {.Name = "list-service-logs"sv,
     .Aliases = Words<"lsl">,
     .Short = "List service logs"sv,
     .Example = "  vorn compute-services list-service-logs --id <id>"sv,
     .Operation = &ops::kListServiceLogs,
     .Flags = kListServiceLogsFlags,
     .Paging = &kListPaging},
    {.Name = "update-service-scaling"sv,
     .Aliases = Words<"uss">,
     .Short = "Replace a service scaling policy"sv,
     .Example = "  vorn compute-services update-service-scaling --id <id> --idempotency-key <value>"
                " --idle-timeout-seconds 800181 --max-replicas 693036 --min-replicas 178601"sv,
     .Operation = &ops::kUpdateServiceScaling,
     .Flags = kUpdateServiceScalingFlags},
    {.Name = "terminate-service"sv,
     .Aliases = Words<"ts">,
     .Short = "Terminate a service"sv,
     .Example = "  vorn compute-services terminate-service --id <id>"sv,
     .Operation = &ops::kTerminateService,
     .Flags = kServiceIDFlags,
     .Wait = &kTerminateServiceWait,
     .Kind = OperationKind::kDestructive},
};

}  // namespace

// The extern declaration is needed for linkage, since a namespace-scope const would otherwise be
// private to this file.
extern const GroupDesc kGroup;
// The alias is cse because compute-secrets already answers to cs. The create-service alias cs does
// not clash with that, as it is looked up inside this group.
constinit const GroupDesc kGroup = {.Name = "compute-services"sv,
                                    .Aliases = Words<"cse">,
                                    .Short = "Operations for compute-services"sv,
                                    .Commands = kCommands};

}  // namespace vorn::cli::computeservices

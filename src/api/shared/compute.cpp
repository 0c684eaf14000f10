// Descriptor tables of the shared compute records. Required keys are always written, nullable ones as null
// when absent, optional ones left out when absent.
#include "api/shared/compute.h"

#include "api/shared/computefields.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Two enumerations draw on this array: the open one for the source of a returned log line and the
// closed one for the source filter of a log request. A value added here reaches both.
constexpr std::string_view kLogSourceValues[] = {"system"sv, "user"sv};
// Details is left out when absent, while the request id is always written. That id is what sets
// this record apart from ComputeReason, which has the same other keys.
constexpr FieldDesc kComputeErrorFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Details"sv, MapOf(kAny), R"(json:"details,omitzero")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
    {"RequestID"sv, kText, R"(json:"request_id")"sv},
};

// The holder decides how an absent reason looks: an instance leaves its "reason" key out, whereas
// a standalone volume writes "failure" and "cleanup_failure" as null.
constexpr FieldDesc kComputeReasonFields[] = {
    {"Code"sv, kText, R"(json:"code")"sv},
    {"Details"sv, MapOf(kAny), R"(json:"details,omitzero")"sv},
    {"Message"sv, kText, R"(json:"message")"sv},
};

// Data has no omitzero, unlike the details maps of the error and the reason, so the key is written
// for an event that carries no data too.
constexpr FieldDesc kComputeEventFields[] = {
    {"Data"sv, MapOf(kAny), R"(json:"data")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Timestamp"sv, kDateTimeType, R"(json:"timestamp")"sv},
    {"Type"sv, kText, R"(json:"type")"sv},
};

// Protocol is free text here, not the closed Protocol enumeration that the ports of a creation
// body use, so a returned endpoint is not held to "http" and "tcp".
constexpr FieldDesc kComputeEndpointFields[] = {
    {"Host"sv, kText, R"(json:"host")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Port"sv, kInt64, R"(json:"port")"sv},
    {"Protocol"sv, kText, R"(json:"protocol")"sv},
    {"URL"sv, Ptr(kText), R"(json:"url,omitzero")"sv},
};
// The two GPU numbers are plain integers without omitzero, so a count of 0 is written as 0 and not
// dropped.
constexpr FieldDesc kComputeHardwareFields[] = {
    {"Accelerator"sv, kText, R"(json:"accelerator")"sv},
    {"GpuCount"sv, kInt64, R"(json:"gpu_count")"sv},
    {"GpuMemoryGb"sv, kInt64, R"(json:"gpu_memory_gb")"sv},
    {"Interconnect"sv, Ptr(kText), R"(json:"interconnect,omitzero")"sv},
};
// All four keys are always written. Whether there is SSH access to report is expressed one level
// up, where the holder keeps this record behind a pointer.
constexpr FieldDesc kComputeSSHFields[] = {
    {"Command"sv, kText, R"(json:"command")"sv},
    {"Host"sv, kText, R"(json:"host")"sv},
    {"Port"sv, kInt64, R"(json:"port")"sv},
    {"User"sv, kText, R"(json:"user")"sv},
};

// The optional numbers and flags are pointers so that absent and zero stay apart: an exit code of
// 0, a rank of 0 or a ready of false is written, while an unset one drops its key. Making such a
// row a plain kInt64 or kBool with omitzero would lose those values.
constexpr FieldDesc kComputeInstanceFields[] = {
    {"AllocatedAt"sv, Ptr(kDateTimeType), R"(json:"allocated_at,omitzero")"sv},
    {"ConfirmedAbsentAt"sv, Ptr(kDateTimeType), R"(json:"confirmed_absent_at,omitzero")"sv},
    {"CreatedAt"sv, Ptr(kDateTimeType), R"(json:"created_at,omitzero")"sv},
    {"DrainingAt"sv, Ptr(kDateTimeType), R"(json:"draining_at,omitzero")"sv},
    {"Endpoints"sv, ListOf(ComputeEndpoint), R"(json:"endpoints")"sv},
    {"ExitCode"sv, Ptr(kInt64), R"(json:"exit_code,omitzero")"sv},
    {"Hardware"sv, ComputeHardware, R"(json:"hardware")"sv},
    {"Host"sv, Ptr(kText), R"(json:"host,omitzero")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"PriceUsdHr"sv, Ptr(kDouble), R"(json:"price_usd_hr,omitzero")"sv},
    {"PrivateHost"sv, Ptr(kText), R"(json:"private_host,omitzero")"sv},
    {"ProviderID"sv, kText, R"(json:"provider_id")"sv},
    {"ProviderResourceType"sv, kText, R"(json:"provider_resource_type")"sv},
    {"Rank"sv, Ptr(kInt64), R"(json:"rank,omitzero")"sv},
    {"Ready"sv, Ptr(kBool), R"(json:"ready,omitzero")"sv},
    {"ReadyAt"sv, Ptr(kDateTimeType), R"(json:"ready_at,omitzero")"sv},
    {"Reason"sv, Ptr(ComputeReason), R"(json:"reason,omitzero")"sv},
    {"Region"sv, Ptr(kText), R"(json:"region,omitzero")"sv},
    {"ReplicaActivationGeneration"sv, Ptr(kInt64), R"(json:"replica_activation_generation,omitzero")"sv},
    {"ReplicaID"sv, Ptr(kText), R"(json:"replica_id,omitzero")"sv},
    {"ReplicaIndex"sv, Ptr(kInt64), R"(json:"replica_index,omitzero")"sv},
    {"ReplicaOrdinal"sv, Ptr(kInt64), R"(json:"replica_ordinal,omitzero")"sv},
    {"SSH"sv, Ptr(ComputeSSH), R"(json:"ssh,omitzero")"sv},
    {"StartedAt"sv, Ptr(kDateTimeType), R"(json:"started_at,omitzero")"sv},
    {"State"sv, ComputeInstanceState, R"(json:"state")"sv},
    {"TerminalAt"sv, Ptr(kDateTimeType), R"(json:"terminal_at,omitzero")"sv},
};

// This block serves both directions: a creation body sends it and a returned job or service
// repeats it. A change to a row therefore affects what is sent and what is read.
constexpr FieldDesc kComputeRequestFields[] = {
    {"Accelerator"sv, kText, R"(json:"accelerator")"sv},
    {"EphemeralDiskGb"sv, kInt64, R"(json:"ephemeral_disk_gb")"sv},
    {"GpuCount"sv, kInt64, R"(json:"gpu_count")"sv},
    {"InstanceCount"sv, Ptr(kInt64), R"(json:"instance_count,omitzero")"sv},
    {"Interconnect"sv, Ptr(kText), R"(json:"interconnect,omitzero")"sv},
    {"VcpuCount"sv, Ptr(kInt64), R"(json:"vcpu_count,omitzero")"sv},
};
// With neither limit set the record is {}. A returned resource holds it by value and so still
// writes "limits": {}, while a creation body holds it behind an omitzero pointer and can leave the
// key out.
constexpr FieldDesc kComputeLimitsFields[] = {
    {"MaxCostUsd"sv, Ptr(kDouble), R"(json:"max_cost_usd,omitzero")"sv},
    {"MaxRuntimeHours"sv, Ptr(kDouble), R"(json:"max_runtime_hours,omitzero")"sv},
};
constexpr FieldDesc kComputeRegistryCredentialFields[] = {
    {"Password"sv, kText, R"(json:"password")"sv},
    {"Username"sv, kText, R"(json:"username")"sv},
};
// A reference names a secret by id and key and has no row for the secret's value. The container's
// secret_env maps names to these, where its env maps names to plain text.
constexpr FieldDesc kComputeSecretReferenceFields[] = {
    {"Key"sv, kText, R"(json:"key")"sv},
    {"SecretID"sv, kText, R"(json:"secret_id")"sv},
};

// Access is itself optional in the creation body, so leaving it out and sending it without a key
// give different bodies: no "access" at all, or "access": {}.
constexpr FieldDesc kComputeAccessCreateFields[] = {
    {"SSHPublicKey"sv, Ptr(kText), R"(json:"ssh_public_key,omitzero")"sv},
};
// A mount points at an existing volume by id, so it has no size. ComputeVolumeInput further down
// is the block that carries size_gb and data to fill it with.
constexpr FieldDesc kComputeStandaloneVolumeMountFields[] = {
    {"MountPath"sv, kText, R"(json:"mount_path")"sv},
    {"VolumeID"sv, kText, R"(json:"volume_id")"sv},
};
// The first three rows are always sent, which lets a min_replicas of 0 reach the service as 0.
// Just the concurrency target can be left out.
constexpr FieldDesc kComputeScalingInputFields[] = {
    {"IdleTimeoutSeconds"sv, kInt64, R"(json:"idle_timeout_seconds")"sv},
    {"MaxReplicas"sv, kInt64, R"(json:"max_replicas")"sv},
    {"MinReplicas"sv, kInt64, R"(json:"min_replicas")"sv},
    {"TargetConcurrencyPerReplica"sv, Ptr(kInt64), R"(json:"target_concurrency_per_replica,omitzero")"sv},
};
// Defined ahead of the envelope's table because compute.h does not declare ComputeError, so the
// name has to exist before the row that uses it.
VORN_RECORD(ComputeError);

// The error sits one level down, as in {"error": {"code": ..., "message": ..., "request_id":
// ...}}.
constexpr FieldDesc kComputeErrorEnvelopeFields[] = {
    {"Error"sv, ComputeError, R"(json:"error")"sv},
};

VORN_RECORD_WITHOUT_JSON(ComputeErrorEnvelope);

VORN_CLOSED_ENUM(ComputeOrder, "asc"sv, "desc"sv);
// A returned job or service reports this state, and the list requests take the same type as their
// state filter, so a new value shows up in both places.
VORN_OPEN_ENUM(ComputeResourceState, "requested"sv, "allocating"sv, "provisioning"sv, "running"sv, "ready"sv,
               "finalizing"sv, "terminating"sv, "succeeded"sv, "failed"sv, "terminated"sv);
// Instances have a set of their own: "busy" and "lost" exist here but not among the resource
// states, and "allocating" the other way round. Don't merge the two lists.
VORN_OPEN_ENUM(ComputeInstanceState, "requested"sv, "starting"sv, "running"sv, "ready"sv, "busy"sv, "stopping"sv,
               "stopped"sv, "succeeded"sv, "failed"sv, "lost"sv, "unknown"sv);
VORN_OPEN_ENUM(ComputeStandaloneVolumeState, "creating"sv, "ready"sv, "deleting"sv, "deleted"sv, "failed"sv);

// No row here has omitzero, so a volume always writes the same set of keys. One that was not
// deleted gives "deleted_at": null, where an instance would drop an absent time. The state is
// under "status", not "state" as on an instance.
constexpr FieldDesc kComputeStandaloneVolumeFields[] = {
    {"AccruedCostUsd"sv, kDouble, R"(json:"accrued_cost_usd")"sv},
    {"AttachmentCount"sv, kInt64, R"(json:"attachment_count")"sv},
    {"CleanupFailure"sv, Ptr(ComputeReason), R"(json:"cleanup_failure")"sv},
    {"CreatedAt"sv, kDateTimeType, R"(json:"created_at")"sv},
    {"CurrentStoragePriceUsdHr"sv, kDouble, R"(json:"current_storage_price_usd_hr")"sv},
    {"DeletedAt"sv, Ptr(kDateTimeType), R"(json:"deleted_at")"sv},
    {"Failure"sv, Ptr(ComputeReason), R"(json:"failure")"sv},
    {"ID"sv, kText, R"(json:"id")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"ProvisionedAt"sv, Ptr(kDateTimeType), R"(json:"provisioned_at")"sv},
    {"Status"sv, ComputeStandaloneVolumeState, R"(json:"status")"sv},
    {"StorageRateUsdPerGibHour"sv, kDouble, R"(json:"storage_rate_usd_per_gib_hour")"sv},
    {"StoredBytes"sv, kInt64, R"(json:"stored_bytes")"sv},
    {"StoredBytesObservedAt"sv, Ptr(kDateTimeType), R"(json:"stored_bytes_observed_at")"sv},
    {"UpdatedAt"sv, kDateTimeType, R"(json:"updated_at")"sv},
};
VORN_OPEN_ENUM(ComputeResourceType, "job"sv, "service"sv);
// This must stand above the log table, since compute.h declares just the parameter variant. Stream
// is declared there and can follow the table.
VORN_OPEN_ENUM_OF(ComputeLogSource, kLogSourceValues);

constexpr FieldDesc kComputeLogFields[] = {
    {"ID"sv, kText, R"(json:"id")"sv},           {"InstanceRank"sv, Ptr(kInt64), R"(json:"instance_rank,omitzero")"sv},
    {"Message"sv, kText, R"(json:"message")"sv}, {"Source"sv, ComputeLogSource, R"(json:"source")"sv},
    {"Stream"sv, Stream, R"(json:"stream")"sv},  {"Timestamp"sv, kDateTimeType, R"(json:"timestamp")"sv},
};
// Same values as ComputeLogSource, but closed, because this type is for the filter a caller sends
// and not for what the service returns.
VORN_CLOSED_ENUM_OF(ComputeLogSourceParameter, kLogSourceValues);
VORN_OPEN_ENUM(Stream, "stdout"sv, "stderr"sv);
VORN_CLOSED_ENUM(ComputePlacementStrategy, "capacity_optimized"sv, "lowest_cost"sv);
// Both rows are optional, so a placement with neither providers nor strategy is an empty object.
constexpr FieldDesc kComputePlacementFields[] = {
    {"Providers"sv, ListOf(kText), R"(json:"providers,omitzero")"sv},
    {"Strategy"sv, Ptr(ComputePlacementStrategy), R"(json:"strategy,omitzero")"sv},
};
VORN_CLOSED_ENUM(Protocol, "http"sv, "tcp"sv);
constexpr FieldDesc kComputePortFields[] = {
    {"ContainerPort"sv, kInt64, R"(json:"container_port")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Protocol"sv, Protocol, R"(json:"protocol")"sv},
};
VORN_CLOSED_ENUM(ComputeVolumeDataInputType, "huggingface"sv, "git"sv);
constexpr FieldDesc kComputeVolumeDataInputFields[] = {
    {"Path"sv, kText, R"(json:"path")"sv},
    {"Revision"sv, Ptr(kText), R"(json:"revision,omitzero")"sv},
    {"Type"sv, ComputeVolumeDataInputType, R"(json:"type")"sv},
    {"URL"sv, kText, R"(json:"url")"sv},
};

VORN_RECORD(ComputeReason);
VORN_RECORD(ComputeEvent);
// The list pages share one field template that takes the item type, so they call Record directly
// instead of using a macro that finds a table by name. ComputeEvent, ComputeLog and
// ComputeInstance are not in compute.h, so each is defined before its page.
constinit const TypeDesc ComputeEventList =
    utils::Record(kPkg, "ComputeEventList"sv, kComputePageFields<ComputeEvent>, 0);
VORN_RECORD(ComputeLog);
constinit const TypeDesc ComputeLogList = utils::Record(kPkg, "ComputeLogList"sv, kComputePageFields<ComputeLog>, 0);
VORN_RECORD_WITHOUT_JSON(ComputeEndpoint);
VORN_RECORD_WITHOUT_JSON(ComputeHardware);
VORN_RECORD_WITHOUT_JSON(ComputeSSH);
VORN_RECORD(ComputeInstance);
constinit const TypeDesc ComputeInstanceList =
    utils::Record(kPkg, "ComputeInstanceList"sv, kComputePageFields<ComputeInstance>, 0);

VORN_RECORD_WITHOUT_JSON(ComputeRequest);
VORN_RECORD_WITHOUT_JSON(ComputeLimits);
VORN_RECORD(ComputePlacement);
VORN_RECORD(ComputePort);
VORN_RECORD(ComputeRegistryCredential);
VORN_RECORD(ComputeSecretReference);

// The command form has no `script_b64` key: an object that gives `script_b64` fits the script form better,
// and one that gives neither key ties and keeps the command form, as the best fit's order decides. So a
// script container is sent without "command": null beside its script.
constexpr FieldDesc kComputeContainerCreate1Fields[] = {
    {"Command"sv, ListOf(kText), R"(json:"command")"sv},
    {"Env"sv, MapOf(kText), R"(json:"env,omitzero")"sv},
    {"Image"sv, kText, R"(json:"image")"sv},
    {"ImagePullSecret"sv, Ptr(kText), R"(json:"image_pull_secret,omitzero")"sv},
    {"Ports"sv, ListOf(ComputePort), R"(json:"ports,omitzero")"sv},
    {"RegistryCredential"sv, Ptr(ComputeRegistryCredential), R"(json:"registry_credential,omitzero")"sv},
    {"SecretEnv"sv, MapOf(ComputeSecretReference), R"(json:"secret_env,omitzero")"sv},
};
// The script form differs from the command form in two rows: script_b64 is added, and command
// gains omitzero. Without that omitzero an unset command would be sent as null. Change the shared
// rows in both tables alike, or the difference may tip the best fit between the forms.
constexpr FieldDesc kComputeContainerCreate2Fields[] = {
    {"Command"sv, ListOf(kText), R"(json:"command,omitzero")"sv},
    {"Env"sv, MapOf(kText), R"(json:"env,omitzero")"sv},
    {"Image"sv, kText, R"(json:"image")"sv},
    {"ImagePullSecret"sv, Ptr(kText), R"(json:"image_pull_secret,omitzero")"sv},
    {"Ports"sv, ListOf(ComputePort), R"(json:"ports,omitzero")"sv},
    {"RegistryCredential"sv, Ptr(ComputeRegistryCredential), R"(json:"registry_credential,omitzero")"sv},
    {"ScriptB64"sv, kText, R"(json:"script_b64")"sv},
    {"SecretEnv"sv, MapOf(ComputeSecretReference), R"(json:"secret_env,omitzero")"sv},
};
VORN_RECORD(ComputeContainerCreate1);
VORN_RECORD(ComputeContainerCreate2);
// Order matters: when both forms fit equally well, the first one wins. An object with just an
// image therefore becomes the command form and is sent with "command": null.
constexpr UnionMemberDesc kComputeContainerCreateUnionMembers[] = {
    {"ComputeContainerCreate1"sv, "ComputeContainerCreate_1"sv, ComputeContainerCreate1},
    {"ComputeContainerCreate2"sv, "ComputeContainerCreate_2"sv, ComputeContainerCreate2},
};
// These strings repeat the member labels of the table above, underscore included, and have to stay
// equal to them.
VORN_CLOSED_ENUM(ComputeContainerCreateUnionType, "ComputeContainerCreate_1"sv, "ComputeContainerCreate_2"sv);
// The false means that the union keeps no raw value, so input that fits neither form fails instead
// of being passed through.
VORN_UNION(ComputeContainerCreateUnion, ""sv, false);
VORN_RECORD_WITHOUT_JSON(ComputeAccessCreate);
VORN_RECORD_WITHOUT_JSON(ComputeStandaloneVolumeMount);
VORN_RECORD_WITHOUT_JSON(ComputeScalingInput);
VORN_RECORD_WITHOUT_JSON(ComputeVolumeDataInput);
// Follows the definition of ComputeVolumeDataInput, which compute.h does not declare. Data may be
// left out, but the mount path and size are always written.
constexpr FieldDesc kComputeVolumeInputFields[] = {
    {"Data"sv, ListOf(ComputeVolumeDataInput), R"(json:"data,omitzero")"sv},
    {"MountPath"sv, kText, R"(json:"mount_path")"sv},
    {"SizeGb"sv, kInt64, R"(json:"size_gb")"sv},
};
VORN_RECORD(ComputeVolumeInput);

// Its table is far above, next to the volume states; the macro finds it by the name
// kComputeStandaloneVolumeFields.
VORN_RECORD(ComputeStandaloneVolume);
}  // namespace vorn::sdk::components

// Descriptor tables and operation rows of the compute catalog operations.
// Descriptor tables of the compute catalog records and the quote request.

#include "api/computecatalog/model.h"

#include "api/shared/compute.h"
#include "api/shared/tables.h"

namespace vorn::sdk::components {

using namespace std::literals;

// Describes the catalog's wire format as constant data. Field tables pair a member name with a
// type and a tag that says where the value travels: in JSON, the query or the path. The record
// macros turn those tables into type descriptors, which nest into larger records and end up in the
// request and response types of the operation rows. A row then ties both types to a method, a path
// and the response field that receives the body. Names link the layers, so a field rename has to
// be carried through the rows and the command flags.
constexpr FieldDesc kVcpuFields[] = {
    {"Max"sv, kInt64, R"(json:"max")"sv},
    {"Min"sv, kInt64, R"(json:"min")"sv},
};

constexpr FieldDesc kComputeOfferCapabilitiesFields[] = {
    {"CustomImage"sv, kBool, R"(json:"custom_image")"sv},
    {"HTTPPorts"sv, kBool, R"(json:"http_ports")"sv},
    {"ManagedService"sv, kBool, R"(json:"managed_service")"sv},
    {"MultiNode"sv, kBool, R"(json:"multi_node")"sv},
    {"PersistentVolume"sv, kBool, R"(json:"persistent_volume")"sv},
    {"PrivateImage"sv, kBool, R"(json:"private_image")"sv},
    {"ScaleToZero"sv, kBool, R"(json:"scale_to_zero")"sv},
    {"SharedVolume"sv, kBool, R"(json:"shared_volume")"sv},
    {"SSH"sv, kBool, R"(json:"ssh")"sv},
    {"StandaloneVolume"sv, kBool, R"(json:"standalone_volume")"sv},
    {"TCPPorts"sv, kBool, R"(json:"tcp_ports")"sv},
};
// The hardware shape inside an offer. Interconnect is the one optional member and is plain text
// here, while the offers query filters by a closed enum, so an offer can carry a value the filter
// does not list. A quote request describes its hardware with the separate ComputeRequest.
constexpr FieldDesc kComputeFields[] = {
    {"Accelerator"sv, kText, R"(json:"accelerator")"sv},
    {"EphemeralDiskGb"sv, kInt64, R"(json:"ephemeral_disk_gb")"sv},
    {"GpuCount"sv, kInt64, R"(json:"gpu_count")"sv},
    {"GpuMemoryGb"sv, kInt64, R"(json:"gpu_memory_gb")"sv},
    {"InstanceCount"sv, kInt64, R"(json:"instance_count")"sv},
    {"Interconnect"sv, Ptr(kText), R"(json:"interconnect,omitzero")"sv},
    {"MemoryGb"sv, kInt64, R"(json:"memory_gb")"sv},
    {"Vcpus"sv, kInt64, R"(json:"vcpus")"sv},
};
// Country may be absent from the JSON altogether, so code reading a region has to handle a null
// pointer; Name is a plain field.
constexpr FieldDesc kRegionFields[] = {
    {"Country"sv, Ptr(kText), R"(json:"country,omitzero")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
};

// Error is a pointer without omitzero, so having no error is written as null under a key that
// stays, unlike Country in a region, whose key is dropped.
constexpr FieldDesc kComputeProviderHealthFields[] = {
    {"Degraded"sv, kBool, R"(json:"degraded")"sv},     {"Error"sv, Ptr(kText), R"(json:"error")"sv},
    {"Healthy"sv, kBool, R"(json:"healthy")"sv},       {"LastPollAt"sv, kDateTimeType, R"(json:"last_poll_at")"sv},
    {"LatencyMs"sv, kInt64, R"(json:"latency_ms")"sv}, {"OfferCount"sv, kInt64, R"(json:"offer_count")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
};

constexpr FieldDesc kComputePriceRangeFields[] = {
    {"Max"sv, kDouble, R"(json:"max")"sv},
    {"Min"sv, kDouble, R"(json:"min")"sv},
};

// The pointer keeps three states apart: unset drops the key, while a set false is still sent as
// "ssh":false, because omitzero looks at the pointer and not at the value behind it.
constexpr FieldDesc kComputeQuoteRequestAccessFields[] = {
    {"SSH"sv, Ptr(kBool), R"(json:"ssh,omitzero")"sv},
};
constexpr FieldDesc kComputeQuoteRequestContainerFields[] = {
    {"Image"sv, kText, R"(json:"image")"sv},
    {"ImagePullSecret"sv, Ptr(kText), R"(json:"image_pull_secret,omitzero")"sv},
    {"Ports"sv, ListOf(ComputePort), R"(json:"ports,omitzero")"sv},
};
constexpr FieldDesc kServiceFields[] = {
    {"Scaling"sv, Ptr(ComputeScalingInput), R"(json:"scaling,omitzero")"sv},
    {"Volume"sv, Ptr(ComputeVolumeInput), R"(json:"volume,omitzero")"sv},
};

// A record or enum macro is given just the bare name, so a record's field table has to be called
// k, the name, then Fields, and stand above the macro: Vcpu goes with kVcpuFields.
VORN_OPEN_ENUM(HardwareClass, "cpu"sv, "gpu"sv);
// This is the vendor of a returned accelerator, declared open. The query filter uses
// operations::Vendor, a separate closed enum with the same two values, so a new vendor has to be
// added in both places.
VORN_OPEN_ENUM(Vendor, "nvidia"sv, "amd"sv);
VORN_RECORD_WITHOUT_JSON(Vcpu);
// Memory, vCPU range and vendor are pointers with omitzero, so an entry that lacks them reads as
// unset and not as 0 or an empty text. Vcpu is a range with Min and Max, not a single count.
constexpr FieldDesc kComputeAcceleratorFields[] = {
    {"DisplayName"sv, kText, R"(json:"display_name")"sv},
    {"GpuCounts"sv, ListOf(kInt64), R"(json:"gpu_counts,omitzero")"sv},
    {"HardwareClass"sv, HardwareClass, R"(json:"hardware_class")"sv},
    {"Interconnects"sv, ListOf(kText), R"(json:"interconnects,omitzero")"sv},
    {"MemoryGb"sv, Ptr(kInt64), R"(json:"memory_gb,omitzero")"sv},
    {"MemoryGbPerVcpu"sv, Ptr(kInt64), R"(json:"memory_gb_per_vcpu,omitzero")"sv},
    {"Name"sv, kText, R"(json:"name")"sv},
    {"Vcpu"sv, Ptr(Vcpu), R"(json:"vcpu,omitzero")"sv},
    {"Vendor"sv, Ptr(Vendor), R"(json:"vendor,omitzero")"sv},
};
VORN_RECORD(ComputeAccelerator);
// NextCursor and Data are the names the command's paging row looks up, and the offer and provider
// lists repeat them. NextCursor has no omitzero, so its key stays with null when there is no
// cursor.
constexpr FieldDesc kComputeAcceleratorListFields[] = {
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Data"sv, ListOf(ComputeAccelerator), R"(json:"data")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeAcceleratorList);

VORN_RECORD_WITHOUT_JSON(ComputeOfferCapabilities);
// An offer has one hourly price, such as 2.5, where a quote has a range with Min and Max.
// ExpiresAt can be null but its key stays, so an offer without an expiry has to be handled.
// Compute and Region are used here ahead of their macros below, which works because the names are
// already declared by then.
constexpr FieldDesc kComputeOfferFields[] = {
    {"Available"sv, kBool, R"(json:"available")"sv},
    {"Capabilities"sv, ComputeOfferCapabilities, R"(json:"capabilities")"sv},
    {"Compute"sv, Compute, R"(json:"compute")"sv},
    {"ExpiresAt"sv, Ptr(kDateTimeType), R"(json:"expires_at")"sv},
    {"ObservedAt"sv, kDateTimeType, R"(json:"observed_at")"sv},
    {"PriceUsdHr"sv, kDouble, R"(json:"price_usd_hr")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
    {"ProviderSku"sv, kText, R"(json:"provider_sku")"sv},
    {"Region"sv, Region, R"(json:"region")"sv},
};
VORN_RECORD_WITHOUT_JSON(Compute);
VORN_RECORD_WITHOUT_JSON(Region);
VORN_RECORD(ComputeOffer);
constexpr FieldDesc kComputeOfferListFields[] = {
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Data"sv, ListOf(ComputeOffer), R"(json:"data")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeOfferList);

VORN_RECORD(ComputeProviderHealth);
constexpr FieldDesc kComputeProviderHealthListFields[] = {
    {"NextCursor"sv, Ptr(kText), R"(json:"next_cursor")"sv},
    {"Total"sv, kInt64, R"(json:"total")"sv},
    {"Data"sv, ListOf(ComputeProviderHealth), R"(json:"data")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeProviderHealthList);

VORN_RECORD_WITHOUT_JSON(ComputePriceRange);
// PriceUsdHr is null when a provider has no price range to give, so test the pointer before
// reading Min or Max.
constexpr FieldDesc kComputeProviderQuoteFields[] = {
    {"Available"sv, kBool, R"(json:"available")"sv},
    {"PriceUsdHr"sv, Ptr(ComputePriceRange), R"(json:"price_usd_hr")"sv},
    {"Provider"sv, kText, R"(json:"provider")"sv},
};
// Both parts are plain ranges, so a breakdown that is present carries compute and volume together;
// what can be missing is the breakdown as a whole.
constexpr FieldDesc kPriceBreakdownUsdHrFields[] = {
    {"Compute"sv, ComputePriceRange, R"(json:"compute")"sv},
    {"Volume"sv, ComputePriceRange, R"(json:"volume")"sv},
};
VORN_RECORD_WITHOUT_JSON(ComputeProviderQuote);
VORN_RECORD_WITHOUT_JSON(PriceBreakdownUsdHr);
// The two optional prices differ on the wire: an unset PriceUsdHr is written as null, while an
// unset PriceBreakdownUsdHr leaves its key out. Providers is likewise left out when the list is
// unset.
constexpr FieldDesc kComputeQuoteFields[] = {
    {"Available"sv, kBool, R"(json:"available")"sv},
    {"ExpiresAt"sv, Ptr(kDateTimeType), R"(json:"expires_at")"sv},
    {"ObservedAt"sv, kDateTimeType, R"(json:"observed_at")"sv},
    {"PriceBreakdownUsdHr"sv, Ptr(PriceBreakdownUsdHr), R"(json:"price_breakdown_usd_hr,omitzero")"sv},
    {"PriceUsdHr"sv, Ptr(ComputePriceRange), R"(json:"price_usd_hr")"sv},
    {"Providers"sv, ListOf(ComputeProviderQuote), R"(json:"providers,omitzero")"sv},
};
VORN_RECORD(ComputeQuote);

VORN_RECORD_WITHOUT_JSON(ComputeQuoteRequestAccess);
VORN_RECORD(ComputeQuoteRequestContainer);
// This record is the whole POST body, so its fields carry json tags and no query or path tags.
// Compute, Container and ResourceType are plain and go out with each request; the three pointers
// are dropped when null.
constexpr FieldDesc kComputeQuoteRequestFields[] = {
    {"Access"sv, Ptr(ComputeQuoteRequestAccess), R"(json:"access,omitzero")"sv},
    {"Compute"sv, ComputeRequest, R"(json:"compute")"sv},
    {"Container"sv, ComputeQuoteRequestContainer, R"(json:"container")"sv},
    {"Placement"sv, Ptr(ComputePlacement), R"(json:"placement,omitzero")"sv},
    {"ResourceType"sv, ComputeResourceType, R"(json:"resource_type")"sv},
    {"Service"sv, Ptr(Service), R"(json:"service,omitzero")"sv},
};
VORN_RECORD(Service);
VORN_RECORD(ComputeQuoteRequest);
}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

using namespace std::literals;

// Vendor resolves to the closed enum of this namespace, not the open one in components. Form style
// with explode gives one name=value pair per field, such as vendor=amd&limit=20. The default tag
// gives 50 for an unset limit, which lies within the flag's range of 1 to 200.
constexpr FieldDesc kListAcceleratorsRequestFields[] = {
    {"Vendor"sv, Ptr(Vendor), R"(queryParam:"style=form,explode=true,name=vendor")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
};
// The name in the tag has to equal the {name} placeholder in the operation's path. A Name of x1
// gives /api/v1/compute/catalog/accelerators/x1. It is not a pointer, since the path cannot be
// built without it.
constexpr FieldDesc kGetAcceleratorRequestFields[] = {
    {"Name"sv, kText, R"(pathParam:"style=simple,explode=false,name=name")"sv},
};
// Pointers separate an unset filter from a zero one: gpu_count=0 is a filter of its own, and
// Available set to false differs from leaving it out. The wire names use underscores where the
// flags use hyphens.
constexpr FieldDesc kListComputeOffersRequestFields[] = {
    {"Accelerator"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=accelerator")"sv},
    {"GpuCount"sv, Ptr(kInt64), R"(queryParam:"style=form,explode=true,name=gpu_count")"sv},
    {"Interconnect"sv, Ptr(Interconnect), R"(queryParam:"style=form,explode=true,name=interconnect")"sv},
    {"Provider"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=provider")"sv},
    {"Region"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=region")"sv},
    {"Available"sv, Ptr(kBool), R"(queryParam:"style=form,explode=true,name=available")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
};
constexpr FieldDesc kListComputeProvidersRequestFields[] = {
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
};

// The body fields are pointers because a status fills at most one of them: 200 the list, a status
// handled by Default the envelope. Callers have to test for null first. The "-" tag keeps HTTPMeta
// out of the JSON.
constexpr FieldDesc kListAcceleratorsResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeAcceleratorList"sv, Ptr(components::ComputeAcceleratorList), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};
constexpr FieldDesc kGetAcceleratorResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeAccelerator"sv, Ptr(components::ComputeAccelerator), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};
constexpr FieldDesc kListComputeOffersResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeOfferList"sv, Ptr(components::ComputeOfferList), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};
constexpr FieldDesc kListComputeProvidersResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeProviderHealthList"sv, Ptr(components::ComputeProviderHealthList), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};
constexpr FieldDesc kCreateComputeQuoteResponseFields[] = {
    {"HTTPMeta"sv, kAny, R"(json:"-")"sv},
    {"ComputeQuote"sv, Ptr(components::ComputeQuote), ""sv},
    {"ComputeErrorEnvelope"sv, Ptr(components::ComputeErrorEnvelope), ""sv},
};

// Used by the request filter alone; returned accelerators are described by components::Vendor.
VORN_CLOSED_ENUM(Vendor, "nvidia"sv, "amd"sv);
VORN_CLOSED_ENUM(Interconnect, "pcie"sv, "nvlink"sv, "infinity_fabric"sv);

VORN_RECORD(ListAcceleratorsRequest);
VORN_RECORD_WITHOUT_JSON(GetAcceleratorRequest);
VORN_RECORD(ListComputeOffersRequest);
VORN_RECORD(ListComputeProvidersRequest);

VORN_RECORD(ListAcceleratorsResponse);
VORN_RECORD(GetAcceleratorResponse);
VORN_RECORD(ListComputeOffersResponse);
VORN_RECORD(ListComputeProvidersResponse);
VORN_RECORD(CreateComputeQuoteResponse);

// The last string names the field of ListAcceleratorsResponse that receives the decoded body, so
// it has to match that table exactly. The provider listing below follows the same pattern with its
// own field.
constexpr ResponseContent kAcceleratorListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ComputeAcceleratorList"sv}};
constexpr ResponseContent kProviderHealthListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ComputeProviderHealthList"sv}};
constexpr SuccessStatus kAcceleratorListSuccess[] = {{200, kAcceleratorListContent}};
constexpr SuccessStatus kProviderHealthListSuccess[] = {{200, kProviderHealthListContent}};

// Any status that is neither a success nor 4XX/5XX carries the compute error envelope.
constexpr ResponseContent kCatalogEnvelope{"application/json"sv, ContentKind::JSON, "ComputeErrorEnvelope"sv};

// The header's declaration gives the row external linkage, which lets the command table take its
// address. constinit makes the compiler reject any initializer that needs run-time work, so the
// row is ready before dynamic initialization begins. There is no Body, as the request travels in
// the query.
constinit const OperationDesc kListAccelerators{.OperationID = "listAccelerators"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/compute/catalog/accelerators"sv,
                                                .RequestType = &ListAcceleratorsRequest,
                                                .ResponseType = &ListAcceleratorsResponse,
                                                .Success = kAcceleratorListSuccess,
                                                .Default = &kCatalogEnvelope};
// JSONAnswer takes the response field's name as a template argument, so this text too has to match
// a field, here ComputeAccelerator in kGetAcceleratorResponseFields.
constinit const OperationDesc kGetAccelerator{.OperationID = "getAccelerator"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = "/api/v1/compute/catalog/accelerators/{name}"sv,
                                              .RequestType = &GetAcceleratorRequest,
                                              .ResponseType = &GetAcceleratorResponse,
                                              .Success = utils::JSONAnswer<"ComputeAccelerator">,
                                              .Default = &kCatalogEnvelope};
constinit const OperationDesc kListComputeOffers{.OperationID = "listComputeOffers"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/compute/catalog/offers"sv,
                                                 .RequestType = &ListComputeOffersRequest,
                                                 .ResponseType = &ListComputeOffersResponse,
                                                 .Success = utils::JSONAnswer<"ComputeOfferList">,
                                                 .Default = &kCatalogEnvelope};
constinit const OperationDesc kListComputeProviders{.OperationID = "listComputeProviders"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/compute/catalog/providers"sv,
                                                    .RequestType = &ListComputeProvidersRequest,
                                                    .ResponseType = &ListComputeProvidersResponse,
                                                    .Success = kProviderHealthListSuccess,
                                                    .Default = &kCatalogEnvelope};
// Unlike the GET rows, RequestType is the component record itself with no operation wrapper, and
// Body selects the whole request as JSON. A query or path parameter added to this operation would
// need a wrapper record and a different Body.
constinit const OperationDesc kCreateComputeQuote{.OperationID = "createComputeQuote"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/v1/compute/catalog/quotes"sv,
                                                  .RequestType = &components::ComputeQuoteRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &CreateComputeQuoteResponse,
                                                  .Success = utils::JSONAnswer<"ComputeQuote">,
                                                  .Default = &kCatalogEnvelope};
}  // namespace vorn::sdk::operations

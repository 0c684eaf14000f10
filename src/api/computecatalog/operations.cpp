// Descriptor tables and operation rows of the compute catalog operations.
#include "api/computecatalog/operations.h"

#include "api/computecatalog/records.h"
#include "api/shared/compute.h"
#include "api/shared/tables.h"

namespace vorn::sdk::operations {

using namespace std::literals;

// Lays out five HTTP operations of the compute catalog as compile-time data, with no functions of
// its own. Field tables give the request and response records their members and wire tags, and the
// macros below turn them into the type descriptors the header declares. The operation rows then
// join an HTTP method and path to those descriptors and to the expected answers, and the service
// at the end gathers the rows. Strings tie the layers together: a content entry names the response
// field it fills, so a renamed field has to change in both places.
constexpr std::string_view kPkg = "operations"sv;

// Unqualified Vendor means operations::Vendor, the closed filter, and not the open
// components::Vendor. At this point it is declared but not yet defined, so this constant table can
// refer to the descriptor but cannot read what is in it. The default and queryParam parts of the
// Limit tag are separate key and value pairs in one raw string, split by a space.
constexpr FieldDesc kListAcceleratorsRequestFields[] = {
    {"Vendor"sv, Ptr(Vendor), R"(queryParam:"style=form,explode=true,name=vendor")"sv},
    {"Cursor"sv, Ptr(kText), R"(queryParam:"style=form,explode=true,name=cursor")"sv},
    {"Limit"sv, Ptr(kInt64), R"(default:"50" queryParam:"style=form,explode=true,name=limit")"sv},
};
// Name fills the {name} slot of kGetAccelerator's path, so the name in the tag and the slot must
// be spelled alike: a Name of x1 gives /api/v1/compute/catalog/accelerators/x1. It is plain kText
// and not Ptr, because the path has no form without it.
constexpr FieldDesc kGetAcceleratorRequestFields[] = {
    {"Name"sv, kText, R"(pathParam:"style=simple,explode=false,name=name")"sv},
};
// Every filter sits behind Ptr, which keeps an absent filter apart from a real zero value:
// Available set to false is a filter, Available left unset is not. The name in the tag is what
// goes on the wire, so GpuCount of 4 is written gpu_count=4.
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

// The five response tables share one shape: HTTPMeta, kept out of the JSON by its "-" tag, then
// one field for the success record and one for the error envelope. The last two are behind Ptr so
// that either can be absent. Their names are the strings that the content entries below refer to.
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

// The macro defines the descriptor that kListAcceleratorsRequestFields already refers to. The
// values are the exact wire spellings, so a new vendor filter value has to be added here before
// the closed enumeration knows it.
VORN_CLOSED_ENUM(Vendor, "nvidia"sv, "amd"sv);
VORN_CLOSED_ENUM(Interconnect, "pcie"sv, "nvlink"sv, "infinity_fabric"sv);

// The macro is given the record name alone and finds its table by the naming pattern:
// ListAcceleratorsRequest goes with kListAcceleratorsRequestFields. Renaming a record or its table
// on its own breaks the build.
VORN_RECORD(ListAcceleratorsRequest);
// The table of this record has no default tag, unlike the three list requests around it, which
// give Limit a default of 50.
VORN_RECORD_WITHOUT_JSON(GetAcceleratorRequest);
VORN_RECORD(ListComputeOffersRequest);
VORN_RECORD(ListComputeProvidersRequest);

VORN_RECORD(ListAcceleratorsResponse);
VORN_RECORD(GetAcceleratorResponse);
VORN_RECORD(ListComputeOffersResponse);
VORN_RECORD(ListComputeProvidersResponse);
VORN_RECORD(CreateComputeQuoteResponse);

constexpr std::string_view kService = "ComputeCatalog"sv;

// The last string is the name of a field in kListAcceleratorsResponseFields, not a type name,
// although the two are spelled alike here.
constexpr ResponseContent kAcceleratorListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ComputeAcceleratorList"sv}};
constexpr ResponseContent kProviderHealthListContent[] = {
    {"application/json"sv, ContentKind::JSON, "ComputeProviderHealthList"sv}};
// Pairs status 200 with the content list above. The row keeps referring to these arrays, which is
// why they are constants at namespace scope and not temporaries.
constexpr SuccessStatus kAcceleratorListSuccess[] = {{200, kAcceleratorListContent}};
constexpr SuccessStatus kProviderHealthListSuccess[] = {{200, kProviderHealthListContent}};

// Any status that is neither a success nor 4XX/5XX carries the compute error envelope.
constexpr ResponseContent kEnvelope{"application/json"sv, ContentKind::JSON, "ComputeErrorEnvelope"sv};

// Designated initializers must follow the order in which OperationDesc declares its members, so a
// new member goes in at its declared place. Constinit makes the compiler reject a row that would
// need start-up code, so code that runs during static initialization can already use it.
constinit const OperationDesc kListAccelerators{.Method = "ListAccelerators"sv,
                                                .OperationID = "listAccelerators"sv,
                                                .HTTPMethod = "GET"sv,
                                                .PathTemplate = "/api/v1/compute/catalog/accelerators"sv,
                                                .RequestType = &ListAcceleratorsRequest,
                                                .ResponseType = &ListAcceleratorsResponse,
                                                .Success = kAcceleratorListSuccess,
                                                .Default = &kEnvelope};
constinit const OperationDesc kGetAccelerator{.Method = "GetAccelerator"sv,
                                              .OperationID = "getAccelerator"sv,
                                              .HTTPMethod = "GET"sv,
                                              .PathTemplate = "/api/v1/compute/catalog/accelerators/{name}"sv,
                                              .RequestType = &GetAcceleratorRequest,
                                              .ResponseType = &GetAcceleratorResponse,
                                              .Success = utils::JSONAnswer<"ComputeAccelerator">,
                                              .Default = &kEnvelope};
constinit const OperationDesc kListComputeOffers{.Method = "ListComputeOffers"sv,
                                                 .OperationID = "listComputeOffers"sv,
                                                 .HTTPMethod = "GET"sv,
                                                 .PathTemplate = "/api/v1/compute/catalog/offers"sv,
                                                 .RequestType = &ListComputeOffersRequest,
                                                 .ResponseType = &ListComputeOffersResponse,
                                                 .Success = utils::JSONAnswer<"ComputeOfferList">,
                                                 .Default = &kEnvelope};
constinit const OperationDesc kListComputeProviders{.Method = "ListComputeProviders"sv,
                                                    .OperationID = "listComputeProviders"sv,
                                                    .HTTPMethod = "GET"sv,
                                                    .PathTemplate = "/api/v1/compute/catalog/providers"sv,
                                                    .RequestType = &ListComputeProvidersRequest,
                                                    .ResponseType = &ListComputeProvidersResponse,
                                                    .Success = kProviderHealthListSuccess,
                                                    .Default = &kEnvelope};
// The only row here with a Body. The request type is the quote body itself, with no wrapper
// record, so kJSONWholeRequest goes with it; a request that also carried a header or path value
// would need a record with a separate body field, as job creation has.
constinit const OperationDesc kCreateComputeQuote{.Method = "CreateComputeQuote"sv,
                                                  .OperationID = "createComputeQuote"sv,
                                                  .HTTPMethod = "POST"sv,
                                                  .PathTemplate = "/api/v1/compute/catalog/quotes"sv,
                                                  .RequestType = &components::ComputeQuoteRequest,
                                                  .Body = &utils::kJSONWholeRequest,
                                                  .ResponseType = &CreateComputeQuoteResponse,
                                                  .Success = utils::JSONAnswer<"ComputeQuote">,
                                                  .Default = &kEnvelope};

// Defining a row does not make it part of the service; it also has to be listed here. The order is
// the one the service presents.
constexpr const OperationDesc* kComputeCatalogOperations[] = {
    &kListAccelerators, &kGetAccelerator, &kListComputeOffers, &kListComputeProviders, &kCreateComputeQuote,
};

constinit const utils::ServiceDesc kComputeCatalogService{kService, kComputeCatalogOperations};
}  // namespace vorn::sdk::operations

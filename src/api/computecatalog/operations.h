// Request and response records of the compute catalog operations, their filter enumerations and their
// operation rows.
#pragma once

#include <span>

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::operations {

// The list filters; closed, unlike the catalog record's own open Vendor.
extern const utils::TypeDesc Vendor;        // "nvidia", "amd"
extern const utils::TypeDesc Interconnect;  // "pcie", "nvlink", "infinity_fabric"

// Request records: ListAcceleratorsRequest {Vendor, Cursor, Limit}; GetAcceleratorRequest {Name};
// ListComputeOffersRequest {Accelerator, GpuCount, Interconnect, Provider, Region, Available, Cursor, Limit};
// ListComputeProvidersRequest {Cursor, Limit}. The quote takes components.ComputeQuoteRequest whole.
extern const utils::TypeDesc ListAcceleratorsRequest;
extern const utils::TypeDesc GetAcceleratorRequest;
extern const utils::TypeDesc ListComputeOffersRequest;
extern const utils::TypeDesc ListComputeProvidersRequest;

// Response records: HTTPMeta, the success record and ComputeErrorEnvelope.
extern const utils::TypeDesc ListAcceleratorsResponse;
extern const utils::TypeDesc GetAcceleratorResponse;
extern const utils::TypeDesc ListComputeOffersResponse;
extern const utils::TypeDesc ListComputeProvidersResponse;
extern const utils::TypeDesc CreateComputeQuoteResponse;

// Operation rows of the ComputeCatalog service.
extern const utils::OperationDesc kListAccelerators;
extern const utils::OperationDesc kGetAccelerator;
extern const utils::OperationDesc kListComputeOffers;
extern const utils::OperationDesc kListComputeProviders;
extern const utils::OperationDesc kCreateComputeQuote;

// The ComputeCatalog service: its operations in the order it lists them.
extern const utils::ServiceDesc kComputeCatalogService;

}  // namespace vorn::sdk::operations

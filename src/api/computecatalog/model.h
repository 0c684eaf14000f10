// Request and response records of the compute catalog operations, their filter enumerations and their
// operation rows.
// Schema types of the compute catalog: accelerator families, provider offers, provider health, price
// quotes and the quote request, with their pages.
#pragma once

#include "sdk/utils/operation.h"
#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc Vendor;  // open: "nvidia", "amd"

extern const utils::TypeDesc Compute;
extern const utils::TypeDesc Region;

extern const utils::TypeDesc Service;
// The quote body; the quote operation takes it whole as its request.

}  // namespace vorn::sdk::components

namespace vorn::sdk::operations {

// The list filters; closed, unlike the catalog record's own open Vendor.
extern const utils::TypeDesc Vendor;        // "nvidia", "amd"
extern const utils::TypeDesc Interconnect;  // "pcie", "nvlink", "infinity_fabric"

// Operation rows.
extern const utils::OperationDesc kListAccelerators;
extern const utils::OperationDesc kGetAccelerator;
extern const utils::OperationDesc kListComputeOffers;
extern const utils::OperationDesc kListComputeProviders;
extern const utils::OperationDesc kCreateComputeQuote;

}  // namespace vorn::sdk::operations

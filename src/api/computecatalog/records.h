// Schema types of the compute catalog: accelerator families, provider offers, provider health, price
// quotes and the quote request, with their pages.
#pragma once

#include <span>

#include "sdk/utils/typedesc.h"

namespace vorn::sdk::components {

extern const utils::TypeDesc Vendor;  // open: "nvidia", "amd"
extern const utils::TypeDesc ComputeAccelerator;
extern const utils::TypeDesc ComputeAcceleratorList;

extern const utils::TypeDesc Compute;
extern const utils::TypeDesc Region;
extern const utils::TypeDesc ComputeOfferList;

extern const utils::TypeDesc ComputeProviderHealthList;

extern const utils::TypeDesc ComputeQuote;

extern const utils::TypeDesc Service;
// The quote body; the quote operation takes it whole as its request.
extern const utils::TypeDesc ComputeQuoteRequest;

}  // namespace vorn::sdk::components

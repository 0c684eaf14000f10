// The table rows the calls are made from, by the names the calls layer reads them by.
#pragma once

#include "tables/rows.h"

namespace vorn::calls {

using cli::CommandDesc;
using cli::CommandGroups;
using cli::GroupDesc;
using cli::GroupRegistration;
using cli::GroupRegistrations;
using cli::kOnBehalfOfRow;
using cli::OperationKind;
using cli::PagingDesc;
using cli::RenderKind;
using cli::WaitDesc;
using cli::WaitFrom;
using cli::WaitKey;
using cli::WaitUse;

}  // namespace vorn::calls

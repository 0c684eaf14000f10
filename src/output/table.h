// The table output form: a list of records as aligned rows, a record as name/value lines, a map as KEY/VALUE.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sdk/utils/descriptor.h"
#include "sdk/utils/value.h"

namespace vorn::output {

struct tableColumn {
  std::string name;  // header text before upper-casing
  int index = 0;     // the field's position in the record type
};

Error printTable(std::ostream& w, const sdk::utils::Value& v, const sdk::utils::TypeDesc& type);
Error printTableRows(std::ostream& w, const sdk::utils::Value& list, const sdk::utils::TypeDesc& listType);
Error printTableSingle(std::ostream& w, const sdk::utils::Value& record, const sdk::utils::TypeDesc& recordType);
Error printTableMap(std::ostream& w, const sdk::utils::Value& map, const sdk::utils::TypeDesc& mapType);
std::vector<tableColumn> collectTableColumns(const sdk::utils::TypeDesc& recordType);
std::string formatTableCell(const sdk::utils::Value& v, const sdk::utils::TypeDesc& type);

}  // namespace vorn::output

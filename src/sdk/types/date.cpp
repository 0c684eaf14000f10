// The calendar-date value type: reading its text form and conversion to the value tree.
#include "sdk/types/date.h"

namespace vorn::sdk::types {

Result<Date> Date::Parse(std::string_view text) {
  Result<DateTime> t = ParseFullDate(text);
  if (!t) return Fail(t.error());
  return Date(*t);
}

utils::Value Date::ToValue() const { return utils::Value::Date(t_); }

}  // namespace vorn::sdk::types

// The calendar-date value type of the model (a full date without a time of day), read from its text form.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/timeval.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::types {

// A calendar day, held as midnight of that day. Dates read from text are midnight UTC.
class Date {
 public:
  explicit Date(DateTime t) : t_(t) {}

  // A full date "2024-01-15" (month and day ranges checked, leap years included).
  static Result<Date> Parse(std::string_view text);

  // The Value tree's Date state.
  utils::Value ToValue() const;

 private:
  DateTime t_;
};

}  // namespace vorn::sdk::types

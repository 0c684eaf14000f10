// The calendar-date value type of the model (a full date without a time of day) and its text
// and JSON forms.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "base/timeval.h"
#include "sdk/utils/value.h"

namespace vorn::sdk::types {

// A calendar day, held as midnight of that day. Dates read from text are midnight UTC; the zero
// Date is 0001-01-01.
class Date {
 public:
  Date() = default;
  explicit Date(DateTime t) : t_(t) {}

  // A full date "2024-01-15" (month and day ranges checked, leap years included).
  static Result<Date> Parse(std::string_view text);

  const DateTime& GetTime() const { return t_; }
  // "2024-01-15", in the held value's own offset.
  std::string String() const;
  // The text form in double quotes.
  std::string MarshalJSON() const;
  // Strips every double quote from both ends (no JSON unescaping) and parses the rest as a full
  // date. On failure the Date becomes the zero Date and the parser's error is returned as is.
  Result<void> UnmarshalJSON(std::string_view bytes);

  // The Value tree's Date state.
  utils::Value ToValue() const;

  friend bool operator==(const Date&, const Date&) = default;

 private:
  DateTime t_;
};

// The Date a Value holds; the zero Date for a Value in any other state.
Date DateFromValue(const utils::Value& value);

}  // namespace vorn::sdk::types

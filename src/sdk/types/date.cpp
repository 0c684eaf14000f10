// The calendar-date value type: text form, JSON form and conversion to the value tree.
#include "sdk/types/date.h"

namespace vorn::sdk::types {

Result<Date> Date::Parse(std::string_view text) {
  Result<DateTime> t = ParseFullDate(text);
  if (!t) return Fail(t.error());
  return Date(*t);
}

std::string Date::String() const { return FormatFullDate(t_); }

std::string Date::MarshalJSON() const { return '"' + String() + '"'; }

Result<void> Date::UnmarshalJSON(std::string_view bytes) {
  // Quotes are stripped greedily and nothing is unescaped: the text between them must already
  // be a bare full date.
  size_t begin = bytes.find_first_not_of('"');
  std::string_view text = begin == std::string_view::npos ? std::string_view() : bytes.substr(begin);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  Result<DateTime> t = ParseFullDate(text);
  if (!t) {
    t_ = DateTime{};
    return Fail(t.error());
  }
  t_ = *t;
  return {};
}

utils::Value Date::ToValue() const { return utils::Value::Date(t_); }

Date DateFromValue(const utils::Value& value) {
  if (value.state() != utils::Value::State::Date) return Date();
  return Date(value.asDate());
}

}  // namespace vorn::sdk::types

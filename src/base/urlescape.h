// Percent escapes in URL text decoded: the names and values of a query, and a URL's user information. Below both
// the URL parser and the masking of secrets, which each read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// "%XX" escapes decoded; plusIsSpace: a "+" reads as a space, as in a form or query. nullopt when an escape is
// malformed ("%", "%4", "%zz").
std::optional<std::string> PercentUnescape(std::string_view s, bool plusIsSpace);

// Every byte of s but ASCII letters, digits and the bytes of plain as "%XX" (upper-case hex): a path in a file URI
// (plain "/-._~"), a D-Bus address's value.
std::string PercentEscape(std::string_view s, std::string_view plain);

// A name or value of a query as it reads: "%XX" escapes decoded, "+" as a space; nullopt when an escape is
// malformed ("%", "%4", "%zz").
std::optional<std::string> QueryUnescape(std::string_view s);

}  // namespace vorn

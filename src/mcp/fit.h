// What of a text or an error object the server returns when it is over --max-answer: its start on a character's
// boundary, or the object made to fit, still valid JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::mcp {

// The longest start of text that holds at most most bytes and ends on a character's boundary.
std::string_view CutAt(std::string_view text, size_t most);

// An error object over most bytes made to fit them, as valid JSON: once over, a string whose text another string
// holds too keeps only its start (the gateway's text is quoted once), then the longest strings, at any depth, are
// cut, each on a character's boundary. None when it fits, or is no object.
std::optional<std::string> FitObject(std::string_view object, uint64_t most);

}  // namespace vorn::mcp

// The edit distance the suggestion texts use ("did you mean ..."), counted over bytes or over code points.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

// What one edit changes: a byte, or a code point of UTF-8 text (an invalid byte counts as one U+FFFD).
enum class TextUnit { kByte, kCodePoint };

// The Levenshtein distance of a and b: insertions, deletions and substitutions of one unit each cost 1. Letter case
// counts; callers that ignore it compare lower-cased texts.
size_t Levenshtein(std::string_view a, std::string_view b, TextUnit unit);

}  // namespace vorn
